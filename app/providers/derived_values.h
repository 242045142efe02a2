// The small rules of the list and report providers that need no database: the
// day bounds of report dates, the pending bank transfers, the inventory value,
// and the decoding of a journal entry's metadata.
#pragma once

#include "tables/bank_transactions.h"

#include <QDateTime>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <optional>
#include <vector>

namespace tamvoria {

// The same calendar day (its own year, month and day) at 00:00:00.000 and at
// 23:59:59.999, local time.
QDateTime startOfDay(const QDateTime& date);
QDateTime endOfDay(const QDateTime& date);

// The transactions whose status is exactly "pending", in their order.
std::vector<BankTransaction> pendingBankTransactions(const std::vector<BankTransaction>& transactions);

// Sum of quantity x unit cost over the items of one warehouse, or of all when
// none is given; itemOf(element) gives the element's InventoryItem.
template <class Items, class ItemOf>
double inventoryValue(const Items& items, const std::optional<QString>& warehouseId, ItemOf itemOf) {
    double total = 0.0;
    for (const auto& element : items) {
        const auto& item = itemOf(element);
        if (!warehouseId || item.warehouseId == warehouseId)
            total += item.quantity * item.unitCost;
    }
    return total;
}

// A journal entry's metadata text as a JSON object; none when absent or empty,
// and none (logged at error level) when it is not a JSON object.
std::optional<nlohmann::ordered_json> decodeEntryMetadata(const std::optional<QString>& metadata);

} // namespace tamvoria
