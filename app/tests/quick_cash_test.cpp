// Banknote proposals for a total at the checkout.
#include "app_test_support.h"
#include "core/utils/quick_cash.h"

#include <cmath>

namespace tamvoria::test {
namespace quick_cash_tests {

// Checks quickCashAmounts against a table: rising amounts strictly above the total (40 starts at
// 50), three at most and fewer near the top (60000 gives only 100000), and none for zero, negative
// or NaN totals.
TEST(QuickCashTest, ProposalsAboveTheTotal) {
    const struct {
        double total;
        std::vector<double> amounts;
    } cases[] = {
        {37, {40, 50, 100}},
        {40, {50, 100, 500}},
        {12.5, {13, 15, 20}},
        {0.3, {1, 5, 10}},
        {120, {150, 200, 500}},
        {60000, {100000}},
        {49999.5, {50000}},
        {0, {}},
        {-5, {}},
        {std::nan(""), {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quickCashAmounts(c.total), c.amounts) << c.total;
}

} // namespace quick_cash_tests
} // namespace tamvoria::test
