// ManualEntryService: the journal entries a person writes by hand on the entry
// form. They always go to the general journal "GJ" (made on first use), are
// stored as drafts or stored and posted in one step, and a draft can be
// rewritten in place. Each call is one database transaction: a post refused
// (a closed fiscal period, say) leaves no draft behind, so saving again never
// makes a second entry.
#pragma once

#include "repositories/transaction_repository.h"

#include <memory>

namespace tamvoria {

class AccountRepository;
class SystemLedger;

// What the form hands over; texts are kept as typed, none when left empty.
struct ManualEntry {
    QString tenantId;
    QDateTime transactionDate;
    std::vector<TransactionLineInput> lines;
    std::optional<QString> description = std::nullopt;
    std::optional<QString> reference = std::nullopt;
};

class ManualEntryService {
  public:
    ManualEntryService(AppDatabase& db, AccountRepository& accounts, TransactionRepository& transactions);
    ~ManualEntryService();

    // A new entry, numbered by the ledger; posted as well when `post`.
    TransactionWithLines create(const ManualEntry& entry, bool post);
    // The draft `id` of the company with the form's date, texts and lines; it
    // keeps its number and journal. Posted as well when `post`. Every refusal
    // of the ledger passes through and nothing is written.
    TransactionWithLines updateDraft(const QString& id, const ManualEntry& entry, bool post);

  private:
    TransactionWithLines postIfAsked(const QString& id, bool post);

    AppDatabase& _db;
    TransactionRepository& _transactions;
    std::unique_ptr<SystemLedger> _ledger;
};

} // namespace tamvoria
