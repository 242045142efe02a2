// Every statement a handle runs while the log lives, with the virtual machine
// steps it took and the rows it gave: what a read costs, told without a clock.
#pragma once

#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace tamvoria::test {

// Hooks SQLite's trace callback onto a database's connection and adds up what it reports. A row
// event counts one row under the statement's text; a profile event, sent when a statement
// finishes, adds its steps and notes its text. The callback and the readers share one mutex, so a
// test may read while statements run. The log keeps a reference to the database and uses it again
// when destroyed, so the database must outlive it.
class StatementLog {
  public:
    explicit StatementLog(AppDatabase& db) : _db(db) {
        _db.withConnection([this](SqliteConnection& c) {
            sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_PROFILE | SQLITE_TRACE_ROW,
                [](unsigned event, void* into, void* statement, void*) {
                    auto* log = static_cast<StatementLog*>(into);
                    auto* s = static_cast<sqlite3_stmt*>(statement);
                    const std::lock_guard<std::mutex> hold(log->_lock);
                    if (event == SQLITE_TRACE_ROW) {
                        // Rows are counted as they come, so a statement still running can have
                        // rows here before ran() knows of it.
                        ++log->_rows[sqlite3_sql(s)];
                        return 0;
                    }
                    // The last argument resets the counter, so a prepared statement that is run
                    // again adds only its new steps.
                    log->_steps += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
                    log->_statements << QString::fromUtf8(sqlite3_sql(s));
                    return 0;
                },
                this);
        });
    }
    ~StatementLog() {
        // Takes the callback off before the object it points to is gone.
        _db.withConnection([](SqliteConnection& c) { sqlite3_trace_v2(c.handle(), 0, nullptr, nullptr); });
    }
    StatementLog(const StatementLog&) = delete;
    StatementLog& operator=(const StatementLog&) = delete;

    qint64 steps() const {
        const std::lock_guard<std::mutex> hold(_lock);
        return _steps;
    }
    bool ran(const QString& part) const {
        const std::lock_guard<std::mutex> hold(_lock);
        return std::any_of(_statements.cbegin(), _statements.cend(),
                           [&](const QString& s) { return s.contains(part); });
    }
    // The rows given by the statements whose text holds `part`.
    qint64 rows(const QString& part) const {
        const std::lock_guard<std::mutex> hold(_lock);
        qint64 n = 0;
        for (const auto& [sql, rows] : _rows)
            if (QString::fromUtf8(sql).contains(part))
                n += rows;
        return n;
    }
    void clear() {
        const std::lock_guard<std::mutex> hold(_lock);
        _steps = 0;
        _statements.clear();
        _rows.clear();
    }

  private:
    AppDatabase& _db;
    mutable std::mutex _lock;
    qint64 _steps = 0;
    QStringList _statements;
    // Repeated runs of the same text add up in one entry.
    std::map<std::string, qint64> _rows; // by the statement's text
};

} // namespace tamvoria::test
