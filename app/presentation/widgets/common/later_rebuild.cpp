// The rebuild after the handler, and the focus given back by name.
#include "presentation/widgets/common/later_rebuild.h"

#include <QApplication>
#include <QTimer>

namespace tamvoria {

namespace {

// The focus on the widget named `name` under `page` that took the place of
// `before` (the one that held it, gone or about to go); left where it is
// when `before` still holds it (the rebuild kept it) or the rebuild gave it
// to a widget of that name itself.
void refocusByName(QWidget* page, const QString& name, const QWidget* before) {
    const QWidget* focused = QApplication::focusWidget();
    if (focused && (focused == before || (focused->objectName() == name && page->isAncestorOf(focused))))
        return; // kept, or given back by the rebuild itself
    // A part replaced by deleteLater still holds its old widget of that name for a turn: the newest is last.
    const auto named = page->findChildren<QWidget*>(name);
    for (auto it = named.crbegin(); it != named.crend(); ++it) {
        QWidget* w = *it;
        // A widget just made is shown with its page; one hidden on purpose is passed over.
        const bool hiddenOnPurpose = w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide);
        if (w != before && w->focusPolicy() != Qt::NoFocus && w->isEnabled() && !hiddenOnPurpose) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

} // namespace

void afterHandler(QWidget* page, std::function<void()> then) {
    QTimer::singleShot(0, page, [page, then = std::move(then)] {
        QWidget* focused = QApplication::focusWidget();
        const bool inside = focused && page->isAncestorOf(focused);
        const QString name = inside ? focused->objectName() : QString();
        const QPointer<QWidget> before = inside ? focused : nullptr;
        then();
        if (!name.isEmpty())
            refocusByName(page, name, before);
    });
}

LaterRebuild::LaterRebuild(QWidget* page, std::function<void()> rebuild)
    : _page(page), _rebuild(std::move(rebuild)) {}

void LaterRebuild::request() {
    if (_pending || !_page)
        return;
    _pending = true;
    afterHandler(_page, [this] {
        _pending = false;
        _rebuild();
    });
}

} // namespace tamvoria
