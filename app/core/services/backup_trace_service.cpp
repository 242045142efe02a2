// The trace file: one block per entry, built in memory and appended in one
// write, so entries from two operations never interleave within a block.
#include "core/services/backup_trace_service.h"

#include "core/models/local_account.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <nlohmann/json.hpp>

namespace tamvoria {

namespace backup_trace_detail {

using Json = nlohmann::ordered_json;

// The switch has no default, so a value outside the three enumerators falls through to an empty
// text, and the entry's header would then show "[]" in place of the level.
const char* levelText(TraceLevel level) {
    switch (level) {
    case TraceLevel::Info:
        return "INFO";
    case TraceLevel::Warn:
        return "WARN";
    case TraceLevel::Error:
        return "ERROR";
    }
    return "";
}

// A null pointer, a JSON null and an empty object all count as no details. An empty array does
// not: it would still be written, as "[]".
bool hasDetails(const Json* details) {
    return details && !details->is_null() && !(details->is_object() && details->empty());
}

// Builds the whole entry, then appends it. Path lookup, JSON dump and file work all sit inside the
// try, so a failure at any of these steps ends in the console logger and the caller carries on.
// The catch blocks must not log through BackupTraceService, or a failing write would call itself
// again.
void write(TraceLevel level, const QString& scope, const QString& message, const Json* details,
           const TraceErrorInfo& error) {
    try {
        const QString path = BackupTraceService::getLogFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        // Asked for at each entry, so a "logs" folder removed while the program runs is made
        // again. mkpath also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            throw FileAccessError(QStringLiteral("Cannot create the folder %1").arg(folder), folder);

        // One arg() call with all four texts replaces the markers in a single pass, so a "%1"
        // inside a message or scope stays as it is. Chained calls would fill it with the next
        // value.
        QByteArray block = QStringLiteral("[%1] [%2] [%3] %4\n")
                               .arg(accountDateTimeText(QDateTime::currentDateTime()),
                                    QString::fromLatin1(levelText(level)), scope, message)
                               .toUtf8();
        if (hasDetails(details)) {
            // A text that is not valid UTF-8 must not cost the whole entry.
            block += "details: ";
            // An indent of -1 keeps the JSON on one line, and line breaks inside its strings are
            // escaped, so details take exactly one line of the block.
            block += QByteArray::fromStdString(details->dump(-1, ' ', false, Json::error_handler_t::replace));
            block += '\n';
        }
        if (error.error)
            block += QStringLiteral("error: %1\n").arg(*error.error).toUtf8();
        if (error.stackTrace)
            block += QStringLiteral("stackTrace: %1\n").arg(*error.stackTrace).toUtf8();
        // The blank line marks the end of the entry, which is needed because a stack trace may run
        // over several lines.
        block += '\n';

        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
            throw FileAccessError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()), path);
        // A failed write returns -1 and a partial one a smaller count; comparing with the block's
        // size catches both.
        if (file.write(block) != block.size())
            throw FileAccessError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), path);
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Failed to write the backup trace log"), e);
    } catch (...) {
        AppLogger::e(QStringLiteral("Failed to write the backup trace log"));
    }
}

QString head(const QString& scope, const QString& message) {
    return u'[' + scope + QStringLiteral("] ") + message;
}

} // namespace backup_trace_detail

using backup_trace_detail::Json;

// Only works out the path. The folder is created by write(), so the path may name a file that does
// not exist yet.
QString BackupTraceService::getLogFilePath() {
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
        .filePath(QStringLiteral("logs/backup_restore_trace.log"));
}

void BackupTraceService::logInfo(const QString& scope, const QString& message) {
    logInfo(scope, message, Json());
}

void BackupTraceService::logInfo(const QString& scope, const QString& message, const Json& details) {
    const bool withDetails = backup_trace_detail::hasDetails(&details);
    // An info entry takes its details to the console as well, in the same one-line form as in the
    // file.
    AppLogger::i(backup_trace_detail::head(scope, message),
                 withDetails ? std::optional<QString>(QString::fromStdString(
                                   details.dump(-1, ' ', false, Json::error_handler_t::replace)))
                             : std::nullopt);
    backup_trace_detail::write(TraceLevel::Info, scope, message, &details, {});
}

void BackupTraceService::logWarning(const QString& scope, const QString& message) {
    logWarning(scope, message, Json());
}

void BackupTraceService::logWarning(const QString& scope, const QString& message, const Json& details) {
    // For a warning the console gets the scope and message alone; the details go to the file only.
    AppLogger::w(backup_trace_detail::head(scope, message));
    backup_trace_detail::write(TraceLevel::Warn, scope, message, &details, {});
}

QString BackupTraceService::logError(const QString& scope, const QString& message,
                                     const TraceErrorInfo& error) {
    return logError(scope, message, error, Json());
}

QString BackupTraceService::logError(const QString& scope, const QString& message,
                                     const TraceErrorInfo& error, const Json& details) {
    // The console gets the error text, while the stack trace and details reach only the file.
    AppLogger::e(backup_trace_detail::head(scope, message), error.error);
    backup_trace_detail::write(TraceLevel::Error, scope, message, &details, error);
    return getLogFilePath();
}

void BackupTraceService::record(const TraceEvent& event) {
    record(event, Json());
}

// The event's level picks the method. An Error event recorded here has no "error: " line, since an
// empty TraceErrorInfo is passed; recordError() is the way to add the exception's text.
void BackupTraceService::record(const TraceEvent& event, const Json& details) {
    const QString scope = QString::fromLatin1(event.scope);
    const QString message = QString::fromLatin1(event.message);
    switch (event.level) {
    case TraceLevel::Info:
        logInfo(scope, message, details);
        break;
    case TraceLevel::Warn:
        logWarning(scope, message, details);
        break;
    case TraceLevel::Error:
        logError(scope, message, {}, details);
        break;
    }
}

QString BackupTraceService::recordError(const TraceEvent& event, const std::exception_ptr& error) {
    return recordError(event, error, Json());
}

// Goes to logError() whatever level the event has, so a Warn event passed here would be written as
// ERROR. A null exception pointer leaves out the "error: " line.
QString BackupTraceService::recordError(const TraceEvent& event, const std::exception_ptr& error,
                                        const Json& details) {
    return logError(QString::fromLatin1(event.scope), QString::fromLatin1(event.message),
                    {.error = error ? std::optional<QString>(errorText(error)) : std::nullopt}, details);
}

void BackupTraceService::recordRefusal(const TraceEvent& event, const QString& reason) {
    recordRefusal(event, reason, Json::object());
}

void BackupTraceService::recordRefusal(const TraceEvent& event, const QString& reason, Json details) {
    // Indexing an array or a plain value by a key throws in nlohmann::json, so anything but an
    // object is replaced by an empty one first. A "reason" already in the details is overwritten.
    if (!details.is_object())
        details = Json::object();
    details["reason"] = reason.toStdString();
    record(event, details);
}

} // namespace tamvoria
