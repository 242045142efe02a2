// SQLite C API wrapper. Statements are finalized on every path, so a failing
// statement never leaves a read lock or an open cursor behind.
#include "connection/native/sqlite_connection.h"

#include "database/database_errors.h"

#include <QTime>
#include <QThread>
#include <QUrl>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace tamvoria {

namespace {

constexpr int kStatementCacheSize = 256;

void bindValue(sqlite3_stmt* stmt, int index, const Value& v) {
    const auto& s = v.storage();
    switch (s.index()) {
    case 0:
        sqlite3_bind_null(stmt, index);
        break;
    case 1:
        sqlite3_bind_int64(stmt, index, std::get<bool>(s) ? 1 : 0);
        break;
    case 2:
        sqlite3_bind_int64(stmt, index, std::get<qint64>(s));
        break;
    case 3:
        sqlite3_bind_double(stmt, index, std::get<double>(s));
        break;
    case 4: {
        const QByteArray utf8 = std::get<QString>(s).toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case 5:
        sqlite3_bind_int64(stmt, index, toStoredSeconds(std::get<QDateTime>(s)));
        break;
    }
}

Value readColumn(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value(static_cast<qint64>(sqlite3_column_int64(stmt, i)));
    case SQLITE_FLOAT:
        return Value(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        return Value(QString::fromUtf8(text, sqlite3_column_bytes(stmt, i)));
    }
    }
}

// The pages a savepoint may have to put back are kept in memory up to this
// size before they go to a temporary file. SQLite's own 64 KiB sends most of
// a sale's undo pages (some 100 pages of 4 KiB) to a file created, written a
// page at a time and removed within each sale; a few megabytes cover every
// everyday transaction, and a larger one still spills.
constexpr int kSavepointUndoInMemoryBytes = 8 * 1024 * 1024;

// Process-wide settings, which SQLite accepts only before its first use.
void configureSqliteOnce() {
    static std::once_flag once;
    std::call_once(once, [] { sqlite3_config(SQLITE_CONFIG_STMTJRNL_SPILL, kSavepointUndoInMemoryBytes); });
}

void updateHookTrampoline(void* self, int, const char*, const char* table, sqlite3_int64 rowid) {
    static_cast<SqliteConnection*>(self)->reportRowWritten(QString::fromUtf8(table), rowid);
}

// TAMVORIA_SQL_TRACE=<ms>: every statement that runs at least that long is
// told on standard error with the time it ended, its time, its thread,
// the file and the statement as run; the plan of such a statement shows what
// it scanned. Unset, no trace is registered and nothing costs anything.
int slowStatementThresholdMs() {
    static const int ms = [] {
        bool ok = false;
        const int v = qEnvironmentVariableIntValue("TAMVORIA_SQL_TRACE", &ok);
        return ok ? std::max(0, v) : -1;
    }();
    return ms;
}

int traceSlowStatement(unsigned, void*, void* statement, void* nanoseconds) {
    const qint64 ns = *static_cast<const sqlite3_int64*>(nanoseconds);
    if (ns < qint64(slowStatementThresholdMs()) * 1000000)
        return 0;
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    char* sql = sqlite3_expanded_sql(stmt);
    const char* file = sqlite3_db_filename(sqlite3_db_handle(stmt), "main");
    std::fprintf(stderr, "tamvoria-sql %s +%.1f ms [%p] %s: %s\n",
                 qPrintable(QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz"))), double(ns) / 1e6,
                 static_cast<void*>(QThread::currentThread()), file ? file : "", sql ? sql : sqlite3_sql(stmt));
    sqlite3_free(sql);
    return 0;
}

int walHookTrampoline(void* self, sqlite3*, const char*, int logPages) {
    static_cast<SqliteConnection*>(self)->reportCommit(logPages);
    return SQLITE_OK;
}

} // namespace

// Gives the statement back (reset, or finalized when not cached) on every path,
// so a failing statement never leaves a read lock or an open cursor behind.
struct StatementLease {
    SqliteConnection& conn;
    sqlite3_stmt* stmt;
    bool cached;
    const QString& sql;
    ~StatementLease() { conn.release(stmt, cached, sql); }
};

int ResultRow::indexOf(const QString& name) const {
    const auto& names = *_names;
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return -1;
}

Value ResultRow::operator[](const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? Value() : _values[static_cast<size_t>(i)];
}

SqliteConnection::SqliteConnection(const QString& path, Mode mode) : _path(path) {
    int flags = (mode == Mode::ReadWriteCreate ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE
                 : mode == Mode::ReadWrite     ? SQLITE_OPEN_READWRITE
                                               : SQLITE_OPEN_READONLY) |
                SQLITE_OPEN_NOMUTEX;
    QByteArray name = path.toUtf8();
    if (mode == Mode::Unchanging) {
        flags |= SQLITE_OPEN_URI;
        name = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
    }
    configureSqliteOnce();
    const int rc = sqlite3_open_v2(name.constData(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg = _db ? QString::fromUtf8(sqlite3_errmsg(_db)) : QStringLiteral("out of memory");
        sqlite3_close_v2(_db);
        _db = nullptr;
        throw DatabaseError(rc, msg + QStringLiteral(" (") + path + QStringLiteral(")"));
    }
    sqlite3_extended_result_codes(_db, 1);
    // Another handle on the same file may hold the write lock for a moment.
    sqlite3_busy_timeout(_db, kBusyTimeoutMs);
    if (slowStatementThresholdMs() >= 0)
        sqlite3_trace_v2(_db, SQLITE_TRACE_PROFILE, traceSlowStatement, nullptr);
}

SqliteConnection::~SqliteConnection() {
    for (const auto& entry : std::as_const(_statements))
        sqlite3_finalize(entry.stmt);
    if (_db)
        sqlite3_close_v2(_db);
}

void SqliteConnection::fail(int rc, const QString& context) const {
    QString msg = QString::fromUtf8(sqlite3_errmsg(_db));
    if (!context.isEmpty())
        msg += QStringLiteral(", SQL: ") + context;
    throw DatabaseError(sqlite3_extended_errcode(_db) ? sqlite3_extended_errcode(_db) : rc, msg);
}

void SqliteConnection::reportRowWritten(const QString& table, qint64 rowid) {
    if (!_updateHook)
        return;
    // A REPLACE also deletes the rows it conflicts with, and SQLite reports
    // only the row it writes; the rows of such a statement are unknown.
    if (_mayReplace)
        _updateHook(table, std::nullopt);
    else
        _updateHook(table, rowid);
}

sqlite3_stmt* SqliteConnection::prepare(const QString& sql, const SqlArgs& args, bool& cached) {
    sqlite3_stmt* stmt = nullptr;
    auto it = _statements.find(sql);
    if (it != _statements.end() && !it->inUse) {
        stmt = it->stmt;
        it->inUse = true;
        cached = true;
        _mayReplace = it->mayReplace;
    } else {
        _mayReplace = sql.contains(QLatin1String("REPLACE"), Qt::CaseInsensitive);
        const QByteArray utf8 = sql.toUtf8();
        const bool keep = it == _statements.end();
        const int rc = sqlite3_prepare_v3(_db, utf8.constData(), static_cast<int>(utf8.size()),
                                          keep ? SQLITE_PREPARE_PERSISTENT : 0, &stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, sql);
        if (!stmt)
            return nullptr; // blank statement
        cached = keep;
        if (keep) {
            if (_statements.size() >= kStatementCacheSize) {
                // Rarely reached: drop the idle ones rather than track recency.
                for (auto i = _statements.begin(); i != _statements.end();) {
                    if (i->inUse) {
                        ++i;
                        continue;
                    }
                    sqlite3_finalize(i->stmt);
                    i = _statements.erase(i);
                }
            }
            _statements.insert(sql, CachedStatement{stmt, true, _mayReplace});
        }
    }
    for (size_t i = 0; i < args.size(); ++i)
        bindValue(stmt, static_cast<int>(i) + 1, args[i]);
    return stmt;
}

void SqliteConnection::release(sqlite3_stmt* stmt, bool cached, const QString& sql) {
    if (!stmt)
        return;
    if (!cached) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    auto it = _statements.find(sql);
    if (it != _statements.end() && it->stmt == stmt)
        it->inUse = false;
}

int SqliteConnection::execute(const QString& sql, const SqlArgs& args) {
    bool cached = false;
    StatementLease guard{*this, prepare(sql, args, cached), cached, sql};
    if (!guard.stmt)
        return 0;
    int rc;
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
    return sqlite3_changes(_db);
}

void SqliteConnection::executeScript(const QString& sql) {
    _mayReplace = sql.contains(QLatin1String("REPLACE"), Qt::CaseInsensitive);
    char* err = nullptr;
    const int rc = sqlite3_exec(_db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        const QString msg = err ? QString::fromUtf8(err) : QString();
        sqlite3_free(err);
        throw DatabaseError(sqlite3_extended_errcode(_db), msg + QStringLiteral(", SQL: ") + sql);
    }
}

ResultRows SqliteConnection::select(const QString& sql, const SqlArgs& args) {
    ResultRows rows;
    selectEach(sql, args, [&rows](ResultRow& r) {
        rows.push_back(std::move(r));
        return true;
    });
    return rows;
}

void SqliteConnection::selectEach(const QString& sql, const SqlArgs& args,
                                  const std::function<bool(ResultRow&)>& row) {
    bool cached = false;
    StatementLease guard{*this, prepare(sql, args, cached), cached, sql};
    if (!guard.stmt)
        return;
    const int n = sqlite3_column_count(guard.stmt);
    const std::shared_ptr<const std::vector<QString>> shared =
        columnNames(guard.stmt, n, cached ? &sql : nullptr);
    int rc;
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW) {
        std::vector<Value> values;
        values.reserve(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            values.push_back(readColumn(guard.stmt, i));
        ResultRow r(shared, std::move(values));
        if (!row(r))
            return;
    }
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

void SqliteConnection::readEach(const QString& sql, const SqlArgs& args,
                                const std::function<void(const SteppedRow&)>& row) {
    bool cached = false;
    StatementLease guard{*this, prepare(sql, args, cached), cached, sql};
    if (!guard.stmt)
        return;
    const SteppedRow current(guard.stmt);
    int rc;
    while ((rc = sqlite3_step(guard.stmt)) == SQLITE_ROW)
        row(current);
    if (rc != SQLITE_DONE)
        fail(rc, sql);
}

// The stored type is asked first: SQLite may change it once a column is read
// as another. The common types are read straight; any other goes through the
// Value select() would make, so both readers always agree.
bool SteppedRow::isNull(int i) const {
    return sqlite3_column_type(_stmt, i) == SQLITE_NULL;
}

Value SteppedRow::value(int i) const {
    return readColumn(_stmt, i);
}

qint64 SteppedRow::toInt(int i) const {
    return sqlite3_column_type(_stmt, i) == SQLITE_INTEGER ? qint64(sqlite3_column_int64(_stmt, i))
                                                           : value(i).toInt();
}

double SteppedRow::toReal(int i) const {
    switch (sqlite3_column_type(_stmt, i)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_column_int64(_stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(_stmt, i);
    default:
        return value(i).toReal();
    }
}

bool SteppedRow::toBool(int i) const {
    return sqlite3_column_type(_stmt, i) == SQLITE_INTEGER ? sqlite3_column_int64(_stmt, i) != 0
                                                           : value(i).toBool();
}

QString SteppedRow::toText(int i) const {
    switch (sqlite3_column_type(_stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(_stmt, i)),
                                 sqlite3_column_bytes(_stmt, i));
    default:
        return value(i).toText();
    }
}

QByteArrayView SteppedRow::utf8(int i, QByteArray& spare) const {
    switch (sqlite3_column_type(_stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT: {
        // Asked for before its size: the text is then the one the size counts.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, i));
        return QByteArrayView(text ? text : "", sqlite3_column_bytes(_stmt, i));
    }
    default:
        spare = value(i).toText().toUtf8();
        return QByteArrayView(spare.isNull() ? "" : spare.constData(), spare.size());
    }
}

QDateTime SteppedRow::toDateTime(int i) const {
    return sqlite3_column_type(_stmt, i) == SQLITE_INTEGER
               ? fromStoredSeconds(sqlite3_column_int64(_stmt, i))
               : value(i).toDateTime();
}

std::shared_ptr<const std::vector<QString>> SqliteConnection::columnNames(sqlite3_stmt* stmt, int n,
                                                                          const QString* cachedSql) {
    // A kept statement keeps its names: a SELECT * of a wide table would
    // otherwise build dozens of strings on every call. SQLite compiles the
    // statement again when the schema changes, and then they are read again.
    CachedStatement* entry = nullptr;
    if (cachedSql) {
        const auto it = _statements.find(*cachedSql);
        if (it != _statements.end() && it->stmt == stmt)
            entry = &*it;
    }
    const int compiled = sqlite3_stmt_status(stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (entry && entry->names && entry->namesCompiled == compiled)
        return entry->names;
    auto names = std::make_shared<std::vector<QString>>();
    names->reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        names->push_back(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    if (entry) {
        entry->names = names;
        entry->namesCompiled = compiled;
    }
    return names;
}

qint64 SqliteConnection::lastInsertRowId() const {
    return sqlite3_last_insert_rowid(_db);
}

bool SqliteConnection::inAutocommit() const {
    return sqlite3_get_autocommit(_db) != 0;
}

void SqliteConnection::setUpdateHook(std::function<void(const QString&, std::optional<qint64>)> hook) {
    _updateHook = std::move(hook);
    sqlite3_update_hook(_db, _updateHook ? &updateHookTrampoline : nullptr, this);
}

void SqliteConnection::setWalHook(std::function<void(int)> hook) {
    _walHook = std::move(hook);
    sqlite3_wal_hook(_db, _walHook ? &walHookTrampoline : nullptr, this);
}

void SqliteConnection::reportCommit(int logPages) {
    if (_walHook)
        _walHook(logPages);
}

void SqliteConnection::setBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(_db, milliseconds);
}

void SqliteConnection::interrupt() {
    sqlite3_interrupt(_db);
}

void SqliteConnection::setTemporaryDirectory(const QString& folder) {
    configureSqliteOnce(); // before the first sqlite3_mprintf starts SQLite
    static std::mutex mutex;
    static QString current;
    std::lock_guard lock(mutex);
    if (folder.isEmpty() || folder == current)
        return;
    // sqlite3_temp_directory must hold memory from sqlite3_malloc.
    char* old = sqlite3_temp_directory;
    sqlite3_temp_directory = sqlite3_mprintf("%s", folder.toUtf8().constData());
    sqlite3_free(old);
    current = folder;
}

} // namespace tamvoria
