// Corrections worked out by hand: a posted sale cancelled for a new draft,
// its payments reversed first, stock put back at the cost it moved at, the
// replacement draft's lines and insurance split, and the refusals that leave
// everything as it was.
#include "invoice_services_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Corrects posted invoices through the invoice service and checks every side of the result: the
// ledger entries, stock, debts, the cancelled invoice and the draft that replaces it. A typical
// test posts an invoice, may pay it or trade more stock, corrects it and reads everything again,
// since the structs returned earlier are copies. Corrections that must fail go through a helper
// that compares the invoice and the row counts before and after. Several tests then post the
// draft, to show that it behaves like an ordinary sale.
class InvoiceCorrection : public InvoiceTest {
  protected:
    InvoiceCorrectionResult correct(const Invoice& inv,
                                    const QString& reason = QStringLiteral("wrong price")) {
        return service->correctPostedInvoice(inv.id, reason, tenant);
    }
    // The refusal of a correction, checking that nothing was written.
    QString refusal(const Invoice& inv, const QString& reason = QStringLiteral("x"),
                    const QString& company = QStringLiteral("t1")) {
        // Read afresh, because the caller's copy may predate payments or direct changes to the
        // row.
        const Invoice before = invoice(inv.id);
        const qint64 entries = count(QStringLiteral("transactions"));
        const qint64 movements = count(QStringLiteral("inventory_movements"));
        const qint64 invoicesBefore = count(QStringLiteral("invoices"));
        const QString message =
            messageOf<AppException>([&] { service->correctPostedInvoice(inv.id, reason, company); });
        // The whole row is compared, so a changed note, status or paid amount would show up too.
        // The counts below catch entries, movements or drafts left behind by a refused attempt.
        EXPECT_EQ(invoice(inv.id), before);
        EXPECT_EQ(count(QStringLiteral("transactions")), entries);
        EXPECT_EQ(count(QStringLiteral("inventory_movements")), movements);
        EXPECT_EQ(count(QStringLiteral("invoices")), invoicesBefore);
        return message;
    }
    // An invoice without an entry makes value() throw, so a missing link fails the test and does
    // not pass for "no reversals".
    std::vector<Transaction> reversalsOf(const std::optional<QString>& entryId) {
        return db->transactions().select(QStringLiteral("WHERE original_transaction_id = ?"),
                                         {entryId.value()});
    }
};

TEST_F(InvoiceCorrection, APostedSaleIsCancelledForANewDraftWithItsStockBack) {
    const Product tea = good(QStringLiteral("Tea"), 10, 10);
    NewSalesInvoice s = sale({line(tea.id, 2, 50)});
    // The padding here and around the reason below must be gone from the notes composed later.
    s.notes = QStringLiteral("  deliver Monday ");
    const Invoice sold = service->createSalesInvoice(s);
    // An hour passes between sale and correction, so the dates below show that the returning
    // movement and the draft carry the moment of the correction.
    clock.advanceSecs(3600);
    const InvoiceCorrectionResult result = correct(sold, QStringLiteral(" wrong price "));

    EXPECT_EQ(reversalsOf(sold.transactionId).size(), 1u);
    const auto moved = movementsOf(sold.id);
    // The sale's own movement stays, and the correction adds an opposite one filed under the same
    // invoice.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[1].movementType, QStringLiteral("in"));
    EXPECT_EQ(moved[1].reason, QStringLiteral("sale_correction"));
    EXPECT_EQ(moved[1].quantity, 2.0);
    EXPECT_EQ(moved[1].unitCost, 10.0);
    EXPECT_EQ(moved[1].reference, QStringLiteral("CORR-INV-2026-00001"));
    EXPECT_EQ(moved[1].notes, QStringLiteral("Invoice correction reversal for INV-2026-00001"));
    EXPECT_EQ(moved[1].movementDate, clock.now());
    EXPECT_EQ(product(tea.id).stockQuantity, 10.0);

    const Debt cancelledDebt = debt(sold.debtId);
    EXPECT_EQ(cancelledDebt.status, QStringLiteral("cancelled"));
    // Cancelling also clears what was still owed, so the customer has no open amount from the old
    // sale.
    EXPECT_EQ(cancelledDebt.remainingAmount, 0.0);
    const Invoice old = invoice(sold.id);
    EXPECT_EQ(old.status, QStringLiteral("cancelled"));
    EXPECT_EQ(old.notes,
              QStringLiteral("deliver Monday\n\nتم إلغاء هذه الفاتورة عند التصحيح. السبب: wrong price"));
    // The cancelled invoice keeps its figures as a record; the status and the notes tell that it
    // no longer counts.
    EXPECT_DOUBLE_EQ(old.totalAmount, 100);

    EXPECT_EQ(result.invoiceNumber, QStringLiteral("INV-2026-00002"));
    const Invoice draft = invoice(result.invoiceId);
    EXPECT_EQ(draft.status, QStringLiteral("draft"));
    EXPECT_EQ(draft.invoiceType, QStringLiteral("sales"));
    EXPECT_EQ(draft.contactId, customer);
    EXPECT_EQ(draft.invoiceDate, clock.now());
    EXPECT_EQ(draft.exchangeRate, 1.0);
    EXPECT_DOUBLE_EQ(draft.totalAmount, 100);
    // The draft's note puts the correction first and the original text after it, the reverse of
    // the cancelled invoice's note.
    EXPECT_EQ(
        draft.notes,
        QStringLiteral("مسودة تصحيح للفاتورة رقم INV-2026-00001. السبب: wrong price\n\ndeliver Monday"));
    const auto lines = linesOfInvoice(draft.id);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].itemId, tea.id);
    EXPECT_EQ(lines[0].inventoryQuantity, 2.0);

    // The sale and its reversal cancel out on these accounts, while 1400 is back at 10 units x 10
    // = 100.
    for (const char* code : {"1200", "4000", "5100"})
        EXPECT_NEAR(balance(QString::fromLatin1(code)), 0, 1e-9) << code;
    EXPECT_NEAR(balance(QStringLiteral("1400")), 100, 1e-9);
    const AuditLog row = auditRowsOfAction(QStringLiteral("correct")).at(0);
    EXPECT_EQ(row.entityId, sold.id);
    EXPECT_EQ(row.entityDescription, QStringLiteral("تصحيح INV-2026-00001 → INV-2026-00002: wrong price"));
    // The audit row holds the amounts from before the correction.
    EXPECT_EQ(jsonOf(row.oldValue), (nlohmann::ordered_json{{"totalAmount", 100.0}, {"paidAmount", 0.0}}));

    // A second correction must fail, or the stock and the entry would be reversed twice.
    EXPECT_EQ(refusal(sold), QStringLiteral("الفاتورة ملغاة بالفعل."));
    EXPECT_EQ(messageOf<AppException>([&] { pay(old, 10); }),
              QStringLiteral("لا يمكن تسجيل دفعة على فاتورة ملغاة"));
    // The draft is posted like any other.
    EXPECT_EQ(service->postDraftInvoice(draft.id, tenant).status, QStringLiteral("pending"));
    // Correcting restored the stock to 10, and posting the draft takes its 2 out again.
    EXPECT_EQ(product(tea.id).stockQuantity, 8.0);
}

// Two payments at different times and on different accounts make the order of reversal visible in
// the entries.
TEST_F(InvoiceCorrection, ItsPaymentsAreReversedNewestFirstThenItsEntry) {
    const Invoice sold = service->createSalesInvoice(sale({line(std::nullopt, 1, 100)}));
    pay(sold, 30);
    clock.advanceSecs(60);
    pay(sold, 20, QStringLiteral("bank"));
    clock.advanceSecs(60);
    correct(sold);

    // Sorted by rowid to get the order in which the reversals were written.
    const auto reversals =
        db->transactions().select(QStringLiteral("WHERE original_transaction_id IS NOT NULL ORDER BY rowid"));
    ASSERT_EQ(reversals.size(), 3u);
    // The 20 paid last is undone first, with its two sides swapped, then the 30. The sale's own
    // entry follows once no payment rests on it.
    EXPECT_EQ(linesOf(reversals[0].id), (std::vector<Line>{{"1110", 0, 20}, {"1200", 20, 0}}));
    EXPECT_EQ(linesOf(reversals[1].id), (std::vector<Line>{{"1100", 0, 30}, {"1200", 30, 0}}));
    EXPECT_EQ(reversals[2].originalTransactionId, sold.transactionId);
    EXPECT_TRUE(reversals[2].description->endsWith(QStringLiteral(": Invoice correction: wrong price")));
    EXPECT_TRUE(service->getInvoicePayments(sold.id).empty());
    EXPECT_EQ(invoice(sold.id).paidAmount, 0.0);
    EXPECT_EQ(invoice(sold.id).status, QStringLiteral("cancelled"));
    for (const char* code : {"1100", "1110", "1200", "4000"})
        EXPECT_NEAR(balance(QString::fromLatin1(code)), 0, 1e-9) << code;
    // The paid amount of 50 is 30 + 20, so it was noted before the reversals brought it to 0.
    EXPECT_EQ(jsonOf(auditRowsOfAction(QStringLiteral("correct")).at(0).oldValue),
              (nlohmann::ordered_json{{"totalAmount", 100.0}, {"paidAmount", 50.0}}));
}

// Three invoices whose payments cannot be undone from the records alone. Each is refused before
// anything is changed, as a partial reversal would leave the books and the invoice disagreeing.
TEST_F(InvoiceCorrection, AnIncompletePaymentRecordLeavesEverythingAsItWas) {
    const Invoice partly = service->createSalesInvoice(sale({line(std::nullopt, 1, 100)}));
    pay(partly, 30);
    // The invoice now claims 50 while the recorded payments add up to 30, leaving 20 that no
    // reversal could account for.
    db->invoices().update(InvoicesCompanion().set(&Invoice::paidAmount, 50.0), QStringLiteral("id = ?"),
                          {partly.id});
    EXPECT_EQ(refusal(partly),
              QStringLiteral("لا يمكن التصحيح التلقائي لأن سجل الدفعات غير مكتمل. اعكس الدفعات يدوياً أولاً."));

    const Invoice unbooked = service->createSalesInvoice(sale({line(std::nullopt, 1, 100)}));
    // The payment is entered on the debt and on the invoice separately. The amounts agree at 10,
    // so the first check passes, but no ledger entry belongs to the payment and there is nothing
    // to reverse.
    debts->recordPayment({.debtId = *unbooked.debtId,
                          .amount = 10,
                          .paymentDate = clock.now(),
                          .paymentMethod = QStringLiteral("cash")});
    invoices->recordPayment(unbooked.id, 10);
    EXPECT_EQ(refusal(unbooked),
              QStringLiteral("لا يمكن التصحيح التلقائي لأن بعض الدفعات لا تحتوي على قيود محاسبية مرتبطة."));

    NewSalesInvoice till = sale({line(std::nullopt, 1, 10)});
    till.customerId = std::nullopt;
    till.allowAnonymousSale = true;
    // A counter sale's receipts must account for all it was paid.
    const Invoice anonymous = service->createSalesInvoice(till);
    // A receipt of 6 against a paid amount then set to 10 leaves 4 unexplained, even though there
    // is no customer on the sale.
    pay(anonymous, 6);
    db->invoices().update(InvoicesCompanion().set(&Invoice::paidAmount, 10.0), QStringLiteral("id = ?"),
                          {anonymous.id});
    EXPECT_EQ(refusal(anonymous),
              QStringLiteral("لا يمكن التصحيح التلقائي لأن سجل الدفعات غير مكتمل. اعكس الدفعات يدوياً أولاً."));
}

// Of 10 bought, 6 are sold and 4 remain. Taking the purchase back would need all 10 and leave -6,
// so the zero floor of tracked stock stops the whole correction, and the vendor's debt stays open.
TEST_F(InvoiceCorrection, APurchaseWhoseGoodsWereSoldCannotBeTakenBack) {
    const QString vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    const Product rice = products->createProduct({.name = QStringLiteral("Rice"), .tenantId = tenant});
    const Invoice bought = service->createPurchaseInvoice(purchase(vendor, {line(rice.id, 10, 5)}));
    service->createSalesInvoice(sale({line(rice.id, 6, 9)}));
    EXPECT_EQ(refusal(bought), QStringLiteral("الكمية في المخزون غير كافية"));
    EXPECT_EQ(product(rice.id).stockQuantity, 4.0);
    EXPECT_EQ(debt(bought.debtId).status, QStringLiteral("open"));
}

TEST_F(InvoiceCorrection, TheDraftKeepsTheLinesAsSoldSoPostingItUnchangedGivesTheSameTotal) {
    // Sugar 2 bags of 5 at 800 and Milk 1 box of 10 at 600 less 100, both taxed
    // 5 %: 2,100 + 105 = 2,205.
    const Product sugar = good(QStringLiteral("Sugar"), 100, 100);
    const Product milk = good(QStringLiteral("Milk"), 100, 40);
    InvoiceLineInput bags = line(sugar.id, 2, 800, 5, QStringLiteral("Sugar"));
    // The two lines give their units through different fields, and both factors must survive the
    // copy: 2 x 5 and 1 x 10 each take 10 base units from stock.
    bags.saleUnit = QStringLiteral("bag");
    bags.saleUnitFactor = 5;
    InvoiceLineInput boxed = line(milk.id, 1, 600, 5, QStringLiteral("Milk (Box)"));
    boxed.discountAmount = 100;
    boxed.unitName = QStringLiteral("Box");
    boxed.unitFactor = 10;
    const Invoice sold = service->createSalesInvoice(sale({bags, boxed}));
    ASSERT_DOUBLE_EQ(sold.totalAmount, 2205);
    // The sold lines are kept as the yardstick for the draft's lines.
    const std::vector<InvoiceLine> soldLines = linesOfInvoice(sold.id);

    const Invoice draft = invoice(correct(sold).invoiceId);
    // The sale had no notes, so both texts stand alone, without the blank line that would set off
    // an older note.
    EXPECT_EQ(draft.notes, QStringLiteral("مسودة تصحيح للفاتورة رقم INV-2026-00001. السبب: wrong price"));
    EXPECT_EQ(invoice(sold.id).notes,
              QStringLiteral("تم إلغاء هذه الفاتورة عند التصحيح. السبب: wrong price"));
    // The subtotal is before discount: 2 x 800 + 600 = 2,200. Tax is 5 % of the 2,100 left after
    // the 100 off.
    EXPECT_DOUBLE_EQ(draft.subtotal, 2200);
    EXPECT_DOUBLE_EQ(draft.discountAmount, 100);
    EXPECT_DOUBLE_EQ(draft.taxAmount, 105);
    EXPECT_DOUBLE_EQ(draft.totalAmount, 2205);
    const std::vector<InvoiceLine> kept = linesOfInvoice(draft.id);
    ASSERT_EQ(kept.size(), soldLines.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(soldLines[i].description.toStdString());
        // Every column but the line's own id and invoice is the sold line's.
        InvoiceLine asSold = kept[i];
        // Overwriting the two columns that must differ lets a single comparison cover all the
        // others, including any column added to that comparison later.
        asSold.id = soldLines[i].id;
        asSold.invoiceId = soldLines[i].invoiceId;
        EXPECT_EQ(asSold, soldLines[i]);
    }
    EXPECT_EQ(product(sugar.id).stockQuantity, 100.0);
    EXPECT_EQ(product(milk.id).stockQuantity, 100.0);

    // Posted as it came (only to fix the date, say): the same sale again.
    const Invoice posted = service->postDraftInvoice(draft.id, tenant);
    EXPECT_DOUBLE_EQ(posted.totalAmount, sold.totalAmount);
    // The new entry has the same accounts and amounts as the entry of the original sale.
    EXPECT_EQ(linesOf(posted.transactionId), linesOf(sold.transactionId));
    EXPECT_DOUBLE_EQ(debt(posted.debtId).originalAmount, 2205);
    EXPECT_EQ(product(sugar.id).stockQuantity, 90.0);
    EXPECT_EQ(product(milk.id).stockQuantity, 90.0);
}

// The discount comes off before the split: 200 - 20 = 180, of which 80 % is 144 for the insurer
// and 36 for the patient. Splitting the undiscounted 200 would give 160 and 40.
TEST_F(InvoiceCorrection, TheReplacementOfAnInsuredSaleSplitsItsOwnTotal) {
    const QString insurer = contact(QStringLiteral("Insurer"), QStringLiteral("insurer")).id;
    InvoiceLineInput discounted = line(std::nullopt, 1, 200);
    discounted.discountAmount = 20;
    NewSalesInvoice s = sale({discounted});
    s.insurance = InsuranceSaleInput{insurer, 80, QStringLiteral("CLM-3")};
    const Invoice sold = service->createSalesInvoice(s);
    EXPECT_EQ(sold.insuranceCoverageAmount, 144.0);

    const Invoice draft = invoice(correct(sold).invoiceId);
    // An insured sale has a second debt, the insurer's, which must be cancelled as well.
    EXPECT_EQ(debt(sold.insurerDebtId).status, QStringLiteral("cancelled"));
    EXPECT_DOUBLE_EQ(draft.totalAmount, 180);
    EXPECT_EQ(draft.insurerContactId, insurer);
    EXPECT_EQ(draft.insuranceCoveragePercent, 80.0);
    EXPECT_EQ(draft.insuranceCoverageAmount, 144.0);
    EXPECT_EQ(draft.patientCopayAmount, 36.0);
    EXPECT_EQ(draft.claimReference, QStringLiteral("CLM-3"));

    const Invoice posted = service->postDraftInvoice(draft.id, tenant);
    // Posting opens both debts again, and together they must cover the total: 36 + 144 = 180.
    EXPECT_EQ(debt(posted.debtId).originalAmount + debt(posted.insurerDebtId).originalAmount, 180.0);
}

TEST_F(InvoiceCorrection, StockGoesBackAtTheCostItMovedAt) {
    // Opening 10 at 10; 4 sold at 10; 6 bought at 14 make 12 at 12 (1400 = 144).
    const Product tea = good(QStringLiteral("Tea"), 10, 10);
    const QString vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    const Invoice sold = service->createSalesInvoice(sale({line(tea.id, 4, 20)}));
    service->createPurchaseInvoice(purchase(vendor, {line(tea.id, 6, 14)}));
    // The later purchase has to move the average away from 10, or the test could not tell the
    // sale's cost from the current one.
    ASSERT_EQ(product(tea.id).costPrice, 12.0);
    correct(sold);
    // Back at 10, not at today's 12: 16 at 11.5 is worth the 184 on 1400.
    EXPECT_EQ(movementsOf(sold.id).back().unitCost, 10.0);
    // 12 units at 12 plus 4 at 10 is 144 + 40 = 184, spread over 16 units. Returning them at 12
    // would have left the cost at 12 and the stock worth 192.
    EXPECT_DOUBLE_EQ(product(tea.id).costPrice, 11.5);
    EXPECT_NEAR(balance(QStringLiteral("1400")), 184, 1e-9);

    // A foreign purchase leaves at the base-currency cost it came in at.
    const Product oil = products->createProduct({.name = QStringLiteral("Oil"), .tenantId = tenant});
    NewPurchaseInvoice p = purchase(vendor, {line(oil.id, 10, 6)});
    p.currency = QStringLiteral("USD");
    p.exchangeRate = 2;
    const Invoice bought = service->createPurchaseInvoice(p);
    correct(bought);
    const InventoryMovement out = movementsOf(bought.id).back();
    EXPECT_EQ(out.movementType, QStringLiteral("out"));
    EXPECT_EQ(out.reason, QStringLiteral("purchase_correction"));
    // 6 in the invoice currency at a rate of 2 is 12 in the base currency.
    EXPECT_EQ(out.unitCost, 12.0);
    EXPECT_EQ(product(oil.id).stockQuantity, 0.0);

    // A line stored without its base quantity goes back by the posting rule.
    NewSalesInvoice boxes = sale({line(tea.id, 2, 60)});
    boxes.lines[0].saleUnitFactor = 6;
    const Invoice boxed = service->createSalesInvoice(boxes);
    // Clears the stored base quantity, so the correction has to work it out again: 2 boxes x 6 =
    // 12 units.
    db->invoiceLines().update(InvoiceLinesCompanion().set(&InvoiceLine::inventoryQuantity, std::nullopt),
                              QStringLiteral("invoice_id = ?"), {boxed.id});
    correct(boxed);
    EXPECT_EQ(movementsOf(boxed.id).back().quantity, 12.0);
}

TEST_F(InvoiceCorrection, OnlyPostedSalesAndPurchasesWithoutReturnsAreCorrected) {
    const Invoice sold = service->createSalesInvoice(sale({line(std::nullopt, 2, 10)}));
    // The same valid sale is used for both refusals, so the blank reason and then the foreign
    // company are what stops it. Another company's invoice is reported as not found.
    EXPECT_EQ(refusal(sold, QStringLiteral("   ")), QStringLiteral("الرجاء إدخال سبب التصحيح."));
    EXPECT_EQ(refusal(sold, QStringLiteral("x"), QStringLiteral("t2")),
              QStringLiteral("الفاتورة غير موجودة"));

    // The last argument leaves the invoice as a draft, which can be edited directly and needs no
    // correction.
    const Invoice draft = service->createSalesInvoice(sale({line(std::nullopt, 1, 10)}, false));
    EXPECT_EQ(refusal(draft), QStringLiteral("هذه الفاتورة ما زالت مسودة ويمكن تعديلها مباشرة."));

    // Returns 1 of the 2 sold. This blocks both documents: the return because of its type, the
    // sale because a return now hangs on it.
    const SalesReturnResult back =
        service->createSalesReturn(sold.id, {{linesOfInvoice(sold.id)[0].id, 1}}, ReturnRefund::cash, tenant);
    EXPECT_EQ(refusal(back.returnInvoice), QStringLiteral("التصحيح متاح لفواتير البيع والشراء فقط"));
    // Correcting would put the returned goods back a second time.
    EXPECT_EQ(refusal(sold), QStringLiteral("لا يمكن تصحيح فاتورة لها مرتجعات"));
}

} // namespace
