// InventoryRepository: the stock ledger and the places stock lives in.
// 1. Movements: every change of a product's stock goes through recordMovement,
//    which appends the movement, writes the balance onto the item and the
//    product, and keeps the moving-average cost on incoming goods.
// 2. Items: each tracked stock product has one inventory item under its own
//    id, kept in step by syncProductInventoryItem; an item of the older model
//    (an id of its own) is moved onto its product the first time it is synced.
// 3. Warehouses (at most one default per company) and inventory categories.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "inventory_reports/stock_card.h"
#include "tables/inventory_categories.h"
#include "tables/inventory_items.h"
#include "tables/inventory_movements.h"
#include "tables/warehouses.h"

#include <QHash>

#include <functional>
#include <memory>

namespace tamvoria {

struct Product;

namespace movement_type {
inline const QString in = QStringLiteral("in");
inline const QString out = QStringLiteral("out");
// Sets the balance to `quantity`; accepted, though nothing writes one today.
inline const QString adjustment = QStringLiteral("adjustment");
} // namespace movement_type

// Arguments of recordMovement. Quantities are in the product's base unit; the
// unit cost is the caller's decision and is stored as given.
struct NewMovement {
    QString itemId{};
    QDateTime date{};
    QString type{};
    QString reason{};
    double quantity = 0.0;
    double unitCost = 0.0;
    std::optional<QString> reference{};
    std::optional<QString> invoiceId{};
    std::optional<QString> notes{};
    // The item's product as the caller has just read it in this transaction,
    // so the ledger need not read it again; null: the ledger reads it.
    const Product* itemProduct = nullptr;
    // The caller synced the item from itemProduct earlier in this transaction
    // and only movements have changed either since, so the item holds the
    // product's stock and flags and is not read either.
    bool itemMirrorsProduct = false;
};

struct InventoryItemWithCategory {
    InventoryItem item;
    std::optional<InventoryCategory> category;
};

// An item as the list of a warehouse shows it.
struct WarehouseItemRow {
    qint64 rowid = 0;
    QString id;
    QString sku;
    QString name;
    std::optional<QString> nameAr;
    QString unit;
    double quantity = 0.0;
    double unitCost = 0.0;
    double sellingPrice = 0.0;
    QString currency;

    bool operator==(const WarehouseItemRow&) const = default;
};

// Arguments of createWarehouse.
struct NewWarehouse {
    std::optional<QString> address{};
    QString code{};
    bool isActive = true;
    bool isDefault = false;
    QString name{};
    std::optional<QString> nameAr{};
    std::optional<QString> phone{};
    QString tenantId{};
};

// Arguments of updateWarehouse: a missing Arabic name, address or phone keeps
// the stored one; a missing tenant id skips the company check.
struct WarehouseUpdate {
    std::optional<QString> address{};
    QString code{};
    QString id{};
    bool isActive = true;
    bool isDefault = false;
    QString name{};
    std::optional<QString> nameAr{};
    std::optional<QString> phone{};
    std::optional<QString> tenantId{};
};

class InventoryRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using ItemsWatch = QueryWatch<std::vector<InventoryItemWithCategory>>;
    using WarehousesWatch = QueryWatch<std::vector<Warehouse>>;
    using WarehouseWatch = QueryWatch<std::optional<Warehouse>>;

    InventoryRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    // ---- movements ----
    // One savepoint: reads the balance and writes movement, item and product
    // together. Refuses an unknown item, an unknown type, and an "out" that
    // takes a stock-tracking item below zero (exactly zero is allowed).
    InventoryMovement recordMovement(const NewMovement& movement);
    // Latest movement date first.
    std::vector<InventoryMovement> getMovements(const QString& itemId);
    // By movement date, then creation time, then the order written.
    std::vector<InventoryMovement> getMovementsChronological(const QString& itemId);

    // ---- items ----
    std::optional<InventoryItem> getItem(const QString& itemId,
                                         const std::optional<QString>& tenantId = std::nullopt);
    std::optional<InventoryItem> getItemBySku(const QString& tenantId, const QString& sku);
    // Creates, refreshes or revives the product's item (or moves a legacy item
    // with the same sku onto it) and returns it. With MovementFollows::yes the
    // caller records a movement of the item next in the same transaction, which
    // stamps the row itself: an item that mirrors its product already is then
    // left unwritten (and returned as stored).
    enum class MovementFollows : bool { no, yes };
    InventoryItem syncProductInventoryItem(const Product& product,
                                           const std::optional<QString>& preferredWarehouseId = std::nullopt,
                                           MovementFollows movementFollows = MovementFollows::no);
    // Inactive and soft-deleted; nothing for an unknown id.
    void deactivateProductInventoryItem(const QString& productId);
    // Current (active, undeleted) items by name, again after every commit to
    // items or categories; the low-stock watch keeps those at or below their
    // reorder level.
    std::unique_ptr<ItemsWatch> watchItems(const QString& tenantId);
    std::unique_ptr<ItemsWatch> watchLowStockItems(const QString& tenantId);
    // Quantity x unit cost summed over the current (active, undeleted) items,
    // of one warehouse or of all, in one aggregate read.
    double getInventoryValue(const QString& tenantId,
                             const std::optional<QString>& warehouseId = std::nullopt);
    // The current items of one warehouse in name order, with what a list of
    // them shows: all, or those of the given row ids.
    std::vector<WarehouseItemRow> getWarehouseItemRows(const QString& tenantId, const QString& warehouseId,
                                                       const std::vector<qint64>* rowids = nullptr);
    std::vector<qint64> getWarehouseItemOrder(const QString& tenantId, const QString& warehouseId);
    // Undeleted, stock-tracking items at or below their reorder level, active or not.
    std::vector<InventoryItem> getLowStockItems(const QString& tenantId);

    // ---- warehouses and categories ----
    // Making a warehouse the default clears the company's other default in the
    // same transaction, so a refused write leaves the old default in place.
    Warehouse createWarehouse(const NewWarehouse& warehouse);
    // Unknown id (or another company's): "المخزن غير موجود".
    void updateWarehouse(const WarehouseUpdate& warehouse);
    std::optional<Warehouse> getWarehouse(const QString& warehouseId,
                                          const std::optional<QString>& tenantId = std::nullopt);
    std::unique_ptr<WarehouseWatch> watchWarehouse(const QString& warehouseId,
                                                   const std::optional<QString>& tenantId = std::nullopt);
    // Active or not.
    std::optional<Warehouse> getDefaultWarehouse(const QString& tenantId);
    // Active warehouses, the default first, then by name.
    std::unique_ptr<WarehousesWatch> watchWarehouses(const QString& tenantId);
    // Names need not be unique.
    InventoryCategory createCategory(const QString& name, const std::optional<QString>& nameAr,
                                     const QString& tenantId);

  private:
    void _migrateLegacyInventoryItemToProduct(const InventoryItem& legacy,
                                              const std::optional<QString>& preferredWarehouseId,
                                              const Product& product);
    // The company's default warehouse, read again only once warehouses may
    // have changed (every line of a sale asks for an item without one).
    std::optional<QString> _defaultWarehouseId(const QString& tenantId);

    struct _KeptDefault {
        quint64 stamp = 0;
        std::optional<QString> warehouseId;
    };

    AppDatabase& _db;
    Clock& _clock;
    IdGenerator _newId;
    QHash<QString, _KeptDefault> _defaultWarehouses; // by company; worker thread only
};

// The nine fields of a movement the stock card reads.
StockMovementRecord stockMovementRecordOf(const InventoryMovement& movement);

} // namespace tamvoria
