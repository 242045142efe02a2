// The financial statement workbooks of the reports screen: trial balance,
// income statement and balance sheet, each with three merged title rows, a
// column-header row in row 5, the account rows and the totals.
#include "core/services/excel_service.h"

#include "core/services/xlsx_workbook_writer.h"

#include <cmath>

namespace tamvoria {

namespace excel_statements_detail {

// Rows 1 to 3 across the used columns; row 4 stays empty.
void titles(XlsxSheetWriter& sheet, int lastColumn, const QString& companyName,
            const std::optional<QString>& companyNameAr, const QString& heading, const QString& subtitle) {
    // The styles are named locals because the writer takes them by address, and each has to
    // outlive the calls that use it.
    const XlsxCellStyle title = ExcelService::titleStyle();
    const XlsxCellStyle centred = ExcelService::centredStyle();
    // The Arabic company name wins only when it is present and not empty; an optional holding an
    // empty string falls back to companyName. The four numbers are first row, first column, last
    // row, last column, counted from 0, so a lastColumn of 4 merges five columns.
    sheet.mergedText(0, 0, 0, lastColumn,
                     companyNameAr && !companyNameAr->isEmpty() ? *companyNameAr : companyName, &title);
    sheet.mergedText(1, 0, 1, lastColumn, heading, &title);
    sheet.mergedText(2, 0, 2, lastColumn, subtitle, &centred);
}

// Writes to index 4, which is row 5 on the sheet. The callers start their bodies at index 5, so
// the two numbers must change together.
void headers(XlsxSheetWriter& sheet, const QStringList& texts, quint32 fill) {
    const XlsxCellStyle header = ExcelService::columnHeaderStyle(fill);
    for (int c = 0; c < texts.size(); ++c)
        sheet.text(4, c, texts[c], &header);
}

// A section heading, its entries (Arabic name, amount, English name) and its
// total; returns the row after the total.
int section(XlsxSheetWriter& sheet, int row, const QString& heading,
            const std::vector<IncomeStatementEntry>& entries,
            const std::optional<std::pair<QString, double>>& total, int decimals) {
    // Called with row 5 and two entries, this puts the heading in 5, the entries in 6 and 7 and
    // the total in 8, and returns 9. An empty entry list still gives the heading and, if asked
    // for, the total directly below it.
    const XlsxCellStyle sectionStyle = ExcelService::sectionStyle();
    const XlsxCellStyle totalStyle = ExcelService::totalStyle();
    sheet.text(row++, 0, heading, &sectionStyle);
    for (const IncomeStatementEntry& e : entries) {
        sheet.text(row, 0, e.nameAr);
        sheet.amount(row, 1, e.amount, decimals);
        sheet.text(row, 2, e.name);
        ++row;
    }
    // Without a total the returned row is the one right after the last entry, so a caller can add
    // lines of its own to the section before closing it. The balance sheet does this for equity.
    if (total) {
        sheet.text(row, 0, total->first, &totalStyle);
        sheet.amount(row, 1, total->second, decimals, &totalStyle);
        ++row;
    }
    return row;
}

// Widths apply from the first column onwards, in list order, so the list must follow the column
// order of the headers.
void widths(XlsxSheetWriter& sheet, std::initializer_list<double> list) {
    int c = 0;
    for (double w : list)
        sheet.columnWidth(c++, w);
}

} // namespace excel_statements_detail

// The closing totals are taken from the trial balance record and not summed from the rows written
// here, so the record has to arrive with its totals already filled.
QByteArray ExcelService::generateTrialBalanceExcel(const QString& companyName,
                                                   const std::optional<QString>& companyNameAr,
                                                   const TrialBalance& trialBalance, int decimals) {
    using namespace excel_statements_detail;
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("ميزان المراجعة"));
    titles(sheet, 4, companyName, companyNameAr, QStringLiteral("ميزان المراجعة - Trial Balance"),
           QStringLiteral("حتى تاريخ: ") + workbookDate(trialBalance.asOfDate.date()));
    headers(sheet,
            {QStringLiteral("كود الحساب"), QStringLiteral("اسم الحساب"), QStringLiteral("Account Name"),
             QStringLiteral("مدين"), QStringLiteral("دائن")},
            blueLight);
    // After the loop, row is the first free row. Three accounts fill 5 to 7 and put the totals in
    // 8; with no accounts the totals stand directly under the headers.
    int row = 5;
    for (const TrialBalanceEntry& e : trialBalance.entries) {
        sheet.text(row, 0, e.accountCode);
        sheet.text(row, 1, e.accountNameAr);
        sheet.text(row, 2, e.accountName);
        sheet.amount(row, 3, e.debit, decimals);
        sheet.amount(row, 4, e.credit, decimals);
        ++row;
    }
    const XlsxCellStyle total = totalStyle();
    sheet.text(row, 0, QStringLiteral("الإجمالي"), &total);
    // The empty texts carry the total style across the two name columns, so the grey band runs
    // unbroken from the label to the amounts.
    sheet.text(row, 1, QString(), &total);
    sheet.text(row, 2, QString(), &total);
    sheet.amount(row, 3, trialBalance.totalDebit, decimals, &total);
    sheet.amount(row, 4, trialBalance.totalCredit, decimals, &total);
    widths(sheet, {15, 30, 30, 15, 15});
    return book.finish();
}

// Expenses come before revenues in the parameters although revenues are printed first, and both
// lists have the same type, as do the two dates. Swapped arguments would compile and print under
// the wrong headings.
QByteArray ExcelService::generateIncomeStatementExcel(
    const QString& companyName, const std::optional<QString>& companyNameAr,
    const AccountingEquation& equation, const std::vector<IncomeStatementEntry>& expenses, const QDate& from,
    const std::vector<IncomeStatementEntry>& revenues, const QDate& to, int decimals) {
    using namespace excel_statements_detail;
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("قائمة الدخل"));
    titles(sheet, 2, companyName, companyNameAr, QStringLiteral("قائمة الدخل - Income Statement"),
           QStringLiteral("من ") + workbookDate(from) + QStringLiteral(" إلى ") + workbookDate(to));
    headers(sheet, {QStringLiteral("البيان"), QStringLiteral("المبلغ"), QStringLiteral("Amount")},
            greenLight);
    // With two revenues this section fills rows 5 to 8 and returns 9. Expenses then start at row +
    // 1, which is 10, and row 9 stays blank between the sections.
    int row = section(sheet, 5, QStringLiteral("الإيرادات - Revenue"), revenues,
                      std::pair(QStringLiteral("إجمالي الإيرادات"), equation.totalRevenue), decimals);
    row = section(sheet, row + 1, QStringLiteral("المصروفات - Expenses"), expenses,
                  std::pair(QStringLiteral("إجمالي المصروفات"), equation.totalExpenses), decimals);
    // A net income of exactly zero counts as profit and gets the green fill.
    const bool profit = equation.netIncome >= 0;
    const XlsxCellStyle net = boldFill(profit ? greenMedium : redLight);
    sheet.text(row + 1, 0, profit ? QStringLiteral("صافي الربح") : QStringLiteral("صافي الخسارة"), &net);
    // The sign is dropped because the label and the colour already tell a loss: -250 shows as 250
    // beside the loss label on red.
    sheet.amount(row + 1, 1, std::fabs(equation.netIncome), decimals, &net);
    widths(sheet, {35, 20, 25});
    return book.finish();
}

// Assets, equity and liabilities share one type and are not passed in the order they are printed,
// so check each argument at the call.
QByteArray ExcelService::generateBalanceSheetExcel(
    const QDate& asOfDate, const std::vector<BalanceSheetEntry>& assets, const QString& companyName,
    const std::optional<QString>& companyNameAr, const AccountingEquation& equation,
    const std::vector<BalanceSheetEntry>& equity, const std::vector<BalanceSheetEntry>& liabilities,
    int decimals) {
    using namespace excel_statements_detail;
    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("الميزانية العمومية"));
    titles(sheet, 2, companyName, companyNameAr, QStringLiteral("الميزانية العمومية - Balance Sheet"),
           QStringLiteral("كما في: ") + workbookDate(asOfDate));
    headers(sheet, {QStringLiteral("البيان"), QStringLiteral("المبلغ"), QStringLiteral("Amount")}, blueLight);
    int row = section(sheet, 5, QStringLiteral("الأصول - Assets"), assets,
                      std::pair(QStringLiteral("إجمالي الأصول"), equation.totalAssets), decimals);
    row =
        section(sheet, row + 1, QStringLiteral("الخصوم / الالتزامات - Liabilities"), liabilities,
                std::pair(QStringLiteral("إجمالي الخصوم / الالتزامات"), equation.totalLiabilities), decimals);
    // No total is passed here, because the equity total must also take in the period's net income,
    // which is written as one more line below the entries.
    row = section(sheet, row + 1, QStringLiteral("حقوق الملكية - Equity"), equity, std::nullopt, decimals);

    const bool profit = equation.netIncome >= 0;
    sheet.text(row, 0, profit ? QStringLiteral("صافي الربح للفترة") : QStringLiteral("صافي الخسارة للفترة"));
    // Unlike the income statement, the sign is kept, since this line is a term of the total below
    // it. Equity of 1000 with a net income of -200 shows -200 here and 800 in the total.
    sheet.amount(row, 1, equation.netIncome, decimals);
    ++row;
    const XlsxCellStyle total = totalStyle();
    sheet.text(row, 0, QStringLiteral("إجمالي حقوق الملكية"), &total);
    sheet.amount(row, 1, equation.totalEquity + equation.netIncome, decimals, &total);
    // Steps past the equity total and leaves one blank row before the grand total.
    row += 2;
    const XlsxCellStyle grand = boldFill(blueMedium);
    sheet.text(row, 0, QStringLiteral("إجمالي الالتزامات وحقوق الملكية"), &grand);
    // Net income is added here as well, to agree with the equity total above. Liabilities of 500,
    // equity of 1000 and a net income of -200 give 1300.
    sheet.amount(row, 1, equation.totalLiabilities + equation.totalEquity + equation.netIncome, decimals,
                 &grand);
    widths(sheet, {35, 20, 25});
    return book.finish();
}

} // namespace tamvoria
