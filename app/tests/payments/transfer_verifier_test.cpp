// The bank-app transfer verifier over a real company: the checks of the
// operation number and the amount, a duplicate, the route answering the stored
// row, the pending transfers, the prefills; and the bank-app flow of the
// invoice details, where a transfer is stored only together with its payment.
#include "../discard_question_support.h"
#include "payments_fixture.h"
#include "presentation/screens/payments/transfer_recording.h"
#include "presentation/screens/payments/transfer_verifier_screen.h"
#include "providers/party_providers.h"
#include "repositories/bank_transaction_repository.h"

#include <QListView>
#include <QPlainTextEdit>

namespace tamvoria::test {
namespace transfer_verifier_tests {

// Every test starts as the owner with the real verifier screen registered. The helpers split one
// attempt into typing, verifying and reading the table, so a test can repeat attempts on the same
// open screen and check after each what was written.
class TransferVerifierTest : public PaymentsTest {
  protected:
    void SetUp() override {
        PaymentsTest::SetUp();
        withRole(AppRole::owner);
        // Ties the screen's name to its real builder, so pushing /verify-transfer brings up the
        // screen under test.
        showScreen(QStringLiteral("TransferVerifierScreen"), &buildTransferVerifierScreen);
    }
    // Waits for a verifier that is not only created but visible. Running out of time records a
    // failure without ending the test, and the result may then be null.
    TransferVerifierScreen* verifier() {
        TransferVerifierScreen* v = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            v = host ? host->findChild<TransferVerifierScreen*>() : nullptr;
            return v && v->isVisible();
        }));
        return v;
    }
    // Both fields are replaced on each call, so nothing typed for an earlier attempt leaks into
    // the next one.
    void fill(TransferVerifierScreen* v, const QString& reference, const QString& amount) {
        v->findChild<QLineEdit*>(QStringLiteral("referenceField"))->setText(reference);
        v->findChild<QLineEdit*>(QStringLiteral("amountField"))->setText(amount);
    }
    // Waits for the run itself, then lets the screen settle so that its message or dialog is up.
    // The run ends without waiting for the dialog to be answered, which is why tests answer it
    // after this returns. A failed assertion here leaves only this helper, not the calling test.
    void runVerify(TransferVerifierScreen* v) {
        QFuture<void> run = v->verify();
        ASSERT_TRUE(waitUntil([&] { return run.isFinished(); }));
        settle();
    }
    // Counts rows of every status, so a transfer left behind in any state would show.
    int transfers() { return rows(QStringLiteral("SELECT COUNT(*) FROM bank_transactions")); }
    // Goes to the repository instead of the screen, giving an independent row to compare with what
    // the route answered. It is empty when no transfer has the number.
    std::optional<BankTransaction> storedTransfer(const QString& reference) {
        AllowDatabaseOnUiThread reading;
        return c()
            .read(bankTransactionRepositoryProvider)
            .getByReferenceNumber(QStringLiteral("t1"), reference);
    }
};

TEST_F(TransferVerifierTest, ChecksTheNumberAndAmountRefusesADuplicateAndAnswersTheStoredRow) {
    ASSERT_TRUE(openAt());
    // The future finishes when the route ends and carries its answer, so it is kept until the
    // dialog has been closed.
    QFuture<QVariant> answered = router->push(QStringLiteral("/verify-transfer"));
    TransferVerifierScreen* v = verifier();
    ASSERT_TRUE(v);
    // Opened without an invoice: no band and an empty amount.
    EXPECT_EQ(v->findChild<QWidget*>(QStringLiteral("expectedAmountBand")), nullptr);
    EXPECT_EQ(v->findChild<QLineEdit*>(QStringLiteral("amountField"))->text(), QString());

    // The first number is ten characters with its blanks but only eight without them, so counting
    // the blanks would let it through. The other two use a valid number of nine characters, which
    // leaves the amount as the only cause: a grouping comma is not accepted, and zero is not an
    // amount.
    const struct {
        QString reference, amount, message;
    } refused[] = {
        {QStringLiteral(" 12345678 "), QStringLiteral("1500"),
         QStringLiteral("الرجاء إدخال رقم عملية صحيح (9 أرقام على الأقل)")},
        {QStringLiteral("AB1234567"), QStringLiteral("1,500"), QStringLiteral("الرجاء إدخال مبلغ صحيح")},
        {QStringLiteral("AB1234567"), QStringLiteral("0"), QStringLiteral("الرجاء إدخال مبلغ صحيح")},
    };
    for (const auto& r : refused) {
        fill(v, r.reference, r.amount);
        runVerify(v);
        EXPECT_EQ(snack(), r.message) << r.reference.toStdString() << " " << r.amount.toStdString();
    }
    // Checked once after the loop: none of the three refusals may have left a row.
    EXPECT_EQ(transfers(), 0);

    // Nine characters of any kind, blanks around them not counted.
    fill(v, QStringLiteral("  AB1234567 "), QStringLiteral("1500"));
    // The note looks like markup on purpose: it has to come back character for character, which
    // the stored row confirms further down.
    v->findChild<QPlainTextEdit*>(QStringLiteral("notesField"))->setPlainText(QStringLiteral("<b>Osman</b>"));
    runVerify(v);
    QWidget* done = dialogNamed("transferVerifiedDialog");
    ASSERT_TRUE(done);
    EXPECT_EQ(plain(done->findChild<QLabel*>(QStringLiteral("verifiedAmount"))->text()),
              QStringLiteral("1,500.00 ج.س"));
    // Escape does not end it: only "تم" answers the route.
    QTest::keyClick(done, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(done->isVisible());
    answer("transferVerifiedDialog", "doneButton");
    ASSERT_TRUE(waitUntil([&] { return answered.isFinished(); }));
    const std::optional<BankTransaction> stored = storedTransfer(QStringLiteral("AB1234567"));
    ASSERT_TRUE(stored);
    // The type is asserted first because QVariant::value() gives a default object for a type it
    // cannot convert, and the comparison below would then fail with a misleading difference.
    ASSERT_EQ(answered.result().metaType(), QMetaType::fromType<BankTransaction>());
    EXPECT_EQ(answered.result().value<BankTransaction>(), *stored);
    EXPECT_EQ(stored->status, QStringLiteral("verified"));
    EXPECT_EQ(stored->currency, QStringLiteral("SDG"));
    EXPECT_EQ(stored->notes, QStringLiteral("<b>Osman</b>"));
    // The route was opened without an invoice, so the stored transfer is linked to none.
    EXPECT_EQ(stored->invoiceId, std::nullopt);

    // The same number again: the warning, nothing written, the fields kept.
    QFuture<QVariant> again = router->push(QStringLiteral("/verify-transfer"));
    // The first screen ended with its route, so the pointer has to be fetched again for the second
    // one.
    v = verifier();
    fill(v, QStringLiteral("AB1234567"), QStringLiteral("700"));
    runVerify(v);
    ASSERT_TRUE(dialogNamed("duplicateTransferDialog"));
    answer("duplicateTransferDialog", "understoodButton");
    // The count stays at the one row of the first attempt, although this one had another amount,
    // 700: the number alone makes the duplicate.
    EXPECT_EQ(transfers(), 1);
    EXPECT_EQ(v->findChild<QLineEdit*>(QStringLiteral("amountField"))->text(), QStringLiteral("700"));
    // Going back (the typed transfer thrown away) answers nothing.
    popDiscardingTyped(*router);
    ASSERT_TRUE(waitUntil([&] { return again.isFinished(); }));
    // An invalid QVariant is how the opener tells that the user left without a verified transfer.
    EXPECT_FALSE(again.result().isValid());
    expectHealthyFile();
}

TEST_F(TransferVerifierTest, PendingTransfersShowInTheirBandAndPrefillsKeepTheStoredPrecision) {
    ASSERT_TRUE(openAt());
    {
        // The guard is confined to this block, so it is gone before any screen is built.
        AllowDatabaseOnUiThread seeding;
        // The pending row is inserted by hand, because a transfer confirmed on the screen is
        // stored as verified and could not fill the band.
        database().execute(QStringLiteral("INSERT INTO bank_transactions (id, tenant_id, reference_number, "
                                          "amount, currency, verification_method, "
                                          "status, created_at, updated_at) VALUES ('p1', 't1', '998877665', "
                                          "250.5, 'SDG', 'ocr', 'pending', "
                                          "1741341600, 1741341600)"));
    }
    // The band shows the amount as money; the field holds it as typed, at the
    // currency's decimals, and keeps finer digits that were stored.
    const struct {
        // Padding and rounding differ between the two texts: 1250 is padded to 1250.00 in the
        // field, while 33.007 stays whole there and is rounded to 33.01 in the band. 33.0033
        // rounds down to 33.00, so the band alone would hide the stored digits.
        double expected;
        QString field, band;
    } prefills[] = {{1250, QStringLiteral("1250.00"), QStringLiteral("1,250.00")},
                    {12500.5, QStringLiteral("12500.50"), QStringLiteral("12,500.50")},
                    {33.007, QStringLiteral("33.007"), QStringLiteral("33.01")},
                    {33.0033, QStringLiteral("33.0033"), QStringLiteral("33.00")}};
    for (const auto& p : prefills) {
        // The screen is built on the stack without a route or a turn of the event loop, so the
        // prefill has to be complete when the constructor returns. The band needs only the amount
        // passed in: no invoice was seeded under this id.
        TransferVerifierScreen screen(ScreenContext{c(), *router, locale},
                                      {.invoiceId = QStringLiteral("inv"), .expectedAmount = p.expected});
        EXPECT_EQ(screen.findChild<QLineEdit*>(QStringLiteral("amountField"))->text(), p.field);
        EXPECT_EQ(plain(screen.findChild<QLabel*>(QStringLiteral("expectedAmountText"))->text()),
                  QStringLiteral("المبلغ المتوقع: ") + p.band + QStringLiteral(" ج.س"));
    }
    router->push(QStringLiteral("/verify-transfer"));
    TransferVerifierScreen* v = verifier();
    // The pending transfers arrive after the screen is shown, so the band and its badge are
    // checked only once the single row is there.
    ASSERT_TRUE(waitUntil([&] { return v->pending().size() == 1; }));
    EXPECT_TRUE(v->findChild<QWidget*>(QStringLiteral("pendingTransfersBand"))->isVisible());
    EXPECT_EQ(v->findChild<QLabel*>(QStringLiteral("pendingTransfersBadge"))->text(), QStringLiteral("1"));
    v->findChild<QAbstractButton*>(QStringLiteral("showPendingButton"))->click();
    QWidget* list = dialogNamed("pendingTransfersDialog");
    ASSERT_TRUE(list);
    auto* view = list->findChild<QListView*>(QStringLiteral("pendingTransfersList"));
    // Asserted rather than expected, since the next line reads the first row.
    ASSERT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("998877665"));
    answer("pendingTransfersDialog", "closeButton");
    // A verified transfer never joins the pending ones.
    fill(v, QStringLiteral("111222333"), QStringLiteral("10"));
    // This attempt adds a second row to the table, but one with the status verified.
    runVerify(v);
    answer("transferVerifiedDialog", "doneButton");
    drain();
    // Read from the provider because the screen has ended with its route. One entry means that
    // only the inserted row counts as pending.
    EXPECT_EQ(c().read(pendingBankTransactionsProvider).value().size(), 1u);
}

TEST_F(TransferVerifierTest, TheBankAppFlowStoresTheTransferOnlyWithItsPaymentAndEndsOverTheList) {
    // 1000 with 60 % covered: the patient owes 400, the insurer 600.
    const Invoice sale = insuredSale(1000);
    // The sheet closes itself during this flow. A QPointer turns null if the sheet is deleted,
    // where a plain pointer would dangle.
    QPointer<InvoiceDetailsSheet> d = openInvoice(sale);
    ASSERT_TRUE(d);
    // A cancelled payer choice opens nothing and stores nothing.
    in<QAbstractButton>(d, "verifyBankakButton")->click();
    answer("payerChoiceDialog", "cancelButton");
    drain();
    // Cancelling leaves the user where they were: the details stay open and no verifier is
    // created.
    EXPECT_TRUE(d->isShown());
    EXPECT_EQ(host->findChild<TransferVerifierScreen*>(), nullptr);

    in<QAbstractButton>(d, "verifyBankakButton")->click();
    QWidget* choice = dialogNamed("payerChoiceDialog");
    ASSERT_TRUE(choice);
    choice->findChild<QComboBox*>(QStringLiteral("payerChoice"))->setCurrentIndex(0); // the patient
    answer("payerChoiceDialog", "confirmButton");
    TransferVerifierScreen* v = verifier();
    ASSERT_TRUE(v);
    // The details give way to the verifier instead of staying beneath it, which is why the flow
    // later ends over the list.
    EXPECT_TRUE(closed(d));
    // The prefill is what the chosen payer still owes, 400 of the 1000, not the invoice's total.
    EXPECT_EQ(v->findChild<QLineEdit*>(QStringLiteral("amountField"))->text(), QStringLiteral("400.00"));

    // More than the patient's part: refused before anything is written.
    fill(v, QStringLiteral("555666777"), QStringLiteral("400.01"));
    runVerify(v);
    // One hundredth above 400 is enough. This message comes from the screen's own comparison and
    // differs from the service's refusal checked next.
    EXPECT_EQ(snack(), QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة"));
    // A payment the service refuses (paid meanwhile): no transfer is kept.
    payPatient(sale, 100); // lowers the patient's part to 300
    // 350 lies between the two limits: it is below the 400 the screen was opened with, so the
    // screen lets it pass, and above the 300 really open, so the service refuses it. Only such an
    // amount reaches the combined write and makes it fail.
    fill(v, QStringLiteral("555666777"), QStringLiteral("350"));
    runVerify(v);
    EXPECT_EQ(snack(), QStringLiteral("خطأ في تسجيل الدفعة: مبلغ الدفعة أكبر من المتبقي على الجهة المختارة"));
    // The refused payment has to take the transfer with it. A row left here would make the same
    // number a duplicate on the next try.
    EXPECT_EQ(transfers(), 0);
    // The same number again succeeds, without the duplicate warning.
    fill(v, QStringLiteral("555666777"), QStringLiteral("300"));
    runVerify(v);
    // No warning proves the number is still free after the refused attempt.
    EXPECT_EQ(shown(QStringLiteral("duplicateTransferDialog")), nullptr);
    answer("transferVerifiedDialog", "doneButton");
    // The message comes after the dialog is answered and the route has ended, so it is waited for.
    ASSERT_TRUE(waitUntil([&] { return snack() == QStringLiteral("تم تسجيل دفعة 300.00 ج.س من تحويل بنكك"); }));
    EXPECT_EQ(host->findChild<TransferVerifierScreen*>(), nullptr);
    EXPECT_TRUE(host->findChild<InvoicesScreen*>()->isVisible());
    // The earlier cash payment of 100 and the transfer of 300 together settle the patient's 400.
    EXPECT_EQ(paymentsOf(sale.debtId),
              (QStringList{QStringLiteral("cash 100"), QStringLiteral("bankak 300")}));
    // The insurer's 600 must stay untouched, as the transfer was made for the patient alone.
    EXPECT_TRUE(paymentsOf(sale.insurerDebtId).isEmpty());
    const std::optional<BankTransaction> stored = storedTransfer(QStringLiteral("555666777"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->invoiceId, sale.id);
    // The row names the debt as well as the invoice. An insured sale has two debts, so the invoice
    // alone would not tell whose part was paid.
    EXPECT_EQ(stored->debtId, sale.debtId);
    EXPECT_EQ(transfers(), 1);
    expectHealthyFile();
}

TEST_F(TransferVerifierTest, RecordingATransferIsOneTransactionWithItsPayment) {
    const Invoice sale = sell(customer(QStringLiteral("Amna")), {50.3});
    pay(sale, 20);
    // Held to the end of the test, because everything below works on the database directly,
    // without a screen.
    AllowDatabaseOnUiThread direct;
    // This local name hides the fixture's transfers() method, so the count below is written out as
    // a query.
    auto& transfers = c().read(bankTransactionRepositoryProvider);
    auto& payments = invoices();
    const auto record = [&](const QString& reference, double amount) {
        // The outcome comes back in two ways: a stored row, a duplicate or a failed check is
        // reported in the result, while a payment that is refused throws. No currency is given
        // here, and the stored row is still expected in SDG.
        return recordVerifiedTransfer(database(), transfers, payments,
                                      {.amount = amount,
                                       .referenceNumber = reference,
                                       .tenantId = QStringLiteral("t1"),
                                       .invoiceId = sale.id});
    };
    // More than what is open: nothing stays, not even the transfer.
    EXPECT_THROW(record(QStringLiteral("100200300"), 30.31), AppException);
    // 30.31 is one hundredth over the open 30.3, so the payment fails and the transfer is rolled
    // back with it.
    EXPECT_EQ(rows(QStringLiteral("SELECT COUNT(*) FROM bank_transactions")), 0);
    // 30.3 against 50.3 - 20 passes the float noise; the number written in
    // Arabic-Indic digits is the same transfer afterwards.
    const TransferRecording first = record(QStringLiteral("100200300"), 30.3);
    // As doubles, 50.3 - 20 is 30.299999999999997, just below 30.3, so a strict comparison would
    // refuse the exact remaining amount.
    ASSERT_TRUE(first.stored);
    EXPECT_EQ(first.stored->referenceNumber, QStringLiteral("100200300"));
    EXPECT_EQ(first.stored->status, QStringLiteral("verified"));
    EXPECT_EQ(first.stored->currency, QStringLiteral("SDG"));
    // The same tolerance has to hold for the status: the tiny difference must not leave the
    // invoice partly paid.
    EXPECT_EQ(stored(sale.id).status, QStringLiteral("paid"));
    EXPECT_EQ(paymentsOf(sale.debtId).last(), QStringLiteral("bankak 30.3"));
    // The duplicate has to be found before the payment is tried: nothing is open on the sale any
    // more, so an amount of 1 would otherwise end in an exception.
    const TransferRecording twice = record(QStringLiteral("١٠٠٢٠٠٣٠٠"), 1);
    EXPECT_TRUE(twice.duplicate);
    EXPECT_FALSE(twice.stored);
    // A duplicate check that cannot run reports its failure and writes nothing.
    database().execute(QStringLiteral("ALTER TABLE bank_transactions RENAME TO bank_transactions_away"));
    // With the table renamed the lookup itself fails. The failure has to come back as checkError
    // and not pass for "no duplicate", which would let the payment go ahead.
    const TransferRecording unchecked = record(QStringLiteral("700800900"), 1);
    EXPECT_TRUE(unchecked.checkError);
    EXPECT_FALSE(unchecked.stored);
    // The name is put back so that the closing check sees the schema it expects.
    database().execute(QStringLiteral("ALTER TABLE bank_transactions_away RENAME TO bank_transactions"));
    expectHealthyFile();
}

} // namespace transfer_verifier_tests
} // namespace tamvoria::test
