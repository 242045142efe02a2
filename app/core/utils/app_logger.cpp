// The level filter of AppLogger in front of the shared console logger.
#include "core/utils/app_logger.h"

#include "core/logger.h"
#include "core/utils/app_errors.h"

#include <atomic>

namespace tamvoria {

namespace app_logger_detail {

#ifdef QT_NO_DEBUG
// Puts one process-wide switch in front of Logger. Each level method asks enabled() first and,
// when the switch is off, drops the entry without a trace. The overloads taking an exception turn
// it into text with errorText only after that check, so a silenced entry costs no conversion. This
// constant is just the switch's starting value; setEnabled can change it at run time.
constexpr bool kDebugBuild = false;
#else
constexpr bool kDebugBuild = true;
#endif

// A local static is initialised on first use, so logging works even during static initialisation
// elsewhere.
std::atomic<bool>& filterOpen() {
    static std::atomic<bool> open{kDebugBuild};
    return open;
}

} // namespace app_logger_detail

bool AppLogger::enabled() {
    return app_logger_detail::filterOpen().load();
}

bool AppLogger::setEnabled(bool on) {
    // Swaps in one atomic step, so the returned value can be passed back later to restore the
    // setting.
    return app_logger_detail::filterOpen().exchange(on);
}

void AppLogger::d(const QString& message) {
    if (enabled())
        Logger::debug(message);
}

void AppLogger::i(const QString& message, const std::optional<QString>& error) {
    if (enabled())
        Logger::info(message, error);
}

void AppLogger::i(const QString& message, const std::exception& error) {
    if (enabled())
        Logger::info(message, errorText(error));
}

void AppLogger::w(const QString& message, const std::optional<QString>& error) {
    if (enabled())
        Logger::warning(message, error);
}

void AppLogger::w(const QString& message, const std::exception& error) {
    if (enabled())
        Logger::warning(message, errorText(error));
}

void AppLogger::e(const QString& message, const std::optional<QString>& error) {
    if (enabled())
        Logger::error(message, error);
}

void AppLogger::e(const QString& message, const std::exception& error) {
    if (enabled())
        Logger::error(message, errorText(error));
}

} // namespace tamvoria
