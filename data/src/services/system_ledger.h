// SystemLedger: the poster of every automatic entry. Postings name system
// accounts by code and journals by kind; the ledger finds the company's rows
// or creates them on first use, inside the caller's database transaction, so a
// refused posting also takes back the accounts and journals made for it.
#pragma once

#include "repositories/account_repository.h"
#include "repositories/transaction_repository.h"
#include "services/system_account.h"

#include <QHash>

#include <memory>

namespace tamvoria {

// One automatic entry: the journal is named by kind ("sales", "purchase",
// "payment", "inventory"; anything else is the general journal).
struct SystemPosting {
    QString tenantId;
    QDateTime date;
    QString description;
    QString journalKind;
    std::vector<TransactionLineInput> lines;
    std::optional<QString> reference = std::nullopt;
};

// The journal a kind maps to: code and names of the row created on first use.
struct SystemJournal {
    QString code;
    QString nameEn;
    QString nameAr;
};

class SystemLedger {
  public:
    // Over the repositories the caller shares (all on the same handle).
    SystemLedger(AppDatabase& db, AccountRepository& accounts, TransactionRepository& transactions);
    // With repositories of its own over the handle.
    SystemLedger(AppDatabase& db, Clock& clock);
    ~SystemLedger();

    // Creates the entry in the kind's journal and posts it; returns its id. Every
    // ledger refusal passes through unchanged.
    QString post(const SystemPosting& posting);
    // The company's journal of that kind, created when missing.
    QString journalId(const QString& tenantId, const QString& journalKind);
    // The company's account with the constant's code, created when missing; an
    // existing account is returned as it is, whatever its names or type.
    Account account(const QString& tenantId, const SystemAccount& systemAccount);

    // Exact, case-sensitive match; anything unknown is the general journal "GJ".
    static SystemJournal journalOfKind(const QString& journalKind);

    // A row found once, kept until its table may have changed (AppDatabase::writeStamp).
    template <class Found> struct Kept {
        quint64 stamp = 0;
        Found found;
    };

  private:
    std::optional<QString> _findJournal(const QString& tenantId, const QString& code);
    std::optional<Account> _findAccount(const QString& tenantId, const QString& code);

    AppDatabase& _db;
    std::unique_ptr<AccountRepository> _ownAccounts;
    std::unique_ptr<TransactionRepository> _ownTransactions;
    AccountRepository& _accounts;
    TransactionRepository& _transactions;
    // By company and code; worker thread only. Every posting names a few system
    // accounts and one journal, which nearly never change.
    QHash<QString, Kept<QString>> _journals;
    QHash<QString, Kept<Account>> _keptAccounts;
};

} // namespace tamvoria
