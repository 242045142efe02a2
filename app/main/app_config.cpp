// The write-once configuration and the analytics stand-in.
#include "main/app_config.h"

#include "database/database_errors.h"

#include <memory>
#include <mutex>

namespace tamvoria {

namespace app_config_detail {

// Keeps two process-wide objects in function-local statics, each set up on first use. The
// configuration starts as an empty pointer that initialize() fills once. The same mutex guards
// that write and the read in instance().
std::unique_ptr<AppConfig>& slot() {
    static std::unique_ptr<AppConfig> config;
    return config;
}

std::mutex& slotMutex() {
    static std::mutex m;
    return m;
}

} // namespace app_config_detail

void AppConfig::initialize() {
    std::lock_guard lock(app_config_detail::slotMutex());
    auto& config = app_config_detail::slot();
    // Checked under the lock that also covers the creation, so of two simultaneous callers one
    // gets the exception.
    if (config)
        throw AppException(QStringLiteral("Field 'AppConfig.instance' has already been initialized."));
    config.reset(new AppConfig());
}

const AppConfig* AppConfig::instance() {
    std::lock_guard lock(app_config_detail::slotMutex());
    return app_config_detail::slot().get();
}

AnalyticsService& AnalyticsService::instance() {
    static AnalyticsService service;
    return service;
}

} // namespace tamvoria
