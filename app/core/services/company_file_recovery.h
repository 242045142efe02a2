// Bringing back a company file that is gone, empty or unreadable while the
// device's local account still names its company: the copies of that company
// the backup folders hold (automatic backups, the safety copies taken before
// a restore or before all data was deleted), read without opening the
// company, and the restore of the chosen one into the file's place. A broken
// file is never overwritten: it is set aside under a name of its own first.
// Plain synchronous code for a worker thread.
#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QFuture>
#include <QStringList>
#include <QString>

#include <mutex>
#include <optional>
#include <thread>
#include <vector>

struct sqlite3;

namespace tamvoria {

class PreferenceStore;

// What is wrong with the company file, as seen before any handle opens it.
enum class CompanyFileProblem {
    none,          // there and readable, or busy with another program: opened as usual
    missing,
    empty,         // 0 bytes: a full disk or a copy that failed
    notADatabase,  // no SQLite header
    damaged,       // SQLite reads it, but its pages fail the quick check
};

// What the look before opening found.
struct CompanyFileLook {
    CompanyFileProblem problem = CompanyFileProblem::none;
    // A crash left a log beside the file. SQLite takes the log back in when
    // the file opens, as after every crash; the check of every page is still
    // owed and may run behind the main window (checkEveryPageOfCompanyFile).
    bool everyPageOwed = false;
};

// Reads the file's header and, read-only, its schema and each table's first
// page; every page (SQLite's quick check) when `everyPage` is set or the file
// was left in a state other than whole or with a log (a journal beside it, a
// size its header does not give). Only a verdict SQLite itself gives counts as
// damage: a file that is locked or cannot be opened for another reason is left
// to the usual opening.
CompanyFileLook lookAtCompanyFile(const QString& path, bool everyPage = false);

// The look with every page checked whenever a crash left a log.
CompanyFileProblem companyFileProblem(const QString& path);

// Stops, from another thread, a check of every page that runs or is about to.
class CompanyFileCheckStop {
  public:
    void stop();
    bool stopped() const;
    // The check's connection, interrupted by stop() while it is attached.
    void attach(sqlite3* connection);
    void detach();

  private:
    mutable std::mutex _mutex;
    sqlite3* _connection = nullptr;
    bool _stopped = false;
};

// SQLite's quick check of every page, on a read connection beside the
// company's handle; none when it did not run to its end: stopped, the file
// busy or unreadable for another reason, or the file on the rollback journal
// (its reader would hold the till's commits for the whole check).
std::optional<CompanyFileProblem> checkEveryPageOfCompanyFile(const QString& path, CompanyFileCheckStop& stop);

// The device preference that carries the check of every page from one start
// to the next: "after_window" while it is owed, "before_window" once it found
// damage behind the window (the next start checks first and asks the owner).
inline constexpr char companyFileCheckKey[] = "company_file_page_check";
inline constexpr char checkAfterWindow[] = "after_window";
inline constexpr char checkBeforeWindow[] = "before_window";

// That check on a thread of its own that gives way to the window and the
// till. Destroying the run stops the check within milliseconds and waits for
// the thread; the future then holds none.
class CompanyFileCheckRun {
  public:
    explicit CompanyFileCheckRun(const QString& companyFile);
    ~CompanyFileCheckRun();
    CompanyFileCheckRun(const CompanyFileCheckRun&) = delete;
    CompanyFileCheckRun& operator=(const CompanyFileCheckRun&) = delete;

    QFuture<std::optional<CompanyFileProblem>> future() const { return _future; }

  private:
    CompanyFileCheckStop _stop;
    QFuture<std::optional<CompanyFileProblem>> _future;
    std::thread _thread;
};

struct FoundCompanyBackup {
    QString path;
    QDateTime createdAt; // the meta record's time, else the file's
};

// The newest "_auto" backup in `folder` whose meta record names `tenantId`;
// files that are not readable backups are passed over. None without one.
std::optional<FoundCompanyBackup> findNewestCompanyBackup(const QString& folder, const QString& tenantId);

enum class CompanyCopyKind { automatic, beforeRestore, beforeDeleteAll, other };

// One restorable copy of the company and what it holds.
struct CompanyCopy {
    QString path;
    CompanyCopyKind kind = CompanyCopyKind::other;
    QDateTime madeAt; // the meta record's time, else the file's
    qint64 invoiceCount = 0;
    qint64 productCount = 0;
    qint64 entryCount = 0;
    qint64 employeeCount = 0;
    qint64 shiftCount = 0;
    std::optional<QDateTime> lastEntryAt;

    // The rows of the business it holds, of every kind counted here.
    qint64 heldRows() const { return invoiceCount + productCount + entryCount + employeeCount + shiftCount; }
    bool holdsData() const { return heldRows() > 0; }
};

// Every copy of company `tenantId` in the automatic backup folder and in the
// "backups" folder beside the company file, newest first. A copy belongs to
// the company when its meta record names it or, without a meta record, when
// its own tenants table holds it; an empty `tenantId` takes every copy.
// Files that do not pass the backup inspection are passed over.
std::vector<CompanyCopy> listCompanyCopies(const QString& companyFile, const QString& autoFolder,
                                           const QString& tenantId);

struct FoundCompanyCopies {
    std::vector<CompanyCopy> copies; // as listCompanyCopies gives them
    // The names of the other companies whose copies lie in the same folders,
    // each once, as their copies name them.
    QStringList otherCompanies;
};
FoundCompanyCopies findCompanyCopies(const QString& companyFile, const QString& autoFolder,
                                     const QString& tenantId);

// The copy offered first: the newest that holds any data, else the newest.
// A copy taken before a restore holds the state the owner chose to replace:
// it is never offered while another copy holds more; the newest fuller copy
// of another kind comes first.
std::optional<size_t> offeredCompanyCopy(const std::vector<CompanyCopy>& copies);

// Moves the file at `companyFile` and its journal side files aside, in the
// same folder, as "<name>_broken_<yyyy-MM-ddTHH-mm-ss>.db"; returns the new
// path, or the empty text when there was no file. Raises when it cannot.
QString setAsideCompanyFile(const QString& companyFile, const Clock& clock = systemClock());

// Puts the copy where the company file was and applies the preferences it
// carries (the local account among them); a file still at that place is set
// aside first. No safety copy is made. Raises what the inspection, the move
// or the swap raises.
void restoreMissingCompanyFile(const QString& livePath, const QString& backupPath, PreferenceStore& prefs,
                               const Clock& clock = systemClock());

} // namespace tamvoria
