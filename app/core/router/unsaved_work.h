// What a page that may hold typed work no save has stored offers whatever
// would remove it from outside (a tab's close, a navigation that replaces or
// pops it): whether such work is there, and the question that asks before it
// is thrown away, whose default keeps it.
#pragma once

#include <QFuture>
#include <QWidget>

namespace tamvoria {

class HoldsUnsavedWork {
  public:
    virtual ~HoldsUnsavedWork() = default;
    virtual bool holdsUnsavedWork() const = 0;
    // Ends true when the work may be thrown away.
    virtual QFuture<bool> askToDiscardWork() = 0;
};

// The page `root` or a widget inside it holding unsaved work; none when all is saved.
inline HoldsUnsavedWork* unsavedWorkIn(QWidget* root) {
    if (!root)
        return nullptr;
    auto holding = [](QWidget* w) {
        auto* h = dynamic_cast<HoldsUnsavedWork*>(w);
        return h && h->holdsUnsavedWork() ? h : nullptr;
    };
    if (HoldsUnsavedWork* h = holding(root))
        return h;
    for (QWidget* w : root->findChildren<QWidget*>())
        if (HoldsUnsavedWork* h = holding(w))
            return h;
    return nullptr;
}

} // namespace tamvoria
