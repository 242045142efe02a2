// Backup copy, inspection and file swap.
#include "backup/database_backup/database_backup.h"
#include "core/bounded_json.h"

#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"
#include "database/kept_posted_sums.h"
#include "database/migrations.h"

#include "core/clock.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tamvoria {

namespace {

namespace fs = std::filesystem;

fs::path toPath(const QString& p) {
    return fs::path(p.toStdU16String());
}

void removeQuietly(const QString& path) {
    std::error_code ec;
    fs::remove(toPath(path), ec);
}

// Moves `from` over `to`, replacing it in one step.
void atomicReplace(const QString& from, const QString& to) {
    std::error_code ec;
    fs::rename(toPath(from), toPath(to), ec);
    if (ec)
        throw AppException(
            QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, QString::fromStdString(ec.message())));
}

void flushToDisk(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadWrite)) {
        f.flush();
#ifdef Q_OS_UNIX
        ::fsync(f.handle());
#endif
    }
}

const QString kNotFound = QStringLiteral("ملف النسخة الاحتياطية غير موجود");
const QString kInvalid = QStringLiteral("الملف ليس نسخة احتياطية صالحة");
const QString kNotOurs = QStringLiteral("الملف ليس نسخة احتياطية من تامفوريا");

} // namespace

std::optional<QDateTime> BackupInfo::createdAt() const {
    const auto it = meta.find("createdAt");
    if (it == meta.end() || !it->is_string())
        return std::nullopt;
    const QDateTime dt =
        QDateTime::fromString(QString::fromStdString(it->get<std::string>()), Qt::ISODateWithMs);
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

std::optional<QString> BackupInfo::companyName() const {
    const auto it = meta.find("companyName");
    if (it == meta.end() || it->is_null())
        return std::nullopt;
    return it->is_string() ? QString::fromStdString(it->get<std::string>())
                           : QString::fromStdString(it->dump());
}

nlohmann::ordered_json BackupInfo::preferences() const {
    const auto it = meta.find("preferences");
    if (it == meta.end() || !it->is_object())
        return nlohmann::ordered_json::object();
    return *it;
}

namespace {

// The folders `path` needs that are not there yet, deepest first.
QStringList missingFolders(const QString& path) {
    QStringList missing;
    QString current = QDir::cleanPath(QDir(path).absolutePath());
    while (!QFileInfo::exists(current)) {
        missing << current;
        const QString parent = QFileInfo(current).absolutePath();
        if (parent == current)
            break;
        current = parent;
    }
    return missing;
}

// Where a copy is written before it takes the target's place, and the folders
// made for it, which go with it when it fails (one that holds anything stays).
struct CopyPlace {
    QFileInfo target;
    QStringList madeHere;
    QString temp;
};

CopyPlace prepareCopy(const QString& path) {
    CopyPlace place{QFileInfo(path), {}, {}};
    place.madeHere = missingFolders(place.target.absolutePath());
    if (!QDir().mkpath(place.target.absolutePath()))
        throw AppException(QStringLiteral("Cannot create the folder %1").arg(place.target.absolutePath()));
    place.temp = place.target.absoluteFilePath() + QStringLiteral(".partial-") + newId().left(8);
    return place;
}

void removeCopy(const CopyPlace& place) {
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        removeQuietly(place.temp + QString::fromLatin1(suffix));
    for (const QString& folder : place.madeHere)
        QDir().rmdir(folder);
}

// A handle that only reads (a viewer, a file marked read-only) refuses every
// statement that writes, VACUUM INTO among them, although the copy writes
// only the new file: the refusal is lifted for that statement alone.
void copyInto(AppDatabase& db, const QString& temp) {
    db.withConnection([&](SqliteConnection& conn) {
        const bool guarded = conn.select(QStringLiteral("PRAGMA query_only")).at(0).at(0).toInt() != 0;
        if (guarded)
            conn.executeScript(QStringLiteral("PRAGMA query_only = OFF"));
        try {
            conn.execute(QStringLiteral("VACUUM INTO ?"), {temp});
        } catch (...) {
            if (guarded)
                conn.executeScript(QStringLiteral("PRAGMA query_only = ON"));
            throw;
        }
        if (guarded)
            conn.executeScript(QStringLiteral("PRAGMA query_only = ON"));
    });
}

// The meta record goes into the copy only, never into the live file.
void stampMeta(SqliteConnection& copy, const nlohmann::ordered_json& meta) {
    copy.execute(QStringLiteral("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)"),
                 {QString::fromLatin1(kBackupMetaKey),
                  QString::fromStdString(meta.is_null() ? std::string("{}") : meta.dump())});
}

// The complete copy reaches the disk, then takes the target's place in one step.
void publishCopy(const QString& temp, const QFileInfo& target) {
    flushToDisk(temp);
    atomicReplace(temp, target.absoluteFilePath());
}

// How much of the copy may wait in the kernel for the disk. Left to the
// kernel, a copy of a large file piles up as hundreds of megabytes of dirty
// pages, and every sale's commit, which syncs the log, waits while the file
// system writes them out ahead of it; synced every few megabytes, a sale's
// sync finds little to wait for.
constexpr qint64 kCopyBytesPerSync = 4 * 1024 * 1024;

// Writes out what the copy has handed the kernel so far.
int syncCopy(SqliteConnection& copy) {
    sqlite3_file* file = nullptr;
    const int rc = sqlite3_file_control(copy.handle(), "main", SQLITE_FCNTL_FILE_POINTER, &file);
    if (rc != SQLITE_OK || !file || !file->pMethods)
        return rc;
    return file->pMethods->xSync(file, SQLITE_SYNC_NORMAL);
}

// Copies every page of `source` into `copy`, `pagesPerStep` at a time, telling
// `progress` after each step.
void copyPages(SqliteConnection& source, SqliteConnection& copy, const BackupCopyProgress& progress,
               int pagesPerStep) {
    const qint64 pageSize = std::max<qint64>(
        512, source.select(QStringLiteral("PRAGMA page_size")).at(0).at(0).toInt());
    sqlite3_backup* backup = sqlite3_backup_init(copy.handle(), "main", source.handle(), "main");
    if (!backup)
        throw DatabaseError(sqlite3_extended_errcode(copy.handle()),
                            QString::fromUtf8(sqlite3_errmsg(copy.handle())));
    int rc = SQLITE_OK;
    bool stopped = false;
    qint64 syncedPages = 0;
    while (rc == SQLITE_OK) {
        rc = sqlite3_backup_step(backup, std::max(1, pagesPerStep));
        const int total = sqlite3_backup_pagecount(backup);
        if (rc == SQLITE_OK) {
            const qint64 copied = total - sqlite3_backup_remaining(backup);
            if ((copied - syncedPages) * pageSize >= kCopyBytesPerSync) {
                syncedPages = copied;
                if (const int synced = syncCopy(copy); synced != SQLITE_OK)
                    rc = synced;
            }
        }
        const double done = total > 0 ? double(total - sqlite3_backup_remaining(backup)) / total : 1.0;
        if ((rc == SQLITE_OK || rc == SQLITE_DONE) && progress && !progress(std::min(done, 1.0))) {
            stopped = true;
            break;
        }
    }
    sqlite3_backup_finish(backup);
    if (stopped)
        throw BackupCancelled(QStringLiteral("The backup copy was stopped"));
    if (rc != SQLITE_DONE)
        throw DatabaseError(rc, QStringLiteral("The backup copy failed: ") + QString::fromUtf8(sqlite3_errstr(rc)));
}

} // namespace

void writeBackup(AppDatabase& db, const QString& path, const nlohmann::ordered_json& meta) {
    const CopyPlace place = prepareCopy(path);
    try {
        copyInto(db, place.temp);
        {
            SqliteConnection copy(place.temp, SqliteConnection::Mode::ReadWriteCreate);
            stampMeta(copy, meta);
        }
        publishCopy(place.temp, place.target);
    } catch (...) {
        removeCopy(place);
        throw;
    }
}

void writeBackupOf(const QString& sourcePath, const QString& path, const nlohmann::ordered_json& meta,
                   const BackupCopyProgress& progress, int pagesPerStep) {
    const CopyPlace place = prepareCopy(path);
    const QString& temp = place.temp;
    try {
        SqliteConnection source(sourcePath, SqliteConnection::Mode::ReadOnly);
        source.executeScript(QStringLiteral("BEGIN"));
        // The snapshot the whole copy reads starts with this first read.
        source.select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
        if (progress && !progress(0.0))
            throw BackupCancelled(QStringLiteral("The backup copy was stopped"));
        {
            SqliteConnection copy(temp, SqliteConnection::Mode::ReadWriteCreate);
            copyPages(source, copy, progress, pagesPerStep);
            // The pages carry the live file's journal mode; a backup stands alone.
            copy.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
            stampMeta(copy, meta);
        }
        source.executeScript(QStringLiteral("COMMIT"));
        publishCopy(temp, place.target);
    } catch (...) {
        removeCopy(place);
        throw;
    }
}

BackupInfo readBackupInfo(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw BackupFormatError(kNotFound);
    std::unique_ptr<SqliteConnection> conn;
    try {
        conn = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::ReadOnly);
    } catch (const DatabaseError&) {
        throw BackupFormatError(kInvalid);
    }
    QStringList tables;
    try {
        // A file with damaged pages can still answer the questions below; restoring it would lose data.
        const auto check = conn->select(QStringLiteral("PRAGMA quick_check(1)"));
        if (check.empty() || check.front().at(0).toText() != QStringLiteral("ok"))
            throw BackupFormatError(kInvalid);
        for (const auto& r :
             conn->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")))
            tables << r.at(0).toText();
        if (foreignTriggersAndViews(*conn) > 0)
            throw BackupFormatError(kInvalid);
    } catch (const DatabaseError&) {
        throw BackupFormatError(kInvalid);
    }
    for (const char* required : {"accounts", "transactions", "transaction_lines", "app_settings"})
        if (!tables.contains(QString::fromLatin1(required)))
            throw BackupFormatError(kNotOurs);
    const qint64 version = conn->select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt();
    if (version > AppDatabase::schemaVersion)
        throw BackupFormatError(newerVersionMessage());
    if (version < 0)
        throw BackupFormatError(kInvalid);

    BackupInfo info;
    info.path = path;
    const auto metaRows = conn->select(QStringLiteral("SELECT value FROM app_settings WHERE key = ?"),
                                       {QString::fromLatin1(kBackupMetaKey)});
    if (!metaRows.empty()) {
        auto parsed = parseBoundedJson(metaRows.front().at(0).toText().toStdString());
        if (!parsed.is_object())
            throw BackupFormatError(kInvalid);
        info.meta = std::move(parsed);
    }
    const auto count = [&](const char* table) -> qint64 {
        if (!tables.contains(QString::fromLatin1(table)))
            return 0;
        return conn
            ->select(QStringLiteral("SELECT COUNT(*) AS c FROM \"%1\"").arg(QString::fromLatin1(table)))
            .at(0)[QStringLiteral("c")]
            .toInt();
    };
    info.accountCount = count("accounts");
    info.invoiceCount = count("invoices");
    info.productCount = count("products");
    info.employeeCount = count("employees");
    info.shiftCount = count("cash_shifts");
    const auto entries =
        conn->select(QStringLiteral("SELECT COUNT(*), MAX(transaction_date) FROM transactions")).at(0);
    info.entryCount = entries.at(0).toInt();
    if (!entries.at(1).isNull())
        info.lastEntryAt = fromStoredSeconds(entries.at(1).toInt());
    return info;
}

void replaceDatabaseFile(const QString& sourcePath, const QString& livePath) {
    const QString staging = livePath + QStringLiteral(".restoring");
    removeQuietly(staging);
    if (!QFile::copy(sourcePath, staging))
        throw AppException(QStringLiteral("Cannot copy %1 to %2").arg(sourcePath, staging));
    QFile::setPermissions(staging,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    flushToDisk(staging);
    // Side files of the old database must never be applied to the new one.
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const QString side = livePath + QString::fromLatin1(suffix);
        if (QFileInfo::exists(side) && !QFile::remove(side))
            throw AppException(QStringLiteral("Cannot remove %1").arg(side));
    }
    atomicReplace(staging, livePath);
}

} // namespace tamvoria
