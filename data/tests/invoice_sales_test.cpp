// Sales invoices worked out by hand: the entry in the sales journal, stock out
// at cost, the receivable split between patient and insurer, foreign-currency
// rounding, drafts posted later, the refusals, and a posting that fails half
// way and leaves nothing behind.
#include "invoice_services_fixture.h"

#include "tables/debt_payments.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Each test hands input built by the fixture's helpers to the invoice service, then reads the
// tables back instead of trusting the returned invoice alone. Expected amounts are worked out by
// hand, so a change to rounding, line order or texts in the service shows up here as a failed
// comparison. Account lines are written as code, debit, credit.
class InvoiceSales : public InvoiceTest {
  protected:
    // 2 x 50 with 10 % and 5 off and 15 % tax: gross 100, net 85, tax 12.75, total 97.75.
    static InvoiceLineInput discountedLine(const std::optional<QString>& productId) {
        InvoiceLineInput l = line(productId, 2, 50, 15, QStringLiteral("شاي"));
        // Both discounts come off the gross, the percentage first: 100 - 10 - 5 = 85. Taking the 5
        // off first would give 95 x 0.9 = 85.5, so the expected 85 also fixes the order.
        l.discountPercent = 10;
        l.discountAmount = 5;
        return l;
    }
    // One untaxed line of 200 keeps the split easy to follow: a coverage of 80 gives 160 to the
    // insurer and 40 to the patient. The claim can be passed blank to test a missing reference.
    NewSalesInvoice insured(double coverage, const QString& claim = QStringLiteral("CLM-9")) {
        NewSalesInvoice s = sale({line(std::nullopt, 1, 200)});
        s.insurance = InsuranceSaleInput{insurer, coverage, claim};
        return s;
    }
    void SetUp() override {
        // The base set-up has to run first, since it builds the handle and repositories that the
        // insurer contact is written through.
        InvoiceTest::SetUp();
        insurer = contact(QStringLiteral("Insurer"), QStringLiteral("insurer")).id;
    }
    QString insurer;
};

TEST_F(InvoiceSales, ACashSaleAtTheTillIsPostedAtCostAndPaid) {
    const Product tea = good(QStringLiteral("Tea"), 10, 30);
    Invoice sold;
    // Sale and payment share one outer transaction, so both service calls must also work when a
    // transaction is already open.
    db->transaction([&] {
        sold = service->createSalesInvoice(sale({discountedLine(tea.id)}));
        // The invoice returned by the payment replaces the first copy, so the checks below see the
        // paid state. Its entry link still points to the sale's entry, not to the payment's.
        sold = pay(sold, 97.75, QStringLiteral("cash"), {.reference = QStringLiteral("POS-1")});
    });

    EXPECT_EQ(sold.invoiceNumber, QStringLiteral("INV-2026-00001"));
    EXPECT_EQ(sold.status, QStringLiteral("paid"));
    EXPECT_DOUBLE_EQ(sold.paidAmount, 97.75);
    EXPECT_EQ(sold.exchangeRate, 1.0);
    // Debits 97.75 + 60 equal credits 85 + 12.75 + 60. The cost pair uses the product's cost, 2 x
    // 30, and is independent of the selling price and the discounts.
    EXPECT_EQ(
        linesOf(sold.transactionId),
        (std::vector<Line>{
            {"1200", 97.75, 0}, {"4000", 0, 85}, {"2100", 0, 12.75}, {"5100", 60, 0}, {"1400", 0, 60}}));
    EXPECT_EQ(journalCodeOf(sold.transactionId), QStringLiteral("SJ"));
    EXPECT_EQ(entry(sold.transactionId).reference, sold.invoiceNumber);
    EXPECT_EQ(lineTextsOf(sold.transactionId),
              (QStringList{QStringLiteral("فاتورة بيع رقم INV-2026-00001 - Customer"),
                           QStringLiteral("إيرادات مبيعات - INV-2026-00001"),
                           QStringLiteral("ضريبة مبيعات - INV-2026-00001"),
                           QStringLiteral("تكلفة البضاعة المباعة - INV-2026-00001"),
                           QStringLiteral("صرف مخزون - INV-2026-00001")}));

    const auto moved = movementsOf(sold.id);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].movementType, QStringLiteral("out"));
    EXPECT_EQ(moved[0].reason, QStringLiteral("sale"));
    EXPECT_EQ(moved[0].quantity, 2.0);
    // The movement carries the cost of 30, not the price of 50; 10 on hand less 2 leaves the
    // balance of 8.
    EXPECT_EQ(moved[0].unitCost, 30.0);
    EXPECT_EQ(moved[0].reference, sold.invoiceNumber);
    EXPECT_EQ(moved[0].balanceAfter, 8.0);
    EXPECT_EQ(product(tea.id).stockQuantity, 8.0);
    EXPECT_EQ(linesOfInvoice(sold.id)[0].inventoryQuantity, 2.0);

    const Debt owed = debt(sold.debtId);
    // Payment lowers only what remains; the original amount stays at the invoice total as a record
    // of what was owed.
    EXPECT_EQ(owed.originalAmount, 97.75);
    EXPECT_EQ(owed.remainingAmount, 0.0);
    EXPECT_EQ(owed.status, QStringLiteral("paid"));
    EXPECT_EQ(owed.description, QStringLiteral("فاتورة بيع رقم INV-2026-00001"));
    EXPECT_EQ(owed.exchangeRate, 1.0);

    // Balances cover opening stock, sale and payment together: 1200 gets 97.75 and loses it again,
    // 1400 goes from 300 to 240, and 3900 holds the 300 of the opening. Accounts that grow on the
    // credit side, such as 4000, are expected as positive numbers.
    const struct {
        const char* code;
        double balance;
    } expected[] = {{"1100", 97.75}, {"1200", 0},   {"4000", 85}, {"2100", 12.75},
                    {"5100", 60},    {"1400", 240}, {"3900", 300}};
    for (const auto& e : expected)
        EXPECT_NEAR(balance(QString::fromLatin1(e.code)), e.balance, 1e-9) << e.code;

    const auto created = auditRowsOfAction(QStringLiteral("create"));
    ASSERT_FALSE(created.empty());
    // The product's creation comes before the sale and the payment after it, so finding the
    // invoice in the last row also shows that the payment adds no "create" row of its own.
    EXPECT_EQ(created.back().entityType, QStringLiteral("invoice"));
    EXPECT_EQ(created.back().entityDescription, QStringLiteral("Sales invoice INV-2026-00001"));
    // An ordered JSON object compares its keys in sequence too, so reordering the fields in the
    // audit text breaks this check.
    EXPECT_EQ(jsonOf(created.back().newValue),
              (nlohmann::ordered_json{
                  {"invoiceType", "sales"}, {"invoiceNumber", "INV-2026-00001"}, {"totalAmount", 97.75}}));
}

TEST_F(InvoiceSales, AForeignSaleBooksEachAmountAtTheRateRoundedToThreeDecimals) {
    // 1.345 untaxed and 10 with 10 % tax: total 12.345 KWD (a currency of 3 decimals), tax 1.
    NewSalesInvoice s = sale({line(std::nullopt, 1, 1.345), line(std::nullopt, 1, 10, 10)});
    s.currency = QStringLiteral("KWD");
    s.exchangeRate = 2.5;
    const Invoice sold = service->createSalesInvoice(s);
    // Each amount is converted and rounded by itself: 12.345 x 2.5 = 30.8625 becomes 30.863, and
    // 11.345 x 2.5 = 28.3625 becomes 28.363. With the tax of 2.5 the credits still add up to
    // 30.863, so the entry balances.
    EXPECT_EQ(linesOf(sold.transactionId),
              (std::vector<Line>{{"1200", 30.863, 0}, {"4000", 0, 28.363}, {"2100", 0, 2.5}}));
    EXPECT_EQ(sold.exchangeRate, 2.5);
    const Debt owed = debt(sold.debtId);
    // The debt stays in the invoice's currency, unconverted, and carries the rate beside it.
    EXPECT_DOUBLE_EQ(owed.originalAmount, 12.345);
    EXPECT_EQ(owed.currency, QStringLiteral("KWD"));
    EXPECT_EQ(owed.exchangeRate, 2.5);

    // In the base currency a rate the caller still passes is stored first, then
    // replaced by the posting rate of 1.
    NewSalesInvoice local = sale({line(std::nullopt, 1, 40)});
    local.exchangeRate = 2;
    const Invoice inSdg = service->createSalesInvoice(local);
    EXPECT_EQ(inSdg.exchangeRate, 1.0);
    // Had the passed rate of 2 been used, the entry would show 80 instead of 40.
    EXPECT_EQ(linesOf(inSdg.transactionId), (std::vector<Line>{{"1200", 40, 0}, {"4000", 0, 40}}));
    EXPECT_EQ(debt(inSdg.debtId).exchangeRate, 1.0);

    // Without a rate the stored rate of the day is used; without any, nothing is kept.
    NewSalesInvoice euro = sale({line(std::nullopt, 1, 40)});
    euro.currency = QStringLiteral("EUR");
    // Two sales are already stored at this point, so the refusal is measured against a count and
    // not against zero.
    const qint64 before = count(QStringLiteral("invoices"));
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(euro); }),
              QStringLiteral("لا يوجد سعر صرف لـ EUR مقابل SDG. أدخل السعر من شاشة «أسعار الصرف» ثم أعد "
                             "المحاولة."));
    EXPECT_EQ(count(QStringLiteral("invoices")), before);
    // The rate is dated before the invoice, so it applies to it. The same input that was refused
    // above now passes unchanged.
    recordRate(QStringLiteral("EUR"), 3, at(2026, 3, 1));
    EXPECT_EQ(service->createSalesInvoice(euro).exchangeRate, 3.0);
}

TEST_F(InvoiceSales, AnInsuredSaleSplitsTheReceivableBetweenPatientAndInsurer) {
    const Invoice sold = service->createSalesInvoice(insured(80));
    EXPECT_EQ(sold.insurerContactId, insurer);
    EXPECT_EQ(sold.insuranceCoveragePercent, 80.0);
    EXPECT_EQ(sold.insuranceCoverageAmount, 160.0);
    EXPECT_EQ(sold.patientCopayAmount, 40.0);
    EXPECT_EQ(sold.claimReference, QStringLiteral("CLM-9"));
    // The ledger is not split: account 1200 takes the full 200 in one line, and only the debts
    // below divide it into 40 and 160.
    EXPECT_EQ(linesOf(sold.transactionId), (std::vector<Line>{{"1200", 200, 0}, {"4000", 0, 200}}));

    const Debt patient = debt(sold.debtId);
    EXPECT_EQ(patient.contactId, customer);
    EXPECT_EQ(patient.originalAmount, 40.0);
    EXPECT_EQ(patient.description, QStringLiteral("مشاركة المريض - فاتورة بيع رقم INV-2026-00001"));
    const Debt claim = debt(sold.insurerDebtId);
    EXPECT_EQ(claim.contactId, insurer);
    EXPECT_EQ(claim.originalAmount, 160.0);
    EXPECT_EQ(claim.debtType, QStringLiteral("receivable"));
    EXPECT_EQ(claim.description, QStringLiteral("مطالبة تأمين CLM-9 - فاتورة بيع رقم INV-2026-00001"));
    EXPECT_EQ(sold.status, QStringLiteral("pending"));

    // Whole coverage leaves the patient nothing to owe; 150 % counts as 100 %.
    for (double coverage : {100.0, 150.0}) {
        const Invoice whole = service->createSalesInvoice(insured(coverage, QStringLiteral("  ")));
        EXPECT_EQ(whole.debtId, std::nullopt);
        EXPECT_EQ(whole.insuranceCoveragePercent, 100.0);
        // A reference of spaces is stored as none, which is why the description below has two
        // spaces where the reference would stand.
        EXPECT_EQ(whole.claimReference, std::nullopt);
        EXPECT_EQ(debt(whole.insurerDebtId).originalAmount, 200.0);
        EXPECT_EQ(debt(whole.insurerDebtId).description,
                  QStringLiteral("مطالبة تأمين  - فاتورة بيع رقم ") + whole.invoiceNumber);
    }
    // Nothing covered: an ordinary sale without insurer.
    const Invoice plain = service->createSalesInvoice(insured(0));
    // The input still names an insurer, but with a coverage of 0 it is dropped, and the customer
    // owes the full 200.
    EXPECT_EQ(plain.insurerContactId, std::nullopt);
    EXPECT_EQ(plain.insurerDebtId, std::nullopt);
    EXPECT_EQ(debt(plain.debtId).originalAmount, 200.0);
}

TEST_F(InvoiceSales, InsuranceNeedsACustomerAndAnInsurerOfTheCompany) {
    const qint64 before = count(QStringLiteral("invoices"));
    NewSalesInvoice noInsurer = insured(50);
    // Spaces count as no insurer, so this ends in the "choose an insurer" message and not in a
    // failed lookup.
    noInsurer.insurance->insurerContactId = QStringLiteral("  ");
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(noInsurer); }),
              QStringLiteral("يجب اختيار شركة التأمين"));

    // The second company is saved first so that a contact can be filed under it. That insurer does
    // exist, so the refusal proves that the lookup is limited to the invoice's own company.
    saveTenant(QStringLiteral("t2"), QStringLiteral("SDG"));
    NewSalesInvoice foreignInsurer = insured(50);
    foreignInsurer.insurance->insurerContactId =
        contact(QStringLiteral("Elsewhere"), QStringLiteral("insurer"), QStringLiteral("t2")).id;
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(foreignInsurer); }),
              QStringLiteral("شركة التأمين المحددة غير موجودة"));

    NewSalesInvoice anonymous = insured(50);
    anonymous.customerId = std::nullopt;
    // The flag that lets an ordinary sale go without a customer does not help here: at 50 % there
    // would be 100 left for a patient nobody has named.
    anonymous.allowAnonymousSale = true;
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(anonymous); }),
              QStringLiteral("يجب اختيار عميل عند استخدام التأمين"));
    EXPECT_EQ(count(QStringLiteral("invoices")), before);
}

TEST_F(InvoiceSales, AnAnonymousSaleOwesOnTheLedgerButCreatesNoDebt) {
    NewSalesInvoice s = sale({line(std::nullopt, 3, 10)});
    // A customer id of one space is treated as missing, so the sale is refused until the flag is
    // set on the same input.
    s.customerId = QStringLiteral(" ");
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(s); }),
              QStringLiteral("يجب اختيار عميل قبل حفظ فاتورة البيع"));
    s.allowAnonymousSale = true;
    const Invoice sold = service->createSalesInvoice(s);
    EXPECT_EQ(sold.contactId, std::nullopt);
    EXPECT_EQ(sold.debtId, std::nullopt);
    EXPECT_EQ(sold.status, QStringLiteral("pending"));
    // With no contact to name, the receivable line ends in the general word for a customer.
    EXPECT_TRUE(lineTextsOf(sold.transactionId).front().endsWith(QStringLiteral(" - عميل")));
    EXPECT_EQ(count(QStringLiteral("debts")), 0);

    // The payment of 3 x 10 = 30 settles the invoice by its own total. With no debt to reduce, no
    // debt payment is written, yet the ledger still moves 30 from 1200 to 1100.
    const Invoice paid = pay(sold, 30);
    EXPECT_EQ(paid.status, QStringLiteral("paid"));
    EXPECT_EQ(count(QStringLiteral("debt_payments")), 0);
    EXPECT_NEAR(balance(QStringLiteral("1200")), 0, 1e-9);
    EXPECT_NEAR(balance(QStringLiteral("1100")), 30, 1e-9);
}

TEST_F(InvoiceSales, LinesAreMadeReadyForStorageBeforeTheyMoveStock) {
    const Product tablets = good(QStringLiteral("Tablets"), 100, 2);
    const Product delivery = serviceProduct(QStringLiteral("Delivery"));
    InvoiceLineInput boxes = line(tablets.id, 2, 30);
    boxes.saleUnitFactor = 0; // a factor of 0 counts as the base unit
    boxes.unitName = QStringLiteral("strip");
    // Two strips of 6 take 12 base units from stock, while the price still applies to the 2 sold:
    // 2 x 30 = 60.
    boxes.unitFactor = 6;
    // The three lines cover the three cases: a stocked good, a service, and an id that matches no
    // product. The last one does not stop the sale.
    const Invoice sold = service->createSalesInvoice(
        sale({boxes, line(delivery.id, 1, 5), line(QStringLiteral("no-such-product"), 1, 5)}));

    const auto stored = linesOfInvoice(sold.id);
    ASSERT_EQ(stored.size(), 3u);
    EXPECT_EQ(stored[0].itemId, tablets.id);
    EXPECT_EQ(stored[0].saleUnitFactor, 1.0);
    EXPECT_EQ(stored[0].inventoryQuantity, 12.0);
    EXPECT_EQ(stored[1].itemId, std::nullopt); // a service moves no stock
    EXPECT_EQ(stored[1].inventoryQuantity, 1.0);
    // The unknown id is kept as given, but with no product behind it there is no stock quantity to
    // work out.
    EXPECT_EQ(stored[2].itemId, QStringLiteral("no-such-product"));
    EXPECT_EQ(stored[2].inventoryQuantity, std::nullopt);

    const auto moved = movementsOf(sold.id);
    // Of three lines only the tablets move stock.
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].quantity, 12.0);
    EXPECT_EQ(product(tablets.id).stockQuantity, 88.0);
    // Revenue counts all three lines, 60 + 5 + 5 = 70, but cost only the tablets, 12 x 2 = 24.
    EXPECT_EQ(linesOf(sold.transactionId),
              (std::vector<Line>{{"1200", 70, 0}, {"4000", 0, 70}, {"5100", 24, 0}, {"1400", 0, 24}}));

    // A total of 0 without stock books nothing and is settled at once.
    const Invoice free = service->createSalesInvoice(sale({line(delivery.id, 1, 0)}));
    EXPECT_EQ(free.transactionId, std::nullopt);
    EXPECT_EQ(free.debtId, std::nullopt);
    EXPECT_EQ(free.status, QStringLiteral("paid"));
}

TEST_F(InvoiceSales, ADraftIsStoredAloneAndPostedLaterAtThePostingDate) {
    const Product tea = good(QStringLiteral("Tea"), 10, 30);
    recordRate(QStringLiteral("USD"), 600, at(2026, 1, 1));
    // The draft's rate of 550 differs from the recorded 600 on purpose, so the amounts posted
    // later show which one was used.
    NewSalesInvoice s = sale({line(tea.id, 2, 1)}, false);
    s.currency = QStringLiteral("USD");
    s.exchangeRate = 550;
    s.invoiceDate = at(2026, 2, 10);
    // Counts are taken after the opening stock, which books an entry of its own, so that only the
    // draft's effect is measured.
    const qint64 entries = count(QStringLiteral("transactions"));
    const qint64 audits = count(QStringLiteral("audit_logs"));
    const Invoice draft = service->createSalesInvoice(s);
    EXPECT_EQ(draft.status, QStringLiteral("draft"));
    EXPECT_EQ(draft.exchangeRate, 550.0);
    EXPECT_TRUE(movementsOf(draft.id).empty());
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);
    EXPECT_EQ(count(QStringLiteral("debts")), 0);
    EXPECT_EQ(count(QStringLiteral("audit_logs")), audits);
    EXPECT_EQ(product(tea.id).stockQuantity, 10.0);

    // Moving the clock separates the posting date from the draft's date of 10 February. The
    // invoice, entry, movement and debt must all take the new time.
    clock.set(at(2026, 3, 20, 16, 30));
    const Invoice posted = service->postDraftInvoice(draft.id, tenant);
    EXPECT_EQ(posted.status, QStringLiteral("pending"));
    EXPECT_EQ(posted.invoiceDate, clock.now());
    EXPECT_EQ(posted.exchangeRate, 550.0); // the draft's own rate, not the table's
    EXPECT_EQ(entry(posted.transactionId).transactionDate, clock.now());
    // Sales amounts are converted, 2 x 1 x 550 = 1100, where the recorded rate would give 1200.
    // The cost of 2 x 30 is already in the base currency and is not multiplied.
    EXPECT_EQ(linesOf(posted.transactionId),
              (std::vector<Line>{{"1200", 1100, 0}, {"4000", 0, 1100}, {"5100", 60, 0}, {"1400", 0, 60}}));
    EXPECT_EQ(movementsOf(posted.id).at(0).movementDate, clock.now());
    EXPECT_EQ(debt(posted.debtId).debtDate, clock.now());
    EXPECT_EQ(debt(posted.debtId).exchangeRate, 550.0);
    for (const AuditLog& row : auditRowsOfAction(QStringLiteral("create")))
        EXPECT_NE(row.entityType, QStringLiteral("invoice")); // posting a draft writes no audit row

    EXPECT_EQ(messageOf<AppException>([&] { service->postDraftInvoice(draft.id, tenant); }),
              QStringLiteral("الفاتورة مرحّلة بالفعل"));
    // An invoice of another company gives the same answer as an id that does not exist.
    EXPECT_EQ(messageOf<AppException>([&] { service->postDraftInvoice(draft.id, QStringLiteral("t2")); }),
              QStringLiteral("الفاتورة غير موجودة"));
    EXPECT_EQ(messageOf<AppException>([&] { service->postDraftInvoice(QStringLiteral("none"), tenant); }),
              QStringLiteral("الفاتورة غير موجودة"));
    // One posting took 2 from 10; the refused repeats took nothing more.
    EXPECT_EQ(product(tea.id).stockQuantity, 8.0);
}

TEST_F(InvoiceSales, StockIsCheckedLineByLineWhenADraftIsPosted) {
    const Product tea = good(QStringLiteral("Tea"), 3, 30);
    // Saves a draft, which succeeds even when stock is short, and returns the message of the
    // refused posting. It also checks that the draft is still a draft without an entry or
    // movements, so each call can start from the same stock of 3.
    const auto postDraft = [&](std::vector<InvoiceLineInput> lines) {
        const Invoice draft = service->createSalesInvoice(sale(std::move(lines), false));
        const QString message = messageOf<AppException>([&] { service->postDraftInvoice(draft.id, tenant); });
        EXPECT_EQ(invoice(draft.id).status, QStringLiteral("draft"));
        EXPECT_EQ(invoice(draft.id).transactionId, std::nullopt);
        EXPECT_TRUE(movementsOf(draft.id).empty());
        return message;
    };
    // Once the product has an Arabic name, the shortage message uses it in place of "Tea".
    products->updateProduct(tea.id, {.nameAr = QStringLiteral("شاي")});
    EXPECT_EQ(postDraft({line(tea.id, 5, 1)}),
              QStringLiteral("الكمية المطلوبة من شاي أكبر من المخزون المتاح (3)"));
    // Each line fits alone; together they do not, and the stock-out refuses.
    EXPECT_EQ(postDraft({line(tea.id, 2, 1), line(tea.id, 2, 1)}),
              QStringLiteral("الكمية في المخزون غير كافية"));
    EXPECT_EQ(product(tea.id).stockQuantity, 3.0);

    // Posted at once, the stock-out refuses too.
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(sale({line(tea.id, 4, 1)})); }),
              QStringLiteral("الكمية في المخزون غير كافية"));

    NewSalesInvoice anonymousDraft = sale({line(tea.id, 1, 1)}, false);
    anonymousDraft.customerId = std::nullopt;
    // The flag lets the draft be saved without a customer but has no effect on posting it. The
    // quantity of 1 fits the stock, so the customer is the only obstacle.
    anonymousDraft.allowAnonymousSale = true;
    const Invoice draft = service->createSalesInvoice(anonymousDraft);
    EXPECT_EQ(messageOf<AppException>([&] { service->postDraftInvoice(draft.id, tenant); }),
              QStringLiteral("يجب اختيار عميل قبل ترحيل فاتورة البيع"));
}

TEST_F(InvoiceSales, ANegativeQuantityIsRefusedBeforeAnythingIsStored) {
    const Product tea = good(QStringLiteral("Tea"), 3, 30);
    const qint64 before = count(QStringLiteral("invoices"));
    EXPECT_EQ(messageOf<AppException>([&] {
                  service->createSalesInvoice(
                      sale({line(tea.id, 1, 5), line(tea.id, -2, 5, 0, QStringLiteral("مرتجع"))}));
              }),
              QStringLiteral("لا يمكن أن تكون كمية البند سالبة: مرتجع"));
    EXPECT_EQ(messageOf<AppException>([&] {
                  // Purchases follow the same rule. The customer stands in as the supplier, since
                  // only the quantity matters here.
                  service->createPurchaseInvoice(
                      purchase(customer, {line(tea.id, -1, 5, 0, QStringLiteral("x"))}));
              }),
              QStringLiteral("لا يمكن أن تكون كمية البند سالبة: x"));
    EXPECT_EQ(count(QStringLiteral("invoices")), before);
    EXPECT_EQ(product(tea.id).stockQuantity, 3.0);
}

TEST_F(InvoiceSales, APostingRefusedHalfWayLeavesNothingBehind) {
    // Stock older than the ledger: the posting books it first, then the sale's
    // entry, dated in a closed month, is refused after the stock has moved.
    const Product old =
        products->createProduct({.name = QStringLiteral("Old stock"), .tenantId = tenant, .costPrice = 4});
    // Setting the quantity directly leaves 10 x 4 = 40 of stock that no entry has booked, unlike
    // goods made through the fixture's helper.
    products->updateStockQuantity(old.id, 10);
    closedPeriod(at(2026, 2, 1), at(2026, 2, 28, 23, 59, 59));
    QStringList tables;
    // The list covers what a posting can write to, including side tables such as accounts,
    // journals and settings.
    for (const char* t :
         {"invoices", "invoice_lines", "inventory_movements", "inventory_items", "transactions",
          "transaction_lines", "journals", "accounts", "debts", "audit_logs", "app_settings"})
        tables << QString::fromLatin1(t);
    std::map<QString, qint64> before;
    for (const QString& t : tables)
        before[t] = count(t);

    NewSalesInvoice s = sale({line(old.id, 2, 10)});
    s.invoiceDate = at(2026, 2, 10);
    EXPECT_EQ(messageOf<AppException>([&] { service->createSalesInvoice(s); }),
              QStringLiteral("Cannot post to closed fiscal period: closed"));

    for (const QString& t : tables)
        EXPECT_EQ(count(t), before[t]) << t.toStdString();
    // Row counts cannot reveal a changed value, so the quantity and the marker are checked
    // separately.
    EXPECT_EQ(product(old.id).stockQuantity, 10.0);
    // If the marker outlived the rollback, the stock would pass for booked and the next sale would
    // skip its opening entry.
    EXPECT_EQ(db->getSetting(inventoryLedgerMarkerKey(tenant)), std::nullopt);

    // The number was not used up: the next sale takes it.
    s.invoiceDate = clock.now();
    const Invoice sold = service->createSalesInvoice(s);
    EXPECT_EQ(sold.invoiceNumber, QStringLiteral("INV-2026-00001"));
    EXPECT_NEAR(balance(QStringLiteral("1400")), 32, 1e-9); // 40 booked at opening, 8 sold
}

} // namespace

TEST_F(InvoiceSales, TwoLinesOfOneProductMoveItsStockInTurnAndEachLeavesItsAuditRow) {
    // The second line must see the balance the first left, on the product, its
    // item and the movement alike; a purchase averages against that balance.
    const Product tea = good(QStringLiteral("Tea"), 10, 30);
    // Counts the audit updates of this product alone. Later checks compare differences, because
    // making the stocked good may already have logged some.
    const auto updatesOfTea = [&] {
        const auto rows = auditRowsOfAction(QStringLiteral("update"));
        return std::count_if(rows.begin(), rows.end(),
                             [&](const AuditLog& r) { return r.entityId == tea.id; });
    };
    const auto before = updatesOfTea();
    const Invoice sold = service->createSalesInvoice(sale({line(tea.id, 2, 50), line(tea.id, 3, 50)}));

    const auto moved = movementsOf(sold.id);
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(moved[0].balanceAfter, 8.0);
    EXPECT_EQ(moved[1].balanceAfter, 5.0);
    EXPECT_EQ(product(tea.id).stockQuantity, 5.0);
    // The inventory item shares the product's id, so both balances can be checked with one key.
    EXPECT_EQ(db->inventoryItems().selectOne(QStringLiteral("WHERE id = ?"), {tea.id})->quantity, 5.0);
    EXPECT_EQ(updatesOfTea(), before + 2);
    // Both lines are summed into one entry: 5 x 50 = 250 and 5 x 30 = 150, with one line for each
    // account.
    EXPECT_EQ(linesOf(sold.transactionId),
              (std::vector<Line>{{"1200", 250, 0}, {"4000", 0, 250}, {"5100", 150, 0}, {"1400", 0, 150}}));

    const QString supplier = contact(QStringLiteral("Supplier"), QStringLiteral("supplier")).id;
    service->createPurchaseInvoice(purchase(supplier, {line(tea.id, 5, 40)}));
    const Product restocked = product(tea.id);
    EXPECT_EQ(restocked.stockQuantity, 10.0);
    // The sales left 5 at 30, so buying 5 at 40 averages to (150 + 200) / 10 = 35. Averaging
    // against the old balance of 10 would give about 33.33.
    EXPECT_DOUBLE_EQ(restocked.costPrice, 35.0);
    EXPECT_DOUBLE_EQ(db->inventoryItems().selectOne(QStringLiteral("WHERE id = ?"), {tea.id})->unitCost,
                     35.0);
    // The purchase changes both quantity and cost but adds only one audit row.
    EXPECT_EQ(updatesOfTea(), before + 3);
}
