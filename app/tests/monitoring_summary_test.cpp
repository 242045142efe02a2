// Tests of the day's summary on a company worked out by hand around midnight:
// which rows each figure counts (bounds, deletions, reversals, other
// companies), what counts as cash, the member order of the JSON, and a part
// that fails falling back on its own.
#include "app_test_support.h"
#include "core/services/monitoring_summary_service.h"
#include "ledger_fixture.h"
#include "tables/audit_logs.h"
#include "tables/debt_payments.h"
#include "tables/debts.h"
#include "tables/inventory_items.h"
#include "tables/invoices.h"

#include <QTest>

namespace tamvoria::test {
namespace {

using Json = nlohmann::ordered_json;

// Each test fills an in-test database through small row builders, asks a freshly made service for
// the day's summary of company t1 and compares the JSON, mostly as one dumped string. The builders
// write through the tables directly and set deletion marks, dates and tenants as told, so a test
// can place a row just inside or just outside a figure. The fixed clock decides which day is
// today, so rows must be dated around 1 March 2025 to count or to be left out on purpose. The last
// two tests call the service's static helpers without any rows.
class MonitoringSummaryTest : public DbTest {
  protected:
    // Now is half an hour before midnight of 1 March 2025.
    FixedClock clock{at(2025, 3, 1, 23, 30)};
    // The handle exists from SetUp on.
    MonitoringSummaryService service() { return MonitoringSummaryService(*db, clock); }
    // The builders' default arguments spell "t1" out again because a default argument cannot name
    // a non-static member; the two must stay equal.
    const QString t1 = QStringLiteral("t1");

    // The status hangs on the id: an invoice named "B" becomes a draft and any other id is paid.
    // Renaming B in a test would quietly drop the draft case.
    void invoice(const QString& id, const QString& type, const QDateTime& date, double total,
                 const QString& tenant = QStringLiteral("t1"), bool deleted = false) {
        Invoice row;
        row.id = id;
        row.tenantId = tenant;
        row.invoiceNumber = id;
        row.invoiceType = type;
        row.invoiceDate = date;
        row.totalAmount = total;
        row.status = id == QStringLiteral("B") ? QStringLiteral("draft") : QStringLiteral("paid");
        row.createdAt = row.updatedAt = date;
        if (deleted)
            row.deletedAt = date;
        db->invoices().insert(row);
    }
    // Both amounts start equal, and payment() does not lower remainingAmount, so a debt stays at
    // its full amount whatever is paid against it here.
    void debt(const QString& id, double amount, const QDateTime& date,
              const QString& tenant = QStringLiteral("t1"), bool deleted = false) {
        Debt row;
        row.id = id;
        row.tenantId = tenant;
        row.contactId = QStringLiteral("c1");
        row.debtType = QStringLiteral("receivable");
        row.originalAmount = row.remainingAmount = amount;
        row.debtDate = date;
        row.createdAt = row.updatedAt = date;
        if (deleted)
            row.deletedAt = date;
        db->debts().insert(row);
    }
    // A payment row is given no tenant; it belongs to a company through its debt. Add the debt
    // first and pick it by company, as p4 does with t2's d5.
    void payment(const QString& id, const QString& debtId, double amount, const QDateTime& date,
                 bool reversed = false) {
        DebtPayment row;
        row.id = id;
        row.debtId = debtId;
        row.amount = amount;
        row.paymentDate = row.createdAt = date;
        if (reversed)
            row.deletedAt = date;
        db->debtPayments().insert(row);
    }
    // The id is built from the name, which is how "item-Rice" gets into the expected JSON, so
    // names within a test have to differ. A reorder level of nullopt means the item has none.
    void item(const QString& name, double quantity, std::optional<double> reorder, bool track = true,
              bool deleted = false) {
        InventoryItem row;
        row.id = QStringLiteral("item-") + name;
        row.tenantId = t1;
        row.sku = name;
        row.name = name;
        row.quantity = quantity;
        row.reorderLevel = reorder;
        row.trackStock = track;
        row.createdAt = row.updatedAt = at(2025, 1, 1);
        if (deleted)
            row.deletedAt = at(2025, 2, 1);
        db->inventoryItems().insert(row);
    }
    // No user rows are added with these entries, and the expected JSON accordingly shows the
    // user's id again as user_name.
    void audit(const QString& user, const QString& action, const QString& type, const QDateTime& when,
               const QString& tenant = QStringLiteral("t1")) {
        AuditLog row;
        row.tenantId = tenant;
        row.userId = user;
        row.action = action;
        row.entityType = type;
        row.entityId = QStringLiteral("e");
        row.createdAt = when;
        db->auditLogs().insert(row);
    }
};

TEST_F(MonitoringSummaryTest, TheDayOfACompanyWorkedOutByHand) {
    // Sales: A (the first second of the day), B (a draft) and C (exactly at
    // the next midnight, included) count: 100 + 50.5 + 20 = 170.5 over 3.
    invoice(QStringLiteral("A"), QStringLiteral("sales"), at(2025, 3, 1, 0, 0, 0), 100.0);
    // Kept as a draft by its id; its 50.5 is in the expected 170.5, so the sales figure does not
    // filter on status.
    invoice(QStringLiteral("B"), QStringLiteral("sales"), at(2025, 3, 1, 12, 0), 50.5);
    invoice(QStringLiteral("C"), QStringLiteral("sales"), at(2025, 3, 2, 0, 0, 0), 20.0);
    // One second before the day begins, so a lower bound that slipped would add 1000 to the total.
    invoice(QStringLiteral("D"), QStringLiteral("sales"), at(2025, 2, 28, 23, 59, 59), 1000.0); // yesterday
    invoice(QStringLiteral("E"), QStringLiteral("sales"), at(2025, 3, 1, 10, 0), 500.0, t1, true); // deleted
    invoice(QStringLiteral("F"), QStringLiteral("purchase"), at(2025, 3, 1, 10, 0), 300.0);
    invoice(QStringLiteral("G"), QStringLiteral("sale"), at(2025, 3, 1, 10, 0),
            7.0); // the older type is left out
    invoice(QStringLiteral("H"), QStringLiteral("sales"), at(2025, 3, 1, 10, 0), 900.0, QStringLiteral("t2"));

    // Debts raised: d1 + d2 = 40 + 15.25; d3 (at the next midnight) is tomorrow's.
    debt(QStringLiteral("d1"), 40.0, at(2025, 3, 1, 9, 0));
    // Stands exactly on the day's first instant, which counts: 40 + 15.25 = 55.25.
    debt(QStringLiteral("d2"), 15.25, at(2025, 3, 1, 0, 0, 0));
    // The same instant as invoice C with the opposite result: sales include the closing midnight,
    // debts and payments leave it out. Sharing one range between the figures would break one of
    // these expectations.
    debt(QStringLiteral("d3"), 60.0, at(2025, 3, 2, 0, 0, 0));
    debt(QStringLiteral("d4"), 99.0, at(2025, 3, 1, 9, 0), t1, true);
    debt(QStringLiteral("d5"), 70.0, at(2025, 3, 1, 9, 0), QStringLiteral("t2"));
    // Collected: p1 + p2 = 10 + 5.5; p3 was reversed, p4 is another company's,
    // p5 is tomorrow's and p6 yesterday's.
    payment(QStringLiteral("p1"), QStringLiteral("d1"), 10.0, at(2025, 3, 1, 11, 0));
    payment(QStringLiteral("p2"), QStringLiteral("d2"), 5.5, at(2025, 3, 1, 0, 0, 0));
    payment(QStringLiteral("p3"), QStringLiteral("d1"), 3.0, at(2025, 3, 1, 12, 0), true);
    // Carries no mark of t2 itself; leaving it out needs the join to debt d5 and that debt's
    // tenant.
    payment(QStringLiteral("p4"), QStringLiteral("d5"), 8.0, at(2025, 3, 1, 12, 0));
    payment(QStringLiteral("p5"), QStringLiteral("d1"), 4.0, at(2025, 3, 2, 0, 0, 0));
    // The payment's own date decides, not its debt's: d3 is dated after this payment and plays no
    // part in it.
    payment(QStringLiteral("p6"), QStringLiteral("d3"), 2.0, at(2025, 2, 28, 23, 59, 59));

    // Cash: Petty Cash 1000 - 300, the Arabic الصندوق 250.5, and Cashback Expense
    // 12 (only the words count) = 962.5; the draft entry, the bank, the deleted
    // cash account and the other company's cash do not count.
    LedgerFixture ledger(*db);
    const QString petty =
        ledger.account(QStringLiteral("1110"), QStringLiteral("asset"), QStringLiteral("Petty Cash"));
    const QString box =
        ledger.account(QStringLiteral("1120"), QStringLiteral("asset"), QStringLiteral("Main Box"));
    // "Main Box" holds no cash word in English, so this account's 250.5 counts through the Arabic
    // name alone.
    db->execute(QStringLiteral("UPDATE accounts SET name_ar = 'الصندوق' WHERE id = ?"), {box});
    // An expense account on purpose: the account's type is not looked at, so its 12 joins the
    // cash.
    const QString cashback =
        ledger.account(QStringLiteral("5900"), QStringLiteral("expense"), QStringLiteral("Cashback Expense"));
    const QString bank =
        ledger.account(QStringLiteral("1200"), QStringLiteral("asset"), QStringLiteral("Bank"));
    const QString sales =
        ledger.account(QStringLiteral("4100"), QStringLiteral("revenue"), QStringLiteral("Sales"));
    const QString closed =
        ledger.account(QStringLiteral("1130"), QStringLiteral("asset"), QStringLiteral("Old Cash"));
    // Marked deleted before its entry below is posted, so the 100 would show in the balance if
    // deleted accounts were still read.
    db->execute(QStringLiteral("UPDATE accounts SET deleted_at = 1 WHERE id = ?"), {closed});
    // Each line gives the account, its debit and its credit, and cash is debits less credits.
    // Petty Cash ends at 1000 - 300 = 700, and 700 + 250.5 + 12 = 962.5. This entry is from
    // December, so the balance reaches back beyond the day.
    ledger.entry(at(2024, 12, 1, 12), QStringLiteral("posted"), {{petty, 1000, 0}, {sales, 0, 1000}});
    ledger.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{box, 250.5, 0}, {sales, 0, 250.5}});
    ledger.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{cashback, 12, 0}, {bank, 0, 12}});
    ledger.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{bank, 300, 0}, {petty, 0, 300}});
    // Counting drafts would lift the balance by 5000 to 5962.5.
    ledger.entry(at(2025, 3, 1, 12), QStringLiteral("draft"), {{petty, 5000, 0}, {sales, 0, 5000}});
    ledger.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{closed, 100, 0}, {sales, 0, 100}});
    LedgerFixture other(*db, QStringLiteral("t2"));
    const QString otherCash =
        other.account(QStringLiteral("1110"), QStringLiteral("asset"), QStringLiteral("Cash"));
    // Has no balancing line; a single cash debit is enough to show up if companies were mixed.
    other.entry(at(2025, 3, 1, 12), QStringLiteral("posted"), {{otherCash, 777, 0}});

    // Low stock: at or below the reorder level, tracked, not deleted.
    item(QStringLiteral("Rice"), 2, 5.0);
    // Exactly at its level, 5 against 5, and listed; Tea, one above, is not.
    item(QStringLiteral("Sugar"), 5, 5.0);
    item(QStringLiteral("Tea"), 6, 5.0);
    // Nothing in stock, yet not listed, because without a reorder level there is nothing to
    // compare with.
    item(QStringLiteral("Salt"), 0, std::nullopt);
    item(QStringLiteral("Oil"), 1, 5.0, true, true);
    // Below its level of 3, but an item whose stock is not tracked stays out.
    item(QStringLiteral("Service"), 0, 3.0, false);

    // Audit: omar's newest entry is later than amna's, so he comes first.
    audit(QStringLiteral("amna"), QStringLiteral("create"), QStringLiteral("invoice"), at(2025, 3, 1, 8, 0));
    audit(QStringLiteral("amna"), QStringLiteral("create"), QStringLiteral("invoice"), at(2025, 3, 1, 9, 0));
    audit(QStringLiteral("amna"), QStringLiteral("create"), QStringLiteral("payment"), at(2025, 3, 1, 9, 30));
    audit(QStringLiteral("amna"), QStringLiteral("create"), QStringLiteral("invoice"), at(2025, 3, 1, 10, 0));
    audit(QStringLiteral("omar"), QStringLiteral("update"), QStringLiteral("product"), at(2025, 3, 1, 11, 0));
    audit(QStringLiteral("omar"), QStringLiteral("create"), QStringLiteral("invoice"), at(2025, 3, 1, 12, 0));
    audit(QStringLiteral("omar"), QStringLiteral("update"), QStringLiteral("product"), at(2025, 3, 1, 13, 0));
    // The evening before, so amna keeps 4 actions and no "delete" pair appears among the
    // highlights.
    audit(QStringLiteral("amna"), QStringLiteral("delete"), QStringLiteral("invoice"),
          at(2025, 2, 28, 18, 0));
    audit(QStringLiteral("zaid"), QStringLiteral("create"), QStringLiteral("invoice"), at(2025, 3, 1, 13, 0),
          QStringLiteral("t2"));

    // Compared as text, so the member order and the number types matter too: amounts print as 2.0,
    // counts as 3. The activity list goes by latest entry, putting omar (13:00, 3 actions) before
    // amna (10:00, 4 actions). The highlights go by count over all users: create/invoice is amna's
    // 3 plus omar's 1.
    const char* expected =
        R"({"snapshot_date":"2025-03-01","sales_total":170.5,"invoice_count":3,"cash_balance":962.5,)"
        R"("new_debts":55.25,"collected_debts":15.5,)"
        R"("low_stock_items":[{"item_id":"item-Rice","name":"Rice","quantity":2.0,"reorder_level":5.0},)"
        R"({"item_id":"item-Sugar","name":"Sugar","quantity":5.0,"reorder_level":5.0}],)"
        R"("employee_activity":[{"user_id":"omar","user_name":"omar","actions":3,"invoices_created":1},)"
        R"({"user_id":"amna","user_name":"amna","actions":4,"invoices_created":3}],)"
        R"("audit_highlights":[{"action":"create","entity_type":"invoice","count":4},)"
        R"({"action":"update","entity_type":"product","count":2},)"
        R"({"action":"create","entity_type":"payment","count":1}]})";
    EXPECT_EQ(service().collectTodaySummary(t1).dump(), expected);

    // The same, computed on the handle's worker.
    auto background = service().collectTodaySummaryInBackground(t1);
    // Keeps the event loop running while it waits, for ten seconds at most, and stops the test
    // before a result that never came is read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return background.isFinished(); }, 10000));
    EXPECT_EQ(background.result().dump(), expected);
}

// The one entry is months old and still gives the cash, while the day's own figures are zeros and
// empty lists rather than missing or null members. The 75.125 also shows that the balance is not
// rounded to two decimals.
TEST_F(MonitoringSummaryTest, AQuietDayStillShowsTheCashOfAllHistory) {
    LedgerFixture ledger(*db);
    const QString cash =
        ledger.account(QStringLiteral("1110"), QStringLiteral("asset"), QStringLiteral("Cash"));
    const QString capital =
        ledger.account(QStringLiteral("3100"), QStringLiteral("equity"), QStringLiteral("Capital"));
    ledger.entry(at(2024, 6, 1, 12), QStringLiteral("posted"), {{cash, 75.125, 0}, {capital, 0, 75.125}});
    EXPECT_EQ(service().collectTodaySummary(t1).dump(),
              R"({"snapshot_date":"2025-03-01","sales_total":0.0,"invoice_count":0,"cash_balance":75.125,)"
              R"("new_debts":0.0,"collected_debts":0.0,"low_stock_items":[],"employee_activity":[],)"
              R"("audit_highlights":[]})");
}

// Writes 12 + 11 + ... + 1 = 78 entries. The two rarest pairs, act10 with 2 and act11 with 1, must
// fall off the list.
TEST_F(MonitoringSummaryTest, OnlyTheTenMostFrequentKindsOfActionAreHighlighted) {
    // Twelve pairs: the first made 12 times, the next 11, ... the last once.
    for (int pair = 0; pair < 12; ++pair)
        for (int n = 0; n < 12 - pair; ++n)
            audit(QStringLiteral("u"), QStringLiteral("act%1").arg(pair), QStringLiteral("thing"),
                  at(2025, 3, 1, 8, pair, n));
    // Copied out by value, since the summary it is taken from is a temporary.
    const Json highlights = service().collectTodaySummary(t1)["audit_highlights"];
    // Must stop the test on a shorter list, because the loop below indexes ten elements without
    // checking.
    ASSERT_EQ(highlights.size(), 10u);
    for (int pair = 0; pair < 10; ++pair) {
        EXPECT_EQ(highlights[pair]["action"], QStringLiteral("act%1").arg(pair).toStdString());
        EXPECT_EQ(highlights[pair]["count"], 12 - pair);
    }
}

// Renaming the table makes the payments query fail while the other tables stay usable.
TEST_F(MonitoringSummaryTest, AFailingPartFallsBackAloneAndTheSummaryStaysWhole) {
    debt(QStringLiteral("d1"), 40.0, at(2025, 3, 1, 9, 0));
    payment(QStringLiteral("p1"), QStringLiteral("d1"), 10.0, at(2025, 3, 1, 11, 0));
    invoice(QStringLiteral("A"), QStringLiteral("sales"), at(2025, 3, 1, 9, 0), 100.0);
    db->execute(QStringLiteral("ALTER TABLE debt_payments RENAME TO debt_payments_away"));
    LogCapture log;
    const Json summary = service().collectTodaySummary(t1);
    // Working normally this would be 10.0 from p1, so the zero can be told from a real sum.
    EXPECT_EQ(summary["collected_debts"], 0.0);
    EXPECT_EQ(summary["new_debts"], 40.0);
    EXPECT_EQ(summary["sales_total"], 100.0);
    // One entry in all: the failing part warns once and the other parts log nothing.
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Warning);
    db->execute(QStringLiteral("ALTER TABLE debt_payments_away RENAME TO debt_payments"));
}

// Set the zone before calling at(), as the expected midnights are local times.
TEST_F(MonitoringSummaryTest, TheDayRunsFromMidnightToTheNextMidnight) {
    // On the day the clocks go forward the day has 23 hours, and the next
    // midnight, not 24 hours later, ends it.
    ScopedTimeZone berlin("Europe/Berlin");
    const auto [start, end] = MonitoringSummaryService::dayBounds(at(2025, 3, 30, 15, 0));
    EXPECT_EQ(start, at(2025, 3, 30, 0, 0));
    EXPECT_EQ(end, at(2025, 3, 31, 0, 0));
    // 30 March 2025 skips from 02:00 to 03:00 in Berlin, so the day lasts 82800 seconds; adding
    // 86400 to the start would end it at 01:00 on the 31st.
    EXPECT_EQ(start.secsTo(end), 23 * 3600);
    const auto [plainStart, plainEnd] = MonitoringSummaryService::dayBounds(at(2025, 3, 1, 23, 59, 59));
    EXPECT_EQ(plainStart.secsTo(plainEnd), 86400);
}

// The match ignores case and accepts a word inside a longer one, as "Cashback" shows. Either name
// is enough: "Float" counts through its Arabic name, while "Bank" fails in both languages.
TEST_F(MonitoringSummaryTest, CashAccountsAreFoundByTheWordsInTheirNames) {
    struct Case {
        const char* en;
        // Empty for an account without an Arabic name, which must then be judged by the English
        // one.
        std::optional<QString> ar;
        bool cash;
    };
    const std::vector<Case> cases = {
        {"Petty Cash", std::nullopt, true},         {"CASH ON HAND", std::nullopt, true},
        {"Cashback Expense", std::nullopt, true},   {"Box", QStringLiteral("الصندوق الرئيسي"), true},
        {"Float", QStringLiteral("النقدية"), true}, {"Bank", QStringLiteral("البنك"), false},
        {"Receivables", std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MonitoringSummaryService::isCashAccountName(QString::fromLatin1(c.en), c.ar), c.cash)
            << c.en;
}

} // namespace
} // namespace tamvoria::test
