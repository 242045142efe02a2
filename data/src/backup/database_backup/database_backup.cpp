// Backup copy, inspection and file swap.
#include "backup/database_backup/database_backup.h"
#include "core/bounded_json.h"

#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"
#include "database/migrations.h"

#include "core/clock.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

void writeBackup(AppDatabase& db, const QString& path, const nlohmann::ordered_json& meta) {
    const QFileInfo target(path);
    const QStringList madeHere = missingFolders(target.absolutePath());
    if (!QDir().mkpath(target.absolutePath()))
        throw AppException(QStringLiteral("Cannot create the folder %1").arg(target.absolutePath()));
    const QString temp = target.absoluteFilePath() + QStringLiteral(".partial-") + newId().left(8);
    try {
        copyInto(db, temp);
        {
            SqliteConnection copy(temp, SqliteConnection::Mode::ReadWriteCreate);
            copy.execute(QStringLiteral("INSERT OR REPLACE INTO app_settings (key, value) VALUES (?, ?)"),
                         {QString::fromLatin1(kBackupMetaKey),
                          QString::fromStdString(meta.is_null() ? std::string("{}") : meta.dump())});
        }
        flushToDisk(temp);
        atomicReplace(temp, target.absoluteFilePath());
    } catch (...) {
        removeQuietly(temp);
        removeQuietly(temp + QStringLiteral("-journal"));
        // A folder made for this copy alone goes with it; one that holds anything stays.
        for (const QString& folder : madeHere)
            QDir().rmdir(folder);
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
        const auto active = conn->select(
            QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type IN ('trigger', 'view')"));
        if (active.at(0).at(0).toInt() > 0)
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
