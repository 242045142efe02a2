// The catalogue and inventory tables in a real database: what SQLite makes of
// the declarations (defaults, unique keys and their messages, checks, declared
// references, row ids) and how rows come back (whole seconds, joins).
#include "table_checks.h"
#include "tables/inventory_categories.h"
#include "tables/inventory_items.h"
#include "tables/inventory_movements.h"
#include "tables/product_barcodes.h"
#include "tables/product_units.h"
#include "tables/products.h"
#include "tables/stock_counts.h"
#include "tables/warehouses.h"

#include "database/database_errors.h"

#include <set>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// A whole second on purpose: the tables drop fractions, so a time with milliseconds would make a
// row differ from its own stored copy.
const QDateTime kCreated = QDateTime::fromSecsSinceEpoch(1700000000);

// ---- rows holding the required values only ----

Product product(const QString& id, const QString& tenant, std::optional<QString> code = std::nullopt) {
    // Fields not named here keep the member initialisers of the row type, which is what the
    // defaults test compares with the SQL defaults. Without a code the column stays NULL.
    return {.id = id,
            .tenantId = tenant,
            .productType = QStringLiteral("product"),
            .code = std::move(code),
            .name = QStringLiteral("Product ") + id,
            .createdAt = kCreated,
            .updatedAt = kCreated};
}

ProductUnit productUnit(const QString& id, const QString& productId, const QString& name) {
    return {.id = id, .productId = productId, .unitName = name, .factor = 12.0, .createdAt = kCreated};
}

ProductBarcode productBarcode(const QString& id, const QString& tenant, const QString& productId,
                              const QString& code) {
    return {.id = id, .tenantId = tenant, .productId = productId, .barcode = code, .createdAt = kCreated};
}

InventoryItem item(const QString& id, const QString& tenant, const QString& sku) {
    return {.id = id,
            .tenantId = tenant,
            .sku = sku,
            .name = QStringLiteral("Item ") + id,
            .createdAt = kCreated,
            .updatedAt = kCreated};
}

// One time fills both movementDate and createdAt, so movements of the same second tie on both
// columns and only the row id can order them.
InventoryMovement movement(const QString& id, const QString& itemId, const QDateTime& when = kCreated) {
    return {.id = id,
            .itemId = itemId,
            .movementType = QStringLiteral("in"),
            .quantity = 2.0,
            .unitCost = 1.5,
            .balanceAfter = 2.0,
            .movementDate = when,
            .createdAt = when};
}

Warehouse warehouse(const QString& id, const QString& tenant, const QString& code) {
    return {.id = id,
            .tenantId = tenant,
            .code = code,
            .name = QStringLiteral("Main"),
            .createdAt = kCreated,
            .updatedAt = kCreated};
}

InventoryCategory category(const QString& id, const QString& tenant, const QString& name) {
    return {.id = id, .tenantId = tenant, .name = name, .createdAt = kCreated, .updatedAt = kCreated};
}

// The status is left out so that the declared default can be checked.
StockCount stockCount(const QString& id, const QString& tenant, const QString& number) {
    return {
        .id = id, .tenantId = tenant, .countNumber = number, .countDate = kCreated, .createdAt = kCreated};
}

// countedQuantity is left empty, meaning not counted yet; a count of zero is a different value and
// has to be set by the caller.
StockCountLine countLine(const QString& id, const QString& countId, const QString& productId) {
    return {.id = id, .countId = countId, .productId = productId, .systemQuantity = 4.0};
}

// Inserts `first`; `clash` must then fail on the unique key with SQLite's message
// naming table and columns in key order, while `elsewhere` is accepted.
template <TableRow Row>
void expectUniqueKey(AppDatabase& db, const Row& first, const Row& clash, const Row& elsewhere,
                     const char* columns) {
    // The table follows from the row type, so the same steps serve each kind of row. The two
    // accepted rows stay in the table afterwards.
    const auto& table = db.table<Row>();
    SCOPED_TRACE(table.actualTableName().toStdString());
    table.insert(first);
    // Caught by hand rather than with EXPECT_THROW because the message is examined too. That
    // separates a clash on the intended key from one on the primary key or a failed check.
    try {
        table.insert(clash);
        ADD_FAILURE() << "second row with the same key was stored";
    } catch (const DatabaseError& e) {
        // SQLite lists the key's columns as table.column, separated by commas, in the order the
        // key declares them. Reordering the columns in the schema therefore fails here even though
        // the same rows would still clash.
        EXPECT_TRUE(
            e.message().contains(QStringLiteral("UNIQUE constraint failed: ") + QString::fromLatin1(columns)))
            << e.message().toStdString();
    }
    // This row repeats part of the key and differs in the rest, which shows that the columns are
    // unique together and not one by one.
    EXPECT_NO_THROW(table.insert(elsewhere));
}

} // namespace

// Starts each test with the nine catalogue and inventory tables, created from the statements their
// row types generate. The tests thus check the declarations themselves, through a real SQLite
// database.
class CatalogueTablesDb : public tamvoria::test::DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        // The order is free: SQLite accepts a reference to a table that does not exist yet, so
        // inventory_items can come before the warehouses and inventory_categories it points to.
        for (const TableSchema* s :
             {&Product::schema(), &ProductUnit::schema(), &ProductBarcode::schema(), &InventoryItem::schema(),
              &InventoryMovement::schema(), &Warehouse::schema(), &InventoryCategory::schema(),
              &StockCount::schema(), &StockCountLine::schema()})
            db->execute(s->createStatement());
    }
};

// The row types' member initialisers must agree with the SQL defaults: a row
// built in code and the same row stored with only its required values are equal.
TEST_F(CatalogueTablesDb, RequiredValuesAloneTakeTheDeclaredDefaults) {
    // A service rather than a stock good, to show below that the tracking default does not depend
    // on the product type.
    Product service = product(QStringLiteral("p1"), QStringLiteral("t1"));
    service.productType = QStringLiteral("service");
    expectRequiredOnlyReadsBack(*db, service);
    // Reads the bare columns instead of a mapped Product, so a member initialiser cannot hide a
    // wrong or absent SQL default. The row stored by the check above is the only one in the table.
    const auto raw =
        db->select(QStringLiteral("SELECT unit, currency, unit_price, cost_price, tax_rate, stock_quantity, "
                                  "track_inventory, is_active, version, is_synced, code, wholesale_price, "
                                  "expiry_date FROM products"));
    const ResultRow& r = raw.at(0);
    EXPECT_EQ(r[QStringLiteral("unit")].toText(), QStringLiteral("piece"));
    EXPECT_EQ(r[QStringLiteral("currency")].toText(), QStringLiteral("SDG"));
    // is_synced is a flag, but it is stored as a number and so can be checked along with the
    // amounts.
    for (const char* zero : {"unit_price", "cost_price", "tax_rate", "stock_quantity", "is_synced"})
        EXPECT_EQ(r[QString::fromLatin1(zero)].toReal(), 0.0) << zero;
    for (const char* one : {"track_inventory", "is_active", "version"})
        EXPECT_EQ(r[QString::fromLatin1(one)].toInt(), 1) << one; // tracking is on for a service too
    // These must be NULL and not an empty text or zero. An empty code, for instance, would take
    // part in the unique key and let only one product per company go without a code.
    for (const char* null : {"code", "wholesale_price", "expiry_date"})
        EXPECT_TRUE(r[QString::fromLatin1(null)].isNull()) << null;

    expectRequiredOnlyReadsBack(
        *db, productUnit(QStringLiteral("u1"), QStringLiteral("p1"), QStringLiteral("box")));
    expectRequiredOnlyReadsBack(*db, productBarcode(QStringLiteral("b1"), QStringLiteral("t1"),
                                                    QStringLiteral("p1"), QStringLiteral("622")));
    // The item has the same id as the product above. They live in separate tables, so this is no
    // clash.
    expectRequiredOnlyReadsBack(*db, item(QStringLiteral("p1"), QStringLiteral("t1"), QStringLiteral("p1")));
    expectRequiredOnlyReadsBack(*db, movement(QStringLiteral("m1"), QStringLiteral("p1")));
    expectRequiredOnlyReadsBack(
        *db, warehouse(QStringLiteral("w1"), QStringLiteral("t1"), QStringLiteral("WH001")));
    expectRequiredOnlyReadsBack(
        *db, category(QStringLiteral("g1"), QStringLiteral("t1"), QStringLiteral("أدوية")));
    // The stored row is kept so that the status, which stockCount() does not set, can be checked
    // against its literal value.
    const StockCount storedCount = expectRequiredOnlyReadsBack(
        *db, stockCount(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("CNT-2024-0001")));
    EXPECT_EQ(storedCount.status, QStringLiteral("draft"));
    expectRequiredOnlyReadsBack(*db,
                                countLine(QStringLiteral("l1"), QStringLiteral("c1"), QStringLiteral("p1")));
}

TEST_F(CatalogueTablesDb, UniqueKeysRefuseASecondRowWithinTheTenantOnly) {
    const QString t1 = QStringLiteral("t1"), t2 = QStringLiteral("t2");
    auto& products = db->table<Product>();
    // Rows without a code never clash.
    products.insert(product(QStringLiteral("n1"), t1));
    // Same company and again no code: SQLite treats NULLs in a unique key as different from each
    // other, so both rows fit.
    products.insert(product(QStringLiteral("n2"), t1));
    // A soft-deleted row keeps its code.
    products.insert(product(QStringLiteral("gone"), t1, QStringLiteral("PRD0001")));
    // Only the deletion stamp is written. The row, and with it its entry in the unique key, stays.
    products.update(ProductsCompanion().set(&Product::deletedAt, kCreated), QStringLiteral("id = ?"),
                    {QStringLiteral("gone")});
    // The clash here is with the soft-deleted row, not with the first argument: p1 takes PRD0002,
    // p2 is refused PRD0001, and p3 gets PRD0001 because it belongs to t2.
    expectUniqueKey(*db, product(QStringLiteral("p1"), t1, QStringLiteral("PRD0002")),
                    product(QStringLiteral("p2"), t1, QStringLiteral("PRD0001")),
                    product(QStringLiteral("p3"), t2, QStringLiteral("PRD0001")),
                    "products.tenant_id, products.code");

    // Units are unique within a product, not within a company: p1 cannot have two boxes, while p2
    // may have its own.
    expectUniqueKey(*db, productUnit(QStringLiteral("u1"), QStringLiteral("p1"), QStringLiteral("box")),
                    productUnit(QStringLiteral("u2"), QStringLiteral("p1"), QStringLiteral("box")),
                    productUnit(QStringLiteral("u3"), QStringLiteral("p2"), QStringLiteral("box")),
                    "product_units.product_id, product_units.unit_name");
    // The refused barcode belongs to another product of the same company, so a scanned code leads
    // to at most one product there.
    expectUniqueKey(*db,
                    productBarcode(QStringLiteral("b1"), t1, QStringLiteral("p1"), QStringLiteral("622")),
                    productBarcode(QStringLiteral("b2"), t1, QStringLiteral("p2"), QStringLiteral("622")),
                    productBarcode(QStringLiteral("b3"), t2, QStringLiteral("p3"), QStringLiteral("622")),
                    "product_barcodes.tenant_id, product_barcodes.barcode");
    // Stored both inactive and deleted, yet it must still hold SKU-1 against a new item of the
    // same company.
    InventoryItem deactivated = item(QStringLiteral("i1"), t1, QStringLiteral("SKU-1"));
    deactivated.isActive = false;
    deactivated.deletedAt = kCreated;
    expectUniqueKey(*db, deactivated, item(QStringLiteral("i2"), t1, QStringLiteral("SKU-1")),
                    item(QStringLiteral("i3"), t2, QStringLiteral("SKU-1")),
                    "inventory_items.tenant_id, inventory_items.sku");
    // The ids differ, so the refusal comes from the company and code pair and not from the primary
    // key.
    expectUniqueKey(*db, warehouse(QStringLiteral("w1"), t1, QStringLiteral("WH001")),
                    warehouse(QStringLiteral("w2"), t1, QStringLiteral("WH001")),
                    warehouse(QStringLiteral("w3"), t2, QStringLiteral("WH001")),
                    "warehouses.tenant_id, warehouses.code");
    // A product can appear once in a count; the same product in count c2 is a separate line.
    expectUniqueKey(*db, countLine(QStringLiteral("l1"), QStringLiteral("c1"), QStringLiteral("p1")),
                    countLine(QStringLiteral("l2"), QStringLiteral("c1"), QStringLiteral("p1")),
                    countLine(QStringLiteral("l3"), QStringLiteral("c2"), QStringLiteral("p1")),
                    "stock_count_lines.count_id, stock_count_lines.product_id");

    // No unique key besides the primary key: equal names, numbers and movements are all stored.
    db->table<InventoryCategory>().insert(category(QStringLiteral("g1"), t1, QStringLiteral("أدوية")));
    db->table<InventoryCategory>().insert(category(QStringLiteral("g2"), t1, QStringLiteral("أدوية")));
    db->table<StockCount>().insert(stockCount(QStringLiteral("c1"), t1, QStringLiteral("CNT-2024-0001")));
    // The table accepts a second count with the same number, so code that needs distinct count
    // numbers cannot lean on the database for it.
    db->table<StockCount>().insert(stockCount(QStringLiteral("c2"), t1, QStringLiteral("CNT-2024-0001")));
    db->table<InventoryMovement>().insert(movement(QStringLiteral("m1"), QStringLiteral("i1")));
    db->table<InventoryMovement>().insert(movement(QStringLiteral("m2"), QStringLiteral("i1")));
    // Reuses the id m2: the primary key is the one thing that stops a movement from being stored
    // twice.
    EXPECT_THROW(db->table<InventoryMovement>().insert(movement(QStringLiteral("m2"), QStringLiteral("i1"))),
                 DatabaseError);
}

// A product's barcodes are replaced delete-then-insert in one transaction; a
// clash with another product's barcode undoes the deletion too.
TEST_F(CatalogueTablesDb, BarcodeClashLeavesThePreviousSetInPlace) {
    const QString t1 = QStringLiteral("t1");
    auto& barcodes = db->table<ProductBarcode>();
    // Product p1 owns 111 and p2 owns 222; the replacement below tries to give p2 the barcode of
    // p1.
    barcodes.insert(productBarcode(QStringLiteral("b1"), t1, QStringLiteral("p1"), QStringLiteral("111")));
    barcodes.insert(productBarcode(QStringLiteral("b2"), t1, QStringLiteral("p2"), QStringLiteral("222")));
    // The deletion of 222 succeeds, then inserting 111 hits the unique key. The exception leaves
    // the lambda, which makes transaction() roll back, and it still reaches the caller.
    EXPECT_THROW(db->transaction([&] {
        barcodes.deleteWhere(QStringLiteral("product_id = ?"), {QStringLiteral("p2")});
        barcodes.insert(
            productBarcode(QStringLiteral("b3"), t1, QStringLiteral("p2"), QStringLiteral("111")));
    }),
                 DatabaseError);
    // Without the rollback this would find no rows, and p2 would have lost its barcode to a failed
    // edit.
    const auto kept = barcodes.select(QStringLiteral("WHERE product_id = ?"), {QStringLiteral("p2")});
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].barcode, QStringLiteral("222"));
}

TEST_F(CatalogueTablesDb, UpdateWritesOnlyThePresentColumns) {
    // Many optional columns are filled so that an update which wrote more than it was given would
    // visibly reset one of them. isSynced starts as true so that setting it to false is a real
    // change.
    Product p = product(QStringLiteral("p1"), QStringLiteral("t1"), QStringLiteral("PRD0001"));
    p.nameAr = QStringLiteral("بنادول");
    p.unitPrice = 2.5;
    p.costPrice = 1.75;
    p.wholesalePrice = 2.25;
    p.stockQuantity = 10.0;
    p.reorderLevel = 3.0;
    p.expiryDate = at(2025, 6, 30);
    p.isSynced = true;
    db->table<Product>().insert(p);

    const QDateTime later = kCreated.addSecs(3600);
    // update() returns the number of rows it changed, so a condition that matched nothing would
    // give 0.
    EXPECT_EQ(db->table<Product>().update(ProductsCompanion()
                                              .set(&Product::stockQuantity, 7.0)
                                              .set(&Product::updatedAt, later)
                                              .set(&Product::isSynced, false),
                                          QStringLiteral("id = ?"), {QStringLiteral("p1")}),
              1);
    // The same three changes are made to the row in memory. Comparing whole rows then covers the
    // changed columns and the untouched ones in one step.
    p.stockQuantity = 7.0;
    p.updatedAt = later;
    p.isSynced = false;
    expectSameRow(db->table<Product>().select().at(0), p);
}

TEST_F(CatalogueTablesDb, DateTimesKeepWholeSecondsReadBackAsLocalTime) {
    Product p = product(QStringLiteral("p1"), QStringLiteral("t1"));
    // 750 ms tells cutting from rounding: 10:00:00.750 must come back as 10:00:00, where rounding
    // would give 10:00:01.
    p.createdAt = at(2024, 5, 1, 10, 0, 0, 750);
    p.updatedAt = p.createdAt;
    p.expiryDate = at(2025, 6, 30);
    db->table<Product>().insert(p);
    const Product read = db->table<Product>().select().at(0);
    EXPECT_EQ(read.createdAt, at(2024, 5, 1, 10, 0, 0));
    // Checked separately because QDateTime compares moments in time: the same moment held as UTC
    // would pass the comparison above.
    EXPECT_EQ(read.createdAt.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(read.expiryDate, at(2025, 6, 30));
    // JSON carries milliseconds, so a time that lost its fraction divides evenly by 1000.
    EXPECT_EQ(toJson(read)["createdAt"].get<qint64>() % 1000, 0);
    EXPECT_EQ(toJson(read)["expiryDate"], at(2025, 6, 30).toMSecsSinceEpoch());
    // The row in memory still holds the 750 ms. Code that compares a row it has just written with
    // the stored one must allow for this, or read the row back first.
    EXPECT_NE(read, p); // the fraction is gone

    db->table<InventoryMovement>().insert(
        movement(QStringLiteral("m1"), QStringLiteral("p1"), at(2024, 5, 1, 10, 15, 30, 750)));
    EXPECT_EQ(db->table<InventoryMovement>().select().at(0).movementDate, at(2024, 5, 1, 10, 15, 30));

    StockCount c = stockCount(QStringLiteral("c1"), QStringLiteral("t1"), QStringLiteral("CNT-2024-0001"));
    // One millisecond short of the next second, the hardest case for cutting: 8:00:00.999 has to
    // read back as 8:00:00. It also covers an optional time column.
    c.postedAt = at(2024, 5, 2, 8, 0, 0, 999);
    db->table<StockCount>().insert(c);
    EXPECT_EQ(db->table<StockCount>().select().at(0).postedAt, at(2024, 5, 2, 8, 0, 0));
}

TEST_F(CatalogueTablesDb, MovementsOfOneSecondComeBackInInsertionOrder) {
    auto& movements = db->table<InventoryMovement>();
    // Starting at 100 ms leaves room for the offsets below: 100, 900 and 600 ms all fall into the
    // same second and are stored as equal times.
    const QDateTime second = at(2024, 5, 1, 9, 0, 0, 100);
    InventoryMovement withLongNote = movement(QStringLiteral("m-c"), QStringLiteral("i1"), second);
    withLongNote.notes = QString(20000, u'n'); // notes have no limit
    movements.insert(withLongNote);
    // Stored before m-b although its time is 300 ms later. Sorting by the original milliseconds
    // would put m-b first, so the expected order can only come from insertion.
    movements.insert(movement(QStringLiteral("m-a"), QStringLiteral("i1"), second.addMSecs(800)));
    movements.insert(movement(QStringLiteral("m-b"), QStringLiteral("i1"), second.addMSecs(500)));
    // A movement of another item in the same second, which the item condition has to leave out.
    movements.insert(movement(QStringLiteral("m-0"), QStringLiteral("i2"), second));

    // The row id breaks the tie that both time columns leave. SQLite normally gives a new row an
    // id above the largest one present, so it follows insertion. Without it the order of equal
    // times would be undefined.
    const auto chronological =
        movements.select(QStringLiteral("WHERE item_id = ? ORDER BY movement_date, created_at, rowid"),
                         {QStringLiteral("i1")});
    QStringList ids;
    for (const auto& m : chronological)
        ids << m.id;
    // The ids are not in alphabetical order, so sorting by id would not pass either.
    EXPECT_EQ(ids, (QStringList{QStringLiteral("m-c"), QStringLiteral("m-a"), QStringLiteral("m-b")}));
    EXPECT_EQ(chronological.at(0).notes->size(), 20000);
}

TEST_F(CatalogueTablesDb, JoinedRowsReadUnderTheirTablePrefix) {
    Product p = product(QStringLiteral("p1"), QStringLiteral("t1"), QStringLiteral("PRD0001"));
    p.shelfLocation = QStringLiteral("A3");
    db->table<Product>().insert(p);
    // Line and product both have a column called id, holding l1 and p1. In a join the plain names
    // would collide, so a row can only be read back if its columns carry a prefix.
    StockCountLine counted = countLine(QStringLiteral("l1"), QStringLiteral("c1"), QStringLiteral("p1"));
    counted.countedQuantity = 0.0; // found missing: a count, not an empty one
    db->table<StockCountLine>().insert(counted);

    // selectList() names the columns under the given alias, and map() below must be given the same
    // alias, l or p, to find them again.
    const auto rows =
        db->select(QStringLiteral("SELECT ") + StockCountLine::schema().selectList(QStringLiteral("l")) +
                   QStringLiteral(", ") + Product::schema().selectList(QStringLiteral("p")) +
                   QStringLiteral(" FROM stock_count_lines l JOIN products p ON p.id = l.product_id"));
    ASSERT_EQ(rows.size(), 1u);
    // Comparing whole rows shows that no column of one table was filled from the same-named column
    // of the other.
    expectSameRow(db->table<StockCountLine>().map(rows[0], QStringLiteral("l")), counted);
    expectSameRow(db->table<Product>().map(rows[0], QStringLiteral("p")), p);
}

// Foreign keys stay off for ordinary writes, yet SQLite's own check (which the
// data-package import runs) must see every declared reference.
TEST_F(CatalogueTablesDb, ReferencesAreDeclaredButNotEnforced) {
    // Neither parent exists. The insert goes through all the same, so ordinary code has to keep
    // its references valid itself.
    InventoryItem orphanItem = item(QStringLiteral("i1"), QStringLiteral("t1"), QStringLiteral("S"));
    orphanItem.warehouseId = QStringLiteral("no-warehouse");
    orphanItem.categoryId = QStringLiteral("no-category");
    db->table<InventoryItem>().insert(orphanItem);
    db->table<InventoryMovement>().insert(movement(QStringLiteral("m1"), QStringLiteral("no-item")));
    db->table<ProductUnit>().insert(
        productUnit(QStringLiteral("u1"), QStringLiteral("no-product"), QStringLiteral("box")));
    db->table<ProductBarcode>().insert(productBarcode(QStringLiteral("b1"), QStringLiteral("t1"),
                                                      QStringLiteral("no-product"), QStringLiteral("1")));
    // This one line lacks two parents, its count and its product, and so accounts for two of the
    // expected pairs.
    db->table<StockCountLine>().insert(
        countLine(QStringLiteral("l1"), QStringLiteral("no-count"), QStringLiteral("no-product")));

    // The check returns one row per broken reference. Collecting table and parent in a set makes
    // the comparison independent of the order in which SQLite reports them.
    std::set<std::pair<QString, QString>> broken;
    for (const auto& r : db->select(QStringLiteral("PRAGMA foreign_key_check")))
        broken.emplace(r[QStringLiteral("table")].toText(), r[QStringLiteral("parent")].toText());
    // Seven pairs from five rows, as the item and the count line each break two references. A
    // reference dropped from a declaration would be absent from the result, and an extra one would
    // show up.
    const std::set<std::pair<QString, QString>> expected = {
        {QStringLiteral("inventory_items"), QStringLiteral("warehouses")},
        {QStringLiteral("inventory_items"), QStringLiteral("inventory_categories")},
        {QStringLiteral("inventory_movements"), QStringLiteral("inventory_items")},
        {QStringLiteral("product_units"), QStringLiteral("products")},
        {QStringLiteral("product_barcodes"), QStringLiteral("products")},
        {QStringLiteral("stock_count_lines"), QStringLiteral("stock_counts")},
        {QStringLiteral("stock_count_lines"), QStringLiteral("products")},
    };
    EXPECT_EQ(broken, expected);

    // With the parents in place the check is clean.
    db->table<Warehouse>().insert(
        warehouse(QStringLiteral("no-warehouse"), QStringLiteral("t1"), QStringLiteral("W")));
    db->table<InventoryCategory>().insert(
        category(QStringLiteral("no-category"), QStringLiteral("t1"), QStringLiteral("c")));
    // This item names no warehouse or category, and an empty reference does not count as broken.
    // Its SKU is S2 because S is already taken within t1.
    db->table<InventoryItem>().insert(
        item(QStringLiteral("no-item"), QStringLiteral("t1"), QStringLiteral("S2")));
    db->table<Product>().insert(product(QStringLiteral("no-product"), QStringLiteral("t1")));
    db->table<StockCount>().insert(
        stockCount(QStringLiteral("no-count"), QStringLiteral("t1"), QStringLiteral("N")));
    // The parents came after their children, which does not matter: the check looks at the tables
    // as they stand when it runs.
    EXPECT_TRUE(db->select(QStringLiteral("PRAGMA foreign_key_check")).empty());
}

// The data-package import writes raw rows: the length limits do not apply, the
// SQL constraints (not null, boolean checks) do.
TEST_F(CatalogueTablesDb, RawWritesMeetOnlyTheSqlConstraints) {
    // OR REPLACE gives way only on key clashes. A failed check still aborts the statement, as does
    // NULL in a required column without a default, so the refusals below hold in spite of it.
    // Columns not listed take their SQL defaults.
    const QString insert = QStringLiteral(
        "INSERT OR REPLACE INTO warehouses (id, tenant_id, code, name, is_default, created_at, updated_at) "
        "VALUES (?, ?, ?, ?, ?, ?, ?)");
    const SqlArgs longCode = {QStringLiteral("w1"),
                              QStringLiteral("t1"),
                              QString(40, u'W'),
                              QStringLiteral("Main"),
                              1,
                              1700000000,
                              1700000000};
    db->execute(insert, longCode);
    // Forty characters come back whole: neither SQLite nor reading the row applies the length
    // limit, so imported codes can be longer than those the application would store.
    EXPECT_EQ(db->table<Warehouse>().select().at(0).code.size(), 40);

    // Id and code are new and the other values are valid, so the flag 2, which is neither 0 nor 1,
    // is the only reason for refusal.
    const SqlArgs badFlag = {QStringLiteral("w2"),
                             QStringLiteral("t1"),
                             QStringLiteral("W2"),
                             QStringLiteral("Main"),
                             2,
                             1700000000,
                             1700000000};
    EXPECT_THROW(db->execute(insert, badFlag), DatabaseError);
    // Value() stands for NULL, here in the name; the flag is a valid 0 this time, so only the
    // absent name can be at fault.
    const SqlArgs noName = {
        QStringLiteral("w3"), QStringLiteral("t1"), QStringLiteral("W3"), Value(), 0, 1700000000, 1700000000};
    EXPECT_THROW(db->execute(insert, noName), DatabaseError);
    // The row is needed for the update below to fail: with an empty table it would touch nothing
    // and raise no error.
    db->table<Product>().insert(product(QStringLiteral("p1"), QStringLiteral("t1")));
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE products SET track_inventory = 2")), DatabaseError);
    db->table<StockCountLine>().insert(
        countLine(QStringLiteral("l1"), QStringLiteral("c1"), QStringLiteral("p1")));
    // Likewise needs the line stored just above. The system quantity may be 0 but not absent,
    // unlike the counted quantity, which can stay empty.
    EXPECT_THROW(db->execute(QStringLiteral("UPDATE stock_count_lines SET system_quantity = NULL")),
                 DatabaseError);
    // Only the warehouse with the long code is there; the two refused inserts left nothing behind.
    EXPECT_EQ(db->table<Warehouse>().select().size(), 1u);
}
