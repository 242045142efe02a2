// The outside-press check of the frameless sheets: an application-wide
// filter that exists only while its sheet is shown.
#include "core/widgets/outside_press_dismissal.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tamvoria {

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
            !underModal()) {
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

} // namespace tamvoria
