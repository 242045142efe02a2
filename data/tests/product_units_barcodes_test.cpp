// Extra units and barcodes of a product: the set saved and replaced as a
// whole, each refusal with its text and nothing written, the scan resolving a
// code to its product and unit, and a barcode left behind by a deleted product.
#include "catalogue_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Products are made and their units and barcodes saved through the products service alone; the
// tests then read them back by list and by scan.
class ProductUnitsBarcodes : public CatalogueTest {
  protected:
    // A product sold by the piece with a main barcode, in boxes of 12 and cartons of 48.
    Product boxedGood() {
        auto input = good(QStringLiteral("Water"), 0.5, 1.0);
        input.nameAr = QStringLiteral("مياه");
        input.barcode = QStringLiteral("600100");
        const Product p = products->createProduct(input);
        // The input is untidy on purpose. Names and codes carry spaces that must be trimmed, and
        // the barcode of blanks must be dropped, so four barcode rows go in and three are stored.
        // The main barcode 600100 is on the product and not in this list.
        products->saveUnitsAndBarcodes(
            p,
            {{QStringLiteral("600112"), QStringLiteral(" box ")},
             {QStringLiteral(" 600148 "), QStringLiteral("carton")},
             {QStringLiteral("600199"), std::nullopt},
             {QStringLiteral("   "), QStringLiteral("carton")}},
            {{QStringLiteral(" box "), 12, std::nullopt}, {QStringLiteral("carton"), 48, 40.0}});
        return p;
    }
    QString saveError(const Product& p, const std::vector<ProductBarcodeInput>& barcodes,
                      const std::vector<ProductUnitInput>& units) {
        return messageOf<AppException>([&] { products->saveUnitsAndBarcodes(p, barcodes, units); });
    }
};

TEST_F(ProductUnitsBarcodes, TwoUnitsAndThreeBarcodesAreEachFoundByTheirCode) {
    const Product p = boxedGood();

    const auto units = products->getUnits(p.id);
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].unitName, QStringLiteral("box"));
    // The sort order is the unit's position in the saved list, counted from 0.
    EXPECT_EQ(units[0].sortOrder, 0);
    // A unit without its own price stays without one; no price of 12 times the piece price is
    // filled in.
    EXPECT_EQ(units[0].salePrice, std::nullopt);
    EXPECT_EQ(units[1].unitName, QStringLiteral("carton"));
    EXPECT_EQ(units[1].factor, 48.0);
    EXPECT_EQ(units[1].salePrice, 40.0);
    const auto barcodes = products->getBarcodes(p.id);
    ASSERT_EQ(barcodes.size(), 3u);
    EXPECT_EQ(barcodes[1].barcode, QStringLiteral("600148"));
    EXPECT_EQ(barcodes[2].unitName, std::nullopt);

    const struct {
        const char* code;
        const char* unit; // nullptr: the base unit
        double factor;
    } cases[] = {
        {"600100", nullptr, 1}, {" 600112", "box", 12}, {"600148", "carton", 48}, {"600199", nullptr, 1}};
    for (const auto& c : cases) {
        // The scanned text is trimmed as well, which the case " 600112" with its leading space
        // covers.
        const auto match = products->findByBarcode(tenant, QString::fromLatin1(c.code));
        ASSERT_TRUE(match) << c.code;
        EXPECT_EQ(match->product.id, p.id);
        if (c.unit) {
            ASSERT_TRUE(match->unit) << c.code;
            EXPECT_EQ(match->unit->unitName, QString::fromLatin1(c.unit));
            EXPECT_EQ(match->unit->factor, c.factor);
        } else {
            // The base unit is reported as no unit at all, both for the main barcode and for an
            // extra barcode that names none, so callers must handle an empty unit.
            EXPECT_FALSE(match->unit) << c.code;
        }
    }
    // Blank text, an unknown code and a code held by another tenant all give an empty result, not
    // an exception.
    EXPECT_FALSE(products->findByBarcode(tenant, QStringLiteral("  ")));
    EXPECT_FALSE(products->findByBarcode(tenant, QStringLiteral("999")));
    EXPECT_FALSE(products->findByBarcode(QStringLiteral("t2"), QStringLiteral("600148")));
}

TEST_F(ProductUnitsBarcodes, RefusalsCarryTheirTextAndWriteNothing) {
    const Product p = boxedGood();
    // Two products are needed: this one receives the refused saves, while the first holds the
    // codes they collide with.
    auto otherInput = good(QStringLiteral("Juice"));
    otherInput.barcode = QStringLiteral("700100");
    const Product other = products->createProduct(otherInput);
    const ProductUnitInput box{QStringLiteral("box"), 12, std::nullopt};

    // Comparisons are made after trimming, so "box" and " box" are the same unit, and "5" and " 5"
    // the same barcode. The base unit "piece" counts as taken too. Repeating the product's own
    // main barcode, 700100, is reported as a duplicate, whereas a code held elsewhere is reported
    // with the name of its holder.
    const struct {
        std::vector<ProductBarcodeInput> barcodes;
        std::vector<ProductUnitInput> units;
        QString message;
    } cases[] = {
        {{}, {{QStringLiteral("  "), 2, std::nullopt}}, QStringLiteral("اسم الوحدة مطلوب")},
        {{},
         {{QStringLiteral("pack"), 0, std::nullopt}},
         QStringLiteral("معامل الوحدة \"pack\" يجب أن يكون أكبر من صفر")},
        {{}, {{QStringLiteral("piece"), 2, std::nullopt}}, QStringLiteral("الوحدة \"piece\" مكررة")},
        {{}, {box, {QStringLiteral(" box"), 6, std::nullopt}}, QStringLiteral("الوحدة \"box\" مكررة")},
        {{{QStringLiteral("1"), QStringLiteral("crate")}},
         {box},
         QStringLiteral("الباركود 1 مرتبط بوحدة غير موجودة: crate")},
        {{{QStringLiteral("700100"), std::nullopt}}, {}, QStringLiteral("الباركود 700100 مكرر")},
        {{{QStringLiteral("5"), std::nullopt}, {QStringLiteral(" 5"), QStringLiteral("box")}},
         {box},
         QStringLiteral("الباركود 5 مكرر")},
        // A code another product holds, as main barcode or as extra barcode: its Arabic name, else its name.
        {{{QStringLiteral("600100"), std::nullopt}}, {}, QStringLiteral("الباركود 600100 مستخدم للصنف مياه")},
        {{{QStringLiteral("600148"), std::nullopt}}, {}, QStringLiteral("الباركود 600148 مستخدم للصنف مياه")},
    };
    // The cases share one product and each must leave it empty, so a row that slipped through
    // would show up at once in the case that wrote it.
    for (const auto& c : cases) {
        EXPECT_EQ(saveError(other, c.barcodes, c.units), c.message);
        EXPECT_TRUE(products->getUnits(other.id).empty());
        EXPECT_TRUE(products->getBarcodes(other.id).empty());
    }
    // The main barcode of the product being saved may not be another's extra barcode either.
    EXPECT_EQ(messageOf<AppException>([&] {
                  // Only the copy in memory gets the clashing code; the stored row still has
                  // 700100. The refusal therefore shows that the check uses the product passed in
                  // and not the one in the database.
                  Product clash = other;
                  clash.barcode = QStringLiteral("600112");
                  products->saveUnitsAndBarcodes(clash, {}, {});
              }),
              QStringLiteral("الباركود 600112 مستخدم للصنف مياه"));
    // The holder of the disputed codes has lost nothing through the refused saves.
    EXPECT_EQ(products->getUnits(p.id).size(), 2u);
    EXPECT_EQ(products->getBarcodes(p.id).size(), 3u);
}

TEST_F(ProductUnitsBarcodes, SavingReplacesTheWholeSet) {
    const Product p = boxedGood();
    // 600112 belonged to the box and is saved again without a unit, so it must now resolve to the
    // base unit, while the codes and units not repeated here disappear.
    products->saveUnitsAndBarcodes(p, {{QStringLiteral("600112"), std::nullopt}},
                                   {{QStringLiteral("pack"), 6, 5.5}});
    const auto units = products->getUnits(p.id);
    ASSERT_EQ(units.size(), 1u);
    EXPECT_EQ(units[0].unitName, QStringLiteral("pack"));
    ASSERT_EQ(products->getBarcodes(p.id).size(), 1u);
    EXPECT_FALSE(products->findByBarcode(tenant, QStringLiteral("600112"))->unit);
    EXPECT_FALSE(products->findByBarcode(tenant, QStringLiteral("600148")));

    // Two empty lists are a valid save and mean that the product has no extra units or barcodes,
    // not that the old ones are kept.
    products->saveUnitsAndBarcodes(p, {}, {});
    EXPECT_TRUE(products->getUnits(p.id).empty());
    EXPECT_TRUE(products->getBarcodes(p.id).empty());
    // The main barcode lives on the product and still finds it.
    EXPECT_EQ(products->findByBarcode(tenant, QStringLiteral("600100"))->product.id, p.id);
}

TEST_F(ProductUnitsBarcodes, ScanFindsInactiveProductsNotDeletedOnesAndTheMainBarcodeWins) {
    const Product p = boxedGood();
    products->toggleActive(p.id);
    // Switching a product off does not hide it from the scan; only deletion does, as the end of
    // this test shows.
    EXPECT_EQ(products->findByBarcode(tenant, QStringLiteral("600148"))->product.id, p.id);

    // An extra barcode whose unit row is gone resolves to the base unit.
    db->productUnits().deleteWhere(QStringLiteral("product_id = ? AND unit_name = 'carton'"), {p.id});
    const auto orphan = products->findByBarcode(tenant, QStringLiteral("600148"));
    ASSERT_TRUE(orphan);
    EXPECT_FALSE(orphan->unit);

    // A main barcode equal to another product's extra barcode (written around the
    // check) wins the scan.
    auto shadowInput = good(QStringLiteral("Shadow"));
    shadowInput.barcode = QStringLiteral("600199");
    const Product shadow = products->createProduct(shadowInput);
    // Two live products now answer to 600199, and the main barcode is preferred over the extra
    // one, whichever product is older.
    EXPECT_EQ(products->findByBarcode(tenant, QStringLiteral("600199"))->product.id, shadow.id);
    EXPECT_EQ(products->getProductByBarcode(tenant, QStringLiteral("600199"))->id, shadow.id);

    products->updateStockQuantity(p.id, 0);
    products->deleteProduct(p.id);
    // Deletion takes away both ways of finding the product: the main barcode on its own row and
    // the extra barcodes in their table.
    EXPECT_FALSE(products->findByBarcode(tenant, QStringLiteral("600100")));
    EXPECT_FALSE(products->findByBarcode(tenant, QStringLiteral("600112")));
    EXPECT_FALSE(products->getProductByBarcode(tenant, QStringLiteral("600100")));
}

TEST_F(ProductUnitsBarcodes, ABarcodeLeftByADeletedProductPassesToTheNextOne) {
    const Product p = boxedGood();
    products->deleteProduct(p.id);
    const Product next = createGood(QStringLiteral("Water 2"));
    // One code was an extra barcode of the deleted product and the other its main barcode. Neither
    // blocks the save, although both would be refused if that product were still live.
    products->saveUnitsAndBarcodes(
        next, {{QStringLiteral("600112"), std::nullopt}, {QStringLiteral("600100"), std::nullopt}}, {});
    const auto match = products->findByBarcode(tenant, QStringLiteral("600112"));
    ASSERT_TRUE(match);
    EXPECT_EQ(match->product.id, next.id);
    // The deleted product's row no longer counts in the scan, so its former main barcode leads to
    // the extra barcode of the new product.
    EXPECT_EQ(products->findByBarcode(tenant, QStringLiteral("600100"))->product.id, next.id);
    // The deleted product keeps the barcodes nobody asked for.
    ASSERT_EQ(products->getBarcodes(p.id).size(), 2u);
    EXPECT_EQ(products->getUnits(p.id).size(), 2u);
}

} // namespace
