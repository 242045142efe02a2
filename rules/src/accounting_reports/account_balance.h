// Signed account balances, the common base of the trial balance, the income
// statement and the balance sheet: posted debit and credit totals of each
// account turned into one rounded balance on the account's normal side.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <vector>

namespace tamvoria {

// The account type codes the statements sort balances by.
namespace account_type_code {
inline constexpr QStringView asset = u"asset";
inline constexpr QStringView liability = u"liability";
inline constexpr QStringView equity = u"equity";
inline constexpr QStringView revenue = u"revenue";
inline constexpr QStringView expense = u"expense";
} // namespace account_type_code

// The columns of an account row that the statements show.
struct ReportAccount {
    QString id;
    QString code;
    QString nameEn;
    std::optional<QString> nameAr;
    std::optional<QString> classification;
};

// One account with its posted totals over the report window. typeCode is
// missing when the account's type row is not found.
struct AccountBalanceInput {
    ReportAccount account;
    std::optional<QString> typeCode;
    bool isDebitNormal = false;
    double debitTotal = 0.0;
    double creditTotal = 0.0;
};

struct AccountBalance {
    ReportAccount account;
    std::optional<QString> typeCode;
    bool isDebitNormal = false;
    // Rounded to 3 decimals; positive means on the normal side. Never 0.
    double balance = 0.0;
};

// Debit-normal only for "debit"; any other value, or no type found, is credit-normal.
bool isDebitNormalBalance(const std::optional<QString>& normalBalance);

// Keeps the order given (ascending account code) and leaves out every account
// whose balance rounds to 0 at 3 decimals.
std::vector<AccountBalance> signedBalances(const std::vector<AccountBalanceInput>& accounts);

} // namespace tamvoria
