// Posting a stock count: each counted difference, measured against the stock
// at the moment of posting (sales made since the count opened are respected),
// becomes a "stocktake" movement at the product's cost, and all of them one
// entry of gains and losses. Nothing of it remains when any step is refused.
#include "services/stock_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "decimal_utils/rounding.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/staff_rights.h"

#include <cmath>

namespace tamvoria {

namespace {

// Below this a counted quantity equals the stock.
constexpr double kCountDifferenceTolerance = 1e-9;

} // namespace

StockCountResult StockService::postStockCount(const QString& countId) {
    // Runs before the transaction opens, so a refused user causes no read of the count.
    requireStockAndPayablesRights(writeRightsOf(_audit));
    return _db.transaction([&] {
        const auto count = _db.stockCounts().selectOne(QStringLiteral("WHERE id = ?"), {countId});
        if (!count)
            throw AppException(QStringLiteral("الجرد غير موجود"));
        // Pairs with the status written at the end: once a count is posted, a second call stops
        // here and cannot move the stock twice.
        if (count->status != stock_count_status::draft)
            throw AppException(QStringLiteral("الجرد مرحّل بالفعل"));
        ensureInventoryLedgerInitialized(_db, _ledger, _clock, count->tenantId);

        const QDateTime now = _clock.now();
        // A null quantity means the line was never counted, and its stock is left alone. A counted
        // zero is a real count: with 8 in stock it takes all 8 out.
        const auto lines = _db.stockCountLines().select(
            QStringLiteral("WHERE count_id = ? AND counted_quantity IS NOT NULL ORDER BY rowid"), {countId});
        double gains = 0.0;
        double losses = 0.0;
        int adjusted = 0;
        std::vector<QString> movements;
        for (const auto& line : lines) {
            // The product is read now, not when the count was opened, because it may since have
            // been removed, turned into a service or stopped being tracked. Such a line is skipped
            // and gets no posting figures.
            const auto product = _products.getProduct(line.productId);
            if (!product || product->productType != u"product" || !product->trackInventory)
                continue;
            const double stock = product->stockQuantity;
            const double cost = product->costPrice;
            // Comes before the tolerance test, so a line that matches the stock also records the
            // quantity and cost it was compared with.
            _db.stockCountLines().update(StockCountLinesCompanion()
                                             .set(&StockCountLine::quantityAtPosting, stock)
                                             .set(&StockCountLine::unitCost, cost),
                                         QStringLiteral("id = ?"), {line.id});
            // Positive when more was counted than the stock shows. Counted 10 against 12 now gives
            // -2, an outgoing movement of 2.
            const double difference = *line.countedQuantity - stock;
            // Quantities are doubles, so sums such as 0.1 + 0.2 miss 0.3 by a tiny residue; that
            // must not become a movement.
            if (std::abs(difference) < kCountDifferenceTolerance)
                continue;

            // The movement below names its item by the product's id, so the item is synced first.
            _inventory.syncProductInventoryItem(*product);
            const bool gain = difference > 0.0;
            // The quantity is always positive and the type carries the direction. The ids are
            // collected because the entry they belong to does not exist yet.
            movements.push_back(_inventory
                                    .recordMovement({.itemId = product->id,
                                                     .date = now,
                                                     .type = gain ? movement_type::in : movement_type::out,
                                                     .reason = stock_reason::stocktake,
                                                     .quantity = std::abs(difference),
                                                     .unitCost = cost,
                                                     .reference = count->countNumber})
                                    .id);
            // Rounded line by line: 3 units at 0.3333 are worth 0.9999, booked as 1.000. Gains and
            // losses are summed apart, so one never hides the other in the entry.
            const double value = round3(std::abs(difference) * cost);
            (gain ? gains : losses) += value;
            // Counts every line that moved stock, even one whose value is zero.
            ++adjusted;
        }

        // Adding doubles can leave a residue, so the totals are rounded again before they are
        // tested and posted.
        gains = round3(gains);
        losses = round3(losses);
        std::optional<QString> entryId;
        // When every moved product has a zero cost there is no value to book: the movements stand
        // without an entry, and the count is still posted with no transaction id.
        if (gains > 0.0 || losses > 0.0) {
            const QString inventory = _ledger.account(count->tenantId, SystemAccount::inventory).id;
            const QString adjustments =
                _ledger.account(count->tenantId, SystemAccount::inventoryAdjustments).id;
            const QString gainText = QStringLiteral("زيادة جرد");
            const QString lossText = QStringLiteral("عجز جرد");
            std::vector<TransactionLineInput> entryLines;
            // Each pair of lines balances by itself, so either may be absent. Gains of 30 and
            // losses of 12 give four lines with 42 on each side, and inventory rises by 18.
            if (gains > 0.0) {
                entryLines.push_back({inventory, gains, 0.0, gainText});
                entryLines.push_back({adjustments, 0.0, gains, gainText});
            }
            if (losses > 0.0) {
                entryLines.push_back({adjustments, losses, 0.0, lossText});
                entryLines.push_back({inventory, 0.0, losses, lossText});
            }
            entryId = _ledger.post({.tenantId = count->tenantId,
                                    .date = now,
                                    .description = QStringLiteral("جرد المخزون ") + count->countNumber,
                                    .journalKind = QStringLiteral("inventory"),
                                    .lines = std::move(entryLines),
                                    .reference = count->countNumber});
            // Possible only after the posting, which returns the entry's id. Movements of zero
            // value are linked too when others gave the entry its value.
            for (const QString& movementId : movements)
                _linkMovement(movementId, *entryId);
        }

        _db.stockCounts().update(StockCountsCompanion()
                                     .set(&StockCount::status, stock_count_status::posted)
                                     .set(&StockCount::transactionId, entryId)
                                     .set(&StockCount::postedAt, now),
                                 QStringLiteral("id = ?"), {countId});
        return StockCountResult{.adjustedLines = adjusted};
    });
}

} // namespace tamvoria
