// The transfer register: one insert per accepted transfer, and reads by
// operation number on the table's (tenant_id, reference_number) unique key.
#include "repositories/bank_transaction_repository.h"

#include "database/app_database.h"
#include "tables/bank_transaction_rules.h"

namespace tamvoria {

namespace {

// The one read behind both getTransactions and watchTransactions, so a watching screen and a plain
// read give the same rows.
std::vector<BankTransaction> bankTransfersOf(AppDatabase& db, const QString& tenantId) {
    return db.bankTransactions().select(QStringLiteral("WHERE tenant_id = ? ORDER BY created_at DESC"),
                                        {tenantId});
}

} // namespace

BankTransactionRepository::BankTransactionRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _clock(clock), _newId(std::move(newIdFn)) {}

// The insert and the read-back share one transaction, so the caller gets the row as the table
// stored it, and a failure in either step leaves no row.
BankTransaction BankTransactionRepository::createTransaction(const NewBankTransfer& transfer) const {
    return _db.transaction([&] {
        const QString id = _newId();
        _db.bankTransactions().insert(verifiedTransferRow(id,
                                                          {.tenantId = transfer.tenantId,
                                                           .referenceNumber = transfer.referenceNumber,
                                                           .amount = transfer.amount,
                                                           .invoiceId = transfer.invoiceId,
                                                           .debtId = transfer.debtId,
                                                           .notes = transfer.notes,
                                                           .currency = transfer.currency},
                                                          _clock.now()));
        // The dereference relies on the insert above having stored this id in the same
        // transaction; a refused insert throws before this line is reached.
        return *_db.bankTransactions().selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
}

bool BankTransactionRepository::isReferenceUsed(const QString& tenantId,
                                                const QString& referenceNumber) const {
    // A found row is enough, whatever its state, because the lookup puts no condition on deletion.
    return getByReferenceNumber(tenantId, referenceNumber).has_value();
}

std::optional<BankTransaction>
BankTransactionRepository::getByReferenceNumber(const QString& tenantId,
                                                const QString& referenceNumber) const {
    // The typed number must pass through transferReferenceKey before it is compared. Bound as
    // typed, a number with blanks around it would miss its stored row and look unused.
    return _db.bankTransactions().selectOne(QStringLiteral("WHERE tenant_id = ? AND reference_number = ?"),
                                            {tenantId, transferReferenceKey(referenceNumber)});
}

std::vector<BankTransaction> BankTransactionRepository::getTransactions(const QString& tenantId) const {
    return bankTransfersOf(_db, tenantId);
}

std::unique_ptr<BankTransactionRepository::TransfersWatch>
BankTransactionRepository::watchTransactions(const QString& tenantId) const {
    AppDatabase* db = &_db;
    // The query keeps a pointer to the database and its own copy of the company id, not the
    // repository. The watch may therefore outlive this repository, but not the database.
    return std::make_unique<TransfersWatch>(_db, QSet<QString>{QStringLiteral("bank_transactions")},
                                            [db, tenantId] { return bankTransfersOf(*db, tenantId); });
}

} // namespace tamvoria
