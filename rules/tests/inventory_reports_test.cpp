// The moving-average cost and the stock card built from plain movement records:
// the worked examples by hand, the opening rule at the edges of a period, the
// stable order of movements of one date, and adjustments that carry only a balance.
#include "inventory_reports/moving_average.h"
#include "inventory_reports/stock_card.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tamvoria;

namespace {

// Feeds short, hand-written movement histories to buildStockCard and reads the card back: the
// opening state, the lines, the totals and the closing state. rec packs one movement into a record
// and day dates it in March 2025, so a whole history fits in one call. The cost formula and the
// quantity rounding are also called on their own. Figures are compared without a tolerance, so
// each result must be the very double the literal gives. No state is shared between the tests.
QDateTime day(int d, int h = 12) {
    return QDateTime(QDate(2025, 3, d), QTime(h, 0), Qt::LocalTime);
}

// The caller states balanceAfter by hand and nothing here checks it against quantity, so a new
// history must add up from record to record unless a gap is the point, as with 5 received and a
// balance of 8.
StockMovementRecord rec(const QDateTime& date, const char* type, double quantity, double unitCost,
                        double balanceAfter, const char* reference = nullptr) {
    StockMovementRecord r;
    r.date = date;
    r.type = QString::fromLatin1(type);
    r.quantity = quantity;
    r.unitCost = unitCost;
    r.balanceAfter = balanceAfter;
    if (reference)
        r.reference = QString::fromLatin1(reference);
    return r;
}

} // namespace

TEST(MovingAverage, WeightsStockOnHandWithTheGoodsComingIn) {
    // (10 x 2.0 + 5 x 3.5) / 15 = 37.5 / 15 = 2.5.
    EXPECT_EQ(movingAverageCost(10, 2.0, 5, 3.5), 2.5);
    // Kept to 6 decimals: (1 x 1 + 2 x 2) / 3 = 1.6666...
    EXPECT_EQ(movingAverageCost(1, 1.0, 2, 2.0), 1.666667);
    // No stock before, or a negative balance the goods do not lift: the incoming cost.
    EXPECT_EQ(movingAverageCost(0, 2.5, 4, 3.0), 3.0);
    // Weighting here would give (-10 + 12) / -2 = -1, a negative cost; with 5 coming in the
    // divisor would be 0.
    EXPECT_EQ(movingAverageCost(-5, 2.0, 3, 4.0), 4.0);
    EXPECT_EQ(movingAverageCost(-5, 2.0, 5, 4.0), 4.0);
}

TEST(MovingAverage, QuantitiesDropFloatNoise) {
    // Ten receipts of 0.1 kg, then one sale of the whole kilogram.
    double balance = 0.0;
    for (int i = 0; i < 10; ++i)
        balance += 0.1;
    ASSERT_LT(balance - 1.0, 0.0); // the raw difference reads as a shortage
    EXPECT_EQ(roundQuantity(balance - 1.0), 0.0);
    // -0.0 == 0.0 holds, so the comparison above cannot tell them apart; the sign bit can.
    EXPECT_FALSE(std::signbit(roundQuantity(balance - 1.0)));
    EXPECT_EQ(roundQuantity(balance), 1.0);
    EXPECT_EQ(roundQuantity(-0.001), -0.001);
}

TEST(StockCard, MonthWithStockBeforeItOpensAtTheStateLeftByEarlierMovements) {
    // In 10 at 2.0 before March 5; in March: out 4 at 2.0, then in 6 at 3.0.
    const auto card = buildStockCard(
        {rec(day(1), "in", 10, 2.0, 10), rec(day(10), "out", 4, 2.0, 6), rec(day(20), "in", 6, 3.0, 12)},
        day(5, 0), day(31, 23));
    // The receipt of March 1 gives no line; its balance and cost become the opening state.
    EXPECT_EQ(card.openingQuantity, 10.0);
    EXPECT_EQ(card.openingAverageCost, 2.0);
    EXPECT_EQ(card.openingValue(), 20.0);
    ASSERT_EQ(card.lines.size(), 2u);
    // The record holds a positive 4; its type, not a sign, puts it in the out column.
    EXPECT_EQ(card.lines[0].quantityOut, 4.0);
    EXPECT_EQ(card.lines[0].averageCostAfter, 2.0);
    EXPECT_EQ(card.lines[1].quantityIn, 6.0);
    EXPECT_EQ(card.lines[1].averageCostAfter, 2.5); // (2.0 x 6 + 6 x 3.0) / 12
    EXPECT_EQ(card.totalIn(), 6.0);
    EXPECT_EQ(card.totalOut(), 4.0);
    EXPECT_EQ(card.closingQuantity(), 12.0);
    EXPECT_EQ(card.closingAverageCost(), 2.5);
    EXPECT_EQ(card.closingValue(), 30.0);
    EXPECT_EQ(card.openingQuantity + card.totalIn() - card.totalOut(), card.closingQuantity());
}

TEST(StockCard, OpeningAtTheEdgesOfThePeriod) {
    const std::vector<StockMovementRecord> history = {rec(day(2), "in", 5, 2.0, 5),
                                                      rec(day(4), "out", 1, 2.0, 4)};
    {
        SCOPED_TRACE("no movements");
        const auto card = buildStockCard({}, day(1), day(31));
        EXPECT_EQ(card.openingQuantity, 0.0);
        EXPECT_TRUE(card.lines.empty());
        EXPECT_EQ(card.closingQuantity(), 0.0);
        EXPECT_EQ(card.openingValue(), 0.0);
        EXPECT_EQ(card.closingValue(), 0.0);
    }
    {
        SCOPED_TRACE("every movement before the period");
        // With no upper end and no lines, the closing state is the opening one: 4 x 2.0 = 8.0.
        const auto card = buildStockCard(history, day(10), std::nullopt);
        EXPECT_TRUE(card.lines.empty());
        EXPECT_EQ(card.openingQuantity, 4.0);
        EXPECT_EQ(card.openingAverageCost, 2.0);
        EXPECT_EQ(card.closingQuantity(), 4.0);
        EXPECT_EQ(card.closingValue(), 8.0);
    }
    {
        SCOPED_TRACE("first movement after the period");
        const auto card = buildStockCard(history, std::nullopt, day(1));
        EXPECT_TRUE(card.lines.empty());
        EXPECT_EQ(card.openingQuantity, 0.0);
        EXPECT_EQ(card.openingAverageCost, 0.0);
    }
    {
        SCOPED_TRACE("movements exactly at from and at to are in the period");
        const auto card = buildStockCard(history, day(2), day(4));
        EXPECT_EQ(card.lines.size(), 2u);
    }
}

TEST(StockCard, FirstMovementOfAllOpensWithStockOlderThanAnyMovement) {
    // 8 after receiving 5 means 3 were there before. No earlier cost is known, so they take the
    // receipt's own 2.0.
    auto card = buildStockCard({rec(day(3), "in", 5, 2.0, 8)}, std::nullopt, std::nullopt);
    EXPECT_EQ(card.openingQuantity, 3.0);
    EXPECT_EQ(card.openingAverageCost, 2.0);
    EXPECT_EQ(card.lines.at(0).averageCostAfter, 2.0);

    card = buildStockCard({rec(day(3), "in", 5, 2.0, 5)}, std::nullopt, std::nullopt);
    EXPECT_EQ(card.openingQuantity, 0.0);
    EXPECT_EQ(card.openingAverageCost, 0.0);
}

TEST(StockCard, MovementsOfOneDateKeepTheirInputOrder) {
    // Given out of date order; the two of day 5 must stay as written.
    const auto card = buildStockCard({rec(day(5), "in", 2, 1.0, 7, "B"), rec(day(1), "in", 5, 1.0, 5, "A"),
                                      rec(day(5), "out", 3, 1.0, 4, "C")},
                                     std::nullopt, std::nullopt);
    ASSERT_EQ(card.lines.size(), 3u);
    EXPECT_EQ(card.lines[0].reference, QStringLiteral("A"));
    EXPECT_EQ(card.lines[1].reference, QStringLiteral("B"));
    EXPECT_EQ(card.lines[2].reference, QStringLiteral("C"));
    // Had C come before B, the last balance would be 7 and not 4.
    EXPECT_EQ(card.closingQuantity(), 4.0);
}

TEST(StockCard, AdjustmentShowsItsChangeFromThePreviousBalanceAndKeepsTheCost) {
    // An adjustment's quantity is the new balance, not a change: 7 after 4 shows as 3 in, 5 after
    // 7 as 2 out.
    const auto card = buildStockCard({rec(day(1), "in", 4, 2.0, 4), rec(day(2), "adjustment", 7, 9.0, 7),
                                      rec(day(3), "adjustment", 5, 9.0, 5)},
                                     std::nullopt, std::nullopt);
    ASSERT_EQ(card.lines.size(), 3u);
    EXPECT_EQ(card.lines[1].quantityIn, 3.0);
    // The 9.0 of the adjustment is ignored while a cost is already known.
    EXPECT_EQ(card.lines[1].averageCostAfter, 2.0);
    EXPECT_EQ(card.lines[2].quantityOut, 2.0);
    EXPECT_EQ(card.closingQuantity(), 5.0);
    EXPECT_EQ(card.openingQuantity + card.totalIn() - card.totalOut(), card.closingQuantity());

    // With nothing before it, the whole 7 counts as coming in, and its own 9.0 is the one cost to
    // take.
    const auto alone = buildStockCard({rec(day(2), "adjustment", 7, 9.0, 7)}, std::nullopt, std::nullopt);
    EXPECT_EQ(alone.openingQuantity, 0.0);
    EXPECT_EQ(alone.lines.at(0).quantityIn, 7.0);
    EXPECT_EQ(alone.lines.at(0).averageCostAfter, 9.0);
}
