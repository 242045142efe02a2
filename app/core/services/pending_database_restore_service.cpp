// The start-up swap. Nothing is touched unless the pending file passes the
// inspection, and the live file is replaced in one rename, so a failure at
// any step leaves either the old database or the new one in place.
#include "core/services/pending_database_restore_service.h"
#include "core/bounded_json.h"

#include "backup/database_backup/database_backup.h"
#include "connection/native/sqlite_connection.h"
#include "core/services/backup_trace_service.h"
#include "core/services/database_file_copy.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/file_replace.h"
#include "database/app_database.h"
#include "database/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace tamvoria {

namespace pending_restore_detail {

using Json = nlohmann::ordered_json;

// The notes beside the pending file, or null when they are missing or are not
// a JSON object; they only travel into the trace entries.
Json readMetadata(const QString& path) {
    QFile file(path);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return nullptr;
    Json parsed = parseBoundedJson(file.readAll().toStdString());
    return parsed.is_object() ? parsed : Json(nullptr);
}

// The database being replaced, kept whole: a consistent copy when SQLite can
// read it. A damaged file that it cannot read is kept byte for byte, with its
// journal files as they were found (SQLite itself drops or applies those as
// soon as it opens the file), so not even a broken database is thrown away.
void keepSafetyCopy(const QString& livePath, const QString& safetyPath) {
    // Held under names SQLite never takes for journals until it is known
    // which copy they belong with.
    std::vector<std::pair<QString, QString>> sides; // held copy, final name
    for (const char* suffix : {"-wal", "-journal"}) {
        const QString side = livePath + QString::fromLatin1(suffix);
        if (!QFileInfo::exists(side))
            continue;
        const QString final = safetyPath + QString::fromLatin1(suffix);
        copyReplacing(side, final + QStringLiteral(".found"));
        sides.emplace_back(final + QStringLiteral(".found"), final);
    }
    try {
        auto conn = openOwnDatabaseFile(livePath);
        copyDatabaseReplacing(*conn, safetyPath);
        for (const auto& [held, final] : sides)
            QFile::remove(held);
        return;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("The database to be replaced cannot be read; copying its bytes"), e);
    }
    copyReplacing(livePath, safetyPath);
    for (const auto& [held, final] : sides)
        moveReplacing(held, final);
}

// A pending file left with a write-ahead log beside it holds part of its rows
// there: SQLite folds the log into the file when its last connection closes,
// so the file alone is what gets inspected and moved.
void foldSideFiles(const QString& path) {
    if (!QFileInfo::exists(path + QStringLiteral("-wal")))
        return;
    try {
        auto conn = openOwnDatabaseFile(path);
        conn->select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("The pending file's log could not be read"), e);
    }
}

void removeOrThrow(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        throw FileAccessError(QStringLiteral("Cannot remove %1").arg(path), path);
}

std::string utf8(const QString& s) {
    return s.toStdString();
}

} // namespace pending_restore_detail

QString PendingDatabaseRestoreService::pendingPath(const QString& livePath) {
    return livePath + QStringLiteral(".restore_pending");
}

QString PendingDatabaseRestoreService::metadataPath(const QString& livePath) {
    return livePath + QStringLiteral(".restore_pending.json");
}

QString PendingDatabaseRestoreService::createStartupSafetyBackupPath(const QString& livePath,
                                                                     const Clock& clock) {
    const QString folder = QFileInfo(livePath).absoluteDir().filePath(QStringLiteral("backups"));
    if (!QDir().mkpath(folder))
        throw FileAccessError(QStringLiteral("Cannot create the folder %1").arg(folder), folder);
    return QDir(folder).filePath(QStringLiteral("tamvoria_pre_restore_startup_") +
                                 clock.now().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) +
                                 QStringLiteral(".db"));
}

bool PendingDatabaseRestoreService::isHeld(const QString& livePath) {
    return QFileInfo::exists(pendingPath(livePath)) && refusesWrites(databaseFileAccess(livePath));
}

bool PendingDatabaseRestoreService::applyPendingRestoreIfAny(const Clock& clock) {
    return applyPendingRestoreIfAny(getDefaultDatabasePath(), clock);
}

bool PendingDatabaseRestoreService::applyPendingRestoreIfAny(const QString& livePath, const Clock& clock) {
    using namespace pending_restore_detail;
    const QString pending = pendingPath(livePath);
    const QString metaPath = metadataPath(livePath);
    if (!QFileInfo::exists(pending))
        return false;
    const Json metadata = readMetadata(metaPath);
    // A file marked read-only stays as the user marked it: the restore waits,
    // whole, for a start at which the file may be written.
    if (isHeld(livePath)) {
        BackupTraceService::record(trace_events::pendingRestoreHeld,
                                   Json{{"livePath", utf8(livePath)}, {"metadata", metadata}});
        return false;
    }
    const QString safetyPath = createStartupSafetyBackupPath(livePath, clock);

    try {
        BackupTraceService::record(
            trace_events::pendingRestoreApplying,
            Json{{"livePath", utf8(livePath)}, {"pendingPath", utf8(pending)}, {"metadata", metadata}});
        foldSideFiles(pending);
        // Refused before anything is touched: a file that is not one of our
        // databases, or one from a newer version, never becomes the live file.
        readBackupInfo(pending);
        if (QFileInfo::exists(livePath))
            keepSafetyCopy(livePath, safetyPath);
        // Also removes the old file's journal side files, which must never be
        // applied to the new one.
        replaceDatabaseFile(pending, livePath);
        removeOrThrow(pending);
        for (const char* suffix : {"-wal", "-shm"})
            removeOrThrow(pending + QString::fromLatin1(suffix));
        removeOrThrow(metaPath);
        BackupTraceService::record(trace_events::pendingRestoreApplied,
                                   Json{{"livePath", utf8(livePath)},
                                        {"safetyBackupPath", utf8(safetyPath)},
                                        {"metadata", metadata}});
        return true;
    } catch (...) {
        BackupTraceService::recordError(trace_events::pendingRestoreFailed, std::current_exception(),
                                        Json{{"livePath", utf8(livePath)},
                                             {"pendingPath", utf8(pending)},
                                             {"safetyBackupPath", utf8(safetyPath)},
                                             {"metadata", metadata}});
        return false;
    }
}

} // namespace tamvoria
