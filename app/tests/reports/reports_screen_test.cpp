// The financial reports screen: each tab over record fixtures (balanced, a
// loss, empty, an account without an Arabic name), then the screen over a
// small ledger: the keys of the first opening, the date sheet and the header's
// switch, a result for a key no longer shown, the retry, and the exports (the
// PDF read back with pdftotext, the workbook read back, the tab read before
// the waits, no company row, no company at all).
#include "core/config/currencies.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/utils/bidi_text.h"
#include "ledger_fixture.h"
#include "money_look_support.h"
#include "presentation/screens/reports/report_date_sheet.h"
#include "presentation/screens/reports/reports_screen.h"
#include "presentation/screens/reports/statement_contents.h"
#include "presentation/screens/reports/trial_balance_content.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/date_picker_dialog.h"
#include "reports_test_support.h"
#include "tables/accounts.h"
#include "tables/tenants.h"
#include "walkthrough/window_shots.h"
#include "../scanner_keys.h"

#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QMenu>
#include <QRegularExpression>
#include <QSemaphore>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>

namespace tamvoria::test {
namespace reports_screen_tests {

// Builds one report row for a fixture. The id is derived from the code, so "1100" becomes
// "id-1100" and rows stay distinct as long as their codes do. Passing "" for nameAr stands for an
// account without an Arabic name. Leaving out the classification gives no value at all, which
// differs from passing an empty string; the balance sheet test uses both forms.
ReportLine line(const char* code, const char* name, const char* nameAr, double balance,
                std::optional<QString> classification = std::nullopt) {
    return {QStringLiteral("id-") + QString::fromUtf8(code),
            QString::fromUtf8(code),
            QString::fromUtf8(name),
            QString::fromUtf8(nameAr),
            balance,
            std::move(classification)};
}

// An amount as the screens show it in the default company's pounds.
QString pounds(const char* figure, const QLocale& locale = QLocale(QLocale::Arabic)) {
    // The figure goes in as Latin-1, so callers write the grouped digits themselves, as in
    // "1,000.00". Only the symbol follows the locale, so an English check has to pass the English
    // locale. The currency is fixed to SDG, which makes this no help for a test that saves another
    // one.
    return onScreen(QString::fromLatin1(figure), currencySymbolIn(locale, QStringLiteral("SDG")));
}

QString labelIn(QWidget* root, const char* name) {
    auto* label = root->findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<none>");
}

// Keeps the order in which findChildren returns the labels. The section tests depend on it when
// they take at(0), at(1) or last() as a position on the page.
QStringList labelsIn(QWidget* root, const char* name) {
    QStringList texts;
    for (QLabel* l : root->findChildren<QLabel*>(QString::fromLatin1(name)))
        texts << l->text();
    return texts;
}

TEST(ReportTabs, TrialBalanceBalancedEmptyAndWithoutArabicNames) {
    TrialBalance tb;
    // The debit is 0.004 above the credit, an amount that disappears at two decimals. Both totals
    // must therefore read 1,000.00 and the status must say balanced, with no difference shown.
    tb.entries = {{QStringLiteral("1100"), QStringLiteral("Cash"), QStringLiteral("النقدية"), 1000.004, 0},
                  {QStringLiteral("4000"), QStringLiteral("Sales"), QString(), 0, 1000}};
    tb.totalDebit = 1000.004;
    tb.totalCredit = 1000;
    tb.isBalanced = true;
    TrialBalanceContent balanced(tb, QStringLiteral("SDG"), QLocale(QLocale::Arabic));
    EXPECT_EQ(labelIn(&balanced, "balanceStatus"), QStringLiteral("الميزان متوازن ✓"));
    EXPECT_EQ(labelIn(&balanced, "totalDebitAmount"), pounds("1,000.00"));
    EXPECT_EQ(labelIn(&balanced, "totalsCredit"), pounds("1,000.00"));
    ASSERT_NE(balanced.list(), nullptr);
    const QAbstractItemModel* rows = balanced.list()->model();
    ASSERT_EQ(rows->rowCount(), 2);
    EXPECT_EQ(rows->index(1, 0).data().toString(), QStringLiteral("4000 Sales - ") + pounds("1,000.00"))
        << "the English name, and a zero debit as \"-\"";

    // A report without entries builds no list, so list() is null and callers have to check it. The
    // totals row is still there with 0.00, and nothing against nothing counts as balanced.
    TrialBalanceContent empty(TrialBalance{}, QStringLiteral("SDG"), QLocale(QLocale::Arabic));
    EXPECT_EQ(empty.list(), nullptr);
    EXPECT_NE(empty.findChild<QWidget*>(QStringLiteral("trialBalanceEmpty")), nullptr);
    EXPECT_EQ(labelIn(&empty, "totalsDebit"), pounds("0.00"));
    EXPECT_EQ(labelIn(&empty, "balanceStatus"), QStringLiteral("الميزان متوازن ✓"));

    // Only the totals and the flag change. The entries still add up to 1000.004 and 1000, so the
    // expected 250.00 can come only from 1500 - 1250.
    tb.totalDebit = 1500;
    tb.totalCredit = 1250;
    tb.isBalanced = false;
    TrialBalanceContent off(tb, QStringLiteral("SDG"), QLocale(QLocale::Arabic));
    EXPECT_EQ(labelIn(&off, "balanceStatus"), QStringLiteral("فرق: ") + pounds("250.00"));
}

// No net figure is set in the fixture. With no revenue and 1500 of expenses the net is -1500: the
// title says loss and the amount beside it drops the sign, while the equation line keeps it as
// -1,500.00.
TEST(ReportTabs, IncomeStatementWithALossAndWithoutRevenue) {
    IncomeStatement s;
    s.expenses = {line("5300", "Rent", "", 1500)};
    s.totalExpenses = 1500;
    s.fromDate = QDate(2026, 1, 1).startOfDay();
    s.toDate = QDate(2026, 3, 13).startOfDay();
    // The returned widget has no parent here, so the unique_ptr owns it and deletes it with all
    // the labels found below it.
    std::unique_ptr<QWidget> content(incomeStatementContent(s, QStringLiteral("SDG"), QLocale(QLocale::Arabic)));
    EXPECT_EQ(labelIn(content.get(), "periodLine"), QStringLiteral(u"من 2026/01/01 إلى 2026/03/13"));
    // Both sections use the same label names, such as sectionTotal. Each lookup therefore starts
    // from its own section widget; from the whole content it would find whichever comes first.
    auto* revenue = content->findChild<QWidget*>(QStringLiteral("revenueSection"));
    EXPECT_EQ(labelIn(revenue, "sectionEmpty"), QStringLiteral("لا توجد حركات"));
    EXPECT_EQ(labelIn(revenue, "sectionTotal"), pounds("0.00"));
    auto* expenses = content->findChild<QWidget*>(QStringLiteral("expenseSection"));
    // The empty Arabic name falls back to the English one even in the Arabic report.
    EXPECT_EQ(labelsIn(expenses, "rowLabel"), QStringList{QStringLiteral("5300 - Rent")});
    EXPECT_EQ(labelIn(content.get(), "netTitle"), QStringLiteral("صافي الخسارة"));
    EXPECT_EQ(labelIn(content.get(), "netAmount"), pounds("1,500.00"));
    EXPECT_TRUE(labelIn(content.get(), "equationLine").endsWith(pounds("-1,500.00")));

    // In English the looked-up words follow the language; account names do not.
    std::unique_ptr<QWidget> english(incomeStatementContent(s, QStringLiteral("SDG"), QLocale(QLocale::English)));
    EXPECT_EQ(labelIn(english.get(), "periodLine"), QStringLiteral("From 2026/01/01 To 2026/03/13"));
    EXPECT_EQ(labelIn(english->findChild<QWidget*>(QStringLiteral("revenueSection")), "sectionEmpty"),
              QStringLiteral("No activity"));

    // Revenue now equals the expenses, 1500 - 1500 = 0. This fixes the boundary: a net of exactly
    // zero is titled as profit, not as loss.
    s.revenues = {line("4000", "Sales", "المبيعات", 1500)};
    s.totalRevenue = 1500;
    std::unique_ptr<QWidget> even(incomeStatementContent(s, QStringLiteral("SDG"), QLocale(QLocale::Arabic)));
    EXPECT_EQ(labelIn(even.get(), "netTitle"), QStringLiteral("صافي الربح"));
    EXPECT_EQ(labelIn(even.get(), "netAmount"), pounds("0.00"));
}

// The loss belongs to the equity side. Equity is 800 - 200 = 600, and with liabilities of 100 that
// makes 700, equal to the assets. Leaving the net income out would give 900 and a false warning.
TEST(ReportTabs, BalanceSheetAtALossAndOutOfBalance) {
    BalanceSheet b;
    b.assets = {line("1100", "Cash", "النقدية", 700)};
    // The classification is present but empty here, while the asset row has none. Both must land
    // in the current group, which the tests see from the row standing directly before the total of
    // current items.
    b.liabilities = {line("2000", "Payables", "", 100, QString())};
    b.equity = {line("3000", "Capital", "رأس المال", 800)};
    b.totalAssets = 700;
    b.totalLiabilities = 100;
    b.totalEquity = 800;
    b.netIncome = -200;
    std::unique_ptr<QWidget> content(balanceSheetContent(b, QStringLiteral("SDG"), QLocale(QLocale::Arabic)));
    auto* assets = content->findChild<QWidget*>(QStringLiteral("assetsSection"));
    EXPECT_EQ(labelsIn(assets, "rowLabel"),
              (QStringList{QStringLiteral(u"1100 - النقدية"), QStringLiteral("إجمالي الأصول المتداولة"),
                           QStringLiteral("إجمالي الأصول الثابتة (غير المتداولة)")}));
    auto* liabilities = content->findChild<QWidget*>(QStringLiteral("liabilitiesSection"));
    EXPECT_EQ(labelsIn(liabilities, "rowLabel").at(0), QStringLiteral("2000 - Payables"));
    EXPECT_EQ(labelsIn(liabilities, "rowLabel").at(1), QStringLiteral("إجمالي الالتزامات المتداولة"));
    auto* equity = content->findChild<QWidget*>(QStringLiteral("equitySection"));
    // This row is not in b.equity. The content adds it after the accounts from netIncome, so it is
    // expected last, and its amount keeps the minus sign.
    EXPECT_EQ(labelsIn(equity, "rowLabel").last(), QStringLiteral("الأرباح المحتجزة (صافي الدخل المتراكم)"));
    EXPECT_EQ(labelsIn(equity, "rowAmount").last(), pounds("-200.00"));
    EXPECT_EQ(labelIn(equity, "sectionTotal"), pounds("600.00"));
    EXPECT_EQ(labelIn(content.get(), "balanceStatus"), QStringLiteral("المعادلة المحاسبية متوازنة"));
    // When the sheet balances, the difference label is not created at all, so looking for an empty
    // text would not do.
    EXPECT_EQ(content->findChild<QLabel*>(QStringLiteral("balanceDifference")), nullptr);

    b.totalAssets = 750; // 50 more than the other side: out of balance
    std::unique_ptr<QWidget> off(balanceSheetContent(b, QStringLiteral("SDG"), QLocale(QLocale::Arabic)));
    EXPECT_EQ(labelIn(off.get(), "balanceStatus"), QStringLiteral("تحذير: المعادلة غير متوازنة"));
    EXPECT_EQ(labelIn(off.get(), "balanceDifference"), QStringLiteral("الفرق: ") + pounds("50.00"));

    // In English the headings and totals are English, and an account with an
    // English name shows that one.
    std::unique_ptr<QWidget> english(balanceSheetContent(b, QStringLiteral("SDG"), QLocale(QLocale::English)));
    EXPECT_EQ(labelsIn(english->findChild<QWidget*>(QStringLiteral("assetsSection")), "rowLabel"),
              (QStringList{QStringLiteral("1100 - Cash"), QStringLiteral("Total current assets"),
                           QStringLiteral("Total non-current assets")}));
    EXPECT_EQ(labelsIn(english->findChild<QWidget*>(QStringLiteral("equitySection")), "rowLabel").last(),
              QStringLiteral("Retained Earnings"));
    EXPECT_EQ(labelIn(english.get(), "balanceStatus"), QStringLiteral("Warning: the equation does not balance"));
    EXPECT_EQ(labelIn(english.get(), "balanceDifference"),
              QStringLiteral("Difference: ") + pounds("50.00", QLocale(QLocale::English)));
    // Searches every label in the three section heads for characters of the Arabic block U+0600 to
    // U+06FF. A heading left untranslated is caught without listing the expected English words.
    for (const char* section : {"assetsSectionHead", "liabilitiesSectionHead", "equitySectionHead"})
        for (QLabel* l : english->findChild<QWidget*>(QString::fromLatin1(section))->findChildren<QLabel*>())
            EXPECT_FALSE(l->text().contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
                << section << " " << l->text().toStdString();
}

// Fixture for the tests that open the whole screen. Today is fixed at 13 March 2026, and every
// expected date, file name and upper limit of a calendar follows from it. A test seeds what it
// needs before openAt, then reads the screen through the helpers below, which look widgets up
// afresh on each call.
class ReportsScreenTest : public ReportsWindowTest {
  protected:
    void SetUp() override {
        ReportsWindowTest::SetUp();
        // Set before a test opens the screen, because the first date shown and the end of the
        // first income period are taken from today.
        clock.set(QDateTime(QDate(2026, 3, 13), QTime(10, 0)));
    }
    // Cash sales of 100 on 10 March 2026 and of 40 on 12 March, 30 of rent on
    // 11 March; the sales account has no Arabic name.
    void seedLedger() {
        // Lives to the end of the function, since everything below works on the database directly
        // from the test's own thread.
        AllowDatabaseOnUiThread seeding;
        AppDatabase& db = c().read(databaseProvider);
        LedgerFixture fx(db);
        cash = fx.account(QStringLiteral("1100"), QStringLiteral("asset"), QStringLiteral("Cash"));
        // The account is created with its English name only, so the Arabic one is added here. Cash
        // then shows an Arabic name while sales and rent show the fallback.
        db.accounts().update(
            AccountsCompanion().set(&Account::nameAr, std::optional(QStringLiteral(u"الصندوق"))),
            QStringLiteral("id = ?"), {cash});
        sales = fx.account(QStringLiteral("4000"), QStringLiteral("revenue"), QStringLiteral("Sales"));
        const QString rent =
            fx.account(QStringLiteral("5300"), QStringLiteral("expense"), QStringLiteral("Rent"));
        // Each line is account, debit, credit, and each entry balances by itself. After all three,
        // cash stands at 100 - 30 + 40 = 110 debit, rent at 30 debit and sales at 140 credit. Both
        // trial balance columns therefore total 140 and the net income is 110. Up to the 11th it
        // is 100 - 30 = 70.
        fx.entry(QDateTime(QDate(2026, 3, 10), QTime(9, 0)), QStringLiteral("posted"),
                 {{cash, 100, 0}, {sales, 0, 100}});
        fx.entry(QDateTime(QDate(2026, 3, 11), QTime(9, 0)), QStringLiteral("posted"),
                 {{rent, 30, 0}, {cash, 0, 30}});
        fx.entry(QDateTime(QDate(2026, 3, 12), QTime(9, 0)), QStringLiteral("posted"),
                 {{cash, 40, 0}, {sales, 0, 40}});
    }
    // The id has to be "t1", the tenant under which the ledger rows are stored. A test that skips
    // this call runs with a ledger but no company row, which the workbook test needs.
    void saveCompany(const QString& name, const std::optional<QString>& nameAr, const QString& currency) {
        AllowDatabaseOnUiThread seeding;
        c().read(databaseProvider)
            .saveTenant(TenantsCompanion()
                            .set(&Tenant::id, QStringLiteral("t1"))
                            .set(&Tenant::companyName, name)
                            .set(&Tenant::companyNameAr, nameAr)
                            .set(&Tenant::currency, currency)
                            .set(&Tenant::createdAt, clock.now())
                            .set(&Tenant::updatedAt, clock.now()));
    }
    ReportsScreen* reports() const { return screen<ReportsScreen>(); }
    // Each tab has its own stack of pages: 0 is the spinner, 1 the error with its retry button,
    // and from 2 on a finished result, which includes the page saying there is no data.
    QStackedWidget* host(const char* name) const { return named<QStackedWidget>(name); }
    // The visible tab's report, waited for.
    QWidget* shownReport(const char* tab) {
        // The outcome of the wait is not checked here. After a timeout the current page is
        // returned whatever it is, and the caller's own checks fail. A page already at 2 or above
        // ends the wait at once, so a change that brings no spinner must be awaited by its text
        // instead.
        waitUntil([&] { return host(tab) && host(tab)->currentIndex() >= 2; });
        settle();
        return host(tab) ? host(tab)->currentWidget() : nullptr;
    }
    // Looked up on each call, so it turns null as soon as the sheet has closed; the tests use that
    // to see whether a choice closed it. Pointers taken from an earlier sheet must not be used
    // again.
    ReportDateSheet* sheet() const { return static_cast<ReportDateSheet*>(shownWindow("reportDateSheet")); }
    // Needs a recorded share call, as at() throws without one. EXPECT is used because ASSERT
    // returns without a value and would not compile in a function that returns the bytes.
    QByteArray sharedFile(size_t i = 0) const {
        QFile f(pdfPlatform.shareCalls.at(i).path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QString cash, sales;
};

TEST_F(ReportsScreenTest, OpensOnTodayWithTheTrialBalanceAndFollowsTheChoice) {
    seedLedger();
    openAt(QStringLiteral("/reports"));
    ASSERT_NE(reports(), nullptr);
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 13 مارس 2026"));
    EXPECT_EQ(reports()->currentTab(), ReportTab::trialBalance);
    QWidget* tb = shownReport("trialBalanceTab");
    EXPECT_EQ(labelIn(tb, "totalDebitAmount"), pounds("140.00"));
    auto* list = tb->findChild<QListView*>(QStringLiteral("trialBalanceList"));
    ASSERT_NE(list, nullptr);
    // The cash row nets its movements: 140 in and 30 out leave 110 on the debit side, and the
    // empty credit side shows as "-".
    EXPECT_EQ(list->model()->index(0, 0).data().toString(),
              QStringLiteral(u"1100 الصندوق ") + pounds("110.00") + QStringLiteral(" -"));

    // Income statement: 1 January to today.
    reports()->setCurrentTab(ReportTab::incomeStatement);
    QWidget* income = shownReport("incomeStatementTab");
    EXPECT_EQ(labelIn(income, "periodLine"), QStringLiteral(u"من 2026/01/01 إلى 2026/03/13"));
    EXPECT_EQ(labelIn(income, "netAmount"), pounds("110.00"));

    // The 11th in the sheet's calendar: every report as of the end of that day.
    reports()->showDateSheet();
    ASSERT_NE(sheet(), nullptr);
    // The signal is emitted directly, so the test does not depend on where the day is drawn.
    emit sheet()->findChild<DayCalendar*>(QStringLiteral("reportCalendar"))->clicked(QDate(2026, 3, 11));
    settle();
    EXPECT_EQ(sheet(), nullptr) << "a tapped day closes the sheet";
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 11 مارس 2026"));
    income = shownReport("incomeStatementTab");
    EXPECT_EQ(labelIn(income, "netAmount"), pounds("70.00"));
    // A write shows at once in the visible report.
    {
        AllowDatabaseOnUiThread seeding;
        LedgerFixture(c().read(databaseProvider), QStringLiteral("t1-more"));
        // Moves the sale of the 12th to 20:00 on the 11th; it is the only entry after midnight at
        // the start of the 12th. The report runs to the end of the 11th, so it must now count the
        // sale: 100 + 40 - 30 = 110. A cut-off at the start or middle of the day would leave 70.
        c().read(databaseProvider)
            .transactions()
            .update(TransactionsCompanion().set(&Transaction::transactionDate,
                                                QDateTime(QDate(2026, 3, 11), QTime(20, 0))),
                    QStringLiteral("tenant_id = 't1' AND transaction_date > ?"),
                    {QDateTime(QDate(2026, 3, 12), QTime(0, 0))});
    }
    // Waits for the amount itself, because this tab already shows a finished report and
    // shownReport could return before the new figure is in.
    ASSERT_TRUE(waitUntil(
        [&] { return labelIn(host("incomeStatementTab"), "netAmount") == pounds("110.00"); }));
}

TEST_F(ReportsScreenTest, TheSheetsPeriodModeAndTheHeaderSwitch) {
    openAt(QStringLiteral("/reports"));
    // Range mode on without a period: nothing else changes.
    click(named("rangeModeToggle"));
    EXPECT_TRUE(reports()->dates().rangeMode);
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 13 مارس 2026"));
    // The button names the mode a click would switch to, so with range mode on it reads "single
    // date".
    EXPECT_EQ(named<QPushButton>("rangeModeToggle")->text(), QStringLiteral("تاريخ واحد"));

    reports()->showDateSheet();
    ASSERT_NE(sheet(), nullptr);
    EXPECT_TRUE(sheet()->periodMode());
    // "اليوم" in period mode only fills the fields.
    click(sheet()->findChild<QPushButton*>(QStringLiteral("quickDate_0")));
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->findChild<QPushButton*>(QStringLiteral("periodFromField"))->text(),
              QStringLiteral("2026/03/13"));
    EXPECT_FALSE(reports()->dates().periodInForce());
    // Closed without applying: the screen keeps its choice, and the next sheet starts from it.
    sheet()->reject();
    settle();
    EXPECT_FALSE(reports()->dates().rangeStart.has_value());

    // Only "من" chosen: "تطبيق" waits for the other end.
    reports()->showDateSheet();
    // The answer has to be queued before the click, because the picker is asked while the click is
    // handled. Each request is recorded too, which lets the test check the limits the field passed
    // on.
    picker.dateAnswers = {QDate(2026, 2, 1)};
    click(sheet()->findChild<QPushButton*>(QStringLiteral("periodFromField")));
    EXPECT_EQ(picker.dateRequests.back().first, QDate(2020, 1, 1));
    EXPECT_EQ(picker.dateRequests.back().last, QDate(2026, 3, 13));
    EXPECT_FALSE(sheet()->findChild<QPushButton*>(QStringLiteral("applyPeriodButton"))->isEnabled());
    picker.dateAnswers = {QDate(2026, 2, 28)};
    click(sheet()->findChild<QPushButton*>(QStringLiteral("periodToField")));
    EXPECT_EQ(picker.dateRequests.back().first, QDate(2026, 2, 1)) << "no day before the chosen start";
    click(sheet()->findChild<QPushButton*>(QStringLiteral("applyPeriodButton")));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"من 1 فبراير 2026 إلى 28 فبراير 2026"));

    // "تاريخ واحد" returns to the selected date, "فترة" restores the same period.
    click(named("rangeModeToggle"));
    // The selected date and the period are kept side by side, and the mode decides which one
    // counts. In single-date mode reports run to 13 March, in range mode to the end of the period,
    // 28 February.
    EXPECT_EQ(reports()->dates().asOfDate(), QDate(2026, 3, 13));
    click(named("rangeModeToggle"));
    EXPECT_EQ(reports()->dates().asOfDate(), QDate(2026, 2, 28));

    // A quick choice in single-date mode applies at once and leaves range mode.
    reports()->showDateSheet();
    // The stored period makes the sheet open in period mode, where a quick choice only fills the
    // fields. Without this switch the click below would neither close the sheet nor change the
    // date.
    sheet()->setPeriodMode(false);
    click(sheet()->findChild<QPushButton*>(QStringLiteral("quickDate_4")));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_FALSE(reports()->dates().rangeMode);
    // This choice is the last day of the year before today's, so from 13 March 2026 it gives 31
    // December 2025.
    EXPECT_EQ(reports()->dates().selected, QDate(2025, 12, 31));
    // "هذا الشهر" may lie after today: the calendar still opens on a day it offers.
    reports()->showDateSheet();
    sheet()->setPeriodMode(false);
    click(sheet()->findChild<QPushButton*>(QStringLiteral("quickDate_1")));
    EXPECT_EQ(reports()->dates().selected, QDate(2026, 3, 31));
    reports()->showDateSheet();
    auto* calendar = sheet()->findChild<DayCalendar*>(QStringLiteral("reportCalendar"));
    // The stored choice is 31 March, beyond the calendar's maximum, so the marked day is pulled
    // back to today, the nearest one on offer.
    EXPECT_EQ(calendar->selectedDate(), QDate(2026, 3, 13));
    EXPECT_EQ(calendar->maximumDate(), QDate(2026, 3, 13));
    EXPECT_EQ(calendar->minimumDate(), QDate(2020, 1, 1));
}

// The sheet's calendar takes a day typed as year, month and day as the date
// dialogs do: digits typed on its days go to its box, a day it does not offer
// is named and kept out, and Enter on an offered day applies it.
TEST_F(ReportsScreenTest, TheSheetsCalendarTakesATypedDay) {
    openAt(QStringLiteral("/reports"));
    reports()->showDateSheet();
    ASSERT_NE(sheet(), nullptr);
    auto* calendar = sheet()->findChild<DayCalendar*>(QStringLiteral("reportCalendar"));
    auto* box = sheet()->findChild<QLineEdit*>(QStringLiteral("reportCalendarTyped"));
    auto* error = sheet()->findChild<QLabel*>(QStringLiteral("reportCalendarTypedError"));
    ASSERT_TRUE(calendar && box && error);
    EXPECT_EQ(box->text(), QStringLiteral("2026/03/13"));
    // Starts with the focus on the day table, so the digits have to find their own way to the box.
    // Return then goes to whichever widget holds the focus after typing, not to one named here. A
    // failed ASSERT leaves only this lambda, and the test goes on after it.
    const auto typeOnTheDays = [&](const QString& text) {
        QApplication::setActiveWindow(sheet());
        calendar->findChild<QTableView*>()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), calendar->findChild<QTableView*>());
        typeAsAPerson(nullptr, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
    };
    // One day past the maximum of 13 March, the closest value that must be refused. The sheet
    // stays open and the header keeps its date.
    typeOnTheDays(QStringLiteral("2026/3/14"));
    ASSERT_NE(sheet(), nullptr) << "a day after today is not taken";
    EXPECT_EQ(error->text(), QStringLiteral(u"التاريخ خارج المدى المسموح"));
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 13 مارس 2026"));
    // The sheet is still the same one, so the new digits must replace the refused day and not add
    // to it. Month and day are typed without leading zeros, which the box accepts.
    typeOnTheDays(QStringLiteral("2026/3/9"));
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 9 مارس 2026"));

    // Enter on a day reached by the arrows applies it too.
    reports()->showDateSheet();
    ASSERT_NE(sheet(), nullptr);
    // The earlier calendar, box and error pointers belonged to the sheet that has closed, so the
    // day table is fetched from the new one.
    QWidget* days =
        sheet()->findChild<DayCalendar*>(QStringLiteral("reportCalendar"))->findChild<QTableView*>();
    QApplication::setActiveWindow(sheet());
    days->setFocus();
    // The new sheet opens on the applied 9 March, and one row up is 9 - 7 = 2 March.
    QTest::keyClick(days, Qt::Key_Up); // a week before
    QTest::keyClick(days, Qt::Key_Return);
    settle();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 2 مارس 2026"));
}

TEST_F(ReportsScreenTest, AResultForAKeyNoLongerShownIsDropped) {
    seedLedger();
    openAt(QStringLiteral("/reports"));
    shownReport("trialBalanceTab");
    // Hold the worker while the date changes twice.
    QSemaphore release;
    AppDatabase& db = c().read(databaseProvider);
    QFuture<void> held = db.run([&release] { release.acquire(); });
    reports()->applyDate(QDate(2026, 3, 11));
    reports()->applyDate(QDate(2026, 3, 9));
    // Events run while the worker is still held, so the screen has reacted to both dates but can
    // have no result yet. After release(), the checks would depend on timing.
    settle();
    EXPECT_EQ(host("trialBalanceTab")->currentIndex(), 0) << "a spinner while the report is computed";
    release.release();
    QWidget* tb = shownReport("trialBalanceTab");
    EXPECT_NE(tb->findChild<QWidget*>(QStringLiteral("trialBalanceEmpty")), nullptr)
        << "the 9th had no entries; the 11th's result never showed";
    // Gives a late result for the 11th several chances to arrive. If it were taken, the empty
    // report would be replaced by one with entries.
    for (int i = 0; i < 5; ++i)
        settle();
    EXPECT_NE(
        host("trialBalanceTab")->currentWidget()->findChild<QWidget*>(QStringLiteral("trialBalanceEmpty")),
        nullptr);
}

TEST_F(ReportsScreenTest, AFailedReportShowsItsErrorAndTheRetryComputesItAgain) {
    seedLedger();
    {
        AllowDatabaseOnUiThread seeding;
        // Renaming a table the report reads makes its query fail with a real database error. It
        // happens before the screen opens, so the very first computation fails, and renaming it
        // back lets the retry succeed.
        c().read(databaseProvider)
            .execute(QStringLiteral("ALTER TABLE account_types RENAME TO account_types_away"));
    }
    openAt(QStringLiteral("/reports"));
    ASSERT_TRUE(waitUntil([&] { return host("trialBalanceTab")->currentIndex() == 1; }));
    // Only the fixed first line is compared, since the text after the line break is the detail of
    // the error.
    EXPECT_TRUE(labelText("reportErrorText", host("trialBalanceTab"))
                    .startsWith(QStringLiteral("تعذر تحميل التقرير\n")));
    // Only that tab: the date header stays as it was.
    EXPECT_EQ(labelText("reportDateText", reports()), QStringLiteral(u"حتى 13 مارس 2026"));
    {
        AllowDatabaseOnUiThread seeding;
        c().read(databaseProvider)
            .execute(QStringLiteral("ALTER TABLE account_types_away RENAME TO account_types"));
    }
    settle();
    // The button is searched inside this tab's own stack, so a button of the same name in another
    // tab cannot be pressed by mistake.
    click(host("trialBalanceTab")->findChild<QPushButton*>(QStringLiteral("reportRetryButton")));
    QWidget* tb = shownReport("trialBalanceTab");
    EXPECT_EQ(labelIn(tb, "totalDebitAmount"), pounds("140.00"));
}

TEST_F(ReportsScreenTest, ThePdfOfTheTabChosenBeforeTheWaitsReadBack) {
    seedLedger();
    // The company is saved before the export reads it. Its currency has three decimals, so the
    // amounts below read 140.000 and 110.000, which two-decimal formatting would fail.
    saveCompany(QStringLiteral("Corner Shop"), QStringLiteral(u"بقالة الركن"), QStringLiteral("KWD"));
    openAt(QStringLiteral("/reports"));
    reports()->setCurrentTab(ReportTab::incomeStatement);
    shownReport("incomeStatementTab");
    QSemaphore release;
    // Holds the worker so that the export is still waiting for the company when the tab changes.
    // Without it the read might finish first and the test would prove nothing about when the tab
    // was taken.
    QFuture<void> held = c().read(databaseProvider).run([&release] { release.acquire(); });
    reports()->handleExport(QStringLiteral("share"));
    reports()->setCurrentTab(ReportTab::trialBalance); // during the company read
    release.release();
    ASSERT_TRUE(waitUntil([&] { return shownWindow("pdfActionsSheet") != nullptr; }));
    click(shownWindow("pdfActionsSheet")->findChild<QPushButton*>(QStringLiteral("sharePdfButton")));
    ASSERT_EQ(pdfPlatform.shareCalls.size(), 1u);
    EXPECT_TRUE(pdfPlatform.shareCalls[0].path.endsWith(QStringLiteral("income_statement_2026-03-13.pdf")))
        << pdfPlatform.shareCalls[0].path.toStdString();
    const PdfReadBack pdf(sharedFile());
    for (const QString& text :
         {QStringLiteral(u"بقالة الركن"), QStringLiteral("قائمة الدخل"), QStringLiteral("2026/01/01"),
          QStringLiteral("2026/03/13"), QStringLiteral("KWD"), QStringLiteral("140.000"),
          QStringLiteral("Sales"), QStringLiteral("صافي الربح"), QStringLiteral("110.000")})
        EXPECT_TRUE(pdf.hasText(text)) << text.toStdString() << "\n" << pdf.text().toStdString();
    // The title of the tab shown at the end must be missing. Together with the file name this
    // proves that the export kept the tab it was started from.
    EXPECT_FALSE(pdf.hasText(QStringLiteral("ميزان المراجعة")));
    EXPECT_TRUE(snackText().isEmpty()) << "no message after a PDF";
    // Checks nothing; it leaves a picture of the page to be looked at.
    pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR), QStringLiteral("report_pdf_income_statement"));
}

TEST_F(ReportsScreenTest, TheWorkbookOfTheVisibleReportWithoutACompanyRow) {
    seedLedger();
    openAt(QStringLiteral("/reports"));
    reports()->setCurrentTab(ReportTab::balanceSheet);
    shownReport("balanceSheetTab");
    reports()->handleExport(QStringLiteral("excel"));
    // Checked straight after the call, because the wait window must be up before the work is done.
    // It has to be gone once the file is shared.
    EXPECT_NE(shownWindow("excelExportWait"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.shareCalls.empty(); }));
    settle();
    EXPECT_EQ(shownWindow("excelExportWait"), nullptr);
    // The message says where the file went, and opens its folder.
    const QString written = QDir::toNativeSeparators(pdfPlatform.shareCalls[0].path);
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("✅ تم تصدير التقرير بنجاح\nحُفظ الملف في: ")))
        << snackText().toStdString();
    // Isolated left to right: its leading "/" stays at its start in the Arabic sentence.
    EXPECT_TRUE(snackText().contains(ltrIsolated(written))) << snackText().toStdString();
    shoot(QStringLiteral("reports_excel_exported_ar"));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::success);
    EXPECT_EQ(SnackBar::current(window.get())->durationMs(), 8000);
    QPushButton* open = SnackBar::current(window.get())->actionButton();
    ASSERT_TRUE(open);
    EXPECT_EQ(open->text(), QStringLiteral("فتح المجلد"));
    // Clicked on the button itself. The call recorded must be the folder that holds the file, not
    // the file, and it must be the only one.
    open->click();
    EXPECT_EQ(pdfPlatform.openCalls, QStringList{QFileInfo(pdfPlatform.shareCalls[0].path).absolutePath()});
    EXPECT_EQ(pdfPlatform.shareCalls[0].subject, QStringLiteral("balance_sheet_2026-03-13"));
    EXPECT_TRUE(pdfPlatform.shareCalls[0].path.startsWith(pdfPlatform.documents));
    const auto sheets = readXlsxWorksheets(sharedFile());
    ASSERT_EQ(sheets.size(), 1u);
    // With no company row saved, the heading falls back to this name instead of staying blank.
    EXPECT_EQ(sheets[0].cell(QStringLiteral("A1")), std::optional(QStringLiteral("TAMVORIA")));
    EXPECT_EQ(sheets[0].cell(QStringLiteral("A3")), std::optional(QStringLiteral("كما في: 2026/03/13")));
    // All cell values are gathered into one list, so the checks below hold wherever the rows stand
    // in the sheet. The cash balance is expected as the plain number 110, without grouping,
    // decimals or symbol.
    QStringList cells;
    for (const auto& [row, values] : sheets[0].rows)
        for (const auto& [column, value] : values.cells)
            cells << value;
    EXPECT_TRUE(cells.contains(QStringLiteral(u"الصندوق"))) << cells.join(u'|').toStdString();
    EXPECT_TRUE(cells.contains(QStringLiteral("110"))) << cells.join(u'|').toStdString();
}

TEST_F(ReportsScreenTest, WithoutACompanyEachTabSaysSoAndTheExportsFail) {
    // The override has to be in place before the screen opens, so that each report is computed
    // without a tenant from the start.
    makeWith({userTenantIdProvider.overrideWithValue(std::optional<QString>())});
    openAt(QStringLiteral("/reports"));
    // Page 2 here is the no-data page, neither spinner nor error. The screen itself is checked
    // first because the wait may begin before it exists.
    ASSERT_TRUE(waitUntil([&] { return reports() && host("trialBalanceTab")->currentIndex() == 2; }));
    EXPECT_EQ(labelText("reportNoData", host("trialBalanceTab")), QStringLiteral("لا توجد بيانات متاحة"));
    reports()->handleExport(QStringLiteral("excel"));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_EQ(snackText(), QStringLiteral("❌ خطأ في التصدير: لا توجد بيانات ميزان المراجعة"));
    EXPECT_EQ(SnackBar::current(window.get())->tone(), MessageTone::error);
    EXPECT_EQ(shownWindow("excelExportWait"), nullptr);
    reports()->setCurrentTab(ReportTab::balanceSheet);
    reports()->handleExport(QStringLiteral("pdf"));
    // The message of the failed workbook may still be showing, so waiting for any text would end
    // too early. The two differ right after the cross, which is why the wait looks for this
    // beginning.
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith(QStringLiteral("❌ لا")); }));
    EXPECT_EQ(snackText(), QStringLiteral("❌ لا توجد بيانات الميزانية العمومية"));
}

TEST_F(ReportsScreenTest, Screenshots) {
    seedLedger();
    const std::pair<ReportTab, const char*> tabs[] = {{ReportTab::trialBalance, "trialBalanceTab"},
                                                      {ReportTab::incomeStatement, "incomeStatementTab"},
                                                      {ReportTab::balanceSheet, "balanceSheetTab"}};
    for (const Scene& s : screenshotScenes(QStringLiteral("reports"))) {
        SCOPED_TRACE(s.name.toStdString());
        openAt(QStringLiteral("/reports"), s.locale, s.width, s.theme);
        ASSERT_NE(reports(), nullptr);
        for (const auto& [tab, host] : tabs) {
            reports()->setCurrentTab(tab);
            // Waits for the finished report, so that no picture is taken of a spinner.
            ASSERT_NE(shownReport(host), nullptr);
            const QString scene = s.name + u'_' + QString::fromLatin1(host);
            shoot(scene);
            expectNothingClipped(scene);
        }
        // The date sheet with its typed date box over the calendar.
        reports()->showDateSheet();
        QWidget* dateSheet = shownWindow("reportDateSheet");
        ASSERT_NE(dateSheet, nullptr);
        settle();
        shootWindowWith(window.get(), dateSheet, s.name + QStringLiteral("_date_sheet"));
        // The sheet is closed and the window destroyed before the next scene, so each one opens
        // afresh with its own language, width and theme. The settling between the steps lets
        // pending events finish first.
        static_cast<ReportDateSheet*>(dateSheet)->reject();
        settle();
        window.reset();
        settle();
    }
}

} // namespace reports_screen_tests
} // namespace tamvoria::test
