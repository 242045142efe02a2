// Manual stock in and out, opening stock, the inventory-ledger bootstrap and
// the stock card. The bootstrap runs first inside every booking transaction,
// so stock that predates the ledger is valued once before any change of it.
#include "services/stock_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "decimal_utils/double_text.h"
#include "decimal_utils/rounding.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/audit_service.h"

namespace tamvoria {

namespace {

// The ledger keeps entry references to this length, and a stock entry's
// reference is the user's note.
constexpr qsizetype kMaxEntryReference = 50;

// The product's own name wins; the item's names serve only when there is no product. A blank
// Arabic name counts as missing, but one that is used is returned untrimmed.
QString stockDisplayName(const std::optional<Product>& product, const InventoryItem& item) {
    if (product)
        return productDisplayName(*product);
    if (item.nameAr && !item.nameAr->trimmed().isEmpty())
        return *item.nameAr;
    return item.name;
}

} // namespace

// The company id is part of the key, so companies sharing a database are marked separately.
// Changing the prefix would make every company look unbooked, and its next booking would post the
// opening stock a second time.
QString inventoryLedgerMarkerKey(const QString& tenantId) {
    return QStringLiteral("inventory_ledger_initialized_v1_") + tenantId;
}

double ensureInventoryLedgerInitialized(AppDatabase& db, SystemLedger& ledger, Clock& clock,
                                        const QString& tenantId) {
    const QString marker = inventoryLedgerMarkerKey(tenantId);
    // Once a company is marked, calls end here without opening a transaction or savepoint.
    if (db.getSetting(marker))
        return 0.0;
    return db.transaction([&] {
        if (db.getSetting(marker))
            return 0.0;
        // TOTAL gives 0.0 where SUM would give NULL, so a company without matching products still
        // yields one numeric row. Negative stock is left out and does not reduce the sum: 10 at
        // 2.5 and -4 at 3 book 25, not 13.
        const auto rows = db.select(
            QStringLiteral("SELECT TOTAL(stock_quantity * cost_price) FROM products WHERE tenant_id = ? "
                           "AND deleted_at IS NULL AND product_type = 'product' AND track_inventory = 1 "
                           "AND stock_quantity > 0"),
            {tenantId});
        // Rounded once on the sum, so fractions of single products add up before rounding.
        const double total = round3(rows.at(0).at(0).toReal());
        const QDateTime now = clock.now();
        // Accounts are looked up only when there is something to post, because the lookup creates
        // the missing ones.
        if (total > 0.0) {
            const QString inventory = ledger.account(tenantId, SystemAccount::inventory).id;
            const QString equity = ledger.account(tenantId, SystemAccount::openingBalanceEquity).id;
            ledger.post({.tenantId = tenantId,
                         .date = now,
                         .description = QStringLiteral("رصيد افتتاحي للمخزون عند تفعيل محاسبة المخزون"),
                         .journalKind = QStringLiteral("inventory"),
                         .lines = {{inventory, total, 0.0, std::nullopt}, {equity, 0.0, total, std::nullopt}},
                         .reference = QStringLiteral("INV-OPENING")});
        }
        // Written after the entry in the same transaction: if posting throws, no marker stays and
        // the next call tries again. Only the marker's presence is tested here; its text records
        // when the company was booked.
        db.setSetting(marker, now.toString(Qt::ISODateWithMs));
        return total;
    });
}

// The database, clock and repositories are held by reference and must outlive the service. The
// audit service may be null, in which case adjustStock writes no audit row.
StockService::StockService(AppDatabase& db, Clock& clock, InventoryRepository& inventory,
                           ProductRepository& products, AccountRepository& accounts,
                           TransactionRepository& transactions, AuditService* audit)
    : _db(db), _clock(clock), _inventory(inventory), _products(products), _audit(audit),
      _ledger(db, accounts, transactions) {}

double StockService::initializeInventoryLedger(const QString& tenantId) {
    return ensureInventoryLedgerInitialized(_db, _ledger, _clock, tenantId);
}

// Debit and credit carry the same amount, so the entry balances by construction. It opens no
// transaction itself: callers run it inside theirs, which ties the entry to the movement it
// values. They pass only amounts above zero.
QString StockService::_postInventoryEntry(const QString& tenantId, const QDateTime& date,
                                          const QString& description, const std::optional<QString>& reference,
                                          const SystemAccount& debit, const SystemAccount& credit,
                                          double amount) {
    const QString debitId = _ledger.account(tenantId, debit).id;
    const QString creditId = _ledger.account(tenantId, credit).id;
    return _ledger.post(
        {.tenantId = tenantId,
         .date = date,
         .description = description,
         .journalKind = QStringLiteral("inventory"),
         .lines = {{debitId, amount, 0.0, std::nullopt}, {creditId, 0.0, amount, std::nullopt}},
         .reference = reference});
}

// A separate update, because the movement is recorded before the entry that gives the transaction
// id exists.
void StockService::_linkMovement(const QString& movementId, const QString& transactionId) {
    // The link alone: the movement keeps its sync mark.
    _db.inventoryMovements().update(
        InventoryMovementsCompanion().set(&InventoryMovement::transactionId, transactionId),
        QStringLiteral("id = ?"), {movementId});
}

// The argument checks run before the transaction. Inside it the order is bootstrap, movement,
// audit row, entry and link, and an exception at any step undoes the earlier ones.
InventoryMovement StockService::adjustStock(const StockAdjustment& a) {
    requireStockAndPayablesRights(writeRightsOf(_audit));
    const bool increase = a.direction == movement_type::in;
    if (!increase && a.direction != movement_type::out)
        throw AppException(QStringLiteral("نوع حركة غير صحيح: ") + a.direction);
    // Written as a negated comparison so that NaN is refused too; a test for <= 0 would let it
    // through.
    if (!(a.quantity > 0.0))
        throw AppException(QStringLiteral("الكمية يجب أن تكون أكبر من صفر"));
    if (a.reason == stock_reason::other && (!a.note || a.note->trimmed().isEmpty()))
        throw AppException(QStringLiteral("اكتب سبب الحركة في الملاحظات"));

    return _db.transaction([&] {
        // Must precede the movement. With 10 on hand at cost 2 and 5 coming in, the bootstrap
        // books 20 and the entry below 10, which matches 15 x 2. Run after the movement, it would
        // value 15 pieces and the new 5 would be booked twice.
        ensureInventoryLedgerInitialized(_db, _ledger, _clock, a.tenantId);
        const auto item = _inventory.getItem(a.productId);
        if (!item)
            throw AppException(QStringLiteral("الصنف غير موجود في المخزون"));
        const auto product = _products.getProduct(a.productId);
        // The product's cost price comes first, the same cost the bootstrap uses, so both value a
        // piece alike. The item's cost serves only an item without a product.
        const double unitCost = product ? product->costPrice : item->unitCost;

        const InventoryMovement movement = _inventory.recordMovement({.itemId = a.productId,
                                                                      .date = _clock.now(),
                                                                      .type = a.direction,
                                                                      .reason = a.reason,
                                                                      .quantity = a.quantity,
                                                                      .unitCost = unitCost,
                                                                      .notes = a.note});
        // For products this is the same test as in the bootstrap's query. If the two differed, the
        // inventory account would move for goods whose opening value was never booked. Other items
        // still get their movement, but no entry.
        const bool booked =
            product ? product->productType == u"product" && product->trackInventory : item->trackStock;
        const double value = round3(a.quantity * unitCost);
        const QString name = stockDisplayName(product, *item);

        // Logged whether or not an entry follows, so a movement of untracked or zero-cost goods
        // leaves an audit row as well.
        if (_audit) {
            nlohmann::ordered_json values;
            values["quantity"] = a.quantity;
            values["unitCost"] = unitCost;
            values["value"] = value;
            values["reason"] = a.reason.toStdString();
            if (a.note && !a.note->isEmpty())
                values["notes"] = a.note->toStdString();
            // The quantity is always positive, so the sign comes from the direction: 3 pieces out
            // as damaged read "name: -3 (تالف)".
            _audit->log({.action = increase ? QStringLiteral("stock_in") : QStringLiteral("stock_out"),
                         .entityDescription = name + QStringLiteral(": ") + (increase ? u'+' : u'-') +
                                              doubleToText(round3(a.quantity)) + QStringLiteral(" (") +
                                              StockReasons::labelAr(a.reason, increase) + u')',
                         .entityId = a.productId,
                         .entityType = QStringLiteral("product"),
                         .tenantId = a.tenantId,
                         .newValue = std::move(values)});
        }

        // Goods without cost give no entry, and their movement keeps an empty transactionId.
        if (booked && value > 0.0) {
            // The limit applies only when the note becomes an entry reference; a movement without
            // an entry may carry a longer one. Throwing here also undoes the movement and the
            // audit row.
            if (a.note && a.note->size() > kMaxEntryReference)
                throw AppException(QStringLiteral(
                    "الملاحظة أطول من 50 حرفاً، وهي مرجع قيد المخزون. اختصرها ثم أعد المحاولة."));
            QString description;
            // The starting pair is that of an ordinary increase: debit inventory, credit
            // adjustments. The branches below change it only where needed.
            const SystemAccount* debit = &SystemAccount::inventory;
            const SystemAccount* credit = &SystemAccount::inventoryAdjustments;
            if (!increase) {
                description = QStringLiteral("نقص مخزون - ") + name;
                // Goods leave inventory and become an expense: 2 pieces at cost 5 debit
                // adjustments 10 and credit inventory 10.
                std::swap(debit, credit);
            } else if (a.reason == stock_reason::opening) {
                description = QStringLiteral("رصيد افتتاحي للصنف ") + name;
                // Opening stock is set against equity, so it does not show as income. Only stock
                // in gets here; the reason "opening" on stock out is booked as an ordinary
                // decrease.
                credit = &SystemAccount::openingBalanceEquity;
            } else {
                description = QStringLiteral("زيادة مخزون - ") + name;
            }
            // Takes the date from the recorded movement instead of reading the clock again, so
            // entry and movement carry the same moment.
            _linkMovement(movement.id, _postInventoryEntry(a.tenantId, movement.movementDate, description,
                                                           a.note, *debit, *credit, value));
        }
        return movement;
    });
}

// Expects a tracked stock product, since type and tracking are not checked here. The unit cost is
// the caller's, not the product's cost price.
void StockService::recordOpeningStock(const Product& product, double quantity, double unitCost) {
    // Comes before the rights check, so a product created without opening stock needs no stock
    // rights.
    if (!(quantity > 0.0))
        return;
    requireStockAndPayablesRights(writeRightsOf(_audit));
    _db.transaction([&] {
        // Sums the stock already stored on product rows, so this product's row must not hold the
        // opening quantity yet; otherwise a company's first booking would count it twice.
        ensureInventoryLedgerInitialized(_db, _ledger, _clock, product.tenantId);
        // Has to come before recordMovement, which addresses the inventory item by the product's
        // id.
        _inventory.syncProductInventoryItem(product, std::nullopt, InventoryRepository::MovementFollows::yes);
        const InventoryMovement movement = _inventory.recordMovement({.itemId = product.id,
                                                                      .date = _clock.now(),
                                                                      .type = movement_type::in,
                                                                      .reason = stock_reason::opening,
                                                                      .quantity = quantity,
                                                                      .unitCost = unitCost,
                                                                      .reference = product.code});
        const double value = round3(quantity * unitCost);
        if (value > 0.0)
            _linkMovement(movement.id, _postInventoryEntry(product.tenantId, movement.movementDate,
                                                           QStringLiteral("رصيد افتتاحي للصنف ") +
                                                               productDisplayName(product),
                                                           product.code, SystemAccount::inventory,
                                                           SystemAccount::openingBalanceEquity, value));
    });
}

StockCard StockService::getStockCard(const QString& productId, const std::optional<QDateTime>& from,
                                     const std::optional<QDateTime>& to) {
    // The card's balance and average restart at every stock-out (goods leave at
    // their own cost), so a card that starts later needs the movements only from
    // the second of the last stock-out before it: what came earlier cannot change
    // the card. Movements after `to` are never read. Dates are whole seconds in storage.
    SqlArgs args{productId};
    QString where = QStringLiteral("WHERE item_id = ?");
    // With `to` before `from`, the last stock-out could lie after `to` and the two bounds would
    // select nothing; the history up to `to` is read instead.
    if (from && (!to || *to >= *from)) {
        // Rounds up to a whole second. A `from` of 10.4 s gives 11, so a movement stored at second
        // 10 still counts as earlier; exactly 10.0 s gives 10 and leaves that movement in the
        // period.
        const qint64 fromSecs = (from->toMSecsSinceEpoch() + 999) / 1000; // a date before `from`: below this
        const auto anchor =
            _db.select(QStringLiteral("SELECT movement_date FROM inventory_movements WHERE item_id = ? "
                                      "AND movement_type = 'out' AND movement_date < ? "
                                      "ORDER BY movement_date DESC LIMIT 1"),
                       {productId, fromSecs});
        // Without an earlier stock-out there is no restart point, and the history is read from its
        // beginning.
        if (!anchor.empty()) {
            where += QStringLiteral(" AND movement_date >= ?");
            // The bound includes the whole second of the stock-out, as other movements may share
            // it.
            args.push_back(anchor.front().at(0).toInt());
        }
    }
    if (to) {
        where += QStringLiteral(" AND movement_date <= ?");
        args.push_back(to->toSecsSinceEpoch());
    }
    // Only the nine fields the card reads, straight into its records.
    const auto rows = _db.select(QStringLiteral("SELECT movement_date, movement_type, quantity, unit_cost, "
                                                "balance_after, reason, reference, notes, invoice_id "
                                                "FROM inventory_movements ") +
                                     where + QStringLiteral(" ORDER BY movement_date, created_at, rowid"),
                                 args);
    // Keeps NULL apart from an empty text: only NULL becomes nullopt.
    const auto text = [](const Value& v) {
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toText());
    };
    std::vector<StockMovementRecord> records;
    records.reserve(rows.size());
    // Fields are read by position and must follow the SELECT list. Records keep the query's order,
    // where created_at and then rowid settle movements of the same second.
    for (const auto& r : rows)
        records.push_back({.date = r.at(0).toDateTime(),
                           .type = r.at(1).toText(),
                           .quantity = r.at(2).toReal(),
                           .unitCost = r.at(3).toReal(),
                           .balanceAfter = r.at(4).toReal(),
                           .reason = text(r.at(5)),
                           .reference = text(r.at(6)),
                           .notes = text(r.at(7)),
                           .invoiceId = text(r.at(8))});
    // The records may begin before `from`, so the period is passed along with them.
    return buildStockCard(std::move(records), from, to);
}

} // namespace tamvoria
