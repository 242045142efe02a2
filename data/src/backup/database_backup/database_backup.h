// File-level operations behind local and cloud backups: a consistent copy of
// the open database stamped with its metadata, the inspection of a file offered
// for restoring, and the swap of the live file.
#pragma once

#include "database/database_errors.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>

namespace tamvoria {

class AppDatabase;

// A file that cannot be restored; the message is shown to the user as it is.
class BackupFormatError : public AppException {
  public:
    using AppException::AppException;
};

struct BackupInfo {
    QString path;
    nlohmann::ordered_json meta = nlohmann::ordered_json::object();
    qint64 accountCount = 0;
    qint64 invoiceCount = 0;
    qint64 productCount = 0;
    qint64 entryCount = 0;                 // journal entries
    qint64 employeeCount = 0;
    qint64 shiftCount = 0;                 // cash shifts, open or closed
    std::optional<QDateTime> lastEntryAt;  // the latest entry's date; none without entries

    std::optional<QDateTime> createdAt() const;
    std::optional<QString> companyName() const;
    nlohmann::ordered_json preferences() const; // an object, empty when absent
};

inline const char* const kBackupMetaKey = "__tamvoria_backup_meta";

// Writes a consistent copy of `db` to `path` with the metadata row. The copy is
// built beside the target and moved over it only when complete, so a failure
// leaves any earlier file at `path` untouched.
void writeBackup(AppDatabase& db, const QString& path, const nlohmann::ordered_json& meta);

// Told the share of a copy done so far (0 to 1); returning false stops it.
using BackupCopyProgress = std::function<bool(double done)>;

// A copy stopped by its progress callback; nothing of it remains.
class BackupCancelled : public AppException {
  public:
    using AppException::AppException;
};

// As writeBackup, but read from the company file at `sourcePath` on a
// connection of its own, off the handle's worker, in one read transaction held
// from the first page to the last: the copy is the file as it stood when the
// copy began, and on the write-ahead log the handle's commits meanwhile neither
// wait for it nor make it start again. (On the rollback journal they would wait
// for the whole copy: callers use writeBackup there.) Throws BackupCancelled
// when `progress` says stop; it is asked after each `pagesPerStep` pages, so a
// quit waits for at most that many (a megabyte at the usual page size).
void writeBackupOf(const QString& sourcePath, const QString& path, const nlohmann::ordered_json& meta,
                   const BackupCopyProgress& progress, int pagesPerStep = 256);

// Inspects a file offered for restoring; throws BackupFormatError when it is
// missing, not a database, not ours, from a newer version, or carries triggers
// (other than the ones that keep its posted sums, to the letter) or views,
// which would run inside the live database after a restore.
BackupInfo readBackupInfo(const QString& path);

// Puts `sourcePath` in place of `livePath`. Every handle on the live file must be
// closed. The new file is complete on disk before one atomic rename replaces the
// old, so a crash leaves either the old or the new database, never none.
void replaceDatabaseFile(const QString& sourcePath, const QString& livePath);

} // namespace tamvoria
