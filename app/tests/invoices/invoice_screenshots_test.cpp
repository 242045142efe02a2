// The invoice screens in the routed window: "/invoices" opens the real list
// (not the pending page), and screenshots of the wide list with its figures and
// a filter, the narrow list on each page, the details (top and bottom: the
// payments and the action area) of an insured partly paid sale, a partly paid
// sale, a draft and a purchase, and the return dialog, in Arabic and English,
// light and dark, at desktop and phone widths.
#include "invoices/invoice_window_fixture.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/widgets/common/swipe_pages.h"
#include "providers/invoice_providers.h"
#include "services/invoice_service.h"

#include <QAbstractButton>
#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace invoice_screenshot_tests {

// Seeds six invoices once, then walks the real screens over them and saves pictures, with few
// value checks of its own. Each look opens a new window, shoots the list, then opens the details
// of the invoices that seed() returned, by id, at the top and scrolled to the bottom. A second
// pass, once per language, opens a sale's return dialog and cancels it. Reads finish after the
// event loop turns, so the steps wait for a widget or a list state before they touch or shoot it.
// Window, screen and sheet pointers hold only until the next window is opened.
class InvoiceScreenshotsTest : public InvoiceWindowTest {
  protected:
    // The invoices whose details are shot, by the name of their shots.
    std::vector<std::pair<QString, QString>> seed() {
        // Stays in scope to the end of seed(), so it covers every service call and the direct row
        // read below.
        AllowDatabaseOnUiThread seeding;
        InvoiceService& invoices = c().read(invoiceServiceProvider);
        const auto contact = [&](const char16_t* name, const char* type) {
            return addContact(QString::fromUtf16(name), QString::fromLatin1(type),
                              QStringLiteral("0912345678"));
        };
        const Contact amna = contact(u"آمنة عثمان", "customer");
        const Contact omer = contact(u"عمر الطيب", "customer");
        const Contact insurer = contact(u"شركة شيكان للتأمين", "insurer");
        const Contact vendor = contact(u"مخازن النيل", "vendor");
        // Every line is sold with quantity 2, so a sale comes to twice the sum of its prices. A
        // null customer leaves customerId empty and turns allowAnonymousSale on.
        const auto sale = [&](const Contact* to, std::vector<std::pair<const char16_t*, double>> lines,
                              int day, std::optional<InsuranceSaleInput> insurance = std::nullopt,
                              bool post = true) {
            std::vector<InvoiceLineInput> in;
            for (const auto& [name, price] : lines)
                in.push_back({.description = QString::fromUtf16(name), .quantity = 2, .unitPrice = price});
            return invoices.createSalesInvoice({.customerId = to ? std::optional(to->id) : std::nullopt,
                                                .currency = QStringLiteral("SDG"),
                                                .insurance = insurance,
                                                .invoiceDate = at(2025, 2, day, 10),
                                                .lines = in,
                                                .tenantId = QStringLiteral("t1"),
                                                .allowAnonymousSale = !to,
                                                .createAccountingEntry = post});
        };
        // The lines come to 2 × (1200 + 3500) = 9400, which the next payment covers in full. Its
        // date is the earliest of the six, and the return dialog pass relies on that.
        const Invoice first = sale(&amna, {{u"بنادول 500 ملغ", 1200}, {u"شراب كحة", 3500}}, 10);
        invoices.recordPayment(first.id, QStringLiteral("cash"), QStringLiteral("t1"), 9400);
        // 2 × 2500 = 5000, of which 2000 is paid, so 3000 stays open and the sale matches the
        // "partial" filter.
        const Invoice partial = sale(&omer, {{u"فيتامين سي", 2500}}, 12);
        invoices.recordPayment(partial.id, QStringLiteral("bank"), QStringLiteral("t1"), 2000);
        sale(nullptr, {{u"كمامات", 300}}, 13);
        // The nullopt is only there to reach the last argument: without an accounting entry the
        // sale stays a draft.
        const Invoice draft = sale(&amna, {{u"مرهم", 4200}}, 14, std::nullopt, false);
        const Invoice purchase = invoices.createPurchaseInvoice(
            {.supplierId = vendor.id,
             .currency = QStringLiteral("SDG"),
             .invoiceDate = at(2025, 2, 15, 10),
             .lines = {{.description = QStringLiteral(u"كرتونة شاش"), .quantity = 10, .unitPrice = 800}},
             .tenantId = QStringLiteral("t1")});
        const Invoice insured = sale(&omer, {{u"أموكسيسيلين", 6000}, {u"بخاخ ربو", 14000}}, 20,
                                     InsuranceSaleInput{insurer.id, 80, QStringLiteral("CLM-2291")});
        // The patient pays part of the share; the claim stays open.
        const Invoice insuredRow =
            *c().read(databaseProvider).invoices().selectOne(QStringLiteral("WHERE id = ?"), {insured.id});
        // targetDebtId puts the payment on the debt named in the invoice's stored row, which is
        // why that row is read back first.
        invoices.recordPayment(insured.id, QStringLiteral("mobile"), QStringLiteral("t1"), 3000,
                               {.notes = QStringLiteral(u"دفعة أولى"), .targetDebtId = insuredRow.debtId});
        // Moves the clock past the last invoice date, 20 February, before any window is opened.
        clock.set(at(2025, 3, 1, 9));
        // The names do more than label the files: the test compares them with "insured", "draft"
        // and "purchase" to choose its waits and an extra shot.
        return {{QStringLiteral("insured"), insured.id},
                {QStringLiteral("partial"), partial.id},
                {QStringLiteral("draft"), draft.id},
                {QStringLiteral("purchase"), purchase.id}};
    }

    // Gives null while no visible top-level widget has the name, so it can be polled until a
    // dialog appears.
    QWidget* topShown(const QString& name) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
};

TEST_F(InvoiceScreenshotsTest, Screenshots) {
    const auto shown = seed();
    const QString insured = shown.front().second;
    for (const ScreenshotLook& look : desktopAndPhoneLooks()) {
        ASSERT_TRUE(openRouted(look.locale, look.theme, look.size));
        go(QStringLiteral("/invoices"));
        ASSERT_EQ(window->findChild<QWidget*>(QStringLiteral("routePendingPage")), nullptr);
        auto* screen = window->findChild<InvoicesScreen*>();
        ASSERT_TRUE(screen);
        const QString suffix = QString::fromLatin1(look.suffix);
        // The figures are read apart from the list, and the first shot should hold both.
        waitUntil([&] { return c().read(invoiceStatsProvider).hasValue(); });
        settle();
        shoot(QStringLiteral("invoices_list_") + suffix);
        if (screen->isDesktop()) {
            screen->setTab(1);
            screen->setStatusFilter(QStringLiteral("partial"));
            go(QStringLiteral("/invoices?type=sales"));
            // Looked up again after the route change, and the filter is set on the screen found
            // now, so the shot doesn't depend on the earlier pointer.
            screen = window->findChild<InvoicesScreen*>();
            screen->setStatusFilter(QStringLiteral("partial"));
            waitUntil([&] { return screen->list()->isLoaded() && !screen->list()->isReading(); });
            settle();
            shoot(QStringLiteral("invoices_list_filtered_") + suffix);
        }
        // Page 0 is already in the first list shot, so only the sales and purchases pages are
        // left.
        if (!screen->isDesktop())
            for (int page = 1; page < 3; ++page) {
                screen->setTab(page);
                waitUntil([&] { return screen->list()->isLoaded() && !screen->list()->isReading(); });
                auto* pages = screen->findChild<SwipePages*>();
                ASSERT_TRUE(pages);
                EXPECT_TRUE(waitUntil([&] { return !pages->isMoving(); })); // the pages slide
                settle();
                shoot(QStringLiteral("invoices_list_page%1_").arg(page) + suffix);
            }
        // Details open by id, so the draft and the purchase can be shown even while the wide list
        // is filtered to partly paid sales.
        for (const auto& [name, id] : shown) {
            InvoiceDetailsSheet* details = screen->openDetails(id, screen->isDesktop());
            waitUntil([&] { return details->findChild<QWidget*>(QStringLiteral("invoiceDetailsNumber")); });
            // Only the insured and the partly paid sale really wait for a payment's reverse
            // button. The purchase meets the condition at once by its name, and the draft skips
            // it, as neither was given a payment.
            if (name != u"draft")
                waitUntil([&] {
                    return details->findChild<QWidget*>(QStringLiteral("reversePaymentButton")) != nullptr ||
                           name == u"purchase";
                });
            waitForReads();
            const QString scene = QStringLiteral("invoice_details_") + name + u'_' + suffix;
            saveScreenshot(details->host(), scene);
            if (name == u"insured")
                shoot(QStringLiteral("invoice_details_window_") + suffix);
            // The lower half: the payments and the action area.
            auto* scroll = details->findChild<QScrollArea*>(QStringLiteral("invoiceDetailsScroll"));
            // The maximum is taken only after the reads are in, since content arriving later could
            // move the bottom.
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            settle();
            saveScreenshot(details->host(), scene + QStringLiteral("_bottom"));
            details->closeHost();
            settle();
        }
    }
    // The return dialog over the details of a plain sale.
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        InvoicesScreen* screen = invoicesIn(locale);
        ASSERT_TRUE(screen);
        // Rows run newest first, so the last one, index 5 of 6, is the fully paid sale of 10
        // February.
        const QString soldId = screen->list()->model()->rowAt(screen->list()->model()->size() - 1).id;
        InvoiceDetailsSheet* details = screen->openDetails(soldId, true);
        waitUntil([&] {
            return details->findChild<QAbstractButton*>(QStringLiteral("salesReturnButton")) != nullptr;
        });
        details->findChild<QAbstractButton*>(QStringLiteral("salesReturnButton"))->click();
        // Declared outside the wait because the lambda fills it in. The dialog is a top-level
        // window, and its plus button must exist before the click below.
        QWidget* dialog = nullptr;
        waitUntil([&] {
            dialog = topShown(QStringLiteral("salesReturnDialog"));
            return dialog && dialog->findChild<QAbstractButton*>(QStringLiteral("returnPlus"));
        });
        ASSERT_TRUE(dialog);
        dialog->findChild<QAbstractButton*>(QStringLiteral("returnPlus"))->click();
        settle();
        const QString code =
            locale.language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
        saveScreenshot(dialog, QStringLiteral("sales_return_dialog_") + code);
        // Rejecting leaves the return unconfirmed, so the English pass starts from the same sale
        // as the Arabic one. The cast is unchecked: the widget under this name must be a QDialog.
        static_cast<QDialog*>(dialog)->reject();
        details->closeHost();
        settle();
    }
}

} // namespace invoice_screenshot_tests
} // namespace tamvoria::test
