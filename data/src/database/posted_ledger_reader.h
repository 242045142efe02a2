// Reading journal lines straight from SQLite for the kept posted totals: one
// pass over the whole ledger, and the posted lines of a stretch of seconds.
// Values are taken from SQLite's own buffers and checked on the way: a row that
// the totals could not stand for exactly (a date that is not a whole second, an
// amount that is not a finite number of sensible size, an id that is not text)
// makes the read fail, and the reports then read the file itself as they
// always could.
#pragma once

#include <QString>

#include <optional>
#include <vector>

struct sqlite3;

namespace tamvoria {

class PostedTotalsBuilder;
class LedgerCalendar;

// One line of a posted entry.
struct PostedLineRow {
    QString tenant;
    QString account;
    qint64 second = 0; // the entry's transaction_date
    double debit = 0;
    double credit = 0;
};

// A stamp of the file's contents: it moves when another connection commits a
// change (data_version) and when the schema changes on any connection
// (schema_version), since a dropped or rebuilt table is not seen row by row.
qint64 readDataVersion(sqlite3* db);

// Feeds every line of every posted entry into the builder, cutting the days
// from the calendar. False when any row of the two ledger tables, posted or
// not, cannot be kept exactly: a draft that passes is then safe to take in
// from the typed rows the ledger reads when it posts it.
bool scanPostedLedger(sqlite3* db, PostedTotalsBuilder& builder, LedgerCalendar& calendar);

// The lines of posted entries dated from `from` to `to` (inclusive seconds),
// of one company, and of one account when `account` is given.
std::optional<std::vector<PostedLineRow>> readPostedLinesBetween(sqlite3* db, const QString& tenant,
                                                                 const std::optional<QString>& account,
                                                                 qint64 from, qint64 to);

} // namespace tamvoria
