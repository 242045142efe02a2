// BackupService: local backups of the company database. A backup is a
// consistent copy of the live file stamped with a meta record (the device's
// preferences among it). Written once a day into the automatic folder (and
// mirrored), on demand into a chosen folder, and as a safety copy before a
// restore, which also brings back the backup's preferences.
//
// Plain synchronous code: callers run it off the UI thread (the database's own
// worker or a pool thread). Failures are raised to the caller, except a failed
// mirror copy, which is logged and swallowed. After restore() the handle is
// closed and left closed; a later statement on it would open the new file.
#pragma once

#include "backup/database_backup/database_backup.h"
#include "core/clock.h"
#include "database/file_access.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <exception>
#include <optional>

namespace tamvoria {

class AppDatabase;
class PreferenceStore;

// Preference keys owned by the backup service.
namespace backup_keys {
inline constexpr char lastAt[] = "backup_last_at";
inline constexpr char lastAutoAt[] = "backup_last_auto_at";
inline constexpr char lastExternalAt[] = "backup_last_external_at";
inline constexpr char mirrorFolder[] = "backup_mirror_folder";
inline constexpr char alignTenantOnStart[] = "backup_align_tenant_on_start";
// When the last automatic backup failed; removed by the next that succeeds.
inline constexpr char lastAutoFailedAt[] = "backup_last_auto_failed_at";
// Why it failed: "folder" (cannot be written), "full" (the disk) or "other".
inline constexpr char lastAutoFailedReason[] = "backup_last_auto_failed_reason";
// Written by the cloud upload: milliseconds since the epoch.
inline constexpr char cloudLastBackupTime[] = "cloud_last_backup_time";
} // namespace backup_keys

// The name tags of the safety copies in the automatic folder.
namespace safety_copy_tags {
inline constexpr char beforeRestore[] = "_before_restore";
inline constexpr char beforeDeleteAll[] = "_before_delete_all";
} // namespace safety_copy_tags

// Keys that describe this device (backup and cloud bookkeeping, viewer mode):
// never carried by a backup, never replaced by a restore.
bool isDeviceBoundPreference(const QString& key);

// Why no change can be saved into a company file that refuses writes, as the
// person at the screen reads it (Arabic; the text table gives the English).
QString readOnlyCompanyReason(DatabaseFileAccess access);

// Why a backup into `folder` failed, as the last automatic backup's failure
// keeps it: "folder" (no new files can be made there), "full" (the disk) or
// "other".
QString backupFailureKind(const std::exception_ptr& failure, const QString& folder);

// Raises AppMessageError with that reason when the company file or its folder
// is marked read-only: asked before anything replaces or rewrites the company,
// since a handle opened before the mark was set would still write.
void refuseWritesToReadOnlyCompany(const QString& companyFile);

// The application's version for records that name it ("1.4.0+12"); none
// when the application does not tell it.
std::optional<QString> applicationVersionText();

struct AutoBackupOptions {
    bool force = false; // write even when the last automatic backup is recent
    // Told the share copied; false stops the copy. With it the copy is read
    // beside the handle, off its worker, where the handle's journal allows.
    BackupCopyProgress progress;
};

struct RestoreOptions {
    bool keepSafetyCopy = true;
};

class BackupService {
  public:
    BackupService(AppDatabase& database, PreferenceStore& prefs, const Clock& clock = systemClock());

    // "tamvoria_backups" in the documents folder, created when missing.
    static QString autoBackupDirectory();
    // The same folder, not created; empty without a documents folder.
    static QString autoBackupDirectoryPath();
    // The same, not created; raises without a documents folder.
    static QString requireAutoBackupDirectoryPath();
    // "tamvoria_" + yyyy-MM-dd_HH-mm-ss + tag + ".tamvoria".
    static QString fileName(const QDateTime& at, const QString& tag = {});

    // The meta record: format, createdAt, appVersion, schemaVersion, tenantId,
    // companyName and the device's non-device-bound preferences, in that order.
    nlohmann::ordered_json buildMeta() const;
    // Writes a backup with a fresh meta record to `path`.
    void write(const QString& path, const BackupCopyProgress& progress = {});

    // Path of the automatic backup written, or none when the last one is less
    // than 24 hours old. A failure (not a stop by quitting) is recorded, in
    // the trace and as lastAutoBackupFailedAt, before it is raised.
    std::optional<QString> runAutoBackupIfDue(const AutoBackupOptions& options = {});
    // The ".tamvoria" files of the automatic folder, newest first.
    QStringList listAutoBackups() const;
    // Path of the file written into `folder`.
    QString backupToFolder(const QString& folder);

    // A backup of the company as it is now, in the automatic folder, taken
    // before the company file is replaced or emptied: "tamvoria_" + time +
    // `tag` + ".tamvoria", never removed by the rotation. Returns its path.
    // Refused (AppMessageError) for a company file that cannot be written.
    QString writeSafetyCopy(const QString& tag);

    // Raises BackupFormatError with the Arabic text when the file cannot be restored.
    static BackupInfo inspect(const QString& path);
    // Puts the backup in place of the live file and applies its preferences.
    // Returns the safety copy's path, or empty when none was made. A company
    // file that cannot be written is refused (AppMessageError) before anything
    // is written, the safety copy included.
    QString restore(const BackupInfo& info, const RestoreOptions& options = {});
    // Refuses (AppMessageError) a company file that cannot be written, as a
    // restore would, for a caller that asks before fetching what it restores.
    void refuseWhenReadOnly() const;

    std::optional<QDateTime> lastBackupAt() const;
    std::optional<QDateTime> lastAutoBackupAt() const;
    std::optional<QDateTime> lastExternalBackupAt() const;
    // When the last automatic backup failed; none once one has succeeded since.
    std::optional<QDateTime> lastAutoBackupFailedAt() const;
    // Why it failed, as a sentence for the person (Arabic; the text table
    // gives the English); none once one has succeeded since.
    std::optional<QString> lastAutoBackupFailureReason() const;
    // True when nothing has reached a place off this machine's automatic
    // folder (a chosen folder, the mirror or the cloud) for more than 7 days.
    bool needsExternalBackupReminder() const;

    std::optional<QString> mirrorFolder() const;
    // None or empty removes the mirror.
    void setMirrorFolder(const std::optional<QString>& folder);

  private:
    bool copiesBesideTheHandle();
    void rotateAutoBackups();
    void mirror(const QString& backupPath, const QString& timeText);
    void applyPreferences(const nlohmann::ordered_json& preferences);
    std::optional<QDateTime> readDate(const char* key) const;

    AppDatabase& _database;
    PreferenceStore& _prefs;
    const Clock& _clock;
};

} // namespace tamvoria
