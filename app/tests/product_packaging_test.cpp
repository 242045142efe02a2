// Sale-unit options of a product, its default unit and stored units.
#include "app_test_support.h"
#include "core/utils/product_packaging_utils.h"
#include "tables/products.h"

namespace tamvoria::test {
namespace packaging_tests {

// Checks how a product's base, dispensing and pack fields become a list of sale units, which unit
// is the default and how a stored unit name is matched back to an option. The tests start from
// this product, which has only a base unit and a price, add packaging fields and compare the
// result. Expected options read name, factor, price, base flag. The tests share nothing but this
// helper, so their order does not matter.
Product product(double basePrice = 2.0) {
    Product p;
    p.unit = QStringLiteral("حبة");
    p.unitPrice = basePrice;
    return p;
}

using Option = ProductSaleUnitOption;

TEST(ProductPackagingTest, WithoutPackagingOnlyTheBaseUnit) {
    const Product p = product();
    EXPECT_EQ(buildProductSaleUnitOptions(p), (std::vector{Option{QStringLiteral("حبة"), 1.0, 2.0, true}}));
    EXPECT_FALSE(productHasPackagedUnits(p));
    EXPECT_EQ(resolveDefaultProductSaleUnit(p).unit, QStringLiteral("حبة"));
}

TEST(ProductPackagingTest, PackagingsWithTrimmedNamesAndDerivedPrices) {
    Product p = product();
    p.unit = QStringLiteral(" حبة ");
    p.dispensingUnit = QStringLiteral("  شريط ");
    p.dispensingUnitFactor = 10;
    p.packUnit = QStringLiteral("علبة");
    p.packUnitFactor = 30;
    p.packUnitPrice = 55;
    // The strip has no price of its own, so it gets 10 × 2.0 = 20.0; the pack keeps its 55
    // although 30 × 2.0 would be 60. Packaging names lose their outer spaces, the base name keeps
    // them.
    EXPECT_EQ(buildProductSaleUnitOptions(p),
              (std::vector{Option{QStringLiteral(" حبة "), 1.0, 2.0, true},
                           Option{QStringLiteral("شريط"), 10.0, 20.0, false},
                           Option{QStringLiteral("علبة"), 30.0, 55.0, false}}));
    EXPECT_TRUE(productHasPackagedUnits(p));
}

TEST(ProductPackagingTest, UnitsThatAreNeverOffered) {
    for (const std::optional<double>& factor : {std::optional<double>(1.0), std::optional<double>(0.0),
                                                std::optional<double>(), std::optional<double>(-3.0)}) {
        Product p = product();
        p.packUnit = QStringLiteral("علبة");
        p.packUnitFactor = factor;
        EXPECT_EQ(buildProductSaleUnitOptions(p).size(), 1u);
    }
    Product blank = product();
    blank.dispensingUnit = QStringLiteral("   ");
    blank.dispensingUnitFactor = 10;
    EXPECT_EQ(buildProductSaleUnitOptions(blank).size(), 1u);

    Product sameAsBase = product();
    sameAsBase.dispensingUnit = QStringLiteral("حبة");
    sameAsBase.dispensingUnitFactor = 10;
    // The trailing space matters: names are compared trimmed, so this one also counts as the base
    // unit.
    sameAsBase.packUnit = QStringLiteral("حبة ");
    sameAsBase.packUnitFactor = 20;
    EXPECT_EQ(buildProductSaleUnitOptions(sameAsBase).size(), 1u);
    // The default names the dispensing unit, which is the base option here.
    EXPECT_TRUE(resolveDefaultProductSaleUnit(sameAsBase).isBase);
}

TEST(ProductPackagingTest, DefaultAndStoredUnits) {
    Product p = product();
    p.dispensingUnit = QStringLiteral("شريط");
    p.dispensingUnitFactor = 10;
    p.packUnit = QStringLiteral("علبة");
    p.packUnitFactor = 30;
    // With both packagings on offer, the dispensing unit wins over the pack.
    EXPECT_EQ(resolveDefaultProductSaleUnit(p).unit, QStringLiteral("شريط"));
    EXPECT_EQ(resolveProductSaleUnit(p, QStringLiteral(" علبة ")).unit, QStringLiteral("علبة"));
    EXPECT_EQ(resolveProductSaleUnit(p, QStringLiteral("حبة")).unit, QStringLiteral("حبة"));
    // An unknown, missing or blank stored unit falls back to the default, here the strip, not to
    // the base unit.
    EXPECT_EQ(resolveProductSaleUnit(p, QStringLiteral("كرتون")).unit, QStringLiteral("شريط"));
    EXPECT_EQ(resolveProductSaleUnit(p, std::nullopt).unit, QStringLiteral("شريط"));
    EXPECT_EQ(resolveProductSaleUnit(p, QStringLiteral("  ")).unit, QStringLiteral("شريط"));

    p.dispensingUnitFactor = 1; // no longer offered: the pack unit is the default
    EXPECT_EQ(resolveDefaultProductSaleUnit(p).unit, QStringLiteral("علبة"));
    p.packUnit.reset();
    EXPECT_TRUE(resolveDefaultProductSaleUnit(p).isBase);
}

} // namespace packaging_tests
} // namespace tamvoria::test
