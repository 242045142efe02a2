// StockService: the stock changes that do not come from invoices, each booked
// as a movement at cost and, when it has a value, as an entry in the inventory
// journal so that account 1400 follows the value of the stock: manual stock in
// and out, the opening stock of a new product, the posting of stock counts,
// and the once-per-company bootstrap that books stock older than the ledger.
// It also reads the stock card. Every write is one transaction: a ledger
// refusal leaves no movement, stock change, entry, audit row or marker.
#pragma once

#include "core/clock.h"
#include "inventory_reports/stock_card.h"
#include "repositories/stock_count_repository.h"
#include "services/stock_reasons.h"
#include "services/system_ledger.h"
#include "tables/inventory_movements.h"

namespace tamvoria {

class AuditService;
class InventoryRepository;
class ProductRepository;

// Arguments of adjustStock. direction is "in" or "out"; the quantity is in the
// product's base unit and above zero; reason "other" needs a note.
struct StockAdjustment {
    QString productId{};
    QString direction{};
    std::optional<QString> note{};
    QString reason{};
    QString tenantId{};
    double quantity = 0.0;
};

// Books once per company the value of tracked stock on hand (quantity x cost)
// against opening-balance equity, and marks the company as booked, also when
// there was nothing to book. The marker is read again inside the transaction,
// so two callers book once. Returns the amount booked, 0 when nothing was.
// The invoice postings call it before they move stock.
double ensureInventoryLedgerInitialized(AppDatabase& db, SystemLedger& ledger, Clock& clock,
                                        const QString& tenantId);

// The database setting that marks a company's stock as booked.
QString inventoryLedgerMarkerKey(const QString& tenantId);

class StockService {
  public:
    // The ledger poster is built over the account and transaction repositories.
    StockService(AppDatabase& db, Clock& clock, InventoryRepository& inventory, ProductRepository& products,
                 AccountRepository& accounts, TransactionRepository& transactions,
                 AuditService* audit = nullptr);

    // The movement as recorded; its journal link is written after it, so the
    // returned row's transactionId is still empty.
    InventoryMovement adjustStock(const StockAdjustment& adjustment);
    // The opening quantity of a newly created stock product; nothing at all
    // for a quantity of 0 or less.
    void recordOpeningStock(const Product& product, double quantity, double unitCost);
    double initializeInventoryLedger(const QString& tenantId);
    // Books each counted difference against the stock at posting as one movement
    // and all of them as one entry; the count becomes "posted".
    StockCountResult postStockCount(const QString& countId);
    // The product's movements (its item has the product's id) over the period.
    StockCard getStockCard(const QString& productId, const std::optional<QDateTime>& from = std::nullopt,
                           const std::optional<QDateTime>& to = std::nullopt);

  private:
    // Two lines of the same amount in the inventory journal; returns the entry id.
    QString _postInventoryEntry(const QString& tenantId, const QDateTime& date, const QString& description,
                                const std::optional<QString>& reference, const SystemAccount& debit,
                                const SystemAccount& credit, double amount);
    void _linkMovement(const QString& movementId, const QString& transactionId);

    AppDatabase& _db;
    Clock& _clock;
    InventoryRepository& _inventory;
    ProductRepository& _products;
    AuditService* _audit;
    SystemLedger _ledger;
};

} // namespace tamvoria
