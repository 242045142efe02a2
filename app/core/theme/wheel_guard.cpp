// The application-wide wheel filter of unfocused drop-downs, spin boxes and
// sliders.
#include "core/theme/wheel_guard.h"
#include "core/theme/application_filter.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

namespace tamvoria::WheelGuard {

namespace {

// A widget that holds a setting the wheel would change. A scroll bar is a
// slider too, but turning the wheel over it is meant to scroll.
bool holdsValue(const QWidget* w) {
    return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           (qobject_cast<const QAbstractSlider*>(w) && !qobject_cast<const QScrollBar*>(w));
}

// The value widget a wheel event is aimed at (a spin box's inner editor included).
QWidget* valueWidgetOf(QObject* target) {
    for (auto* w = qobject_cast<QWidget*>(target); w; w = w->parentWidget()) {
        if (holdsValue(w))
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

class WheelGuardFilter final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish) {
            // A real wheel would first give such a widget the focus, and with it the wheel.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && holdsValue(w) && w->focusPolicy() == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel || !watched->isWidgetType())
            return false;
        QWidget* value = valueWidgetOf(watched);
        if (!value || value->hasFocus() || value->isAncestorOf(QApplication::focusWidget()))
            return false;
        // An open list of a drop-down is its own window: it is not under a form.
        for (QWidget* w = value->parentWidget(); w; w = w->parentWidget()) {
            auto* area = qobject_cast<QAbstractScrollArea*>(w);
            if (!area)
                continue;
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPointF at = area->viewport()->mapFromGlobal(wheel->globalPosition());
            QWheelEvent passed(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                               wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
            QCoreApplication::sendEvent(area->viewport(), &passed);
            return true;
        }
        // Nothing to scroll: the wheel does nothing rather than change the value.
        return true;
    }
};

} // namespace

void install() {
    installOnApplication<WheelGuardFilter>();
}

} // namespace tamvoria::WheelGuard
