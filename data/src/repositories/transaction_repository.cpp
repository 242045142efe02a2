// Creation, numbering, rounding, posting, voiding and reversal of journal
// entries. Every multi-step write runs inside one db.transaction, so a refusal
// anywhere undoes the counter, the header and the lines together.
#include "repositories/transaction_repository.h"

#include "database/app_database.h"
#include "decimal_utils/rounding.h"

#include <cmath>

namespace tamvoria {

namespace {

// Largest gap between total debit and total credit that roundLines folds into a line. The limit is
// inclusive: a gap of 0.005 is absorbed, while 0.006 is left in the lines.
constexpr double kAbsorbableResidual = 0.005;
// A minimum width, not a maximum: 42 becomes "JV-000042", while 1234567 keeps its seven digits,
// because padding never cuts. Past 999999, sorting the numbers as text no longer follows their
// numeric order.
constexpr int kNumberDigits = 6;

const QString kPostedStatus = QStringLiteral("posted");

// The tenant id is part of the key, so each company counts its entries in its own sequence.
QString counterKey(const QString& tenantId) {
    return QStringLiteral("journal_seq_") + tenantId;
}

// The largest line of the given side (first on ties) among lines above zero, or -1.
int largestLine(const std::vector<TransactionLineInput>& lines, double TransactionLineInput::*side) {
    // -1 doubles as "nothing found yet", which is why the loop tests best < 0 before using best as
    // an index. It remains the result when the side has no amount above zero, so callers must
    // check it before indexing.
    int best = -1;
    for (int i = 0; i < static_cast<int>(lines.size()); ++i) {
        const double amount = lines[static_cast<size_t>(i)].*side;
        if (amount > 0 && (best < 0 || amount > lines[static_cast<size_t>(best)].*side))
            best = i;
    }
    return best;
}

// The entry's lines rounded, numbered 1, 2, ... in the order given.
std::vector<TransactionLinesCompanion> roundedLineSets(const QString& entryId,
                                                       const std::vector<TransactionLineInput>& input) {
    // Rounding comes before numbering because roundLines may drop lines. The order values
    // therefore run without gaps, and there can be fewer sets than input lines.
    const auto lines = TransactionRepository::roundLines(input);
    std::vector<TransactionLinesCompanion> sets;
    sets.reserve(lines.size());
    qint64 order = 0;
    for (const auto& line : lines)
        sets.push_back(TransactionLinesCompanion()
                           .set(&TransactionLine::id, newId())
                           .set(&TransactionLine::transactionId, entryId)
                           .set(&TransactionLine::accountId, line.accountId)
                           .set(&TransactionLine::debit, line.debit)
                           .set(&TransactionLine::credit, line.credit)
                           .set(&TransactionLine::description, line.description)
                           .set(&TransactionLine::lineOrder, ++order));
    return sets;
}

} // namespace

TransactionRepository::TransactionRepository(AppDatabase& db, Clock& clock)
    : _db(db), _clock(clock), _dao(db, clock) {}

// Rounds each amount, drops lines that end up zero on both sides, then takes a small rounding gap
// off the largest line of the heavier side. Example: three debits of 33.3334 against a credit of
// 100.0002 round to 99.999 and 100, a residual of -0.001, so the credit becomes 99.999 and the two
// sides agree.
std::vector<TransactionLineInput>
TransactionRepository::roundLines(const std::vector<TransactionLineInput>& lines) {
    std::vector<TransactionLineInput> rounded;
    rounded.reserve(lines.size());
    for (const auto& line : lines)
        rounded.push_back({line.accountId, round3(line.debit), round3(line.credit), line.description});

    // Tested after rounding, so a line of 0.0004 goes the same way as one entered as zero.
    std::vector<TransactionLineInput> kept;
    for (const auto& line : rounded)
        if (line.debit != 0 || line.credit != 0)
            kept.push_back(line);
    // Too few left to make an entry: keep them all so validation names the fault.
    if (kept.size() < 2)
        kept = rounded;

    double totalDebit = 0.0;
    double totalCredit = 0.0;
    for (const auto& line : kept) {
        totalDebit += line.debit;
        totalCredit += line.credit;
    }
    // The sums are binary floating point and can carry tiny noise. Rounding the difference once
    // more turns such noise into a plain zero, which the exact comparison below depends on.
    const double residual = round3(totalDebit - totalCredit);
    // A larger gap is more than rounding explains, so the lines go back with the imbalance still
    // visible instead of being forced into agreement.
    if (residual == 0 || std::fabs(residual) > kAbsorbableResidual)
        return kept;

    // Debits are heavier here, so a debit is lowered. When negative credits caused the gap and no
    // debit is above zero, largestLine gives -1 and the lines stay as they are.
    if (residual > 0) {
        if (const int i = largestLine(kept, &TransactionLineInput::debit); i >= 0)
            kept[static_cast<size_t>(i)].debit = round3(kept[static_cast<size_t>(i)].debit - residual);
    } else if (residual < 0) {
        // The residual is negative in this branch, so adding it lowers the credit.
        if (const int i = largestLine(kept, &TransactionLineInput::credit); i >= 0)
            kept[static_cast<size_t>(i)].credit = round3(kept[static_cast<size_t>(i)].credit + residual);
    }
    return kept;
}

// Takes the next number and stores it as the company's counter. Call it before the new header is
// inserted: the fallback counts stored entries, and an entry already in the table would count
// itself and skip a number. With no counter and 41 entries stored, the result is "JV-000042" and
// the counter is set to 42.
QString TransactionRepository::_nextNumber(const QString& tenantId) {
    const QString key = counterKey(tenantId);
    bool ok = false;
    // A missing setting fails to parse just as letters do, so both take the recount below.
    qint64 last = _db.getSetting(key).value_or(QString()).trimmed().toLongLong(&ok, 10);
    // A negative counter would give numbers such as "JV-0000-4"; it is as unreadable as letters.
    if (!ok || last < 0) {
        const auto rows =
            _db.select(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE tenant_id = ?"), {tenantId});
        // The count has no filter on status or deletion, so drafts and entries marked deleted also
        // hold their place in the sequence.
        last = rows.empty() ? 0 : rows.front().at(0).toInt();
    }
    const qint64 next = last + 1;
    _db.setSetting(key, QString::number(next));
    return QStringLiteral("JV-") + QString::number(next).rightJustified(kNumberDigits, u'0');
}

TransactionWithLines TransactionRepository::_read(const QString& id) {
    auto entry = _dao.getTransactionById(id);
    if (!entry)
        throw TransactionNotFoundException(QStringLiteral("Transaction not found: ") + id);
    // The lines are fetched by the id parameter, not by entry->id: the entry has already been
    // moved from when the second initializer runs.
    return {std::move(*entry), _dao.getTransactionLines(id)};
}

// Opens no transaction itself. Its callers wrap it, which ties the counter update in _nextNumber
// to the insert.
TransactionWithLines TransactionRepository::_writeDraft(const NewTransaction& entry) {
    const QString id = newId();
    const QDateTime now = _clock.now();
    const QString number = _nextNumber(entry.tenantId);
    const auto lineSets = roundedLineSets(id, entry.lines);

    std::optional<QString> metadata;
    if (entry.metadata)
        metadata = QString::fromStdString(entry.metadata->dump());
    const auto header = TransactionsCompanion()
                            .set(&Transaction::id, id)
                            .set(&Transaction::tenantId, entry.tenantId)
                            .set(&Transaction::journalId, entry.journalId)
                            .set(&Transaction::transactionNumber, number)
                            .set(&Transaction::reference, entry.reference)
                            .set(&Transaction::transactionDate, entry.transactionDate)
                            .set(&Transaction::description, entry.description)
                            .set(&Transaction::status, QStringLiteral("draft"))
                            .set(&Transaction::metadata, metadata)
                            .set(&Transaction::createdAt, now)
                            .set(&Transaction::updatedAt, now)
                            .set(&Transaction::serverVersion, qint64(0))
                            .set(&Transaction::isSynced, false);
    _dao.insertEntry(header, lineSets);
    // As stored, without reading it back: the lines in the order written are
    // the lines by line_order.
    TransactionWithLines written{header.asInserted(), {}};
    written.lines.reserve(lineSets.size());
    for (const auto& line : lineSets)
        written.lines.push_back(line.asInserted());
    return written;
}

TransactionWithLines TransactionRepository::createTransaction(const NewTransaction& entry) {
    return _db.transaction([&] { return _writeDraft(entry); });
}

TransactionWithLines TransactionRepository::createPostedTransaction(const NewTransaction& entry) {
    return _db.transaction([&] {
        TransactionWithLines written = _writeDraft(entry);
        // Posting works on the values just written, and the header it returns replaces the draft
        // one, so the caller gets the entry as it stands after posting.
        written.transaction = _dao.postWritten(written.transaction, written.lines);
        return written;
    });
}

TransactionWithLines TransactionRepository::replaceDraft(const QString& id, const NewTransaction& entry) {
    return _db.transaction([&] {
        // Another company's entry is refused as unknown.
        if (!getTransactionById(id, entry.tenantId))
            throw TransactionNotFoundException(QStringLiteral("Transaction not found: ") + id);
        // Tenant, number, status, metadata and creation time are not among the fields set. Editing
        // a draft takes no new number, since _nextNumber is not called.
        const auto header = TransactionsCompanion()
                                .set(&Transaction::journalId, entry.journalId)
                                .set(&Transaction::reference, entry.reference)
                                .set(&Transaction::transactionDate, entry.transactionDate)
                                .set(&Transaction::description, entry.description)
                                .set(&Transaction::updatedAt, _clock.now())
                                .set(&Transaction::isSynced, false);
        // The replacement lines get fresh ids and are numbered from 1 again, so a line id kept
        // from before the edit must not be reused.
        _dao.replaceDraft(id, header, roundedLineSets(id, entry.lines));
        return _read(id);
    });
}

// An unknown id gives an empty result, while an entry of another company throws. Without a
// tenantId the company is not compared at all. Header and lines are read in one read transaction
// so they belong to the same state.
std::optional<TransactionWithLines>
TransactionRepository::getTransactionById(const QString& id, const std::optional<QString>& tenantId) {
    return _db.readTransaction([&]() -> std::optional<TransactionWithLines> {
        auto entry = _dao.getTransactionById(id);
        if (!entry)
            return std::nullopt;
        if (tenantId && entry->tenantId != *tenantId)
            throw AppException(QStringLiteral("القيد غير موجود"));
        return TransactionWithLines{std::move(*entry), _dao.getTransactionLines(id)};
    });
}

std::vector<Transaction> TransactionRepository::getTransactions(const QString& tenantId) {
    return _dao.getTransactions(tenantId);
}

bool TransactionRepository::hasTransactionWithReference(const QString& tenantId, const QString& reference) {
    return _dao.hasTransactionWithReference(tenantId, reference);
}

std::vector<Transaction> TransactionRepository::latestTransactions(const QString& tenantId,
                                                                   const std::optional<QString>& status) {
    return _dao.latestTransactions(tenantId, status);
}

Journal TransactionRepository::createJournal(const NewJournal& journal) {
    return _db.transaction([&] {
        const QString id = newId();
        const QDateTime now = _clock.now();
        _dao.insertJournal(JournalsCompanion()
                               .set(&Journal::id, id)
                               .set(&Journal::tenantId, journal.tenantId)
                               .set(&Journal::code, journal.code)
                               .set(&Journal::nameEn, journal.nameEn)
                               .set(&Journal::nameAr, journal.nameAr)
                               .set(&Journal::description, std::optional<QString>())
                               .set(&Journal::isActive, true)
                               .set(&Journal::isSystem, false)
                               .set(&Journal::serverVersion, qint64(0))
                               .set(&Journal::isSynced, false)
                               .set(&Journal::createdAt, now)
                               .set(&Journal::updatedAt, now));
        return *_dao.getJournalById(id);
    });
}

std::vector<Journal> TransactionRepository::getJournals(const QString& tenantId) {
    return _dao.getJournalsByTenant(tenantId);
}

Transaction TransactionRepository::postTransaction(const QString& id) {
    return _db.transaction([&] {
        _dao.postTransaction(id);
        return *_dao.getTransactionById(id);
    });
}

void TransactionRepository::voidTransaction(const QString& id) {
    _dao.voidTransaction(id);
}

// Books a mirrored entry: a debit of 100 on one account and a credit of 100 on another come back
// as a credit and a debit of 100. The original must be posted and not yet reversed. The new entry
// is created as a draft, linked to the original and then posted, all in one transaction.
TransactionWithLines TransactionRepository::reverseTransaction(const QString& id, const QString& reason,
                                                               const nlohmann::ordered_json& extra) {
    return _db.transaction([&] {
        const auto original = _read(id);
        const Transaction& entry = original.transaction;
        if (entry.status != kPostedStatus)
            throw TransactionValidationException(QStringLiteral("لا يمكن عكس قيد غير مرحّل."));
        // Only a posted, undeleted reversal blocks another one; a reversal in any other status
        // does not.
        const auto reversals =
            _db.select(QStringLiteral("SELECT 1 FROM transactions WHERE original_transaction_id = ? "
                                      "AND status = 'posted' AND deleted_at IS NULL LIMIT 1"),
                       {id});
        if (!reversals.empty())
            throw TransactionValidationException(QStringLiteral("تم عكس هذا القيد من قبل."));

        // Debit and credit swap places through the positional initializer: line.credit is passed
        // where the debit belongs.
        std::vector<TransactionLineInput> lines;
        lines.reserve(original.lines.size());
        for (const auto& line : original.lines)
            lines.push_back({line.accountId, line.credit, line.debit,
                             QStringLiteral("Reversal: ") + line.description.value_or(QString())});

        // An entry brought in without a number leaves the number's place empty.
        const QString number = entry.transactionNumber.value_or(QString());
        // Keys from extra are written last, so one named like a key set here replaces its value.
        // An extra that is not an object adds nothing.
        nlohmann::ordered_json metadata = nlohmann::ordered_json::object();
        metadata["reversal_of"] = id.toStdString();
        metadata["reason"] = reason.toStdString();
        if (extra.is_object())
            for (const auto& [key, value] : extra.items())
                metadata[key] = value;
        // Dated by the clock, not by the original's date, and numbered from the same company's
        // sequence as other entries.
        const auto created = createTransaction({
            .tenantId = entry.tenantId,
            .journalId = entry.journalId,
            .transactionDate = _clock.now(),
            .lines = lines,
            .description = QStringLiteral("Reversal of ") + number + QStringLiteral(": ") + reason,
            .reference = QStringLiteral("REV-") + number,
            .metadata = metadata,
        });
        const QString reversalId = created.transaction.id;
        _dao.linkReversal(reversalId, id);
        _dao.postTransaction(reversalId);
        // Read again because created still holds the draft as it was before linking and posting.
        return _read(reversalId);
    });
}

} // namespace tamvoria
