// Sale pricing: the default price per price level and unit, and the price
// warnings with their tolerance and order.
#include "services/pricing.h"

#include "test_support.h"

using namespace tamvoria;

namespace {

// The defaults switch a limit off: no wholesale price, a cost of 0 and no minimum. Each case below
// therefore names just the prices it is about.
Product priced(double retail, std::optional<double> wholesale = std::nullopt, double cost = 0.0,
               std::optional<double> minimum = std::nullopt,
               const QString& type = QStringLiteral("product")) {
    Product p;
    p.productType = type;
    p.unitPrice = retail;
    p.wholesalePrice = wholesale;
    p.costPrice = cost;
    p.minSalePrice = minimum;
    return p;
}

// Without ownPrice the unit has no price of its own, so its price has to come from the base price
// times 12.
ProductUnit dozen(std::optional<double> ownPrice = std::nullopt) {
    ProductUnit u;
    u.unitName = QStringLiteral("dozen");
    u.factor = 12;
    u.salePrice = ownPrice;
    return u;
}

TEST(SalePricing, TheLevelAndTheUnitGiveTheDefaultPrice) {
    const QString retail = QStringLiteral("retail"), wholesale = QStringLiteral("wholesale");
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10), retail), 10);
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10), retail, dozen()), 120);
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10), retail, dozen(100)), 100);
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10, 8), wholesale, dozen(100)),
                     96); // wholesale beats the unit's own price
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10, 8), wholesale), 8);
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10, 8), retail), 10);
    // A wholesale price of 0 counts as not set. The price falls back to retail, 10 x 12 = 120,
    // instead of giving the dozen away.
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10, 0), wholesale, dozen()), 120);
    // With no wholesale price the whole retail path applies, so the dozen's own 100 wins over 10 x
    // 12.
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10), wholesale, dozen(100)), 100);
    EXPECT_DOUBLE_EQ(salePriceFor(priced(10, 8), QStringLiteral("vip")), 10); // any other level is retail
}

TEST(SalePricing, WarningsTellTheFirstLimitALineFallsBelow) {
    // net is the total of the line, and dividing it by baseQuantity gives the unit price that is
    // checked: 14.997 / 3 = 4.999 is 0.001 under the cost of 5 and warns. A service skips the cost
    // check but still keeps its minimum, as 13.99 / 2 = 6.995 against 7 shows. A quantity of 0 has
    // no unit price and gives no warning.
    const struct {
        Product product;
        double baseQuantity, net;
        std::optional<PriceWarningKind> kind;
        double netUnit, limit;
    } cases[] = {
        {priced(10, {}, 5), 3, 14.9991, std::nullopt, 0, 0}, // 4.9997 each: within 0.0005
        {priced(10, {}, 5), 3, 14.997, PriceWarningKind::belowCost, 4.999, 5},
        {priced(10, {}, 5, {}, QStringLiteral("service")), 1, 1, std::nullopt, 0, 0},
        {priced(10, {}, 5, 7), 1, 6, PriceWarningKind::belowMinimum, 6, 7},
        {priced(10, {}, 5, 7), 1, 4, PriceWarningKind::belowCost, 4, 5}, // below both: cost first
        {priced(10, {}, 0, 7, QStringLiteral("service")), 2, 13.99, PriceWarningKind::belowMinimum, 6.995, 7},
        {priced(10, {}, 5, 7), 0, 0, std::nullopt, 0, 0},
        {priced(10, {}, 5, 7), -1, -10, std::nullopt, 0, 0},
    };
    for (const auto& c : cases) {
        const auto warning = checkSalePrice(c.product, c.baseQuantity, c.net);
        // This has to stop the test on a mismatch, because the lines below dereference both
        // optionals.
        ASSERT_EQ(warning.has_value(), c.kind.has_value()) << c.baseQuantity << " for " << c.net;
        if (!warning)
            continue;
        EXPECT_EQ(warning->kind, *c.kind);
        // The unit price comes out of a division and needs a tolerance, while the limit is the
        // product's stored price and must match exactly.
        EXPECT_NEAR(warning->netUnitPrice, c.netUnit, 1e-12);
        EXPECT_EQ(warning->limitPrice, c.limit);
    }
    EXPECT_EQ(toString(PriceWarningKind::belowCost), QStringLiteral("PriceWarningKind.belowCost"));
    EXPECT_EQ(toString(PriceWarningKind::belowMinimum), QStringLiteral("PriceWarningKind.belowMinimum"));
}

} // namespace
