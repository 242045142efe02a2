// The outside-press check of the frameless sheets: an application-wide
// filter that exists only while its sheet is shown.
#include "core/widgets/outside_press_dismissal.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace tamvoria {

namespace {

// Marks a dialog that stands in for a modal one: a press in it is not one
// outside a sheet it was opened beside.
constexpr const char* kStandsInForModal = "_tamvoriaStandsInForModal";

bool standsInForModal(const QWidget* window) {
    return window && window->property(kStandsInForModal).toBool();
}

bool dialogOver(const QWidget* window) {
    const auto windows = QApplication::topLevelWidgets();
    return std::any_of(windows.cbegin(), windows.cend(), [window](const QWidget* w) {
        return w != window && w->isVisible() && qobject_cast<const QDialog*>(w) && w->parentWidget() &&
               w->parentWidget()->window() == window;
    });
}

class KeysWhileShown final : public QObject {
  public:
    explicit KeysWhileShown(QWidget* dialog) : QObject(dialog), _dialog(dialog) {
        dialog->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != _dialog)
            return false;
        if (event->type() == QEvent::Show) {
            forget(_dialog);
            shownInOrder().emplace_back(_dialog);
            // Asked before the native window is mapped, the activation waits for it.
            _dialog->raise();
            _dialog->activateWindow();
        } else if (event->type() == QEvent::Hide) {
            forget(_dialog);
            QPointer<QWidget> behind = _dialog->parentWidget() ? _dialog->parentWidget()->window() : nullptr;
            const QWidget* gone = _dialog;
            QTimer::singleShot(0, qApp, [behind, gone] {
                if (!behind || !behind->isVisible())
                    return;
                const QWidget* active = QApplication::activeWindow();
                if (active && active != gone && active->isVisible())
                    return; // the user went to another window
                // The one shown before it over the same window (a sheet that
                // opened it) has the keys again; without a window manager
                // nothing else would give them.
                for (auto it = shownInOrder().rbegin(); it != shownInOrder().rend(); ++it)
                    if (*it && (*it)->isVisible() && (*it)->parentWidget() &&
                        (*it)->parentWidget()->window() == behind) {
                        (*it)->raise();
                        (*it)->activateWindow();
                        return;
                    }
                if (dialogOver(behind))
                    return; // another dialog over it has the keys
                behind->activateWindow();
            });
        }
        return false;
    }

  private:
    // The dialogs that take the keys while shown, the latest shown last.
    static std::vector<QPointer<QWidget>>& shownInOrder() {
        static std::vector<QPointer<QWidget>> order;
        return order;
    }
    static void forget(const QWidget* dialog) {
        std::erase_if(shownInOrder(), [dialog](const QPointer<QWidget>& w) { return !w || w == dialog; });
    }

    QWidget* _dialog;
};

// Keeps a dismissible dialog unmodal and in front of its window.
class ModalStandIn final : public QObject {
  public:
    ModalStandIn(QDialog* dialog, std::function<bool()> held)
        : QObject(dialog), _dialog(dialog), _held(std::move(held)) {
        dialog->setProperty(kStandsInForModal, true);
        dialog->installEventFilter(this);
        takeKeysWhileShown(dialog);
        new OutsidePressDismissal(dialog, [this] {
            if (_held && _held())
                takeFront();
            else
                _dialog->reject();
        });
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _dialog && event->type() == QEvent::Show) {
            // open() made it modal; the window is not shown natively yet, so
            // the change holds for this showing.
            if (_dialog->windowModality() != Qt::NonModal)
                _dialog->setWindowModality(Qt::NonModal);
            QWidget* window = _dialog->parentWidget() ? _dialog->parentWidget()->window() : nullptr;
            if (window != _window) {
                if (_window)
                    _window->removeEventFilter(this);
                _window = window;
                if (_window)
                    _window->installEventFilter(this);
            }
        } else if (watched == _window && event->type() == QEvent::WindowActivate && _dialog->isVisible()) {
            // The window behind never takes the keys while the dialog is over it.
            QMetaObject::invokeMethod(this, &ModalStandIn::takeFront, Qt::QueuedConnection);
        }
        return false;
    }

  private:
    void takeFront() {
        if (!_dialog->isVisible())
            return;
        _dialog->raise();
        _dialog->activateWindow();
    }

    QDialog* _dialog;
    std::function<bool()> _held;
    QPointer<QWidget> _window;
};

} // namespace

OutsidePressDismissal::OutsidePressDismissal(QWidget* sheet, std::function<void()> dismiss)
    : QObject(sheet), _sheet(sheet), _dismiss(std::move(dismiss)) {
    _sheet->installEventFilter(this);
    if (_sheet->isVisible())
        watch(true);
}

OutsidePressDismissal::~OutsidePressDismissal() {
    watch(false);
}

void OutsidePressDismissal::watch(bool on) {
    if (on == _watching)
        return;
    _watching = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool OutsidePressDismissal::inside(const QWidget* widget) const {
    for (const QWidget* w = widget ? widget->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (w == _sheet)
            return true;
    }
    return false;
}

bool OutsidePressDismissal::underModal() const {
    // A modal dialog the sheet was not opened from (one over it, or beside it)
    // has the press: it is not one outside the sheet.
    const QWidget* modal = QApplication::activeModalWidget();
    if (!modal)
        return false;
    for (const QWidget* w = _sheet; w; w = w->parentWidget())
        if (w == modal)
            return false;
    return true;
}

bool OutsidePressDismissal::inAnotherStandIn(const QWidget* widget) const {
    // A dialog standing in for a modal one, opened beside the sheet or over
    // it (not one the sheet was opened from), has the press as a modal one would.
    const auto under = [this](const QWidget* w) {
        for (const QWidget* p = _sheet->parentWidget(); p; p = p->parentWidget())
            if (p == w)
                return true;
        return false;
    };
    for (const QWidget* w = widget->window(); w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w != _sheet && standsInForModal(w) && w->isVisible() && !under(w))
            return true;
    return false;
}

bool OutsidePressDismissal::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (watched == _sheet)
            watch(true);
        break;
    case QEvent::Hide:
        if (watched == _sheet)
            watch(false);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (_watching && watched->isWidgetType() && !inside(static_cast<QWidget*>(watched)) &&
            !underModal() && !inAnotherStandIn(static_cast<QWidget*>(watched))) {
            // Dismissing may delete the sheet and this filter with it.
            const auto dismiss = _dismiss;
            if (dismiss)
                dismiss();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void dismissOnPressOutside(QDialog* dialog, std::function<bool()> held) {
    new ModalStandIn(dialog, std::move(held));
}

void takeKeysWhileShown(QWidget* dialog) {
    new KeysWhileShown(dialog);
}

} // namespace tamvoria
