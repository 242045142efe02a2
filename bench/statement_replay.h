// The floor a posting is measured against: the very statements that wrote a
// sale's rows, taken with their values while the services post, then run
// again bare (prepared once, bound, stepped) on a copy of the file as it was
// before the sales: the same rows into the same tables and indexes, without
// the reads, the checks and the layers above SQLite.
#pragma once

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace tamvoria::bench {

using BoundValue = std::variant<std::monostate, qint64, double, QByteArray>;

struct WrittenStatement {
    QByteArray sql; // as prepared, with its ? placeholders
    std::vector<BoundValue> values;
};

// The writing statements of one transaction, in the order they ran.
using WrittenTransaction = std::vector<WrittenStatement>;

// Records the writing statements run on `db` while it is on (SQLite's trace;
// statements run by triggers are left to the trigger, as they run again with
// it). A statement whose values cannot be read back is counted in `failures`.
class WriteCapture {
  public:
    explicit WriteCapture(sqlite3* db);
    ~WriteCapture();
    WriteCapture(const WriteCapture&) = delete;
    WriteCapture& operator=(const WriteCapture&) = delete;

    // Starts a transaction's list; the statements until the next begin() go to it.
    void begin() { _transactions.emplace_back(); }
    std::vector<WrittenTransaction> take() { return std::move(_transactions); }
    int failures() const { return _failures; }

    void note(sqlite3_stmt* stmt);

  private:
    sqlite3* _db;
    std::vector<WrittenTransaction> _transactions;
    int _failures = 0;
};

// The values bound into `sql` read back from SQLite's expanded text of it;
// false when the two do not line up.
bool readBoundValues(const QByteArray& sql, const QByteArray& expanded, std::vector<BoundValue>& values);

// Runs transactions bare on one connection, each statement prepared once.
class StatementReplay {
  public:
    explicit StatementReplay(sqlite3* db) : _db(db) {}
    ~StatementReplay();
    StatementReplay(const StatementReplay&) = delete;
    StatementReplay& operator=(const StatementReplay&) = delete;
    // BEGIN IMMEDIATE, the statements, COMMIT; false on any failure (rolled back).
    bool run(const WrittenTransaction& transaction);
    // Why the last run failed.
    const QByteArray& error() const { return _error; }

  private:
    sqlite3_stmt* prepared(const QByteArray& sql);
    sqlite3* _db;
    std::vector<std::pair<QByteArray, sqlite3_stmt*>> _statements;
    QByteArray _error;
};

} // namespace tamvoria::bench
