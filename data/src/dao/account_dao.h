// AccountDao: the data-access object of the chart of accounts over the tables
// accounts and account_types. Plain reads and whole-row writes only; the rules
// (classification, code suggestion) live in AccountRepository.
#pragma once

#include "tables/account_types.h"
#include "tables/accounts.h"

namespace tamvoria {

class AppDatabase;

class AccountDao {
  public:
    explicit AccountDao(AppDatabase& db);

    Table<Account>& accounts() const;
    Table<AccountType>& accountTypes() const;

    // The company's live accounts (deleted_at null), ascending code in text order.
    std::vector<Account> getAccountsByTenant(const QString& tenantId) const;
    // Any row with that id, whatever its company or deletion mark.
    std::optional<Account> getAccountById(const QString& id) const;
    void insertAccount(const AccountsCompanion& account) const;
    // Writes every column of the row with the same id; false when no row has it.
    bool updateAccount(const Account& account) const;
    // Ascending display_order.
    std::vector<AccountType> getAllAccountTypes() const;
    std::optional<AccountType> getAccountTypeById(qint64 id) const;
    // Live accounts whose lower-cased English name, Arabic name or code
    // contains `text` as it is given, ascending code.
    std::vector<Account> searchAccounts(const QString& tenantId, const QString& text) const;
    // The codes of the company's live accounts, for the code suggestion.
    std::vector<QString> getAccountCodes(const QString& tenantId) const;

  private:
    AppDatabase& _db;
};

} // namespace tamvoria
