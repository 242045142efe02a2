// SystemAccount: a fixed account that the automatic postings name by code. The
// 26 constants are the whole list; a company's chart holds only those its
// postings have needed so far (SystemLedger::account creates them on first use).
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

struct SystemAccount {
    QString code;
    QString nameEn;
    QString nameAr;
    QString typeCode;
    // Only "non_current" is ever set; the chart resolves the rest from the type.
    std::optional<QString> classification;

    bool operator==(const SystemAccount&) const = default;

    static const SystemAccount cash;                  // 1100
    static const SystemAccount bank;                  // 1110
    static const SystemAccount accountsReceivable;    // 1200
    static const SystemAccount employeeAdvances;      // 1250
    static const SystemAccount purchaseTaxReceivable; // 1300
    static const SystemAccount inventory;             // 1400
    static const SystemAccount accountsPayable;       // 2000
    static const SystemAccount salesTaxPayable;       // 2100
    static const SystemAccount salariesPayable;       // 2200
    static const SystemAccount endOfServiceProvision; // 2600
    static const SystemAccount openingBalanceEquity;  // 3900
    static const SystemAccount salesRevenue;          // 4000
    static const SystemAccount exchangeDifferences;   // 4900
    static const SystemAccount purchasesExpenses;     // 5000
    static const SystemAccount costOfGoodsSold;       // 5100
    static const SystemAccount inventoryAdjustments;  // 5150
    static const SystemAccount cashOverShort;         // 5160
    static const SystemAccount salariesWages;         // 5200
    static const SystemAccount endOfServiceExpense;   // 5210
    static const SystemAccount rent;                  // 5300
    static const SystemAccount electricityWater;      // 5310
    static const SystemAccount transport;             // 5320
    static const SystemAccount maintenance;           // 5330
    static const SystemAccount phoneInternet;         // 5340
    static const SystemAccount hospitalitySundries;   // 5350
    static const SystemAccount otherExpenses;         // 5390

    // The 26 constants in ascending code.
    static const std::vector<SystemAccount> all;
    // The quick-expense categories in the order the dialog shows them:
    // 5300, 5310, 5320, 5330, 5340, 5350, 5200, 5390.
    static const std::vector<SystemAccount> expenseCategories;
};

} // namespace tamvoria
