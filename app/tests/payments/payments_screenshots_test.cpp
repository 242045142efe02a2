// Screenshots of the money screens in the routed window, in Arabic and
// English, light and dark, desktop and phone widths: the insurance claims
// (which no longer show the pending page), the transfer verifier opened for an
// invoice, and the payment dialog with its payer choice over the details.
#include "invoices/invoice_window_fixture.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "providers/invoice_providers.h"
#include "services/invoice_service.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTabBar>

namespace tamvoria::test {
namespace payments_screenshot_tests {

// The fixture supplies the routed window and the clock. seed() writes the data once, then the test
// visits the routed screens in each look and the dialogs in each of two languages, all over the
// same invoices.
class PaymentsScreenshotsTest : public InvoiceWindowTest {
  protected:
    // Three insured sales of two insurers, one of them collected; returns the open one of the first.
    Invoice seed() {
        // The guard lives until seed() returns, so every write below is made while it is held.
        AllowDatabaseOnUiThread seeding;
        InvoiceService& invoices = c().read(invoiceServiceProvider);
        const auto contact = [&](const char16_t* name, const char* type) {
            return addContact(QString::fromUtf16(name), QString::fromLatin1(type));
        };
        const Contact amna = contact(u"آمنة عثمان", "customer");
        const Contact omer = contact(u"عمر الطيب", "customer");
        const Contact shiekan = contact(u"شركة شيكان للتأمين", "insurer");
        const Contact blue = contact(u"التأمين الإسلامية", "insurer");
        // Each sale has one line of quantity 2, so the total is twice the price: 10000 at 80
        // percent is a sale of 20000, with 16000 on the insurer and 4000 on the customer.
        const auto sale = [&](const Contact& to, double price, int day, const Contact& insurer,
                              double percent, const QString& reference) {
            return invoices.createSalesInvoice(
                {.customerId = to.id,
                 .currency = QStringLiteral("SDG"),
                 .insurance = InsuranceSaleInput{insurer.id, percent, reference},
                 .invoiceDate = at(2025, 2, day, 10),
                 .lines = {{.description = QStringLiteral(u"أموكسيسيلين"),
                            .quantity = 2,
                            .unitPrice = price}},
                 .tenantId = QStringLiteral("t1")});
        };
        const Invoice first = sale(omer, 10000, 20, shiekan, 80, QStringLiteral("CLM-2291"));
        // Twice 6250.25 gives 12500.50, an amount with decimals, and the empty reference gives a
        // claim without a number.
        sale(amna, 6250.25, 22, blue, 60, QString());
        const Invoice collected = sale(amna, 3000, 12, shiekan, 100, QStringLiteral("CLM-2100"));
        // Twice 3000 at 100 percent is 6000, all on the insurer, so this one payment aimed at the
        // insurer's debt settles the claim completely.
        invoices.recordPayment(collected.id, QStringLiteral("bank"), QStringLiteral("t1"), 6000,
                               {.targetDebtId = collected.insurerDebtId});
        // Fixes the present only after the sales are dated: the open claims of 20 and 22 February
        // are then 9 and 7 days old in every run.
        clock.set(at(2025, 3, 1, 9));
        return first;
    }
};

TEST_F(PaymentsScreenshotsTest, Screenshots) {
    // Seeded once ahead of both loops, because the id is needed in every look and language.
    const Invoice insured = seed();
    for (const ScreenshotLook& look : desktopAndPhoneLooks()) {
        ASSERT_TRUE(openRouted(look.locale, look.theme, look.size));
        const QString suffix = QString::fromLatin1(look.suffix);
        go(QStringLiteral("/insurance-claims"));
        // A picture of the placeholder would be saved without complaint, so its absence is
        // asserted before shooting.
        ASSERT_EQ(window->findChild<QWidget*>(QStringLiteral("routePendingPage")), nullptr);
        // The summary has to hold a value before the picture is taken, or it could show the screen
        // still loading.
        waitUntil([&] { return c().read(insuranceClaimsSummaryProvider).hasValue(); });
        waitForReads();
        shoot(QStringLiteral("insurance_claims_") + suffix);
        expectNothingClipped(QStringLiteral("insurance_claims_") + suffix);

        // The verifier is pushed over the claims and popped at the end of the pass. The amount
        // travels as a route argument, with a half unit so that decimals show.
        window->router().push(QStringLiteral("/verify-transfer"),
                              QVariantMap{{"invoiceId", insured.id}, {"expectedAmount", 12500.5}});
        settle();
        ASSERT_EQ(window->findChild<QWidget*>(QStringLiteral("routePendingPage")), nullptr);
        // The tabs are optional here: a look without the tab bar is shot as it stands, otherwise
        // the second tab is chosen.
        if (auto* tabs = window->findChild<QTabBar*>(QStringLiteral("verifierTabs")))
            tabs->setCurrentIndex(1);
        settle();
        shoot(QStringLiteral("transfer_verifier_") + suffix);
        expectNothingClipped(QStringLiteral("transfer_verifier_") + suffix);
        window->router().pop();
        settle();
    }
    // The payment dialog and the payer choice over the details of the insured sale.
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        InvoicesScreen* screen = invoicesIn(locale);
        ASSERT_TRUE(screen);
        InvoiceDetailsSheet* details = screen->openDetails(insured.id, true);
        // The button is used directly below, so the loop waits until the details have created it.
        waitUntil(
            [&] { return details->findChild<QAbstractButton*>(QStringLiteral("recordPaymentButton")); });
        settle();
        const QString code =
            locale.language() == QLocale::Arabic ? QStringLiteral("ar") : QStringLiteral("en");
        details->findChild<QAbstractButton*>(QStringLiteral("recordPaymentButton"))->click();
        QDialog* dialog = dialogNamed("invoicePaymentDialog");
        ASSERT_TRUE(dialog);
        // Choosing the first payer explicitly keeps the picture independent of the dialog's
        // initial choice.
        dialog->findChild<QComboBox*>(QStringLiteral("payerChoice"))->setCurrentIndex(0);
        settle();
        saveScreenshot(dialog, QStringLiteral("invoice_payment_dialog_") + code);
        // Cancelling stores no payment, so the second language shows the same open amounts as the
        // first.
        dialog->reject();
        settle();
        details->findChild<QAbstractButton*>(QStringLiteral("verifyBankakButton"))->click();
        dialog = dialogNamed("payerChoiceDialog");
        ASSERT_TRUE(dialog);
        settle();
        saveScreenshot(dialog, QStringLiteral("payer_choice_dialog_") + code);
        dialog->reject();
        // The sheet is closed before the next language opens the same invoice again.
        details->closeHost();
        settle();
    }
}

} // namespace payments_screenshot_tests
} // namespace tamvoria::test
