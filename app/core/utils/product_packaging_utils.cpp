// Sale-unit options from a product's packaging columns.
#include "core/utils/product_packaging_utils.h"

#include "tables/products.h"

#include <algorithm>

namespace tamvoria {

namespace packaging_detail {

// A missing name and a name of blanks both come out empty, so callers have one case to test.
QString trimmedName(const std::optional<QString>& name) {
    return name ? name->trimmed() : QString();
}

// Returns a pointer into `options`, good while that vector lives and does not grow, or null. The
// match is exact and case-sensitive.
const ProductSaleUnitOption* findUnit(const std::vector<ProductSaleUnitOption>& options,
                                      const QString& unit) {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const ProductSaleUnitOption& o) { return o.unit == unit; });
    return it == options.end() ? nullptr : &*it;
}

// Appends at most one option. `factor` is read without a test, so `packaging` may be true only
// when it holds a value.
void offer(std::vector<ProductSaleUnitOption>& options, bool packaging, const std::optional<QString>& name,
           const std::optional<double>& factor, const std::optional<double>& price, double basePrice) {
    if (!packaging)
        return;
    const QString unit = trimmedName(name);
    // The list already starts with the base unit, so a packaging that repeats its name, or a pack
    // named like the dispensing unit, is dropped.
    if (findUnit(options, unit))
        return;
    // Without its own price, a base price of 2.5 and a factor of 10 give 25.
    options.push_back(ProductSaleUnitOption{
        .unit = unit, .factor = *factor, .price = price.value_or(basePrice * *factor), .isBase = false});
}

} // namespace packaging_detail

std::vector<ProductSaleUnitOption> buildProductSaleUnitOptions(const Product& product) {
    using namespace packaging_detail;
    std::vector<ProductSaleUnitOption> options{
        {.unit = product.unit, .factor = 1.0, .price = product.unitPrice, .isBase = true}};
    // Offered before the pack unit, so it wins when both carry one name.
    offer(options, product.offersDispensingUnit(), product.dispensingUnit, product.dispensingUnitFactor,
          product.dispensingUnitPrice, product.unitPrice);
    offer(options, product.offersPackUnit(), product.packUnit, product.packUnitFactor, product.packUnitPrice,
          product.unitPrice);
    return options;
}

ProductSaleUnitOption resolveDefaultProductSaleUnit(const Product& product) {
    using namespace packaging_detail;
    const auto options = buildProductSaleUnitOptions(product);
    // Names are looked up among the built options, so a packaging that is named but was not
    // offered is passed over.
    for (const QString& name : {trimmedName(product.dispensingUnit), trimmedName(product.packUnit)}) {
        if (name.isEmpty())
            continue;
        if (const auto* option = findUnit(options, name))
            return *option;
    }
    // The base unit is put in unconditionally, so the list has a front.
    return options.front();
}

// A blank, absent or unknown unit ends at the default, which may be a packaging rather than the
// base unit.
ProductSaleUnitOption resolveProductSaleUnit(const Product& product, const std::optional<QString>& unit) {
    const QString wanted = packaging_detail::trimmedName(unit);
    if (!wanted.isEmpty()) {
        const auto options = buildProductSaleUnitOptions(product);
        if (const auto* option = packaging_detail::findUnit(options, wanted))
            return *option;
    }
    return resolveDefaultProductSaleUnit(product);
}

bool productHasPackagedUnits(const Product& product) {
    return buildProductSaleUnitOptions(product).size() > 1;
}

} // namespace tamvoria
