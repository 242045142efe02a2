// One day of a shop as its owner closes it (a counter sale, a credit sale, a
// payment, a payment taken back, a return, a corrected sale and a draft), then
// the figures above the invoice list, the dashboard's today card and the
// daily summary as the screens show them, with their screenshots in Arabic
// and English.
#include "core/providers/workspace_preferences_provider.h"
#include "presentation/screens/reports/daily_summary_screen.h"
#include "reports_test_support.h"
#include "repositories/debt_repository.h"
#include "services/stock_service.h"

#include <QLabel>

namespace tamvoria::test {
namespace day_figures_screens_tests {

// The expected amounts below hold for this day alone. The fixture clock is moved along it by hand,
// so the figures don't depend on the date the test runs.
const QDate kDay(2025, 3, 10);

class DayFiguresScreens : public ReportsWindowTest {
  protected:
    // Builds the day through the invoice service, with the clock set before each step so that the
    // steps keep their order in time. The checks in the test rest on these amounts: a change here
    // changes the expected sales, unpaid and collected figures.
    void seedDay() {
        // A scoped object, alive until seedDay returns, so the service and repository calls below
        // run under it.
        AllowDatabaseOnUiThread seeding;
        c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
        const auto at = [](int h, int m = 0) { return QDateTime(kDay, QTime(h, m)); };
        // The product and its 50 opening units are dated the day before, which leaves the day
        // itself with sales events alone.
        clock.set(QDateTime(kDay.addDays(-1), QTime(9, 0)));
        const Product tea = c().read(productRepositoryProvider)
                                .createProduct({.name = QStringLiteral(u"شاي"),
                                                .tenantId = QStringLiteral("t1"),
                                                .costPrice = 600,
                                                .unitPrice = 1100});
        c().read(stockServiceProvider).recordOpeningStock(tea, 50, 600);
        InvoiceService& invoices = c().read(invoiceServiceProvider);
        const QString t1 = QStringLiteral("t1");
        // At 1,100 a unit, teas(3) comes to 3,300, teas(1) to 1,100 and teas(5) to 5,500.
        const auto teas = [&](double quantity) {
            return std::vector<InvoiceLineInput>{{.productId = tea.id,
                                                  .description = QStringLiteral(u"شاي"),
                                                  .quantity = quantity,
                                                  .unitPrice = 1100}};
        };

        clock.set(at(9));
        // A sale without a customer, hence allowAnonymousSale. It is paid in full at once, so it
        // adds 3,300 to sales and nothing to the unpaid figure.
        const Invoice counter = invoices.createSalesInvoice({.currency = QStringLiteral("SDG"),
                                                             .invoiceDate = clock.now(),
                                                             .lines = teas(3),
                                                             .tenantId = t1,
                                                             .allowAnonymousSale = true});
        invoices.recordPayment(counter.id, QStringLiteral("cash"), t1, 3300);
        clock.set(at(10));
        const Invoice credit = sell(500, clock.now());
        clock.set(at(11));
        invoices.recordPayment(credit.id, QStringLiteral("cash"), t1, 200);
        clock.set(at(12));
        invoices.recordPayment(credit.id, QStringLiteral("bank"), t1, 100);
        clock.set(at(13));
        // The front of the list has to be the bank payment of 100, the later of the two. Were the
        // 200 reversed instead, 400 of this invoice would stay open and the unpaid figure would
        // read 1,450, not 1,350.
        const DebtPayment banked = invoices.getInvoicePayments(credit.id).front();
        invoices.reverseInvoicePayment(credit.id, banked.id, QStringLiteral(u"شيك مرتجع"), t1);
        clock.set(at(14));
        // The return refers to a sold line by its id, so the invoice is read again with its lines.
        // The line is copied out of the temporary result.
        const auto soldLine =
            c().read(invoiceRepositoryProvider).getInvoiceWithLines(counter.id)->lines.at(0);
        // One of the three units goes back for cash, which takes 1,100 off sales.
        invoices.createSalesReturn(counter.id, {{soldLine.id, 1}}, ReturnRefund::cash, t1);
        clock.set(at(15));
        Invoice corrected = invoices.createSalesInvoice({.customerId = customer().id,
                                                         .currency = QStringLiteral("SDG"),
                                                         .invoiceDate = clock.now(),
                                                         .lines = teas(1),
                                                         .tenantId = t1});
        invoices.recordPayment(corrected.id, QStringLiteral("cash"), t1, 50);
        clock.set(at(16));
        // The correction hands back the id of a replacement that is still a draft; it counts once
        // postDraftInvoice has run. The 50 already paid stays with the sale, leaving 1,050 owed.
        // Counting the replaced invoice as well would give 4,900 in sales.
        const auto replacement = invoices.correctPostedInvoice(corrected.id, QStringLiteral(u"سعر خاطئ"), t1);
        clock.set(at(17));
        invoices.postDraftInvoice(replacement.invoiceId, t1);
        // Made without an accounting entry and left unposted: its 5,500 must stay out of the
        // figures and out of the count of sales.
        invoices.createSalesInvoice({.customerId = customer().id,
                                     .currency = QStringLiteral("SDG"),
                                     .invoiceDate = clock.now(),
                                     .lines = teas(5),
                                     .tenantId = t1,
                                     .createAccountingEntry = false});
        // The screens are opened with the clock still on this day, so their "today" is the seeded
        // one.
        clock.set(at(18));
    }
    // A label that doesn't exist yet reads as empty text, which lets the waits below poll while a
    // screen is still being built.
    QString labelText(const char* name) const {
        auto* label = named<QLabel>(name);
        return label ? label->text() : QString();
    }
    // The Arabic currency symbol goes first because its own dot would pass the filter and spoil
    // the number. Grouping commas and Latin currency codes fall to the filter: "3,800.00 SDG"
    // becomes "3800.00".
    static QString digits(QString text) {
        text.remove(QStringLiteral("ج.س"));
        text.removeIf([](QChar c) { return !c.isDigit() && c != u'.'; });
        return text;
    }
};

TEST_F(DayFiguresScreens, TheScreensShowTheDayAsTheLedgerHasIt) {
    seedDay();
    // Six looks of three screens: each needs its own window and load.
    for (const Scene& s : screenshotScenes(QString())) {
        if (s.width != kDesktopWidth)
            continue;
        SCOPED_TRACE(s.name.toStdString());
        const QString look = s.name.mid(1);

        openAt(QStringLiteral("/invoices"), s.locale, s.width, s.theme);
        ASSERT_TRUE(waitUntil([&] { return !labelText("figureSalesValue").isEmpty(); }));
        // 3,300 + 500 + 1,100 less the 1,100 returned; nothing bought; 300 + 1,050 owed.
        EXPECT_EQ(digits(labelText("figureSalesValue")), QStringLiteral("3800.00"));
        EXPECT_EQ(digits(labelText("figurePurchasesValue")), QStringLiteral("0.00"));
        EXPECT_EQ(digits(labelText("figureUnpaidValue")), QStringLiteral("1350.00"));
        shoot(QStringLiteral("day_figures_invoices_") + look);
        window.reset();
        settle();

        openAt(QStringLiteral("/"), s.locale, s.width, s.theme);
        // Three sales: the counter sale, the credit sale and the replacement. The wait is for the
        // exact count, and a timeout prints what the label held.
        ASSERT_TRUE(waitUntil([&] { return labelText("todaySalesCount") == QStringLiteral("3"); }))
            << labelText("todaySalesCount").toStdString();
        EXPECT_EQ(digits(labelText("todaySalesValue")), QStringLiteral("3800.00"));
        shoot(QStringLiteral("day_figures_dashboard_") + look);
        window.reset();
        settle();

        openAt(QStringLiteral("/daily-summary"), s.locale, s.width, s.theme);
        // The screen can be missing and its data unset while it loads. Both are checked here, and
        // the dereference below depends on it.
        ASSERT_TRUE(waitUntil([&] {
            return screen<DailySummaryScreen>() && screen<DailySummaryScreen>()->data().has_value();
        }));
        settle();
        const DailySummaryData& data = *screen<DailySummaryScreen>()->data();
        EXPECT_DOUBLE_EQ(data.revenue, 3800);
        // Comes to 3,550. The 100 taken back is left out and the 50 on the corrected sale counts
        // once, while the 1,100 refunded for the return isn't subtracted.
        EXPECT_DOUBLE_EQ(data.debtsCollected, 3300 + 200 + 50);
        shoot(QStringLiteral("day_figures_summary_") + look);
        expectNothingClipped(QStringLiteral("day_figures_summary_") + look);
        window.reset();
        settle();
    }
}

} // namespace day_figures_screens_tests
} // namespace tamvoria::test
