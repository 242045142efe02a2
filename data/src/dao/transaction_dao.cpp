// The double-entry rules of journal entries and their single-table writes.
// checkBalanced owns the balance rule: creation and posting both go through it,
// so an entry that was balanced when written is tested the same way when posted.
#include "dao/transaction_dao.h"

#include "database/app_database.h"
#include "database/posted_totals.h"
#include "decimal_utils/double_text.h"

#include <cmath>

namespace tamvoria {

namespace {

// Binary fractions do not add up exactly: debits of 0.1 and 0.2 sum to 0.30000000000000004 against
// a credit of 0.3, and this margin lets them pass. A difference of 0.01 is far outside it and is
// refused.
constexpr double kBalanceTolerance = 0.0001;

const QString kDraft = QStringLiteral("draft");
const QString kPosted = QStringLiteral("posted");
const QString kVoid = QStringLiteral("void");

// The margin is absolute, so a large entry gets no more slack than a small one. Posting does not
// repeat the finiteness check of validateLines, so the NaN case matters here.
void checkBalanced(double totalDebit, double totalCredit) {
    // Written as "not within" so that a NaN total is refused rather than waved through.
    if (!(std::fabs(totalDebit - totalCredit) <= kBalanceTolerance))
        throw UnbalancedTransactionException(totalDebit, totalCredit);
}

// The member pointer picks the column to read. A column the line does not set counts as 0.0, so a
// line that sets only its debit has a credit of zero.
double amountOf(const TransactionLinesCompanion& line, double TransactionLine::*field) {
    const auto& entry = line.get(field);
    return entry ? entry->toReal() : 0.0;
}

// Stops at the first broken rule and touches no table, so callers can run it before anything is
// written. Lines of debit 100, credit 60 and credit 40 pass, with both totals at 100.
void validateLines(const std::vector<TransactionLinesCompanion>& lines) {
    // An empty list would skip the loop and balance as 0 against 0, so the count has to be tested
    // on its own.
    if (lines.size() < 2)
        throw TransactionValidationException(QStringLiteral("Transaction must have at least 2 lines"));
    double totalDebit = 0.0;
    double totalCredit = 0.0;
    for (const auto& line : lines) {
        const double debit = amountOf(line, &TransactionLine::debit);
        const double credit = amountOf(line, &TransactionLine::credit);
        // NaN passes every comparison below as false, so it must be stopped first.
        if (!std::isfinite(debit) || !std::isfinite(credit))
            throw TransactionValidationException(
                QStringLiteral("Debit and credit amounts must be finite numbers"));
        if (debit > 0 && credit > 0)
            throw TransactionValidationException(
                QStringLiteral("Line cannot have both debit and credit amounts"));
        if (debit == 0 && credit == 0)
            throw TransactionValidationException(
                QStringLiteral("Line must have either debit or credit amount"));
        // A line of debit -5 and credit 5 passes the two tests above and is caught only here.
        // After all three, exactly one side is above zero.
        if (debit < 0 || credit < 0)
            throw TransactionValidationException(
                QStringLiteral("Debit and credit amounts must be non-negative"));
        totalDebit += debit;
        totalCredit += credit;
    }
    checkBalanced(totalDebit, totalCredit);
}

TransactionNotFoundException notFound(const QString& id) {
    return TransactionNotFoundException(QStringLiteral("Transaction not found: ") + id);
}

} // namespace

// The difference is given without a sign; which side is larger shows from the two totals.
UnbalancedTransactionException::UnbalancedTransactionException(double totalDebit, double totalCredit)
    : TransactionException(QStringLiteral("Transaction is not balanced. Total Debit: ") +
                           doubleToText(totalDebit) + QStringLiteral(", Total Credit: ") +
                           doubleToText(totalCredit) + QStringLiteral(", Difference: ") +
                           doubleToText(std::fabs(totalDebit - totalCredit))) {}

// Both are held as references, so the database handle and the clock must outlive this object. The
// clock supplies the posting time.
TransactionDao::TransactionDao(AppDatabase& db, Clock& clock) : _db(db), _clock(clock) {}

TransactionsTable& TransactionDao::transactions() {
    return _db.transactions();
}
TransactionLinesTable& TransactionDao::transactionLines() {
    return _db.transactionLines();
}
JournalsTable& TransactionDao::journals() {
    return _db.journals();
}

void TransactionDao::createTransaction(const TransactionsCompanion& header,
                                       const std::vector<TransactionLinesCompanion>& lines) {
    validateLines(lines);
    // The header and its lines share one transaction, so a line that fails to insert does not
    // leave a header without its lines.
    _db.transaction([&] { _insert(header, lines); });
}

void TransactionDao::insertEntry(const TransactionsCompanion& header,
                                 const std::vector<TransactionLinesCompanion>& lines) {
    validateLines(lines);
    // If a line fails to insert, the header and the earlier lines stay in place until the caller's
    // transaction rolls back, so the caller must let the exception end that transaction.
    _insert(header, lines);
}

// Checks nothing itself: both callers run validateLines first, and a new caller must do the same.
void TransactionDao::_insert(const TransactionsCompanion& header,
                             const std::vector<TransactionLinesCompanion>& lines) {
    // A draft counts in no total; an entry written in any other state is
    // left to the posted totals to find by reading the ledger again.
    const auto& status = header.get(&Transaction::status);
    // An optional lets the guard be set up conditionally and still last until the function
    // returns, covering the header and every line. Declared inside the if, it would end before the
    // first insert.
    std::optional<KnownLedgerWrite> known;
    // A header that sets no status is treated as a draft.
    if (!status || status->toText() == kDraft)
        known.emplace(_db);
    transactions().insert(header);
    for (const auto& line : lines)
        transactionLines().insert(line);
}

void TransactionDao::replaceDraft(const QString& id, const TransactionsCompanion& header,
                                  const std::vector<TransactionLinesCompanion>& lines) {
    validateLines(lines);
    _db.transaction([&] {
        // Read inside the transaction that does the writing, so the status tested belongs to the
        // same unit of work as the replacement.
        const auto entry = getTransactionById(id);
        if (!entry)
            throw notFound(id);
        if (entry->status != kDraft)
            throw TransactionImmutableException(QStringLiteral("Only draft transactions can be edited"));
        // A draft counts in no total, before or after.
        KnownLedgerWrite known(_db);
        // Must come before the inserts: the condition matches by entry id alone and would remove
        // the new lines as well.
        transactionLines().deleteWhere(QStringLiteral("transaction_id = ?"), {id});
        // Lines are inserted as given and `id` is not filled in, so each must already carry it as
        // its transaction_id.
        for (const auto& line : lines)
            transactionLines().insert(line);
        transactions().update(header, QStringLiteral("id = ?"), {id});
    });
}

std::optional<Transaction> TransactionDao::getTransactionById(const QString& id) {
    return transactions().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

// An unknown id and an entry without lines both give an empty list.
std::vector<TransactionLine> TransactionDao::getTransactionLines(const QString& transactionId) {
    return transactionLines().select(QStringLiteral("WHERE transaction_id = ? ORDER BY line_order ASC"),
                                     {transactionId});
}

void TransactionDao::insertJournal(const JournalsCompanion& journal) {
    journals().insert(journal);
}

std::optional<Journal> TransactionDao::getJournalById(const QString& id) {
    return journals().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

std::vector<Journal> TransactionDao::getJournalsByTenant(const QString& tenantId) {
    return journals().select(QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL ORDER BY code ASC"),
                             {tenantId});
}

std::vector<Transaction> TransactionDao::getTransactions(const QString& tenantId) {
    return transactions().select(
        QStringLiteral("WHERE tenant_id = ? ORDER BY transaction_date DESC LIMIT 1000"), {tenantId});
}

bool TransactionDao::hasTransactionWithReference(const QString& tenantId, const QString& reference) {
    // Only whether a row comes back matters, so the query selects a constant and stops at the
    // first match.
    return !_db.select(
                   QStringLiteral("SELECT 1 FROM transactions WHERE tenant_id = ? AND reference = ? LIMIT 1"),
                   {tenantId, reference})
                .empty();
}

std::vector<Transaction> TransactionDao::latestTransactions(const QString& tenantId,
                                                            const std::optional<QString>& status) {
    // The status is compared as given; a text that no entry carries gives an empty list, not an
    // error.
    if (status)
        return transactions().select(
            QStringLiteral("WHERE tenant_id = ? AND status = ? ORDER BY transaction_date DESC LIMIT 50"),
            {tenantId, *status});
    return transactions().select(
        QStringLiteral("WHERE tenant_id = ? ORDER BY transaction_date DESC LIMIT 50"), {tenantId});
}

void TransactionDao::postTransaction(const QString& id) {
    _db.transaction([&] {
        const auto entry = getTransactionById(id);
        if (!entry)
            throw notFound(id);
        // The null pointer makes _post read the lines from the table.
        _post(*entry, nullptr);
    });
}

// Opens no transaction and does not read the entry again: the draft and period checks use the
// status, company and date in `entry`, so it must match the stored row.
Transaction TransactionDao::postWritten(const Transaction& entry, const std::vector<TransactionLine>& lines) {
    return _post(entry, &lines);
}

// Every check that can refuse the entry comes before the first write, so a refusal leaves the row
// and the posted totals as they were.
Transaction TransactionDao::_post(const Transaction& entry, const std::vector<TransactionLine>* written) {
    if (entry.status != kDraft)
        throw TransactionValidationException(QStringLiteral("Only draft transactions can be posted"));

    // A period's end is stored as the start of its last day; comparing it
    // with the start of the entry's own day makes that whole day closed.
    const QDateTime date = entry.transactionDate.toLocalTime();
    // With a period ending on the 31st, stored as 00:00 that day, an entry at 15:30 on the 31st
    // gives a day start of 00:00 and is refused. Compared by its own time it would fall after the
    // end and slip through. An entry on the 1st is past the period.
    const QDateTime dayStart = date.date().startOfDay();
    // One closed period is enough to refuse. Where several overlap, the ordering settles which
    // name the message shows.
    const auto closed = _db.select(
        QStringLiteral("SELECT name FROM fiscal_periods WHERE tenant_id = ? AND status = 'closed' "
                       "AND start_date <= ? AND end_date >= ? ORDER BY start_date ASC, end_date ASC, id ASC "
                       "LIMIT 1"),
        {entry.tenantId, date, dayStart});
    if (!closed.empty())
        throw TransactionValidationException(QStringLiteral("Cannot post to closed fiscal period: ") +
                                             closed.front().at(0).toText());

    // Declared outside the if because `lines` may refer to it until the function returns. When the
    // caller supplies the lines, it stays empty and nothing is copied.
    std::vector<TransactionLine> read;
    if (!written)
        read = getTransactionLines(entry.id);
    const std::vector<TransactionLine>& lines = written ? *written : read;
    double totalDebit = 0.0;
    double totalCredit = 0.0;
    for (const auto& line : lines) {
        totalDebit += line.debit;
        totalCredit += line.credit;
    }
    // Only the totals are tested again here; the line-by-line rules of validateLines are not
    // repeated.
    checkBalanced(totalDebit, totalCredit);

    KnownLedgerWrite known(_db);
    // Kept in a variable because the posting time is needed again for the returned entry; asking
    // the clock twice could give two different times.
    const auto changes = TransactionsCompanion()
                             .set(&Transaction::status, kPosted)
                             .set(&Transaction::postedAt, _clock.now())
                             .set(&Transaction::isSynced, false);
    transactions().update(changes, QStringLiteral("id = ?"), {entry.id});
    // The update above ran as a known write, so the entry and its lines are handed to the posted
    // totals here. Both steps belong together.
    _db.postedTotals().notePosted(entry, lines);
    // The row is not read back, so the copy repeats the three columns set in `changes`. A column
    // added there must be added here too.
    Transaction posted = entry;
    posted.status = kPosted;
    posted.postedAt = changes.asInserted().postedAt;
    posted.isSynced = false;
    return posted;
}

// Changes the header row only; the entry's lines stay stored. An entry that is already void is
// accepted and written as void again.
void TransactionDao::voidTransaction(const QString& id) {
    _db.transaction([&] {
        const auto entry = getTransactionById(id);
        if (!entry)
            throw notFound(id);
        if (entry->status == kPosted)
            throw TransactionImmutableException(QStringLiteral(
                "Posted transactions cannot be voided. Create a reversal transaction instead."));
        // Only an entry that counts in no total gets this far.
        KnownLedgerWrite known(_db);
        transactions().update(
            TransactionsCompanion().set(&Transaction::status, kVoid).set(&Transaction::isSynced, false),
            QStringLiteral("id = ?"), {id});
    });
}

void TransactionDao::linkReversal(const QString& reversalId, const QString& originalId) {
    _db.transaction([&] {
        // The link alters neither status nor amounts, so the posted totals stay right even when
        // the reversal is already posted.
        KnownLedgerWrite known(_db);
        // Neither entry is read first and no status is tested, so the link can also be set on a
        // posted reversal, which replaceDraft would refuse.
        transactions().update(TransactionsCompanion().set(&Transaction::originalTransactionId, originalId),
                              QStringLiteral("id = ?"), {reversalId});
    });
}

} // namespace tamvoria
