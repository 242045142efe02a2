// Payments on posted invoices worked out by hand: a credit sale paid in two
// parts, exchange differences both ways, the parties of an insured sale, the
// anonymous sale of the till, reversals, the refusals and tolerances, and a
// collection that pays invoice debts through the real invoice service.
#include "invoice_services_fixture.h"

#include "services/collection_service.h"
#include "tables/debt_payments.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Runs payments through the invoice service and compares what was stored with figures worked out
// by hand: journal lines, debt remainders, invoice status and audit rows. A test creates its
// invoices, pays them through pay, recordPayment or a collection, then reads the results back
// through the fixture's lookups. The helpers for the last payment and the last entry pick the
// newest row, so they must be called straight after the write they are meant to inspect. Numbers
// such as INV-2026-00001 are compared literally, so the order in which a test creates invoices
// matters.
class InvoicePayments : public InvoiceTest {
  protected:
    // Sells one line of quantity 1 without a product, so the invoice total is the amount itself
    // and no stock or tax disturbs the figures.
    Invoice creditSale(double amount, const QString& currency = QStringLiteral("SDG"),
                       std::optional<double> rate = std::nullopt) {
        NewSalesInvoice s = sale({line(std::nullopt, 1, amount)});
        s.currency = currency;
        s.exchangeRate = rate;
        return service->createSalesInvoice(s);
    }
    // A reversed payment no longer appears here, and neither does one made on the insurer's debt.
    std::vector<DebtPayment> livePayments(const Invoice& inv) { return service->getInvoicePayments(inv.id); }
    // The entry of the payment recorded last.
    std::optional<QString> lastPaymentEntry() {
        // Sorted by rowid because the test clock stands still between calls, so several payments
        // can share one date. There must be at least one payment row for at(0).
        return db->debtPayments().select(QStringLiteral("ORDER BY rowid DESC LIMIT 1")).at(0).transactionId;
    }
    // For payments that leave no debt_payments row, where lastPaymentEntry has nothing to find.
    std::optional<QString> lastEntry() {
        return db->transactions().select(QStringLiteral("ORDER BY rowid DESC LIMIT 1")).at(0).id;
    }
};

TEST_F(InvoicePayments, ACreditSaleIsPaidInTwoParts) {
    const Invoice sold = creditSale(100);
    clock.advanceSecs(60);
    const Invoice part = pay(sold, 40);
    EXPECT_EQ(part.status, QStringLiteral("partial"));
    EXPECT_EQ(part.paidAmount, 40.0);
    // The invoice and its debt keep separate figures that must agree: 40 paid on the one is 100 -
    // 40 = 60 left on the other.
    EXPECT_EQ(debt(sold.debtId).remainingAmount, 60.0);
    EXPECT_EQ(debt(sold.debtId).status, QStringLiteral("partial"));

    const auto firstEntry = lastPaymentEntry();
    // Each line reads account, debit, credit: the cash account 1100 takes in 40 and the receivable
    // 1200 falls by the same 40.
    EXPECT_EQ(linesOf(firstEntry), (std::vector<Line>{{"1100", 40, 0}, {"1200", 0, 40}}));
    EXPECT_EQ(lineTextsOf(firstEntry), (QStringList{QStringLiteral("استلام دفعة - INV-2026-00001"),
                                                    QStringLiteral("تسوية مدينين - INV-2026-00001")}));
    EXPECT_EQ(entry(firstEntry).description, QStringLiteral("استلام دفعة على فاتورة INV-2026-00001"));
    // No reference was given with the payment, so the entry gets one built from PAY- and the
    // invoice number.
    EXPECT_EQ(entry(firstEntry).reference, QStringLiteral("PAY-INV-2026-00001"));
    EXPECT_EQ(entry(firstEntry).transactionDate, clock.now());
    EXPECT_EQ(journalCodeOf(firstEntry), QStringLiteral("CRJ"));
    const AuditLog row = auditRowsOfAction(QStringLiteral("payment")).back();
    EXPECT_EQ(row.entityType, QStringLiteral("invoice"));
    EXPECT_EQ(row.entityDescription, QStringLiteral("تحصيل INV-2026-00001: 40.0 SDG"));
    // amount is this payment and paidAmount the invoice's running total; they are equal here only
    // because this is the first payment.
    EXPECT_EQ(jsonOf(row.newValue),
              (nlohmann::ordered_json{{"amount", 40.0}, {"paymentMethod", "cash"}, {"paidAmount", 40.0}}));

    // No tolerance worth the name above the remainder.
    const qint64 entries = count(QStringLiteral("transactions"));
    EXPECT_EQ(messageOf<AppException>([&] { pay(sold, 60.0001); }),
              QStringLiteral("مبلغ الدفعة أكبر من المتبقي على الفاتورة"));
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);

    // Gives the second payment a later time than the first, so that newest first has one clear
    // answer below.
    clock.advanceSecs(60);
    // The payment method picks the money account: cash was booked on 1100, bank goes to 1110.
    const Invoice settled = pay(sold, 60, QStringLiteral("bank"));
    EXPECT_EQ(settled.status, QStringLiteral("paid"));
    EXPECT_EQ(linesOf(lastPaymentEntry()), (std::vector<Line>{{"1110", 60, 0}, {"1200", 0, 60}}));
    EXPECT_EQ(debt(sold.debtId).status, QStringLiteral("paid"));
    const auto payments = livePayments(sold);
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[0].amount, 60.0); // newest first
    EXPECT_EQ(payments[0].paymentMethod, QStringLiteral("bank"));
    // The sale put 100 on 1200 and the two payments took off 40 and 60.
    EXPECT_NEAR(balance(QStringLiteral("1200")), 0, 1e-9);
}

TEST_F(InvoicePayments, AForeignPaymentBooksItsExchangeDifferenceOn4900) {
    const Invoice sold = creditSale(100, QStringLiteral("USD"), 2.5);
    // The debt was booked at 2.5, so 10 USD clears 25 from 1200 whatever the rate of the day. At
    // 2.6 the till receives 26, and the extra 1 is a gain, credited to 4900.
    pay(sold, 10, QStringLiteral("cash"), {.exchangeRate = 2.6});
    EXPECT_EQ(linesOf(lastPaymentEntry()),
              (std::vector<Line>{{"1100", 26, 0}, {"1200", 0, 25}, {"4900", 0, 1}}));
    EXPECT_EQ(lineTextsOf(lastPaymentEntry()).back(), QStringLiteral("فروقات صرف USD - INV-2026-00001"));
    // At 2.4 only 24 comes in against the same 25, so the missing 1 is a loss and 4900 is debited.
    pay(sold, 10, QStringLiteral("cash"), {.exchangeRate = 2.4});
    EXPECT_EQ(linesOf(lastPaymentEntry()),
              (std::vector<Line>{{"1100", 24, 0}, {"1200", 0, 25}, {"4900", 1, 0}}));
    // Without a rate of the day the table's rate applies.
    recordRate(QStringLiteral("USD"), 2.5, at(2026, 3, 1));
    pay(sold, 10);
    // The recorded rate equals the invoice's own 2.5, so both sides are 25 and the 4900 line is
    // left out altogether, not booked as zero.
    EXPECT_EQ(linesOf(lastPaymentEntry()), (std::vector<Line>{{"1100", 25, 0}, {"1200", 0, 25}}));

    const QString vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    NewPurchaseInvoice p = purchase(vendor, {line(std::nullopt, 1, 100)});
    p.currency = QStringLiteral("USD");
    p.exchangeRate = 2.5;
    const Invoice bought = service->createPurchaseInvoice(p);
    // The higher rate that was a gain on the sale is a loss on a purchase: 25 is cleared from
    // 2000, 26 leaves the till and 1 is debited to 4900.
    const Invoice paid = pay(bought, 10, QStringLiteral("cash"), {.exchangeRate = 2.6});
    EXPECT_EQ(linesOf(lastPaymentEntry()),
              (std::vector<Line>{{"2000", 25, 0}, {"1100", 0, 26}, {"4900", 1, 0}}));
    EXPECT_EQ(entry(lastPaymentEntry()).description, QStringLiteral("دفع فاتورة BILL-2026-00001"));
    EXPECT_EQ(lineTextsOf(lastPaymentEntry()).at(0), QStringLiteral("تسوية دائنين - BILL-2026-00001"));
    EXPECT_EQ(auditRowsOfAction(QStringLiteral("payment")).back().entityDescription,
              QStringLiteral("سداد BILL-2026-00001: 10.0 USD"));
    EXPECT_EQ(paid.status, QStringLiteral("partial"));
    // The debt is kept in the invoice's currency: 100 - 10 = 90 USD, without the exchange
    // difference.
    EXPECT_EQ(debt(bought.debtId).remainingAmount, 90.0);
}

TEST_F(InvoicePayments, AnInsuredSaleIsPaidByTheChosenParty) {
    const QString insurer = contact(QStringLiteral("Insurer"), QStringLiteral("insurer")).id;
    // The targets below must show this Arabic name for the insurer instead of the name the contact
    // was created with.
    contacts->updateContact(insurer, {.nameAr = QStringLiteral("شركة النيل")});
    NewSalesInvoice s = sale({line(std::nullopt, 1, 200)});
    // The insurer covers 80 percent of 200, which is 160, and the patient owes the other 40. Each
    // share becomes a debt of its own, and its id is what a payment names as its target.
    s.insurance = InsuranceSaleInput{insurer, 80, {}};
    const Invoice sold = service->createSalesInvoice(s);
    EXPECT_EQ(service->getInvoiceReceivableTargets(sold.id),
              (std::vector<InvoiceReceivableTarget>{{"patient", *sold.debtId, "Customer", 40},
                                                    {"insurer", *sold.insurerDebtId, "شركة النيل", 160}}));

    // With two debts open the service does not choose for the caller, even though 10 would fit
    // either one.
    EXPECT_EQ(messageOf<AppException>([&] { pay(sold, 10); }),
              QStringLiteral("هذه الفاتورة تحتوي على أكثر من جهة مستحقة. اختر الجهة التي تم السداد منها."));
    // The limit is the chosen party's remainder: 50 is less than the 200 open on the invoice but
    // more than the patient's 40.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { pay(sold, 50, QStringLiteral("cash"), {.targetDebtId = sold.debtId}); }),
              QStringLiteral("مبلغ الدفعة أكبر من المتبقي على الجهة المختارة"));
    EXPECT_EQ(messageOf<AppException>([&] {
                  pay(sold, 5, QStringLiteral("cash"), {.targetDebtId = QStringLiteral("elsewhere")});
              }),
              QStringLiteral("الجهة المختارة غير موجودة في هذه الفاتورة"));

    // The leading space shows that the target id is trimmed before it is matched with the
    // invoice's debts.
    pay(sold, 40, QStringLiteral("cash"), {.targetDebtId = QStringLiteral(" ") + *sold.debtId});
    EXPECT_EQ(debt(sold.debtId).status, QStringLiteral("paid"));
    // A party that has paid in full drops off the list, which is why the next payment needs no
    // target.
    ASSERT_EQ(service->getInvoiceReceivableTargets(sold.id).size(), 1u);
    const Invoice after = pay(sold, 100, QStringLiteral("bank")); // the one party left
    EXPECT_EQ(debt(sold.insurerDebtId).remainingAmount, 60.0);
    // The invoice counts the payments of both parties, 40 + 100, while each debt counts only its
    // own.
    EXPECT_EQ(after.paidAmount, 140.0);
    EXPECT_EQ(after.status, QStringLiteral("partial"));
    EXPECT_EQ(livePayments(sold).size(), 1u); // claim payments are not the invoice's own debt's
    // 200 sold less 140 paid leaves 60, the same as the insurer's remainder, because both shares
    // were booked on 1200.
    EXPECT_NEAR(balance(QStringLiteral("1200")), 60, 1e-9);
}

// Without a customer there is no debt to pay, so the payment shows only in the invoice's paid
// amount and in the ledger entry.
TEST_F(InvoicePayments, TheTillsAnonymousSaleIsPaidOnTheInvoiceAlone) {
    NewSalesInvoice s = sale({line(std::nullopt, 2, 15)});
    s.customerId = std::nullopt;
    s.allowAnonymousSale = true;
    const Invoice sold = service->createSalesInvoice(s);
    const Invoice paid =
        pay(sold, 30, QStringLiteral("cash"), {.reference = QStringLiteral("POS-1773561600000")});
    EXPECT_EQ(paid.status, QStringLiteral("paid"));
    EXPECT_EQ(count(QStringLiteral("debt_payments")), 0);
    // Read through lastEntry because this payment has no row in debt_payments. The till's own
    // reference replaces the generated PAY- one.
    EXPECT_EQ(entry(lastEntry()).reference, QStringLiteral("POS-1773561600000"));
    EXPECT_TRUE(livePayments(sold).empty());
    EXPECT_EQ(messageOf<AppException>([&] {
                  // The payment id does not matter here: the invoice has no linked payments, which
                  // gets a message of its own instead of the one for an unknown payment.
                  service->reverseInvoicePayment(sold.id, QStringLiteral("p"), QStringLiteral("why"), tenant);
              }),
              QStringLiteral("لا توجد دفعات مرتبطة بهذه الفاتورة."));
}

TEST_F(InvoicePayments, NotesFallBackOnTheReference) {
    const Invoice sold = creditSale(100);
    pay(sold, 10, QStringLiteral("cash"), {.reference = QStringLiteral("TRX-77")});
    // With both given, the note goes on the payment row; the reference stands in for it only when
    // there is no note.
    pay(sold, 10, QStringLiteral("cash"),
        {.notes = QStringLiteral("note"), .reference = QStringLiteral("TRX-78")});
    pay(sold, 10);
    // The clock does not move between the three payments, so rowid is what gives their order.
    const auto rows = db->debtPayments().select(QStringLiteral("ORDER BY rowid"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].notes, QStringLiteral("TRX-77"));
    EXPECT_EQ(entry(rows[0].transactionId).reference, QStringLiteral("TRX-77"));
    EXPECT_EQ(rows[1].notes, QStringLiteral("note"));
    // The generated PAY- reference goes on the entry alone and is not copied into the notes.
    EXPECT_EQ(rows[2].notes, std::nullopt);
    EXPECT_EQ(entry(rows[2].transactionId).reference, QStringLiteral("PAY-INV-2026-00001"));
}

TEST_F(InvoicePayments, APaymentIsReversedWithItsEntryDebtAndPaidAmount) {
    const Invoice sold = creditSale(100);
    pay(sold, 40);
    // The payment and its entry are read before the reversal, because livePayments no longer
    // returns the payment afterwards.
    const DebtPayment payment = livePayments(sold).at(0);
    const Transaction paymentEntry = entry(payment.transactionId);
    // An hour passes so that the date check below can tell the time of the reversal from the time
    // of the payment.
    clock.advanceSecs(3600);

    // A reason made only of spaces counts as no reason.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { service->reverseInvoicePayment(sold.id, payment.id, QStringLiteral("  "), tenant); }),
              QStringLiteral("الرجاء إدخال سبب عكس الدفعة."));
    // Another company gets the same answer as for an invoice that does not exist, so the message
    // does not reveal that it does.
    EXPECT_EQ(messageOf<AppException>([&] {
                  service->reverseInvoicePayment(sold.id, payment.id, QStringLiteral("x"),
                                                 QStringLiteral("t2"));
              }),
              QStringLiteral("الفاتورة غير موجودة"));
    // The payment exists but belongs to the first invoice, so naming this one must be refused. Its
    // 10 stays on 1200 and is part of the balance checked below.
    const Invoice other = creditSale(10);
    EXPECT_EQ(messageOf<AppException>(
                  [&] { service->reverseInvoicePayment(other.id, payment.id, QStringLiteral("x"), tenant); }),
              QStringLiteral("الدفعة غير موجودة في هذه الفاتورة"));

    // The spaces around the reason must be gone in the entry's description and in the audit row.
    service->reverseInvoicePayment(sold.id, payment.id, QStringLiteral(" wrong amount "), tenant);
    const auto reversals = entriesWithReference(QStringLiteral("REV-") + *paymentEntry.transactionNumber);
    ASSERT_EQ(reversals.size(), 1u);
    // The payment's lines with debit and credit swapped: the 40 leaves cash and is owed again.
    EXPECT_EQ(linesOf(reversals[0].id), (std::vector<Line>{{"1100", 0, 40}, {"1200", 40, 0}}));
    EXPECT_EQ(reversals[0].description, QStringLiteral("Reversal of ") + *paymentEntry.transactionNumber +
                                            QStringLiteral(": wrong amount"));
    EXPECT_EQ(reversals[0].transactionDate, clock.now());
    EXPECT_TRUE(livePayments(sold).empty());
    EXPECT_EQ(debt(sold.debtId).remainingAmount, 100.0);
    // With its only payment gone, the debt returns to open and the invoice to pending, not to
    // partial.
    EXPECT_EQ(debt(sold.debtId).status, QStringLiteral("open"));
    EXPECT_EQ(invoice(sold.id).paidAmount, 0.0);
    EXPECT_EQ(invoice(sold.id).status, QStringLiteral("pending"));
    EXPECT_NEAR(balance(QStringLiteral("1100")), 0, 1e-9);
    // The 100 of the first sale is owed again, plus the 10 of the other invoice.
    EXPECT_NEAR(balance(QStringLiteral("1200")), 110, 1e-9);
    const AuditLog row =
        db->auditLogs()
            .select(QStringLiteral("WHERE action = 'reverse_payment' AND entity_type = 'invoice'"))
            .at(0);
    EXPECT_EQ(row.entityDescription, QStringLiteral("عكس دفعة 40.0 على INV-2026-00001: wrong amount"));
    EXPECT_EQ(jsonOf(row.oldValue),
              (nlohmann::ordered_json{{"amount", 40.0}, {"paymentId", payment.id.toStdString()}}));

    // A second reversal finds no live payment, so the 40 cannot be put back on the debt twice.
    EXPECT_EQ(messageOf<AppException>([&] {
                  service->reverseInvoicePayment(sold.id, payment.id, QStringLiteral("again"), tenant);
              }),
              QStringLiteral("الدفعة غير موجودة في هذه الفاتورة"));

    // A payment stored without an entry cannot be undone in the ledger.
    const DebtPayment bare = debts->recordPayment({.debtId = *sold.debtId,
                                                   .amount = 5,
                                                   .paymentDate = clock.now(),
                                                   .paymentMethod = QStringLiteral("cash")});
    // The payment was recorded straight on the debt, so it has no transactionId and there are no
    // lines to swap.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { service->reverseInvoicePayment(sold.id, bare.id, QStringLiteral("x"), tenant); }),
              QStringLiteral("لا يمكن عكس هذه الدفعة تلقائياً لأنها لا تحتوي على قيد محاسبي مرتبط."));
}

TEST_F(InvoicePayments, PaymentsTheInvoiceCannotTakeAreRefusedAndWriteNothing) {
    const Invoice draft = service->createSalesInvoice(sale({line(std::nullopt, 1, 100)}, false));
    const Invoice sold = creditSale(100);
    const Invoice cancelled = creditSale(100);
    // The status is set directly in the table, so the sale's entry and debt stay in place and the
    // status alone must stop the payment.
    db->invoices().update(InvoicesCompanion().set(&Invoice::status, QStringLiteral("cancelled")),
                          QStringLiteral("id = ?"), {cancelled.id});
    // Counted after the three invoices are created, because the posted sales write entries of
    // their own.
    const qint64 entries = count(QStringLiteral("transactions"));
    const struct {
        QString invoiceId;
        double amount;
        QString company;
        const char* message;
    } cases[] = {
        {draft.id, 10, tenant, "يجب ترحيل الفاتورة قبل تسجيل دفعة عليها"},
        {cancelled.id, 10, tenant, "لا يمكن تسجيل دفعة على فاتورة ملغاة"},
        {sold.id, 0, tenant, "مبلغ الدفعة يجب أن يكون أكبر من صفر"},
        {sold.id, -5, tenant, "مبلغ الدفعة يجب أن يكون أكبر من صفر"},
        {sold.id, 10, QStringLiteral("t2"), "الفاتورة غير موجودة"},
        {QStringLiteral("none"), 10, tenant, "الفاتورة غير موجودة"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(messageOf<AppException>([&] {
                      service->recordPayment(c.invoiceId, QStringLiteral("cash"), c.company, c.amount);
                  }),
                  QString::fromUtf8(c.message));
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);
    // The refused payment must not recalculate the status either, which would bring a cancelled
    // invoice back to life.
    EXPECT_EQ(invoice(cancelled.id).status, QStringLiteral("cancelled"));

    // A payment that cannot be booked (a closed day) changes nothing either.
    closedPeriod(at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59));
    // The payment is dated by the test clock, which falls inside the closed month. The period is
    // closed only now so that the sales above could still be posted.
    EXPECT_EQ(messageOf<AppException>([&] { pay(sold, 10); }),
              QStringLiteral("Cannot post to closed fiscal period: closed"));
    EXPECT_EQ(invoice(sold.id).paidAmount, 0.0);
    // The refusal comes from posting the entry, yet neither the payment row nor the new paid
    // amount may be left behind.
    EXPECT_EQ(count(QStringLiteral("debt_payments")), 0);
}

TEST_F(InvoicePayments, BinaryRemaindersDoNotKeepAnInvoiceOpen) {
    // 50.3 - 20 is 30.299999999999997: typing 30.3 must settle it.
    const Invoice a = creditSale(50.3);
    pay(a, 20);
    // 30.3 is slightly more than the stored remainder, so a plain greater-than check would refuse
    // it as too much. The slack must stay tiny, as 0.0001 too much is refused in the first test.
    const Invoice settled = pay(a, 30.3);
    EXPECT_EQ(settled.status, QStringLiteral("paid"));
    // Exactly zero, with no binary crumb left that could keep the debt open.
    EXPECT_EQ(debt(a.debtId).remainingAmount, 0.0);
    EXPECT_EQ(debt(a.debtId).status, QStringLiteral("paid"));

    // A total of 3 x 0.1 is kept as 0.3 to the cent, not 0.30000000000000004,
    // and paid with 0.3 is paid.
    const Invoice b = service->createSalesInvoice(
        sale({line(std::nullopt, 1, 0.1), line(std::nullopt, 1, 0.1), line(std::nullopt, 1, 0.1)}));
    EXPECT_EQ(b.totalAmount, 0.3);
    EXPECT_EQ(pay(b, 0.3).status, QStringLiteral("paid"));
}

TEST_F(InvoicePayments, ACollectionPaysInvoiceDebtsThroughTheInvoice) {
    CollectionService collections(*db, *service, *debtService);
    NewSalesInvoice older = sale({line(std::nullopt, 1, 100)});
    // Dated before the second sale, so the collection reaches this debt first.
    older.invoiceDate = at(2026, 3, 1);
    const Invoice first = service->createSalesInvoice(older);
    const Invoice second = creditSale(50);

    // 120 settles the first invoice's 100 and leaves 20 for the second, which stays partial with
    // 30 to pay.
    const auto applied = collections.collect({.tenantId = tenant,
                                              .contactId = customer,
                                              .debtType = QStringLiteral("receivable"),
                                              .amount = 120,
                                              .currency = QStringLiteral("SDG"),
                                              .paymentMethod = QStringLiteral("cash")});
    EXPECT_EQ(applied, (std::vector<AppliedPayment>{{first.invoiceNumber}, {second.invoiceNumber}}));
    EXPECT_EQ(invoice(first.id).status, QStringLiteral("paid"));
    EXPECT_EQ(invoice(second.id).paidAmount, 20.0);
    EXPECT_EQ(invoice(second.id).status, QStringLiteral("partial"));
    EXPECT_EQ(debt(second.debtId).remainingAmount, 30.0);
    // All 120 is in cash, and 1200 keeps 150 - 120 = 30, so the collection books no more and no
    // less than the invoices show.
    EXPECT_NEAR(balance(QStringLiteral("1100")), 120, 1e-9);
    EXPECT_NEAR(balance(QStringLiteral("1200")), 30, 1e-9);
    EXPECT_EQ(auditRowsOfAction(QStringLiteral("payment")).size(), 4u); // each invoice's row and each debt's

    // A refused part undoes the parts booked before it.
    closedPeriod(at(2026, 3, 1), at(2026, 3, 31, 23, 59, 59));
    // 30 is just what the second invoice still owes, so the closed month is the only thing that
    // stops this collection.
    EXPECT_EQ(messageOf<AppException>([&] {
                  collections.collect({.tenantId = tenant,
                                       .contactId = customer,
                                       .debtType = QStringLiteral("receivable"),
                                       .amount = 30,
                                       .paymentMethod = QStringLiteral("cash")});
              }),
              QStringLiteral("Cannot post to closed fiscal period: closed"));
    EXPECT_EQ(invoice(second.id).paidAmount, 20.0);
}

} // namespace
