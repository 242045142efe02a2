// Sales returns worked out by hand: a partial return refunded from the till,
// one credited against the customer's debt, the remaining quantities, foreign
// currency, stock back at the cost it left at, and the refusals.
#include "invoice_services_fixture.h"

#include "tables/debt_payments.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Fixture for returns against posted sales. A test sells soldLine through the service, returns
// part of it with giveBack, and then checks the return invoice, stock, ledger entry and debt;
// refusal covers the returns that must leave nothing behind.
class InvoiceReturns : public InvoiceTest {
  protected:
    // 4 x 25 with 10 % and 2 off and 15 % tax: gross 100, discount 12, net 88,
    // tax 13.2, total 101.2. Returning 1 is a quarter of each: 25 - 3 + 3.3 = 25.3.
    static InvoiceLineInput soldLine(const std::optional<QString>& productId) {
        InvoiceLineInput l = line(productId, 4, 25, 15, QStringLiteral("شاي"));
        l.discountPercent = 10;
        l.discountAmount = 2;
        return l;
    }
    // The refund is in cash unless a test names another way, and the return is asked for by the
    // company that made the sale.
    SalesReturnResult giveBack(const Invoice& sold, std::vector<ReturnLineInput> lines,
                               ReturnRefund refund = ReturnRefund::cash) {
        return service->createSalesReturn(sold.id, lines, refund, tenant);
    }
    // Counts invoices and ledger entries around the attempt, so each refusal also proves that no
    // return invoice and no entry were left behind. The message is handed back for the test to
    // compare.
    QString refusal(const Invoice& sold, std::vector<ReturnLineInput> lines,
                    ReturnRefund refund = ReturnRefund::cash) {
        const qint64 invoicesBefore = count(QStringLiteral("invoices"));
        const qint64 entriesBefore = count(QStringLiteral("transactions"));
        const QString message = messageOf<AppException>([&] { giveBack(sold, lines, refund); });
        EXPECT_EQ(count(QStringLiteral("invoices")), invoicesBefore);
        EXPECT_EQ(count(QStringLiteral("transactions")), entriesBefore);
        return message;
    }
    QString firstLine(const Invoice& inv) { return linesOfInvoice(inv.id).at(0).id; }
};

TEST_F(InvoiceReturns, APartialReturnBringsStockBackAtItsSaleCostAndRefundsFromTheTill) {
    // Ten pieces at a cost of 10. The sale of 4 leaves 6 worth 60, and the purchase of 6 at 16
    // adds 96, so the average becomes 156 / 12 = 13.
    const Product tea = good(QStringLiteral("Tea"), 10, 10);
    const Invoice sold = service->createSalesInvoice(sale({soldLine(tea.id)}));
    EXPECT_DOUBLE_EQ(sold.totalAmount, 101.2);
    // A later purchase moves the average to 13; the return still costs 10.
    const QString vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    service->createPurchaseInvoice(purchase(vendor, {line(tea.id, 6, 16)}));
    ASSERT_EQ(product(tea.id).costPrice, 13.0);

    clock.advanceSecs(3600);
    // The customer returns 1 of the 4 sold.
    const SalesReturnResult back = giveBack(sold, {{firstLine(sold), 1}});
    const Invoice& ret = back.returnInvoice;
    EXPECT_DOUBLE_EQ(back.amount, 25.3);
    EXPECT_EQ(ret.invoiceNumber, QStringLiteral("RET-2026-00001"));
    EXPECT_EQ(ret.invoiceType, QStringLiteral("sales_return"));
    EXPECT_EQ(ret.status, QStringLiteral("paid"));
    EXPECT_EQ(ret.returnOfInvoiceId, sold.id);
    EXPECT_EQ(ret.contactId, customer);
    EXPECT_EQ(ret.invoiceDate, clock.now());
    EXPECT_EQ(ret.exchangeRate, 1.0);
    EXPECT_EQ(ret.notes, QStringLiteral("مرتجع من فاتورة INV-2026-00001"));
    EXPECT_DOUBLE_EQ(ret.subtotal, 25);
    EXPECT_DOUBLE_EQ(ret.discountAmount, 3);
    EXPECT_DOUBLE_EQ(ret.taxAmount, 3.3);
    EXPECT_DOUBLE_EQ(ret.totalAmount, 25.3);
    EXPECT_DOUBLE_EQ(ret.paidAmount, 25.3);

    const auto retLines = linesOfInvoice(ret.id);
    ASSERT_EQ(retLines.size(), 1u);
    EXPECT_EQ(retLines[0].quantity, 1.0);
    // Only the fixed part of the discount is stored here, a quarter of 2. The 10 % still applies
    // to the 25 and gives 2.5, which makes the invoice's discount of 3.
    EXPECT_DOUBLE_EQ(retLines[0].discountAmount, 0.5);
    EXPECT_EQ(retLines[0].inventoryQuantity, 1.0);
    EXPECT_DOUBLE_EQ(retLines[0].lineTotal, 25.3);
    // This link to the sold line is what lets later returns work out how much of it is left.
    EXPECT_EQ(retLines[0].returnOfLineId, firstLine(sold));

    const auto moved = movementsOf(ret.id);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].movementType, QStringLiteral("in"));
    EXPECT_EQ(moved[0].reason, QStringLiteral("return"));
    // The cost is the one the goods left at, not the current average of 13; otherwise the return
    // would put back more value than the sale took out.
    EXPECT_EQ(moved[0].unitCost, 10.0);
    EXPECT_EQ(moved[0].reference, ret.invoiceNumber);
    // 10 - 4 sold + 6 bought + 1 returned.
    EXPECT_EQ(product(tea.id).stockQuantity, 13.0);

    // Each tuple is account, debit, credit. The first three lines undo a quarter of the sale, net
    // 22 and tax 3.3 against 25.3 from the till, and the last two move the cost of 10 back into
    // stock. Both sides come to 35.3.
    EXPECT_EQ(linesOf(ret.transactionId),
              (std::vector<Line>{
                  {"4000", 22, 0}, {"2100", 3.3, 0}, {"1100", 0, 25.3}, {"1400", 10, 0}, {"5100", 0, 10}}));
    const QString text = QStringLiteral("مرتجع RET-2026-00001 من فاتورة INV-2026-00001");
    EXPECT_EQ(lineTextsOf(ret.transactionId), QStringList(5, text));
    EXPECT_EQ(entry(ret.transactionId).description, text);
    EXPECT_EQ(journalCodeOf(ret.transactionId), QStringLiteral("SJ"));

    // Cash back leaves the sold invoice and its debt as they were.
    EXPECT_EQ(invoice(sold.id).paidAmount, 0.0);
    EXPECT_DOUBLE_EQ(debt(sold.debtId).remainingAmount, 101.2);
    const AuditLog row = auditRowsOfAction(QStringLiteral("create")).back();
    EXPECT_EQ(row.entityType, QStringLiteral("sales_return"));
    EXPECT_EQ(row.entityDescription, text);
    EXPECT_EQ(jsonOf(row.newValue),
              (nlohmann::ordered_json{{"amount", 25.3}, {"refund", "cash"}, {"cost", 10.0}}));
}

TEST_F(InvoiceReturns, ACreditRefundLowersWhatTheCustomerStillOwes) {
    // A line without a product, so no stock or cost lines appear in the entries of this test.
    const Invoice sold = service->createSalesInvoice(sale({soldLine(std::nullopt)}));
    pay(sold, 81.2); // 20 left
    // The return is worth 25.3 but only 20 is still owed. A credit would push the debt below zero,
    // so it is refused as a whole rather than split.
    EXPECT_EQ(refusal(sold, {{firstLine(sold), 1}}, ReturnRefund::credit),
              QStringLiteral("المتبقي على العميل أقل من قيمة المرتجع. اختر ردّ المبلغ نقداً أو بنكياً."));

    const Invoice other = service->createSalesInvoice(sale({soldLine(std::nullopt)}));
    // 101.2 - 75.9 leaves exactly the value of the return, the highest credit that can pass.
    pay(other, 75.9); // 25.3 left
    clock.advanceSecs(60);
    const SalesReturnResult back = giveBack(other, {{firstLine(other), 1}}, ReturnRefund::credit);
    // The last line credits 1200 instead of the till, because no money changes hands.
    EXPECT_EQ(linesOf(back.returnInvoice.transactionId),
              (std::vector<Line>{{"4000", 22, 0}, {"2100", 3.3, 0}, {"1200", 0, 25.3}}));
    // The credit acts as a payment: the debt falls to 0 and the sold invoice counts as paid in
    // full, 75.9 + 25.3 = 101.2.
    EXPECT_EQ(debt(other.debtId).remainingAmount, 0.0);
    EXPECT_EQ(debt(other.debtId).status, QStringLiteral("paid"));
    EXPECT_DOUBLE_EQ(invoice(other.id).paidAmount, 101.2);
    EXPECT_EQ(invoice(other.id).status, QStringLiteral("paid"));
    // The credit is listed first although it was recorded after the payment of 75.9; the clock was
    // moved on so that the two times differ.
    const DebtPayment credit = service->getInvoicePayments(other.id).at(0);
    EXPECT_EQ(credit.paymentMethod, QStringLiteral("return"));
    EXPECT_DOUBLE_EQ(credit.amount, 25.3);
    EXPECT_EQ(credit.transactionId, back.returnInvoice.transactionId);
    // The return is number 1, so the refused attempt before it used up no number.
    EXPECT_EQ(credit.notes, QStringLiteral("مرتجع RET-2026-00001 من فاتورة INV-2026-00002"));

    // Reversing the credit would undo the return's entry while its stock stays back.
    EXPECT_EQ(messageOf<AppException>(
                  [&] { service->reverseInvoicePayment(other.id, credit.id, QStringLiteral("x"), tenant); }),
              QStringLiteral("لا يمكن عكس دفعة مرتجع"));

    // Bank refunds credit 1110.
    const SalesReturnResult byBank = giveBack(sold, {{firstLine(sold), 1}}, ReturnRefund::bank);
    EXPECT_EQ(std::get<0>(linesOf(byBank.returnInvoice.transactionId).at(2)), QStringLiteral("1110"));
}

TEST_F(InvoiceReturns, WhatWasReturnedBeforeLimitsWhatCanStillBeReturned) {
    const Product tea = good(QStringLiteral("Tea"), 10, 10);
    const Invoice sold = service->createSalesInvoice(sale({soldLine(tea.id), line(std::nullopt, 1, 5)}));
    const QString teaLine = firstLine(sold);
    // Sold 4, returned 2, so 2 are left. Stock goes from 6 back up to 8.
    const SalesReturnResult first = giveBack(sold, {{teaLine, 2}});
    const auto returnable = service->getReturnableLines(sold.id);
    // Every sold line is listed, also those with nothing returned yet.
    ASSERT_EQ(returnable.size(), 2u);
    EXPECT_EQ(returnable[0].returnedQuantity, 2.0);
    EXPECT_EQ(returnable[1].returnedQuantity, 0.0);
    EXPECT_TRUE(service->getReturnableLines(QStringLiteral("none")).empty());

    const QString tooMuch = QStringLiteral("الكمية المرتجعة أكبر من المتبقي: شاي");
    EXPECT_EQ(refusal(sold, {{teaLine, 3}}), tooMuch);
    // One line named twice is one request for both quantities.
    EXPECT_EQ(refusal(sold, {{teaLine, 1.5}, {teaLine, 1}}), tooMuch);
    EXPECT_EQ(product(tea.id).stockQuantity, 8.0);

    // A cancelled return gives its quantity back.
    db->invoices().update(InvoicesCompanion().set(&Invoice::status, QStringLiteral("cancelled")),
                          QStringLiteral("id = ?"), {first.returnInvoice.id});
    // Returned quantities are summed from the return invoices on each call, so changing the status
    // alone is enough to free them.
    EXPECT_EQ(service->getReturnableLines(sold.id)[0].returnedQuantity, 0.0);
    // Back to paid, so that 2 of the 4 count as returned again for the next step.
    db->invoices().update(InvoicesCompanion().set(&Invoice::status, QStringLiteral("paid")),
                          QStringLiteral("id = ?"), {first.returnInvoice.id});

    // Within 0.0001 of what is left passes; lines asked with 0 are left out.
    const SalesReturnResult rest = giveBack(sold, {{teaLine, 2.00005}, {linesOfInvoice(sold.id)[1].id, 0}});
    ASSERT_EQ(linesOfInvoice(rest.returnInvoice.id).size(), 1u);
    EXPECT_DOUBLE_EQ(movementsOf(rest.returnInvoice.id).at(0).quantity, 2.00005);
}

TEST_F(InvoiceReturns, AForeignSaleIsReturnedInItsCurrencyAndBookedAtItsRate) {
    const Product repair = serviceProduct(QStringLiteral("Repair"));
    // 50 plus 10 % tax is 55 USD, and at a rate of 2 the ledger gets 100, 10 and 110. The invoice
    // and the returned amount stay in USD.
    NewSalesInvoice s = sale({line(repair.id, 1, 50, 10)});
    s.currency = QStringLiteral("USD");
    s.exchangeRate = 2;
    const Invoice sold = service->createSalesInvoice(s);
    const SalesReturnResult back = giveBack(sold, {{firstLine(sold), 1}});
    EXPECT_EQ(back.returnInvoice.currency, QStringLiteral("USD"));
    EXPECT_EQ(back.returnInvoice.exchangeRate, 2.0);
    EXPECT_DOUBLE_EQ(back.amount, 55);
    // A service has no stock, so there is no movement and the entry has no cost lines.
    EXPECT_TRUE(movementsOf(back.returnInvoice.id).empty());
    EXPECT_EQ(linesOf(back.returnInvoice.transactionId),
              (std::vector<Line>{{"4000", 100, 0}, {"2100", 10, 0}, {"1100", 0, 110}}));
}

TEST_F(InvoiceReturns, OnlyPostedUninsuredSalesOfTheCompanyCanBeReturned) {
    // The second line was sold with a quantity of 0, which the check on unsold lines below needs.
    const Invoice sold =
        service->createSalesInvoice(sale({soldLine(std::nullopt), line(std::nullopt, 0, 5)}));
    const QString lineId = firstLine(sold);
    // Quantities of 0 or less are dropped before anything else, and a request with nothing left is
    // refused.
    EXPECT_EQ(refusal(sold, {{lineId, 0}, {lineId, -1}}),
              QStringLiteral("اختر صنفاً واحداً على الأقل للإرجاع"));
    EXPECT_EQ(refusal(sold, {{QStringLiteral("elsewhere"), 1}}), QStringLiteral("بند غير موجود في الفاتورة"));
    // 0.00001 is within the 0.0001 leeway over a sold quantity of 0, so the limit on quantities
    // alone would accept it. Lines with nothing sold need this refusal of their own.
    EXPECT_EQ(refusal(sold, {{linesOfInvoice(sold.id)[1].id, 0.00001}}),
              QStringLiteral("لا يمكن إرجاع بند لم تُبع منه كمية: item"));
    EXPECT_EQ(
        messageOf<AppException>([&] {
            // Another company gets the same answer as for an unknown invoice, so it does not learn
            // that the id exists.
            service->createSalesReturn(sold.id, {{lineId, 1}}, ReturnRefund::cash, QStringLiteral("t2"));
        }),
        QStringLiteral("الفاتورة غير موجودة"));

    // Passing false leaves the sale as an unposted draft, with nothing booked that a return could
    // undo.
    const Invoice draft = service->createSalesInvoice(sale({soldLine(std::nullopt)}, false));
    EXPECT_EQ(refusal(draft, {{firstLine(draft), 1}}),
              QStringLiteral("لا يمكن عمل مرتجع لفاتورة مسودة أو ملغاة"));

    const QString vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    const Invoice bill = service->createPurchaseInvoice(purchase(vendor, {line(std::nullopt, 1, 5)}));
    EXPECT_EQ(refusal(bill, {{firstLine(bill), 1}}), QStringLiteral("المرتجع متاح لفواتير البيع فقط"));

    // This sale is posted like the first one and differs by its insurance, which alone is enough
    // to refuse the return. The message sends the user to correcting the invoice instead.
    NewSalesInvoice insuredSale = sale({line(std::nullopt, 1, 200)});
    insuredSale.insurance =
        InsuranceSaleInput{contact(QStringLiteral("Insurer"), QStringLiteral("insurer")).id, 80, {}};
    const Invoice insured = service->createSalesInvoice(insuredSale);
    EXPECT_EQ(refusal(insured, {{firstLine(insured), 1}}),
              QStringLiteral("المرتجع غير متاح لفواتير التأمين. استخدم تصحيح الفاتورة."));
}

} // namespace
