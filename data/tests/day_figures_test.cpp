// The figures a shop closes its day on, read on a real company file after one
// day of trading: the invoice list's figures, the dashboard's and the daily
// summary's, each checked against the ledger; the summary's rows each named for
// what they are, and its money in and out against the till and the bank. Then
// the corrections that hand their payments on to the replacement, a counter
// sale's among them.
#include "invoice_services_fixture.h"

#include "engine/accounting_engine/local_accounting_engine.h"
#include "services/daily_summary_service.h"
#include "services/dashboard_service.h"
#include "services/expense_service.h"

#include <algorithm>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

class DayFigures : public InvoiceTest {
  protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        engine = std::make_unique<LocalAccountingEngine>(*db);
        // Stock comes in the day before, so the day holds only its trade.
        clock.set(at(2026, 3, 14, 9));
        tea = good(QStringLiteral("Tea"), 20, 600, 1100);
        clock.set(at(2026, 3, 15, 9));
    }
    // A sale paid at once at the counter, without a customer, as the till makes it.
    Invoice counterSale(std::vector<InvoiceLineInput> lines, const QString& method = QStringLiteral("cash")) {
        NewSalesInvoice walkIn = sale(std::move(lines));
        walkIn.customerId.reset();
        walkIn.allowAnonymousSale = true;
        const Invoice sold = service->createSalesInvoice(walkIn);
        return pay(sold, sold.totalAmount, method);
    }
    void later() { clock.advanceSecs(600); }
    DailySummary today() { return DailySummaryService(*db, *engine).getDay(tenant, clock.now()); }
    const DailyEntry& entryOf(const DailySummary& day, const std::optional<QString>& entryId) {
        const auto it = std::find_if(day.entries.begin(), day.entries.end(),
                                     [&](const DailyEntry& e) { return e.id == entryId.value(); });
        EXPECT_NE(it, day.entries.end());
        return *it;
    }
    double debitsOf(const std::optional<QString>& entryId) {
        double sum = 0.0;
        for (const auto& [code, debit, credit] : linesOf(entryId))
            sum += debit;
        return sum;
    }

    std::unique_ptr<LocalAccountingEngine> engine;
    Product tea;
};

TEST_F(DayFigures, TheListTheDashboardAndTheSummaryAgreeWithTheLedger) {
    // A counter sale of 3 teas (3,300), one of them brought back for cash.
    const Invoice counter = counterSale({line(tea.id, 3, 1100)});
    later();
    // A credit sale of 500; 200 paid in cash, 100 by bank and taken back.
    const Invoice credit = service->createSalesInvoice(sale({line(std::nullopt, 1, 500)}));
    later();
    pay(credit, 200);
    later();
    pay(credit, 100, QStringLiteral("bank"));
    later();
    const auto banked = service->getInvoicePayments(credit.id).front();
    service->reverseInvoicePayment(credit.id, banked.id, QStringLiteral("bounced"), tenant);
    later();
    const SalesReturnResult returned = service->createSalesReturn(
        counter.id, {{linesOfInvoice(counter.id).at(0).id, 1}}, ReturnRefund::cash, tenant);
    later();
    // A sale of one tea, 50 paid, corrected; its replacement posted unchanged.
    Invoice corrected = pay(service->createSalesInvoice(sale({line(tea.id, 1, 1100)})), 50);
    later();
    const auto replacement = service->correctPostedInvoice(corrected.id, QStringLiteral("wrong"), tenant);
    corrected = invoice(corrected.id);
    later();
    const Invoice replaced = service->postDraftInvoice(replacement.invoiceId, tenant);
    // A draft that was never posted counts nowhere.
    service->createSalesInvoice(sale({line(tea.id, 5, 1100)}, false));

    const InvoiceStats list = invoices->getStats(tenant);
    const DashboardStats dashboard = DashboardService(*db, clock).getDashboardStats(tenant);
    const DailySummary day = today();
    const auto salesCounted = std::count_if(day.entries.begin(), day.entries.end(), [](const DailyEntry& e) {
        return e.type == u"sale" && !e.reversed;
    });
    struct Figure {
        const char* what;
        double shown;
        double ledger;
        double worked;
    };
    const Figure figures[] = {
        {"list sales", list.salesTotal, balance(QStringLiteral("4000")), 3300 + 500 - 1100 + 1100},
        {"list purchases", list.purchasesTotal, 0, 0},
        {"list owed", list.salesOutstanding + list.purchasesOutstanding, balance(QStringLiteral("1200")),
         300 + 1050},
        {"dashboard revenue", dashboard.revenue, balance(QStringLiteral("4000")), 3800},
        {"dashboard receivables", dashboard.receivables, balance(QStringLiteral("1200")), 1350},
        {"dashboard cash", dashboard.cashBalance,
         balance(QStringLiteral("1100")) + balance(QStringLiteral("1110")), 3300 + 200 - 1100 + 50},
        {"summary revenue", day.totalRevenue, balance(QStringLiteral("4000")), 3800},
        {"summary collected", day.receiptsTotal, 3300 + 200 + 50, 3550},
        {"today's sales count", double(salesCounted), 3, 3},
    };
    const DaySales card = DailySummaryService(*db, *engine).getDaySales(tenant, clock.now());
    EXPECT_EQ(card.sales, salesCounted);
    EXPECT_DOUBLE_EQ(card.totalRevenue, day.totalRevenue);
    EXPECT_DOUBLE_EQ(card.totalExpenses, day.totalExpenses);
    for (const Figure& f : figures) {
        EXPECT_NEAR(f.shown, f.ledger, 1e-6) << f.what;
        EXPECT_NEAR(f.shown, f.worked, 1e-6) << f.what;
    }

    // An invoice's row shows the invoice, not its cost and stock lines.
    const Invoice counterNow = invoice(counter.id);
    struct Row {
        const char* what;
        std::optional<QString> entry;
        double amount;
        bool moneyIn;
        bool reversed;
    };
    const auto paymentEntries = entriesWithReference(QStringLiteral("PAY-") + credit.invoiceNumber);
    ASSERT_EQ(paymentEntries.size(), 2u);
    const auto reversalOf = [&](const QString& entryId) {
        return db->transactions()
            .selectOne(QStringLiteral("WHERE original_transaction_id = ?"), {entryId})
            ->id;
    };
    const Row rows[] = {
        {"counter sale", counterNow.transactionId, 3300, true, false},
        {"credit sale", credit.transactionId, 500, true, false},
        {"cash collected", paymentEntries[0].id, 200, true, false},
        {"bank collected then taken back", paymentEntries[1].id, 100, true, true},
        {"bank taken back", reversalOf(paymentEntries[1].id), 100, false, false},
        {"return refunded in cash", returned.returnInvoice.transactionId, 1100, false, false},
        {"corrected sale", corrected.transactionId, 1100, true, true},
        {"its reversal", reversalOf(*corrected.transactionId), 1100, false, false},
        {"replacement", replaced.transactionId, 1100, true, false},
    };
    for (const Row& r : rows) {
        const DailyEntry& e = entryOf(day, r.entry);
        EXPECT_DOUBLE_EQ(e.amount, r.amount) << r.what;
        EXPECT_EQ(e.moneyIn, r.moneyIn) << r.what;
        EXPECT_EQ(e.reversed, r.reversed) << r.what;
    }
    // The debits of the sale hold the cost of the teas too: the row does not.
    EXPECT_DOUBLE_EQ(debitsOf(counterNow.transactionId), 3300 + 1800);
}

// Every row says what it is, and what came in less what went out is what the
// till and the bank moved that day: a refund and an expense go out, a payment
// taken back the same day counts neither way.
TEST_F(DayFigures, TheSummarysRowsSayWhatEachIsAndItsMoneyIsTheTillsDay) {
    clock.set(at(2026, 3, 14, 18));
    counterSale({line(tea.id, 1, 1100)}); // the till does not start the day empty
    clock.set(at(2026, 3, 15, 9));
    const double moneyAtOpening = balance(QStringLiteral("1100")) + balance(QStringLiteral("1110"));

    const Invoice counter = counterSale({line(tea.id, 2, 1100)});
    later();
    const Invoice credit = service->createSalesInvoice(sale({line(std::nullopt, 1, 500)}));
    later();
    // Cancelled: its draft in its place is never posted.
    const Invoice toCancel = pay(service->createSalesInvoice(sale({line(tea.id, 1, 1100)})), 300);
    later();
    service->correctPostedInvoice(toCancel.id, QStringLiteral("cancel sale"), tenant);
    later();
    const Invoice toCorrect = pay(service->createSalesInvoice(sale({line(tea.id, 1, 1100)})), 1100);
    later();
    const auto replacement = service->correctPostedInvoice(toCorrect.id, QStringLiteral("wrong"), tenant);
    later();
    const Invoice replaced = service->postDraftInvoice(replacement.invoiceId, tenant);
    later();
    const SalesReturnResult returned = service->createSalesReturn(
        counter.id, {{linesOfInvoice(counter.id).at(0).id, 1}}, ReturnRefund::cash, tenant);
    later();
    pay(credit, 200);
    later();
    const auto received = service->getInvoicePayments(credit.id).front();
    service->reverseInvoicePayment(credit.id, received.id, QStringLiteral("bounced"), tenant);
    later();
    const QString expense = ExpenseService(*db, clock)
                                .recordExpense({.tenantId = tenant,
                                                .amount = 150,
                                                .category = SystemAccount::rent,
                                                .note = QStringLiteral("rent")});
    later();
    const QString supplier = contact(QStringLiteral("Supplier"), QStringLiteral("supplier")).id;
    const Invoice bought =
        pay(service->createPurchaseInvoice(purchase(supplier, {line(tea.id, 3, 600)})), 1000);

    const auto paymentOf = [&](const Invoice& i) {
        return entriesWithReference(QStringLiteral("PAY-") + i.invoiceNumber).at(0).id;
    };
    const auto reversalOf = [&](const QString& entryId) {
        return db->transactions()
            .selectOne(QStringLiteral("WHERE original_transaction_id = ?"), {entryId})
            ->id;
    };
    const QString cancelledEntry = *invoice(toCancel.id).transactionId;
    const QString correctedEntry = *invoice(toCorrect.id).transactionId;
    using R = DailyEntryRole;
    const struct {
        const char* what;
        QString entry;
        DailyEntryRole role;
    } rows[] = {
        {"counter sale", *counter.transactionId, R::sale},
        {"its cash", paymentOf(counter), R::payment},
        {"credit sale", *credit.transactionId, R::sale},
        {"cancelled sale", cancelledEntry, R::cancelledSale},
        {"its payment, taken back", paymentOf(toCancel), R::reversedPayment},
        {"the cancelled sale taken back", reversalOf(cancelledEntry), R::reversal},
        {"the payment taken back", reversalOf(paymentOf(toCancel)), R::reversal},
        {"corrected sale", correctedEntry, R::cancelledSale},
        {"its replacement", *replaced.transactionId, R::sale},
        {"its payment, taken back", paymentOf(toCorrect), R::reversedPayment},
        {"the payment carried over", *service->getInvoicePayments(replaced.id).at(0).transactionId,
         R::payment},
        {"return paid back in cash", *returned.returnInvoice.transactionId, R::salesReturn},
        {"payment received and reversed", paymentOf(credit), R::reversedPayment},
        {"its reversal", reversalOf(paymentOf(credit)), R::reversal},
        {"quick expense", expense, R::expense},
        {"purchase", *bought.transactionId, R::purchase},
        {"supplier paid", paymentOf(bought), R::payment},
    };
    const DailySummary day = today();
    for (const auto& r : rows)
        EXPECT_EQ(int(entryOf(day, r.entry).role), int(r.role)) << r.what;

    // In: the counter sale and the payment carried to the replacement. Out:
    // the refund, the expense and the supplier.
    const double moved = balance(QStringLiteral("1100")) + balance(QStringLiteral("1110")) - moneyAtOpening;
    EXPECT_DOUBLE_EQ(day.receiptsTotal, 2200 + 1100);
    EXPECT_DOUBLE_EQ(day.paymentsTotal, 1100 + 150 + 1000);
    EXPECT_DOUBLE_EQ(day.receiptsTotal - day.paymentsTotal, moved);
}

TEST_F(DayFigures, ACorrectedSaleHandsItsPaymentsOnToItsReplacement) {
    Invoice sold = service->createSalesInvoice(sale({line(tea.id, 2, 1100)}));
    sold = pay(sold, 500);
    const QDateTime paidAt = clock.now();
    later();
    sold = pay(sold, 300, QStringLiteral("bank"));
    later();
    const auto replacement = service->correctPostedInvoice(sold.id, QStringLiteral("price"), tenant);
    // Until the replacement is posted the money is out of the books with the cancelled sale.
    EXPECT_NEAR(balance(QStringLiteral("1100")) + balance(QStringLiteral("1110")), 0, 1e-9);
    later();
    const Invoice posted = service->postDraftInvoice(replacement.invoiceId, tenant);

    EXPECT_DOUBLE_EQ(posted.paidAmount, 800);
    EXPECT_EQ(posted.status, QStringLiteral("partial"));
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), 500);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1110")), 300);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1200")), 2200 - 800);
    EXPECT_DOUBLE_EQ(debt(posted.debtId).remainingAmount, 1400);
    // Oldest first, each with its own method and day.
    const auto payments = service->getInvoicePayments(posted.id); // newest first
    ASSERT_EQ(payments.size(), 2u);
    EXPECT_EQ(payments[1].paymentMethod, QStringLiteral("cash"));
    EXPECT_DOUBLE_EQ(payments[1].amount, 500);
    EXPECT_EQ(payments[1].paymentDate, paidAt);
    EXPECT_EQ(payments[0].paymentMethod, QStringLiteral("bank"));
    EXPECT_DOUBLE_EQ(payments[0].amount, 300);
}

TEST_F(DayFigures, ACounterSaleIsCorrectedAndItsPaymentCappedAtTheNewTotal) {
    // (price on the replacement, paid again, status, cash in the books)
    struct Case {
        double newPrice;
        double paidAgain;
        const char* status;
        double cash;
    };
    const Case cases[] = {
        {1100, 1100, "paid", 1100},
        {1500, 1100, "partial", 1100},
        // 400 too much was paid: it goes back to the customer.
        {700, 700, "paid", 700},
    };
    for (const Case& c : cases) {
        const double cashBefore = balance(QStringLiteral("1100"));
        const Invoice sold = counterSale({line(tea.id, 1, 1100)});
        later();
        const auto replacement = service->correctPostedInvoice(sold.id, QStringLiteral("price"), tenant);
        EXPECT_EQ(invoice(sold.id).status, QStringLiteral("cancelled"));
        EXPECT_NEAR(balance(QStringLiteral("1100")), cashBefore, 1e-9);
        // A sale on a customer's account needs the customer.
        service->updateDraftSalesInvoice({.customerId = customer,
                                          .currency = QStringLiteral("SDG"),
                                          .invoiceDate = clock.now(),
                                          .invoiceId = replacement.invoiceId,
                                          .lines = {line(tea.id, 1, c.newPrice)},
                                          .tenantId = tenant});
        later();
        const Invoice posted = service->postDraftInvoice(replacement.invoiceId, tenant);
        EXPECT_DOUBLE_EQ(posted.paidAmount, c.paidAgain) << c.newPrice;
        EXPECT_EQ(posted.status, QString::fromLatin1(c.status)) << c.newPrice;
        EXPECT_NEAR(balance(QStringLiteral("1100")) - cashBefore, c.cash, 1e-9) << c.newPrice;
    }
}

TEST_F(DayFigures, TheReplacementFindsItsPaymentsThroughAnIndexThatRefusesNoEntry) {
    QString plan;
    for (const auto& r :
         db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + InvoiceService::carriedPaymentsSql(), {QString()}))
        plan += r.at(3).toText() + u'\n';
    EXPECT_TRUE(plan.contains(QStringLiteral("USING INDEX idx_transactions_original_linked")))
        << plan.toStdString();
    // A reversal brought in with metadata that is no JSON is still stored.
    Transaction brought;
    brought.id = QStringLiteral("brought");
    brought.tenantId = tenant;
    brought.journalId = QStringLiteral("j");
    brought.originalTransactionId = QStringLiteral("x");
    brought.metadata = QStringLiteral("not json");
    brought.transactionDate = brought.createdAt = brought.updatedAt = clock.now();
    db->transactions().insert(brought);
    EXPECT_EQ(entry(QStringLiteral("brought")).metadata, QStringLiteral("not json"));
}

} // namespace
