// How the books screens take a worker job's answer: on the UI thread from the
// event loop, the result or the error apart, and not at all once the screen
// that asked is gone.
#pragma once

#include "providers/future_provider.h"

#include <exception>
#include <type_traits>

namespace tamvoria {

template <class T, class Done, class Failed>
void whenSettled(QObject* context, const QFuture<T>& future, Done onDone, Failed onFailed) {
    whenFinished(context, future,
                 [onDone = std::move(onDone), onFailed = std::move(onFailed)](QFuture<T> f) mutable {
                     if constexpr (std::is_void_v<T>) {
                         try {
                             f.waitForFinished(); // finished already; raises the job's error
                         } catch (...) {
                             onFailed(std::current_exception());
                             return;
                         }
                         onDone();
                     } else {
                         std::optional<T> result;
                         try {
                             result.emplace(takeFutureResult(f));
                         } catch (...) {
                             onFailed(std::current_exception());
                             return;
                         }
                         onDone(std::move(*result));
                     }
                 });
}

} // namespace tamvoria
