// Hand-written entries: the general journal is looked up by code, never taken
// as the first journal of the company, so entries do not land in the cash
// receipts journal of a company that happens to have one.
#include "services/manual_entry_service.h"

#include "database/app_database.h"
#include "services/system_ledger.h"

namespace tamvoria {

namespace {

// Looked up for the tenant when create stores an entry. A rewrite does not use it, because
// updateDraft keeps the journal already on the row.
const QString kGeneralJournal = QStringLiteral("general");

} // namespace

ManualEntryService::ManualEntryService(AppDatabase& db, AccountRepository& accounts,
                                       TransactionRepository& transactions)
    : _db(db), _transactions(transactions),
      _ledger(std::make_unique<SystemLedger>(db, accounts, transactions)) {}

// Defined here because the header only forward-declares SystemLedger, and unique_ptr needs the
// complete type to delete it.
ManualEntryService::~ManualEntryService() = default;

// Runs inside the caller's transaction, so an exception from posting also undoes the draft just
// written. The entry is read again afterwards so that the result shows its state after posting.
// The dereference relies on the caller having just stored or found this id.
TransactionWithLines ManualEntryService::postIfAsked(const QString& id, bool post) {
    if (post)
        _transactions.postTransaction(id);
    return *_transactions.getTransactionById(id);
}

TransactionWithLines ManualEntryService::create(const ManualEntry& entry, bool post) {
    return _db.transaction([&] {
        const auto created = _transactions.createTransaction({
            .tenantId = entry.tenantId,
            .journalId = _ledger->journalId(entry.tenantId, kGeneralJournal),
            .transactionDate = entry.transactionDate,
            .lines = entry.lines,
            .description = entry.description,
            .reference = entry.reference,
        });
        return postIfAsked(created.transaction.id, post);
    });
}

TransactionWithLines ManualEntryService::updateDraft(const QString& id, const ManualEntry& entry, bool post) {
    return _db.transaction([&] {
        // The lookup includes the tenant, so an entry of another company counts as not found. The
        // row also supplies the journal that replaceDraft needs.
        const auto current = _transactions.getTransactionById(id, entry.tenantId);
        if (!current)
            throw TransactionNotFoundException(QStringLiteral("Transaction not found: ") + id);
        _transactions.replaceDraft(id, {.tenantId = entry.tenantId,
                                        .journalId = current->transaction.journalId,
                                        .transactionDate = entry.transactionDate,
                                        .lines = entry.lines,
                                        .description = entry.description,
                                        .reference = entry.reference});
        return postIfAsked(id, post);
    });
}

} // namespace tamvoria
