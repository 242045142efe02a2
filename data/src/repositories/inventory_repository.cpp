// The stock ledger: recording a movement at moving-average cost and reading an
// item's movements. recordMovement is the one writer of balances, so the
// balance after each movement, the item and the product can never disagree.
#include "repositories/inventory_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "inventory_reports/moving_average.h"
#include "tables/products.h"

namespace tamvoria {

// The database and the clock are held by reference, so both must outlive the repository; the id
// generator is moved in and belongs to it.
InventoryRepository::InventoryRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _clock(clock), _newId(std::move(newIdFn)) {}

// All refusals come before the first write, and the three writes share one transaction. Stock is
// first taken from the product or the item, then the balance and cost are worked out, then
// movement, item and product are written.
InventoryMovement InventoryRepository::recordMovement(const NewMovement& m) {
    return _db.transaction([&] {
        // The flag alone is not enough: a product must also be given and carry the item's own id,
        // otherwise the item is read. When mirrored is true, `item` stays empty, so later lines
        // may dereference it only on the other branch.
        const bool mirrored = m.itemMirrorsProduct && m.itemProduct && m.itemProduct->id == m.itemId;
        std::optional<InventoryItem> item;
        if (!mirrored) {
            item = getItem(m.itemId);
            if (!item)
                throw AppException(QStringLiteral("الصنف غير موجود في المخزون"));
        }
        const QString& itemId = mirrored ? m.itemProduct->id : item->id;
        const double onHand = mirrored ? m.itemProduct->stockQuantity : item->quantity;
        const bool trackStock = mirrored ? m.itemProduct->trackInventory : item->trackStock;

        const bool incoming = m.type == movement_type::in;
        double balance = 0.0;
        if (incoming) {
            balance = roundQuantity(onHand + m.quantity);
        } else if (m.type == movement_type::out) {
            // Rounding comes before the test against zero, so the figure tested is the figure
            // stored. With 5 on hand, an "out" of 7 gives -2: refused for an item that tracks
            // stock, stored as a negative balance for one that does not.
            balance = roundQuantity(onHand - m.quantity);
            if (balance < 0.0 && trackStock)
                throw AppException(QStringLiteral("الكمية في المخزون غير كافية"));
        } else if (m.type == movement_type::adjustment) {
            // The quantity is the new balance here, not a change: with 12 on hand, an adjustment
            // of 10 leaves 10.
            balance = m.quantity;
        } else {
            throw AppException(QStringLiteral("نوع حركة غير صحيح"));
        }

        // The product's cost is the average of record; the item's only stands in
        // for an item that has no product.
        const auto product = m.itemProduct && m.itemProduct->id == itemId
                                 ? std::optional<Product>(*m.itemProduct)
                                 : _db.products().selectOne(QStringLiteral("WHERE id = ?"), {itemId});
        // Reading item->unitCost cannot hit an empty item: a mirrored movement has a product with
        // this very id, so `product` is set and the first branch is taken.
        const double currentCost = product ? product->costPrice : item->unitCost;
        // The average needs the stock and cost from before this movement, hence onHand and not
        // balance. Goods going out and adjustments carry the current cost along unchanged, and it
        // is not written back for them below.
        const double cost =
            incoming ? movingAverageCost(onHand, currentCost, m.quantity, m.unitCost) : currentCost;

        const QString id = _newId();
        // One clock reading serves all three rows, so the movement's creation time equals the
        // update time of the item and the product.
        const QDateTime now = _clock.now();
        // The unit cost kept here is the caller's figure, not the new average. The balance is the
        // stock after this recording, so a movement entered with an earlier date still carries the
        // balance of the moment it was written, not that of its date.
        const auto written = InventoryMovementsCompanion()
                                 .set(&InventoryMovement::id, id)
                                 .set(&InventoryMovement::itemId, itemId)
                                 .set(&InventoryMovement::movementType, m.type)
                                 .set(&InventoryMovement::quantity, m.quantity)
                                 .set(&InventoryMovement::unitCost, m.unitCost)
                                 .set(&InventoryMovement::balanceAfter, balance)
                                 .set(&InventoryMovement::reason, m.reason)
                                 .set(&InventoryMovement::reference, m.reference)
                                 .set(&InventoryMovement::transactionId, std::nullopt)
                                 .set(&InventoryMovement::invoiceId, m.invoiceId)
                                 .set(&InventoryMovement::notes, m.notes)
                                 .set(&InventoryMovement::movementDate, m.date)
                                 .set(&InventoryMovement::createdAt, now);
        _db.inventoryMovements().insert(written);

        // The balance is written as an absolute figure, not as a difference, so it is right only
        // because the stock it came from belongs to this same transaction.
        InventoryItemsCompanion itemChanges;
        itemChanges.set(&InventoryItem::quantity, balance);
        if (incoming)
            itemChanges.set(&InventoryItem::unitCost, cost);
        itemChanges.set(&InventoryItem::updatedAt, now).set(&InventoryItem::isSynced, false);
        _db.inventoryItems().update(itemChanges, QStringLiteral("id = ?"), {itemId});

        // An item without a product ends with the two writes above; otherwise the product receives
        // the same balance, cost and time as the item.
        if (product) {
            ProductsCompanion productChanges;
            productChanges.set(&Product::stockQuantity, balance);
            if (incoming)
                productChanges.set(&Product::costPrice, cost);
            productChanges.set(&Product::updatedAt, now).set(&Product::isSynced, false);
            _db.products().update(productChanges, QStringLiteral("id = ?"), {product->id});
        }
        // As stored, without reading it back (a sale records one per line).
        return written.asInserted();
    });
}

std::vector<InventoryMovement> InventoryRepository::getMovements(const QString& itemId) {
    return _db.inventoryMovements().select(
        QStringLiteral("WHERE item_id = ? ORDER BY movement_date DESC, created_at DESC, rowid DESC"),
        {itemId});
}

std::vector<InventoryMovement> InventoryRepository::getMovementsChronological(const QString& itemId) {
    // The same three keys as getMovements, all ascending, so one list is the exact reverse of the
    // other; rowid settles movements whose two times are equal.
    return _db.inventoryMovements().select(
        QStringLiteral("WHERE item_id = ? ORDER BY movement_date, created_at, rowid"), {itemId});
}

std::optional<InventoryItem> InventoryRepository::getItem(const QString& itemId,
                                                          const std::optional<QString>& tenantId) {
    // With a company given, an item of another company comes back as not found. recordMovement
    // passes none and so looks up by id alone.
    if (tenantId)
        return _db.inventoryItems().selectOne(QStringLiteral("WHERE id = ? AND tenant_id = ?"),
                                              {itemId, *tenantId});
    return _db.inventoryItems().selectOne(QStringLiteral("WHERE id = ?"), {itemId});
}

std::optional<InventoryItem> InventoryRepository::getItemBySku(const QString& tenantId, const QString& sku) {
    return _db.inventoryItems().selectOne(QStringLiteral("WHERE tenant_id = ? AND sku = ?"), {tenantId, sku});
}

StockMovementRecord stockMovementRecordOf(const InventoryMovement& m) {
    // Designated initialisers must follow the order in which StockMovementRecord declares its
    // fields, so reordering that struct means reordering this list.
    return {.date = m.movementDate,
            .type = m.movementType,
            .quantity = m.quantity,
            .unitCost = m.unitCost,
            .balanceAfter = m.balanceAfter,
            .reason = m.reason,
            .reference = m.reference,
            .notes = m.notes,
            .invoiceId = m.invoiceId};
}

} // namespace tamvoria
