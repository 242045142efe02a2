// The stock card of one product over a period: every movement with its
// quantity in or out, the balance and the moving-average cost after it, framed
// by an opening and a closing balance with their values. Computed from plain
// movement records, so it needs no database.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

// One stock movement as the card reads it, copied field by field from a movement row.
struct StockMovementRecord {
    QDateTime date;
    QString type; // "in", "out" or "adjustment"
    double quantity = 0.0;
    double unitCost = 0.0;
    double balanceAfter = 0.0;
    std::optional<QString> reason;
    std::optional<QString> reference;
    std::optional<QString> notes;
    std::optional<QString> invoiceId;

    bool operator==(const StockMovementRecord&) const = default;
};

struct StockCardLine {
    QDateTime date;
    QString type;
    std::optional<QString> reason;
    std::optional<QString> reference;
    double quantityIn = 0.0;
    double quantityOut = 0.0;
    double unitCost = 0.0;
    double balanceAfter = 0.0;
    double averageCostAfter = 0.0;

    bool operator==(const StockCardLine&) const = default;
};

struct StockCard {
    std::optional<QDateTime> from;
    std::optional<QDateTime> to;
    double openingQuantity = 0.0;
    double openingAverageCost = 0.0;
    std::vector<StockCardLine> lines;

    // Sums of the lines, not rounded.
    double totalIn() const;
    double totalOut() const;
    // The state after the last line, or the opening when there are no lines.
    double closingQuantity() const;
    double closingAverageCost() const;
    // Quantity x average cost, rounded to 3 decimals.
    double openingValue() const;
    double closingValue() const;
};

// Records may come in any order; they are put in date order, and records of one
// date keep their input order (the order they were written). `from` and `to`
// are inclusive; either may be absent.
//
// An "adjustment" record carries only its new balance: the card measures its
// change from the balance after the record before it (0 for the first record of
// all, which then opens the card at 0), shows an increase as quantity in and a
// decrease as quantity out, and leaves the average cost as it was.
StockCard buildStockCard(std::vector<StockMovementRecord> records, const std::optional<QDateTime>& from,
                         const std::optional<QDateTime>& to);

} // namespace tamvoria
