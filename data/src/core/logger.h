// The console logger: four levels, a message and an optional error text.
// Tests replace the sink to see what was logged.
#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace tamvoria {

enum class LogLevel { Debug, Info, Warning, Error };

class Logger {
  public:
    using Sink = std::function<void(LogLevel, const QString& message, const std::optional<QString>& error)>;

    static void debug(const QString& message, const std::optional<QString>& error = std::nullopt);
    static void info(const QString& message, const std::optional<QString>& error = std::nullopt);
    static void warning(const QString& message, const std::optional<QString>& error = std::nullopt);
    static void error(const QString& message, const std::optional<QString>& error = std::nullopt);

    // Replaces the console output; an empty sink restores it. Returns the previous sink.
    static Sink setSink(Sink sink);

  private:
    static void write(LogLevel level, const QString& message, const std::optional<QString>& error);
};

} // namespace tamvoria
