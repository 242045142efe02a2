// Group totals are the plain sums of the shown balances; section totals come
// from the records and are never worked out here.
#include "presentation/screens/reports/report_items.h"

#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/books_style.h"

namespace tamvoria {

// Empty covers both a null and a zero-length string; a name of spaces counts as a name and is
// used.
QString reportAccountName(const QString& nameAr, const QString& name) {
    return nameAr.isEmpty() ? name : nameAr;
}

// The separator is added whatever the parts hold: code 1010 with the name Cash gives "1010 -
// Cash", and an empty code leaves " - Cash".
QString reportLineLabel(const ReportLine& line, const QLocale& locale) {
    return line.accountCode + QStringLiteral(" - ") +
           storedName(line.accountNameAr, line.accountName, locale);
}

std::vector<IncomeStatementItem> reportItems(const std::vector<ReportLine>& lines, const QLocale& locale) {
    std::vector<IncomeStatementItem> items;
    items.reserve(lines.size());
    for (const ReportLine& line : lines)
        items.push_back({reportLineLabel(line, locale), line.balance});
    return items;
}

std::vector<BalanceSheetItem> balanceItems(const std::vector<ReportLine>& lines, const QLocale& locale) {
    std::vector<BalanceSheetItem> items;
    items.reserve(lines.size());
    // In English the label holds the English name already.
    const QString& none = {};
    // `none` is bound to a temporary that lives as long as the reference, so it stays valid for
    // the whole loop.
    for (const ReportLine& line : lines)
        items.push_back({reportLineLabel(line, locale), isEnglishLocale(locale) ? none : line.accountName,
                         line.balance, false});
    return items;
}

double plainSum(const std::vector<ReportLine>& lines) {
    // Added in binary floating point, so 0.1 and 0.2 give 0.30000000000000004; no lines give 0.0.
    double sum = 0.0;
    for (const ReportLine& line : lines)
        sum += line.balance;
    return sum;
}

std::vector<BalanceSheetItem> classifiedItems(const std::vector<ReportLine>& current,
                                              const std::vector<ReportLine>& nonCurrent, const QString& kind,
                                              const QLocale& locale) {
    // The match is exact and case-sensitive: "Liability" would name the asset groups.
    const bool liability = kind == QLatin1String("liability");
    // The totals are summed from the records' lines, not from `items`, so a total already in the
    // list is not counted again. With 3 current and 2 non-current lines the result holds 7 items,
    // the totals at index 3 and 6.
    std::vector<BalanceSheetItem> items = balanceItems(current, locale);
    items.push_back(
        liability ? BalanceSheetItem{QStringLiteral("إجمالي الالتزامات المتداولة"),
                                     QStringLiteral("Total current liabilities"), plainSum(current), true}
                  : BalanceSheetItem{QStringLiteral("إجمالي الأصول المتداولة"),
                                     QStringLiteral("Total current assets"), plainSum(current), true});
    // The loop keeps the returned temporary alive until it ends, so its items can be moved out
    // instead of copied.
    for (BalanceSheetItem& item : balanceItems(nonCurrent, locale))
        items.push_back(std::move(item));
    items.push_back(
        liability
            ? BalanceSheetItem{QStringLiteral("إجمالي الالتزامات طويلة الأجل"),
                               QStringLiteral("Total non-current liabilities"), plainSum(nonCurrent), true}
            : BalanceSheetItem{QStringLiteral("إجمالي الأصول الثابتة (غير المتداولة)"),
                               QStringLiteral("Total non-current assets"), plainSum(nonCurrent), true});
    return items;
}

} // namespace tamvoria
