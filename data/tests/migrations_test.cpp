// Creation of a new file and upgrades of hand-built files of older versions.
// Old files are built with plain SQL from today's declarations minus what the
// later steps add, which is what those versions held.
#include "core/logger.h"
#include "database/database_errors.h"
#include "database/kept_posted_sums.h"
#include "database/migrations.h"
#include "database/schema_indexes.h"
#include "test_support.h"

#include <QFile>
#include <QMap>

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::DbTest;

namespace {

// While one of these is alive, log messages are collected here instead of going to the earlier
// sink. Level and error text are dropped, so tests compare the message alone.
struct Capture {
    Capture() {
        previous = Logger::setSink(
            [this](LogLevel, const QString& m, const std::optional<QString>&) { messages << m; });
    }
    // The sink holds a pointer to this object, so the earlier one has to be put back before
    // messages is destroyed. The destructor body runs ahead of that.
    ~Capture() { Logger::setSink(previous); }
    QStringList messages;
    Logger::Sink previous;
};

// Today's create statement without the given columns.
QString createWithout(const QString& table, const QStringList& dropped) {
    // Works on a copy, so the shared declaration keeps its full column list for the other tests.
    TableSchema s = schemaNamed(table);
    std::vector<ColumnDef> kept;
    for (const auto& c : s.columns)
        if (!dropped.contains(c.sqlName))
            kept.push_back(c);
    // Key indices refer to the full list; keys here are all on kept columns.
    const auto remap = [&](std::vector<int> idx) {
        // Keys hold column positions, which shift when an earlier column is dropped. With columns
        // id, a, b, c and a key on position 3, dropping a moves c to position 2. The name is the
        // link between the two lists. A key on a dropped column would not be found and would end
        // up one past the last kept column.
        for (int& i : idx) {
            const QString name = s.columns[static_cast<size_t>(i)].sqlName;
            i = static_cast<int>(std::find_if(kept.begin(), kept.end(),
                                              [&](const ColumnDef& c) { return c.sqlName == name; }) -
                                 kept.begin());
        }
        return idx;
    };
    // Both remaps must come before s.columns is replaced below, since they look up the names by
    // their old positions.
    s.primaryKey = remap(s.primaryKey);
    for (auto& u : s.uniqueKeys)
        u = remap(u);
    s.columns = kept;
    return s.createStatement();
}

// Columns added after a given version, per table.
QMap<QString, QStringList> columnsAddedAfter(int version) {
    QMap<QString, QStringList> out;
    // Appends rather than assigns, because a table can appear under several steps. For version 10,
    // invoices gathers six columns from step 18 and one each from 19 and 20, eight in all.
    const auto add = [&](int step, const char* table, QStringList cols) {
        if (version < step)
            out[QString::fromLatin1(table)] << cols;
    };
    add(18, "products",
        {"generic_name", "generic_name_ar", "dispensing_unit", "dispensing_unit_factor",
         "dispensing_unit_price", "pack_unit", "pack_unit_factor", "pack_unit_price", "wholesale_price",
         "min_sale_price"});
    add(18, "invoice_lines",
        {"sale_unit", "sale_unit_factor", "inventory_quantity", "discount_amount", "unit_name",
         "unit_factor"});
    add(18, "invoices",
        {"insurer_contact_id", "insurance_coverage_percent", "insurance_coverage_amount",
         "patient_copay_amount", "claim_reference", "insurer_debt_id"});
    add(18, "contacts", {"default_coverage_percent", "price_level"});
    add(18, "accounts", {"classification"});
    add(19, "invoices", {"return_of_invoice_id"});
    add(19, "invoice_lines", {"return_of_line_id"});
    add(20, "invoices", {"exchange_rate"});
    add(20, "debts", {"exchange_rate"});
    add(22, "products", {"shelf_location"});
    if (version < 2)
        out["contacts"] << QStringList{"name_ar", "code"}; // irrelevant: contacts absent at 1
    return out;
}

// The list grows with the version: 8 tables at 1, 18 at 2, 22 at 7, 33 at 18 and 34 at 21. The
// last figure is the count expected of a new file.
QStringList tablesAt(int version) {
    QStringList t{"account_types",     "accounts",      "journals",       "transactions",
                  "transaction_lines", "pending_syncs", "sync_conflicts", "app_settings"};
    if (version >= 2)
        t << QStringList{"contacts",        "debts",
                         "debt_payments",   "currencies",
                         "exchange_rates",  "inventory_categories",
                         "inventory_items", "inventory_movements",
                         "invoices",        "invoice_lines"};
    if (version >= 3)
        t << "warehouses";
    if (version >= 4)
        t << "bank_transactions";
    if (version >= 6)
        t << "products";
    if (version >= 7)
        t << "tenants";
    if (version >= 18)
        t << QStringList{"audit_logs",        "fiscal_periods", "local_profiles",    "product_units",
                         "product_barcodes",  "stock_counts",   "stock_count_lines", "employees",
                         "employee_advances", "payroll_runs",   "payroll_lines"};
    if (version >= 21)
        t << "cash_shifts";
    return t;
}

// Makes the tables, adds a few rows whose fate the tests follow, and stamps the version last. The
// caller must have released its own handle first. The connection closes on return, so the upgrade
// opens a finished file.
void buildOldFile(const QString& path, int version) {
    SqliteConnection conn(path, SqliteConnection::Mode::ReadWriteCreate);
    const auto added = columnsAddedAfter(version);
    for (const auto& table : tablesAt(version)) {
        QStringList dropped = added.value(table);
        // This column is handled here and not in columnsAddedAfter: transactions has it from
        // version 8 on.
        if (version < 8 && table == QStringLiteral("transactions"))
            dropped << QStringLiteral("deleted_at");
        conn.execute(createWithout(table, dropped));
    }
    // No ids are given, so the insert order makes asset 1, liability 2 and equity 3, the numbers
    // the accounts below refer to. The Arabic name "old" is there to be replaced by the upgrade.
    conn.execute(QStringLiteral(
        "INSERT INTO account_types (code, name_en, name_ar, normal_balance, display_order) VALUES "
        "('asset','Assets','old','debit',1), ('liability','Liabilities','old','credit',2), "
        "('equity','Equity','x','credit',3)"));
    // Before 18 the column does not exist and must not be named. From 18 on it gets the marker
    // "kept", so a backfill that ran when it shouldn't would show.
    const QString classification = version >= 18 ? QStringLiteral(", classification") : QString();
    const QString kept = version >= 18 ? QStringLiteral(", 'kept'") : QString();
    // The codes sit at the edges of the backfill's ranges: 1499 and 1500 on either side of a
    // limit, 2000 as an asset above the range, 2999 as a liability, and 3000 as equity, which gets
    // no class.
    conn.execute(QStringLiteral("INSERT INTO accounts (id, tenant_id, account_type_id, code, name_en, "
                                "created_at, updated_at%1) VALUES "
                                "('a1500','t',1,'1500','x',0,0%2), ('a1499','t',1,'1499','x',0,0%2), "
                                "('a2000','t',1,'2000','x',0,0%2), "
                                "('l2999','t',2,'2999','x',0,0%2), ('e3000','t',3,'3000','x',0,0%2)")
                     .arg(classification, kept));
    // Both start untracked, so a later 1 can only come from the upgrade, and the service shows
    // whether the step tells the two types apart.
    if (version >= 6)
        conn.execute(QStringLiteral("INSERT INTO products (id, tenant_id, product_type, name, "
                                    "track_inventory, created_at, updated_at) "
                                    "VALUES ('p1','t','product','P',0,0,0), ('s1','t','service','S',0,0,0)"));
    conn.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

class MigrationTest : public DbTest {
  protected:
    // Table and column names can't be bound as parameters, so they go into the text and only the
    // id is bound. Where NULL is expected the tests query directly and use isNull().
    QString column(const QString& table, const QString& id, const QString& col) {
        return db->select(QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(col, table), {id})
            .at(0)
            .at(0)
            .toText();
    }
    QStringList tableNames() {
        QStringList names;
        // The posted sums the file keeps for itself are no part of the schema's tables.
        const auto& kept = keptPostedSumsTableNames();
        // Ordering by rowid gives the tables as they were created, which the new-file test
        // compares with the schema's order. sqlite_sequence is SQLite's own table for
        // AUTOINCREMENT.
        for (const auto& r : db->select(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                                       "AND name != 'sqlite_sequence' ORDER BY rowid")))
            if (std::find(kept.begin(), kept.end(), r.at(0).toText()) == kept.end())
                names << r.at(0).toText();
        return names;
    }
    int version() {
        return static_cast<int>(db->select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt());
    }
};

} // namespace

TEST_F(MigrationTest, NewFileHasEveryTableInOrderWithSeeds) {
    QStringList expected;
    for (const auto* s : allSchemaEntities())
        expected << s->tableName;
    // The table count and the version are written out as numbers, so adding a table or a step
    // makes this test fail until they are changed by hand.
    ASSERT_EQ(expected.size(), 34);
    EXPECT_EQ(tableNames(), expected);
    EXPECT_EQ(version(), 22);
    for (const auto* s : allSchemaEntities()) {
        const auto sql =
            db->select(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {s->tableName});
        // SQLite stores the statement without "IF NOT EXISTS" and the final ";".
        QString stored = s->createStatement();
        stored.replace(QStringLiteral("CREATE TABLE IF NOT EXISTS "), QStringLiteral("CREATE TABLE "));
        stored.chop(1);
        // Compares the text itself, so a difference in a type, default or constraint is caught as
        // well as a missing column.
        EXPECT_EQ(sql.at(0).at(0).toText(), stored);
    }
    const auto ids = db->select(QStringLiteral("SELECT id, code FROM account_types ORDER BY id"));
    ASSERT_EQ(ids.size(), 5u);
    EXPECT_EQ(ids[0].at(0).toInt(), 1);
    EXPECT_EQ(ids[4].at(1).toText(), QStringLiteral("expense"));
    const auto currencies = db->select(
        QStringLiteral("SELECT code, decimals, is_default FROM currencies ORDER BY display_order"));
    ASSERT_EQ(currencies.size(), 6u);
    EXPECT_EQ(currencies[0].at(0).toText(), QStringLiteral("SDG"));
    EXPECT_EQ(currencies[0].at(2).toInt(), 1);
    EXPECT_EQ(currencies[5].at(0).toText(), QStringLiteral("KWD"));
    // The dinar has three decimals, so a seed that gave each currency the usual two would fail
    // here.
    EXPECT_EQ(currencies[5].at(1).toInt(), 3);
}

// The version 1 file has no contacts, exchange_rates, products or inventory_items. The steps that
// create them give them today's columns, so the steps that add those columns later find them
// present, log a message and go on. Five such messages are expected, in step order.
TEST_F(MigrationTest, VersionOneRunsEveryStepWithTheGuardedMessages) {
    db.reset();
    buildOldFile(dbPath(), 1);
    // Has to be in place before the upgrade runs, or its messages would go to the earlier sink.
    Capture log;
    db = AppDatabase::forPath(dbPath());
    EXPECT_EQ(version(), 22);
    EXPECT_EQ(log.messages.size(), 5) << log.messages.join(u'\n').toStdString();
    // The check above prints the messages when the count is wrong; this one stops the test before
    // the indexing below could run past the end.
    ASSERT_GE(log.messages.size(), 5);
    EXPECT_EQ(log.messages[0], QStringLiteral("warehouse_id column already exists, skipping"));
    EXPECT_TRUE(log.messages[1].startsWith(QStringLiteral("Contact columns already exist, skipping: ")));
    // The prefix is 41 characters long, so a longer message shows that something comes after it.
    EXPECT_TRUE(log.messages[1].size() > 41); // the error's text follows
    EXPECT_TRUE(
        log.messages[2].startsWith(QStringLiteral("exchange_rates.deleted_at already exists, skipping: ")));
    EXPECT_TRUE(
        log.messages[3].startsWith(QStringLiteral("Products extra columns already exist, skipping: ")));
    EXPECT_TRUE(
        log.messages[4].startsWith(QStringLiteral("InventoryItems extra columns already exist, skipping: ")));

    QStringList expected;
    for (const auto* s : allSchemaEntities())
        expected << s->tableName;
    // Both lists are sorted because an upgraded file gets its tables step by step, not in the
    // order a new file does.
    QStringList names = tableNames();
    names.sort();
    expected.sort();
    EXPECT_EQ(names, expected);
    // Backfill of classification from codes, by type.
    EXPECT_EQ(column("accounts", "a1500", "classification"), QStringLiteral("non_current"));
    EXPECT_EQ(column("accounts", "a1499", "classification"), QStringLiteral("current"));
    // An asset with code 2000 is current again, so the non-current range for assets starts at 1500
    // and ends below 2000.
    EXPECT_EQ(column("accounts", "a2000", "classification"), QStringLiteral("current"));
    EXPECT_EQ(column("accounts", "l2999", "classification"), QStringLiteral("non_current"));
    // Equity is neither current nor non-current, so the backfill leaves it NULL.
    EXPECT_TRUE(db->select(QStringLiteral("SELECT classification FROM accounts WHERE id = 'e3000'"))
                    .at(0)
                    .at(0)
                    .isNull());
    EXPECT_EQ(db->select(QStringLiteral("SELECT name_ar FROM account_types WHERE code = 'liability'"))
                  .at(0)
                  .at(0)
                  .toText(),
              QStringLiteral("الخصوم / الالتزامات"));
    // The version 1 file had no currencies table, so the six rows are seeded by the upgrade. The
    // five accounts put in by hand must all still be there.
    EXPECT_EQ(db->select(QStringLiteral("SELECT COUNT(*) FROM currencies")).at(0).at(0).toInt(), 6);
    EXPECT_EQ(db->select(QStringLiteral("SELECT COUNT(*) FROM accounts")).at(0).at(0).toInt(), 5);
}

TEST_F(MigrationTest, VersionTenTracksStockProductsAndKeepsData) {
    db.reset();
    buildOldFile(dbPath(), 10);
    db = AppDatabase::forPath(dbPath());
    EXPECT_EQ(version(), 22);
    EXPECT_EQ(column("products", "p1", "track_inventory"), QStringLiteral("1"));
    // The service was untracked before and stays so; the step turns tracking on for stock products
    // only.
    EXPECT_EQ(column("products", "s1", "track_inventory"), QStringLiteral("0"));
    EXPECT_TRUE(db->select(QStringLiteral("SELECT shelf_location FROM products WHERE id = 'p1'"))
                    .at(0)
                    .at(0)
                    .isNull());
    EXPECT_EQ(column("products", "p1", "name"), QStringLiteral("P"));
    // The old file held no currency rows. One row and not two shows that the upgrade's seeding
    // does not repeat itself.
    EXPECT_EQ(
        db->select(QStringLiteral("SELECT COUNT(*) FROM currencies WHERE code = 'KWD'")).at(0).at(0).toInt(),
        1);
}

// From 18 the steps 19 to 22 run, and from 21 only 22.
TEST_F(MigrationTest, VersionEighteenAndTwentyOneRunOnlyTheLaterSteps) {
    for (const int v : {18, 21}) {
        db.reset();
        // The second pass uses the same path, where the first has left its tables and rows. The
        // handle is released before the file is removed.
        QFile::remove(dbPath());
        buildOldFile(dbPath(), v);
        Capture log;
        db = AppDatabase::forPath(dbPath());
        EXPECT_EQ(version(), 22);
        // These files lack exactly the columns that the later steps add, so no step finds its
        // column already there and has something to log.
        EXPECT_TRUE(log.messages.isEmpty());
        // The classification column existed: no backfill touches it.
        EXPECT_EQ(column("accounts", "a1500", "classification"), QStringLiteral("kept"));
        // For 18 the upgrade makes this table; for 21 it was in the file from the start.
        EXPECT_TRUE(tableNames().contains(QStringLiteral("cash_shifts")));
        EXPECT_TRUE(db->select(QStringLiteral("SELECT shelf_location FROM products")).at(0).at(0).isNull());
        // Products keep their stored flag: step 11 is not run again.
        EXPECT_EQ(column("products", "p1", "track_inventory"), QStringLiteral("0"));
    }
}

// Starting from 18, steps 19 to 21 succeed and step 22 fails, so the test shows both that finished
// steps are kept and that the upgrade can resume from them.
TEST_F(MigrationTest, AFailingStepLeavesTheFileAtThePreviousStep) {
    db.reset();
    buildOldFile(dbPath(), 18);
    {
        // With products behind a view, adding its column in the last step fails.
        SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
        conn.execute(QStringLiteral("ALTER TABLE products RENAME TO products_real"));
        // Reads of products still work through the view, but SQLite refuses ALTER TABLE ADD COLUMN
        // on a view, which is what step 22 needs.
        conn.execute(QStringLiteral("CREATE VIEW products AS SELECT * FROM products_real"));
    }
    db = AppDatabase::forPath(dbPath());
    // Making the handle does not throw; the upgrade's error comes out at the first query.
    EXPECT_THROW(db->select(QStringLiteral("SELECT 1")), DatabaseError);
    db.reset();
    {
        SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
        // Each step is stamped as it is completed: 21 is recorded although the run as a whole
        // failed, and 22 is not.
        EXPECT_EQ(conn.select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt(), 21);
        // The view has to go first, because the table can't take back a name that is still in use.
        conn.execute(QStringLiteral("DROP VIEW products"));
        conn.execute(QStringLiteral("ALTER TABLE products_real RENAME TO products"));
    }
    db = AppDatabase::forPath(dbPath());
    // The second opening carries on from 21. The cash_shifts table made in the failed run is still
    // there, and only the shelf location had to be added.
    EXPECT_EQ(version(), 22);
    EXPECT_TRUE(tableNames().contains(QStringLiteral("cash_shifts")));
    EXPECT_TRUE(db->select(QStringLiteral("SELECT shelf_location FROM products")).at(0).at(0).isNull());
}

TEST_F(MigrationTest, NewerFileIsRefusedAndNotRestamped) {
    db.reset();
    {
        SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
        // One above the version this code upgrades to, the smallest stamp that must be refused.
        conn.execute(QStringLiteral("PRAGMA user_version = 23"));
    }
    db = AppDatabase::forPath(dbPath());
    try {
        db->select(QStringLiteral("SELECT 1"));
        FAIL() << "opened a newer file";
    } catch (const AppException& e) {
        // The Arabic text tells the user that the copy comes from a newer release of the
        // application and to update before trying again.
        EXPECT_EQ(e.message(),
                  QStringLiteral("هذه النسخة من إصدار أحدث من التطبيق. حدّث التطبيق ثم أعد المحاولة."));
    }
    db.reset();
    // Opened read-only, past AppDatabase, so that reading the stamp can't change it.
    SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadOnly);
    EXPECT_EQ(conn.select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt(), 23);
    // The file left at the end is one that AppDatabase refuses to open, so the fixture's closing
    // check is turned off.
    checkIntegrityAtEnd = false;
}

TEST_F(MigrationTest, EveryListedIndexIsMadeAndAMissingTableIsPassedOver) {
    const auto count = [](AppDatabase& d) {
        // SQLite names the indexes it makes for keys sqlite_autoindex_..., so the pattern leaves
        // them out and counts only the named ones.
        return d
            .select(QStringLiteral(
                "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name LIKE 'idx_%'"))
            .at(0)
            .at(0)
            .toInt();
    };
    EXPECT_EQ(count(*db), static_cast<qint64>(schemaIndexStatements().size()));

    db->execute(QStringLiteral("DROP TABLE bank_transactions"));
    db.reset();
    auto again = AppDatabase::forPath(dbPath());
    // Dropping the table took its one listed index with it. On reopening, the statement for that
    // index is passed over instead of failing the opening, so the count is exactly one lower.
    EXPECT_EQ(count(*again), static_cast<qint64>(schemaIndexStatements().size()) - 1);
    checkIntegrityAtEnd = false;
}

TEST_F(MigrationTest, IndexesForGrowingListsExist) {
    // EXPLAIN QUERY PLAN describes how the query would run without running it, so the bound value
    // need not match a row. The detail text names the index chosen; a full scan would name none.
    const auto rows =
        db->select(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM transaction_lines WHERE account_id = ?"),
                   {QStringLiteral("x")});
    EXPECT_TRUE(rows.at(0)[QStringLiteral("detail")].toText().contains(
        QStringLiteral("idx_transaction_lines_account")));
}

// The indexes a sale no longer writes: an earlier version's index on a link or
// on the stock goes when the file is opened for writing, and the lookups and
// counts those indexes served are still read off an index.
TEST_F(MigrationTest, RetiredIndexesGoAndTheirReadersStillUseAnIndex) {
    // Puts two retired indexes back, as a file from an earlier version would have them, before the
    // handle is released and the file opened again.
    db->execute(QStringLiteral("CREATE INDEX idx_products_tenant_stats ON products (tenant_id, deleted_at, "
                               "product_type, is_active, track_inventory, reorder_level, stock_quantity)"));
    db->execute(QStringLiteral("CREATE INDEX idx_invoices_return_of ON invoices (return_of_invoice_id)"));
    db.reset();
    {
        // The read-only handle comes first, while the old indexes are still there to be left
        // alone. Its scope ends before the file is opened for writing.
        auto viewer = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
        viewer->select(QStringLiteral("SELECT 1"));
        EXPECT_EQ(viewer->select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = "
                                                "'idx_products_tenant_stats'"))
                      .size(),
                  1u)
            << "a read-only handle changes nothing";
    }
    db = AppDatabase::forPath(dbPath());
    QStringList left;
    // Goes through the whole retired list, not just the two made above, and gathers the names so
    // that a failure says which ones stayed.
    for (const QString& name : retiredSchemaIndexes())
        if (!db->select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = ?"), {name}).empty())
            left << name;
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();

    // Joins the detail of the plan's rows into one text, since a query such as the one with OR can
    // take several rows to describe. One value is bound because the queries use ?1 throughout,
    // even where it occurs twice.
    const auto plan = [&](const QString& sql) {
        QString text;
        for (const auto& row : db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, {QStringLiteral("x")}))
            text += row[QStringLiteral("detail")].toText() + u'\n';
        return text.toStdString();
    };
    // Pairs a query with the text its plan must contain. The two counts over products also ask for
    // COVERING INDEX, which SQLite prints when the index alone answers the query and no table row
    // is read.
    const std::pair<const char*, const char*> lookups[] = {
        {"SELECT 1 FROM invoices WHERE return_of_invoice_id = ?1", "idx_invoices_return_of_linked"},
        {"SELECT 1 FROM inventory_movements WHERE transaction_id = ?1 LIMIT 1",
         "idx_inventory_movements_transaction_linked"},
        {"SELECT 1 FROM debts WHERE transaction_id = ?1 LIMIT 1", "idx_debts_transaction_linked"},
        {"SELECT 1 FROM transactions WHERE original_transaction_id = ?1", "idx_transactions_original_linked"},
        {"SELECT * FROM invoices WHERE deleted_at IS NULL AND (debt_id = ?1 OR insurer_debt_id = ?1)",
         "idx_invoices_insurer_debt_linked"},
        {"SELECT count(*) FROM products WHERE tenant_id = ?1 AND deleted_at IS NULL AND reorder_level IS NOT "
         "NULL AND product_type = 'product' AND track_inventory = 1 AND stock_quantity <= reorder_level",
         "COVERING INDEX idx_products_tenant_reorder"},
        {"SELECT COUNT(CASE WHEN is_active = 1 THEN 1 END) FROM products WHERE tenant_id = ?1 AND deleted_at "
         "IS NULL",
         "COVERING INDEX idx_products_tenant_kind"},
    };
    // Looks for the index name anywhere in the plan and prints the whole plan on failure, so the
    // index SQLite chose instead can be seen.
    for (const auto& [sql, index] : lookups)
        EXPECT_NE(plan(QString::fromLatin1(sql)).find(index), std::string::npos) << plan(QString::fromLatin1(sql));
}
