// The check of the company file before it is opened, the copies of the
// company found in the backup folders, and the restore into the file's place.
#include "core/services/company_file_recovery.h"

#include "connection/native/sqlite_connection.h"
#include "core/services/backup_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/give_way.h"
#include "database/app_database.h"
#include "database/file_access.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>

#include <sqlite3.h>

#include <algorithm>

namespace tamvoria {

namespace company_file_recovery_detail {

// A file being written by another program may keep its lock for a moment;
// past this the check gives way and the usual opening decides.
constexpr int kCheckBusyTimeoutMs = 2000;

QString metaText(const BackupInfo& info, const char* key) {
    const auto it = info.meta.find(key);
    return it != info.meta.end() && it->is_string() ? QString::fromStdString(it->get<std::string>())
                                                   : QString();
}

CompanyCopyKind kindOf(const QString& fileName) {
    if (fileName.contains(QStringLiteral("_auto")))
        return CompanyCopyKind::automatic;
    if (fileName.contains(QStringLiteral("before_restore")) || fileName.contains(QStringLiteral("pre_restore")))
        return CompanyCopyKind::beforeRestore;
    if (fileName.contains(QStringLiteral("delete")))
        return CompanyCopyKind::beforeDeleteAll;
    return CompanyCopyKind::other;
}

// A copy without a meta record still names its company in its own rows.
bool holdsCompany(const QString& path, const QString& tenantId) {
    try {
        SqliteConnection conn(path, SqliteConnection::Mode::ReadOnly);
        return !conn.select(QStringLiteral("SELECT 1 FROM tenants WHERE id = ?"), {tenantId}).empty();
    } catch (const std::exception&) {
        return false;
    }
}

// The company a copy holds, by the name its meta record gives, else by the
// names its own tenants table holds (the Arabic first).
QString companyNameIn(const BackupInfo& info) {
    if (const QString named = metaText(info, "companyName"); !named.isEmpty())
        return named;
    try {
        SqliteConnection conn(info.path, SqliteConnection::Mode::ReadOnly);
        const auto rows = conn.select(QStringLiteral(
            "SELECT COALESCE(NULLIF(company_name_ar, ''), company_name) FROM tenants ORDER BY created_at LIMIT 1"));
        return rows.empty() || rows.at(0).at(0).isNull() ? QString() : rows.at(0).at(0).toText();
    } catch (const std::exception&) {
        return {};
    }
}

// The copy when it holds company `tenantId`; otherwise none, and the other
// company's name joins `others` (once).
std::optional<CompanyCopy> copyOf(const QFileInfo& file, const QString& tenantId, QStringList* others) {
    const BackupInfo info = BackupService::inspect(file.absoluteFilePath());
    if (!tenantId.isEmpty()) {
        const QString named = metaText(info, "tenantId");
        if (named.isEmpty() ? !holdsCompany(info.path, tenantId) : named != tenantId) {
            if (others) {
                const QString name = companyNameIn(info);
                if (!name.isEmpty() && !others->contains(name))
                    others->push_back(name);
            }
            return std::nullopt;
        }
    }
    return CompanyCopy{.path = info.path,
                       .kind = kindOf(file.fileName()),
                       .madeAt = info.createdAt().value_or(file.lastModified()),
                       .invoiceCount = info.invoiceCount,
                       .productCount = info.productCount,
                       .entryCount = info.entryCount,
                       .employeeCount = info.employeeCount,
                       .shiftCount = info.shiftCount,
                       .lastEntryAt = info.lastEntryAt};
}

// A log of its header alone, or an empty journal, holds no change.
bool sideHoldsChanges(const QString& companyFile, const QString& suffix) {
    return suffix == QStringLiteral("-wal") ? logHoldsChanges(companyFile)
                                            : QFileInfo(companyFile + suffix).size() > 0;
}

// A folder in the file's place is renamed as it stands, with what it holds.
void moveAside(const QString& from, const QString& to) {
    if (QFileInfo::exists(from) && !QFile::rename(from, to))
        throw FileAccessError(QStringLiteral("Cannot move %1 to %2").arg(from, to), from);
}

// A whole check reads every page: seconds on a year's file. A file that its
// last close left whole (no log or journal beside it, its size what its header
// says) is checked where damage shows first: the schema and the first page of
// each table. So is one that a crash left with its log: SQLite takes the log
// back in at the open as it does after every crash, and the check of every
// page follows the main window. Any other gets the whole check first.
enum class WholeCheck { none, afterTheWindow, first };

WholeCheck wholeCheckNeeded(const QString& path, const QByteArray& header, qint64 size) {
    if (QFileInfo(path + QStringLiteral("-journal")).size() > 0)
        return WholeCheck::first;
    // The header and the size stand as the last checkpoint left them, behind the log.
    if (QFileInfo(path + QStringLiteral("-wal")).size() > 0)
        return WholeCheck::afterTheWindow;
    if (header.size() < 100)
        return WholeCheck::first;
    const auto byte = [&header](int at) { return quint32(quint8(header.at(at))); };
    const auto word = [&byte](int at) { return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3); };
    const quint32 pageSize = byte(16) << 8 | byte(17);
    const qint64 page = pageSize == 1 ? 65536 : pageSize;
    // The page count in the header holds only while its stamp matches the change counter.
    if (page < 512 || size % page != 0 || word(92) != word(24))
        return WholeCheck::first;
    return qint64(word(28)) * page != size ? WholeCheck::first : WholeCheck::none;
}

bool quickCheckPasses(SqliteConnection& conn) {
    const auto rows = conn.select(QStringLiteral("PRAGMA quick_check(1)"));
    return !rows.empty() && rows.front().at(0).toText() == QStringLiteral("ok");
}

// Reads the schema and one row of each table, so each table's first page is read.
void readEachTablesFirstPage(SqliteConnection& conn) {
    const auto tables =
        conn.select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'"));
    for (const auto& row : tables) {
        QString name = row.at(0).toText();
        name.replace(u'"', QStringLiteral("\"\""));
        conn.select(QStringLiteral("SELECT * FROM \"%1\" LIMIT 1").arg(name));
    }
}

} // namespace company_file_recovery_detail

CompanyFileLook lookAtCompanyFile(const QString& path, bool everyPage) {
    const QFileInfo info(path);
    if (!info.exists())
        return {CompanyFileProblem::missing};
    // A folder in the file's place holds no company SQLite could open; it is
    // set aside whole, as a broken file is, never emptied.
    if (info.isDir())
        return {CompanyFileProblem::notADatabase};
    if (info.size() == 0)
        return {CompanyFileProblem::empty};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(100);
    if (!header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return {CompanyFileProblem::notADatabase};
    file.close();
    try {
        // Nothing may change a file marked read-only, so it is read as it is,
        // without even a side file beside it; any other is read as SQLite
        // reads a file others may be writing.
        const auto mode = refusesWrites(databaseFileAccess(path)) ? SqliteConnection::Mode::Unchanging
                                                                  : SqliteConnection::Mode::ReadOnly;
        SqliteConnection conn(path, mode);
        conn.setBusyTimeout(company_file_recovery_detail::kCheckBusyTimeoutMs);
        using namespace company_file_recovery_detail;
        const WholeCheck whole = everyPage ? WholeCheck::first : wholeCheckNeeded(path, header, info.size());
        if (whole == WholeCheck::first)
            return {quickCheckPasses(conn) ? CompanyFileProblem::none : CompanyFileProblem::damaged};
        readEachTablesFirstPage(conn);
        return {CompanyFileProblem::none, whole == WholeCheck::afterTheWindow};
    } catch (const DatabaseError& e) {
        if (e.primaryCode() == SQLITE_CORRUPT || e.primaryCode() == SQLITE_NOTADB)
            return {CompanyFileProblem::damaged};
        AppLogger::w(QStringLiteral("The company file could not be checked before opening"), e);
        return {};
    }
}

CompanyFileProblem companyFileProblem(const QString& path) {
    const CompanyFileLook look = lookAtCompanyFile(path);
    if (!look.everyPageOwed)
        return look.problem;
    CompanyFileCheckStop never;
    return checkEveryPageOfCompanyFile(path, never).value_or(CompanyFileProblem::none);
}

void CompanyFileCheckStop::stop() {
    const std::lock_guard lock(_mutex);
    _stopped = true;
    if (_connection)
        sqlite3_interrupt(_connection);
}

bool CompanyFileCheckStop::stopped() const {
    const std::lock_guard lock(_mutex);
    return _stopped;
}

void CompanyFileCheckStop::attach(sqlite3* connection) {
    const std::lock_guard lock(_mutex);
    _connection = connection;
    if (_stopped)
        sqlite3_interrupt(connection);
}

void CompanyFileCheckStop::detach() {
    const std::lock_guard lock(_mutex);
    _connection = nullptr;
}

std::optional<CompanyFileProblem> checkEveryPageOfCompanyFile(const QString& path, CompanyFileCheckStop& stop) {
    using namespace company_file_recovery_detail;
    std::optional<CompanyFileProblem> verdict;
    try {
        SqliteConnection conn(path, SqliteConnection::Mode::ReadOnly);
        conn.setBusyTimeout(kCheckBusyTimeoutMs);
        // A reader on the rollback journal would hold every commit of the till
        // until it ends: the check waits for a start on the log.
        if (conn.select(QStringLiteral("PRAGMA journal_mode")).at(0).at(0).toText().toLower() != u"wal")
            return std::nullopt;
        // The check is one step of SQLite's: an interrupt, not a progress
        // handler, reaches it while it walks the pages.
        stop.attach(conn.handle());
        try {
            verdict = quickCheckPasses(conn) ? CompanyFileProblem::none : CompanyFileProblem::damaged;
        } catch (...) {
            stop.detach();
            throw;
        }
        stop.detach();
    } catch (const DatabaseError& e) {
        if (e.primaryCode() == SQLITE_CORRUPT || e.primaryCode() == SQLITE_NOTADB)
            verdict = CompanyFileProblem::damaged;
        else if (e.primaryCode() != SQLITE_INTERRUPT)
            AppLogger::w(QStringLiteral("The company file's pages could not be checked"), e);
    }
    // A check cut short may have walked too few pages to find anything.
    return stop.stopped() ? std::nullopt : verdict;
}

CompanyFileCheckRun::CompanyFileCheckRun(const QString& companyFile) {
    QPromise<std::optional<CompanyFileProblem>> promise;
    promise.start();
    _future = promise.future();
    _thread = std::thread([this, companyFile, promise = std::move(promise)]() mutable {
        giveWayToTheRest();
        const auto verdict = checkEveryPageOfCompanyFile(companyFile, _stop);
        if (verdict == CompanyFileProblem::damaged)
            AppLogger::e(QStringLiteral("The company file failed the check of every page: ") + companyFile);
        promise.addResult(verdict);
        promise.finish();
    });
}

CompanyFileCheckRun::~CompanyFileCheckRun() {
    _stop.stop();
    if (_thread.joinable())
        _thread.join();
}

std::optional<FoundCompanyBackup> findNewestCompanyBackup(const QString& folder, const QString& tenantId) {
    if (folder.isEmpty() || tenantId.isEmpty())
        return std::nullopt;
    const auto entries =
        QDir(folder).entryInfoList({QStringLiteral("*_auto.tamvoria")}, QDir::Files, QDir::Time);
    for (const QFileInfo& entry : entries) {
        try {
            const BackupInfo info = BackupService::inspect(entry.absoluteFilePath());
            if (company_file_recovery_detail::metaText(info, "tenantId") != tenantId)
                continue;
            return FoundCompanyBackup{.path = info.path,
                                      .createdAt = info.createdAt().value_or(entry.lastModified())};
        } catch (const std::exception& e) {
            AppLogger::w(QStringLiteral("A backup was passed over: ") + entry.absoluteFilePath(), e);
        }
    }
    return std::nullopt;
}

std::vector<CompanyCopy> listCompanyCopies(const QString& companyFile, const QString& autoFolder,
                                           const QString& tenantId) {
    return findCompanyCopies(companyFile, autoFolder, tenantId).copies;
}

FoundCompanyCopies findCompanyCopies(const QString& companyFile, const QString& autoFolder,
                                     const QString& tenantId) {
    using namespace company_file_recovery_detail;
    QFileInfoList files;
    const QStringList patterns{QStringLiteral("*.tamvoria"), QStringLiteral("*.db")};
    if (!autoFolder.isEmpty())
        files << QDir(autoFolder).entryInfoList(patterns, QDir::Files);
    if (!companyFile.isEmpty())
        files << QDir(QFileInfo(companyFile).absoluteDir().filePath(QStringLiteral("backups")))
                     .entryInfoList(patterns, QDir::Files);
    FoundCompanyCopies out;
    std::vector<std::pair<CompanyCopy, QDateTime>> found; // with the file's own time, for ties
    for (const QFileInfo& file : std::as_const(files)) {
        try {
            if (auto copy = copyOf(file, tenantId, &out.otherCompanies))
                found.emplace_back(std::move(*copy), file.lastModified());
        } catch (const std::exception& e) {
            AppLogger::w(QStringLiteral("A backup was passed over: ") + file.absoluteFilePath(), e);
        }
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return a.first.madeAt != b.first.madeAt ? a.first.madeAt > b.first.madeAt : a.second > b.second;
    });
    out.copies.reserve(found.size());
    for (auto& [copy, modified] : found)
        out.copies.push_back(std::move(copy));
    return out;
}

std::optional<size_t> offeredCompanyCopy(const std::vector<CompanyCopy>& copies) {
    if (copies.empty())
        return std::nullopt;
    const auto withData = std::find_if(copies.begin(), copies.end(), [](const CompanyCopy& c) { return c.holdsData(); });
    if (withData == copies.end())
        return 0;
    // A copy taken before a restore is the state the owner chose to replace:
    // any copy that holds more goes first, the newest of another kind before
    // the newest taken before a restore too.
    auto offered = withData;
    while (offered->kind == CompanyCopyKind::beforeRestore) {
        const auto fuller = [&](bool anyKind) {
            return std::find_if(copies.begin(), copies.end(), [&](const CompanyCopy& c) {
                return (anyKind || c.kind != CompanyCopyKind::beforeRestore) && c.heldRows() > offered->heldRows();
            });
        };
        auto next = fuller(false);
        if (next == copies.end())
            next = fuller(true);
        if (next == copies.end())
            break;
        offered = next;
    }
    return size_t(offered - copies.begin());
}

QString setAsideCompanyFile(const QString& companyFile, const Clock& clock) {
    if (!QFileInfo::exists(companyFile))
        return {};
    const QFileInfo live(companyFile);
    const QString aside =
        live.absoluteDir().filePath(live.completeBaseName() + QStringLiteral("_broken_") +
                                    clock.now().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) +
                                    QStringLiteral(".db"));
    // The side files first: left behind, SQLite would apply them to the next
    // file of that name. One that holds changes goes with the file; one that
    // holds nothing (a reader's empty log) and the index of the log, which
    // only a running connection uses, are not kept beside either name (left
    // behind, they would do no harm, so their removal may fail).
    for (const QString suffix : {QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        if (company_file_recovery_detail::sideHoldsChanges(companyFile, suffix))
            company_file_recovery_detail::moveAside(companyFile + suffix, aside + suffix);
        else
            QFile::remove(companyFile + suffix);
    }
    QFile::remove(companyFile + QStringLiteral("-shm"));
    company_file_recovery_detail::moveAside(companyFile, aside);
    AppLogger::w(QStringLiteral("The unreadable company file was set aside as ") + aside);
    return aside;
}

void restoreMissingCompanyFile(const QString& livePath, const QString& backupPath, PreferenceStore& prefs,
                               const Clock& clock) {
    // Inspected before anything moves: a copy that cannot be restored leaves
    // the broken file where the user found it.
    const BackupInfo info = BackupService::inspect(backupPath);
    setAsideCompanyFile(livePath, clock);
    // The handle is only named: the restore closes it and swaps the file, and
    // nothing opens it, so no empty database is made on the way.
    const auto db = AppDatabase::forPath(livePath);
    BackupService backups(*db, prefs, clock);
    backups.restore(info, RestoreOptions{.keepSafetyCopy = false});
    AppLogger::i(QStringLiteral("The company file was restored from ") + backupPath);
}

} // namespace tamvoria
