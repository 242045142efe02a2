// The daily summary: the view records of a day with each kind of entry, a day
// of cancelled sales, reversals and a return, the screen's sections for that day, a quiet day and a loss, the
// day band (today's title, steps across a change to summer time, the calendar's range), the PDF and the
// message.
#include "core/providers/daily_summary_provider.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/pdf_service/pdf_theme.h"
#include "core/services/sharing_service.h"
#include "core/utils/bidi_text.h"
#include "presentation/screens/reports/daily_summary_content.h"
#include "presentation/screens/reports/daily_summary_export.h"
#include "presentation/screens/reports/daily_summary_screen.h"
#include "presentation/widgets/common/screen_parts.h"
#include "recording_share_platform.h"
#include "reports_test_support.h"
#include "repositories/currency_repository.h"
#include "services/expense_service.h"
#include "services/stock_service.h"
#include "services/system_account.h"
#include "tables/tenants.h"

#include <QRegularExpression>
#include <QToolButton>

namespace tamvoria::test {
namespace daily_summary_tests {

// Follows a day's entries from the books to what the reader sees. Services write sales, payments,
// expenses and stock moves at hours set on the fixture's clock, the provider for a day gathers
// them into one record, and that record feeds the screen and the PDF. The clock stamps what the
// services write and also decides which day the screen calls today. Tests therefore set it before
// writing and leave it at the moment the screen should open in. The expected figures follow from
// the seeded amounts, so a change to the seeding moves the totals in several tests.
const QDate kDay(2025, 3, 10);

// Adds the seeded day, a reader for the provider's record and finders for the screen's labels to
// the shared report window. The record can be checked without opening a window, which keeps errors
// in the figures apart from errors in how they are shown.
class DailySummaryTest : public ReportsWindowTest {
  protected:
    // 10 March: a credit sale of 500, 200 of it collected in cash, a purchase
    // of 300 on credit, 100 of it paid, rent of 75, 5 of tea brought in by
    // hand and 2.5 taken out as damaged, a dollar rate; the 9th's opening
    // stock and a sale on the 11th stay out.
    void seedDay() {
        AllowDatabaseOnUiThread seeding;
        const auto at = [](int h, int m = 0) { return QDateTime(kDay, QTime(h, m)); };
        // The product and its opening stock are written on the 9th, so that their entry of 100 × 4
        // = 400 stays out of the 10th. The tea is still there to be adjusted on the 10th, at a
        // cost of 4 each.
        clock.set(QDateTime(kDay.addDays(-1), QTime(9, 0)));
        Product tea = c().read(productRepositoryProvider)
                          .createProduct({.name = QStringLiteral(u"شاي"),
                                          .tenantId = QStringLiteral("t1"),
                                          .costPrice = 4,
                                          .unitPrice = 10});
        c().read(stockServiceProvider).recordOpeningStock(tea, 100, 4);
        clock.set(at(9));
        // The clock and the invoice carry the same time. The hours rise with each step, and the
        // tests rely on that order when they compare the day's rows by position.
        const Invoice sale = sell(500, at(9));
        clock.set(at(10));
        c().read(invoiceServiceProvider)
            .recordPayment(sale.id, QStringLiteral("cash"), QStringLiteral("t1"), 200);
        clock.set(at(11));
        const Invoice purchase = buy(300, at(11));
        clock.set(at(12));
        c().read(invoiceServiceProvider)
            .recordPayment(purchase.id, QStringLiteral("cash"), QStringLiteral("t1"), 100);
        clock.set(at(13));
        c().read(expenseServiceProvider)
            .recordExpense({.tenantId = QStringLiteral("t1"), .amount = 75, .category = SystemAccount::rent});
        clock.set(at(14));
        // At a cost of 4, the 5 brought in are worth 20 and the 2.5 taken out are worth 10. The
        // first lowers the day's expenses and the second raises them.
        StockService& stock = c().read(stockServiceProvider);
        stock.adjustStock({.productId = tea.id,
                           .direction = QStringLiteral("in"),
                           .reason = QStringLiteral("adjustment"),
                           .tenantId = QStringLiteral("t1"),
                           .quantity = 5});
        clock.set(at(14, 30));
        stock.adjustStock({.productId = tea.id,
                           .direction = QStringLiteral("out"),
                           .note = QStringLiteral(u"كيس ممزق"),
                           .reason = QStringLiteral("damaged"),
                           .tenantId = QStringLiteral("t1"),
                           .quantity = 2.5});
        c().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = at(15),
                         .fromCurrency = QStringLiteral("USD"),
                         .tenantId = QStringLiteral("t1"),
                         .toCurrency = QStringLiteral("SDG"),
                         .rate = 600.5});
        clock.set(QDateTime(kDay.addDays(1), QTime(9, 0)));
        sell(40, clock.now());
        // Goes back to the evening of the 10th after the sale on the 11th, so that the 10th is
        // today for the tests and the later sale is already in the books when the day is read.
        clock.set(at(18));
    }
    // Waits until the provider has settled and returns its record. A failed read is reported by
    // the check and gives an empty record, because value() may be called only when there is one;
    // the caller's own checks then run on without a crash.
    DailySummaryData dayData(const QDate& day) {
        const auto state = settled(c(), dailySummaryProvider(day));
        EXPECT_EQ(state.status(), AsyncStatus::data);
        return state.hasValue() ? state.value() : DailySummaryData();
    }
    DailySummaryScreen* summary() const { return screen<DailySummaryScreen>(); }
    // Tells only that some record is on the screen, not which day it belongs to. A test that
    // changes the day has to check the title or the figures as well.
    bool shown() {
        return waitUntil([&] { return summary() && summary()->data().has_value(); });
    }
    // Searches the whole current page, or only the part given: the cards reuse label names such as
    // "summaryAmount", and without the card the first match would win. A missing label gives an
    // empty text, so the comparison fails instead of the test crashing.
    QString text(const char* name, QWidget* under = nullptr) const {
        auto* label =
            (under ? under : window->router().currentPage())->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
};

TEST_F(DailySummaryTest, TheViewRecordsOfADayWithEachKindOfEntry) {
    seedDay();
    const DailySummaryData data = dayData(kDay);
    EXPECT_EQ(data.currency, QStringLiteral("SDG"));
    // Revenue is the whole credit sale of 500, not the 200 collected on it; the money collected is
    // checked on its own further down.
    EXPECT_DOUBLE_EQ(data.revenue, 500);
    // Rent 75, the purchase of a service line 300, the damaged tea 10, less
    // the 20 of tea found.
    EXPECT_DOUBLE_EQ(data.expenses, 365);
    QStringList kinds;
    QList<bool> incoming;
    for (const TransactionSummary& t : data.transactions) {
        kinds << t.kindText;
        incoming << t.moneyIn;
    }
    // The sale and the money collected on it come in; the purchase, its
    // payment, the rent and the stock moves do not.
    EXPECT_EQ(incoming, (QList<bool>{true, true, false, false, false, false, false}));
    // The tea found and the tea thrown away moved no money: neither in nor out.
    QList<bool> moving;
    for (const TransactionSummary& t : data.transactions)
        moving << t.movesMoney;
    EXPECT_EQ(moving, (QList<bool>{true, true, true, true, true, false, false}));
    // Money collected from a customer and money paid to a supplier share one kind, so only the
    // direction tells them apart. The stock moves differ: the tea found reads as stock, while the
    // damaged tea reads as an expense.
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("بيع"), QStringLiteral("تحصيل أو سداد"), QStringLiteral("شراء"),
                           QStringLiteral("تحصيل أو سداد"), QStringLiteral("مصروف"),
                           QStringLiteral("مخزون أو مشتريات"), QStringLiteral("مصروف")}))
        << kinds.join(u',').toStdString();
    EXPECT_DOUBLE_EQ(data.transactions.front().amount, 500);
    // What came into the till, and what left it: the supplier's 100 and the rent.
    EXPECT_DOUBLE_EQ(data.debtsCollected, 200);
    EXPECT_DOUBLE_EQ(data.debtsPaid, 100 + 75);
    // Only the two adjustments made by hand count as stock lines of this day, in the order they
    // were made; the opening stock belongs to the day before.
    ASSERT_EQ(data.stockLines.size(), 2u);
    EXPECT_TRUE(data.stockLines[0].isIn);
    EXPECT_FALSE(data.stockLines[1].isIn);
    EXPECT_EQ(data.rates,
              (std::vector<ExchangeRateSummary>{{QStringLiteral("USD"), QStringLiteral("SDG"), 600.5}}));

    // The day is the calendar date: the next day's sale is its own.
    EXPECT_EQ(dayData(kDay.addDays(1)).transactions.size(), 1u);
    // A day before anything was entered gives an empty record and not an error.
    EXPECT_TRUE(dayData(kDay.addDays(-5)).transactions.empty());
}

// The opening stock of the 9th is stock put on the shelves, listed as such
// under the stock lines: its entry took no money in or out of anything.
TEST_F(DailySummaryTest, StockPutOnTheShelvesIsNeitherMoneyInNorOut) {
    seedDay();
    const QDate day = kDay.addDays(-1);
    const DailySummaryData data = dayData(day);
    ASSERT_EQ(data.transactions.size(), 1u);
    EXPECT_FALSE(data.transactions[0].movesMoney);
    EXPECT_DOUBLE_EQ(data.transactions[0].amount, 400);
    EXPECT_DOUBLE_EQ(data.debtsCollected, 0);
    EXPECT_DOUBLE_EQ(data.debtsPaid, 0);
    ASSERT_EQ(data.stockLines.size(), 1u);
    EXPECT_TRUE(data.stockLines[0].isIn);

    const PdfReadBack pdf(PdfService::generateDailySummaryPdf(dailySummaryPdfInput(data, day)));
    // The plain figure is looked for first: without it, the two checks for signed figures would
    // also pass on a document that had left the row out.
    EXPECT_TRUE(pdf.hasText(QStringLiteral("400")));
    EXPECT_FALSE(pdf.hasText(QStringLiteral("-400"))) << pdf.text().toStdString();
    EXPECT_FALSE(pdf.hasText(QStringLiteral("+400"))) << pdf.text().toStdString();
    pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR), QStringLiteral("daily_summary_opening_stock_pdf"));
}

// A sale cancelled with its payment, and a return paid back in cash: each row
// says what it is, in the interface's language, the words the program stored
// in English included; the document reads them in Arabic.
TEST_F(DailySummaryTest, CancelledSalesReversalsAndReturnsSayWhatTheyAre) {
    {
        AllowDatabaseOnUiThread seeding;
        InvoiceService& invoices = c().read(invoiceServiceProvider);
        clock.set(QDateTime(kDay, QTime(9, 0)));
        const Invoice cancelled = sell(300, clock.now());
        invoices.recordPayment(cancelled.id, QStringLiteral("cash"), QStringLiteral("t1"), 300);
        clock.set(QDateTime(kDay, QTime(10, 0)));
        // Cancelling a paid sale reverses two entries, the sale and its payment. The day thus
        // holds four voided rows for it: the two originals and their two reversing entries.
        invoices.correctPostedInvoice(cancelled.id, QStringLiteral("cancel sale"), QStringLiteral("t1"));
        clock.set(QDateTime(kDay, QTime(11, 0)));
        const Invoice kept = sell(400, clock.now());
        invoices.recordPayment(kept.id, QStringLiteral("cash"), QStringLiteral("t1"), 400);
        clock.set(QDateTime(kDay, QTime(12, 0)));
        // Returns one unit of the sale's first line for cash. The 400 expected as paid out further
        // down shows that this one unit is the whole sale.
        invoices.createSalesReturn(kept.id, {{invoices.getReturnableLines(kept.id).at(0).line.id, 1}},
                                   ReturnRefund::cash, QStringLiteral("t1"));
        clock.set(QDateTime(kDay, QTime(18, 0)));
    }
    const DailySummaryData data = dayData(kDay);
    QStringList kinds;
    int voided = 0;
    for (const TransactionSummary& t : data.transactions) {
        kinds << t.kindText;
        // Adds a bool, so each voided row counts as one.
        voided += t.voided;
    }
    // The kinds are compared as a sorted list, so this check is about which rows there are and how
    // many, not about their order. The two equal entries near the end are the reversals of the
    // sale and of its payment.
    kinds.sort();
    EXPECT_EQ(kinds,
              (QStringList{QStringLiteral("بيع"), QStringLiteral("بيع ملغى"), QStringLiteral("تحصيل أو سداد"),
                           QStringLiteral("دفعة معكوسة"), QStringLiteral("قيد عكسي"),
                           QStringLiteral("قيد عكسي"), QStringLiteral("مرتجع مبيعات")}))
        << kinds.join(u',').toStdString();
    EXPECT_EQ(voided, 4) << "the cancelled sale, its payment and the two reversals";
    // In: the kept sale's 400; out: its 400 paid back. The cancelled sale's
    // payment and its reversal moved nothing.
    EXPECT_DOUBLE_EQ(data.debtsCollected, 400);
    EXPECT_DOUBLE_EQ(data.debtsPaid, 400);

    // Builds the day's content without a window and writes each tile as its subtitle, a bar and
    // its title. With the bar between them, one search can prove that a kind and a description
    // belong to the same row.
    const auto rows = [&](const QLocale& locale) {
        std::unique_ptr<QWidget> body(dailySummaryContent(data, locale));
        QStringList out;
        for (QWidget* tile : body->findChildren<QWidget*>(QStringLiteral("transactionTile")))
            out << tile->findChild<QLabel*>(QStringLiteral("tileSubtitle"))->text() + u'|' +
                       tile->findChild<QLabel*>(QStringLiteral("tileTitle"))->text();
        return out.filter(QStringLiteral("|")).join(u'\n');
    };
    const QString english = rows(QLocale(QLocale::English));
    EXPECT_TRUE(english.contains(QStringLiteral("Reversing entry|Reversal of "))) << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral(": Invoice correction: cancel sale")))
        << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Cancelled sale|Sales invoice INV-")))
        << english.toStdString();
    EXPECT_TRUE(english.contains(QStringLiteral("Sales return|Return RET-"))) << english.toStdString();
    // Looks for any letter of the Arabic block in the whole text, so a single label or stored
    // phrase left untranslated in any row fails the check.
    EXPECT_FALSE(english.contains(QRegularExpression(QStringLiteral("[\\x{0600}-\\x{06FF}]"))))
        << english.toStdString();
    const QString arabic = rows(QLocale(QLocale::Arabic));
    EXPECT_TRUE(arabic.contains(QStringLiteral(u"قيد عكسي|عكس القيد "))) << arabic.toStdString();
    // The program's own phrase is turned into Arabic, while the reason typed at the cancellation,
    // "cancel sale", stays as it was written.
    EXPECT_TRUE(arabic.contains(QStringLiteral(u": تصحيح فاتورة: cancel sale"))) << arabic.toStdString();
    EXPECT_FALSE(arabic.contains(QStringLiteral("Reversal of"))) << arabic.toStdString();
    for (const TransactionPdfData& row : dailySummaryPdfInput(data, kDay).transactions)
        EXPECT_FALSE(row.description.startsWith(QStringLiteral("Reversal"))) << row.description.toStdString();

    // For a look: the rows and the money in and out of such a day, in each language.
    for (const auto& [locale, name] :
         {std::pair{QLocale(QLocale::Arabic), QStringLiteral("daily_summary_rows_ar")},
          std::pair{QLocale(QLocale::English), QStringLiteral("daily_summary_rows_en")}}) {
        openAt(QStringLiteral("/daily-summary"), locale, 1440);
        ASSERT_TRUE(shown());
        window->resize(1440, 1500);
        settle();
        shoot(name);
        expectNothingClipped(name);
        window.reset();
        settle();
    }
}

TEST_F(DailySummaryTest, WithoutACompanyTheDayIsEmptyInTheCompanyCurrency) {
    {
        AllowDatabaseOnUiThread seeding;
        c().read(databaseProvider)
            .saveTenant(TenantsCompanion()
                            .set(&Tenant::id, QStringLiteral("t1"))
                            .set(&Tenant::companyName, QStringLiteral("Shop"))
                            .set(&Tenant::currency, QStringLiteral("KWD"))
                            .set(&Tenant::createdAt, clock.now())
                            .set(&Tenant::updatedAt, clock.now()));
    }
    // Takes the company away from the sign-in side only. KWD, expected below, is the currency
    // saved in the tenant row above, whereas the seeded days of the other tests are in SDG.
    accounts.deleteAccount();
    republishSignIn();
    const DailySummaryData data = dayData(kDay);
    EXPECT_EQ(data.currency, QStringLiteral("KWD"));
    EXPECT_TRUE(data.transactions.empty());
    EXPECT_TRUE(data.stockLines.empty());
    EXPECT_EQ(data.revenue, 0.0);
}

TEST_F(DailySummaryTest, StockLinesAndWhatWasTakenOut) {
    // The three lines cover the cases of a title and subtitle: a quantity brought in with more
    // digits than are shown, one taken out with a note, and one whose note is present but empty.
    const std::vector<StockAdjustmentLine> lines{
        {QStringLiteral(u"شاي"), true, 2.123456, 8.5, QStringLiteral("adjustment"), std::nullopt},
        {QStringLiteral(u"سكر"), false, 3, 12.25, QStringLiteral("damaged"), QStringLiteral(u"مبلل")},
        {QStringLiteral(u"أرز"), false, 1.5, 4, QStringLiteral("expired"), QString()},
    };
    // The quantity is rounded to four decimals, 2.123456 to 2.1235, and 1.5 gets no trailing
    // zeros. The sign comes from the direction of the move, and the isolation keeps it on the left
    // of the number inside right-to-left text.
    EXPECT_EQ(stockLineTitle(lines[0]), QStringLiteral(u"شاي: ") + ltrIsolated(QStringLiteral("+2.1235")));
    EXPECT_EQ(stockLineTitle(lines[2]), QStringLiteral(u"أرز: ") + ltrIsolated(QStringLiteral("-1.5")));
    EXPECT_EQ(stockLineSubtitle(lines[1]),
              StockReasons::labelAr(QStringLiteral("damaged"), false) + QStringLiteral(u" - مبلل"));
    // An empty note is treated like a missing one: the subtitle is the reason alone, without a
    // dangling dash.
    EXPECT_EQ(stockLineSubtitle(lines[2]), StockReasons::labelAr(QStringLiteral("expired"), false));
    // Only lines taken out are added, 12.25 + 4 = 16.25; the 8.5 brought in is neither added nor
    // subtracted.
    EXPECT_DOUBLE_EQ(withdrawnStockValue(lines), 16.25);
    EXPECT_EQ(withdrawnStockValue({lines[0]}), 0.0);
}

TEST_F(DailySummaryTest, TheScreenShowsEachSectionOfTheDay) {
    seedDay();
    {
        // A dinar's rate, recorded to the fils.
        AllowDatabaseOnUiThread seeding;
        c().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = QDateTime(kDay, QTime(15, 30)),
                         .fromCurrency = QStringLiteral("USD"),
                         .tenantId = QStringLiteral("t1"),
                         .toCurrency = QStringLiteral("KWD"),
                         .rate = 0.307});
    }
    openAt(QStringLiteral("/daily-summary"));
    ASSERT_TRUE(shown());
    // Leaves the day and comes back, so that the sections below are checked after a change of day
    // and not only as first opened.
    summary()->setSelectedDay(kDay.addDays(-1));
    summary()->setSelectedDay(kDay); // today: 18:00 on the 10th
    ASSERT_TRUE(shown());
    EXPECT_EQ(text("dayTitleText"), QStringLiteral("اليوم"));
    EXPECT_EQ(text("dayTitleDate"), QStringLiteral(u"الاثنين، 10 مارس 2025"));
    EXPECT_EQ(text("summaryAmount", named("revenueCard")), ltrIsolated(QStringLiteral(u"500.00 ج.س")));
    EXPECT_EQ(text("summaryAmount", named("expenseCard")), ltrIsolated(QStringLiteral(u"365.00 ج.س")));
    EXPECT_EQ(text("netTitle"), QStringLiteral("صافي الربح"));
    // The net is revenue less expenses, 500 − 365 = 135, and has nothing to do with the cash
    // figures at the foot of the page.
    EXPECT_EQ(text("netAmount"), ltrIsolated(QStringLiteral(u"135.00 ج.س")));
    EXPECT_EQ(text("transactionsHeading"), QStringLiteral("المعاملات (7)"));
    EXPECT_EQ(named("transactionsCard")->findChildren<QWidget*>(QStringLiteral("transactionTile")).size(), 7);
    const auto stock = named("stockCard")->findChildren<QWidget*>(QStringLiteral("stockLine"));
    ASSERT_EQ(stock.size(), 2);
    EXPECT_EQ(text("tileTitle", stock[1]), QStringLiteral(u"شاي: ") + ltrIsolated(QStringLiteral("-2.5")));
    EXPECT_TRUE(text("tileSubtitle", stock[1]).endsWith(QStringLiteral(u" - كيس ممزق")));
    // The value withdrawn is that of the damaged tea alone, 2.5 × 4 = 10; the tea brought in does
    // not reduce it.
    EXPECT_EQ(text("debtAmount", named("withdrawnRow")), ltrIsolated(QStringLiteral(u"10.00 ج.س")));
    // Each rate with the digits it was recorded with, as the rates screen shows it.
    QMap<QString, QString> rates;
    for (QWidget* tile : named("ratesCard")->findChildren<QWidget*>(QStringLiteral("rateTile")))
        rates.insert(text("tileTitle", tile), text("tileTrailing", tile));
    // A rate is padded to at least two decimals, 600.5 to 600.50, but is not cut to two: 0.307
    // keeps its third. The map leaves the order of the tiles open.
    EXPECT_EQ(rates, (QMap<QString, QString>{{QStringLiteral(u"USD → SDG"), QStringLiteral("600.50")},
                                             {QStringLiteral(u"USD → KWD"), QStringLiteral("0.307")}}));
    EXPECT_EQ(text("debtAmount", named("collectedRow")), ltrIsolated(QStringLiteral(u"200.00 ج.س")));
    EXPECT_EQ(text("debtAmount", named("paidRow")), ltrIsolated(QStringLiteral(u"175.00 ج.س")));
    // The cash left is what came in less what went out, 200 − 175 = 25.
    EXPECT_EQ(text("debtAmount", named("cashNetRow")),
              ltrIsolated(QStringLiteral(u"25.00 ج.س")));

    // A write of the day shows at once, in place.
    {
        AllowDatabaseOnUiThread seeding;
        sell(60, QDateTime(kDay, QTime(17, 0)));
    }
    // Nothing is clicked after the sale, so the open page has to follow the database by itself.
    // The wait is on the heading; revenue is then 500 + 60 = 560, from the same record.
    ASSERT_TRUE(waitUntil([&] { return text("transactionsHeading") == QStringLiteral("المعاملات (8)"); }));
    EXPECT_EQ(text("summaryAmount", named("revenueCard")), ltrIsolated(QStringLiteral(u"560.00 ج.س")));
}

TEST_F(DailySummaryTest, AQuietDayAndADayAtALoss) {
    {
        AllowDatabaseOnUiThread seeding;
        clock.set(QDateTime(kDay, QTime(12, 0)));
        c().read(expenseServiceProvider)
            .recordExpense({.tenantId = QStringLiteral("t1"), .amount = 90, .category = SystemAccount::rent});
        // The rent is booked on the 10th and the clock then moves to the 11th, so the screen opens
        // on a day without entries and the loss lies one step back.
        clock.set(QDateTime(kDay.addDays(1), QTime(12, 0)));
    }
    openAt(QStringLiteral("/daily-summary"));
    ASSERT_TRUE(shown());
    // Today, the 11th: nothing happened.
    EXPECT_EQ(text("netTitle"), QStringLiteral("صافي الربح"));
    // A net of zero goes under the profit title; only a net below zero changes the title to a
    // loss.
    EXPECT_EQ(text("netAmount"), ltrIsolated(QStringLiteral(u"0.00 ج.س")));
    EXPECT_NE(named("transactionsEmpty"), nullptr);
    // On a quiet day these sections are not built at all, headings included, so the lookup finds
    // no widget instead of a hidden or empty one.
    for (const char* absent : {"stockHeading", "ratesHeading", "debtsHeading", "transactionsHeading"})
        EXPECT_EQ(named(absent), nullptr) << absent;

    click(named("previousDayButton"));
    ASSERT_TRUE(shown());
    EXPECT_EQ(text("dayTitleText"), QStringLiteral(u"الاثنين، 10 مارس 2025"));
    EXPECT_FALSE(named<QLabel>("dayTitleDate")->isVisible());
    EXPECT_EQ(text("netTitle"), QStringLiteral("صافي الخسارة"));
    // The loss is shown without a minus sign: the title says that it is a loss, and the amount is
    // its size.
    EXPECT_EQ(text("netAmount"), ltrIsolated(QStringLiteral(u"90.00 ج.س")));
}

// The arrow at the band's left edge is "<" and the one at its right ">": in
// English "<" is the earlier day, as the reader and the calendar take it; the
// Arabic band keeps the day forward at its leading edge, the right.
TEST_F(DailySummaryTest, TheDayArrowsGoTheWayEachLanguageReads) {
    clock.set(QDateTime(kDay, QTime(9, 0)));
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Arabic)}) {
        SCOPED_TRACE(locale.name().toStdString());
        openAt(QStringLiteral("/daily-summary"), locale);
        ASSERT_TRUE(shown());
        auto* previous = named<QToolButton>("previousDayButton");
        auto* next = named<QToolButton>("nextDayButton");
        ASSERT_TRUE(previous && next);
        // Places are measured in window coordinates, because an Arabic layout is mirrored and the
        // widgets' names do not tell which side they are on.
        const auto leftOf = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)).x(); };
        QToolButton* left = leftOf(previous) < leftOf(next) ? previous : next;
        QToolButton* right = left == previous ? next : previous;
        // An icon cannot be asked for its glyph, so both are drawn at 28 pixels and compared as
        // images. The expected one takes the button's own colour, or equal shapes would still
        // differ.
        const auto drawn = [](QToolButton* b) { return b->icon().pixmap(28, 28).toImage(); };
        const auto glyph = [](QToolButton* b, AppIcon icon) {
            return AppIcons::icon(icon, 28, onSurfaceColor(b)).pixmap(28, 28).toImage();
        };
        EXPECT_EQ(drawn(left), glyph(left, AppIcon::chevronLeft)) << "the left arrow is not \"<\"";
        EXPECT_EQ(drawn(right), glyph(right, AppIcon::chevronRight)) << "the right arrow is not \">\"";
        click(left);
        EXPECT_EQ(summary()->selectedDay(), kDay.addDays(-1)) << "\"<\" is not the earlier day";
        click(right);
        // The first click to the right undoes the step to the left and the second goes one day
        // beyond the start: the 9th, the 10th, the 11th.
        click(right);
        EXPECT_EQ(summary()->selectedDay(), kDay.addDays(1));
    }
}

TEST_F(DailySummaryTest, TheDayStepsByCalendarDayAcrossSummerTime) {
    // The zone has to be set before the clock, since the local time given to the clock is read in
    // the zone in force. In Berlin 30 March 2025 has only 23 hours, so 24 hours before 00:30 on
    // the 31st is 23:30 on the 29th, and the 30th would be skipped.
    ScopedTimeZone berlin("Europe/Berlin");
    // Half past midnight on the 31st, the day after clocks went forward: 24
    // hours back would land on the 29th.
    clock.set(QDateTime(QDate(2025, 3, 31), QTime(0, 30)));
    openAt(QStringLiteral("/daily-summary"));
    ASSERT_TRUE(shown());
    click(named("previousDayButton"));
    EXPECT_EQ(summary()->selectedDay(), QDate(2025, 3, 30));
    click(named("previousDayButton"));
    EXPECT_EQ(summary()->selectedDay(), QDate(2025, 3, 29));
    // Four steps from 29 March cross the short day again in the other direction: the 30th, the
    // 31st, 1 April and 2 April.
    click(named("nextDayButton"));
    click(named("nextDayButton"));
    click(named("nextDayButton"));
    click(named("nextDayButton"));
    EXPECT_EQ(summary()->selectedDay(), QDate(2025, 4, 2)) << "the arrows go past tomorrow";
    ASSERT_TRUE(shown());
}

TEST_F(DailySummaryTest, TheCalendarOffersTwentyTwentyToTomorrow) {
    clock.set(QDateTime(kDay, QTime(9, 0)));
    openAt(QStringLiteral("/daily-summary"));
    ASSERT_TRUE(shown());
    // The answers are used in order, one for each opening: the first click on the title gets the
    // leap day, the second gets no date, which is a cancel.
    picker.dateAnswers = {QDate(2024, 2, 29), std::nullopt};
    click(named("dayTitle"));
    ASSERT_EQ(picker.dateRequests.size(), 1u);
    EXPECT_EQ(picker.dateRequests[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(picker.dateRequests[0].last, kDay.addDays(1));
    EXPECT_EQ(picker.dateRequests[0].initial, kDay);
    EXPECT_EQ(summary()->selectedDay(), QDate(2024, 2, 29));
    // Cancelled: nothing changes.
    click(named("dayTitle"));
    EXPECT_EQ(summary()->selectedDay(), QDate(2024, 2, 29));
    // Moved by the arrows past tomorrow: the calendar still opens, on a day it offers.
    summary()->setSelectedDay(kDay.addDays(5));
    picker.dateAnswers = {kDay.addDays(1)};
    click(named("dayTitle"));
    EXPECT_EQ(picker.dateRequests.back().initial, kDay.addDays(5));
    // The screen passes on its selected day as it is, here the 15th, though the last day offered
    // is the 11th. This function brings the start day back within the range, which gives the 11th.
    EXPECT_EQ(datePickerStartDay(picker.dateRequests.back().initial, picker.dateRequests.back().first,
                                 picker.dateRequests.back().last, kDay),
              kDay.addDays(1));
    EXPECT_EQ(summary()->selectedDay(), kDay.addDays(1));
}

TEST_F(DailySummaryTest, ThePdfLeavesOutStockAndRatesAndTheMessageGoesOut) {
    seedDay();
    {
        AllowDatabaseOnUiThread seeding;
        // Both names are saved so that the test can tell which one the document takes: the Arabic
        // name is expected as its heading.
        c().read(databaseProvider)
            .saveTenant(TenantsCompanion()
                            .set(&Tenant::id, QStringLiteral("t1"))
                            .set(&Tenant::companyName, QStringLiteral("Corner Shop"))
                            .set(&Tenant::companyNameAr, QStringLiteral(u"متجر الزاوية"))
                            .set(&Tenant::currency, QStringLiteral("SDG"))
                            .set(&Tenant::createdAt, clock.now())
                            .set(&Tenant::updatedAt, clock.now()));
    }
    DailySummaryData data = dayData(kDay);
    const DailySummaryPdfInput input = dailySummaryPdfInput(data, kDay);
    EXPECT_EQ(input.companyNameAr, QStringLiteral(u"متجر الزاوية"));
    EXPECT_EQ(input.currencySymbol, QStringLiteral(u"ج.س"));
    EXPECT_EQ(input.transactions.size(), data.transactions.size());
    EXPECT_EQ(input.debtsCollected, 200.0);
    data.debtsPaid = 0;
    // A total of zero is handed over as no value at all, so the document can tell nothing paid
    // from an amount to print.
    EXPECT_FALSE(dailySummaryPdfInput(data, kDay).debtsPaid.has_value());
    // The document keeps the company currency's decimals: a dinar's fils, a pound's two.
    EXPECT_EQ(input.decimals, 2);
    DailySummaryData dinars = data;
    dinars.currency = QStringLiteral("KWD");
    EXPECT_EQ(dailySummaryPdfInput(dinars, kDay).decimals, 3);
    EXPECT_EQ(dailySummaryFileName(kDay), QStringLiteral(u"كشف_يومي_2025-03-10.pdf"));

    RecordingSharePlatform share;
    SharePlatform* previous = SharingService::setPlatform(&share);
    openAt(QStringLiteral("/daily-summary"));
    ASSERT_TRUE(shown());
    click(named("shareButton"));
    // Puts the former platform back once the click is done, since the recording one lives only in
    // this test body. The links it recorded can still be read from it below.
    SharingService::setPlatform(previous);
    ASSERT_EQ(share.opened.size(), 1u);
    // The message travels inside the opened link in percent-encoded form, so it has to be decoded
    // before its words can be looked for.
    const QString message = QUrl::fromPercentEncoding(share.opened[0].toEncoded());
    EXPECT_TRUE(message.contains(QStringLiteral("2025"))) << message.toStdString();

    click(named("exportPdfButton"));
    // The document is made on the pool, which a busy machine runs late.
    ASSERT_TRUE(waitUntil([&] { return shownWindow("pdfActionsSheet") != nullptr; }, 20000 * slowRunFactor()));
    // By the time the sheet with the actions is up, the notice shown during the making of the
    // document must have closed.
    EXPECT_EQ(shownWindow("dailyExportWait"), nullptr);
    click(shownWindow("pdfActionsSheet")->findChild<QPushButton*>(QStringLiteral("sharePdfButton")));
    ASSERT_EQ(pdfPlatform.shareCalls.size(), 1u);
    QFile written(pdfPlatform.shareCalls[0].path);
    // Reads the very file that was handed to the share call, so the checks below are on what a
    // receiver would get and not on a document made again for the test.
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const PdfReadBack pdf(written.readAll());
    EXPECT_TRUE(pdf.hasText(QStringLiteral("الكشف اليومي")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral(u"متجر الزاوية"))) << "the company's name heads the document";
    EXPECT_FALSE(pdf.hasText(QStringLiteral(u"تامفوريا")));
    EXPECT_TRUE(pdf.hasText(pdfDate(kDay)));
    // This is the note seeded on the damaged tea. The entry for that tea is still among the
    // transactions passed to the document, but its note belongs to the stock lines, which are left
    // out like the dollar rate.
    EXPECT_FALSE(pdf.hasText(QStringLiteral(u"كيس ممزق"))) << "no stock line in the document";
    EXPECT_FALSE(pdf.hasText(QStringLiteral("USD")));
    pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR), QStringLiteral("daily_summary_pdf"));
}

TEST_F(DailySummaryTest, Screenshots) {
    seedDay();
    for (const Scene& s : screenshotScenes(QStringLiteral("daily_summary"))) {
        SCOPED_TRACE(s.name.toStdString());
        openAt(QStringLiteral("/daily-summary"), s.locale, s.width, s.theme);
        ASSERT_TRUE(shown());
        settle();
        shoot(s.name);
        expectNothingClipped(s.name);
        // The window is dropped after each scene and pending work is run, so the next scene opens
        // a new one with its own language, width and theme.
        window.reset();
        settle();
    }
}

} // namespace daily_summary_tests
} // namespace tamvoria::test
