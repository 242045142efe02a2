// The exact sum behind the kept posted totals: any order of adding, and any
// range taken away, gives the same bits; amounts the ledger writes add up as
// the decimals they stand for.
#include "database/exact_sum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

using tamvoria::ExactSum;

namespace {

ExactSum exactSumOf(const std::vector<double>& amounts) {
    ExactSum s;
    for (double a : amounts)
        s.add(a);
    return s;
}

} // namespace

TEST(ExactSum, LedgerAmountsAddUpAsTheirDecimals) {
    struct Case {
        std::vector<double> amounts;
        double expected;
    };
    const Case cases[] = {
        {{0.1, 0.2}, 0.3}, // a running double sum gives 0.30000000000000004
        {{100.0, -30.0, 10.0}, 80.0},
        {{0.001, 0.002, -0.003}, 0.0},
        {{12.345, 0.655}, 13.0},
        {{1e11, 0.001}, 100000000000.001},
        {{}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exactSumOf(c.amounts).value(), c.expected) << c.amounts.size();

    ExactSum thousand;
    for (int i = 0; i < 1'000'000; ++i)
        thousand.add(0.001);
    EXPECT_EQ(thousand.value(), 1000.0);
}

TEST(ExactSum, AnyOrderAndAnyRangeTakenAwayGiveTheSameBits) {
    // Amounts the ledger writes next to rows brought in from outside: a third,
    // a tenth of a fils, tiny and negative values.
    std::vector<double> amounts = {12.5, 0.0004, 1.0 / 3.0, -2.5e-5, 7.125, 99999.999, 1e-9, 0.1, -0.0006};
    for (int i = 0; i < 200; ++i)
        amounts.push_back((i % 7) * 0.37 + i / 3.0);
    const ExactSum forward = exactSumOf(amounts);

    std::mt19937 rng(7);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(amounts.begin(), amounts.end(), rng);
        EXPECT_EQ(exactSumOf(amounts), forward);
    }
    // A running total minus the part before a point is the part after it.
    const std::vector<double> head(amounts.begin(), amounts.begin() + 50);
    const std::vector<double> tail(amounts.begin() + 50, amounts.end());
    ExactSum difference = forward;
    difference -= exactSumOf(head);
    EXPECT_EQ(difference, exactSumOf(tail));
    ExactSum together = exactSumOf(head);
    together += exactSumOf(tail);
    EXPECT_EQ(together, forward);

    EXPECT_DOUBLE_EQ(exactSumOf({0.0004, 0.0002}).value(), 0.0006);
    EXPECT_NEAR(exactSumOf({1.0 / 3.0, 1.0 / 3.0, 1.0 / 3.0, -1.0}).value(), 0.0, 1e-15);
}

TEST(ExactSum, HoldsOnlyFiniteAmountsOfASensibleSize) {
    EXPECT_TRUE(ExactSum::canHold(0.0));
    EXPECT_TRUE(ExactSum::canHold(-1e12));
    EXPECT_FALSE(ExactSum::canHold(std::ldexp(1.0, 40)));
    EXPECT_FALSE(ExactSum::canHold(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ExactSum::canHold(std::numeric_limits<double>::quiet_NaN()));
}
