// Console output of the logger; safe to call from any thread.
#include "core/logger.h"

#include <cstdio>
#include <mutex>

namespace tamvoria {

namespace {

// Delivers each message under one mutex, to the installed sink or, when that is empty, to standard
// error. The level methods all go through write(), and setSink() takes the same lock, so a sink is
// never swapped during a delivery. Mutex and sink are built on first use, so code running during
// static initialization can log.
std::mutex& sinkMutex() {
    static std::mutex m;
    return m;
}

Logger::Sink& currentSink() {
    static Logger::Sink sink;
    return sink;
}

const char* levelName(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "DEBUG";
    case LogLevel::Info:
        return "INFO";
    case LogLevel::Warning:
        return "WARNING";
    case LogLevel::Error:
        return "ERROR";
    }
    return "";
}

} // namespace

void Logger::debug(const QString& m, const std::optional<QString>& e) {
    write(LogLevel::Debug, m, e);
}
void Logger::info(const QString& m, const std::optional<QString>& e) {
    write(LogLevel::Info, m, e);
}
void Logger::warning(const QString& m, const std::optional<QString>& e) {
    write(LogLevel::Warning, m, e);
}
void Logger::error(const QString& m, const std::optional<QString>& e) {
    write(LogLevel::Error, m, e);
}

Logger::Sink Logger::setSink(Sink sink) {
    std::lock_guard lock(sinkMutex());
    Sink old = std::move(currentSink());
    currentSink() = std::move(sink);
    return old;
}

void Logger::write(LogLevel level, const QString& message, const std::optional<QString>& error) {
    std::lock_guard lock(sinkMutex());
    if (currentSink()) {
        // Runs with the mutex held, which is not recursive: a sink must not log or call setSink()
        // itself.
        currentSink()(level, message, error);
        return;
    }
    std::fprintf(stderr, "[%s] %s%s%s\n", levelName(level), message.toUtf8().constData(), error ? " | " : "",
                 error ? error->toUtf8().constData() : "");
}

} // namespace tamvoria
