// The chart of accounts of a company: listing, reading, searching, creating and
// editing accounts, keeping the current / non-current classification in step
// with the account type, and proposing the next free code inside a type's range.
// The system ledger and the opening-balance import create accounts through it.
#pragma once

#include "core/clock.h"
#include "dao/account_dao.h"

#include <functional>
#include <utility>

namespace tamvoria {

class AppDatabase;

// Whether the code is one of the fixed accounts the automatic postings name
// (SystemAccount::all); such an account keeps its code.
bool isSystemAccountCode(const QString& code);

// Whether accounts of this type code are split into current and non-current
// ("asset" and "liability" only).
bool accountTypeHasClassification(const QString& typeCode);

// The inclusive (lowest, highest) code numbers of a type code and classification.
std::pair<int, int> accountCodeRange(const QString& typeCode, const std::optional<QString>& classification);

// Arguments of AccountRepository::createAccount.
struct CreateAccountInput {
    qint64 accountTypeId = 0;
    QString code{};
    std::optional<QString> nameAr{};
    QString nameEn{};
    QString tenantId{};
    std::optional<QString> classification{};
    std::optional<QString> description{};
};

// Arguments of AccountRepository::updateAccount. A missing classification or
// description keeps the account's own; a missing Arabic name clears it. A
// missing tenantId skips the company check.
struct UpdateAccountInput {
    std::optional<QString> classification{};
    QString code{};
    std::optional<QString> description{};
    QString id{};
    std::optional<QString> nameAr{};
    QString nameEn{};
    std::optional<QString> tenantId{};
};

class AccountRepository {
  public:
    using IdGenerator = std::function<QString()>;

    AccountRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    const AccountDao& dao() const { return _dao; }

    std::vector<Account> getAccounts(const QString& tenantId) const;
    // Deleted rows are returned too. With tenantId, another company's account
    // raises AppException "الحساب غير موجود".
    std::optional<Account> getAccountById(const QString& id,
                                          const std::optional<QString>& tenantId = std::nullopt) const;
    std::vector<AccountType> getAccountTypes() const;
    // Live accounts whose English name (any case), Arabic name or code contains
    // the query as plain text ("%" and "_" included).
    std::vector<Account> searchAccounts(const QString& tenantId, const QString& query) const;
    // The code is not checked against the type's range; a code the company
    // already uses fails on the table's unique key and nothing is written.
    Account createAccount(const CreateAccountInput& input) const;
    // The type never changes. Missing or foreign id: AppException "الحساب غير موجود";
    // a new code for a system account: AppException "لا يمكن تغيير رقم حساب من حسابات النظام".
    Account updateAccount(const UpdateAccountInput& input) const;
    // Ten above the highest whole-number code in the range (the range's lowest
    // when empty), stepping on by ten past a system code or a code the company
    // holds; at the range's top, the highest free code of the range; empty
    // when the range has none.
    QString suggestNextCode(const QString& tenantId, const QString& typeCode,
                            const std::optional<QString>& classification) const;

  private:
    // "current" / "non_current" for asset and liability types, none otherwise
    // (also for a type id that matches no row).
    std::optional<QString> resolveClassification(qint64 accountTypeId,
                                                 const std::optional<QString>& requested) const;

    AppDatabase& _db;
    AccountDao _dao;
    Clock& _clock;
    IdGenerator _newId;
};

} // namespace tamvoria
