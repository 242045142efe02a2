// Waiting for an asynchronous provider's loaded value from a screen: the value
// it holds now when it has one and is not reloading, else the first data or
// error it settles on. The provider is listened to (kept alive) until then.
#pragma once

#include "providers/future_provider.h"

#include <QCoreApplication>
#include <QPromise>

namespace tamvoria {

template <class P> auto loadedValue(ProviderContainer& container, const P& provider) {
    using State = std::decay_t<decltype(container.read(provider))>;
    using T = std::decay_t<decltype(std::declval<const State&>().value())>;
    const State& now = container.read(provider);
    if (!now.isLoading()) {
        if (now.hasError())
            return QtFuture::makeExceptionalFuture<T>(now.error());
        return QtFuture::makeReadyFuture(now.value());
    }
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    auto subscription = std::make_shared<ProviderSubscription>();
    *subscription = container.listen(provider, [promise, subscription](const State& state) mutable {
        if (state.isLoading() || promise->future().isFinished())
            return;
        if (state.hasError())
            promise->setException(state.error());
        else
            promise->addResult(state.value());
        promise->finish();
        // The listener goes with the next event-loop turn, not from inside its own call.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [subscription] { subscription->close(); }, Qt::QueuedConnection);
    });
    return promise->future();
}

} // namespace tamvoria
