// Asynchronous operations written as straight-line code: a function that
// returns QFuture<T> and uses co_await is a coroutine whose result (or error)
// lands in that future, and co_await on a QFuture resumes, once the future is
// done, on the thread that awaited, through that thread's event loop.
//
// Rules for such functions: run them on a thread with an event loop (the UI
// thread); take parameters by value (references dangle after a suspension);
// a member coroutine of a QObject is bound to that object: once the object is
// destroyed, the coroutine is abandoned at its next suspension (its own future
// ends cancelled) instead of resuming against freed memory; the object behind
// `this` of any other class must outlive the call; no coroutine lambdas with
// captures (captures are not copied into the coroutine frame). Only a named
// future can be awaited: GCC 12 destroys some temporaries of a co_await
// expression twice, so `co_await f(QString(...))` must not compile here.
#pragma once

#include "database/database_errors.h"

#include <QException>
#include <QFuture>
#include <QFutureWatcher>
#include <QPointer>
#include <QPromise>

#include <coroutine>
#include <exception>
#include <type_traits>
#include <utility>

namespace tamvoria::future_coro {

template <class T> struct PromiseBase {
    QPromise<T> promise;
    // The QObject a member coroutine belongs to; null for other coroutines.
    QPointer<QObject> context;

    PromiseBase() = default;
    // The compiler hands the coroutine's parameters here, `*this` first for a
    // member function.
    template <class First, class... Rest> explicit PromiseBase(First& first, Rest&...) {
        if constexpr (std::is_base_of_v<QObject, std::remove_cv_t<First>>)
            context = const_cast<QObject*>(static_cast<const QObject*>(&first));
    }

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
    using PromiseBase<T>::PromiseBase;
    template <class U> void return_value(U&& value) {
        this->promise.addResult(std::forward<U>(value));
        this->promise.finish();
    }
};

template <> struct Promise<void> : PromiseBase<void> {
    using PromiseBase<void>::PromiseBase;
    void return_void() { this->promise.finish(); }
};

// A future that ended without a result and without an error (its promise went
// away unfinished).
class CancelledError : public AppException {
  public:
    CancelledError() : AppException(QStringLiteral("The operation was cancelled before it finished")) {}
};

// The future's result, or its error raised here. Work run by QtConcurrent
// arrives with any error that is not a QException wrapped in a
// QUnhandledException: the original error is raised instead, so callers can
// tell one kind from another.
template <class T> T resultOf(QFuture<T>& future) {
    try {
        future.waitForFinished(); // raises the stored error, if any
    } catch (const QUnhandledException& wrapped) {
        if (wrapped.exception())
            std::rethrow_exception(wrapped.exception());
        throw;
    }
    if constexpr (std::is_void_v<T>) {
        return;
    } else {
        if (future.resultCount() == 0)
            throw CancelledError();
        return future.result();
    }
}

// The future's result, or `otherwise` when it ends without one (its promise
// went away unfinished, as a dialog destroyed before it was answered); an
// error passes through.
template <class T> QFuture<T> resultOr(QFuture<T> future, T otherwise) {
    return future.onCanceled([otherwise = std::move(otherwise)] { return otherwise; });
}

// Resumes a suspended coroutine when its future is done. Owned by the
// coroutine's QObject, if it has one: destroyed with it before the future is
// done, it destroys the suspended coroutine rather than leave it to resume.
class Resumption : public QObject {
  public:
    Resumption(std::coroutine_handle<> handle, QObject* context) : QObject(context), _handle(handle) {}
    ~Resumption() override {
        if (_handle)
            _handle.destroy();
    }

    void resume() {
        deleteLater();
        std::exchange(_handle, {}).resume();
    }

  private:
    std::coroutine_handle<> _handle;
};

template <class T> struct FutureAwaiter {
    QFuture<T> future;

    bool await_ready() const { return future.isFinished(); }
    template <class P> void await_suspend(std::coroutine_handle<P> handle) {
        QObject* context = nullptr;
        if constexpr (requires { handle.promise().context; })
            context = handle.promise().context.data();
        auto* resumption = new Resumption(handle, context);
        auto* watcher = new QFutureWatcher<T>(resumption);
        QObject::connect(watcher, &QFutureWatcherBase::finished, resumption, &Resumption::resume);
        watcher->setFuture(future);
    }
    T await_resume() { return resultOf(future); }
};

} // namespace tamvoria::future_coro

template <class T, class... Args> struct std::coroutine_traits<QFuture<T>, Args...> {
    using promise_type = tamvoria::future_coro::Promise<T>;
};

namespace tamvoria {

template <class T> future_coro::FutureAwaiter<T> operator co_await(QFuture<T>& future) {
    return {future};
}

} // namespace tamvoria
