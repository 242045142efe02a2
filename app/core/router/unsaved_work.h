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

// The page `root` or an object inside it (a widget, or a page's watch over
// its fields) holding unsaved work; none when all is saved.
inline HoldsUnsavedWork* unsavedWorkIn(QObject* root) {
    if (!root)
        return nullptr;
    auto holding = [](QObject* o) {
        auto* h = dynamic_cast<HoldsUnsavedWork*>(o);
        return h && h->holdsUnsavedWork() ? h : nullptr;
    };
    if (HoldsUnsavedWork* h = holding(root))
        return h;
    for (QObject* o : root->findChildren<QObject*>())
        if (HoldsUnsavedWork* h = holding(o))
            return h;
    return nullptr;
}

} // namespace tamvoria
