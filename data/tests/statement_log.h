// Every statement a handle runs while the log lives, with the virtual machine
// steps it took: what a read costs, told without a clock.
#pragma once

#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"

#include <QStringList>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace tamvoria::test {

class StatementLog {
  public:
    explicit StatementLog(AppDatabase& db) : _db(db) {
        _db.withConnection([this](SqliteConnection& c) {
            sqlite3_trace_v2(
                c.handle(), SQLITE_TRACE_PROFILE,
                [](unsigned, void* into, void* statement, void*) {
                    auto* log = static_cast<StatementLog*>(into);
                    auto* s = static_cast<sqlite3_stmt*>(statement);
                    const std::lock_guard<std::mutex> hold(log->_lock);
                    log->_steps += sqlite3_stmt_status(s, SQLITE_STMTSTATUS_VM_STEP, 1);
                    log->_statements << QString::fromUtf8(sqlite3_sql(s));
                    return 0;
                },
                this);
        });
    }
    ~StatementLog() {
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
    void clear() {
        const std::lock_guard<std::mutex> hold(_lock);
        _steps = 0;
        _statements.clear();
    }

  private:
    AppDatabase& _db;
    mutable std::mutex _lock;
    qint64 _steps = 0;
    QStringList _statements;
};

} // namespace tamvoria::test
