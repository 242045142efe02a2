// The handler of the UI-thread check, read only on the UI thread, so the
// worker threads never race its replacement.
#include "database/sync_call_check.h"

#include <QCoreApplication>
#include <QThread>

namespace tamvoria {

namespace {

SyncCallCheck::Handler& installedSyncCallHandler() {
    static SyncCallCheck::Handler handler;
    return handler;
}

} // namespace

std::atomic<bool> SyncCallCheck::_on{false};

SyncCallCheck::Handler SyncCallCheck::setHandler(Handler handler) {
    Handler previous = std::move(installedSyncCallHandler());
    installedSyncCallHandler() = std::move(handler);
    _on.store(bool(installedSyncCallHandler()), std::memory_order_relaxed);
    return previous;
}

void SyncCallCheck::reportIfUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread())
        return;
    if (const Handler& handler = installedSyncCallHandler())
        handler();
}

} // namespace tamvoria
