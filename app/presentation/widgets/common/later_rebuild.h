// A page rebuilt from inside one of its own widgets' signals (a drop-down's
// activated, a button's clicked, a chip's or a card's tap) would delete that
// widget while Qt still emits from it. afterHandler() runs the rebuild once
// the signal being handled has returned and gives the keyboard its place
// back: the focus, when it was on a named widget of the page, goes to the new
// widget of that name. LaterRebuild asks for one such rebuild however often
// it is asked before it runs.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace tamvoria {

namespace later_rebuild_detail {

// The focus on the widget named `name` under `page` that took the place of
// `before` (the one that held it, gone or about to go); left where it is
// when `before` still holds it (the rebuild kept it) or the rebuild gave it
// to a widget of that name itself.
inline void refocusByName(QWidget* page, const QString& name, const QWidget* before) {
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

} // namespace later_rebuild_detail

// Runs `then` once the current handler has returned (nothing once `page` is gone).
inline void afterHandler(QWidget* page, std::function<void()> then) {
    QTimer::singleShot(0, page, [page, then = std::move(then)] {
        QWidget* focused = QApplication::focusWidget();
        const bool inside = focused && page->isAncestorOf(focused);
        const QString name = inside ? focused->objectName() : QString();
        const QPointer<QWidget> before = inside ? focused : nullptr;
        then();
        if (!name.isEmpty())
            later_rebuild_detail::refocusByName(page, name, before);
    });
}

class LaterRebuild final {
  public:
    // `page` holds what `rebuild` replaces.
    LaterRebuild(QWidget* page, std::function<void()> rebuild) : _page(page), _rebuild(std::move(rebuild)) {}

    // Asks for the rebuild after the current handler returns.
    void request() {
        if (_pending || !_page)
            return;
        _pending = true;
        afterHandler(_page, [this] {
            _pending = false;
            _rebuild();
        });
    }

  private:
    QPointer<QWidget> _page;
    std::function<void()> _rebuild;
    bool _pending = false;
};

} // namespace tamvoria
