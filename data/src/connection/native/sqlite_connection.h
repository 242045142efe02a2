// Thin RAII layer over the SQLite C API: one connection, prepared statements
// with bound values, and result rows addressed by column name.
// A SqliteConnection is used by one thread at a time; the owning AppDatabase
// guarantees that by running everything on its worker thread.
#pragma once

#include "database/value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tamvoria {

// One result row. Column names are shared by all rows of one result.
class ResultRow {
  public:
    ResultRow(std::shared_ptr<const std::vector<QString>> names, std::vector<Value> values)
        : _names(std::move(names)), _values(std::move(values)) {}

    int indexOf(const QString& name) const;
    bool has(const QString& name) const { return indexOf(name) >= 0; }
    // A missing column reads as NULL.
    Value operator[](const QString& name) const;
    const Value& at(int i) const { return _values.at(static_cast<size_t>(i)); }
    int size() const { return static_cast<int>(_values.size()); }
    const std::vector<QString>& names() const { return *_names; }

  private:
    std::shared_ptr<const std::vector<QString>> _names;
    std::vector<Value> _values;
};

using ResultRows = std::vector<ResultRow>;
using SqlArgs = std::vector<Value>;

// The row a running statement stands on, read where it lies: a column is
// converted only when asked for, and reads exactly as Value's lenient readers
// read the value select() would have made of it. Valid only inside the
// callback it is handed to.
class SteppedRow {
  public:
    explicit SteppedRow(sqlite3_stmt* stmt) : _stmt(stmt) {}

    bool isNull(int i) const;
    qint64 toInt(int i) const;
    double toReal(int i) const;
    bool toBool(int i) const;
    QString toText(int i) const;
    // The text toText() reads, as UTF-8 where the statement keeps it (valid
    // until the next row); a null view for NULL. A value stored as another
    // type is turned into text in `spare`.
    QByteArrayView utf8(int i, QByteArray& spare) const;
    QDateTime toDateTime(int i) const;
    // The value select() reads.
    Value value(int i) const;

  private:
    sqlite3_stmt* _stmt;
};

class SqliteConnection {
  public:
    // Unchanging: read-only, and the file is taken as one nothing changes while
    // it is open, so no journal, log or shared-memory file is read or made
    // beside it (for a file marked read-only, also in a read-only folder).
    // ReadWrite: a file that must already be there, never made anew.
    enum class Mode { ReadWriteCreate, ReadWrite, ReadOnly, Unchanging };

    // Throws DatabaseError when the file cannot be opened.
    SqliteConnection(const QString& path, Mode mode);
    ~SqliteConnection();
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    // Runs one statement; returns the number of rows it changed.
    int execute(const QString& sql, const SqlArgs& args = {});
    // Runs one or more statements without arguments (schema scripts, pragmas).
    void executeScript(const QString& sql);
    ResultRows select(const QString& sql, const SqlArgs& args = {});
    // Hands the rows to `row` one by one until it returns false; rows after
    // that are never computed, so a reader that needs only the first few
    // matches of a long ordered scan stops early.
    void selectEach(const QString& sql, const SqlArgs& args, const std::function<bool(ResultRow&)>& row);
    // Hands every row to `row` as the statement stands on it, for readers of
    // many rows that build their own records: no row of values is made.
    void readEach(const QString& sql, const SqlArgs& args, const std::function<void(const SteppedRow&)>& row);
    qint64 lastInsertRowId() const;
    bool inAutocommit() const;

    // Called with the table name and rowid of every row inserted, updated or
    // deleted; the rowid is missing when the statement may also have deleted
    // rows SQLite does not report (a REPLACE).
    void setUpdateHook(std::function<void(const QString& table, std::optional<qint64> rowid)> hook);
    void reportRowWritten(const QString& table, qint64 rowid); // from SQLite's hook
    void reportCommit(int logPages);                            // from SQLite's hook

    // Called after each commit in write-ahead-log mode with the pages the log
    // now holds; may checkpoint. Empty: no hook (and no automatic checkpoint).
    void setWalHook(std::function<void(int logPages)> hook);
    // How long a statement waits for another connection's lock before failing.
    void setBusyTimeout(int milliseconds);
    static constexpr int kBusyTimeoutMs = 10000;
    // Makes the running statement or checkpoint stop with SQLITE_INTERRUPT;
    // the one call that is safe from another thread.
    void interrupt();

    sqlite3* handle() const { return _db; }
    const QString& path() const { return _path; }

    // SQLite's process-wide folder for temporary files. Set once per folder.
    static void setTemporaryDirectory(const QString& folder);

  private:
    friend struct StatementLease;
    [[noreturn]] void fail(int rc, const QString& context = {}) const;
    // A prepared statement for `sql` with `args` bound, from the cache when one is
    // idle; services issue the same few statements over and over.
    sqlite3_stmt* prepare(const QString& sql, const SqlArgs& args, bool& cached);
    void release(sqlite3_stmt* stmt, bool cached, const QString& sql);

    struct CachedStatement {
        sqlite3_stmt* stmt = nullptr;
        bool inUse = false;
        bool mayReplace = false;
        std::shared_ptr<const std::vector<QString>> names; // of its result columns, once read
        int namesCompiled = 0;                              // SQLite's recompile count when read
    };
    std::shared_ptr<const std::vector<QString>> columnNames(sqlite3_stmt* stmt, int n, const QString* cachedSql);
    QHash<QString, CachedStatement> _statements;

    sqlite3* _db = nullptr;
    QString _path;
    std::function<void(const QString&, std::optional<qint64>)> _updateHook;
    std::function<void(int)> _walHook;
    bool _mayReplace = false; // the running statement may REPLACE rows
};

} // namespace tamvoria
