// The error hooks of the entry function.
#include "main/error_hooks.h"

#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "main/app_config.h"

#include <cstdio>

namespace tamvoria {

namespace error_hooks_detail {

// Catches exceptions at two points, around each event passed to notify() and in the terminate
// handler, and reports both through reportUncaughtError(). After the first the event loop goes on;
// after the second the handler that was installed before runs.
std::terminate_handler& previousTerminate() {
    static std::terminate_handler previous = nullptr;
    return previous;
}

void onTerminate() {
    // Null when terminate was called with no exception in flight; there is nothing to report then.
    if (const auto error = std::current_exception())
        reportUncaughtError(QStringLiteral("Uncaught error ends the application"), error);
    if (auto previous = previousTerminate())
        previous();
    // Reached without an earlier handler or when it returns; a terminate handler must not return.
    std::abort();
}

} // namespace error_hooks_detail

void reportUncaughtError(const QString& where, const std::exception_ptr& error) {
    AppLogger::e(where, errorText(error));
    AnalyticsService::instance().recordError(error);
}

bool deliverGuarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        const auto error = std::current_exception();
        reportUncaughtError(QStringLiteral("UI error"), error);
        // The console presentation: shown in every build, unlike log entries.
        std::fprintf(stderr, "Tamvoria: UI error: %s\n", qPrintable(errorText(error)));
        return false;
    }
}

void installTerminateHook() {
    // The initialiser runs once however often this is called; a second run would store onTerminate
    // as its own predecessor and make it call itself endlessly.
    static const bool installed = [] {
        error_hooks_detail::previousTerminate() = std::set_terminate(&error_hooks_detail::onTerminate);
        return true;
    }();
    Q_UNUSED(installed);
}

bool QuorvaneApplication::notify(QObject* receiver, QEvent* event) {
    return deliverGuarded([&] { return QApplication::notify(receiver, event); });
}

} // namespace tamvoria
