// Asynchronous operations written as straight-line code: a function that
// returns QFuture<T> and uses co_await is a coroutine whose result (or error)
// lands in that future, and co_await on a QFuture resumes, once the future is
// done, on the thread that awaited, through that thread's event loop.
//
// Rules for such functions: run them on a thread with an event loop (the UI
// thread); take parameters by value (references dangle after a suspension);
// the object behind `this` must outlive the call; no coroutine lambdas with
// captures (captures are not copied into the coroutine frame).
#pragma once

#include "database/database_errors.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QPromise>

#include <coroutine>
#include <exception>

namespace tamvoria::future_coro {

template <class T> struct PromiseBase {
    QPromise<T> promise;

    QFuture<T> get_return_object() {
        promise.start();
        return promise.future();
    }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void unhandled_exception() {
        promise.setException(std::current_exception());
        promise.finish();
    }
};

template <class T> struct Promise : PromiseBase<T> {
    template <class U> void return_value(U&& value) {
        this->promise.addResult(std::forward<U>(value));
        this->promise.finish();
    }
};

template <> struct Promise<void> : PromiseBase<void> {
    void return_void() { this->promise.finish(); }
};

// A future that ended without a result and without an error (its promise went
// away unfinished).
class CancelledError : public AppException {
  public:
    CancelledError() : AppException(QStringLiteral("The operation was cancelled before it finished")) {}
};

// The future's result, or its error raised here.
template <class T> T resultOf(QFuture<T>& future) {
    future.waitForFinished(); // raises the stored error, if any
    if constexpr (std::is_void_v<T>) {
        return;
    } else {
        if (future.resultCount() == 0)
            throw CancelledError();
        return future.result();
    }
}

template <class T> struct FutureAwaiter {
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    void await_suspend(std::coroutine_handle<> handle) {
        auto* watcher = new QFutureWatcher<T>();
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [watcher, handle] {
            watcher->deleteLater();
            handle.resume();
        });
        watcher->setFuture(future);
    }
    T await_resume() { return resultOf(future); }
};

} // namespace tamvoria::future_coro

template <class T, class... Args> struct std::coroutine_traits<QFuture<T>, Args...> {
    using promise_type = tamvoria::future_coro::Promise<T>;
};

namespace tamvoria {

template <class T> future_coro::FutureAwaiter<T> operator co_await(QFuture<T> future) {
    return {std::move(future)};
}

} // namespace tamvoria
