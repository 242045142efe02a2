// The posted sums the company file keeps for itself: per company, account and
// hour of the clock, again per day of 24 hours and per month of the calendar
// (on the same clock, UTC), the debit and credit (in whole thousandths) and the
// count of the lines of posted entries. A new handle reads the months (one row
// per account and month, whatever the length of the history's days), and the
// days and hours only inside a month that a question cuts.
//
// SQL triggers on the two ledger tables keep the sums, in the same transaction
// as the change and whoever writes (this program, an older one, a plain SQLite
// shell), so a backup, a copy or a restored file carries sums that match its
// own ledger; every level changes in the same statement of the same trigger.
// A state row says whether the sums, every level, can be trusted:
// - built: the sums were written from a full read of the ledger, or the ledger
//   was empty when the triggers were made. A file that gets the triggers
//   only now (made before them, or whose triggers were dropped) is not built
//   until a handle has read its ledger whole and written the sums back.
// - unkeepable: a row reached the posted sums that they cannot hold exactly (an
//   amount that is not whole thousandths, a date that is not a whole second,
//   an id that is not text, an entry id that changed). Only a full read that
//   finds the ledger clean again lowers it.
// Anything the sums cannot vouch for sends the reader back to the full read,
// never to a wrong figure.
//
// Limits: a connection that turns triggers off (SQLITE_DBCONFIG_ENABLE_TRIGGER)
// or writes the sums table itself, and an INSERT OR REPLACE that deletes a
// line without recursive triggers, are not followed.
#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <vector>

struct sqlite3;

namespace tamvoria {

class AppDatabase;
class SqliteConnection;
class LedgerCalendar;
class PostedTotalsBuilder;
class PostedTotalsStore;
struct PostedSums;

// The statements that make the sums table, its state row table and the
// triggers, in order; each trigger statement is exactly the text SQLite keeps
// in sqlite_master.
struct KeptPostedSumsTrigger {
    QString name;
    QString table;
    QString sql;
};
const std::vector<QString>& keptPostedSumsTables();
const std::vector<KeptPostedSumsTrigger>& keptPostedSumsTriggers();
// The wordings before today's, oldest first: hours alone (before the day
// level), then hours and days (before the month level). Still ours in a file
// from outside, and replaced at open, the coarser levels made from its hours.
const std::vector<std::vector<KeptPostedSumsTrigger>>& earlierKeptPostedSumsWordings();

// Whether a trigger found in a file is one of ours, to the letter. Files from
// outside (backups to restore, files to import) may carry no other. The texts
// are part of the file: a later version that words a trigger otherwise must
// still accept this wording here (and replace it at open), or it would refuse
// the backups made today.
bool isKeptPostedSumsTrigger(const QString& name, const QString& table, const QString& sql);
// How many views and triggers other than ours a file holds: a file from
// outside with any is refused, as their code would run on our writes.
qint64 foreignTriggersAndViews(SqliteConnection& conn);

// The tables, which are no part of the schema's numbered table list.
const std::vector<QString>& keptPostedSumsTableNames();

// Makes the table and triggers where any is missing or differs; a plain read
// when the file has them all. Run by every handle that writes, at open.
void createKeptPostedSums(AppDatabase& db);

// Empties the kept sums and their state after a wipe of the ledger, inside
// the wipe's transaction; the next full read keeps them again.
void forgetKeptPostedSums(AppDatabase& db);

// Fills the builder from the kept months, the calendar cut into months. False
// when the file keeps none, or none it can vouch for (see above): the caller
// reads the whole ledger.
bool loadKeptPostedSums(sqlite3* db, PostedTotalsBuilder& builder, LedgerCalendar& calendar);
// Adds to `into` the kept sums of the given accounts of one company over the
// hours (span LedgerCalendar::kHour) or days (kDay) that start in [from, to),
// in the read that loaded the months (or a later one the caller knows the sums
// still hold for). False when a row is not one the triggers write.
bool readKeptSums(sqlite3* db, qint64 span, const QString& tenant, const QList<QString>& accounts,
                  qint64 from, qint64 to, QHash<QString, PostedSums>& into);
// Whether the file says its kept sums cannot be trusted now; read after this
// handle's own writes, which do not move the data version.
bool keptPostedSumsUnkeepable(sqlite3* db);
// Replaces every level of the kept sums by the store's hours, read whole from
// this very ledger, and marks them built. Inside a write transaction. False
// (nothing written) when the store holds an amount the file cannot keep, the
// file has no table, or the store is not cut into hours.
bool writeKeptPostedSums(sqlite3* db, const PostedTotalsStore& store);

} // namespace tamvoria
