// Reads go through the shared queries of the database handle where one exists,
// so the chart of accounts and the reports see the same rows.
#include "dao/account_dao.h"

#include "database/app_database.h"

namespace tamvoria {

AccountDao::AccountDao(AppDatabase& db) : _db(db) {}

Table<Account>& AccountDao::accounts() const {
    return _db.accounts();
}

Table<AccountType>& AccountDao::accountTypes() const {
    return _db.accountTypes();
}

std::vector<Account> AccountDao::getAccountsByTenant(const QString& tenantId) const {
    return _db.getAccountsByTenant(tenantId);
}

std::optional<Account> AccountDao::getAccountById(const QString& id) const {
    return _db.getAccountById(id);
}

void AccountDao::insertAccount(const AccountsCompanion& account) const {
    accounts().insert(account);
}

bool AccountDao::updateAccount(const Account& account) const {
    return accounts().replace(account);
}

std::vector<AccountType> AccountDao::getAllAccountTypes() const {
    return _db.getAllAccountTypes();
}

std::optional<AccountType> AccountDao::getAccountTypeById(qint64 id) const {
    return accountTypes().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

std::vector<Account> AccountDao::searchAccounts(const QString& tenantId, const QString& text) const {
    // instr, not LIKE: "%" and "_" typed in a search are plain characters.
    return accounts().select(QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL AND "
                                            "(instr(LOWER(name_en), ?) > 0 OR instr(name_ar, ?) > 0 OR "
                                            "instr(code, ?) > 0) ORDER BY code ASC"),
                             {tenantId, text, text, text});
}

std::vector<QString> AccountDao::getAccountCodes(const QString& tenantId) const {
    std::vector<QString> codes;
    for (const auto& row :
         _db.select(QStringLiteral("SELECT code FROM accounts WHERE tenant_id = ? AND deleted_at IS NULL"),
                    {tenantId}))
        codes.push_back(row.at(0).toText());
    return codes;
}

} // namespace tamvoria
