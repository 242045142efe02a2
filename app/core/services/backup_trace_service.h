// BackupTraceService: an append-only text file that records restores at
// start-up, cloud uploads and downloads, data-package export and import, and
// failed blocking settings operations, so the user can be pointed to it after
// a failure. Every entry is echoed to the console logger first. Writing the
// trace never fails its caller.
#pragma once

#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <exception>
#include <optional>

namespace tamvoria {

enum class TraceLevel { Info, Warn, Error };

// One line of the fixed table of what the trace records: every caller logs
// through one of the entries below, so scopes and messages never drift.
struct TraceEvent {
    const char* scope;
    TraceLevel level;
    const char* message;
};

namespace trace_events {
inline constexpr TraceEvent pendingRestoreApplying{"database_restore.startup", TraceLevel::Info,
                                                   "Applying pending restore on startup"};
inline constexpr TraceEvent pendingRestoreApplied{"database_restore.startup", TraceLevel::Info,
                                                  "Pending restore applied successfully on startup"};
inline constexpr TraceEvent pendingRestoreFailed{"database_restore.startup", TraceLevel::Error,
                                                 "Pending restore failed during startup"};
inline constexpr TraceEvent pendingRestoreHeld{"database_restore.startup", TraceLevel::Warn,
                                               "Pending restore held: the company file cannot be written"};
inline constexpr TraceEvent exportCanceled{"data_transfer.export", TraceLevel::Warn,
                                           "Data package export was canceled by the user"};
inline constexpr TraceEvent exportStarted{"data_transfer.export", TraceLevel::Info,
                                          "Starting data package export"};
inline constexpr TraceEvent exportCompleted{"data_transfer.export", TraceLevel::Info,
                                            "Data package export completed"};
inline constexpr TraceEvent importStarted{"data_transfer.import", TraceLevel::Info,
                                          "Starting import from source"};
inline constexpr TraceEvent importCompleted{"data_transfer.import", TraceLevel::Info,
                                            "Import from source completed"};
inline constexpr TraceEvent importFailed{"data_transfer.import", TraceLevel::Error,
                                         "Import from source failed"};
inline constexpr TraceEvent packageUnreadable{"data_transfer.import", TraceLevel::Error,
                                              "Data package could not be read"};
inline constexpr TraceEvent cloudPushStarted{"cloud_backup.push", TraceLevel::Info,
                                             "Starting cloud backup upload"};
inline constexpr TraceEvent cloudPushUploaded{"cloud_backup.push", TraceLevel::Info,
                                              "Cloud backup uploaded successfully"};
inline constexpr TraceEvent cloudPushApiFailed{"cloud_backup.push", TraceLevel::Error,
                                               "Cloud backup push failed with API error"};
inline constexpr TraceEvent cloudPushFailed{"cloud_backup.push", TraceLevel::Error,
                                            "Cloud backup push failed"};
inline constexpr TraceEvent cloudDownloadStarted{"cloud_backup.download", TraceLevel::Info,
                                                 "Starting cloud backup download"};
inline constexpr TraceEvent cloudDownloadNeedsPassword{"cloud_backup.download", TraceLevel::Warn,
                                                       "Cloud backup needs a private password"};
inline constexpr TraceEvent cloudDownloadDecrypted{"cloud_backup.download", TraceLevel::Info,
                                                   "Cloud backup downloaded and decrypted successfully"};
inline constexpr TraceEvent cloudDownloadFailed{"cloud_backup.download", TraceLevel::Error,
                                                "Cloud backup download failed"};
inline constexpr TraceEvent autoBackupFailed{"backup.auto", TraceLevel::Error, "Automatic backup failed"};
// Refusals, each with its "reason" in the details: what the person was told,
// or which member of a package is at fault; never a value it holds.
inline constexpr TraceEvent packageRefused{"data_transfer.import", TraceLevel::Warn, "Data package refused"};
inline constexpr TraceEvent folderBackupRefused{"backup.folder", TraceLevel::Warn,
                                                "Backup to a folder refused"};
inline constexpr TraceEvent restoreRefused{"backup.restore", TraceLevel::Warn, "Restore refused"};
inline constexpr TraceEvent restoreFailed{"backup.restore", TraceLevel::Error, "Restore failed"};
inline constexpr TraceEvent deleteAllRefused{"settings.delete_all", TraceLevel::Warn,
                                             "Deleting all data refused"};
inline constexpr TraceEvent cloudRestoreRefused{"cloud_backup.restore", TraceLevel::Warn,
                                                "Cloud restore refused"};
inline constexpr TraceEvent blockingDialogFailed{"settings.blocking_dialog", TraceLevel::Error,
                                                 "Blocking settings operation failed"};
} // namespace trace_events

// What an error entry carries besides its text. Details never hold a password
// or key; where it matters they say only whether one was given.
struct TraceErrorInfo {
    std::optional<QString> error{};      // the "error: " line; none writes no line
    std::optional<QString> stackTrace{}; // the "stackTrace: " line, kept line for line
};

class BackupTraceService {
  public:
    BackupTraceService() = delete;

    // details: a JSON object (an empty one or null writes no "details: " line).
    static void logInfo(const QString& scope, const QString& message);
    static void logInfo(const QString& scope, const QString& message, const nlohmann::ordered_json& details);
    static void logWarning(const QString& scope, const QString& message);
    static void logWarning(const QString& scope, const QString& message,
                           const nlohmann::ordered_json& details);
    // Returns the trace file's path, also when the entry could not be written,
    // so a screen can tell the user where to look.
    static QString logError(const QString& scope, const QString& message, const TraceErrorInfo& error);
    static QString logError(const QString& scope, const QString& message, const TraceErrorInfo& error,
                            const nlohmann::ordered_json& details);

    // Logs one entry of the table above at its level.
    static void record(const TraceEvent& event);
    static void record(const TraceEvent& event, const nlohmann::ordered_json& details);
    static QString recordError(const TraceEvent& event, const std::exception_ptr& error);
    static QString recordError(const TraceEvent& event, const std::exception_ptr& error,
                               const nlohmann::ordered_json& details);
    // Logs a refusal (an entry of the table above) with its reason added to
    // the details as "reason", so a shipped build keeps why it refused.
    static void recordRefusal(const TraceEvent& event, const QString& reason);
    static void recordRefusal(const TraceEvent& event, const QString& reason, nlohmann::ordered_json details);

    // "backup_restore_trace.log" in the "logs" folder of the application-support folder.
    static QString getLogFilePath();
};

} // namespace tamvoria
