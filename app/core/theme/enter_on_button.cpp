// The application-wide filter that lets Enter press the focused button.
#include "core/theme/enter_on_button.h"
#include "core/theme/application_filter.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

namespace tamvoria::EnterOnButton {

namespace {

class EnterOnButtonFilter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) ||
            (key->modifiers() & ~Qt::KeypadModifier) || key->isAutoRepeat())
            return false;
        QWidget* focus = QApplication::focusWidget();
        // The button let the key pass on to its parent: it does not take Enter itself.
        if (!focus || watched != focus->parentWidget())
            return false;
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (!button || !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)) ||
            !button->isEnabled() || !button->isVisible())
            return false;
        auto* tool = qobject_cast<QToolButton*>(button);
        if (tool && tool->menu() && tool->popupMode() == QToolButton::InstantPopup)
            tool->showMenu();
        else
            button->click();
        key->accept();
        return true;
    }
};

} // namespace

void install() {
    installOnApplication<EnterOnButtonFilter>();
}

} // namespace tamvoria::EnterOnButton
