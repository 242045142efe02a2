// Moving a company out and back in: a shop with stock from before the ledger,
// stock bought, sold and written off, exported, wiped, set up again and
// imported, section by section or whole, from a package or a database file.
// The books, the stock value and the rows come back as they were, and the
// opening stock is never booked a second time, however often the one-time
// booking runs afterwards.
#include "app_test_support.h"
#include "core/services/data_transfer_service.h"
#include "invoice_services_fixture.h"

#include <map>

namespace tamvoria::test {
namespace company_move_tests {

using DTS = DataTransferService;

enum class Source { package, databaseFile };

struct MoveCase {
    const char* name;
    Source source;
    QStringList sections;
};

// What must come back: every account's balance, the posted totals, the
// stock's value and the rows of every table the package carries.
struct Books {
    std::map<QString, double> balances; // "tenant/code" -> balance
    double debit = 0.0;
    double credit = 0.0;
    double stockValue = 0.0;
    std::map<QString, qint64> rows;
};

class CompanyMoveTest : public InvoiceTest {
  protected:
    void SetUp() override {
        InvoiceTest::SetUp();
        // Stock on hand from before stock was booked: the one-time booking values it.
        const Product old = products->createProduct(
            {.name = QStringLiteral("Tea"), .tenantId = tenant, .costPrice = 50.0, .unitPrice = 70.0});
        db->execute(QStringLiteral("UPDATE products SET stock_quantity = 10 WHERE id = ?"), {old.id});
        ASSERT_EQ(stock->initializeInventoryLedger(tenant), 500.0);

        const Product rice = good(QStringLiteral("Rice"), 20, 30.0, 45.0);
        const QString supplier = contact(QStringLiteral("Mill"), QStringLiteral("vendor")).id;
        service->createPurchaseInvoice(purchase(supplier, {line(rice.id, 5, 30.0)}));
        service->createSalesInvoice(sale({line(rice.id, 3, 45.0), line(old.id, 2, 70.0)}));
        stock->adjustStock({.productId = rice.id,
                            .direction = QStringLiteral("out"),
                            .reason = QStringLiteral("damaged"),
                            .tenantId = tenant,
                            .quantity = 1});
        manualDebt(customer, 250.0, clock.now());
    }

    Books books() {
        Books b;
        for (const auto& a : db->select(QStringLiteral("SELECT id, tenant_id, code FROM accounts")))
            b.balances[a.at(1).toText() + u'/' + a.at(2).toText()] =
                db->calculateAccountBalance(a.at(0).toText());
        const auto totals = db->select(
            QStringLiteral("SELECT TOTAL(l.debit), TOTAL(l.credit) FROM transaction_lines l "
                           "JOIN transactions t ON t.id = l.transaction_id WHERE t.status = 'posted'"));
        b.debit = totals.at(0).at(0).toReal();
        b.credit = totals.at(0).at(1).toReal();
        b.stockValue = db->select(QStringLiteral("SELECT TOTAL(stock_quantity * cost_price) FROM products "
                                                 "WHERE deleted_at IS NULL AND track_inventory = 1"))
                           .at(0)
                           .at(0)
                           .toReal();
        for (const QString& table : DTS::transferTables())
            if (table != QStringLiteral("app_settings"))
                b.rows[table] = count(table);
        return b;
    }

    QString exportedAs(Source source) {
        if (source == Source::package)
            return DTS::writeDataPackage(*db, home.dir.filePath(QStringLiteral("shop.json")), std::nullopt);
        const QString path = home.dir.filePath(QStringLiteral("shop.db"));
        db->execute(QStringLiteral("VACUUM INTO ?"), {path});
        return path;
    }

    // What the setup wizard leaves after everything was deleted: a new company.
    void setUpAgain() {
        db->deleteAllData();
        saveTenant(QStringLiteral("t-new"), QStringLiteral("SDG"));
        db->setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("t-new"));
    }

    // The one-time booking as sign-in and every stock posting run it, for the
    // moved company and the one set up again, more than once.
    void signInTwice() {
        for (int i = 0; i < 2; ++i)
            for (const QString& company : {tenant, QStringLiteral("t-new")})
                stock->initializeInventoryLedger(company);
    }

    ScopedHome home;
};

TEST_F(CompanyMoveTest, ExportDeleteAllImportKeepsTheBooksAndBooksTheOpeningStockOnce) {
    const QStringList all = {QStringLiteral("company"), QStringLiteral("accounting"), QStringLiteral("contacts"),
                             QStringLiteral("inventory"), QStringLiteral("sales")};
    const MoveCase cases[] = {
        {"whole package", Source::package, all},
        {"whole database file", Source::databaseFile, all},
        {"company, books and stock", Source::package,
         {QStringLiteral("company"), QStringLiteral("accounting"), QStringLiteral("inventory")}},
        {"books and stock under the new company", Source::databaseFile,
         {QStringLiteral("accounting"), QStringLiteral("inventory")}},
        {"stock without the books", Source::package, {QStringLiteral("company"), QStringLiteral("inventory")}},
    };
    const Books before = books();
    ASSERT_EQ(before.balances.at(QStringLiteral("t1/1400")), before.stockValue);
    const QString source = exportedAs(Source::package);
    const QString file = exportedAs(Source::databaseFile);

    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        setUpAgain();
        const QStringList& chosen = c.sections;
        DTS::importFromSource(QSet<QString>(chosen.begin(), chosen.end()),
                              c.source == Source::package ? source : file, *db);
        signInTwice();

        const Books after = books();
        QStringList carried;
        for (const DataSectionDefinition& section : DTS::sections())
            if (chosen.contains(section.id))
                carried << section.tables;
        for (const auto& [table, rows] : before.rows)
            if (carried.contains(table))
                EXPECT_EQ(after.rows.at(table), rows) << table.toStdString();
        if (chosen.contains(QStringLiteral("inventory")))
            EXPECT_EQ(after.stockValue, before.stockValue);
        if (chosen.contains(QStringLiteral("accounting"))) {
            for (const auto& [account, balance] : before.balances)
                EXPECT_EQ(after.balances.at(account), balance) << account.toStdString();
            EXPECT_EQ(after.debit, before.debit);
            EXPECT_EQ(after.credit, before.credit);
        } else {
            // Books that never held the stock get its value once, as opening balance.
            EXPECT_EQ(after.balances.at(QStringLiteral("t1/1400")), after.stockValue);
            EXPECT_EQ(after.balances.at(QStringLiteral("t1/3900")), after.stockValue);
        }
        EXPECT_EQ(after.debit, after.credit);
    }
}

// A second import of the same package over the moved company, after the
// stock was booked, books nothing more.
TEST_F(CompanyMoveTest, ImportingTheSamePackageAgainBooksNothingMore) {
    const Books before = books();
    const QString source = exportedAs(Source::package);
    setUpAgain();
    const QSet<QString> stockAndCompany = {QStringLiteral("company"), QStringLiteral("inventory"),
                                           QStringLiteral("accounting")};
    for (int i = 0; i < 2; ++i) {
        DTS::importFromSource(stockAndCompany, source, *db);
        signInTwice();
    }
    EXPECT_EQ(books().balances.at(QStringLiteral("t1/1400")), before.balances.at(QStringLiteral("t1/1400")));
    EXPECT_EQ(entriesWithReference(QStringLiteral("INV-OPENING")).size(), 1u);
}

} // namespace company_move_tests
} // namespace tamvoria::test
