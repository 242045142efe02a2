// Warehouses with one default per company, and inventory categories. Writing
// a default clears the company's other default inside the same transaction as
// the write itself, so a refused write never leaves a company without one.
#include "repositories/inventory_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"

namespace tamvoria {

namespace {

// Shared by the watches and by the write stamp in _defaultWarehouseId, so what refreshes a watch
// and what expires a kept default is a write to the same table.
const QString kWarehousesTable = QStringLiteral("warehouses");

// Only the flag changes: the other rows keep their update time and sync mark.
void clearDefaultWarehouse(AppDatabase& db, const QString& tenantId) {
    // Every row of the company that carries the flag is hit, including one the caller is about to
    // write. Callers therefore clear first and set the new default afterwards; with no default
    // present, nothing changes.
    db.warehouses().update(WarehousesCompanion().set(&Warehouse::isDefault, false),
                           QStringLiteral("tenant_id = ? AND is_default = 1"), {tenantId});
}

std::optional<Warehouse> warehouseById(AppDatabase& db, const QString& id,
                                       const std::optional<QString>& tenantId) {
    // A warehouse of another company gives the same empty result as an unknown id, which is how
    // updateWarehouse comes to refuse both with one message.
    if (tenantId)
        return db.warehouses().selectOne(QStringLiteral("WHERE id = ? AND tenant_id = ?"), {id, *tenantId});
    return db.warehouses().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

} // namespace

Warehouse InventoryRepository::createWarehouse(const NewWarehouse& w) {
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        // This has to precede the insert: run after it, the update would match the new row as well
        // and take away the flag just set.
        if (w.isDefault)
            clearDefaultWarehouse(_db, w.tenantId);
        _db.warehouses().insert(WarehousesCompanion()
                                    .set(&Warehouse::id, id)
                                    .set(&Warehouse::tenantId, w.tenantId)
                                    .set(&Warehouse::code, w.code)
                                    .set(&Warehouse::name, w.name)
                                    .set(&Warehouse::nameAr, w.nameAr)
                                    .set(&Warehouse::address, w.address)
                                    .set(&Warehouse::phone, w.phone)
                                    .set(&Warehouse::isDefault, w.isDefault)
                                    .set(&Warehouse::isActive, w.isActive)
                                    .set(&Warehouse::createdAt, now)
                                    .set(&Warehouse::updatedAt, now));
        // Read back so that the result also holds the columns not set above, with whatever the
        // table gave them. The row was inserted in this same transaction, which is what the
        // dereference relies on.
        return *warehouseById(_db, id, std::nullopt);
    });
}

void InventoryRepository::updateWarehouse(const WarehouseUpdate& w) {
    _db.transaction([&] {
        // The stored row is needed for more than the existence check: the update may come without
        // a company id, and the clearing below takes the company from this row.
        const auto current = warehouseById(_db, w.id, w.tenantId);
        if (!current)
            throw AppException(QStringLiteral("المخزن غير موجود"));
        // If this warehouse is the default already, its flag is cleared here and set again by the
        // update below. When isDefault is false, nothing is cleared and no other warehouse is
        // promoted in its place.
        if (w.isDefault)
            clearDefaultWarehouse(_db, current->tenantId);
        WarehousesCompanion changes;
        changes.set(&Warehouse::code, w.code)
            .set(&Warehouse::name, w.name)
            .set(&Warehouse::isDefault, w.isDefault)
            .set(&Warehouse::isActive, w.isActive)
            .set(&Warehouse::updatedAt, _clock.now())
            .set(&Warehouse::isSynced, false);
        // Only a missing value keeps the stored one. An empty string counts as given and is
        // written, so that is the way to blank one of these three fields.
        if (w.nameAr)
            changes.set(&Warehouse::nameAr, w.nameAr);
        if (w.address)
            changes.set(&Warehouse::address, w.address);
        if (w.phone)
            changes.set(&Warehouse::phone, w.phone);
        // The id alone is enough here, since any company check was already made when the row was
        // read above.
        _db.warehouses().update(changes, QStringLiteral("id = ?"), {w.id});
    });
}

std::optional<Warehouse> InventoryRepository::getWarehouse(const QString& warehouseId,
                                                           const std::optional<QString>& tenantId) {
    return warehouseById(_db, warehouseId, tenantId);
}

std::unique_ptr<InventoryRepository::WarehouseWatch>
InventoryRepository::watchWarehouse(const QString& warehouseId, const std::optional<QString>& tenantId) {
    // The query runs again long after this call has returned, so the ids are captured by value and
    // the database by pointer. The watch does not depend on the repository staying alive through
    // this lambda, but it does need the database.
    AppDatabase* db = &_db;
    return std::make_unique<WarehouseWatch>(
        _db, QSet<QString>{kWarehousesTable},
        [db, warehouseId, tenantId] { return warehouseById(*db, warehouseId, tenantId); });
}

std::optional<Warehouse> InventoryRepository::getDefaultWarehouse(const QString& tenantId) {
    // Should several rows carry the flag, the oldest comes first.
    return _db.warehouses().selectOne(
        QStringLiteral("WHERE tenant_id = ? AND is_default = 1 ORDER BY created_at"), {tenantId});
}

std::optional<QString> InventoryRepository::_defaultWarehouseId(const QString& tenantId) {
    // The stamp is taken before the read. A write that lands between the two then leaves an
    // outdated stamp beside the result, which costs one more read next time; taken afterwards, it
    // could mark an old default as current.
    const quint64 stamp = _db.writeStamp(kWarehousesTable);
    const auto kept = _defaultWarehouses.constFind(tenantId);
    // An entry kept at stamp 7 is returned without a query while the stamp is still 7, and is read
    // again once it differs. The kept answer may also be "no default", so a company without one is
    // not queried on every call either.
    if (kept != _defaultWarehouses.cend() && kept->stamp == stamp)
        return kept->warehouseId;
    const auto found = getDefaultWarehouse(tenantId);
    const std::optional<QString> id = found ? std::optional<QString>(found->id) : std::nullopt;
    // Replaces the company's earlier entry, so there is at most one per company and outdated ones
    // do not pile up.
    _defaultWarehouses.insert(tenantId, {stamp, id});
    return id;
}

std::unique_ptr<InventoryRepository::WarehousesWatch>
InventoryRepository::watchWarehouses(const QString& tenantId) {
    AppDatabase* db = &_db;
    return std::make_unique<WarehousesWatch>(_db, QSet<QString>{kWarehousesTable}, [db, tenantId] {
        // The flag is stored as 0 or 1, so descending order puts the default on top; a default
        // that is inactive is left out like any other inactive warehouse.
        return db->warehouses().select(
            QStringLiteral("WHERE tenant_id = ? AND is_active = 1 ORDER BY is_default DESC, name"),
            {tenantId});
    });
}

InventoryCategory InventoryRepository::createCategory(const QString& name,
                                                      const std::optional<QString>& nameAr,
                                                      const QString& tenantId) {
    return _db.transaction([&] {
        // A new category starts at the top level, with no parent and no description. It is read
        // back inside the transaction, so the caller gets the row as the table holds it.
        const QString id = _newId();
        const QDateTime now = _clock.now();
        _db.inventoryCategories().insert(InventoryCategoriesCompanion()
                                             .set(&InventoryCategory::id, id)
                                             .set(&InventoryCategory::tenantId, tenantId)
                                             .set(&InventoryCategory::name, name)
                                             .set(&InventoryCategory::nameAr, nameAr)
                                             .set(&InventoryCategory::parentId, std::nullopt)
                                             .set(&InventoryCategory::description, std::nullopt)
                                             .set(&InventoryCategory::createdAt, now)
                                             .set(&InventoryCategory::updatedAt, now));
        return *_db.inventoryCategories().selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
}

} // namespace tamvoria
