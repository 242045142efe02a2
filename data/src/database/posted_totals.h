// PostedTotals: the posted debit and credit sums that a database handle keeps
// for the reports and balances: read once per handle, from the sums the
// company file keeps (kept_posted_sums.h) or, when the file cannot vouch for
// them, from the whole ledger, which then writes them back for the next
// handle; the handle's own postings are added as they commit.
//
// States of the kept sums:
// 1. Empty: nothing read yet (new handle, closed connection, data wiped or
//    changed by a write the handle could not follow). The next question reads
//    them.
// 2. Ready: the store holds every posted line as of `_dataVersion` and every
//    posting this handle committed since; read from the file's kept months
//    (the days and hours of a month a question cuts from its kept days and
//    hours, when asked), or from the whole ledger whose every row was found
//    clean (scanPostedLedger), cut into hours. Sums read from the file are
//    dropped as soon as the file marks them unkeepable (a posting of a draft
//    the full read would have refused).
// 3. Unusable: the ledger holds a row the sums cannot stand for exactly;
//    questions go to SQL until the ledger changes again.
//
// Writes of this handle are followed per transaction level: the lines of a
// posting (as the ledger read them to check it) are kept aside at its level,
// go up a level when a savepoint is released, are dropped when their level
// rolls back, and are added to the store when the outer transaction commits.
// Any other write to the ledger tables (an import, a wipe, a hand-made row)
// empties the sums at commit. A commit by another connection or process shows
// as a new data_version and empties them too.
//
// Everything runs on the handle's worker thread.
#pragma once

#include "database/posted_totals_store.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

struct sqlite3;

namespace tamvoria {

class AppDatabase;
struct AccountTotals;
struct PostedLineRow;
struct Transaction;
struct TransactionLine;

class PostedTotals {
  public:
    explicit PostedTotals(AppDatabase& db);
    ~PostedTotals();

    // Per account, the sums of a company's posted lines dated from `from` to
    // `to` (inclusive whole seconds; a missing bound leaves that side open).
    // Nothing when the answer must come from SQL.
    std::optional<QHash<QString, AccountTotals>>
    companyTotals(const QString& tenantId, std::optional<qint64> from, std::optional<qint64> to);
    // The sums of one account's posted lines over every company, bounds as above.
    std::optional<AccountTotals> accountTotals(const QString& accountId, std::optional<qint64> from,
                                               std::optional<qint64> to);

    // ---- bookkeeping: the handle's transactions and the ledger's writer ----
    void openLevel(int depth);
    void closeLevel(int depth, bool committed);
    void noteTableWritten(const QString& table);
    // An entry that went from draft to posted in the current transaction,
    // with its stored lines.
    void notePosted(const Transaction& entry, const std::vector<TransactionLine>& lines);
    // The connection was dropped: the file may be another one next time.
    void reset();

    // Roughly what the kept sums take in memory, in bytes; 0 when not read.
    size_t memoryBytes() const;
    bool isReady() const { return _state == State::Ready; }
    // How many times this handle has read the sums afresh, and how many of
    // those read the whole ledger.
    int wholeLedgerReads() const { return _reads; }
    int ledgerScans() const { return _ledgerScans; }

  private:
    friend class KnownLedgerWrite;
    enum class State { Empty, Ready, Unusable };
    struct Level {
        std::vector<PostedLineRow> posted;
        bool unknownWrite = false;
    };
    struct Stretch; // a part of a day of the store that a question's bound cuts
    struct Window;  // the days a question covers, and the stretches the file answers

    // Brings the sums up to date for a question asked inside the current
    // transaction; the lines of postings not yet committed come back apart.
    // Nothing when the question must go to SQL.
    std::optional<std::vector<PostedLineRow>> prepare();
    void rebuild(qint64 dataVersion);
    // After a read of the whole ledger, outside any transaction: writes the
    // sums back into the file for the handles that come after.
    void keepReadSums();
    Window window(std::optional<qint64> from, std::optional<qint64> to) const;
    // Adds to `sums` the posted sums of a stretch of the window, inside one
    // day of the store: of one company (`companies` holds it alone) or of one
    // account over the given companies; `accounts` are those that may have
    // any; `uncommitted` the postings of the open transaction. False when the
    // answer must come from SQL.
    bool addStretch(const QList<QString>& companies, const std::optional<QString>& account,
                    const QList<QString>& accounts, const Stretch& stretch,
                    const std::vector<PostedLineRow>& uncommitted, QHash<QString, PostedSums>& sums);
    // The posted sums of a company (one account of it, when given) dated in
    // [from, until), inside one day of the store, read from the file.
    bool readStretch(const QString& tenant, const std::optional<QString>& account,
                     const QList<QString>& accounts, qint64 from, qint64 until,
                     QHash<QString, PostedSums>& sums);
    void forget(); // back to Empty
    sqlite3* connection();

    AppDatabase& _db;
    PostedTotalsStore _store;
    State _state = State::Empty;
    qint64 _dataVersion = 0;
    std::vector<Level> _levels; // one per open transaction level
    int _knownWrites = 0;
    int _reads = 0;
    int _ledgerScans = 0;
    bool _fromFile = false;    // the sums came from the file's kept sums
    bool _keepPending = false; // read from the whole ledger, not yet written back
};

// Marks the writes of its scope to the ledger tables as ones whose effect on
// the posted totals the writer reports itself (creating drafts, voiding,
// linking a reversal, and posting, which calls notePosted). Build it on the
// worker, inside the transaction that writes.
class KnownLedgerWrite {
  public:
    explicit KnownLedgerWrite(AppDatabase& db);
    ~KnownLedgerWrite();
    KnownLedgerWrite(const KnownLedgerWrite&) = delete;
    KnownLedgerWrite& operator=(const KnownLedgerWrite&) = delete;

  private:
    PostedTotals& _totals;
};

} // namespace tamvoria
