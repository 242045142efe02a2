// Transcription checks of the catalogue and inventory declarations (create
// statements, length limits, required columns, field order) and the row-level
// rules that live next to them. No database: everything here is derived text.
#include "tables/inventory_categories.h"
#include "tables/inventory_items.h"
#include "tables/inventory_movements.h"
#include "tables/product_barcodes.h"
#include "tables/product_units.h"
#include "tables/products.h"
#include "tables/stock_counts.h"
#include "tables/warehouses.h"
#include "test_support.h"

#include "database/database_errors.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Builds one line such as "id 36, product_id 36, unit_name 30" from a schema, in the order of its
// column list. SQL names are used here, so a limit can be matched by eye with the create statement
// of the same table.
QString lengthLimits(const TableSchema& schema) {
    QStringList out;
    // A negative maxLength stands for a column without a limit and is left out of the text. That
    // makes the comparison work both ways: a limit that goes missing shortens the text, and one
    // added to an unlimited column such as notes lengthens it.
    for (const auto& c : schema.columns)
        if (c.maxLength >= 0)
            out << c.sqlName + u' ' + QString::number(c.maxLength);
    return out.join(QStringLiteral(", "));
}

// Unlike lengthLimits, this skips no column and takes the field name instead of the SQL name, so
// "tenant_id" in the table appears as "tenantId" here. The order is again that of the column list,
// which means a moved column shows as a difference too.
QString fieldNames(const TableSchema& schema) {
    QStringList out;
    for (const auto& c : schema.columns)
        out << c.fieldName;
    return out.join(QStringLiteral(", "));
}

// Sets the six fields that the schema lists as required for a product and nothing else. A length
// case starts from this set and then overrides or adds one field, so the value under test is the
// only thing the check can object to. If a product column becomes required, it must be set here as
// well, or the cases that expect acceptance stop passing.
ProductsCompanion requiredProduct() {
    return ProductsCompanion()
        .set(&Product::id, QStringLiteral("p1"))
        .set(&Product::tenantId, QStringLiteral("t1"))
        .set(&Product::productType, QStringLiteral("product"))
        .set(&Product::name, QStringLiteral("Panadol"))
        .set(&Product::createdAt, at(2024, 1, 1))
        .set(&Product::updatedAt, at(2024, 1, 1));
}

} // namespace

// Compares the whole generated statement with a written-out copy, so column order, types,
// nullability, defaults, checks, foreign keys and unique constraints are pinned together. The
// statement says IF NOT EXISTS, so running it leaves a table that is already there as it is.
// Editing a column list and the text here therefore changes new databases only; an existing one
// needs a separate step.
TEST(CatalogueTablesSchema, CreateStatementsMatchTheColumnLists) {
    // Adjacent literals are joined with nothing between them, so each piece has to carry its own
    // trailing space; one literal even ends inside the IN (0, 1) check of is_default. Which ids
    // carry a REFERENCES clause is part of the text: product_id does, while parent_id of a
    // category and the account ids are plain text. In SQLite nulls count as distinct in a UNIQUE
    // constraint, so several products of one tenant may have a null code without breaking UNIQUE
    // ("tenant_id", "code").
    const std::pair<const TableSchema*, const char*> cases[] = {
        {&Product::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "products" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )sql"
         R"sql("product_type" TEXT NOT NULL, "code" TEXT NULL, "name" TEXT NOT NULL, )sql"
         R"sql("name_ar" TEXT NULL, )sql"
         R"sql("generic_name" TEXT NULL, "generic_name_ar" TEXT NULL, "description" TEXT NULL, )sql"
         R"sql("category" TEXT NULL, )sql"
         R"sql("unit_price" REAL NOT NULL DEFAULT 0.0, "cost_price" REAL NOT NULL DEFAULT 0.0, )sql"
         R"sql("wholesale_price" REAL NULL, "min_sale_price" REAL NULL, )sql"
         R"sql("unit" TEXT NOT NULL DEFAULT 'piece', )sql"
         R"sql("dispensing_unit" TEXT NULL, "dispensing_unit_factor" REAL NULL, )sql"
         R"sql("dispensing_unit_price" REAL NULL, )sql"
         R"sql("pack_unit" TEXT NULL, "pack_unit_factor" REAL NULL, "pack_unit_price" REAL NULL, )sql"
         R"sql("tax_rate" REAL NOT NULL DEFAULT 0.0, "currency" TEXT NOT NULL DEFAULT 'SDG', )sql"
         R"sql("revenue_account_id" TEXT NULL, "expense_account_id" TEXT NULL, )sql"
         R"sql("inventory_account_id" TEXT NULL, )sql"
         R"sql("track_inventory" INTEGER NOT NULL DEFAULT 1 CHECK ("track_inventory" IN (0, 1)), )sql"
         R"sql("stock_quantity" REAL NOT NULL DEFAULT 0.0, "reorder_level" REAL NULL, )sql"
         R"sql("barcode" TEXT NULL, )sql"
         R"sql("image_url" TEXT NULL, "notes" TEXT NULL, "expiry_date" INTEGER NULL, )sql"
         R"sql("batch_number" TEXT NULL, )sql"
         R"sql("shelf_location" TEXT NULL, "extra_field1" TEXT NULL, "extra_field2" TEXT NULL, )sql"
         R"sql("extra_field3" TEXT NULL, )sql"
         R"sql("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )sql"
         R"sql("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, )sql"
         R"sql("version" INTEGER NOT NULL DEFAULT 1, )sql"
         R"sql("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), )sql"
         R"sql(PRIMARY KEY ("id"), UNIQUE ("tenant_id", "code"));)sql"},
        {&ProductUnit::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "product_units" ("id" TEXT NOT NULL, )sql"
         R"sql("product_id" TEXT NOT NULL REFERENCES products (id), "unit_name" TEXT NOT NULL, )sql"
         R"sql("factor" REAL NOT NULL, "sale_price" REAL NULL, "sort_order" INTEGER NOT NULL DEFAULT 0, )sql"
         R"sql("created_at" INTEGER NOT NULL, PRIMARY KEY ("id"), UNIQUE ("product_id", "unit_name"));)sql"},
        {&ProductBarcode::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "product_barcodes" ("id" TEXT NOT NULL, )sql"
         R"sql("tenant_id" TEXT NOT NULL, )sql"
         R"sql("product_id" TEXT NOT NULL REFERENCES products (id), "barcode" TEXT NOT NULL, )sql"
         R"sql("unit_name" TEXT NULL, "created_at" INTEGER NOT NULL, )sql"
         R"sql(PRIMARY KEY ("id"), UNIQUE ("tenant_id", "barcode"));)sql"},
        {&InventoryItem::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "inventory_items" ("id" TEXT NOT NULL, )sql"
         R"sql("tenant_id" TEXT NOT NULL, )sql"
         R"sql("warehouse_id" TEXT NULL REFERENCES warehouses (id), )sql"
         R"sql("category_id" TEXT NULL REFERENCES inventory_categories (id), "sku" TEXT NOT NULL, )sql"
         R"sql("name" TEXT NOT NULL, "name_ar" TEXT NULL, "description" TEXT NULL, )sql"
         R"sql("unit" TEXT NOT NULL DEFAULT 'piece', "quantity" REAL NOT NULL DEFAULT 0.0, )sql"
         R"sql("unit_cost" REAL NOT NULL DEFAULT 0.0, "selling_price" REAL NOT NULL DEFAULT 0.0, )sql"
         R"sql("currency" TEXT NOT NULL DEFAULT 'SDG', "reorder_level" REAL NULL, "barcode" TEXT NULL, )sql"
         R"sql("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )sql"
         R"sql("track_stock" INTEGER NOT NULL DEFAULT 1 CHECK ("track_stock" IN (0, 1)), )sql"
         R"sql("inventory_account_id" TEXT NULL, "cogs_account_id" TEXT NULL, )sql"
         R"sql("sales_account_id" TEXT NULL, )sql"
         R"sql("expiry_date" INTEGER NULL, "batch_number" TEXT NULL, "extra_field1" TEXT NULL, )sql"
         R"sql("extra_field2" TEXT NULL, "extra_field3" TEXT NULL, "created_at" INTEGER NOT NULL, )sql"
         R"sql("updated_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, )sql"
         R"sql("version" INTEGER NOT NULL DEFAULT 1, )sql"
         R"sql("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), )sql"
         R"sql(PRIMARY KEY ("id"), UNIQUE ("tenant_id", "sku"));)sql"},
        {&InventoryMovement::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "inventory_movements" ("id" TEXT NOT NULL, )sql"
         R"sql("item_id" TEXT NOT NULL REFERENCES inventory_items (id), "movement_type" TEXT NOT NULL, )sql"
         R"sql("quantity" REAL NOT NULL, "unit_cost" REAL NOT NULL, "balance_after" REAL NOT NULL, )sql"
         R"sql("reason" TEXT NULL, "reference" TEXT NULL, "transaction_id" TEXT NULL, )sql"
         R"sql("invoice_id" TEXT NULL, )sql"
         R"sql("notes" TEXT NULL, "movement_date" INTEGER NOT NULL, "created_at" INTEGER NOT NULL, )sql"
         R"sql("version" INTEGER NOT NULL DEFAULT 1, )sql"
         R"sql("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), )sql"
         R"sql(PRIMARY KEY ("id"));)sql"},
        {&Warehouse::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "warehouses" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )sql"
         R"sql("code" TEXT NOT NULL, "name" TEXT NOT NULL, "name_ar" TEXT NULL, "address" TEXT NULL, )sql"
         R"sql("phone" TEXT NULL, "is_default" INTEGER NOT NULL DEFAULT 0 CHECK ("is_default" IN (0, )sql"
         R"sql(1)), )sql"
         R"sql("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )sql"
         R"sql("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, )sql"
         R"sql("version" INTEGER NOT NULL DEFAULT 1, )sql"
         R"sql("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), )sql"
         R"sql(PRIMARY KEY ("id"), UNIQUE ("tenant_id", "code"));)sql"},
        {&InventoryCategory::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "inventory_categories" ("id" TEXT NOT NULL, )sql"
         R"sql("tenant_id" TEXT NOT NULL, )sql"
         R"sql("name" TEXT NOT NULL, "name_ar" TEXT NULL, "parent_id" TEXT NULL, )sql"
         R"sql("description" TEXT NULL, )sql"
         R"sql("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, )sql"
         R"sql("version" INTEGER NOT NULL DEFAULT 1, )sql"
         R"sql("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), )sql"
         R"sql(PRIMARY KEY ("id"));)sql"},
        {&StockCount::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "stock_counts" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )sql"
         R"sql("count_number" TEXT NOT NULL, "count_date" INTEGER NOT NULL, )sql"
         R"sql("status" TEXT NOT NULL DEFAULT 'draft', "notes" TEXT NULL, "transaction_id" TEXT NULL, )sql"
         R"sql("posted_at" INTEGER NULL, "created_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)sql"},
        {&StockCountLine::schema(),
         R"sql(CREATE TABLE IF NOT EXISTS "stock_count_lines" ("id" TEXT NOT NULL, )sql"
         R"sql("count_id" TEXT NOT NULL REFERENCES stock_counts (id), )sql"
         R"sql("product_id" TEXT NOT NULL REFERENCES products (id), "system_quantity" REAL NOT NULL, )sql"
         R"sql("counted_quantity" REAL NULL, "quantity_at_posting" REAL NULL, "unit_cost" REAL NULL, )sql"
         R"sql(PRIMARY KEY ("id"), UNIQUE ("count_id", "product_id"));)sql"},
    };
    // The left side is a std::string, so the comparison is by content and not by pointer.
    // EXPECT_EQ lets the loop go on after a mismatch, and the table name in the message tells
    // which of the long statements differs.
    for (const auto& [schema, expected] : cases)
        EXPECT_EQ(schema->createStatement().toStdString(), expected) << schema->tableName.toStdString();
}

// The limits are not part of the SQL text, so they get their own transcription check.
TEST(CatalogueTablesSchema, LengthLimitsMatchTheColumnLists) {
    // A column missing from a text here is expected to have no limit. For stock_counts,
    // count_date, notes, posted_at and created_at are absent, which leaves the five entries shown.
    // Limits belong to a table and not to a column name: name allows 255 characters in products
    // but 100 in warehouses, and code allows 50 in the one and 20 in the other.
    const std::pair<const TableSchema*, const char*> cases[] = {
        {&Product::schema(),
         "id 36, tenant_id 36, product_type 20, code 50, name 255, name_ar 255, generic_name 255, "
         "generic_name_ar 255, category 100, unit 20, dispensing_unit 20, pack_unit 20, currency 3, "
         "revenue_account_id 36, expense_account_id 36, inventory_account_id 36, barcode 50, "
         "batch_number 50, shelf_location 50, extra_field1 100, extra_field2 100, extra_field3 100"},
        {&ProductUnit::schema(), "id 36, product_id 36, unit_name 30"},
        {&ProductBarcode::schema(), "id 36, tenant_id 36, product_id 36, barcode 50, unit_name 30"},
        {&InventoryItem::schema(),
         "id 36, tenant_id 36, warehouse_id 36, category_id 36, sku 50, name 255, name_ar 255, unit 20, "
         "currency 3, barcode 50, inventory_account_id 36, cogs_account_id 36, sales_account_id 36, "
         "batch_number 50, extra_field1 100, extra_field2 100, extra_field3 100"},
        {&InventoryMovement::schema(),
         "id 36, item_id 36, movement_type 20, reason 50, reference 50, transaction_id 36, invoice_id 36"},
        {&Warehouse::schema(), "id 36, tenant_id 36, code 20, name 100, name_ar 100, phone 20"},
        {&InventoryCategory::schema(), "id 36, tenant_id 36, name 100, name_ar 100, parent_id 36"},
        {&StockCount::schema(), "id 36, tenant_id 36, count_number 30, status 20, transaction_id 36"},
        {&StockCountLine::schema(), "id 36, count_id 36, product_id 36"},
    };
    // Both sides are flat texts, so a failure prints the two complete lists and the column that
    // differs can be read off directly.
    for (const auto& [schema, expected] : cases)
        EXPECT_EQ(lengthLimits(*schema).toStdString(), expected) << schema->tableName.toStdString();
}

// Field names are what the JSON form, the text forms and the insert check's
// messages show, and the required ones are exactly the insert forms' lists.
TEST(CatalogueTablesSchema, FieldNamesAndRequiredValuesOfTheInsertForms) {
    // One row for each table holds the names and lists that the loop below compares with the
    // schema. They are typed out by hand rather than derived from the columns, since a derived
    // list would follow a mistake in the declaration and still match.
    const struct {
        const TableSchema* schema;
        // The row type is singular and the companion is named after the plural, with irregular
        // pairs such as InventoryCategory and InventoryCategoriesCompanion, so both are spelled
        // out. The same names open the text forms expected further down, as in "Product(id: p1,
        // ...".
        const char* rowType;
        const char* companion;
        const char* fields;
        // These are the columns that are NOT NULL and have no default in the create statements
        // above. In stock_counts, status is NOT NULL but defaults to 'draft', so it is not listed,
        // while count_date has no default and is. Giving a column a default, or taking one away,
        // therefore changes this list along with the SQL text.
        const char* required;
    } cases[] = {
        {&Product::schema(), "Product", "ProductsCompanion",
         "id, tenantId, productType, code, name, nameAr, genericName, genericNameAr, description, category, "
         "unitPrice, costPrice, wholesalePrice, minSalePrice, unit, dispensingUnit, dispensingUnitFactor, "
         "dispensingUnitPrice, packUnit, packUnitFactor, packUnitPrice, taxRate, currency, revenueAccountId, "
         "expenseAccountId, inventoryAccountId, trackInventory, stockQuantity, reorderLevel, barcode, "
         "imageUrl, notes, expiryDate, batchNumber, shelfLocation, extraField1, extraField2, extraField3, "
         "isActive, createdAt, updatedAt, deletedAt, version, isSynced",
         "id, tenantId, productType, name, createdAt, updatedAt"},
        {&ProductUnit::schema(), "ProductUnit", "ProductUnitsCompanion",
         "id, productId, unitName, factor, salePrice, sortOrder, createdAt",
         "id, productId, unitName, factor, createdAt"},
        {&ProductBarcode::schema(), "ProductBarcode", "ProductBarcodesCompanion",
         "id, tenantId, productId, barcode, unitName, createdAt",
         "id, tenantId, productId, barcode, createdAt"},
        {&InventoryItem::schema(), "InventoryItem", "InventoryItemsCompanion",
         "id, tenantId, warehouseId, categoryId, sku, name, nameAr, description, unit, quantity, unitCost, "
         "sellingPrice, currency, reorderLevel, barcode, isActive, trackStock, inventoryAccountId, "
         "cogsAccountId, salesAccountId, expiryDate, batchNumber, extraField1, extraField2, extraField3, "
         "createdAt, updatedAt, deletedAt, version, isSynced",
         "id, tenantId, sku, name, createdAt, updatedAt"},
        {&InventoryMovement::schema(), "InventoryMovement", "InventoryMovementsCompanion",
         "id, itemId, movementType, quantity, unitCost, balanceAfter, reason, reference, transactionId, "
         "invoiceId, notes, movementDate, createdAt, version, isSynced",
         "id, itemId, movementType, quantity, unitCost, balanceAfter, movementDate, createdAt"},
        {&Warehouse::schema(), "Warehouse", "WarehousesCompanion",
         "id, tenantId, code, name, nameAr, address, phone, isDefault, isActive, createdAt, updatedAt, "
         "version, isSynced",
         "id, tenantId, code, name, createdAt, updatedAt"},
        {&InventoryCategory::schema(), "InventoryCategory", "InventoryCategoriesCompanion",
         "id, tenantId, name, nameAr, parentId, description, createdAt, updatedAt, version, isSynced",
         "id, tenantId, name, createdAt, updatedAt"},
        {&StockCount::schema(), "StockCount", "StockCountsCompanion",
         "id, tenantId, countNumber, countDate, status, notes, transactionId, postedAt, createdAt",
         "id, tenantId, countNumber, countDate, createdAt"},
        {&StockCountLine::schema(), "StockCountLine", "StockCountLinesCompanion",
         "id, countId, productId, systemQuantity, countedQuantity, quantityAtPosting, unitCost",
         "id, countId, productId, systemQuantity"},
    };
    for (const auto& c : cases) {
        // The checks below carry no message of their own; the trace adds the table name to
        // whichever of them fails in this pass of the loop.
        SCOPED_TRACE(c.schema->tableName.toStdString());
        EXPECT_EQ(c.schema->rowTypeName.toStdString(), c.rowType);
        EXPECT_EQ(c.schema->companionName.toStdString(), c.companion);
        EXPECT_EQ(fieldNames(*c.schema).toStdString(), c.fields);
        // requiredFields yields the names as a list, which is joined with the same separator as
        // fieldNames so that both can be compared with a plain literal. The order is checked as
        // well, not just the set of names.
        EXPECT_EQ(requiredFields(*c.schema).join(QStringLiteral(", ")).toStdString(), c.required);
        EXPECT_TRUE(c.schema->hasRowId()); // every change set carries the rowid slot
    }
}

// Tries lengths at the limit and just above it, and picks characters for which bytes, UTF-16 units
// and code points give different counts. The limit is inclusive: 255 units pass for a product name
// and 256 do not.
TEST(CatalogueTablesSchema, LengthBoundariesCountUtf16Units) {
    // One UTF-16 unit but two bytes in UTF-8. The accepted name of 255 such letters would take 510
    // bytes, so a check that counted bytes would wrongly refuse it.
    const QString alef(1, QChar(0x0627));
    // This character lies outside the basic plane and takes a surrogate pair, that is two UTF-16
    // units. 127 of them plus one "x" give 127 * 2 + 1 = 255 units and pass; 128 give 256 and
    // fail, although that is only 128 code points.
    const QString smile = QString::fromUtf16(u"\U0001F600");
    // Product cases build on requiredProduct, where setting name again replaces "Panadol". The
    // stock count and category cases list their own required fields, because that helper covers
    // products only. The 5000-character description is accepted since that column has no limit,
    // and the other refused values are one unit too long: 4 for 3, 21 for 20, 31 for 30 and 37 for
    // 36.
    const struct {
        ChangeSet entries;
        const char* failure; // nullptr: accepted
    } cases[] = {
        {requiredProduct().set(&Product::name, alef.repeated(255)), nullptr},
        {requiredProduct().set(&Product::name, alef.repeated(256)),
         "• name: Must at most be 255 characters long.\n"},
        {requiredProduct().set(&Product::name, smile.repeated(127) + u'x'), nullptr},
        {requiredProduct().set(&Product::name, smile.repeated(128)),
         "• name: Must at most be 255 characters long.\n"},
        {requiredProduct().set(&Product::currency, QStringLiteral("SDGX")),
         "• currency: Must at most be 3 characters long.\n"},
        {requiredProduct().set(&Product::unit, QString(21, u'u')),
         "• unit: Must at most be 20 characters long.\n"},
        {requiredProduct().set(&Product::description, QString(5000, u'd')), nullptr},
        {StockCountsCompanion()
             .set(&StockCount::id, QStringLiteral("c1"))
             .set(&StockCount::tenantId, QStringLiteral("t1"))
             .set(&StockCount::countNumber, QString(31, u'9'))
             .set(&StockCount::countDate, at(2024, 1, 1))
             .set(&StockCount::createdAt, at(2024, 1, 1)),
         "• countNumber: Must at most be 30 characters long.\n"},
        {InventoryCategoriesCompanion()
             .set(&InventoryCategory::id, QStringLiteral("g1"))
             .set(&InventoryCategory::tenantId, QStringLiteral("t1"))
             .set(&InventoryCategory::name, QStringLiteral("أدوية"))
             .set(&InventoryCategory::parentId, QString(37, u'p'))
             .set(&InventoryCategory::createdAt, at(2024, 1, 1))
             .set(&InventoryCategory::updatedAt, at(2024, 1, 1)),
         "• parentId: Must at most be 36 characters long.\n"},
    };
    for (const auto& c : cases) {
        // An empty message means the change set was accepted; otherwise the text holds one bullet
        // line for each complaint. The length checks thus run on the values alone, without a table
        // to insert into.
        const QString err = checkMessage(c.entries);
        if (!c.failure) {
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
        } else {
            // Only the end of the message is compared, so wording ahead of the bullet lines is
            // left open. The literal contains a bullet sign outside ASCII, hence the conversion
            // from UTF-8.
            EXPECT_TRUE(err.endsWith(QString::fromUtf8(c.failure))) << err.toStdString();
            // The comparison of the ending alone would also pass if another complaint stood before
            // the expected one. Counting the bullets rules that out and shows that the remaining
            // fields were accepted.
            EXPECT_EQ(err.count(QStringLiteral("• ")), 1) << err.toStdString();
        }
    }
}

// Every field set to a distinct value, so a field bound to the wrong column shows.
TEST(CatalogueTablesSchema, TextFormsListEveryFieldInColumnOrder) {
    // Designated initializers must follow the declaration order of the members, and a member left
    // out would silently take its default. Many values therefore differ from the column defaults
    // on purpose: both product flags are false where the default is 1, isSynced is true where it
    // is 0, version is 3 and currency is USD. The three row timestamps are one second apart, so a
    // swap among them shows in the text.
    const Product p{.id = QStringLiteral("p1"),
                    .tenantId = QStringLiteral("t1"),
                    .productType = QStringLiteral("product"),
                    .code = QStringLiteral("PRD0001"),
                    .name = QStringLiteral("Paracetamol"),
                    .nameAr = QStringLiteral("باراسيتامول"),
                    .genericName = QStringLiteral("gn"),
                    .genericNameAr = QStringLiteral("gna"),
                    .description = QStringLiteral("desc"),
                    .category = QStringLiteral("cat"),
                    .unitPrice = 2.5,
                    .costPrice = 1.25,
                    .wholesalePrice = 2.25,
                    .minSalePrice = 1.5,
                    .unit = QStringLiteral("tablet"),
                    .dispensingUnit = QStringLiteral("strip"),
                    .dispensingUnitFactor = 10.0,
                    .dispensingUnitPrice = 24.0,
                    .packUnit = QStringLiteral("box"),
                    .packUnitFactor = 30.0,
                    .packUnitPrice = 70.0,
                    .taxRate = 17.0,
                    .currency = QStringLiteral("USD"),
                    .revenueAccountId = QStringLiteral("rev"),
                    .expenseAccountId = QStringLiteral("exp"),
                    .inventoryAccountId = QStringLiteral("inv"),
                    .trackInventory = false,
                    .stockQuantity = 40.0,
                    .reorderLevel = 5.0,
                    .barcode = QStringLiteral("622"),
                    .imageUrl = QStringLiteral("img"),
                    .notes = QStringLiteral("n"),
                    .expiryDate = at(2025, 6, 30),
                    .batchNumber = QStringLiteral("B7"),
                    .shelfLocation = QStringLiteral("A3"),
                    .extraField1 = QStringLiteral("x1"),
                    .extraField2 = QStringLiteral("x2"),
                    .extraField3 = QStringLiteral("x3"),
                    .isActive = false,
                    .createdAt = at(2024, 1, 2, 3, 4, 5),
                    .updatedAt = at(2024, 1, 2, 3, 4, 6),
                    .deletedAt = at(2024, 1, 2, 3, 4, 7),
                    .version = 3,
                    .isSynced = true};
    // The text also fixes how values are written. A whole double keeps its decimal (10.0) while
    // the integer version prints as 3, flags print as words, and a date carries its time down to
    // milliseconds even when it was given as a day only.
    EXPECT_EQ(
        toText(p).toStdString(),
        "Product(id: p1, tenantId: t1, productType: product, code: PRD0001, name: Paracetamol, "
        "nameAr: باراسيتامول, genericName: gn, genericNameAr: gna, description: desc, category: cat, "
        "unitPrice: 2.5, costPrice: 1.25, wholesalePrice: 2.25, minSalePrice: 1.5, unit: tablet, "
        "dispensingUnit: strip, dispensingUnitFactor: 10.0, dispensingUnitPrice: 24.0, packUnit: box, "
        "packUnitFactor: 30.0, packUnitPrice: 70.0, taxRate: 17.0, currency: USD, revenueAccountId: rev, "
        "expenseAccountId: exp, inventoryAccountId: inv, trackInventory: false, stockQuantity: 40.0, "
        "reorderLevel: 5.0, barcode: 622, imageUrl: img, notes: n, expiryDate: 2025-06-30 00:00:00.000, "
        "batchNumber: B7, shelfLocation: A3, extraField1: x1, extraField2: x2, extraField3: x3, "
        "isActive: false, createdAt: 2024-01-02 03:04:05.000, updatedAt: 2024-01-02 03:04:06.000, "
        "deletedAt: 2024-01-02 03:04:07.000, version: 3, isSynced: true)");

    // The three account ids have the same type and sit side by side, so a1, a2 and a3 show whether
    // inventory, cost and sales accounts stay in their places. The fractions 7.5 and 1.125 are
    // exact in binary, which keeps the printed digits free of rounding.
    const InventoryItem i{.id = QStringLiteral("i1"),
                          .tenantId = QStringLiteral("t1"),
                          .warehouseId = QStringLiteral("w1"),
                          .categoryId = QStringLiteral("g1"),
                          .sku = QStringLiteral("SKU"),
                          .name = QStringLiteral("Item"),
                          .nameAr = QStringLiteral("صنف"),
                          .description = QStringLiteral("d"),
                          .unit = QStringLiteral("kg"),
                          .quantity = 7.5,
                          .unitCost = 1.125,
                          .sellingPrice = 3.0,
                          .currency = QStringLiteral("EGP"),
                          .reorderLevel = 2.0,
                          .barcode = QStringLiteral("bc"),
                          .isActive = false,
                          .trackStock = false,
                          .inventoryAccountId = QStringLiteral("a1"),
                          .cogsAccountId = QStringLiteral("a2"),
                          .salesAccountId = QStringLiteral("a3"),
                          .expiryDate = at(2025, 6, 30),
                          .batchNumber = QStringLiteral("b"),
                          .extraField1 = QStringLiteral("e1"),
                          .extraField2 = QStringLiteral("e2"),
                          .extraField3 = QStringLiteral("e3"),
                          .createdAt = at(2024, 1, 1),
                          .updatedAt = at(2024, 1, 2),
                          .deletedAt = at(2024, 1, 3),
                          .version = 2,
                          .isSynced = true};
    EXPECT_EQ(toText(i).toStdString(),
              "InventoryItem(id: i1, tenantId: t1, warehouseId: w1, categoryId: g1, sku: SKU, name: Item, "
              "nameAr: صنف, description: d, unit: kg, quantity: 7.5, unitCost: 1.125, sellingPrice: 3.0, "
              "currency: EGP, reorderLevel: 2.0, barcode: bc, isActive: false, trackStock: false, "
              "inventoryAccountId: a1, cogsAccountId: a2, salesAccountId: a3, "
              "expiryDate: 2025-06-30 00:00:00.000, batchNumber: b, extraField1: e1, extraField2: e2, "
              "extraField3: e3, createdAt: 2024-01-01 00:00:00.000, updatedAt: 2024-01-02 00:00:00.000, "
              "deletedAt: 2024-01-03 00:00:00.000, version: 2, isSynced: true)");

    // Values are given by position here, so they depend on the member order of the struct.
    // Quantity, unit cost and balance are three doubles in a row; exchanging two of them would
    // still compile and would show only in the text below.
    const InventoryMovement m{QStringLiteral("m1"),
                              QStringLiteral("i1"),
                              QStringLiteral("in"),
                              4.0,
                              1.5,
                              11.5,
                              QStringLiteral("purchase"),
                              QStringLiteral("INV-7"),
                              QStringLiteral("tx"),
                              QStringLiteral("inv"),
                              QStringLiteral("note"),
                              at(2024, 1, 1),
                              at(2024, 1, 1, 0, 0, 1),
                              1,
                              false};
    // The figures 4.0, 1.5 and 11.5 must come out under quantity, unitCost and balanceAfter in
    // that order. The balance is printed as it was given, not worked out from the quantity.
    EXPECT_EQ(toText(m).toStdString(),
              "InventoryMovement(id: m1, itemId: i1, movementType: in, quantity: 4.0, unitCost: 1.5, "
              "balanceAfter: 11.5, reason: purchase, reference: INV-7, transactionId: tx, invoiceId: inv, "
              "notes: note, movementDate: 2024-01-01 00:00:00.000, createdAt: 2024-01-01 00:00:01.000, "
              "version: 1, isSynced: false)");

    // The two neighbouring flags get opposite values, true for isDefault and false for isActive,
    // because an exchange would go unseen if they were equal.
    const Warehouse w{QStringLiteral("w1"),
                      QStringLiteral("t1"),
                      QStringLiteral("WH001"),
                      QStringLiteral("Main"),
                      QStringLiteral("الرئيسي"),
                      QStringLiteral("addr"),
                      QStringLiteral("0912"),
                      true,
                      false,
                      at(2024, 1, 1),
                      at(2024, 1, 2),
                      1,
                      false};
    // The phone number keeps its leading zero, "0912", because it is held as text and not as a
    // number.
    EXPECT_EQ(toText(w).toStdString(),
              "Warehouse(id: w1, tenantId: t1, code: WH001, name: Main, nameAr: الرئيسي, address: addr, "
              "phone: 0912, isDefault: true, isActive: false, createdAt: 2024-01-01 00:00:00.000, "
              "updatedAt: 2024-01-02 00:00:00.000, version: 1, isSynced: false)");

    // A counted quantity of 0.0 and an unset one are different states. The line has the first for
    // countedQuantity and the second for quantityAtPosting, and the text must show "0.0" and
    // "null" for them.
    const StockCountLine l{
        QStringLiteral("l1"), QStringLiteral("c1"), QStringLiteral("p1"), 10.0, 0.0, std::nullopt, 2.5};
    EXPECT_EQ(
        toText(l).toStdString(),
        "StockCountLine(id: l1, countId: c1, productId: p1, systemQuantity: 10.0, countedQuantity: 0.0, "
        "quantityAtPosting: null, unitCost: 2.5)");

    // A companion tells a field that was never set from one that was set to null: unitName prints
    // Value(null), the untouched fields print Value.absent(). The rowid entry closes the list
    // although product_barcodes declares no such column; it is the extra slot that hasRowId
    // reports.
    EXPECT_EQ(
        ProductBarcodesCompanion().set(&ProductBarcode::unitName, std::nullopt).toText().toStdString(),
        "ProductBarcodesCompanion(id: Value.absent(), tenantId: Value.absent(), productId: Value.absent(), "
        "barcode: Value.absent(), unitName: Value(null), createdAt: Value.absent(), rowid: Value.absent())");
}

// Uses rows that are mostly left at their defaults, so it checks the member defaults of the
// structs together with the JSON types. These defaults should agree with the DEFAULT clauses in
// the create statements, since a row built in code does not get its values from the database.
TEST(CatalogueTablesSchema, JsonFormsUseFieldNamesAndMilliseconds) {
    Product p;
    p.id = QStringLiteral("p1");
    p.createdAt = at(2024, 1, 1, 10, 0, 0);
    // The object is const, so looking up a key with [] cannot add it. On a non-const JSON object a
    // lookup of a missing key would insert a null entry and distort the size checked below.
    const auto pj = toJson(p);
    EXPECT_TRUE(pj["wholesalePrice"].is_null()); // not 0
    // unitPrice is a plain double that starts at 0.0, in line with its NOT NULL DEFAULT 0.0
    // column, whereas the nullable wholesale price has to stay null until someone sets it.
    EXPECT_EQ(pj["unitPrice"], 0.0);
    EXPECT_EQ(pj["trackInventory"], true);
    // Dates are written as whole milliseconds since the epoch. Both sides go through at(), so the
    // expected number need not be typed out and does not depend on how that helper treats time
    // zones.
    EXPECT_EQ(pj["createdAt"], at(2024, 1, 1, 10).toMSecsSinceEpoch());
    // A date that was never set becomes null and not 0, which would read as a real moment in 1970.
    // This holds even though updated_at is NOT NULL in the table; the JSON form does not enforce
    // required values.
    EXPECT_TRUE(pj["updatedAt"].is_null());
    // Null fields are still written as keys, so the size equals the number of product columns, 44.
    // Adding a column to products means raising this number along with the lists above.
    EXPECT_EQ(pj.size(), 44u);

    InventoryMovement m;
    m.movementDate = at(2024, 1, 1);
    const auto mj = toJson(m);
    EXPECT_EQ(mj["movementDate"], at(2024, 1, 1).toMSecsSinceEpoch());
    EXPECT_TRUE(mj["reason"].is_null());

    const auto wj = toJson(Warehouse{});
    // The database stores flags as the integers 0 and 1, but in JSON they have to be real
    // booleans. The two flags also start out differently: a new warehouse is active and is not the
    // default one.
    EXPECT_TRUE(wj["isDefault"].is_boolean());
    EXPECT_EQ(wj["isDefault"], false);
    EXPECT_EQ(wj["isActive"], true);
    // Comparing with 1 alone would accept 1.0 as well, because JSON numbers compare by value. The
    // type check makes sure that version is written as an integer.
    EXPECT_TRUE(wj["version"].is_number_integer());
    EXPECT_EQ(wj["version"], 1);

    // Only the date is set, which leaves the state of a count that has not been posted: no posting
    // time, no transaction, and the status "draft" supplied by the struct itself.
    StockCount draft;
    draft.countDate = at(2024, 3, 1, 9, 30);
    const auto cj = toJson(draft);
    EXPECT_TRUE(cj["postedAt"].is_null());
    EXPECT_TRUE(cj["transactionId"].is_null());
    EXPECT_TRUE(cj["countDate"].is_number_integer());
    EXPECT_EQ(cj["status"], "draft");
}

// A product offers an extra unit only when the name still has text after trimming and the factor
// is greater than 1. "strip" with 10.0 qualifies; the same name with 1.0, 0.5, 0.0, -3.0 or no
// factor does not, and neither does a blank name with 10.0.
TEST(CatalogueTablesSchema, PackagingUnitNeedsANameAndAFactorAboveOne) {
    const struct {
        // The optional lets the table hold both a missing name (nullopt) and a present but empty
        // one (QString()). Both have to give the same answer, as does a name made only of a space
        // and tabs.
        std::optional<QString> name;
        std::optional<double> factor;
        bool packaging;
    } cases[] = {
        {QStringLiteral("strip"), 10.0, true},
        {QStringLiteral("  شريط  "), 1.5, true},
        {QStringLiteral("strip"), 1.0, false}, // a factor of 1 is the base unit again
        {QStringLiteral("strip"), 0.5, false},
        {QStringLiteral("strip"), 0.0, false},
        {QStringLiteral("strip"), -3.0, false},
        {QStringLiteral("strip"), std::nullopt, false},
        {QString(), 10.0, false},
        {QStringLiteral(" \t "), 10.0, false},
        {std::nullopt, 10.0, false},
        {std::nullopt, std::nullopt, false},
    };
    for (const auto& c : cases) {
        // Either value may be missing, so placeholders are printed instead of reading an empty
        // optional. The trace is what tells the cases apart, since "strip" appears in most of the
        // refused ones.
        SCOPED_TRACE(c.name.value_or(QStringLiteral("<null>")).toStdString() + " / " +
                     (c.factor ? std::to_string(*c.factor) : std::string("<null>")));
        // Each name and factor is tried on one pair of fields at a time, with the other pair left
        // unset. The second expectation must be false even for a valid pair, which shows that the
        // pack unit is not answered from the dispensing fields.
        Product dispensing;
        dispensing.dispensingUnit = c.name;
        dispensing.dispensingUnitFactor = c.factor;
        EXPECT_EQ(dispensing.offersDispensingUnit(), c.packaging);
        EXPECT_FALSE(dispensing.offersPackUnit());

        // The mirror image of the block above, on a fresh product so that no dispensing values are
        // carried over. Both kinds of unit have to follow the same rule.
        Product pack;
        pack.packUnit = c.name;
        pack.packUnitFactor = c.factor;
        EXPECT_EQ(pack.offersPackUnit(), c.packaging);
        EXPECT_FALSE(pack.offersDispensingUnit());
    }
}

// Trimming removes outer blanks only: "  A-1 " becomes "A-1" while "A 1" keeps its inner space. A
// code that is blank, empty or missing gives the product id instead, so the result is never empty
// as long as the id is not. That suits the sku column, which is NOT NULL and unique within a
// tenant: two products without a code get different values.
TEST(CatalogueTablesSchema, InventorySkuIsTheTrimmedCodeElseTheProductId) {
    // An id in UUID form has 36 characters and fits the sku limit of 50, so the fallback needs no
    // shortening.
    const QString id = QStringLiteral("3f2c9a1e-0000-4000-8000-000000000001");
    const struct {
        std::optional<QString> code;
        QString sku;
    } cases[] = {
        {QStringLiteral("PRD0001"), QStringLiteral("PRD0001")},
        {QStringLiteral("  A-1 "), QStringLiteral("A-1")},
        {QStringLiteral("A 1"), QStringLiteral("A 1")},
        {QStringLiteral("   "), id},
        {QString(), id},
        {std::nullopt, id},
    };
    // The id is passed in each case, also where a usable code exists, so the first three rows show
    // that the code takes precedence over it.
    for (const auto& c : cases)
        EXPECT_EQ(inventorySkuFor(c.code, id), c.sku);
}
