// stock_counts and stock_count_lines: a stock-take of one tenant and the
// products on it, one line per product at most.
// 1. "draft": lines are counted, recounted, reset or added; the count may be
//    deleted, lines first and then the header.
// 2. "posted": final. Counted lines carry the stock and cost frozen at posting,
//    the header its posting time and journal entry (null when nothing was valued).
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct StockCount {
    QString id;
    QString tenantId;
    QString countNumber;
    QDateTime countDate;
    QString status = QStringLiteral("draft");
    std::optional<QString> notes;
    std::optional<QString> transactionId;
    std::optional<QDateTime> postedAt;
    QDateTime createdAt;

    static const TableSchema& schema();
    bool operator==(const StockCount&) const = default;
};

using StockCountsTable = Table<StockCount>;
using StockCountsCompanion = Companion<StockCount>;

// Quantities are in the base unit of the product's stock. A null counted
// quantity means not counted yet; zero is a count (the product was not found).
struct StockCountLine {
    QString id;
    QString countId;
    QString productId;
    double systemQuantity = 0.0;
    std::optional<double> countedQuantity;
    std::optional<double> quantityAtPosting;
    std::optional<double> unitCost;

    static const TableSchema& schema();
    bool operator==(const StockCountLine&) const = default;
};

using StockCountLinesTable = Table<StockCountLine>;
using StockCountLinesCompanion = Companion<StockCountLine>;

} // namespace tamvoria
