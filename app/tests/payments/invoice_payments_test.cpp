// Payments from the invoice details over a real company: the payment dialog's
// checks in their order and the payer choice of an insured sale, the float
// noise of a remaining amount, a double confirm recording once, and mark as
// paid on an insured sale, a purchase and an invoice with nothing open.
#include "payments_fixture.h"
#include "presentation/screens/invoices/invoice_payment_actions.h"

namespace tamvoria::test {
namespace invoice_payments_tests {

// Drives the invoice details sheet through its two ways of paying, the payment dialog and the
// mark-as-paid button. A test seeds an invoice, opens it through the invoices route, works the
// real widgets, then compares the snack text with the stored invoice and its debt_payments rows.
// Recording finishes after the click returns, so success is waited for, while the dialog's own
// refusals are read straight after confirm(). The sheet is held in a QPointer because its host
// deletes it once closed, and closed() accepts either a null or a hidden sheet.
class InvoicePaymentsTest : public PaymentsTest {
  protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        withRole(AppRole::owner);
    }
    // The wait sits in dialogNamed: on a timeout it records a failure and returns null, so the
    // test carries on with a null dialog unless it asserts.
    QWidget* openPaymentDialog(InvoiceDetailsSheet* d) {
        in<QAbstractButton>(d, "recordPaymentButton")->click();
        return dialogNamed("invoicePaymentDialog");
    }
    void confirm(QWidget* dialog) {
        dialog->findChild<QAbstractButton*>(QStringLiteral("confirmButton"))->click();
        settle();
    }
};

TEST_F(InvoicePaymentsTest, ThePaymentDialogChecksAmountThenPayerThenThePayersPart) {
    // 1000 with 60 % covered: the patient owes 400, the insurer 600; 100 paid.
    const Invoice sale = insuredSale(1000);
    const auto parts = targets(sale);
    ASSERT_EQ(parts.size(), 2u);
    QPointer<InvoiceDetailsSheet> d = openInvoice(sale);
    ASSERT_TRUE(d);
    QWidget* dialog = openPaymentDialog(d);
    ASSERT_TRUE(dialog);
    auto* payer = dialog->findChild<QComboBox*>(QStringLiteral("payerChoice"));
    ASSERT_TRUE(payer);
    // No payer is preselected. The payer refusal further down depends on this, since a default
    // choice would let the amount through to the next check.
    EXPECT_EQ(payer->currentIndex(), -1);
    EXPECT_EQ(plain(payer->itemText(0)), QStringLiteral("Amna (400 SDG)"));
    EXPECT_EQ(plain(payer->itemText(1)), QStringLiteral("Nile Insurance (600 SDG)"));
    // Looks the label up on each call, so the later call reads the text as it stands after the
    // refusals.
    const auto remainingLine = [&] {
        return plain(dialog->findChild<QLabel*>(QStringLiteral("paymentRemaining"))->text());
    };
    EXPECT_EQ(remainingLine(), QStringLiteral("المتبقي: 1000 SDG"));

    // Unreadable amounts are refused before anything else is looked at.
    for (const QString& typed : {QString(), QStringLiteral("1,500"), QStringLiteral("٥٠"),
                                 QStringLiteral("0"), QStringLiteral("-3"), QStringLiteral("abc")}) {
        // No payer is chosen yet either, so getting the amount message here shows that the amount
        // is checked first.
        type(dialog, "paymentAmount", typed);
        confirm(dialog);
        EXPECT_EQ(snack(), QStringLiteral("الرجاء إدخال مبلغ صحيح")) << typed.toStdString();
    }
    // 500 is readable and below the 1000 of the whole invoice, so the missing payer is what stops
    // it. With the patient chosen it is measured against that part's 400 and refused, though it
    // would fit the insurer's 600.
    type(dialog, "paymentAmount", QStringLiteral("500"));
    confirm(dialog);
    EXPECT_EQ(snack(), QStringLiteral("اختر الجهة الدافعة أولاً"));
    payer->setCurrentIndex(0);
    confirm(dialog);
    EXPECT_EQ(snack(), QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة"));
    EXPECT_EQ(remainingLine(), QStringLiteral("المتبقي: 1000 SDG")); // always the whole invoice
    EXPECT_TRUE(paymentsOf(sale.debtId).isEmpty());

    // Spaces around the amount read; the payment goes to the chosen part only.
    type(dialog, "paymentAmount", QStringLiteral(" 150 "));
    confirm(dialog);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تم تسجيل الدفعة"); }));
    EXPECT_TRUE(closed(d));
    EXPECT_EQ(paymentsOf(sale.debtId), QStringList{QStringLiteral("cash 150")});
    EXPECT_TRUE(paymentsOf(sale.insurerDebtId).isEmpty());
    // The invoice's paid amount counts the patient's 150 even though the insurer's debt has no
    // payment.
    EXPECT_EQ(stored(sale.id).paidAmount, 150.0);
    expectHealthyFile();
}

TEST_F(InvoicePaymentsTest, ASinglePartTakesItsRemainingUpToFloatNoiseAndAServiceRefusalKeepsTheInput) {
    // 50.3 - 20 is 30.299999999999997 in binary: 30.3 must still be accepted.
    const Invoice sale = sell(customer(QStringLiteral("Amna")), {50.3});
    pay(sale, 20);
    QPointer<InvoiceDetailsSheet> d = openInvoice(sale);
    ASSERT_TRUE(d);
    QWidget* dialog = openPaymentDialog(d);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QComboBox*>(QStringLiteral("payerChoice")), nullptr);
    // 30.301 is about 0.001 above the remaining amount, while 30.3 is above it by float noise
    // alone. The tolerance therefore has to stay below 0.001.
    type(dialog, "paymentAmount", QStringLiteral("30.301"));
    confirm(dialog);
    EXPECT_EQ(snack(), QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة"));

    // Paid elsewhere meanwhile: the service refuses, the dialog keeps the amount.
    pay(sale, 10);
    type(dialog, "paymentAmount", QStringLiteral("30.3"));
    confirm(dialog);
    ASSERT_TRUE(waitUntil([&] { return snack().startsWith(QStringLiteral("خطأ: ")); }));
    EXPECT_EQ(snack(), QStringLiteral("خطأ: مبلغ الدفعة أكبر من المتبقي على الفاتورة"));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("paymentAmount"))->text(), QStringLiteral("30.3"));
    // Confirm must be usable again after the failed attempt, so the amount can be corrected and
    // resubmitted.
    EXPECT_TRUE(dialog->findChild<QAbstractButton*>(QStringLiteral("confirmButton"))->isEnabled());
    answer("invoicePaymentDialog", "cancelButton");
    d->closeHost();
    settle();

    // A fresh invoice is needed because the first now has only 20.3 open. Here 30.3 reaches the
    // service with the full remainder still there, and the status must become paid despite the
    // noise.
    const Invoice second = sell(customer(QStringLiteral("Badr")), {50.3});
    pay(second, 20);
    d = openInvoice(second);
    dialog = openPaymentDialog(d);
    type(dialog, "paymentAmount", QStringLiteral("30.3"));
    confirm(dialog);
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تم تسجيل الدفعة"); }));
    EXPECT_EQ(stored(second.id).status, QStringLiteral("paid"));
    expectHealthyFile();
}

TEST_F(InvoicePaymentsTest, ADoubleConfirmRecordsOnePayment) {
    const Invoice sale = sell(customer(QStringLiteral("Amna")), {100});
    QPointer<InvoiceDetailsSheet> d = openInvoice(sale);
    ASSERT_TRUE(d);
    QWidget* dialog = openPaymentDialog(d);
    // 40 of 100 is chosen so that a second 40 would still fit, 80 in all. The remaining amount
    // alone would not stop a duplicate, so a single row shows that the repeated confirm was
    // ignored.
    type(dialog, "paymentAmount", QStringLiteral("40"));
    auto* ok = dialog->findChild<QAbstractButton*>(QStringLiteral("confirmButton"));
    QTest::mouseDClick(ok, Qt::LeftButton);
    ok->click();
    drain();
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تم تسجيل الدفعة"); }));
    EXPECT_EQ(paymentsOf(sale.debtId), QStringList{QStringLiteral("cash 40")});
    EXPECT_EQ(stored(sale.id).paidAmount, 40.0);
}

TEST_F(InvoicePaymentsTest, MarkAsPaidPaysThePatientOnlyThenPointsToTheClaims) {
    const Invoice sale = insuredSale(1000);
    QPointer<InvoiceDetailsSheet> d = openInvoice(sale);
    ASSERT_TRUE(d);
    in<QAbstractButton>(d, "markPaidButton")->click();
    ASSERT_TRUE(waitUntil([&] { return closed(d); }));
    // The sheet can close before the message appears, so the text gets a wait of its own.
    EXPECT_TRUE(waitForText([&] { return snack(); },
                            QStringLiteral("تم تسجيل مساهمة المريض. المتبقي على شركة التأمين.")));
    EXPECT_EQ(paymentsOf(sale.debtId), QStringList{QStringLiteral("cash 400")});
    EXPECT_TRUE(paymentsOf(sale.insurerDebtId).isEmpty());
    // The patient's 400 is paid and the insurer's 600 is still open, hence partial.
    EXPECT_EQ(stored(sale.id).status, QStringLiteral("partial"));

    d = openInvoice(stored(sale.id));
    ASSERT_TRUE(d);
    in<QAbstractButton>(d, "markPaidButton")->click();
    // With the patient's part settled, a second click changes nothing: the message differs, the
    // sheet stays open and the insurer's debt is left untouched.
    ASSERT_TRUE(waitUntil([&] { return snack().startsWith(QStringLiteral("مساهمة المريض مسددة")); }));
    EXPECT_TRUE(d->isShown());
    EXPECT_TRUE(paymentsOf(sale.insurerDebtId).isEmpty());
    expectHealthyFile();
}

TEST_F(InvoicePaymentsTest, MarkAsPaidPaysAPurchaseInFullAndClosesSilentlyWhenNothingIsOpen) {
    const Invoice bought = purchase(250);
    QPointer<InvoiceDetailsSheet> d = openInvoice(bought);
    ASSERT_TRUE(d);
    in<QAbstractButton>(d, "markPaidButton")->click();
    ASSERT_TRUE(waitUntil([&] { return closed(d); }));
    EXPECT_TRUE(waitForText([&] { return snack(); }, QStringLiteral("تم تحديث حالة الفاتورة")));
    EXPECT_EQ(paymentsOf(bought.debtId), QStringList{QStringLiteral("cash 250")});
    EXPECT_EQ(stored(bought.id).status, QStringLiteral("paid"));

    // Nothing open (the sheet still showing an older read): it closes, nothing is written.
    const Invoice sale = sell(customer(QStringLiteral("Amna")), {80});
    d = openInvoice(sale);
    ASSERT_TRUE(d);
    // The stored sale still has 80 open; only this copy says it is settled. The action is called
    // directly so that it receives the copy.
    Invoice settled = sale;
    settled.paidAmount = settled.totalAmount;
    // Counts the whole table, so a payment written to any debt would show. The count already
    // includes the purchase's 250.
    const int before = rows(QStringLiteral("SELECT COUNT(*) FROM debt_payments"));
    QFuture<void> marking = c().read(invoicePaymentActionsProvider).markAsPaid(d, settled);
    ASSERT_TRUE(waitUntil([&] { return marking.isFinished(); }));
    EXPECT_TRUE(closed(d));
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM debt_payments")), before);
    expectHealthyFile();
}

} // namespace invoice_payments_tests
} // namespace tamvoria::test
