// Process-wide objects the start-up creates before the first screen: the
// application configuration, which holds no settings in this version, and the
// usage-analytics stand-in, which records nothing.
#pragma once

#include <exception>

namespace tamvoria {

class AppConfig {
  public:
    // Creates the one configuration; a second call raises AppException, as a
    // value written once cannot be written again.
    static void initialize();
    // Null before initialize().
    static const AppConfig* instance();

  private:
    AppConfig() = default;
};

class AnalyticsService {
  public:
    static AnalyticsService& instance();
    // Completes at once.
    void initialize() {}
    // Records nothing: this version collects no usage data.
    void recordError(const std::exception_ptr&) {}
};

} // namespace tamvoria
