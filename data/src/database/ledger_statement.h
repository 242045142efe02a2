// LedgerStatement: a prepared SQLite statement for the readers of the posted
// totals, which work on the raw connection; finalized on every path, and an
// error becomes a DatabaseError.
#pragma once

#include "database/database_errors.h"

#include <QString>

#include <sqlite3.h>

namespace tamvoria {

class LedgerStatement {
  public:
    LedgerStatement(sqlite3* db, const char* sql) : _db(db) {
        const int rc = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr);
        if (rc != SQLITE_OK)
            fail(rc);
    }
    ~LedgerStatement() { sqlite3_finalize(_stmt); }
    LedgerStatement(const LedgerStatement&) = delete;
    LedgerStatement& operator=(const LedgerStatement&) = delete;

    void bind(int i, qint64 v) { sqlite3_bind_int64(_stmt, i, v); }
    void bind(int i, const QString& v) {
        const QByteArray utf8 = v.toUtf8();
        sqlite3_bind_text(_stmt, i, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    }
    // True while there is a row.
    bool step() {
        const int rc = sqlite3_step(_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail(rc);
        return false;
    }
    void reset() {
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
    }
    sqlite3_stmt* get() const { return _stmt; }

  private:
    [[noreturn]] void fail(int rc) const {
        throw DatabaseError(sqlite3_extended_errcode(_db) ? sqlite3_extended_errcode(_db) : rc,
                            QString::fromUtf8(sqlite3_errmsg(_db)));
    }
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

} // namespace tamvoria
