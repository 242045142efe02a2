// Opening sequence, statement dispatch, transactions and change notification.
#include "database/app_database.h"

#include "database/database_errors.h"
#include "database/file_access.h"
#include "database/migrations.h"
#include "database/posted_totals.h"
#include "database/row_changes.h"
#include "services/global_search_records.h"
#include "tables/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <array>
#include <atomic>

namespace tamvoria {

QString getDefaultDatabasePath() {
    const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (docs.isEmpty())
        throw DatabaseError(0, QStringLiteral("No documents folder on this system"));
    return QDir(docs).filePath(QStringLiteral("pellwick.db"));
}

namespace {
std::atomic<int> liveHandleCount{0};

// The read running on this thread, of whichever handle (runRead).
thread_local void* currentRead = nullptr;

// The log's checkpoint waits until the handle's worker has had no job for the
// idle delay (the lists that follow a sale read for a while after it), then
// starts on its own thread: a sale that comes meanwhile does not wait for it.
void startCheckpointsWhenQuiet(DbWorker& worker, const JournalSettings& journal,
                               const std::unique_ptr<LogCheckpointer>& checkpointer) {
    worker.setIdleWork(
        journal.idleDelay,
        [&checkpointer] {
            if (checkpointer)
                checkpointer->ask();
        },
        [] {});
}

} // namespace

int AppDatabase::liveHandles() {
    return liveHandleCount.load();
}

AppDatabase::AppDatabase(bool readOnly, QObject* parent)
    : QObject(parent), _readOnly(readOnly), _createParent(false),
      _postedTotals(std::make_unique<PostedTotals>(*this)),
      _searchRecords(std::make_unique<GlobalSearchRecords>()), _worker(std::make_unique<DbWorker>()) {
    _worker->setBeforeEachJob([this] { lookForOtherWriters(); });
    ++liveHandleCount;
    startCheckpointsWhenQuiet(*_worker, _journal, _checkpointer);
}

AppDatabase::AppDatabase(const QString& path, bool createParent, bool readOnly)
    : QObject(nullptr), _readOnly(readOnly), _explicitPath(path), _createParent(createParent),
      _postedTotals(std::make_unique<PostedTotals>(*this)),
      _searchRecords(std::make_unique<GlobalSearchRecords>()), _worker(std::make_unique<DbWorker>()) {
    _worker->setBeforeEachJob([this] { lookForOtherWriters(); });
    ++liveHandleCount;
    startCheckpointsWhenQuiet(*_worker, _journal, _checkpointer);
}

std::unique_ptr<AppDatabase> AppDatabase::forPath(const QString& path, bool readOnly) {
    return std::unique_ptr<AppDatabase>(new AppDatabase(path, true, readOnly));
}

AppDatabase::~AppDatabase() {
    if (_worker->isCurrentThread()) {
        // The last owner let go from inside one of this handle's own jobs: the
        // connection ends here and the thread ends after the job returns.
        dropConnection();
        _worker->stop();
        --liveHandleCount;
        return;
    }
    // Queued work still runs; nothing new is taken once stopping has begun.
    _worker->stop();
    dropConnection();
    --liveHandleCount;
}

QString AppDatabase::path() const {
    return _explicitPath.isEmpty() ? getDefaultDatabasePath() : _explicitPath;
}

AppDatabase::ReadScope* AppDatabase::readScope() const {
    auto* scope = static_cast<ReadScope*>(currentRead);
    return scope && scope->db == this ? scope : nullptr;
}

void AppDatabase::refuseInRead(const char* what) const {
    if (reading())
        throw DatabaseError(0, QStringLiteral("A read beside the worker cannot use its %1").arg(QLatin1String(what)));
}

void AppDatabase::workerOnly(const char* what) const {
    if (reading())
        throw WorkerOnlyError(QLatin1String(what));
}

bool AppDatabase::readsBeside() {
    std::lock_guard lock(_readingMutex);
    return _readBeside;
}

bool AppDatabase::postRead(std::function<void()> job, std::function<void()> abandon) {
    std::lock_guard lock(_readingMutex);
    if (!_readBeside)
        return false;
    if (!_reading)
        _reading = std::make_unique<ReadingBeside>(path());
    ReadingBeside* reader = _reading.get();
    // The reader outlives each of its jobs: closeReading() joins its thread.
    return reader->post(
        [this, reader, job = std::move(job)] {
            ReadScope scope{this, reader};
            currentRead = &scope;
            job(); // settles its own future, its error included
            currentRead = nullptr;
            if (scope.begun) {
                try {
                    if (!reader->connection().inAutocommit())
                        reader->connection().executeScript(QStringLiteral("ROLLBACK"));
                } catch (...) {
                    // The connection ends the transaction when it closes.
                }
            }
        },
        std::move(abandon));
}

void AppDatabase::closeReading() {
    std::unique_ptr<ReadingBeside> reader;
    {
        std::lock_guard lock(_readingMutex);
        _readBeside = false;
        reader = std::move(_reading);
    }
    // Joined here, outside the lock: a read still queued may ask whether reads go beside.
    reader.reset();
}

void AppDatabase::close() {
    refuseInRead("connection");
    onWorker([this] {
        if (_txDepth > 0)
            throw DatabaseError(0, QStringLiteral("The database cannot be closed inside a transaction"));
        dropConnection();
    });
}

void AppDatabase::setJournalSettings(const JournalSettings& settings) {
    refuseInRead("journal");
    onWorker([&] {
        _journal = settings;
        startCheckpointsWhenQuiet(*_worker, _journal, _checkpointer);
    });
}

void AppDatabase::dropConnection() {
    // First: the reading connection keeps the file on the log while it is
    // open, and a restore must find no reader left on the file it replaces.
    closeReading();
    if (_conn && !_conn->inAutocommit()) {
        try {
            _conn->executeScript(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // Closing the connection rolls back what is left anyway.
        }
    }
    _versionProbe.reset();
    // The search records' read-ahead holds a connection of its own: while it
    // is open the file cannot leave the log, and a quick quit would leave the
    // side files behind.
    _searchRecords->reset();
    // Joined first: its connection would keep the file on the log too, and a
    // restore must not find it still copying pages into the file it replaces.
    _checkpointer.reset();
    if (_conn && _journalMode == JournalMode::writeAheadLog)
        leaveWriteAheadLog(*_conn);
    _journalMode = JournalMode::rollback;
    _conn.reset();
    _logCopy.reset();
    _txDepth = 0;
    _wholeDepth = 0;
    _wholeFailed = false;
    _pending.clear();
    _pendingRows = {};
    noteAnythingMayHaveChanged();
    // The next connection may open another file (a restore swaps it).
    _postedTotals->reset();
    _searchRecords->reset();
}

SqliteConnection& AppDatabase::connection() {
    if (ReadScope* read = readScope()) {
        SqliteConnection& conn = read->reader->connection();
        // Begun at the read's first statement: it sees what was committed before it was issued.
        if (!read->begun) {
            conn.executeScript(QStringLiteral("BEGIN"));
            read->begun = true;
        }
        return conn;
    }
    if (!_conn)
        open();
    return *_conn;
}

void AppDatabase::open() {
    const QString file = path();
    if (_createParent) {
        const QString folder = QFileInfo(file).absolutePath();
        if (!QDir().mkpath(folder))
            throw DatabaseError(0, QStringLiteral("Cannot create the folder %1").arg(folder));
    }
    // A viewer follows a company file that must already be there; never start an empty one.
    if (_readOnly && !QFileInfo(file).isFile())
        throw AppException(QStringLiteral("ملف قاعدة البيانات غير موجود: %1").arg(file));
    SqliteConnection::setTemporaryDirectory(QStandardPaths::writableLocation(QStandardPaths::TempLocation));

    if (!_readOnly || !openUnchanged(file)) {
        _conn = std::make_unique<SqliteConnection>(file, SqliteConnection::Mode::ReadWriteCreate);
        try {
            migrateDatabase(*this);
            // After the version checks: a file refused there is left exactly as it was.
            if (!_readOnly) {
                _journalMode = applyJournalSettings(*_conn, _journal);
                if (_journalMode == JournalMode::writeAheadLog) {
                    // The worker's quiet spell has passed when it is asked.
                    _checkpointer = std::make_unique<LogCheckpointer>(file, std::chrono::milliseconds(0));
                    _conn->setWalHook([this](int logPages) { noteCommit(logPages); });
                }
            }
        } catch (...) {
            dropConnection();
            throw;
        }
        _pending.clear(); // schema work is not a data change anyone watches
        _pendingRows = {};
        if (_readOnly) {
            // The version is recorded by now; from here on the file itself refuses writes.
            _conn = std::make_unique<SqliteConnection>(file, SqliteConnection::Mode::ReadOnly);
            _conn->executeScript(QStringLiteral("PRAGMA query_only = ON"));
        }
    }
    _conn->setUpdateHook(
        [this](const QString& table, std::optional<qint64> rowid) { noteWrite(table, rowid); });
    _versionProbe = std::make_unique<DataVersionProbe>(_conn->handle());
    // A file opened again may hold anything (a restore replaced it, another program wrote it).
    if (std::exchange(_openedBefore, true))
        noteEverythingChanged();
    // A reader beside the worker shares the file only on the log; a read-only
    // handle may read a private copy or a file taken as unchanging, so its
    // reads stay on the worker.
    if (!_readOnly && _journalMode == JournalMode::writeAheadLog) {
        std::lock_guard lock(_readingMutex);
        _readBeside = true;
    }
}

void AppDatabase::lookForOtherWriters() {
    if (!_conn || _txDepth > 0 || !_versionProbe)
        return;
    try {
        if (_versionProbe->changedSinceLastLook())
            noteEverythingChanged();
    } catch (...) {
        // The job itself meets whatever is wrong with the connection.
    }
}

void AppDatabase::noteEverythingChanged() {
    noteAnythingMayHaveChanged();
    for (const TableSchema* schema : allSchemaEntities())
        _pending.insert(schema->tableName);
    _pendingRows.everything = true;
    flushChanges();
}

namespace {

// The file and its log copied where this process may write, so that SQLite
// folds the log into what it reads there while the company's own files stay
// exactly as they are.
QString copyWithLog(const QString& file, const QTemporaryDir& into) {
    if (!into.isValid())
        throw DatabaseError(0, QStringLiteral("No private folder to read the company file's log in"));
    const QString copy = QDir(into.path()).filePath(QStringLiteral("company.db"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        if (!QFile::copy(file + suffix, copy + suffix))
            throw DatabaseError(0, QStringLiteral("Cannot copy %1 to read its log").arg(file + suffix));
        QFile::setPermissions(copy + suffix, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return copy;
}

} // namespace

bool AppDatabase::openUnchanged(const QString& file) {
    if (!refusesWrites(databaseFileAccess(file)))
        return false;
    // A file marked read-only is only ever read: not even an upgrade of its
    // schema may touch it, so one of another version cannot be opened. Its
    // log, when a stopped writer left one, holds finished work: the two are
    // read together from a private copy rather than the file alone.
    if (logHoldsChanges(file)) {
        _logCopy = std::make_unique<QTemporaryDir>(QDir(QStandardPaths::writableLocation(
                                                            QStandardPaths::TempLocation))
                                                       .filePath(QStringLiteral("tamvoria-log-XXXXXX")));
        try {
            _conn = std::make_unique<SqliteConnection>(copyWithLog(file, *_logCopy),
                                                       SqliteConnection::Mode::ReadWriteCreate);
        } catch (...) {
            _logCopy.reset();
            throw;
        }
    } else {
        _conn = std::make_unique<SqliteConnection>(file, SqliteConnection::Mode::Unchanging);
    }
    try {
        const qint64 version = _conn->select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt();
        if (version > schemaVersion)
            throw AppException(newerVersionMessage());
        if (version != schemaVersion)
            throw AppException(readOnlyOlderVersionMessage());
        _conn->executeScript(QStringLiteral("PRAGMA query_only = ON"));
    } catch (...) {
        dropConnection();
        throw;
    }
    return true;
}

bool AppDatabase::readsLogCopy() {
    refuseInRead("connection");
    return onWorker([this] { return _logCopy != nullptr; });
}

int AppDatabase::execute(const QString& sql, const SqlArgs& args, const QStringList& updates) {
    // Inside a read the reading connection refuses any write itself.
    if (reading())
        return connection().execute(sql, args);
    return onWorker([&] {
        const int changed = connection().execute(sql, args);
        for (const auto& t : updates)
            noteWrite(t);
        flushChanges();
        return changed;
    });
}

ResultRows AppDatabase::select(const QString& sql, const SqlArgs& args) {
    return onWorker([&] { return connection().select(sql, args); });
}

void AppDatabase::readEach(const QString& sql, const SqlArgs& args,
                           const std::function<void(const SteppedRow&)>& row) {
    onWorker([&] { connection().readEach(sql, args, row); });
}

qint64 AppDatabase::insertReturningId(const QString& sql, const SqlArgs& args) {
    refuseInRead("writes");
    return onWorker([&] {
        auto& conn = connection();
        conn.execute(sql, args);
        const qint64 id = conn.lastInsertRowId();
        flushChanges();
        return id;
    });
}

void AppDatabase::markChanged(const QString& table) {
    refuseInRead("writes");
    onWorker([&] { noteWrite(table); });
}

void AppDatabase::noteWrite(const QString& table, std::optional<qint64> rowid) {
    _writeStamps.insert(table, ++_stampClock);
    _pending.insert(table);
    _pendingRows.note(table, rowid);
    _postedTotals->noteTableWritten(table);
    _searchRecords->noteWrite(table, rowid);
}

void AppDatabase::noteCommit(int logPages) {
    if (logPages >= _journal.forcedCheckpointPages)
        checkpointPassively(*_conn);
    else if (logPages >= _journal.busyCheckpointPages && _checkpointer)
        _checkpointer->ask();
    else if (logPages >= _journal.idleCheckpointPages)
        _worker->armIdle();
}

CheckpointResult AppDatabase::checkpoint() {
    refuseInRead("checkpoint");
    return onWorker([this] {
        auto& conn = connection();
        if (_journalMode != JournalMode::writeAheadLog || !conn.inAutocommit())
            return CheckpointResult{.complete = true};
        return checkpointPassively(conn);
    });
}

void AppDatabase::flushChanges() {
    if (_txDepth > 0 || _pending.isEmpty())
        return;
    QSet<QString> changed;
    changed.swap(_pending);
    DatabaseChanges rows = std::exchange(_pendingRows, {});
    ++_revision;
    QMetaObject::invokeMethod(
        this,
        [this, changed, rows] {
            emit rowsChanged(rows);
            emit tablesChanged(changed);
        },
        Qt::QueuedConnection);
}

void AppDatabase::discardChanges() {
    _pending.clear();
    _pendingRows = {};
}

std::optional<QString> AppDatabase::getSetting(const QString& key) {
    const auto row = appSettings().selectOne(QStringLiteral("WHERE \"key\" = ?"), {key});
    if (!row)
        return std::nullopt;
    return row->value;
}

void AppDatabase::setSetting(const QString& key, const QString& value) {
    appSettings().insertOnConflictUpdate(
        AppSettingsCompanion().set(&AppSetting::key, key).set(&AppSetting::value, value));
}

// ---- transactions ----------------------------------------------------------------

namespace {

// "SAVEPOINT tx_3" and its kin, built once per depth: a sale opens dozens of
// savepoints and each would otherwise format its statement's text anew.
const QString& savepointStatement(int kind, int depth) {
    static const auto texts = [] {
        std::array<std::array<QString, 16>, 2> t;
        for (int d = 0; d < 16; ++d) {
            t[0][size_t(d)] = QStringLiteral("SAVEPOINT tx_%1").arg(d);
            t[1][size_t(d)] = QStringLiteral("RELEASE tx_%1").arg(d);
        }
        return t;
    }();
    thread_local QString deeper;
    if (depth < 16)
        return texts[size_t(kind)][size_t(depth)];
    deeper = (kind == 0 ? QStringLiteral("SAVEPOINT tx_%1") : QStringLiteral("RELEASE tx_%1")).arg(depth);
    return deeper;
}

} // namespace

TransactionScope::TransactionScope(AppDatabase& db, Kind kind) : _db(db), _read(db.readScope()) {
    auto& conn = db.connection();
    if (_read) {
        // The read is one transaction already; what it nests are savepoints
        // of it, and a write inside fails on the read-only connection.
        _depth = _read->depth + 1;
        _withoutSavepoint = false;
        _outerWholeDepth = 0;
        conn.execute(savepointStatement(0, _depth));
        _read->depth = _depth;
        return;
    }
    _depth = db._txDepth + 1;
    _withoutSavepoint = db._wholeDepth > 0;
    _outerWholeDepth = db._wholeDepth;
    // A write takes the write lock at once, so two writers wait for each other
    // instead of failing half-way with "database is locked".
    // Prepared once and kept: a sale opens dozens of savepoints.
    if (_depth == 1) {
        const bool write = !db._readOnly && kind != Kind::Read;
        conn.execute(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
        // Another connection may have committed between the look before this
        // job and the write lock; from here on none can until this commit, so
        // what the handle keeps is checked against the file once more.
        if (write)
            db.lookForOtherWriters();
    } else if (!_withoutSavepoint)
        conn.execute(savepointStatement(0, _depth));
    if (kind == Kind::WriteWhole && !_withoutSavepoint) {
        db._wholeDepth = _depth;
        db._wholeFailed = false;
    }
    db._txDepth = _depth;
    db._postedTotals->openLevel(_depth);
}

void TransactionScope::commit() {
    if (_read) {
        _db.connection().execute(savepointStatement(1, _depth));
        _done = true;
        _read->depth = _depth - 1;
        return;
    }
    auto& conn = *_db._conn;
    const bool whole = !_withoutSavepoint && _db._wholeDepth == _depth;
    if (whole && _db._wholeFailed)
        throw DatabaseError(0, QStringLiteral("A part of the transaction failed; it is rolled back whole"));
    if (_withoutSavepoint) {
        // Nothing to release: the work stays part of the whole.
    } else if (_depth == 1)
        conn.execute(QStringLiteral("COMMIT"));
    else
        conn.execute(savepointStatement(1, _depth));
    _done = true;
    if (whole)
        _db._wholeDepth = _outerWholeDepth;
    _db._txDepth = _depth - 1;
    _db._postedTotals->closeLevel(_depth, true);
    _db.flushChanges();
}

TransactionScope::~TransactionScope() {
    if (_done)
        return;
    if (_read) {
        _read->depth = _depth - 1;
        try {
            _db.connection().executeScript(QStringLiteral("ROLLBACK TO tx_%1; RELEASE tx_%1").arg(_depth));
        } catch (...) {
            // The read's transaction ends with the read.
        }
        return;
    }
    _db._txDepth = _depth - 1;
    _db._postedTotals->closeLevel(_depth, false);
    _db.noteAnythingMayHaveChanged();
    if (_withoutSavepoint) {
        // Its writes stay until the whole transaction rolls back, which it
        // now must, even if this failure is caught.
        _db._wholeFailed = true;
        return;
    }
    if (_db._wholeDepth == _depth) {
        _db._wholeDepth = _outerWholeDepth;
        _db._wholeFailed = false;
    }
    if (!_db._conn)
        return;
    try {
        auto& conn = *_db._conn;
        // SQLite may already have rolled back on its own (disk full, busy on commit).
        if (!conn.inAutocommit()) {
            if (_depth == 1)
                conn.executeScript(QStringLiteral("ROLLBACK"));
            else
                conn.executeScript(QStringLiteral("ROLLBACK TO tx_%1; RELEASE tx_%1").arg(_depth));
        }
    } catch (...) {
        // Nothing sensible is left to do; the connection reports the state on its next statement.
    }
    if (_depth == 1)
        _db.discardChanges();
}

} // namespace tamvoria
