// How the lists take a read's answer from the database worker: on the UI
// thread, from the event loop, never inside the call that started the read
// (a read that is already done when its continuation is attached would
// otherwise answer at once, before the caller has connected to anything), and
// not at all once the list is gone.
#pragma once

#include <QFutureWatcher>
#include <QString>

#include <exception>
#include <type_traits>

namespace tamvoria {

template <class T, class Done, class Failed>
void receiveRead(QObject* context, const QFuture<T>& future, Done onDone, Failed onFailed) {
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, onDone = std::move(onDone), onFailed = std::move(onFailed)]() mutable {
                         watcher->deleteLater();
                         QFuture<T> done = watcher->future();
                         T result;
                         // onFailed takes the message, and the error itself when it asks for it.
                         const auto fail = [&](const QString& message) {
                             if constexpr (std::is_invocable_v<Failed&, const QString&, std::exception_ptr>)
                                 onFailed(message, std::current_exception());
                             else
                                 onFailed(message);
                         };
                         try {
                             result = done.result(); // raises the read's error
                         } catch (const std::exception& e) {
                             fail(QString::fromUtf8(e.what()));
                             return;
                         } catch (...) {
                             fail(QString());
                             return;
                         }
                         onDone(std::move(result));
                     });
    watcher->setFuture(future);
}

} // namespace tamvoria
