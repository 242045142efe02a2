// The daily summary of 2025-03-10 with one entry of each kind worked out by
// hand: sales, customer and supplier payments, an expense, a transfer, the
// revenue-wins rule, the money in and out, the day's bounds, and the manual
// stock adjustments with the plan that finds them.
#include "engine/accounting_engine/local_accounting_engine.h"
#include "ledger_fixture.h"
#include "statement_log.h"
#include "services/daily_summary_service.h"
#include "tables/inventory_items.h"
#include "tables/inventory_movements.h"

#include <algorithm>
#include <functional>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Each test starts from DbTest's database with one small chart of accounts and no entries. The
// helpers write rows straight into the tables, and the tests read them back through getDay and
// getDaySales. The same accounts serve the whole fixture, so what kind of entry a test records
// depends on which of them its lines debit and credit.
class DailySummaryTest : public DbTest {
  protected:
    // The base SetUp has to run first, because everything below is built on *db. The engine is
    // made before the service, whose constructor takes it.
    void SetUp() override {
        DbTest::SetUp();
        chart = std::make_unique<LedgerFixture>(*db);
        engine = std::make_unique<LocalAccountingEngine>(*db);
        daily = std::make_unique<DailySummaryService>(*db, *engine);
        // The code and the type together say what an account is: 1100 and 1110 are the till and
        // the bank, while 1200 is an asset as well but holds what customers owe. The tests count
        // money in and out on the first two alone.
        cash = chart->account(QStringLiteral("1100"), QStringLiteral("asset"));
        bank = chart->account(QStringLiteral("1110"), QStringLiteral("asset"));
        receivable = chart->account(QStringLiteral("1200"), QStringLiteral("asset"));
        payable = chart->account(QStringLiteral("2000"), QStringLiteral("liability"));
        tax = chart->account(QStringLiteral("2100"), QStringLiteral("liability"));
        sales = chart->account(QStringLiteral("4000"), QStringLiteral("revenue"));
        exchange = chart->account(QStringLiteral("4900"), QStringLiteral("revenue"));
        rent = chart->account(QStringLiteral("5300"), QStringLiteral("expense"));
    }
    // Each line is an account id, its debit and its credit. The returned id is what the tests
    // compare with the summary's entries, or use to change the row afterwards. An entry is posted
    // unless a test says otherwise.
    QString entry(const QDateTime& date, const std::vector<std::tuple<QString, double, double>>& lines,
                  const QString& status = QStringLiteral("posted")) {
        return chart->entry(date, status, lines);
    }
    // The item carries the tenant; the movement helper below sets none, so a move belongs to a
    // company through its item. A nullopt nameAr makes the summary fall back to name.
    void item(const QString& id, const QString& tenant, const QString& name, std::optional<QString> nameAr) {
        InventoryItem i;
        i.id = id;
        i.tenantId = tenant;
        i.sku = id;
        i.name = name;
        i.nameAr = std::move(nameAr);
        i.createdAt = i.updatedAt = at(2025, 1, 1);
        db->inventoryItems().insert(i);
    }
    // A fresh id for each row lets one item have several moves. The note is built from the item
    // id, so a test can tell whose note came back. Leaving out invoiceId makes the move a manual
    // one, provided its reason is not a sale's.
    void movement(const QString& itemId, const QDateTime& date, const QString& type, double quantity,
                  double unitCost, std::optional<QString> reason, std::optional<QString> invoiceId = {}) {
        InventoryMovement m;
        m.id = newId();
        m.itemId = itemId;
        m.movementType = type;
        m.quantity = quantity;
        m.unitCost = unitCost;
        m.reason = std::move(reason);
        m.invoiceId = std::move(invoiceId);
        m.notes = QStringLiteral("note ") + itemId;
        m.movementDate = m.createdAt = date;
        db->inventoryMovements().insert(m);
    }

    // What the dashboard's card shows of a summary.
    static DaySales cardOf(const DailySummary& s) {
        // The cast is needed because count_if returns a wider signed type, which braces do not
        // narrow to int. Reversed sales are left out of the count, while the two totals are taken
        // from the summary as they are.
        return {.totalRevenue = s.totalRevenue,
                .totalExpenses = s.totalExpenses,
                .sales = int(std::count_if(s.entries.begin(), s.entries.end(),
                                           [](const DailyEntry& e) { return e.type == u"sale" && !e.reversed; }))};
    }

    // Members are destroyed in reverse order of declaration, so the service goes before the engine
    // it was built from. Keep daily below engine.
    std::unique_ptr<LedgerFixture> chart;
    std::unique_ptr<LocalAccountingEngine> engine;
    std::unique_ptr<DailySummaryService> daily;
    QString cash, bank, receivable, payable, tax, sales, exchange, rent;
};

TEST_F(DailySummaryTest, EachKindOfEntryOfTheDay) {
    const QString cashSale = entry(at(2025, 3, 10, 9), {{cash, 100, 0}, {sales, 0, 100}});
    // Cash or bank against the receivable is a customer's payment. The supplier's payment below
    // gets the same type, and the two differ only in whether they land in receiptsTotal or
    // paymentsTotal.
    const QString received = entry(at(2025, 3, 10, 10), {{cash, 250, 0}, {receivable, 0, 250}});
    const QString receivedByBank = entry(at(2025, 3, 10, 10, 30), {{bank, 50, 0}, {receivable, 0, 50}});
    const QString paidSupplier = entry(at(2025, 3, 10, 11), {{payable, 400, 0}, {bank, 0, 400}});
    const QString rentPaid = entry(at(2025, 3, 10, 12), {{rent, 75, 0}, {cash, 0, 75}});
    // No line touches the till or the bank, so this sale adds nothing to receiptsTotal. Its amount
    // is the full 115 owed, tax included, while revenue grows by 100.
    const QString creditSale =
        entry(at(2025, 3, 10, 13), {{receivable, 115, 0}, {sales, 0, 100}, {tax, 0, 15}});
    const QString transfer = entry(at(2025, 3, 10, 14), {{bank, 200, 0}, {cash, 0, 200}});
    // The credit to a revenue account turns what would be a payment into a sale, and its amount is
    // 105 rather than the 100 that settles the debt.
    const QString withDifference =
        entry(at(2025, 3, 10, 15), {{cash, 105, 0}, {receivable, 0, 100}, {exchange, 0, 5}});
    const QString lastSecond = entry(at(2025, 3, 10, 23, 59, 59), {{cash, 10, 0}, {sales, 0, 10}});
    // Left out: a draft, a deleted entry, the next day's first second, the previous day's last.
    entry(at(2025, 3, 10, 16), {{cash, 1, 0}, {sales, 0, 1}}, QStringLiteral("draft"));
    const QString deleted = entry(at(2025, 3, 10, 16), {{cash, 2, 0}, {sales, 0, 2}});
    db->transactions().update(TransactionsCompanion().set(&Transaction::deletedAt, at(2025, 3, 11)),
                              QStringLiteral("id = ?"), {deleted});
    entry(at(2025, 3, 11, 0, 0, 0), {{cash, 3, 0}, {sales, 0, 3}});
    entry(at(2025, 3, 9, 23, 59, 59), {{cash, 4, 0}, {sales, 0, 4}});
    db->transactions().update(
        TransactionsCompanion().set(&Transaction::description, QStringLiteral("بيع نقدي")),
        QStringLiteral("id = ?"), {cashSale});

    // The time of day passed in does not matter: asked at 17:45, the summary still holds the entry
    // of 23:59:59.
    const DailySummary s = daily->getDay(QStringLiteral("t1"), at(2025, 3, 10, 17, 45));
    const struct {
        QString id;
        const char* type;
        double amount;
    } expected[] = {
        {cashSale, "sale", 100},        {received, "payment", 250},    {receivedByBank, "payment", 50},
        {paidSupplier, "payment", 400}, {rentPaid, "expense", 75},     {creditSale, "sale", 115},
        {transfer, "other", 200},       {withDifference, "sale", 105}, {lastSecond, "sale", 10},
    };
    // An ASSERT, because the loop below indexes expected by the position in s.entries and would
    // read past its end if the sizes differed.
    ASSERT_EQ(s.entries.size(), std::size(expected));
    // Comparing position by position checks the order as well: the entries come back from the
    // earliest to the latest.
    for (size_t i = 0; i < s.entries.size(); ++i) {
        EXPECT_EQ(s.entries[i].id, expected[i].id) << i;
        EXPECT_EQ(s.entries[i].type, QString::fromLatin1(expected[i].type)) << i;
        EXPECT_DOUBLE_EQ(s.entries[i].amount, expected[i].amount) << i;
    }
    EXPECT_EQ(s.entries[0].description, QStringLiteral("بيع نقدي"));
    EXPECT_EQ(s.entries[1].description, QStringLiteral("قيد يومي"));
    // In: every entry that put money into the till or the bank (the cash
    // sales 100 and 10, the payments 250, 50 and 105 with its exchange gain);
    // out: the supplier's 400 and the rent's 75. The transfer moved nothing.
    EXPECT_DOUBLE_EQ(s.receiptsTotal, 100 + 250 + 50 + 105 + 10);
    EXPECT_DOUBLE_EQ(s.paymentsTotal, 400 + 75);
    // The income statement counts every posted entry, the one marked deleted too.
    EXPECT_DOUBLE_EQ(s.totalRevenue, 100 + 100 + 5 + 10 + 2);
    EXPECT_DOUBLE_EQ(s.totalExpenses, 75);
    EXPECT_TRUE(s.stockAdjustments.empty());
    // The card must agree on the deleted entry too: its 2 is in the revenue of 217, but it is not
    // among the sales counted.
    EXPECT_EQ(daily->getDaySales(QStringLiteral("t1"), at(2025, 3, 10, 17, 45)), cardOf(s));
}

// The card's figures are the summary's, whether the day's lines are read
// where they were written or, when they were not all there, entry by entry.
TEST_F(DailySummaryTest, TheCardsFiguresAreTheSummarys) {
    const QString posted = QStringLiteral("posted");
    // This entry and the one of 11 March stand on either side of the day, so a bound that is off
    // by a day would change the figures.
    entry(at(2025, 3, 9, 18), {{cash, 4, 0}, {sales, 0, 4}});
    entry(at(2025, 3, 10, 9), {{cash, 100, 0}, {sales, 0, 100}});
    entry(at(2025, 3, 10, 10), {{cash, 250, 0}, {receivable, 0, 250}});
    entry(at(2025, 3, 10, 11), {{receivable, 115, 0}, {sales, 0, 100}, {tax, 0, 15}});
    // A sale taken back by a later entry counts in no sales.
    const QString refunded = entry(at(2025, 3, 10, 12), {{cash, 30, 0}, {sales, 0, 30}});
    // The reversal is an ordinary entry with debit and credit swapped, which takes the 30 out of
    // revenue again. It becomes a reversal of the first sale only through the
    // originalTransactionId set below.
    const QString reversal = entry(at(2025, 3, 10, 12, 30), {{sales, 30, 0}, {cash, 0, 30}});
    db->transactions().update(TransactionsCompanion().set(&Transaction::originalTransactionId, refunded),
                              QStringLiteral("id = ?"), {reversal});
    entry(at(2025, 3, 10, 13), {{cash, 105, 0}, {receivable, 0, 100}, {exchange, 0, 5}});
    entry(at(2025, 3, 10, 14), {{rent, 75, 0}, {cash, 0, 75}});
    entry(at(2025, 3, 10, 15), {{cash, 1, 0}, {sales, 0, 1}}, QStringLiteral("draft"));
    const QString deleted = entry(at(2025, 3, 10, 16), {{cash, 2, 0}, {sales, 0, 2}});
    db->transactions().update(TransactionsCompanion().set(&Transaction::deletedAt, at(2025, 3, 11)),
                              QStringLiteral("id = ?"), {deleted});
    // The second company uses the same account codes on the same day, so a read that forgot the
    // tenant would count one more sale and 9 more revenue.
    LedgerFixture other(*db, QStringLiteral("t2"));
    const QString otherCash = other.account(QStringLiteral("1100"), QStringLiteral("asset"));
    const QString otherSales = other.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    other.entry(at(2025, 3, 10, 17), posted, {{otherCash, 9, 0}, {otherSales, 0, 9}});
    entry(at(2025, 3, 11, 8), {{cash, 3, 0}, {sales, 0, 3}});

    // The first scene counts three sales: the 100, the 115 on credit and the 105 with its exchange
    // gain. The changes add up from scene to scene, so the third still counts the 7 written in the
    // second; its own 8 belongs to 9 March and leaves the count at 4.
    const struct {
        const char* name;
        std::function<void()> change;
        int sales;
        bool entryByEntry;
    } scenes[] = {
        {"written in date order", [] {}, 3, false},
        {"a sale written late into the day", [&] { entry(at(2025, 3, 10, 10, 30), {{cash, 7, 0}, {sales, 0, 7}}); },
         4, true},
        {"a sale written late into the day before", [&] { entry(at(2025, 3, 9, 20), {{cash, 8, 0}, {sales, 0, 8}}); },
         4, true},
    };
    for (const auto& scene : scenes) {
        scene.change();
        // Opened after the change, so that the log covers the reading and not the writing of the
        // new entry.
        StatementLog log(*db);
        const DaySales card = daily->getDaySales(QStringLiteral("t1"), at(2025, 3, 10, 17, 45));
        // The EXISTS subquery marks the entry-by-entry reading. It is expected once an entry dated
        // on or before the day has been written after later ones, even when that entry belongs to
        // the day before. getDay runs only after this check, so its own statements cannot affect
        // it.
        EXPECT_EQ(log.ran(QStringLiteral("EXISTS (SELECT 1 FROM transaction_lines")), scene.entryByEntry)
            << scene.name;
        EXPECT_EQ(card.sales, scene.sales) << scene.name;
        EXPECT_EQ(card, cardOf(daily->getDay(QStringLiteral("t1"), at(2025, 3, 10)))) << scene.name;
    }
}

TEST_F(DailySummaryTest, ManualStockAdjustmentsOnly) {
    item(QStringLiteral("para"), QStringLiteral("t1"), QStringLiteral("Paracetamol"),
         QStringLiteral("باراسيتامول"));
    item(QStringLiteral("soap"), QStringLiteral("t1"), QStringLiteral("Soap"), std::nullopt);
    item(QStringLiteral("other"), QStringLiteral("t2"), QStringLiteral("Other"), std::nullopt);
    // Written before the move of 09:00 but expected after it: the lines follow the movement date,
    // not the order of writing.
    movement(QStringLiteral("soap"), at(2025, 3, 10, 15), QStringLiteral("out"), 2, 5,
             QStringLiteral("damaged"));
    movement(QStringLiteral("para"), at(2025, 3, 10, 9), QStringLiteral("in"), 3, 0.3333,
             QStringLiteral("count_difference"));
    // The reason alone would let this move through; its invoice keeps it out. The next one has no
    // invoice and is kept out by its reason.
    movement(QStringLiteral("para"), at(2025, 3, 10, 11), QStringLiteral("out"), 1, 2,
             QStringLiteral("other"),
             QStringLiteral("invoice-1")); // a sale's stock-out
    movement(QStringLiteral("para"), at(2025, 3, 10, 12), QStringLiteral("out"), 1, 2,
             QStringLiteral("sale"));
    // Midnight already belongs to 11 March, so this move falls outside the day.
    movement(QStringLiteral("para"), at(2025, 3, 11, 0), QStringLiteral("in"), 1, 2,
             QStringLiteral("adjustment"));
    movement(QStringLiteral("other"), at(2025, 3, 10, 10), QStringLiteral("in"), 1, 2,
             QStringLiteral("opening"));

    const auto lines = daily->getDay(QStringLiteral("t1"), at(2025, 3, 10)).stockAdjustments;
    ASSERT_EQ(lines.size(), 2u);
    // The Arabic name is shown when the item has one; Soap has none and appears under its plain
    // name.
    EXPECT_EQ(lines[0].itemName, QStringLiteral("باراسيتامول"));
    EXPECT_TRUE(lines[0].isIn);
    EXPECT_EQ(lines[0].quantity, 3.0);
    EXPECT_EQ(lines[0].value, 1.0) << "0.9999 rounded to 3 decimals";
    EXPECT_EQ(lines[0].reason, QStringLiteral("count_difference"));
    EXPECT_EQ(lines[1].itemName, QStringLiteral("Soap"));
    EXPECT_FALSE(lines[1].isIn);
    // 2 pieces at 5 give 10. The value stays positive for a move out, and isIn alone tells the
    // direction.
    EXPECT_EQ(lines[1].value, 10.0);
    EXPECT_EQ(lines[1].notes, QStringLiteral("note soap"));
}

// A catalogue of thousands of items must not be walked item by item for the
// few manual moves of one day: the moves are found by date among the rows
// without an invoice, and their items by id.
TEST_F(DailySummaryTest, TheDaysManualMovesAreFoundByDateNotByItem) {
    QString plan;
    // SQLite describes its plan one step per row, in the detail column. The values are bound in
    // the order the query expects: start of the day, its last second, then the tenant.
    for (const auto& row :
         db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + DailySummaryService::_stockAdjustmentsSql(),
                    {at(2025, 3, 10), at(2025, 3, 10, 23, 59, 59), QStringLiteral("t1")}))
        plan += row[QStringLiteral("detail")].toText() + u'\n';
    EXPECT_TRUE(plan.contains(QStringLiteral("idx_inventory_movements_manual_date"))) << plan.toStdString();
    // A temporary B-tree would mean a separate sort. Without one, the rows already leave the index
    // in the order the query asks for.
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
    // The outer loop of a join is listed first, so m before i means the movements are found first
    // and each one then looks up its item.
    EXPECT_TRUE(plan.indexOf(QStringLiteral("SEARCH m")) < plan.indexOf(QStringLiteral("SEARCH i")))
        << plan.toStdString();
}

TEST_F(DailySummaryTest, AQuietDayIsEmpty) {
    const DailySummary s = daily->getDay(QStringLiteral("t1"), at(2025, 3, 10));
    // A day without entries gives zeros, not an error, and the card equals a default DaySales.
    EXPECT_EQ(daily->getDaySales(QStringLiteral("t1"), at(2025, 3, 10)), DaySales{});
    EXPECT_TRUE(s.entries.empty());
    EXPECT_TRUE(s.stockAdjustments.empty());
    EXPECT_EQ(s.totalRevenue, 0.0);
    EXPECT_EQ(s.receiptsTotal, 0.0);
}

} // namespace
