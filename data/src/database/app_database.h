// AppDatabase: the handle on one company's SQLite file.
//
// 1. Constructed: nothing is touched. The first statement opens the file on the
//    handle's worker thread, brings the schema to the current version, and only
//    then runs; later statements queue behind it.
// 2. Open: every statement runs on the worker, in the order issued.
// 3. Closed: the connection is gone; a later statement opens it again.
//
// The synchronous API (select, execute, transaction, table writes) runs on the
// worker: called from another thread it waits for its turn, which is what tests
// and services inside run() do. The UI never calls it directly; it uses run(),
// which returns a QFuture. After a write commits, rowsChanged names the rows and
// tablesChanged the tables written, and the data revision advances; nothing is
// announced after a rollback. A commit by another connection on the same file
// is noticed before the next job runs and announced as a change of everything.
//
// Reads that can wait (lists, dashboards) go through runRead(): on the
// write-ahead log they run on a reading connection and thread of their own
// (reading_beside.h), so they never hold up the worker's writes. Inside such
// a read the synchronous API runs on the reading connection, where it is
// issued; a write there fails (the connection is read-only), and what only
// the worker may touch (the kept sums, the write stamps) refuses.
#pragma once

#include "connection/native/sqlite_connection.h"
#include "database/database_errors.h"
#include "database/db_worker.h"
#include "database/job_promise.h"
#include "database/log_checkpointer.h"
#include "database/reading_beside.h"
#include "database/row_changes.h"
#include "database/sync_call_check.h"
#include "database/table_list.h"
#include "database/write_ahead_log.h"
#include "tables/table.h"

#include <QFuture>
#include <QHash>
#include <QObject>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

class QTemporaryDir;

namespace tamvoria {

#define TAMVORIA_DECLARE_ROW(Row, member) struct Row;
TAMVORIA_TABLES(TAMVORIA_DECLARE_ROW)
#undef TAMVORIA_DECLARE_ROW
struct PostedLine;
struct AccountTotals;
struct BalanceBounds;
class PostedTotals;
class GlobalSearchRecords;
template <class Row> class Companion;

class AppDatabase : public QObject {
    Q_OBJECT
  public:
    static constexpr int schemaVersion = 22;

    // The default file ("pellwick.db" in Documents). readOnly is set only for viewer mode.
    explicit AppDatabase(bool readOnly = false, QObject* parent = nullptr);
    // A file given by path; missing parent folders are created on opening.
    static std::unique_ptr<AppDatabase> forPath(const QString& path, bool readOnly = false);
    ~AppDatabase() override;

    // How many handles exist in this process, closed or not. A handle's
    // close at the end of the program must finish before the process ends:
    // one cut short while it takes the file out of its log leaves a journal
    // beside the file, and the next start then checks every page.
    static int liveHandles();

    bool readOnly() const { return _readOnly; }
    // The file this handle opens (known before opening for forPath handles).
    QString path() const;
    // Open on a private copy of a read-only file and the log a stopped writer
    // left beside it (the file alone would miss that log's commits).
    bool readsLogCopy();

    // ---- statements (run on the worker) ----
    // `updates` names tables a statement writes that SQLite's change hook cannot see
    // (a DELETE without WHERE empties a table without visiting rows).
    int execute(const QString& sql, const SqlArgs& args = {}, const QStringList& updates = {});
    ResultRows select(const QString& sql, const SqlArgs& args = {});
    // Hands each row to `row` where the statement stands (SqliteConnection::readEach).
    void readEach(const QString& sql, const SqlArgs& args, const std::function<void(const SteppedRow&)>& row);
    // Runs an insert and returns the new row's rowid, atomically with respect to other statements.
    qint64 insertReturningId(const QString& sql, const SqlArgs& args);
    // Marks tables as changed in the current write, for notifications after commit.
    void markChanged(const QString& table);

    // Runs f inside a transaction; a transaction inside another is a savepoint, so an
    // inner failure undoes only the inner work. Rolls back when f throws.
    template <class F> auto transaction(F&& f) -> std::invoke_result_t<F&>;

    // Runs f as a transaction that holds or fails whole, for work such as a
    // sale where any failure ends it: the transactions inside it open no
    // savepoints (each would copy every page it touches aside), and once one
    // of them has failed, its failure caught or not, this one rolls back
    // instead of committing. Inside another transaction it is a savepoint.
    template <class F> auto wholeTransaction(F&& f) -> std::invoke_result_t<F&>;

    // Runs f, which writes with one statement at most, in the caller's
    // transaction when one is open: SQLite undoes a failed statement whole, so
    // the savepoint of transaction() would add nothing. Alone, f gets a
    // transaction of its own, so its reads and its write still agree.
    template <class F> auto singleWrite(F&& f) -> std::invoke_result_t<F&>;

    // Runs f as one consistent read: a deferred transaction that takes no write lock,
    // so it neither waits for nor blocks another connection's write. Inside a
    // transaction it is a savepoint of it. f must not write.
    template <class F> auto readTransaction(F&& f) -> std::invoke_result_t<F&>;

    // Runs f on the worker and hands back its result (or its exception) as a future.
    template <class F> auto run(F f) -> QFuture<std::invoke_result_t<F&>>;

    // Runs f, which only reads, beside the worker on the reading connection,
    // as one read transaction begun after every write committed before this
    // call; on the worker when there is none (the file is not on the
    // write-ahead log, a read-only handle, the connection is not open yet),
    // and again on the worker when f reaches what only the worker keeps.
    // The future's result is taken on the caller's side as run()'s is.
    template <class F> auto runRead(F f) -> QFuture<std::invoke_result_t<F&>>;
    // Whether runRead() now reads beside the worker.
    bool readsBeside();

    // Runs f on the worker with the open connection, waiting for it.
    template <class F> auto withConnection(F&& f) -> std::invoke_result_t<F&, SqliteConnection&>;

    // Ends the connection; waits for queued statements first. Refused (DatabaseError)
    // inside a transaction, which then ends as it would have. The last handle on
    // the file to close leaves it whole, without side files (write_ahead_log.h).
    void close();

    // How the file is journaled; takes effect when the connection next opens.
    void setJournalSettings(const JournalSettings& settings);
    // The journal in force (the rollback journal until the connection opens).
    JournalMode journalMode() const { return _journalMode.load(); }
    // Copies the log into the file now, as an idle spell would; waits for its turn.
    CheckpointResult checkpoint();

    // ---- settings ----
    std::optional<QString> getSetting(const QString& key);
    void setSetting(const QString& key, const QString& value);

    // ---- shared queries ----
    // The company shown: the one named by "current_tenant_id", else any, else none.
    std::optional<Tenant> getCurrentTenant();
    // Insert-or-update of a company; the first company saved becomes the current one.
    void saveTenant(const Companion<Tenant>& companion);
    std::vector<AccountType> getAllAccountTypes();
    std::optional<Account> getAccountById(const QString& id);
    std::vector<Account> getAccountsByTenant(const QString& tenantId);
    // Posted balance on the account's normal side, not rounded; 0 for an unknown account.
    double calculateAccountBalance(const QString& accountId, const BalanceBounds& bounds);
    double calculateAccountBalance(const QString& accountId);
    std::vector<Transaction> getRecentTransactions(const QString& tenantId);
    std::vector<TransactionLine> getTransactionLines(const QString& transactionId);
    std::vector<PostedLine> getPostedLinesForAccount(const QString& accountId,
                                                     const std::optional<QDateTime>& from,
                                                     const std::optional<QDateTime>& to);
    QHash<QString, AccountTotals> getPostedAccountTotals(const QString& tenantId,
                                                         const std::optional<QDateTime>& from,
                                                         const QDateTime& to);
    // The keys of transaction_lines between which a company's posted entries
    // dated from `from` to `to` (stored seconds) had their lines written,
    // both excluded: after the lines of its last entry dated before, before
    // those of its first dated after (0, or the largest key, when there is
    // none). A shop writes its entries in the order of their dates, so their
    // lines lie there; a reader counts what it found against the kept sums.
    std::pair<qint64, qint64> writtenLineKeys(const QString& tenantId, qint64 from, qint64 to);
    // Empties every table and writes the seed rows again, in one transaction.
    void deleteAllData();

    // Advances once per committed write; list and report views watch it.
    qint64 dataRevision() const { return _revision.load(); }
    // Moves on whenever rows of `table` may have changed: a write to it on this
    // handle, any rollback, another connection's commit, the connection closed.
    // A read kept between statements stays good while the stamp taken before
    // the read is still the one given here. Worker thread only.
    quint64 writeStamp(const QString& table) const {
        workerOnly("write stamps");
        return std::max(_writeStamps.value(table), _everythingStamp);
    }

    // The posted totals this handle keeps for reports and balances
    // (database/posted_totals.h). Worker thread only.
    PostedTotals& postedTotals() {
        workerOnly("kept sums");
        return *_postedTotals;
    }
    // The folded records the global search keeps between searches
    // (services/global_search_records.h). Worker thread only.
    GlobalSearchRecords& searchRecords() {
        workerOnly("search records");
        return *_searchRecords;
    }

    // ---- table members ----
#define TAMVORIA_TABLE_MEMBER(Row, member) Table<Row>& member();
    TAMVORIA_TABLES(TAMVORIA_TABLE_MEMBER)
#undef TAMVORIA_TABLE_MEMBER

    template <TableRow Row> Table<Row>& table();

  signals:
    // Both on the thread that owns the handle, after each committed write unit;
    // rowsChanged first. A change of everything names every table.
    void rowsChanged(const tamvoria::DatabaseChanges& changes);
    void tablesChanged(const QSet<QString>& tables);

  private:
    friend class TransactionScope;
    AppDatabase(const QString& path, bool createParent, bool readOnly);

    // A read running on the reading connection (runRead), on its thread.
    struct ReadScope {
        const AppDatabase* db;
        ReadingBeside* reader;
        int depth = 0;      // savepoints open inside the read
        bool begun = false; // the read's transaction
    };
    // The read of this handle running on this thread; none elsewhere.
    ReadScope* readScope() const;
    bool reading() const { return readScope() != nullptr; }
    // Inside a read: DatabaseError for what a read may not do (write, close),
    // WorkerOnlyError for what only the worker keeps (the read runs there).
    void refuseInRead(const char* what) const;
    void workerOnly(const char* what) const;
    // Queues `job` on the reading connection; false, nothing queued, when
    // reads do not go beside the worker now.
    bool postRead(std::function<void()> job, std::function<void()> abandon);
    // Ends the reading connection and joins its thread (queued reads run first).
    void closeReading();
    template <class F> static auto promisedJob(F f);

    template <class F> auto onWorker(F&& f) -> std::invoke_result_t<F&>;
    template <class F> auto inTransaction(int kind, F&& f) -> std::invoke_result_t<F&>;
    SqliteConnection& connection(); // opens lazily; worker thread only
    void open();
    // A read-only handle on a file marked read-only: opened as it is, without
    // the upgrade; false (nothing done) for any other file.
    bool openUnchanged(const QString& file);
    void dropConnection(); // worker thread (or no thread left) only
    void flushChanges();
    void discardChanges();
    void noteWrite(const QString& table, std::optional<qint64> rowid = std::nullopt);
    void noteCommit(int logPages);
    // Before each job: another connection's commit since the last look is a change of everything.
    void lookForOtherWriters();
    void noteEverythingChanged();
    void noteAnythingMayHaveChanged() {
        _everythingStamp = ++_stampClock;
    }
    QHash<QString, AccountTotals> postedAccountTotalsBySql(const QString& tenantId,
                                                           const std::optional<QDateTime>& from,
                                                           const QDateTime& to);

    bool _readOnly;
    QString _explicitPath; // empty: the default file
    bool _createParent;
    std::unique_ptr<SqliteConnection> _conn;
    // The private folder of the copy _conn reads, for a read-only file with a log.
    std::unique_ptr<QTemporaryDir> _logCopy;
    JournalSettings _journal;
    std::atomic<JournalMode> _journalMode{JournalMode::rollback};
    // The quiet-spell checkpoint, beside the connection while it is on the log.
    std::unique_ptr<LogCheckpointer> _checkpointer;
    int _txDepth = 0;
    // The depth of the innermost transaction that holds or fails whole (0:
    // none), and whether a transaction inside it has failed.
    int _wholeDepth = 0;
    bool _wholeFailed = false;
    QSet<QString> _pending;
    QHash<QString, quint64> _writeStamps;
    quint64 _stampClock = 0;
    quint64 _everythingStamp = 0;
    DatabaseChanges _pendingRows;
    std::unique_ptr<DataVersionProbe> _versionProbe;
    bool _openedBefore = false;
    std::atomic<qint64> _revision{0};
    std::mutex _tablesMutex;
    std::map<const TableSchema*, std::unique_ptr<TableBase>> _tables;
    std::unique_ptr<PostedTotals> _postedTotals;
    std::unique_ptr<GlobalSearchRecords> _searchRecords;
    // The reading connection (runRead): made at the first read once the
    // worker's connection is open on the log; gone whenever that connection
    // closes, before the file may be replaced.
    std::mutex _readingMutex;
    bool _readBeside = false;
    std::unique_ptr<ReadingBeside> _reading;
    std::unique_ptr<DbWorker> _worker; // last member: destroyed (joined) first
};

// RAII transaction guard: BEGIN or SAVEPOINT on entry, ROLLBACK unless commit()
// ran. The destructor never throws.
class TransactionScope {
  public:
    enum class Kind { Write, Read, WriteWhole };
    explicit TransactionScope(AppDatabase& db, Kind kind = Kind::Write);
    ~TransactionScope();
    TransactionScope(const TransactionScope&) = delete;
    TransactionScope& operator=(const TransactionScope&) = delete;
    void commit();

  private:
    AppDatabase& _db;
    AppDatabase::ReadScope* _read; // inside a read: a savepoint of it
    int _depth;
    // Inside a transaction that holds or fails whole: no savepoint of its own.
    bool _withoutSavepoint;
    int _outerWholeDepth;
    bool _done = false;
};

// ---- templates -----------------------------------------------------------------

template <class F> auto AppDatabase::onWorker(F&& f) -> std::invoke_result_t<F&> {
    using R = std::invoke_result_t<F&>;
    if (_worker->isCurrentThread() || reading())
        return f();
    SyncCallCheck::noteSyncCall();
    std::exception_ptr error;
    if constexpr (std::is_void_v<R>) {
        _worker->postAndWait([&] {
            try {
                f();
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
    } else {
        std::optional<R> result;
        _worker->postAndWait([&] {
            try {
                result.emplace(f());
            } catch (...) {
                error = std::current_exception();
            }
        });
        if (error)
            std::rethrow_exception(error);
        return std::move(*result);
    }
}

template <class F> auto AppDatabase::inTransaction(int kind, F&& f) -> std::invoke_result_t<F&> {
    return onWorker([&]() -> std::invoke_result_t<F&> {
        TransactionScope scope(*this, TransactionScope::Kind(kind));
        if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
            f();
            scope.commit();
        } else {
            auto result = f();
            scope.commit();
            return result;
        }
    });
}

template <class F> auto AppDatabase::transaction(F&& f) -> std::invoke_result_t<F&> {
    return inTransaction(int(TransactionScope::Kind::Write), std::forward<F>(f));
}

template <class F> auto AppDatabase::wholeTransaction(F&& f) -> std::invoke_result_t<F&> {
    return inTransaction(int(TransactionScope::Kind::WriteWhole), std::forward<F>(f));
}

template <class F> auto AppDatabase::singleWrite(F&& f) -> std::invoke_result_t<F&> {
    return onWorker([&]() -> std::invoke_result_t<F&> {
        if (_txDepth > 0)
            return f();
        return inTransaction(int(TransactionScope::Kind::Write), f);
    });
}

template <class F> auto AppDatabase::readTransaction(F&& f) -> std::invoke_result_t<F&> {
    return inTransaction(int(TransactionScope::Kind::Read), std::forward<F>(f));
}

template <class F> auto AppDatabase::withConnection(F&& f) -> std::invoke_result_t<F&, SqliteConnection&> {
    return onWorker([&]() -> std::invoke_result_t<F&, SqliteConnection&> { return f(connection()); });
}

// The job that runs f and settles the future; the refusal that settles it
// when the job never runs.
template <class F> auto AppDatabase::promisedJob(F f) {
    using R = std::invoke_result_t<F&>;
    auto promise = std::make_shared<JobPromise<R>>();
    QFuture<R> future = promise->future();
    std::function<void()> job = [promise, f = std::move(f)]() mutable {
        try {
            if constexpr (std::is_void_v<R>)
                f();
            else
                promise->addResult(f());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    };
    std::function<void()> refuse = [promise] {
        promise->setException(std::make_exception_ptr(handleShutDownError()));
        promise->finish();
    };
    return std::tuple(std::move(future), std::move(job), std::move(refuse));
}

template <class F> auto AppDatabase::run(F f) -> QFuture<std::invoke_result_t<F&>> {
    auto [future, job, refuse] = promisedJob(std::move(f));
    // A job that waits on run() would wait for itself behind its own turn.
    if (_worker->isCurrentThread()) {
        job();
        return future;
    }
    if (!_worker->post(std::move(job), refuse))
        refuse();
    return future;
}

template <class F> auto AppDatabase::runRead(F f) -> QFuture<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    // Already on the worker or inside a read: read there and then, as run() does.
    if (_worker->isCurrentThread() || reading())
        return run(std::move(f));
    auto promise = std::make_shared<JobPromise<R>>();
    QFuture<R> future = promise->future();
    // Settles the future; false, settling nothing, when a read beside the
    // worker reached the worker's own state and must be read there instead.
    auto settle = [promise, read = std::make_shared<F>(std::move(f))](bool beside) {
        try {
            if constexpr (std::is_void_v<R>)
                (*read)();
            else
                promise->addResult((*read)());
        } catch (const WorkerOnlyError&) {
            if (beside)
                return false;
            promise->setException(std::current_exception());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
        return true;
    };
    std::function<void()> refuse = [promise] {
        promise->setException(std::make_exception_ptr(handleShutDownError()));
        promise->finish();
    };
    std::function<void()> onWorker = [settle] { settle(false); };
    std::function<void()> beside = [this, settle, onWorker, refuse] {
        if (!settle(true) && !_worker->post(onWorker, refuse))
            refuse();
    };
    if (postRead(std::move(beside), refuse))
        return future;
    if (!_worker->post(std::move(onWorker), refuse))
        refuse();
    return future;
}

template <TableRow Row> Table<Row>& AppDatabase::table() {
    std::lock_guard lock(_tablesMutex);
    auto& slot = _tables[&Row::schema()];
    if (!slot)
        slot = std::make_unique<Table<Row>>(*this);
    return static_cast<Table<Row>&>(*slot);
}

// The documents folder joined with "pellwick.db".
QString getDefaultDatabasePath();

} // namespace tamvoria
