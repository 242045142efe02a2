// What a page that may hold typed work no save has stored offers whatever
// closes it from outside (a tab's close): whether such work is there, and the
// question that asks before it is thrown away, whose default keeps it.
#pragma once

#include <QFuture>

namespace tamvoria {

class HoldsUnsavedWork {
  public:
    virtual ~HoldsUnsavedWork() = default;
    virtual bool holdsUnsavedWork() const = 0;
    // Ends true when the work may be thrown away.
    virtual QFuture<bool> askToDiscardWork() = 0;
};

} // namespace tamvoria
