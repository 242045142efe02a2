// Screenshots of a till day's money for a person to look at (build/screenshots):
// counter sales with tax and discounts, the checkout refusing an amount it
// cannot read, the shift sheet closing on the figure
// it shows, the shift history (with a shift an earlier version closed on a
// residue below a cent), and the details sheet of a discounted taxed sale; in
// Arabic and English, light and dark, at 1440 and 420 pixels and in a split
// pane. Each scene also checks that no label is cut off.
#include "core/models/paged_list.h"
#include "core/workspace/workspace_state.h"
#include "decimal_utils/rounding.h"
#include "pos_counter_support.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/shifts_screen.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "presentation/widgets/shell/main_shell.h"
#include "services/shift_service.h"
#include "tables/cash_shifts.h"

#include <QToolButton>

namespace tamvoria::test {
namespace pos_money_look_tests {

class MoneyLookTest : public CounterTest {
  protected:
    // Sugar 2 x 800, milk 600 less 100 and a cart discount of 50, all taxed 5 %;
    // and 2,377.05 taxed 5 %. Returns the discounted sale's invoice id.
    std::shared_ptr<const Product> tv;

    QString daySales() {
        {
            AllowDatabaseOnUiThread seeding;
            // Two closed days: one short by 2.50, and one an earlier version
            // closed on the residue of an unrounded sale (a "shortage" of 0.003).
            const struct {
                const char* id;
                double expected, counted;
            } closed[] = {{"short", 1000, 997.5}, {"residue", 2495.903, 2495.9}};
            for (int day = 0; day < 2; ++day) {
                CashShift s;
                s.id = QString::fromLatin1(closed[day].id);
                s.tenantId = tenant;
                s.profileName = QStringLiteral("هدى");
                s.openedAt = at(2025, 2, 27 + day, 8);
                s.closedAt = s.openedAt.addSecs(8 * 3600);
                s.openingBalance = 0;
                s.expectedBalance = closed[day].expected;
                s.countedBalance = closed[day].counted;
                s.difference = roundTo(closed[day].counted - closed[day].expected, 3);
                db().cashShifts().insert(s);
            }
            clock.set(at(2025, 3, 1, 8));
            c().read(shiftServiceProvider).startShift({.tenantId = tenant, .profileName = QStringLiteral("سامي")});
            clock.advanceSecs(3600);
        }
        const auto sugar = stocked(QStringLiteral("Sugar"), 800, 50, 0, 5, {.nameAr = QStringLiteral("سكر")});
        const auto milk = stocked(QStringLiteral("Milk"), 600, 50, 0, 5, {.nameAr = QStringLiteral("حليب")});
        tv = stocked(QStringLiteral("Television"), 2377.05, 5, 0, 5, {.nameAr = QStringLiteral("تلفاز")});
        cart().clearCart();
        cart().addProduct(sugar);
        cart().addProduct(sugar);
        cart().addProduct(milk);
        cart().updateItemDiscount(milk->id + u'|', 100);
        cart().setGlobalDiscount(50);
        const PosSaleResult discounted = sell();
        EXPECT_TRUE(discounted.success);
        cart().clearCart();
        cart().addProduct(tv);
        EXPECT_TRUE(sell().success);
        return discounted.invoiceId.value_or(QString());
    }
    void shootWith(QWidget* over, const QString& scene) { shootOver(window.get(), over, scene); }
    WorkspaceNotifier& ws() const { return window->shell().workspace(); }
    static QString plain(QString text) { return text.remove(QChar(0x2066)).remove(QChar(0x2069)); }
};

TEST_F(MoneyLookTest, TheShiftCloseTheHistoryAndTheDetailsSheet) {
    const QString discounted = daySales();
    const struct {
        QLocale locale;
        AppThemePreference theme;
        QSize size;
        const char* suffix;
    } looks[] = {
        {QLocale(QLocale::Arabic), AppThemePreference::light, {1440, 900}, "ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {1440, 900}, "en"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, {1440, 900}, "dark_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, {1440, 900}, "dark_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::light, {420, 860}, "phone_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, {420, 860}, "phone_dark_en"},
    };
    for (const auto& look : looks) {
        const QString suffix = QString::fromLatin1(look.suffix);
        SCOPED_TRACE(look.suffix);
        c().read(workspaceProvider).reset(); // one tab, no split, as a new start
        openCounter(look.locale, look.size, look.theme);

        // The checkout says what it cannot take, rather than calling it short
        // (opened by its key, which the desktop counter has).
        if (look.size.width() > 1200) {
            cart().clearCart();
            cart().addProduct(tv);
            search()->setFocus();
            settle();
            press(Qt::Key_F12);
            QWidget* checkout = nullptr;
            ASSERT_TRUE(waitUntil([&] { return (checkout = shown(QStringLiteral("checkoutSheet"))) != nullptr; }));
            checkout->findChild<QLineEdit*>(QStringLiteral("amountField"))->setText(QStringLiteral("1e308"));
            settle();
            EXPECT_TRUE(checkout->findChild<QLabel*>(QStringLiteral("amountUnreadable"))->isVisibleTo(checkout));
            expectWhole(checkout, QStringLiteral("money_checkout_unreadable_") + suffix);
            shootWith(checkout, QStringLiteral("money_checkout_unreadable_") + suffix);
            checkout->close();
            settle();
            cart().clearCart();
        }

        // The close view, counted exactly at the figure shown: no difference line.
        ASSERT_TRUE(waitUntil([&] { return find<QPushButton>("shiftButton")->text() != QString(); }));
        if (look.size.width() > 600)
            QTest::mouseClick(find<QPushButton>("shiftButton"), Qt::LeftButton);
        else
            QTest::mouseClick(find<QToolButton>("shiftButtonMobile"), Qt::LeftButton);
        ShiftSheet* sheet = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            sheet = qobject_cast<ShiftSheet*>(shown(QStringLiteral("shiftSheet")));
            return sheet && sheet->view() == ShiftSheet::View::close;
        }));
        const QString figure = plain(sheet->findChild<QLabel*>(QStringLiteral("expectedValue"))->text())
                                   .section(u' ', 0, 0);
        sheet->findChild<QLineEdit*>(QStringLiteral("countedField"))->setText(figure);
        settle();
        EXPECT_FALSE(sheet->findChild<QLabel*>(QStringLiteral("liveDifference"))->isVisibleTo(sheet));
        expectWhole(sheet, QStringLiteral("money_shift_close_") + suffix);
        shootWith(sheet, QStringLiteral("money_shift_close_") + suffix);
        sheet->close();
        settle();

        window->router().go(QStringLiteral("/shifts"));
        ASSERT_TRUE(waitUntil([&] {
            auto* history = find<ShiftsScreen>("shiftsScreen");
            return history && history->shownState() == QStringLiteral("list");
        }));
        settle();
        expectNothingClipped(QStringLiteral("money_shift_history_") + suffix);
        shoot(QStringLiteral("money_shift_history_") + suffix);

        window->router().go(QStringLiteral("/invoices?open=") + discounted);
        InvoicesScreen* invoices = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            invoices = find<InvoicesScreen>("invoicesScreen");
            return invoices && invoices->openDetailsSheet() &&
                   invoices->openDetailsSheet()->findChild<QWidget*>(QStringLiteral("invoiceDetailsTotal"));
        }));
        waitForReads();
        InvoiceDetailsSheet* details = invoices->openDetailsSheet();
        expectWhole(details->host(), QStringLiteral("money_details_") + suffix);
        if (details->host()->isWindow())
            shootWith(details->host(), QStringLiteral("money_details_") + suffix);
        else
            shoot(QStringLiteral("money_details_") + suffix);

        // The history beside the invoices in a split pane, the sale's details open.
        if (look.size.width() > 1200) {
            details->closeHost();
            settle();
            ws().openTab(QStringLiteral("/shifts"));
            ws().toggleSplit();
            settle();
            ASSERT_TRUE(ws().state().isSplit());
            ASSERT_TRUE(waitUntil([&] { return invoices->list()->isLoaded() && !invoices->list()->isReading(); }));
            InvoiceDetailsSheet* beside = invoices->openDetails(discounted, invoices->isDesktop());
            ASSERT_TRUE(waitUntil(
                [&] { return beside->findChild<QWidget*>(QStringLiteral("invoiceDetailsTotal")) != nullptr; }));
            waitForReads();
            expectNothingClipped(QStringLiteral("money_split_") + suffix);
            shootWith(beside->host(), QStringLiteral("money_split_") + suffix);
        }
        window.reset();
        settle();
    }
}

} // namespace pos_money_look_tests
} // namespace tamvoria::test
