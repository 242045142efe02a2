// Small builders for report tests: an account with its posted totals, written
// in one line so a scenario reads as a table of accounts.
#pragma once

#include "accounting_reports/account_balance.h"

#include <QStringList>

namespace report_fixtures {

inline tamvoria::AccountBalanceInput account(const char* code, const char* typeCode, bool debitNormal,
                                             double debit, double credit,
                                             const char* classification = nullptr,
                                             const char* nameAr = nullptr) {
    tamvoria::AccountBalanceInput input;
    input.account.id = QStringLiteral("id-") + QString::fromUtf8(code);
    input.account.code = QString::fromUtf8(code);
    input.account.nameEn = QStringLiteral("Account ") + QString::fromUtf8(code);
    if (nameAr)
        input.account.nameAr = QString::fromUtf8(nameAr);
    if (classification)
        input.account.classification = QString::fromUtf8(classification);
    if (typeCode)
        input.typeCode = QString::fromUtf8(typeCode);
    input.isDebitNormal = debitNormal;
    input.debitTotal = debit;
    input.creditTotal = credit;
    return input;
}

// A balance as the signed-balance step would give it.
inline tamvoria::AccountBalance balance(const char* code, const char* typeCode, bool debitNormal,
                                        double value, const char* classification = nullptr) {
    const auto input = account(code, typeCode, debitNormal, 0, 0, classification);
    return {input.account, input.typeCode, debitNormal, value};
}

template <typename Line> QStringList codesOf(const std::vector<Line>& lines) {
    QStringList codes;
    for (const Line& line : lines)
        codes << line.accountCode;
    return codes;
}

} // namespace report_fixtures
