// The asynchronous provider kinds. Watchers and listeners get an AsyncValue<T>:
//   - future: the build returns a QFuture<T> (from AppDatabase::run or a worker,
//     see database_jobs.h; readyFuture for an answer known at once). While a new
//     build's future runs, the last data stays readable. A future finished when the
//     build returns is published at once, with no loading step in between.
//   - stream: the build subscribes a StreamSink<T> to a source (a watch query, a
//     signal); loading until the first event, then the latest event's data.
// A result that arrives after its build was superseded or disposed is dropped.
#pragma once

#include "providers/async_value.h"
#include "providers/provider_kinds.h"

#include <QFuture>
#include <QFutureWatcher>

#include <type_traits>

namespace tamvoria {

// A future that is finished already, holding value.
template <class T> QFuture<T> readyFuture(T value) {
    return QtFuture::makeReadyFuture(std::move(value));
}

// The future's result, or its error raised; a future cancelled without a result
// raises ProviderError. Only for a finished future. The result is copied where
// it can be: taking it empties the future and resets its state for every other
// holder (the job's own promise, another watcher of a shared future).
template <class T> T takeFutureResult(QFuture<T>& future) {
    future.waitForFinished(); // raises the computation's error, if any
    if (future.resultCount() == 0)
        throw ProviderError(QStringLiteral("The computation was cancelled"));
    if constexpr (std::is_copy_constructible_v<T>)
        return future.result();
    else
        return future.takeResult();
}

// Calls onDone(future) on context's thread once the future finishes, unless
// context is destroyed first.
template <class T, class F> void whenFinished(QObject* context, const QFuture<T>& future, F onDone) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, onDone = std::move(onDone)]() mutable {
                         QFuture<T> done = watcher->future();
                         watcher->deleteLater();
                         onDone(done);
                     });
    watcher->setFuture(future);
}

template <class T> struct FutureKind {
    using State = AsyncValue<T>;

    static const State& view(const std::shared_ptr<void>& value) {
        return *static_cast<const State*>(value.get());
    }
    static std::shared_ptr<void> make(State state) { return std::make_shared<State>(std::move(state)); }
    static State settle(QFuture<T>& future, const State& base) {
        try {
            return State::data(takeFutureResult(future));
        } catch (...) {
            return base.failedWith(std::current_exception());
        }
    }

    template <class P> static void run(ProviderRef& ref, P&& produce) {
        const auto* previous = static_cast<const State*>(ref.previous().get());
        const State base = previous ? previous->reloading() : State();
        QFuture<T> future;
        try {
            future = produce();
        } catch (...) {
            ref.setValue(make(base.failedWith(std::current_exception())));
            return;
        }
        if (future.isFinished()) {
            ref.setValue(make(settle(future, base)));
            return;
        }
        ref.setValue(make(base));
        whenFinished(ref.scope(), future, [token = ref.token(), base](QFuture<T> done) {
            token.publish(make(settle(done, base)));
        });
    }
};

// What a stream build publishes through: events, errors, and sources to follow.
template <class T> class StreamSink {
  public:
    using State = AsyncValue<T>;

    StreamSink(BuildToken token, QObject* scope) : _token(std::move(token)), _scope(scope) {}

    void add(T value) const { _token.publish(std::make_shared<State>(State::data(std::move(value)))); }
    // Keeps the last data readable.
    void addError(std::exception_ptr error) const {
        const auto current = std::static_pointer_cast<State>(_token.current());
        _token.publish(std::make_shared<State>(current ? current->failedWith(std::move(error))
                                                       : State::failure(std::move(error))));
    }
    // Context object of the build: connect sources against it.
    QObject* scope() const { return _scope; }

    // Follows a watch query (QueryWatch<S>) for the life of the build: each result
    // is taken from the watch (the sink is its only reader) and published as
    // map(result); a failed run publishes its message as the error.
    template <class Watch, class Map> void listen(std::unique_ptr<Watch> watch, Map map) const {
        Watch* raw = watch.release();
        raw->setParent(_scope);
        QObject::connect(raw, &Watch::updated, raw, [sink = *this, raw, map] {
            if (auto result = raw->takeLatest())
                sink.add(map(std::move(*result)));
        });
        QObject::connect(raw, &Watch::failed, raw, [sink = *this](const QString& message) {
            sink.addError(std::make_exception_ptr(AppException(message)));
        });
    }
    template <class Watch> void listen(std::unique_ptr<Watch> watch) const {
        listen(std::move(watch), [](T&& result) -> T { return std::move(result); });
    }

  private:
    BuildToken _token;
    QObject* _scope;
};

template <class T> struct StreamKind {
    using State = AsyncValue<T>;

    static const State& view(const std::shared_ptr<void>& value) {
        return *static_cast<const State*>(value.get());
    }
    template <class P> static void run(ProviderRef& ref, P&& produce) {
        const auto* previous = static_cast<const State*>(ref.previous().get());
        ref.setValue(std::make_shared<State>(previous ? previous->reloading() : State()));
        StreamSink<T> sink(ref.token(), ref.scope());
        try {
            produce(sink);
        } catch (...) {
            sink.addError(std::current_exception());
        }
    }
};

template <class T> using FutureProvider = BasicProvider<FutureKind<T>>;
template <class T, class Arg> using FutureFamily = BasicFamily<FutureKind<T>, Arg>;
template <class T> using StreamProvider = BasicProvider<StreamKind<T>>;
template <class T, class Arg> using StreamFamily = BasicFamily<StreamKind<T>, Arg>;

} // namespace tamvoria
