// The pure rules of the financial reports: the date choice and its keys, the
// quick dates in both modes as one table under a fixed day, the display
// items, and the export's rows and names against the documents' tables.
#include "core/config/currencies.h"
#include "money_look_support.h"
#include "presentation/screens/reports/report_dates.h"
#include "presentation/screens/reports/report_export.h"
#include "presentation/screens/reports/report_items.h"
#include "presentation/screens/reports/statement_contents.h"
#include "presentation/screens/reports/trial_balance_content.h"

#include <gtest/gtest.h>

namespace tamvoria {
namespace report_rules_tests {

// Builds an account line whose id follows from its code, so "1100" gets "id-1100". The names go
// through UTF-8 because many are Arabic. Without a classification the field stays nullopt, which
// the reports group with the current accounts.
ReportLine line(const char* code, const char* name, const char* nameAr, double balance,
                std::optional<QString> classification = std::nullopt) {
    ReportLine l;
    l.accountId = QStringLiteral("id-") + QString::fromUtf8(code);
    l.accountCode = QString::fromUtf8(code);
    l.accountName = QString::fromUtf8(name);
    l.accountNameAr = QString::fromUtf8(nameAr);
    l.balance = balance;
    l.classification = std::move(classification);
    return l;
}

// Walks one ReportDates value through its states in order, so each check depends on the
// assignments before it. A period takes effect when range mode is on and both ends are set; in the
// other states the selected date rules.
TEST(ReportDates, KeysHeaderAndToggle) {
    ReportDates d{.selected = QDate(2026, 3, 13)};
    EXPECT_EQ(d.asOfDate(), QDate(2026, 3, 13));
    // With a single date the income period runs from 1 January of that date's year. The extra
    // parentheses keep the commas inside the braces from splitting the macro's arguments.
    EXPECT_EQ(d.incomePeriod(), (IncomePeriod{QDate(2026, 1, 1), QDate(2026, 3, 13)}));
    EXPECT_EQ(d.headerText(), QStringLiteral(u"حتى 13 مارس 2026"));
    // Range mode without a period changes nothing.
    d.rangeMode = true;
    EXPECT_EQ(d.headerText(), QStringLiteral(u"حتى 13 مارس 2026"));
    EXPECT_EQ(d.asOfDate(), QDate(2026, 3, 13));
    d.rangeStart = QDate(2026, 2, 1);
    EXPECT_EQ(d.asOfDate(), QDate(2026, 3, 13)) << "one end is not a period";
    d.rangeEnd = QDate(2026, 2, 28);
    // With both ends set, the end of the period serves as the balance date and 13 March is
    // ignored, though it stays stored for the return to single mode below.
    EXPECT_EQ(d.asOfDate(), QDate(2026, 2, 28));
    EXPECT_EQ(d.incomePeriod(), (IncomePeriod{QDate(2026, 2, 1), QDate(2026, 2, 28)}));
    EXPECT_EQ(d.headerText(), QStringLiteral(u"من 1 فبراير 2026 إلى 28 فبراير 2026"));
    // Back to one date and again to the same period, kept meanwhile.
    d.rangeMode = false;
    EXPECT_EQ(d.asOfDate(), QDate(2026, 3, 13));
    d.rangeMode = true;
    EXPECT_EQ(d.asOfDate(), QDate(2026, 2, 28));
    // A start after the end is passed on as it stands.
    d.rangeStart = QDate(2026, 3, 5);
    EXPECT_EQ(d.incomePeriod(), (IncomePeriod{QDate(2026, 3, 5), QDate(2026, 2, 28)}));
    // The last day of last year.
    EXPECT_EQ((ReportDates{.selected = QDate(2025, 12, 31)}.incomePeriod()),
              (IncomePeriod{QDate(2025, 1, 1), QDate(2025, 12, 31)}));
}

// A quick date gives one of three results: a single date, a period, or a fill that puts the same
// day at both ends. In period mode "today" gives the fill, and the comparison tells it from a
// period of one day.
TEST(ReportDates, QuickDatesInBothModes) {
    using Q = QuickDate;
    const auto single = [](QDate d) { return QuickDateAction{.single = d}; };
    const auto period = [](QDate a, QDate b) { return QuickDateAction{.period = DateRange{a, b}}; };
    const auto fill = [](QDate d) { return QuickDateAction{.fill = DateRange{d, d}}; };
    // The base days sit at the edges: January sends "last month" into the year before, February
    // 2024 has 29 days, and 31 December closes both month and year. In the table "this month" runs
    // to the month's end, 31 January for a today of the 15th, while "this year" stops at today.
    // From 31 March, "last month" must still give 1 to 29 February.
    const QDate jan(2026, 1, 15), leap(2024, 2, 10), dec(2025, 12, 31);
    const struct {
        QDate today;
        Q chip;
        bool periodMode;
        QuickDateAction expected;
    } cases[] = {
        {jan, Q::today, false, single(jan)},
        {jan, Q::today, true, fill(jan)},
        {jan, Q::thisMonth, false, single(QDate(2026, 1, 31))},
        {jan, Q::thisMonth, true, period(QDate(2026, 1, 1), QDate(2026, 1, 31))},
        {jan, Q::lastMonth, false, single(QDate(2025, 12, 31))},
        {jan, Q::lastMonth, true, period(QDate(2025, 12, 1), QDate(2025, 12, 31))},
        {jan, Q::thisYear, false, single(jan)},
        {jan, Q::thisYear, true, period(QDate(2026, 1, 1), jan)},
        {jan, Q::lastYear, false, single(QDate(2025, 12, 31))},
        {jan, Q::lastYear, true, period(QDate(2025, 1, 1), QDate(2025, 12, 31))},
        {leap, Q::thisMonth, false, single(QDate(2024, 2, 29))},
        {QDate(2024, 3, 31), Q::lastMonth, true, period(QDate(2024, 2, 1), QDate(2024, 2, 29))},
        {dec, Q::thisMonth, true, period(QDate(2025, 12, 1), QDate(2025, 12, 31))},
        {dec, Q::lastMonth, false, single(QDate(2025, 11, 30))},
    };
    // The cases share one assertion, so a failure prints the day, the chip's number and the mode
    // to show which row broke.
    for (const auto& c : cases)
        EXPECT_EQ(quickDateAction(c.chip, c.periodMode, c.today), c.expected)
            << c.today.toString(Qt::ISODate).toStdString() << " chip " << int(c.chip) << " period "
            << c.periodMode;
}

TEST(ReportItems, LabelsGroupsAndTotals) {
    // The two lines differ where the label rules do: the first has both names and no
    // classification, the second has no Arabic name and is marked non-current.
    const ReportLine cash = line("1100", "Cash", "النقدية", 700);
    const ReportLine van = line("1500", "Van", "", 300, QStringLiteral("non_current"));
    const QLocale arabic(QLocale::Arabic);
    const QLocale english(QLocale::English);
    EXPECT_EQ(reportLineLabel(cash, arabic), QStringLiteral(u"1100 - النقدية"));
    EXPECT_EQ(reportLineLabel(van, arabic), QStringLiteral("1500 - Van"))
        << "the English name without an Arabic one";
    // In English an account with an English name shows it, on one line.
    EXPECT_EQ(reportLineLabel(cash, english), QStringLiteral("1100 - Cash"));
    // In English the second line stays empty. The Arabic items further down carry the English name
    // there.
    EXPECT_EQ(classifiedItems({cash}, {}, QStringLiteral("asset"), english)[0],
              (BalanceSheetItem{QStringLiteral("1100 - Cash"), QString(), 700, false}));
    // Exported documents keep the Arabic name.
    EXPECT_EQ(reportAccountName(cash.accountNameAr, cash.accountName), QStringLiteral(u"النقدية"));

    // No non-current assets: the total still stands, at 0.
    const auto assets = classifiedItems({cash}, {}, QStringLiteral("asset"), arabic);
    // The order is current accounts, their total, non-current accounts, their total. One current
    // asset therefore makes three items: the account, 700 and 0. The assertion stops the test
    // before the indexing if the count is off.
    ASSERT_EQ(assets.size(), 3u);
    EXPECT_EQ(assets[0],
              (BalanceSheetItem{QStringLiteral(u"1100 - النقدية"), QStringLiteral("Cash"), 700, false}));
    EXPECT_EQ(assets[1].label, QStringLiteral("إجمالي الأصول المتداولة"));
    EXPECT_EQ(assets[1].amount, 700);
    EXPECT_EQ(assets[2], (BalanceSheetItem{QStringLiteral("إجمالي الأصول الثابتة (غير المتداولة)"),
                                           QStringLiteral("Total non-current assets"), 0, true}));
    // With no current liabilities the list opens with their total, so the loan side moves up:
    // index 1 is the account and index 2 its total of 300.
    const auto liabilities = classifiedItems({}, {van}, QStringLiteral("liability"), arabic);
    EXPECT_EQ(liabilities[0].label, QStringLiteral("إجمالي الالتزامات المتداولة"));
    EXPECT_EQ(liabilities[2].secondLine, QStringLiteral("Total non-current liabilities"));
    EXPECT_EQ(liabilities[2].amount, 300);
    // A kind other than "liability" names the asset groups.
    EXPECT_EQ(classifiedItems({}, {}, QStringLiteral("other"), arabic)[0].label,
              QStringLiteral("إجمالي الأصول المتداولة"));

    // A liability with an empty or "current" classification is current.
    BalanceSheet sheet;
    // QString() here is a classification that is present but empty, unlike the nullopt that line()
    // gives by default. Just "non_current" moves an account to the other group, hence two current
    // and one non-current.
    sheet.liabilities = {line("2000", "Payables", "", 10, QString()),
                         line("2100", "Tax", "", 5, QStringLiteral("current")),
                         line("2500", "Loan", "", 90, QStringLiteral("non_current"))};
    EXPECT_EQ(sheet.currentLiabilities().size(), 2u);
    EXPECT_EQ(sheet.nonCurrentLiabilities().size(), 1u);
}

TEST(ReportItems, TrialBalanceCellsStatusAndEquation) {
    const QLocale ar(QLocale::Arabic), en(QLocale::English);
    // Expected texts are built by the shared onScreen helper from a plain figure and a symbol. The
    // Arabic pound symbol is the default; the English cases pass the currency code.
    const auto shown = [](const char* figure, const char16_t* symbol = u"ج.س") {
        return test::onScreen(QString::fromLatin1(figure), QString::fromUtf16(symbol));
    };
    const QString sdg = QStringLiteral("SDG"), kwd = QStringLiteral("KWD");
    // A zero cell is a bare dash, with no symbol.
    EXPECT_EQ(trialBalanceCellText(0, sdg, ar), QStringLiteral("-"));
    EXPECT_EQ(trialBalanceCellText(250, sdg, ar), shown("250.00"));
    // Two decimals for SDG, so 1234567.891 is rounded to 1,234,567.89, with commas between the
    // thousands.
    EXPECT_EQ(trialBalanceCellText(1234567.891, sdg, en), shown("1,234,567.89", u"SDG"));
    // A dinar keeps its fils: 0.125 is not 0.13.
    EXPECT_EQ(trialBalanceCellText(0.125, kwd, ar), shown("0.125", u"د.ك"));
    EXPECT_EQ(trialBalanceCellText(1250.75, kwd, en), shown("1,250.750", u"KWD"));
    TrialBalance tb;
    // The totals are 0.004 apart on purpose. The text follows isBalanced, so a status worked out
    // again from exact equality would fail here.
    tb.totalDebit = 1000.004;
    tb.totalCredit = 1000.000;
    tb.isBalanced = true; // the record's word, not worked out again
    EXPECT_EQ(trialBalanceStatusText(tb, sdg, ar), QStringLiteral("الميزان متوازن ✓"));
    tb.totalDebit = 1500;
    tb.totalCredit = 1250;
    tb.isBalanced = false;
    // The difference shown is 1500 - 1250 = 250.
    EXPECT_EQ(trialBalanceStatusText(tb, sdg, ar), QStringLiteral("فرق: ") + shown("250.00"));
    // A loss keeps its minus sign in the equation: 1000 - 1500 = -500.
    EXPECT_EQ(incomeEquationText(1000, 1500, sdg, ar),
              shown("1,000.00") + QStringLiteral(" - ") + shown("1,500.00") + QStringLiteral(" = ") +
                  shown("-500.00"));
    // Zero expenses are written out as 0.000 in the equation, where a trial balance cell would
    // show a dash.
    EXPECT_EQ(incomeEquationText(0.125, 0, kwd, en),
              shown("0.125", u"KWD") + QStringLiteral(" - ") + shown("0.000", u"KWD") + QStringLiteral(" = ") +
                  shown("0.125", u"KWD"));
}

TEST(ReportExport, TrialBalanceRowsWithEmptyZeroCells) {
    TrialBalance tb;
    // The fields run code, English name, Arabic name, debit, credit. The second account has no
    // Arabic name, so its row must fall back to "Sales".
    tb.entries = {{QStringLiteral("1100"), QStringLiteral("Cash"), QStringLiteral("النقدية"), 1250.5, 0},
                  {QStringLiteral("4000"), QStringLiteral("Sales"), QString(), 0, 1250.5}};
    tb.totalDebit = tb.totalCredit = 1250.5;
    const TableReportPdfInput in = trialBalancePdfTable(tb, QDate(2026, 3, 13), QStringLiteral("SDG"));
    EXPECT_EQ(in.title, QStringLiteral("ميزان المراجعة"));
    // The subtitle carries the currency code, which is why the amounts in the cells have no
    // symbol.
    EXPECT_EQ(in.subtitle, QStringLiteral(u"حتى 2026/03/13 · SDG"));
    EXPECT_EQ(in.headers, (std::vector<QString>{QStringLiteral("الرمز"), QStringLiteral("الحساب"),
                                                QStringLiteral("مدين"), QStringLiteral("دائن")}));
    // Column indexes start at 0, so 2 and 3 are debit and credit.
    EXPECT_EQ(in.numericColumns, (std::vector<int>{2, 3}));
    // Two accounts and the total row that closes the table.
    ASSERT_EQ(in.rows.size(), 3u);
    // A zero amount leaves its cell empty in the document, not a dash as on the screen.
    EXPECT_EQ(in.rows[0].cells,
              (std::vector<QString>{
                  QStringLiteral("1100"), QStringLiteral(u"النقدية"), QStringLiteral("1,250.50"), {}}));
    EXPECT_EQ(in.rows[1].cells,
              (std::vector<QString>{
                  QStringLiteral("4000"), QStringLiteral("Sales"), {}, QStringLiteral("1,250.50")}));
    EXPECT_FALSE(in.rows[0].bold || in.rows[0].highlight);
    EXPECT_EQ(in.rows[2].cells,
              (std::vector<QString>{
                  {}, QStringLiteral("المجموع"), QStringLiteral("1,250.50"), QStringLiteral("1,250.50")}));
    // The total row alone is both bold and highlighted; that sets it off from the accounts.
    EXPECT_TRUE(in.rows[2].bold && in.rows[2].highlight);
}

// Expenses of 1,500.125 against revenue of 1,000 make a loss of 500.125, and KWD asks for three
// decimals in the rows, whole amounts included.
TEST(ReportExport, IncomeStatementRowsOfALossInThreeDecimals) {
    IncomeStatement s;
    s.revenues = {line("4000", "Sales", "المبيعات", 1000)};
    s.expenses = {line("5300", "Rent", "", 1500.125)};
    s.totalRevenue = 1000;
    s.totalExpenses = 1500.125;
    const IncomePeriod period{QDate(2026, 1, 1), QDate(2026, 3, 13)};
    const TableReportPdfInput in = incomeStatementPdfTable(s, period, QStringLiteral("KWD"));
    EXPECT_EQ(in.subtitle, QStringLiteral(u"من 2026/01/01 إلى 2026/03/13 · KWD"));
    EXPECT_EQ(in.numericColumns, (std::vector<int>{2}));
    // The values are code, text, amount, bold, highlight. Section headings and the net result have
    // both marks, section totals are bold, accounts are plain. The last row names the result a
    // loss and so prints 500.125 without a sign.
    const std::vector<std::tuple<QString, QString, QString, bool, bool>> expected = {
        {{}, QStringLiteral("الإيرادات"), {}, true, true},
        {QStringLiteral("4000"), QStringLiteral(u"المبيعات"), QStringLiteral("1,000.000"), false, false},
        {{}, QStringLiteral("إجمالي الإيرادات"), QStringLiteral("1,000.000"), true, false},
        {{}, QStringLiteral("المصروفات"), {}, true, true},
        {QStringLiteral("5300"), QStringLiteral("Rent"), QStringLiteral("1,500.125"), false, false},
        {{}, QStringLiteral("إجمالي المصروفات"), QStringLiteral("1,500.125"), true, false},
        {{}, QStringLiteral("صافي الخسارة"), QStringLiteral("500.125"), true, true},
    };
    // The loop indexes both lists by the same i, so their sizes must agree before it starts.
    ASSERT_EQ(in.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [code, text, amount, bold, highlight] = expected[i];
        EXPECT_EQ(in.rows[i].cells, (std::vector<QString>{code, text, amount})) << i;
        EXPECT_EQ(in.rows[i].bold, bold) << i;
        EXPECT_EQ(in.rows[i].highlight, highlight) << i;
    }
    // The workbook keeps the sign, and the English name where the Arabic one is missing.
    EXPECT_EQ(accountingEquationFor(s).netIncome, -500.125);
    const auto entries = workbookEntries(s.expenses);
    EXPECT_EQ(entries[0].name, QStringLiteral("Rent"));
    EXPECT_EQ(entries[0].nameAr, QStringLiteral("Rent"));
}

// The figures balance through the loss: 400 in liabilities + 800 in equity - 200 = 1,000 in
// assets. The cash line has no classification and must land among the current assets.
TEST(ReportExport, BalanceSheetRowsWithGroupsRetainedEarningsAndTheFinalTotal) {
    BalanceSheet b;
    b.assets = {line("1100", "Cash", "النقدية", 700),
                line("1500", "Van", "سيارة", 300, QStringLiteral("non_current"))};
    b.liabilities = {line("2000", "Payables", "الدائنون", 400)};
    b.equity = {line("3000", "Capital", "رأس المال", 800)};
    b.totalAssets = 1000;
    b.totalLiabilities = 400;
    b.totalEquity = 800;
    b.netIncome = -200;
    const TableReportPdfInput in = balanceSheetPdfTable(b, QDate(2026, 3, 13), QStringLiteral("SDG"));
    EXPECT_EQ(in.subtitle, QStringLiteral(u"كما في 2026/03/13 · SDG"));
    // The text and amount columns are gathered apart, so that one comparison covers the order of
    // the rows and a missing or extra one. The same index then finds the amount of a text.
    QStringList texts, amounts;
    for (const ReportPdfRow& r : in.rows) {
        texts << r.cells[1];
        amounts << r.cells[2];
    }
    // Accounts inside a group are indented by three spaces; equity has no groups, so its accounts
    // aren't. The net income appears as the retained earnings row after the capital.
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("الأصول"), QStringLiteral("الأصول المتداولة"),
                           QStringLiteral(u"   النقدية"), QStringLiteral("إجمالي الأصول المتداولة"),
                           QStringLiteral("الأصول الثابتة (غير المتداولة)"), QStringLiteral(u"   سيارة"),
                           QStringLiteral("إجمالي الأصول الثابتة"), QStringLiteral("إجمالي الأصول"),
                           QStringLiteral("الخصوم / الالتزامات"), QStringLiteral("الالتزامات المتداولة"),
                           QStringLiteral(u"   الدائنون"), QStringLiteral("إجمالي الالتزامات المتداولة"),
                           QStringLiteral("الالتزامات طويلة الأجل"),
                           QStringLiteral("إجمالي الالتزامات طويلة الأجل"), QStringLiteral("حقوق الملكية"),
                           QStringLiteral(u"رأس المال"), QStringLiteral("الأرباح المحتجزة"),
                           QStringLiteral("إجمالي الالتزامات وحقوق الملكية")}));
    // Index 13 is the total of the long-term liabilities, which have a heading and a total but no
    // accounts here.
    EXPECT_EQ(amounts[13], QStringLiteral("0.00")) << "an empty group still totals 0";
    EXPECT_EQ(amounts[16], QStringLiteral("-200.00"));
    // The final total includes the net income: 400 + 800 - 200. Leaving it out would give 1,200
    // and no longer match the assets.
    EXPECT_EQ(amounts[17], QStringLiteral("1,000.00"));
    // Group heading plain, group total bold only, section heading and final total both.
    EXPECT_FALSE(in.rows[1].bold || in.rows[1].highlight);
    EXPECT_TRUE(in.rows[3].bold && !in.rows[3].highlight);
    EXPECT_TRUE(in.rows[0].bold && in.rows[0].highlight);
    EXPECT_TRUE(in.rows.back().bold && in.rows.back().highlight);
}

TEST(ReportExport, FileNamesAndMissingReports) {
    const ReportDates today{.selected = QDate(2026, 3, 13)};
    // The stem is the report's name and the date in ISO form, which for a single date is the
    // selected one.
    EXPECT_EQ(reportFileStem(ReportTab::trialBalance, today), QStringLiteral("trial_balance_2026-03-13"));
    EXPECT_EQ(reportFileStem(ReportTab::incomeStatement, today),
              QStringLiteral("income_statement_2026-03-13"));
    // The selected date is set as well, to show that the period wins. Its end goes into the name,
    // even for the income statement, whose start of 1 January 2025 isn't part of it.
    const ReportDates period{.selected = QDate(2026, 3, 13),
                             .rangeStart = QDate(2025, 1, 1),
                             .rangeEnd = QDate(2025, 6, 30),
                             .rangeMode = true};
    EXPECT_EQ(reportFileStem(ReportTab::balanceSheet, period), QStringLiteral("balance_sheet_2025-06-30"));
    EXPECT_EQ(reportFileStem(ReportTab::incomeStatement, period),
              QStringLiteral("income_statement_2025-06-30"));
    // The message names the report that has no data, so it differs from tab to tab.
    EXPECT_EQ(missingReportMessage(ReportTab::trialBalance), QStringLiteral("لا توجد بيانات ميزان المراجعة"));
    EXPECT_EQ(missingReportMessage(ReportTab::balanceSheet),
              QStringLiteral("لا توجد بيانات الميزانية العمومية"));
}

} // namespace report_rules_tests
} // namespace tamvoria
