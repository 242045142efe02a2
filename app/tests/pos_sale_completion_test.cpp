// The end of a sale: the receipt's inputs from the stored invoice and the
// sold cart, the success dialog, and the receipt handed to the recording PDF
// actions; and the receipt's failures.
#include "pos_test_support.h"

#include "presentation/screens/pos/pos_receipt.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"

#include <QDialog>
#include <QPushButton>

namespace tamvoria::test {
namespace pos_sale_completion_tests {

// Builds in memory the invoice a sale would have stored, so the receipt can be checked without a
// database. `total` is what is left after a fixed discount of 5: a total of 432.5 gives a subtotal
// of 437.5, and the one line of two pieces at 218.75 has a line total of 432.5.
InvoiceWithLines storedSale(double total, double paid, std::optional<Contact> contact = std::nullopt) {
    InvoiceWithLines sale;
    sale.invoice.invoiceNumber = QStringLiteral("INV-2025-00012");
    sale.invoice.currency = QStringLiteral("SDG");
    sale.invoice.subtotal = total + 5;
    sale.invoice.discountAmount = 5;
    sale.invoice.totalAmount = total;
    sale.invoice.paidAmount = paid;
    sale.invoice.notes = QStringLiteral("بيع من نقطة البيع\n");
    sale.invoice.invoiceDate = QDateTime(QDate(2025, 3, 1), QTime(9, 30));
    InvoiceLine line;
    line.description = QStringLiteral("Soap (Box)");
    line.quantity = 2;
    line.unitPrice = (total + 5) / 2;
    line.lineTotal = total;
    sale.lines = {line};
    sale.contact = std::move(contact);
    return sale;
}

// The stored sale split with an insurer: 80 % of it covered.
InvoiceWithLines insuredSale(InvoiceWithLines sale) {
    // The amounts are fixed, not worked out from the sale passed in: 346 is 80 % of 432.5 and 86.5
    // is the rest, so they hold only for a stored sale of 432.5.
    sale.invoice.insurerContactId = QStringLiteral("ins");
    sale.invoice.insuranceCoveragePercent = 80;
    sale.invoice.insuranceCoverageAmount = 346;
    sale.invoice.patientCopayAmount = 86.5;
    return sale;
}

// The cart as it stood when sold, with one product at 432.5. Passing an insurer's name also sets
// an insurer id; the coverage is given apart, so a cart may name an insurer and still cover
// nothing.
PosCartState soldCart(const QString& method, double received,
                      std::optional<QString> customerName = std::nullopt,
                      std::optional<QString> insurer = std::nullopt, double coverage = 0) {
    auto p = std::make_shared<Product>();
    p->id = QStringLiteral("p");
    p->unitPrice = 432.5;
    return PosCartState(
        PosCartFields{.items = {PosCartItem(p, 1)},
                      .customerName = std::move(customerName),
                      .insurerContactId = insurer ? std::optional<QString>("ins") : std::nullopt,
                      .insurerName = std::move(insurer),
                      .insuranceCoveragePercent = coverage,
                      .paymentMethod = method,
                      .amountReceived = received});
}

TEST(PosReceipt, FiguresFromTheInvoiceCashAndNamesFromTheCart) {
    Contact amna;
    amna.name = QStringLiteral("Amna");
    amna.nameAr = QStringLiteral("آمنة");
    Tenant shop;
    shop.companyName = QStringLiteral("Corner Shop");
    shop.companyNameAr = QStringLiteral("متجر الزاوية");
    shop.phone = QStringLiteral("0912");
    // An empty optional means that the receipt has no such figure or name at all, which is not the
    // same as zero. Cash of 500 against 432.5 gives change of 67.5, while cash of exactly 432.5
    // gives no change. For the insured sale the change is counted from the patient's 86.5: 100
    // received leaves 13.5.
    const struct {
        const char* name;
        InvoiceWithLines sale;
        PosCartState cart;
        std::optional<double> received, change;
        std::optional<QString> customer, insurer;
    } cases[] = {
        {"cash with change", storedSale(432.5, 432.5), soldCart(pos_payment::cash, 500), 500.0, 67.5,
         std::nullopt, std::nullopt},
        {"exact cash not typed", storedSale(432.5, 432.5), soldCart(pos_payment::cash, 0), 432.5,
         std::nullopt, std::nullopt, std::nullopt},
        {"card pays what the invoice says", storedSale(432.5, 432.5), soldCart(pos_payment::card, 432.5),
         432.5, std::nullopt, std::nullopt, std::nullopt},
        {"on account", storedSale(432.5, 0, amna), soldCart(pos_payment::credit, 0, QStringLiteral("آمنة")),
         std::nullopt, std::nullopt, QStringLiteral("Amna"), std::nullopt},
        {"the walk-in customer chosen", storedSale(432.5, 432.5),
         soldCart(pos_payment::bankak, 432.5, QStringLiteral("عميل عادي")), 432.5, std::nullopt,
         QStringLiteral("عميل عادي"), std::nullopt},
        {"insured", insuredSale(storedSale(432.5, 86.5, amna)),
         soldCart(pos_payment::cash, 100, QStringLiteral("آمنة"), QStringLiteral("Shiekan"), 80), 100.0, 13.5,
         QStringLiteral("Amna"), QStringLiteral("Shiekan")},
        {"an insurer without coverage", storedSale(432.5, 432.5),
         soldCart(pos_payment::cash, 432.5, std::nullopt, QStringLiteral("Shiekan"), 0), 432.5, std::nullopt,
         std::nullopt, std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const PosReceiptPdfInput in = posReceiptInput(k.sale, shop, k.cart);
        // The optionals are compared exactly, without a tolerance. This works because 432.5, 67.5
        // and 13.5 are halves, which a double holds without rounding.
        EXPECT_EQ(in.amountReceived, k.received);
        EXPECT_EQ(in.change, k.change);
        // With a contact on the invoice its `name` is expected, Amna, although the cart carries
        // the Arabic one. The cart's name is expected where the invoice has no contact, as for the
        // walk-in customer.
        EXPECT_EQ(in.customerName, k.customer);
        EXPECT_EQ(in.insurerName, k.insurer);
        EXPECT_EQ(in.paymentMethod, k.cart.paymentMethod());
        EXPECT_EQ(in.invoiceNumber, QStringLiteral("INV-2025-00012"));
        EXPECT_DOUBLE_EQ(in.total, 432.5);
        // The subtotal tells the two sources apart: the invoice says 437.5, whereas the cart's
        // single item would add up to 432.5.
        EXPECT_DOUBLE_EQ(in.subtotal, 437.5);
        EXPECT_DOUBLE_EQ(in.discount, 5);
        EXPECT_EQ(in.notes, k.sale.invoice.notes);
        EXPECT_EQ(in.businessNameAr, QStringLiteral("متجر الزاوية"));
        ASSERT_EQ(in.items.size(), 1u);
        EXPECT_EQ(in.items[0].description, QStringLiteral("Soap (Box)"));
    }
    const PosReceiptPdfInput noCompany =
        posReceiptInput(storedSale(1, 1), std::nullopt, soldCart(pos_payment::cash, 1));
    EXPECT_FALSE(noCompany.businessName.has_value());
    EXPECT_FALSE(noCompany.businessPhone.has_value());
    EXPECT_EQ(posReceiptFileName(QStringLiteral("INV-2025-00012")),
              QStringLiteral("إيصال_INV-2025-00012.pdf"));
}

class PosSaleCompletionTest : public PosScreenTest {
  protected:
    // Sells one line of 432.5 by `method` through the sheet; the success dialog is up.
    QWidget* sellThroughTheSheet(const QString& method) {
        // A new product is stocked on each call, so repeated sales in one test do not use up the
        // same stock. The customer has a name but no id, which makes this a walk-in sale with a
        // name for the receipt.
        cart().addProduct(stocked(QStringLiteral("Soap"), 432.5));
        cart().setCustomer(std::nullopt, QStringLiteral("عميل عادي"));
        cart().setPaymentMethod(method);
        openCheckout();
        tap(part<QPushButton>("completeSaleButton"));
        // Googletest's fatal assertions need a function returning void, so a failure here is only
        // recorded; the caller has to check the returned dialog for null before using it.
        EXPECT_TRUE(waitForSaleEnd());
        return shown(QStringLiteral("saleSuccessDialog"));
    }
    QString lastInvoiceNumber() { return lastInvoice().invoiceNumber; }
};

TEST_F(PosSaleCompletionTest, TheSuccessDialogOffersANewSaleOrTheReceipt) {
    QWidget* success = sellThroughTheSheet(pos_payment::card);
    ASSERT_NE(success, nullptr);
    EXPECT_EQ(success->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("تمت العملية بنجاح!"));
    EXPECT_EQ(success->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("رقم الفاتورة: ") + ltrIsolated(lastInvoiceNumber()) +
                  QStringLiteral("\nهل تريد طباعة الإيصال؟"));
    // A press outside does not close it.
    QTest::mouseClick(host.get(), Qt::LeftButton, {}, QPoint(2, 2));
    settle();
    EXPECT_NE(shown(QStringLiteral("saleSuccessDialog")), nullptr);

    tap(success->findChild<QPushButton*>(QStringLiteral("newSaleButton")));
    settle();
    EXPECT_EQ(shown(QStringLiteral("saleSuccessDialog")), nullptr);
    EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);
    EXPECT_TRUE(cart().state().isEmpty());
    EXPECT_EQ(cart().state().paymentMethod(), pos_payment::card);
    EXPECT_TRUE(pdfPlatform.printCalls.empty());
}

// The next customer's scan may arrive while the dialog shows: its keys never
// press a button. Printing has a key of its own that no scanner types.
TEST_F(PosSaleCompletionTest, TheSuccessDialogKeepsAScannersKeysFromItsButtons) {
    // A case runs in the order of its fields: focus, typed text, then `key`. Without a `key` the
    // end of the scan is left to the pause. `scanned` is the code that must come out, empty when
    // none may, and `receipt` says whether the PDF actions must open.
    const struct {
        const char* name;
        bool printFocused; // Tab moved the focus to the print button first
        QString typed;     // typed as a scanner types it, before `key`
        std::optional<Qt::Key> key;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        bool closes;
        QString scanned;
        bool receipt;
    } cases[] = {
        {"Escape", false, {}, Qt::Key_Escape, {}, true, {}, false},
        {"Enter alone", false, {}, Qt::Key_Return, {}, true, {}, false},
        {"a scan ending with Enter",
         false,
         QStringLiteral("6001"),
         Qt::Key_Return,
         {},
         true,
         QStringLiteral("6001"),
         false},
        {"a scan ending with Enter on the print button",
         true,
         QStringLiteral("60 01"),
         Qt::Key_Enter,
         {},
         true,
         QStringLiteral("60 01"),
         false},
        {"a scan ending with Tab",
         true,
         QStringLiteral("B2026-117"),
         Qt::Key_Tab,
         {},
         true,
         QStringLiteral("B2026-117"),
         false},
        {"a scan without an end, after its pause",
         true,
         QStringLiteral("7001"),
         std::nullopt,
         {},
         true,
         QStringLiteral("7001"),
         false},
        {"a function key", false, {}, Qt::Key_F12, {}, false, {}, false},
        {"Ctrl+P", false, {}, Qt::Key_P, Qt::ControlModifier, true, {}, true},
        {"Enter on the print button reached by Tab", true, {}, Qt::Key_Return, {}, true, {}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        scannedCodes.clear();
        QWidget* success = sellThroughTheSheet(pos_payment::cash);
        ASSERT_NE(success, nullptr);
        auto* print = success->findChild<QPushButton*>(QStringLiteral("printReceiptButton"));
        // The new-sale button has the focus from the start, which is why a bare Enter closes the
        // dialog without opening a receipt.
        EXPECT_TRUE(success->findChild<QPushButton*>(QStringLiteral("newSaleButton"))->hasFocus());
        EXPECT_EQ(print->text(), QStringLiteral("طباعة  ") + ltrIsolated(QStringLiteral("(Ctrl+P)")));
        // A Tab with nothing typed before it moves the focus, whereas a Tab right after B2026-117
        // ends a scan and closes the dialog. The print button is focused first because a scan's
        // Enter, or the space in 60 01, would press it if the key got through.
        if (k.printFocused) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_TRUE(print->hasFocus());
        }
        if (!k.typed.isEmpty())
            QTest::keyClicks(QApplication::focusWidget(), k.typed);
        if (k.key)
            QTest::keyClick(QApplication::focusWidget(), *k.key, k.modifiers);
        // The wait is needed for the scan without an end key: the dialog closes only once the
        // pause has run out, not on the last character.
        if (k.closes)
            ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("saleSuccessDialog")) == nullptr; }));
        settle();
        EXPECT_EQ(shown(QStringLiteral("saleSuccessDialog")) != nullptr, !k.closes);
        if (!k.scanned.isEmpty())
            EXPECT_TRUE(waitUntil([&] { return !scannedCodes.isEmpty(); }));
        // Comparing whole lists catches a code reported twice, a code split in parts and, for the
        // keys that are no scan, any code at all.
        EXPECT_EQ(scannedCodes, k.scanned.isEmpty() ? QStringList() : QStringList{k.scanned});
        if (k.receipt)
            EXPECT_TRUE(waitUntil([] { return shown(QStringLiteral("pdfActionsSheet")) != nullptr; }));
        else
            EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);
        // F12 leaves the success dialog open, and the receipt cases leave the PDF actions open.
        // Either would still be found by `shown` in the next case, so both are ended here; a cast
        // of null gives null, so a dialog that is not there is passed over.
        for (const char* open : {"saleSuccessDialog", "pdfActionsSheet"})
            if (auto* w = qobject_cast<QDialog*>(shown(QString::fromLatin1(open))))
                w->done(0);
        settle();
    }
    // Even the two cases that open the PDF actions print nothing: printing waits for a button in
    // that sheet.
    EXPECT_TRUE(pdfPlatform.printCalls.empty());
}

TEST_F(PosSaleCompletionTest, ThePrintedReceiptIsTheStoredInvoicePaidByBankApp) {
    QWidget* success = sellThroughTheSheet(pos_payment::bankak);
    ASSERT_NE(success, nullptr);
    tap(success->findChild<QPushButton*>(QStringLiteral("printReceiptButton")));
    ASSERT_TRUE(waitUntil([] { return shown(QStringLiteral("pdfActionsSheet")) != nullptr; }));
    EXPECT_EQ(shown(QStringLiteral("receiptWaitDialog")), nullptr);
    tap(shown(QStringLiteral("pdfActionsSheet"))->findChild<QPushButton*>(QStringLiteral("printPdfButton")));
    ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.printCalls.empty(); }));
    const QString number = lastInvoiceNumber();
    EXPECT_EQ(pdfPlatform.printCalls[0].jobName,
              QStringLiteral("receipt_") + number + QStringLiteral(".pdf"));
    // The bytes handed to the printer are read again, so these checks see the text in the finished
    // document and not the input it was made from.
    const PdfReadBack receipt(pdfPlatform.printCalls[0].pdf);
    EXPECT_TRUE(receipt.hasText(QStringLiteral("bankak")));
    EXPECT_TRUE(receipt.hasText(number));
    EXPECT_TRUE(receipt.hasText(QStringLiteral("عميل عادي")));
}

TEST_F(PosSaleCompletionTest, ReceiptFailuresAreShownInRed) {
    openHost();
    // Both results claim a successful sale, so the failure lies in the receipt alone: the first
    // has no invoice id to look up, the second has an id that finds no invoice.
    const struct {
        PosSaleResult result;
        QString message;
        int durationMs;
    } cases[] = {
        {PosSaleResult{.success = true}, QStringLiteral("تعذر تحديد الفاتورة الخاصة بالإيصال"), 3000},
        {PosSaleResult{.success = true, .invoiceId = QStringLiteral("no-such-invoice")},
         QStringLiteral("فشل إعداد الإيصال: تعذر تحميل بيانات الإيصال"), 4000},
    };
    for (const auto& k : cases) {
        QFuture<void> done = pos::showReceiptActions(context(), host.get(), k.result, PosCartState::empty());
        ASSERT_TRUE(waitUntil([&] { return done.isFinished(); }));
        settle();
        // Checked for null first, because the lines below read through the pointer. The two
        // messages differ, so a bar left from the first case cannot pass for the second.
        ASSERT_NE(SnackBar::current(host.get()), nullptr);
        EXPECT_EQ(SnackBar::current(host.get())->text(), k.message);
        EXPECT_EQ(SnackBar::current(host.get())->tone(), MessageTone::error);
        EXPECT_EQ(SnackBar::current(host.get())->durationMs(), k.durationMs);
        EXPECT_EQ(shown(QStringLiteral("receiptWaitDialog")), nullptr);
        EXPECT_EQ(shown(QStringLiteral("pdfActionsSheet")), nullptr);
    }
}

TEST_F(PosSaleCompletionTest, ASaleComputesItsFiguresAgain) {
    int builds = 0;
    make({pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform)),
          invoiceStatsProvider.overrideWith([&builds](ProviderRef&) {
              ++builds;
              return readyFuture(InvoiceStats{});
          })});
    // The listener keeps the figures in use while the sale runs; `watching` has to stay in scope
    // for that.
    auto watching = c().listen(invoiceStatsProvider, [](const auto&) {});
    // Read after listening, so a build caused by the listener itself is not counted as the sale's.
    const int before = builds;
    ASSERT_NE(sellThroughTheSheet(pos_payment::cash), nullptr);
    EXPECT_GT(builds, before);
}

} // namespace pos_sale_completion_tests
} // namespace tamvoria::test
