// TransactionDao: the data access of journal entries over `transactions`,
// `transaction_lines` and `journals`, with the double-entry rules that guard
// every write (line checks, balance, closed fiscal periods, status moves), and
// the ledger's own error family. TransactionRepository is its only caller;
// everyone else goes through the repository.
#pragma once

#include "core/clock.h"
#include "database/database_errors.h"
#include "tables/journals.h"
#include "tables/transaction_lines.h"
#include "tables/transactions.h"

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;

// One journal line to write; exactly one of debit and credit is above zero.
struct TransactionLineInput {
    QString accountId;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> description;

    bool operator==(const TransactionLineInput&) const = default;
};

// An entry with its lines in ascending line_order.
struct TransactionWithLines {
    Transaction transaction;
    std::vector<TransactionLine> lines;
};

// Base of the ledger's errors; the text form (what()) is the message.
class TransactionException : public AppException {
  public:
    using AppException::AppException;
    QString toString() const { return message(); }
};

// An entry or a state move breaks a rule.
class TransactionValidationException : public TransactionException {
  public:
    using TransactionException::TransactionException;
};

// Debits and credits differ by more than 0.0001.
class UnbalancedTransactionException : public TransactionException {
  public:
    UnbalancedTransactionException(double totalDebit, double totalCredit);
};

class TransactionNotFoundException : public TransactionException {
  public:
    using TransactionException::TransactionException;
};

// A posted entry cannot be changed this way.
class TransactionImmutableException : public TransactionException {
  public:
    using TransactionException::TransactionException;
};

class TransactionDao {
  public:
    TransactionDao(AppDatabase& db, Clock& clock);

    TransactionsTable& transactions();
    TransactionLinesTable& transactionLines();
    JournalsTable& journals();

    // Checks the lines (count, one side per line, finite and non-negative
    // amounts, balance) and only then inserts the header and the lines in list
    // order, in one nested transaction.
    void createTransaction(const TransactionsCompanion& header,
                           const std::vector<TransactionLinesCompanion>& lines);
    // The same checks and writes inside a transaction the caller holds, which
    // undoes them on a refusal; no savepoint of its own.
    void insertEntry(const TransactionsCompanion& header,
                     const std::vector<TransactionLinesCompanion>& lines);

    // A draft's header values and all its lines replaced by new ones, checked
    // as on creation, in one nested transaction. Refused for a missing entry
    // and for one that is not a draft.
    void replaceDraft(const QString& id, const TransactionsCompanion& header,
                      const std::vector<TransactionLinesCompanion>& lines);

    std::optional<Transaction> getTransactionById(const QString& id);
    std::vector<TransactionLine> getTransactionLines(const QString& transactionId);

    void insertJournal(const JournalsCompanion& journal);
    std::optional<Journal> getJournalById(const QString& id);
    // The company's journals not marked deleted, by code.
    std::vector<Journal> getJournalsByTenant(const QString& tenantId);

    // Every status, deleted rows included, newest transaction_date first, at most 1000.
    std::vector<Transaction> getTransactions(const QString& tenantId);
    // Whether any entry of the company, in any status and deleted ones too,
    // carries exactly this reference.
    bool hasTransactionWithReference(const QString& tenantId, const QString& reference);
    // The list the journal screens watch: at most 50, newest transaction_date
    // first, restricted to `status` when given; re-read it when `transactions` changes.
    std::vector<Transaction> latestTransactions(const QString& tenantId,
                                                const std::optional<QString>& status = {});

    // draft -> posted. Refused for a missing or non-draft entry, inside a closed
    // fiscal period of the entry's company, or when the stored lines do not balance.
    void postTransaction(const QString& id);
    // The same for a draft the caller has just written in the transaction it
    // holds, checked on the rows as written instead of reading them back;
    // returns the entry as posted.
    Transaction postWritten(const Transaction& entry, const std::vector<TransactionLine>& lines);
    // Any status but posted -> void.
    void voidTransaction(const QString& id);
    // Points a reversing entry at the entry it reverses; no other column changes.
    void linkReversal(const QString& reversalId, const QString& originalId);

  private:
    void _insert(const TransactionsCompanion& header, const std::vector<TransactionLinesCompanion>& lines);
    // Checks and posts a draft; its lines as stored, or read when not given.
    Transaction _post(const Transaction& entry, const std::vector<TransactionLine>* lines);

    AppDatabase& _db;
    Clock& _clock;
};

} // namespace tamvoria
