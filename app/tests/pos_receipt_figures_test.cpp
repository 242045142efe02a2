// Receipts of real counter sales read back as text: the lines, the subtotal,
// the discount and the total add up exactly as printed, the sale unit stands
// after the quantity as the cart shows it, and only an insured sale prints
// its insurer.
#include "pos_test_support.h"

#include "core/services/pdf_service/pdf_service.h"
#include "presentation/screens/pos/pos_receipt.h"
#include "presentation/screens/pos/pos_texts.h"
#include "providers/invoice_providers.h"
#include "repositories/invoice_repository.h"

namespace tamvoria::test {
namespace pos_receipt_figures_tests {

class PosReceiptFigures : public PosTest {
  protected:
    struct Printed {
        PosReceiptPdfInput input;
        Invoice invoice;
        QString text;
    };
    // The receipt of a sale as the till makes it, from the stored invoice;
    // nothing printed for a sale that failed (the test fails, the run goes on).
    Printed receiptOf(const PosSaleResult& sold) {
        if (!sold.success || !sold.invoiceId || !sold.cart) {
            ADD_FAILURE() << "the sale failed: " << sold.error.value_or(QString()).toStdString();
            return {};
        }
        AllowDatabaseOnUiThread reading;
        const auto sale = c().read(invoiceRepositoryProvider).getInvoiceWithLines(*sold.invoiceId);
        if (!sale) {
            ADD_FAILURE() << "the sale's invoice is not stored";
            return {};
        }
        const BusinessProfile profile = c().read(businessProfileProvider);
        Printed out;
        out.input = posReceiptInput(*sale, db().getCurrentTenant(), *sold.cart,
                                    [profile](const QString& unit) { return pos::unitLabel(profile, unit); });
        out.invoice = sale->invoice;
        out.text = PdfReadBack(PdfService::generatePosReceiptPdf(out.input)).text();
        return out;
    }
    // The printed figures add up to the cent, and the total is what was charged.
    static void expectAddsUp(const Printed& p) {
        double lines = 0.0;
        for (const InvoiceItemData& item : p.input.items)
            lines += item.lineTotal;
        EXPECT_NEAR(lines, p.input.subtotal, 1e-9);
        EXPECT_NEAR(p.input.subtotal - p.input.discount + p.input.tax, p.input.total, 1e-9);
        EXPECT_NEAR(p.input.total, p.invoice.totalAmount, 0.005);
        for (const InvoiceItemData& item : p.input.items) {
            EXPECT_TRUE(p.text.contains(comparableText(pdfDisplayNumber(item.lineTotal, 2))))
                << item.description.toStdString();
        }
        for (double figure : {p.input.subtotal, p.input.total})
            EXPECT_TRUE(p.text.contains(comparableText(pdfDisplayCurrency(QStringLiteral("SDG"), figure, 2))))
                << figure;
    }
};

TEST_F(PosReceiptFigures, ACashSaleWithALineAndACartDiscountAddsUpAsPrinted) {
    const auto soap = stocked(QStringLiteral("Soap"), 1100);
    const auto rice = stocked(QStringLiteral("Rice"), 3150);
    const auto oil = stocked(QStringLiteral("Oil"), 500);
    cart().addProduct(soap);
    cart().updateQuantity(cart().state().items()[0].key(), 3);
    cart().addProduct(rice);
    cart().updateQuantity(cart().state().items()[1].key(), 2);
    cart().addProduct(oil);
    cart().updateItemDiscount(cart().state().items()[2].key(), 50);
    cart().setGlobalDiscount(400);
    const Printed p = receiptOf(sell());

    // 3,300 + 6,300 + 500 before any discount; 50 on the oil and 400 on the
    // cart printed once as 450; 9,650 charged.
    ASSERT_EQ(p.input.items.size(), 3u);
    EXPECT_DOUBLE_EQ(p.input.items[0].lineTotal, 3300);
    EXPECT_DOUBLE_EQ(p.input.items[1].lineTotal, 6300);
    EXPECT_DOUBLE_EQ(p.input.items[2].lineTotal, 500);
    EXPECT_DOUBLE_EQ(p.input.subtotal, 10100);
    EXPECT_DOUBLE_EQ(p.input.discount, 450);
    EXPECT_DOUBLE_EQ(p.input.total, 9650);
    expectAddsUp(p);
    EXPECT_TRUE(p.text.contains(comparableText(QStringLiteral("-450 SDG"))));
    EXPECT_EQ(p.text.count(comparableText(QStringLiteral("الخصم"))), 1);
    // Neither the spread discount in a line nor an insurer on an uninsured sale.
    EXPECT_FALSE(p.text.contains(QStringLiteral("2967")));
    EXPECT_FALSE(p.text.contains(comparableText(QStringLiteral("شركة التأمين"))));
}

// A dinar sale as the till makes it: the receipt prints every fil of its
// lines, tax, total and cash, and the note stored with the sale the cash to
// the fil; the printed lines and tax add up to the printed total.
TEST_F(PosReceiptFigures, ADinarSalePrintsItsFilsAndAddsUp) {
    companyIn(QStringLiteral("KWD"));
    cart().setCurrencyDecimals(3); // as the counter does for the company currency
    cart().addProduct(stocked(QStringLiteral("Water"), 0.125));
    cart().updateQuantity(cart().state().items()[0].key(), 3);
    cart().addProduct(stocked(QStringLiteral("Rice"), 12.5, 100, 0, 5));
    cart().addProduct(stocked(QStringLiteral("Soap"), 1.25));
    cart().setAmountReceived(15);
    const Printed p = receiptOf(sell());

    EXPECT_EQ(p.invoice.currency, QStringLiteral("KWD"));
    EXPECT_NEAR(p.invoice.totalAmount, 14.75, 1e-9);
    EXPECT_TRUE(p.invoice.notes.value_or(QString()).contains(
        QStringLiteral("المبلغ المستلم: 15.000\nالباقي: 0.250\n")))
        << p.invoice.notes.value_or(QString()).toStdString();
    for (const QString& figure :
         {QStringLiteral("3 حبة x 0.125"), QStringLiteral("0.375"), QStringLiteral("12.500"),
          QStringLiteral("1.250"), QStringLiteral("14.125 KWD"), QStringLiteral("0.625 KWD"),
          QStringLiteral("14.750 KWD"), QStringLiteral("15.000 KWD"), QStringLiteral("0.250 KWD")})
        EXPECT_TRUE(p.text.contains(comparableText(figure))) << figure.toStdString() << "\n"
                                                             << p.text.toStdString();
    for (const QString& gone : {QStringLiteral("0.38"), QStringLiteral("14.13"), QStringLiteral("0.63")})
        EXPECT_FALSE(p.text.contains(comparableText(gone))) << gone.toStdString();
    // 0.375 + 12.500 + 1.250 = 14.125; with 0.625 of tax, 14.750.
    EXPECT_NEAR(p.input.items[0].lineTotal + p.input.items[1].lineTotal + p.input.items[2].lineTotal,
                p.input.subtotal, 1e-9);
    EXPECT_NEAR(p.input.subtotal + p.input.tax - p.input.discount, p.input.total, 1e-9);
}

TEST_F(PosReceiptFigures, APharmacySaleByTheStripPrintsTheStrip) {
    setState(c(), businessTypeProvider, BusinessType::pharmacy);
    const auto tablets = stocked(
        QStringLiteral("Panadol"), 150, 100, 0, 0,
        {.dispensingUnit = QStringLiteral("strip"), .dispensingUnitFactor = 10, .dispensingUnitPrice = 1400});
    cart().addProduct(tablets);
    ASSERT_EQ(cart().state().items()[0].saleUnit(), QStringLiteral("strip"));
    cart().updateQuantity(cart().state().items()[0].key(), 2);
    const Printed p = receiptOf(sell());

    ASSERT_EQ(p.input.items.size(), 1u);
    EXPECT_EQ(p.input.items[0].unit, QStringLiteral("شريط"));
    const QString line =
        pdfDisplayNumber(2, 4) + QStringLiteral(" شريط x ") + pdfDisplayNumber(p.input.items[0].unitPrice, 2);
    EXPECT_TRUE(p.text.contains(comparableText(line))) << p.text.toStdString();
    expectAddsUp(p);
}

TEST_F(PosReceiptFigures, AnInsuredSaleNamesItsInsurerOnItsOwnLine) {
    const auto cream = stocked(QStringLiteral("Cream"), 1000);
    const QString patient = contact(QStringLiteral("Amna"));
    const QString shiekan = insurer(QStringLiteral("Shiekan"));
    cart().addProduct(cream);
    cart().setCustomer(patient, QStringLiteral("Amna"));
    cart().setInsurance(QStringLiteral("CLM-7"), shiekan, QStringLiteral("Shiekan"), 80);
    const Printed p = receiptOf(sell());

    EXPECT_EQ(p.input.insurerName, QStringLiteral("Shiekan"));
    EXPECT_DOUBLE_EQ(p.input.insuranceCoverage.value_or(0), 800);
    EXPECT_DOUBLE_EQ(p.input.patientCopay.value_or(0), 200);
    EXPECT_TRUE(p.text.contains(comparableText(QStringLiteral("شركة التأمين"))));
    EXPECT_TRUE(p.text.contains(QStringLiteral("Shiekan")));
    expectAddsUp(p);
}

} // namespace pos_receipt_figures_tests
} // namespace tamvoria::test
