// BankTransactionRepository: the register of bank transfers a shop has accepted
// at the counter, one row per operation number and company, so that the same
// transfer cannot be accepted twice. It books nothing: the screens that call
// it record the payment itself on the invoice or debt.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/bank_transactions.h"

#include <functional>
#include <memory>

namespace tamvoria {

// Arguments of BankTransactionRepository::createTransaction.
struct NewBankTransfer {
    double amount = 0.0;
    QString referenceNumber{};
    QString tenantId{};
    std::optional<QString> debtId{};
    std::optional<QString> invoiceId{};
    std::optional<QString> notes{};
    QString currency = QStringLiteral("SDG"); // the amount's: that of the invoice it pays, else the company's
};

class BankTransactionRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using TransfersWatch = QueryWatch<std::vector<BankTransaction>>;

    BankTransactionRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    // Stores a verified transfer and reads it back. An operation number the
    // company already has fails on the table's unique key and nothing is stored;
    // callers ask isReferenceUsed first. The amount is stored as given.
    BankTransaction createTransaction(const NewBankTransfer& transfer) const;
    // Operation numbers are compared as stored (transferReferenceKey): blanks
    // around them and Arabic-Indic digits make no difference. Rows marked
    // deleted count too: their number stays used.
    bool isReferenceUsed(const QString& tenantId, const QString& referenceNumber) const;
    std::optional<BankTransaction> getByReferenceNumber(const QString& tenantId,
                                                        const QString& referenceNumber) const;
    // Every transfer of the company, deleted ones included, newest first.
    std::vector<BankTransaction> getTransactions(const QString& tenantId) const;
    // getTransactions, read at once and again after every committed change of
    // the table. The caller owns the watch.
    std::unique_ptr<TransfersWatch> watchTransactions(const QString& tenantId) const;

  private:
    AppDatabase& _db;
    Clock& _clock;
    IdGenerator _newId;
};

} // namespace tamvoria
