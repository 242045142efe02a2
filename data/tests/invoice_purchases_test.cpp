// Purchases worked out by hand (stock in at cost raising the average, the
// split between 1400 and 5000, foreign currency, nothing to pay) and the
// rewriting of drafts before they are posted; a cashier's purchases and other
// writes of stock or of what suppliers are owed, refused by the services.
#include "invoice_services_fixture.h"

#include <functional>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Creates purchases and drafts through the invoice service and compares stock, average cost,
// journal lines, debts and balances with figures worked out by hand. A draft takes its number at
// once, but stock, entry and debt come only when it is posted, so the tests read these before and
// after posting. Bill numbers are compared literally, which makes the order of creation part of a
// test. The last test builds a second set of services with sales rights over the same database and
// checks that refused writes leave no trace.
class InvoicePurchases : public InvoiceTest {
  protected:
    // The base class must be set up first, since contact works on what it prepares.
    void SetUp() override {
        InvoiceTest::SetUp();
        vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    }
    // Id of the supplier made afresh for each test; sale invoices use the fixture's customer
    // instead.
    QString vendor;
};

TEST_F(InvoicePurchases, APurchaseBringsStockInAtItsCostAndRaisesTheAverage) {
    // Ten units on hand at a cost of 10, which already puts 100 on 1400 before the purchase.
    const Product rice = good(QStringLiteral("Rice"), 10, 10);
    // Ten units at 12 with 5 percent tax: 120 for the goods, 6 for the tax and 126 owed to the
    // supplier.
    const Invoice bought = service->createPurchaseInvoice(purchase(vendor, {line(rice.id, 10, 12, 5)}));

    EXPECT_EQ(bought.invoiceNumber, QStringLiteral("BILL-2026-00001"));
    EXPECT_EQ(bought.status, QStringLiteral("pending"));
    const auto moved = movementsOf(bought.id);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].movementType, QStringLiteral("in"));
    EXPECT_EQ(moved[0].reason, QStringLiteral("purchase"));
    EXPECT_EQ(moved[0].quantity, 10.0);
    // The unit cost leaves the tax out: the 6 goes to 1300 and does not raise the average cost.
    EXPECT_EQ(moved[0].unitCost, 12.0);
    EXPECT_EQ(product(rice.id).stockQuantity, 20.0);
    EXPECT_EQ(product(rice.id).costPrice, 11.0); // (10 x 10 + 10 x 12) / 20

    // Goods and tax are debited apart, and the supplier is credited with both in one line, 120 + 6
    // = 126.
    EXPECT_EQ(linesOf(bought.transactionId),
              (std::vector<Line>{{"1400", 120, 0}, {"1300", 6, 0}, {"2000", 0, 126}}));
    EXPECT_EQ(lineTextsOf(bought.transactionId),
              (QStringList{QStringLiteral("مشتريات مخزون - BILL-2026-00001"),
                           QStringLiteral("ضريبة مشتريات - BILL-2026-00001"),
                           QStringLiteral("فاتورة شراء رقم BILL-2026-00001 - Vendor")}));
    EXPECT_EQ(journalCodeOf(bought.transactionId), QStringLiteral("PJ"));
    const Debt owed = debt(bought.debtId);
    EXPECT_EQ(owed.debtType, QStringLiteral("payable"));
    EXPECT_EQ(owed.contactId, vendor);
    EXPECT_EQ(owed.originalAmount, 126.0);
    EXPECT_EQ(owed.status, QStringLiteral("open"));
    EXPECT_EQ(owed.description, QStringLiteral("فاتورة شراء رقم BILL-2026-00001"));
    // The opening 100 plus the 120 bought, which is also 20 units at the new average of 11.
    EXPECT_NEAR(balance(QStringLiteral("1400")), 220, 1e-9);
    EXPECT_NEAR(balance(QStringLiteral("1300")), 6, 1e-9);
    EXPECT_NEAR(balance(QStringLiteral("2000")), 126, 1e-9);
    EXPECT_EQ(auditRowsOfAction(QStringLiteral("create")).back().entityDescription,
              QStringLiteral("Purchase invoice BILL-2026-00001"));
}

// The list's figures are in the company currency, each invoice at its own
// rate, as its entry was booked: a 10 USD bill at 600 is 6,000, not 10.
TEST_F(InvoicePurchases, TheInvoiceFiguresCountEachInvoiceAtItsOwnRate) {
    const Product oil = products->createProduct({.name = QStringLiteral("Oil"), .tenantId = tenant});
    NewPurchaseInvoice bill = purchase(vendor, {line(oil.id, 1, 10)});
    bill.currency = QStringLiteral("USD");
    bill.exchangeRate = 600;
    service->createPurchaseInvoice(bill);
    // A bill in the company currency counts at its face value, so purchases come to 10 x 600 + 500
    // = 6500.
    service->createPurchaseInvoice(purchase(vendor, {line(oil.id, 1, 500)}));
    NewSalesInvoice sold = sale({line(std::nullopt, 1, 5)});
    sold.currency = QStringLiteral("USD");
    // A rate different from the bill's, so using one rate for all invoices would give wrong
    // totals: this sale is 5 x 620 = 3100.
    sold.exchangeRate = 620;
    const Invoice usd = service->createSalesInvoice(sold);
    // Paid at the invoice's own rate, so no exchange difference arises. Of the 5 USD, 3 stay open,
    // and 3 x 620 = 1860.
    pay(usd, 2, QStringLiteral("cash"), {.exchangeRate = 620});
    service->createSalesInvoice(sale({line(std::nullopt, 1, 1000)}));

    // Sales are 3100 + 1000 = 4100. Outstanding sales are the 1860 still open in USD plus the
    // unpaid 1000; nothing was paid on the purchases, so both of their figures are 6500.
    EXPECT_EQ(invoices->getStats(tenant), (InvoiceStats{.salesTotal = 4100,
                                                        .purchasesTotal = 6500,
                                                        .salesOutstanding = 1000 + 1860,
                                                        .purchasesOutstanding = 6500}));
    // The same money the ledger holds for the suppliers and the customers.
    EXPECT_NEAR(balance(QStringLiteral("2000")), 6500, 1e-9);
    EXPECT_NEAR(balance(QStringLiteral("1200")), 2860, 1e-9);
}

TEST_F(InvoicePurchases, AForeignPurchaseCostsItsStockInTheBaseCurrency) {
    const Product oil = products->createProduct({.name = QStringLiteral("Oil"), .tenantId = tenant});
    NewPurchaseInvoice p = purchase(vendor, {line(oil.id, 10, 12, 5)});
    p.currency = QStringLiteral("USD");
    p.exchangeRate = 2;
    const Invoice bought = service->createPurchaseInvoice(p);
    // 12 USD at a rate of 2 is 24 in the base currency. The product had no stock before, so its
    // average cost becomes that same 24.
    EXPECT_EQ(movementsOf(bought.id).at(0).unitCost, 24.0);
    EXPECT_EQ(product(oil.id).costPrice, 24.0);
    // Every amount is converted: 120 x 2 for the goods, 6 x 2 for the tax and 126 x 2 for the
    // supplier.
    EXPECT_EQ(linesOf(bought.transactionId),
              (std::vector<Line>{{"1400", 240, 0}, {"1300", 12, 0}, {"2000", 0, 252}}));
    // The debt stays in USD, unlike the entry, and keeps the rate beside it so that a later
    // payment can be compared with what was booked.
    EXPECT_EQ(debt(bought.debtId).originalAmount, 126.0);
    EXPECT_EQ(debt(bought.debtId).currency, QStringLiteral("USD"));
    EXPECT_EQ(debt(bought.debtId).exchangeRate, 2.0);
    EXPECT_EQ(bought.exchangeRate, 2.0);
}

TEST_F(InvoicePurchases, ServicesGoTo5000AndNothingToPayBooksNothing) {
    const Product rice = good(QStringLiteral("Rice"), 0, 0);
    const Product repair = serviceProduct(QStringLiteral("Repair"));
    // The product decides the account: 3 x 10 of rice is stock on 1400, the repair's 50 is an
    // expense on 5000, and the supplier gets a single line of 80.
    const Invoice mixed =
        service->createPurchaseInvoice(purchase(vendor, {line(repair.id, 1, 50), line(rice.id, 3, 10)}));
    EXPECT_EQ(linesOf(mixed.transactionId),
              (std::vector<Line>{{"1400", 30, 0}, {"5000", 50, 0}, {"2000", 0, 80}}));

    // Goods received for nothing still move stock, at a cost of 0. With no amount to book there is
    // no entry and no debt, and the invoice counts as paid from the start.
    const Invoice free = service->createPurchaseInvoice(purchase(vendor, {line(rice.id, 5, 0)}));
    ASSERT_EQ(movementsOf(free.id).size(), 1u);
    EXPECT_EQ(movementsOf(free.id)[0].unitCost, 0.0);
    EXPECT_EQ(free.transactionId, std::nullopt);
    EXPECT_EQ(free.debtId, std::nullopt);
    EXPECT_EQ(free.status, QStringLiteral("paid"));
    // The 3 from the mixed purchase and the 5 free ones.
    EXPECT_EQ(product(rice.id).stockQuantity, 8.0);
}

TEST_F(InvoicePurchases, APurchaseDraftIsPostedOnItsOwnDate) {
    const Product rice = good(QStringLiteral("Rice"), 0, 0);
    NewPurchaseInvoice p = purchase(vendor, {line(rice.id, 4, 5)}, false);
    // Earlier than the test clock, so the checks after posting can tell the invoice's date from
    // the day of posting.
    p.invoiceDate = at(2026, 2, 10, 9, 0);
    // Counted before the draft is saved, so that any entry the draft wrote would show.
    const qint64 entries = count(QStringLiteral("transactions"));
    const Invoice draft = service->createPurchaseInvoice(p);
    EXPECT_EQ(draft.invoiceNumber, QStringLiteral("BILL-2026-00001"));
    EXPECT_EQ(draft.status, QStringLiteral("draft"));
    EXPECT_TRUE(movementsOf(draft.id).empty());
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);
    EXPECT_EQ(count(QStringLiteral("debts")), 0);

    // Posting does what saving the draft left out: it books the entry, opens the debt for 4 x 5 =
    // 20 and brings in the 4 units.
    const Invoice posted = service->postDraftInvoice(draft.id, tenant);
    EXPECT_EQ(posted.invoiceDate, at(2026, 2, 10, 9, 0));
    EXPECT_EQ(entry(posted.transactionId).transactionDate, at(2026, 2, 10, 9, 0));
    EXPECT_EQ(debt(posted.debtId).originalAmount, 20.0);
    EXPECT_EQ(product(rice.id).stockQuantity, 4.0);

    // A supplier id made only of spaces counts as none.
    NewPurchaseInvoice anonymous = purchase(QStringLiteral("  "), {line(rice.id, 4, 5)});
    const qint64 invoicesBefore = count(QStringLiteral("invoices"));
    EXPECT_EQ(messageOf<AppException>([&] { service->createPurchaseInvoice(anonymous); }),
              QStringLiteral("يجب اختيار مورد قبل حفظ فاتورة الشراء"));
    EXPECT_EQ(count(QStringLiteral("invoices")), invoicesBefore);
    // The refused purchase used up no number, so this one follows the first bill directly. It also
    // shows that a draft may be saved without lines.
    EXPECT_EQ(service->createPurchaseInvoice(purchase(vendor, {}, false)).invoiceNumber,
              QStringLiteral("BILL-2026-00002"));
}

TEST_F(InvoicePurchases, ADraftEditedThenPostedTakesItsNewLinesAndSplit) {
    const QString insurer = contact(QStringLiteral("Insurer"), QStringLiteral("insurer")).id;
    NewSalesInvoice s = sale({line(std::nullopt, 1, 100)}, false);
    // Set only so that the edit below, which gives no rate, can show that it is cleared.
    s.exchangeRate = 1;
    const Invoice draft = service->createSalesInvoice(s);
    EXPECT_EQ(draft.exchangeRate, 1.0);

    // The edit replaces the draft's contents as a whole: the lines now come to 3 x 100 = 300, and
    // the insurer's 50 percent splits that into 150 and 150.
    const Invoice edited = service->updateDraftSalesInvoice({.customerId = customer,
                                                             .currency = QStringLiteral("SDG"),
                                                             .insurance = InsuranceSaleInput{insurer, 50, {}},
                                                             .invoiceDate = clock.now(),
                                                             .invoiceId = draft.id,
                                                             .lines = {line(std::nullopt, 3, 100)},
                                                             .notes = QStringLiteral("edited"),
                                                             .tenantId = tenant});
    EXPECT_EQ(edited.status, QStringLiteral("draft"));
    EXPECT_DOUBLE_EQ(edited.totalAmount, 300);
    EXPECT_EQ(edited.insuranceCoverageAmount, 150.0);
    EXPECT_EQ(edited.patientCopayAmount, 150.0);
    EXPECT_EQ(edited.exchangeRate, std::nullopt); // saved without a rate: the old one is gone
    EXPECT_EQ(edited.transactionId, std::nullopt);
    // The split is only stored on the invoice for now; the two debts are opened by posting.
    EXPECT_EQ(count(QStringLiteral("debts")), 0);

    const Invoice posted = service->postDraftInvoice(draft.id, tenant);
    EXPECT_EQ(debt(posted.debtId).originalAmount, 150.0);
    EXPECT_EQ(debt(posted.insurerDebtId).originalAmount, 150.0);
    // One line on 1200 carries both shares, though they are followed as two debts of 150.
    EXPECT_EQ(linesOf(posted.transactionId), (std::vector<Line>{{"1200", 300, 0}, {"4000", 0, 300}}));

    // A purchase draft is rewritten the same way, without insurance.
    const Invoice bill = service->createPurchaseInvoice(purchase(vendor, {line(std::nullopt, 1, 10)}, false));
    const QString other = contact(QStringLiteral("Other vendor"), QStringLiteral("vendor")).id;
    const Invoice rewritten = service->updateDraftPurchaseInvoice({.supplierId = other,
                                                                   .currency = QStringLiteral("USD"),
                                                                   .exchangeRate = 2.5,
                                                                   .invoiceDate = clock.now(),
                                                                   .invoiceId = bill.id,
                                                                   .lines = {line(std::nullopt, 2, 10)},
                                                                   .tenantId = tenant});
    EXPECT_EQ(rewritten.contactId, other);
    EXPECT_EQ(rewritten.exchangeRate, 2.5);
    // The total stays in the invoice's currency, 2 x 10, and is not multiplied by the rate of 2.5.
    EXPECT_DOUBLE_EQ(rewritten.totalAmount, 20);
}

TEST_F(InvoicePurchases, OnlyUntouchedDraftsOfTheRightKindAndCompanyAreEdited) {
    // Tries a valid one-line edit and returns the refusal's message, so that each check varies
    // only the invoice, the customer or the company.
    const auto salesEdit = [&](const QString& id, const QString& who, const QString& company) {
        return messageOf<AppException>([&] {
            service->updateDraftSalesInvoice({.customerId = who,
                                              .currency = QStringLiteral("SDG"),
                                              .invoiceDate = clock.now(),
                                              .invoiceId = id,
                                              .lines = {line(std::nullopt, 1, 1)},
                                              .tenantId = company});
        });
    };
    const auto purchaseEdit = [&](const QString& id, const QString& who) {
        return messageOf<AppException>([&] {
            service->updateDraftPurchaseInvoice({.supplierId = who,
                                                 .currency = QStringLiteral("SDG"),
                                                 .invoiceDate = clock.now(),
                                                 .invoiceId = id,
                                                 .lines = {line(std::nullopt, 1, 1)},
                                                 .tenantId = tenant});
        });
    };
    const QString posted = QStringLiteral("لا يمكن تعديل فاتورة مرحّلة؛ المسودات فقط تُعدَّل.");
    const QString wrongKind = QStringLiteral("نوع الفاتورة لا يطابق العملية");

    const Invoice live = service->createSalesInvoice(sale({line(std::nullopt, 1, 10)}));
    EXPECT_EQ(salesEdit(live.id, customer, tenant), posted);
    // Each link is enough by itself to make an invoice count as posted, even while its status is
    // still draft. The id "x" points at nothing: what counts is that the column is filled.
    for (const auto column : {&Invoice::debtId, &Invoice::transactionId, &Invoice::insurerDebtId}) {
        const Invoice linked = service->createSalesInvoice(sale({line(std::nullopt, 1, 10)}, false));
        db->invoices().update(InvoicesCompanion().set(column, QStringLiteral("x")), QStringLiteral("id = ?"),
                              {linked.id});
        EXPECT_EQ(salesEdit(linked.id, customer, tenant), posted);
    }

    const Invoice bill = service->createPurchaseInvoice(purchase(vendor, {line(std::nullopt, 1, 10)}, false));
    const Invoice sold = service->createSalesInvoice(sale({line(std::nullopt, 1, 10)}, false));
    // The kind is checked both ways, so neither call can turn a purchase into a sale or a sale
    // into a purchase.
    EXPECT_EQ(salesEdit(bill.id, customer, tenant), wrongKind);
    EXPECT_EQ(purchaseEdit(sold.id, vendor), wrongKind);
    EXPECT_EQ(salesEdit(sold.id, customer, QStringLiteral("t2")), QStringLiteral("الفاتورة غير موجودة"));
    EXPECT_EQ(salesEdit(sold.id, QStringLiteral(" "), tenant),
              QStringLiteral("يجب اختيار عميل قبل حفظ فاتورة البيع"));
    EXPECT_EQ(purchaseEdit(bill.id, QStringLiteral("")),
              QStringLiteral("يجب اختيار مورد قبل حفظ فاتورة الشراء"));
    // The refused edits carried a line of 1, so a total still at 10 shows that none of them
    // replaced the old line.
    EXPECT_DOUBLE_EQ(invoice(sold.id).totalAmount, 10);

    // A draft of the older "sale" kind is a sales draft.
    db->invoices().update(InvoicesCompanion().set(&Invoice::invoiceType, QStringLiteral("sale")),
                          QStringLiteral("id = ?"), {sold.id});
    // The same edit as in salesEdit, now accepted: the total drops from 10 to 1.
    EXPECT_NO_THROW(service->updateDraftSalesInvoice({.customerId = customer,
                                                      .currency = QStringLiteral("SDG"),
                                                      .invoiceDate = clock.now(),
                                                      .invoiceId = sold.id,
                                                      .lines = {line(std::nullopt, 1, 1)},
                                                      .tenantId = tenant}));
    EXPECT_DOUBLE_EQ(invoice(sold.id).totalAmount, 1);
}

// A cashier sells and takes back. A purchase, a stock movement of its own and
// anything owed to suppliers are refused by the services themselves, before
// anything is written, whichever screen, route or window asked.
TEST_F(InvoicePurchases, TheCountersRightsRefuseEveryWriteOfStockOrPayables) {
    // 96 units at a cost of 100, selling at 150.
    const Product rice = good(QStringLiteral("Rice"), 96, 100, 150);
    // What the owner left: a purchase draft, a purchase owed, a supplier's own debt, a new product.
    const Invoice draft = service->createPurchaseInvoice(purchase(vendor, {line(rice.id, 1, 150)}, false));
    // Posted, unlike the draft, so it lifts the stock to 97 and leaves 150 owed to the supplier.
    const Invoice owed = service->createPurchaseInvoice(purchase(vendor, {line(rice.id, 1, 150)}));
    const Debt supplierDebt = debtService->createManualDebt({.tenantId = tenant,
                                                             .contactId = vendor,
                                                             .debtType = QStringLiteral("payable"),
                                                             .amount = 300,
                                                             .currency = QStringLiteral("SDG"),
                                                             .debtDate = clock.now()});
    // Has no stock yet, as the opening stock case further down needs.
    const Product tea = products->createProduct({.name = QStringLiteral("Tea"), .tenantId = tenant});

    // The services as the application builds them for a cashier's profile.
    AuditService cashier(*db, clock, QStringLiteral("cashier-profile"), WriteRights::sales);
    DebtRepository cashierDebts(*db, clock, &cashier);
    StockService cashierStock(*db, clock, *inventory, *products, *accounts, *transactions, &cashier);
    // The cashier reaches this service only through cashierDebts; passing the fixture's own debts
    // here would leave the cashier's rights out.
    DebtService cashierDebtService(
        *db, clock, {.accounts = accounts.get(), .debts = &cashierDebts, .transactions = transactions.get()});
    // Shares the fixture's database and repositories, so it sees what the owner wrote. Only the
    // debts repository and the audit service are the cashier's.
    InvoiceService counter(*db, clock,
                           {.accounts = *accounts,
                            .contacts = *contacts,
                            .debts = &cashierDebts,
                            .inventory = *inventory,
                            .invoices = *invoices,
                            .products = *products,
                            .transactions = *transactions},
                           &cashier);

    // what names the case when a check fails, and write is the call that must be refused. The
    // lambdas hold references to the locals above, so they may run only inside this test.
    const struct {
        const char* what;
        std::function<void()> write;
    } refused[] = {
        {"a purchase", [&] { counter.createPurchaseInvoice(purchase(vendor, {line(rice.id, 1, 150)})); }},
        {"a purchase draft",
         [&] { counter.createPurchaseInvoice(purchase(vendor, {line(rice.id, 1, 150)}, false)); }},
        {"the draft rewritten",
         [&] {
             // Five units instead of one, so the input is a real change to an existing draft and
             // only the rights stand in its way.
             counter.updateDraftPurchaseInvoice({.supplierId = vendor,
                                                 .currency = QStringLiteral("SDG"),
                                                 .invoiceDate = clock.now(),
                                                 .invoiceId = draft.id,
                                                 .lines = {line(rice.id, 5, 150)},
                                                 .tenantId = tenant});
         }},
        {"the draft posted", [&] { counter.postDraftInvoice(draft.id, tenant); }},
        {"the supplier paid", [&] { counter.recordPayment(owed.id, QStringLiteral("cash"), tenant, 50); }},
        {"the purchase corrected",
         [&] { counter.correctPostedInvoice(owed.id, QStringLiteral("x"), tenant); }},
        {"stock taken in",
         [&] {
             cashierStock.adjustStock({.productId = rice.id,
                                       .direction = QStringLiteral("in"),
                                       .reason = QStringLiteral("adjustment"),
                                       .tenantId = tenant,
                                       .quantity = 1});
         }},
        {"opening stock", [&] { cashierStock.recordOpeningStock(tea, 5, 10); }},
        {"a supplier's debt",
         [&] {
             cashierDebtService.createManualDebt({.tenantId = tenant,
                                                  .contactId = vendor,
                                                  .debtType = QStringLiteral("payable"),
                                                  .amount = 100,
                                                  .currency = QStringLiteral("SDG"),
                                                  .debtDate = clock.now()});
         }},
        {"a supplier's debt paid",
         [&] {
             cashierDebtService.recordManualPayment({.tenantId = tenant,
                                                     .debtId = supplierDebt.id,
                                                     .amount = 100,
                                                     .paymentMethod = QStringLiteral("cash")});
         }},
    };
    // Sums up the state as one string that can be compared at a glance. The rice stock is added
    // because it is kept on the product, whose table is not counted, and the balance of 2000
    // because it shows what suppliers are owed. Audit rows are counted too, so a refused call may
    // not leave one.
    const auto written = [&] {
        QStringList counts;
        for (const char* table : {"invoices", "invoice_lines", "transactions", "inventory_movements", "debts",
                                  "debt_payments", "audit_logs"})
            counts << QString::number(count(QString::fromLatin1(table)));
        return counts.join(u',') + u';' + QString::number(product(rice.id).stockQuantity) + u';' +
               QString::number(balance(QStringLiteral("2000")));
    };
    // Taken after all the owner's set-up, so that any later difference comes from a refused call.
    const QString before = written();
    for (const auto& r : refused) {
        EXPECT_EQ(messageOf<AppException>(r.write),
                  QStringLiteral("صلاحية الكاشير تقتصر على البيع والمرتجعات؛ المشتريات وحركات المخزون "
                                 "وحسابات الموردين للمالك أو المحاسب."))
            << r.what;
        // Compared after each case instead of once at the end, so a failure names the write that
        // left something behind.
        EXPECT_EQ(written(), before) << r.what;
    }
    // The opening 96 plus the one unit of the owner's posted purchase; the draft added nothing.
    EXPECT_EQ(product(rice.id).stockQuantity, 97.0);

    // Sales and returns stay the counter's, stock moving with them.
    const Invoice sold = counter.createSalesInvoice(sale({line(rice.id, 2, 150)}));
    counter.recordPayment(sold.id, QStringLiteral("cash"), tenant, 300);
    // The return names the invoice line and a quantity, not the product. Selling 2 took the stock
    // from 97 to 95, and taking 1 back makes it 96.
    counter.createSalesReturn(sold.id, {{linesOfInvoice(sold.id).at(0).id, 1}}, ReturnRefund::cash, tenant);
    EXPECT_EQ(product(rice.id).stockQuantity, 96.0);
}

} // namespace
