// Building the stock card by replaying the movements in date order, carrying
// the running average cost from the first movement of all, so that a card of a
// later period opens at the state its earlier movements left.
#include "inventory_reports/stock_card.h"

#include "decimal_utils/rounding.h"
#include "inventory_reports/moving_average.h"

#include <algorithm>

namespace tamvoria {

double StockCard::totalIn() const {
    double total = 0.0;
    for (const auto& line : lines)
        total += line.quantityIn;
    return total;
}

double StockCard::totalOut() const {
    double total = 0.0;
    for (const auto& line : lines)
        total += line.quantityOut;
    return total;
}

double StockCard::closingQuantity() const {
    return lines.empty() ? openingQuantity : lines.back().balanceAfter;
}

double StockCard::closingAverageCost() const {
    return lines.empty() ? openingAverageCost : lines.back().averageCostAfter;
}

double StockCard::openingValue() const {
    return round3(openingQuantity * openingAverageCost);
}

double StockCard::closingValue() const {
    return round3(closingQuantity() * closingAverageCost());
}

StockCard buildStockCard(std::vector<StockMovementRecord> records, const std::optional<QDateTime>& from,
                         const std::optional<QDateTime>& to) {
    // Date order lets the loop stop at the first record past `to`, and lets an adjustment be
    // measured against the balance of the record just before it.
    std::stable_sort(
        records.begin(), records.end(),
        [](const StockMovementRecord& a, const StockMovementRecord& b) { return a.date < b.date; });

    StockCard card{.from = from, .to = to};
    card.lines.reserve(records.size());
    double average = 0.0;
    double previousBalance = 0.0;
    for (size_t i = 0; i < records.size(); ++i) {
        const StockMovementRecord& r = records[i];
        if (to && r.date > *to)
            break;
        const bool first = i == 0;
        const bool in = r.type == u"in";
        const bool out = r.type == u"out";
        const double after = r.balanceAfter;
        // The balance before is worked back from the recorded one: an "in" of 10 that ends at 15
        // started from 5. An adjustment's quantity is not read, so it starts from the previous
        // balance.
        const double before = in      ? after - r.quantity
                              : out   ? after + r.quantity
                              : first ? 0.0
                                      : previousBalance;

        // The first incoming record has no earlier average to blend with, so its own unit cost is
        // taken even if stock was held before it. An outgoing record sets the average to its
        // recorded cost; a later adjustment leaves it alone.
        double averageAfter = average;
        if (in)
            averageAfter = first ? r.unitCost : movingAverageCost(before, average, r.quantity, r.unitCost);
        else if (out || first)
            averageAfter = r.unitCost;

        if (!from || r.date >= *from) {
            // No earlier record has set an opening when the very first one falls inside the
            // period, so the opening is derived from it. Units held before it are valued at this
            // record's unit cost.
            if (first) {
                card.openingQuantity = before;
                card.openingAverageCost = before > 0.0 ? r.unitCost : 0.0;
            }
            StockCardLine line{.date = r.date,
                               .type = r.type,
                               .reason = r.reason,
                               .reference = r.reference,
                               .unitCost = r.unitCost,
                               .balanceAfter = after,
                               .averageCostAfter = averageAfter};
            // An adjustment from 8 to 5 shows 3 out; one that changes nothing shows 0 out.
            if (in)
                line.quantityIn = r.quantity;
            else if (out)
                line.quantityOut = r.quantity;
            else if (after > before)
                line.quantityIn = after - before;
            else
                line.quantityOut = before - after;
            card.lines.push_back(std::move(line));
        } else {
            // Records before `from` add no line; each overwrites the opening, so what remains is
            // the state after the last of them.
            card.openingQuantity = after;
            card.openingAverageCost = averageAfter;
        }
        average = averageAfter;
        previousBalance = after;
    }
    return card;
}

} // namespace tamvoria
