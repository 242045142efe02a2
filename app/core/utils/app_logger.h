// AppLogger: the application's console logger with four levels. Entries pass
// its filter only in debug builds, as the product ships silent; they are then
// written by the shared console logger of the data layer, whose sink tests replace.
#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace tamvoria {

class AppLogger {
  public:
    static void d(const QString& message);
    static void i(const QString& message, const std::optional<QString>& error = std::nullopt);
    static void i(const QString& message, const std::exception& error);
    static void w(const QString& message, const std::optional<QString>& error = std::nullopt);
    static void w(const QString& message, const std::exception& error);
    static void e(const QString& message, const std::optional<QString>& error = std::nullopt);
    static void e(const QString& message, const std::exception& error);

    // Whether entries pass the filter; on in debug builds, off in release builds.
    static bool enabled();
    // Switches the filter (tests switch it on); returns the previous setting.
    static bool setEnabled(bool on);
};

} // namespace tamvoria
