// Inventory items kept in step with their products, the move of an item of the
// older model onto its product, retirement, and the item lists. The product is
// the record of stock and cost; its item mirrors it under the same id.
#include "repositories/inventory_repository.h"

#include "database/app_database.h"
#include "tables/invoice_lines.h"
#include "tables/products.h"

namespace tamvoria {

namespace {

// Marks the sku a legacy row carries between the first and the last step of
// _migrateLegacyInventoryItemToProduct. The row's own id follows it, so two parked rows cannot
// share a sku.
const QString kLegacySkuPrefix = QStringLiteral("__migrating__");

// The product fields an item mirrors, written alike by a refresh and an insert.
InventoryItemsCompanion mirroredProductFields(const Product& product) {
    // Some fields change name on the way: costPrice becomes unitCost, unitPrice becomes
    // sellingPrice and revenueAccountId becomes salesAccountId. An empty optional on the product
    // is written too and clears the item's value. Id, sku, warehouse, category, flags and stamps
    // are left to the callers, which draw some of them from the stored or legacy item.
    InventoryItemsCompanion c;
    c.set(&InventoryItem::name, product.name)
        .set(&InventoryItem::nameAr, product.nameAr)
        .set(&InventoryItem::description, product.description)
        .set(&InventoryItem::unit, product.unit)
        .set(&InventoryItem::quantity, product.stockQuantity)
        .set(&InventoryItem::unitCost, product.costPrice)
        .set(&InventoryItem::sellingPrice, product.unitPrice)
        .set(&InventoryItem::currency, product.currency)
        .set(&InventoryItem::reorderLevel, product.reorderLevel)
        .set(&InventoryItem::barcode, product.barcode)
        .set(&InventoryItem::inventoryAccountId, product.inventoryAccountId)
        .set(&InventoryItem::salesAccountId, product.revenueAccountId);
    return c;
}

void setProductExtras(InventoryItemsCompanion& c, const Product& product) {
    c.set(&InventoryItem::expiryDate, product.expiryDate)
        .set(&InventoryItem::batchNumber, product.batchNumber)
        .set(&InventoryItem::extraField1, product.extraField1)
        .set(&InventoryItem::extraField2, product.extraField2)
        .set(&InventoryItem::extraField3, product.extraField3);
}

// Leaves out of an update the columns that already hold the new value. SQLite
// rewrites every index on a column an UPDATE names, even to the same value, so
// a sync that names them all would move the item's name and code index
// entries on every sale. The stamps are always written. True when only the
// stamps are left.
bool leaveOutUnchanged(InventoryItemsCompanion& row, const InventoryItem& existing) {
    // Both companions list their entries in schema column order, so index i means the same column
    // in the new row, the stored row and the schema.
    const auto current = InventoryItemsCompanion::fromRow(existing);
    const auto& columns = row.schema().columns;
    bool stampsOnly = true;
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& next = row.entries()[i];
        // Columns the update does not name are passed over. The two stamps are passed over as
        // well, so they are neither dropped nor counted as a change.
        if (!next || columns[i].sqlName == u"updated_at" || columns[i].sqlName == u"is_synced")
            continue;
        // When a sale takes the quantity from 10 to 9 and nothing else differs, the name, sku,
        // prices and the rest are dropped, quantity and the stamps stay, and the result is false.
        if (current.entries()[i] && *current.entries()[i] == *next)
            row.setEntry(int(i), std::nullopt);
        else
            stampsOnly = false;
    }
    return stampsOnly;
}

// The extra condition is pasted into the SQL as it stands: it must begin with " AND ", use the
// alias i and contain no placeholder, since the tenant id is the only bound value. The left join
// keeps items without a category.
std::vector<InventoryItemWithCategory> itemsWithCategory(AppDatabase& db, const QString& tenantId,
                                                         const QString& extraCondition) {
    const auto rows = db.select(
        QStringLiteral("SELECT ") + InventoryItem::schema().selectList(QStringLiteral("i")) +
            QStringLiteral(", ") + InventoryCategory::schema().selectList(QStringLiteral("c")) +
            QStringLiteral(" FROM inventory_items i LEFT JOIN inventory_categories c ON c.id = i.category_id "
                           "WHERE i.tenant_id = ? AND i.deleted_at IS NULL AND i.is_active = 1") +
            extraCondition + QStringLiteral(" ORDER BY i.name, i.rowid"),
        {tenantId});
    std::vector<InventoryItemWithCategory> out;
    // Must come before the column positions are worked out, because they are taken from the first
    // row.
    if (rows.empty())
        return out;
    out.reserve(rows.size());
    // Worked out once and reused, as all rows of one result have the same columns.
    const auto itemColumns = InventoryItem::schema().resultIndices(rows.front().names(), QStringLiteral("i"));
    const auto categoryColumns =
        InventoryCategory::schema().resultIndices(rows.front().names(), QStringLiteral("c"));
    const int categoryId = rows.front().indexOf(QStringLiteral("c.id"));
    for (const auto& row : rows) {
        auto& entry = out.emplace_back();
        InventoryItem::schema().readInto(&entry.item, row, itemColumns);
        // A null c.id means the join found no category. The entry then keeps an empty optional
        // instead of a category made of nulls.
        if (!row.at(categoryId).isNull())
            InventoryCategory::schema().readInto(&entry.category.emplace(), row, categoryColumns);
    }
    return out;
}

} // namespace

// Takes one of three paths: an existing item under the product's id is updated with the columns
// that differ, a legacy item holding the product's sku is moved onto that id, and otherwise a new
// item is inserted. The returned item is the row as stored after the chosen path.
InventoryItem
InventoryRepository::syncProductInventoryItem(const Product& product,
                                              const std::optional<QString>& preferredWarehouseId,
                                              MovementFollows movementFollows) {
    // Reads and one write; moving a legacy item is a transaction of its own.
    return _db.singleWrite([&] {
        const QDateTime now = _clock.now();
        const auto existing = getItem(product.id, product.tenantId);
        const QString sku = inventorySkuFor(product.code, product.id);
        if (!existing) {
            // Looked up only when the product has no item of its own yet. Without this step the
            // insert below would add a second item with the sku the legacy row already uses, and
            // the old movements would stay with the legacy row.
            const auto legacy = getItemBySku(product.tenantId, sku);
            if (legacy && legacy->id != product.id) {
                _migrateLegacyInventoryItemToProduct(*legacy, preferredWarehouseId, product);
                return *getItem(product.id, product.tenantId);
            }
        }

        // The stored warehouse wins, then the preferred one, then the company's default. An item
        // kept in warehouse A therefore stays in A when a sync prefers B; this method does not
        // move stock between warehouses.
        std::optional<QString> warehouseId = existing ? existing->warehouseId : std::nullopt;
        if (!warehouseId)
            warehouseId = preferredWarehouseId;
        if (!warehouseId)
            warehouseId = _defaultWarehouseId(product.tenantId);

        InventoryItemsCompanion row = mirroredProductFields(product);
        setProductExtras(row, product);
        row.set(&InventoryItem::warehouseId, warehouseId)
            .set(&InventoryItem::categoryId, existing ? existing->categoryId : std::nullopt)
            .set(&InventoryItem::sku, sku)
            .set(&InventoryItem::updatedAt, now);
        if (existing) {
            // The product's flags overwrite the item's on each sync. Clearing deletedAt removes
            // the mark that deactivateProductInventoryItem sets, so whether the item counts as
            // current then depends on isActive.
            row.set(&InventoryItem::isActive, product.isActive)
                .set(&InventoryItem::trackStock, product.trackInventory)
                .set(&InventoryItem::deletedAt, std::nullopt)
                .set(&InventoryItem::isSynced, false);
            // The call has to stand first: it also trims the row for the update below, which is
            // needed when movementFollows is not yes. If only the stamps are left and a movement
            // follows, nothing is written and the item is returned with its old stamps; otherwise
            // the update goes ahead, if only to write the stamps.
            if (leaveOutUnchanged(row, *existing) && movementFollows == MovementFollows::yes)
                return *existing;
            _db.inventoryItems().update(row, QStringLiteral("id = ?"), {product.id});
            // The row as stored, without reading it again (a sale syncs every
            // line's item): the file keeps the stamp in whole seconds.
            InventoryItem stored = row.applyTo(*existing);
            stored.updatedAt = fromStoredSeconds(toStoredSeconds(now));
            return stored;
        } else {
            // A new item starts active and tracking whatever the product says:
            // the column defaults, until the next sync copies both flags.
            row.set(&InventoryItem::id, product.id)
                .set(&InventoryItem::tenantId, product.tenantId)
                .set(&InventoryItem::createdAt, product.createdAt);
            _db.inventoryItems().insert(row);
        }
        // Only the insert path gets here. Reading the row back fills in the columns left to their
        // defaults.
        return *getItem(product.id, product.tenantId);
    });
}

// The order of the steps matters. The legacy row first gives up its sku, the new row is inserted,
// movements and invoice lines are pointed at it, and only then is the old row deleted, so no
// reference names an item that does not exist. One transaction holds it all, so the steps take
// effect together.
void InventoryRepository::_migrateLegacyInventoryItemToProduct(
    const InventoryItem& legacy, const std::optional<QString>& preferredWarehouseId, const Product& product) {
    _db.transaction([&] {
        const QDateTime now = _clock.now();
        // Frees the company's sku for the item under the product's id.
        _db.inventoryItems().update(InventoryItemsCompanion()
                                        .set(&InventoryItem::sku, kLegacySkuPrefix + legacy.id)
                                        .set(&InventoryItem::updatedAt, now)
                                        .set(&InventoryItem::isSynced, false),
                                    QStringLiteral("id = ?"), {legacy.id});

        // Quantity, cost and names come from the product, even where the legacy row differs. The
        // legacy row supplies what the product cannot: its category, its creation time and its
        // warehouse, with the preferred warehouse used only if it had none.
        InventoryItemsCompanion row = mirroredProductFields(product);
        row.set(&InventoryItem::id, product.id)
            .set(&InventoryItem::tenantId, product.tenantId)
            .set(&InventoryItem::sku, inventorySkuFor(product.code, product.id))
            .set(&InventoryItem::warehouseId, legacy.warehouseId ? legacy.warehouseId : preferredWarehouseId)
            .set(&InventoryItem::categoryId, legacy.categoryId)
            .set(&InventoryItem::isActive, product.isActive)
            .set(&InventoryItem::trackStock, product.trackInventory)
            .set(&InventoryItem::createdAt, legacy.createdAt)
            .set(&InventoryItem::updatedAt, now);
        _db.inventoryItems().insert(row);

        // Only the item id changes; quantities and costs of past movements stay as recorded. The
        // history then appears under the product's id.
        _db.inventoryMovements().update(
            InventoryMovementsCompanion().set(&InventoryMovement::itemId, product.id),
            QStringLiteral("item_id = ?"), {legacy.id});
        _db.invoiceLines().update(InvoiceLinesCompanion().set(&InvoiceLine::itemId, product.id),
                                  QStringLiteral("item_id = ?"), {legacy.id});
        // A real delete, not a deleted_at mark: nothing refers to the row through movements or
        // invoice lines any more, and the parked sku disappears with it.
        _db.inventoryItems().deleteWhere(QStringLiteral("id = ?"), {legacy.id});
    });
}

// Retires the item without removing its row, so past movements and invoice lines still find it.
// Both marks are set because the lists and the inventory value test is_active as well as
// deleted_at. An item's id is its product's id, so the product id is enough to find it.
void InventoryRepository::deactivateProductInventoryItem(const QString& productId) {
    const QDateTime now = _clock.now();
    _db.inventoryItems().update(InventoryItemsCompanion()
                                    .set(&InventoryItem::isActive, false)
                                    .set(&InventoryItem::deletedAt, now)
                                    .set(&InventoryItem::updatedAt, now)
                                    .set(&InventoryItem::isSynced, false),
                                QStringLiteral("id = ?"), {productId});
}

std::unique_ptr<InventoryRepository::ItemsWatch> InventoryRepository::watchItems(const QString& tenantId) {
    AppDatabase* db = &_db;
    // Categories are watched too because they are joined into the result: renaming one must
    // refresh the list even though no item changed. The query holds the database pointer, not the
    // repository, so the database must outlive the watch.
    return std::make_unique<ItemsWatch>(
        _db, QSet<QString>{QStringLiteral("inventory_items"), QStringLiteral("inventory_categories")},
        [db, tenantId] { return itemsWithCategory(*db, tenantId, QString()); });
}

std::unique_ptr<InventoryRepository::ItemsWatch>
InventoryRepository::watchLowStockItems(const QString& tenantId) {
    AppDatabase* db = &_db;
    return std::make_unique<ItemsWatch>(
        _db, QSet<QString>{QStringLiteral("inventory_items"), QStringLiteral("inventory_categories")},
        [db, tenantId] {
            // An item exactly at its level counts as low: with a level of 5, a quantity of 5 is
            // listed and 6 is not. An item without a level is left out, since comparing with NULL
            // is never true in SQL.
            return itemsWithCategory(*db, tenantId, QStringLiteral(" AND i.quantity <= i.reorder_level"));
        });
}

// A single read, without categories and in no set order. Items that do not track stock are left
// out however low their quantity is.
std::vector<InventoryItem> InventoryRepository::getLowStockItems(const QString& tenantId) {
    return _db.inventoryItems().select(
        QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL AND track_stock = 1 "
                       "AND reorder_level IS NOT NULL AND quantity <= reorder_level"),
        {tenantId});
}

} // namespace tamvoria

namespace tamvoria {

// TOTAL gives 0.0 where SUM would give NULL, so a company without matching items is worth 0 and
// the first row is there to read. Three units at 2.5 and four at 1.25 give 7.5 + 5 = 12.5,
// unrounded.
double InventoryRepository::getInventoryValue(const QString& tenantId,
                                              const std::optional<QString>& warehouseId) {
    // The current items of the list above, summed off their covering index.
    QString sql = QStringLiteral("SELECT TOTAL(quantity * unit_cost) FROM inventory_items "
                                 "WHERE tenant_id = ? AND deleted_at IS NULL AND is_active = 1");
    SqlArgs args{tenantId};
    if (warehouseId) {
        // The condition and its argument are added together; the placeholder comes last in the
        // text, so the warehouse id must be the last argument.
        sql += QStringLiteral(" AND warehouse_id = ?");
        args.emplace_back(*warehouseId);
    }
    return _db.select(sql, args).at(0).at(0).toReal();
}

// A null rowids pointer reads the whole warehouse sorted by name. A list reads just those rows, in
// no promised order, so the caller has to place them by their rowid, for instance against
// getWarehouseItemOrder. An empty list runs no query and returns nothing.
std::vector<WarehouseItemRow> InventoryRepository::getWarehouseItemRows(const QString& tenantId,
                                                                        const QString& warehouseId,
                                                                        const std::vector<qint64>* rowids) {
    const QString base = QStringLiteral(
        "SELECT rowid, id, sku, name, name_ar, unit, quantity, unit_cost, selling_price, currency "
        "FROM inventory_items WHERE tenant_id = ? AND warehouse_id = ? AND deleted_at IS NULL AND is_active "
        "= 1");
    std::vector<WarehouseItemRow> out;
    // Appends to out and never clears it, which lets the chunks below add up to one result. Rows
    // are turned into WarehouseItemRow as they are stepped through, without first collecting a
    // full result set.
    const auto read = [&](const QString& sql, const SqlArgs& args) {
        _db.withConnection([&](SqliteConnection& connection) {
            connection.selectEach(sql, args, [&](ResultRow& r) {
                WarehouseItemRow& row = out.emplace_back();
                row.rowid = r.at(0).toInt();
                row.id = r.at(1).toText();
                row.sku = r.at(2).toText();
                row.name = r.at(3).toText();
                if (!r.at(4).isNull())
                    row.nameAr = r.at(4).toText();
                row.unit = r.at(5).toText();
                row.quantity = r.at(6).toReal();
                row.unitCost = r.at(7).toReal();
                row.sellingPrice = r.at(8).toReal();
                row.currency = r.at(9).toText();
                return true;
            });
        });
    };
    if (!rowids) {
        read(base + QStringLiteral(" ORDER BY name, rowid"), {tenantId, warehouseId});
        return out;
    }
    // Limits the placeholders in one statement, as SQLite caps the number of bound values: a full
    // chunk binds 500 rowids plus tenant and warehouse, 502 in all. A list of 1,200 rowids is read
    // as 500, 500 and 200.
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < rowids->size(); from += kChunk) {
        const size_t to = std::min(rowids->size(), from + kChunk);
        SqlArgs args{tenantId, warehouseId};
        QStringList marks;
        for (size_t i = from; i < to; ++i) {
            // Each rowid adds one argument and one question mark, so the two stay equal in number;
            // the tenant and warehouse ids come first, as they do in the base condition.
            args.emplace_back((*rowids)[i]);
            marks << QStringLiteral("?");
        }
        // The base condition still applies, so a rowid whose item has since been retired or moved
        // to another warehouse gives no row. The result can be shorter than the list asked for.
        read(base + QStringLiteral(" AND rowid IN (") + marks.join(u',') + u')', args);
    }
    return out;
}

// Returns only the sorted rowids, so a caller can know the full order and fetch the details in
// parts through getWarehouseItemRows. The filter and the sort must stay the same as in that
// method, or positions taken from this list would not match its rows.
std::vector<qint64> InventoryRepository::getWarehouseItemOrder(const QString& tenantId,
                                                               const QString& warehouseId) {
    std::vector<qint64> out;
    _db.withConnection([&](SqliteConnection& connection) {
        connection.selectEach(QStringLiteral("SELECT rowid FROM inventory_items WHERE tenant_id = ? AND "
                                             "warehouse_id = ? AND deleted_at IS NULL AND is_active = 1 "
                                             "ORDER BY name, rowid"),
                              {tenantId, warehouseId}, [&](ResultRow& r) {
                                  out.push_back(r.at(0).toInt());
                                  return true;
                              });
    });
    return out;
}

} // namespace tamvoria
