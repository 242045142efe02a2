// Business types with their stored names, the six profiles, category presets,
// and the unit-code labels and normalisation.
#include "app_test_support.h"
#include "core/business/business_profile.h"
#include "core/business/unit_codes.h"

#include <set>

namespace tamvoria::test {
namespace business_profile_tests {

using BT = BusinessType;

// Walks kAllBusinessTypes where a rule must hold for each business type, and spot-checks single
// entries elsewhere. Data runs from a stored text through businessTypeFromStorageString to a
// BusinessType, and from there through businessProfileFor to the fields, screens and unit presets
// of that business. The unit tests join the far end of that chain, since a preset's code has to be
// one that unitLabelAr can translate. The tests share no state and may run in any order.
TEST(BusinessTypeTest, StoredNamesReadBackExactly) {
    for (BT type : kAllBusinessTypes)
        EXPECT_EQ(businessTypeFromStorageString(storageString(type)), type);
    EXPECT_EQ(storageString(BT::autoParts), QStringLiteral("autoParts"));
    // Matching is exact in case, underscores and trailing blanks. A text that does not match falls
    // back to general instead of failing, so changing a stored name would turn shops saved under
    // the old one into general businesses.
    for (const char* other : {"Pharmacy", "auto_parts", "autoparts", "", "restaurant "})
        EXPECT_EQ(businessTypeFromStorageString(QString::fromLatin1(other)), BT::general) << other;
    EXPECT_EQ(businessTypeFromStorageString(std::nullopt), BT::general);
    EXPECT_EQ(businessTypeLabel(BT::autoParts), QStringLiteral("قطع غيار"));
    EXPECT_EQ(businessTypeLabel(BT::general), QStringLiteral("نشاط عام"));
}

TEST(BusinessProfileTest, ProfilesSwitchOnTheirFieldsAndScreens) {
    for (BT plain : {BT::general, BT::restaurant}) {
        EXPECT_TRUE(businessProfileFor(plain).extraFields.empty());
        EXPECT_TRUE(businessProfileFor(plain).extraScreens.empty());
    }
    for (BT type : kAllBusinessTypes) {
        const BusinessProfile& p = businessProfileFor(type);
        // Guards against a profile filed under the wrong type, which would hand one business the
        // fields of another.
        EXPECT_EQ(p.type, type);
        EXPECT_EQ(p.hasScreen(ExtraScreen::insuranceClaimsReport), type == BT::pharmacy);
        // No profile shows two fields that share a product column.
        std::set<ProductColumn> columns;
        // std::set::insert reports false in second when the column is already there, so the second
        // field on a shared column fails here.
        for (ExtraField f : p.extraFields)
            EXPECT_TRUE(columns.insert(extraFieldInfo(f).column).second);
    }
    const BusinessProfile& pharmacy = businessProfileFor(BT::pharmacy);
    // Comparing vectors also fixes the order of the fields, not just which ones are present.
    EXPECT_EQ(pharmacy.extraFields,
              (std::vector{ExtraField::expiryDate, ExtraField::batchNumber, ExtraField::dosageForm}));
    EXPECT_TRUE(pharmacy.hasScreen(ExtraScreen::dashboardExpiryAlert));
    EXPECT_EQ(pharmacy.unitPresets.front(), (UnitPreset{QStringLiteral("حبة"), QStringLiteral("tablet")}));
    EXPECT_EQ(pharmacy.unitPresets.size(), 7u);
    const BusinessProfile& clothing = businessProfileFor(BT::clothing);
    EXPECT_TRUE(clothing.hasField(ExtraField::size));
    EXPECT_FALSE(clothing.hasField(ExtraField::expiryDate));
    EXPECT_EQ(extraFieldInfo(ExtraField::size).hint, QStringLiteral("S, M, L, XL ..."));
    EXPECT_EQ(extraFieldInfo(ExtraField::vehicleModel).column, ProductColumn::extraField2);
    EXPECT_EQ(businessProfileFor(BT::supermarket).hasScreen(ExtraScreen::expiryReport), true);
    EXPECT_EQ(businessProfileFor(BT::autoParts).unitPresets.back(),
              (UnitPreset{QStringLiteral("متر"), QStringLiteral("meter")}));
}

TEST(BusinessProfileTest, CategoryPresets) {
    EXPECT_TRUE(CategoryPresets::forType(BT::general).isEmpty());
    EXPECT_EQ(CategoryPresets::forType(BT::pharmacy).size(), 7);
    EXPECT_EQ(CategoryPresets::forType(BT::supermarket).size(), 9);
    EXPECT_EQ(CategoryPresets::forType(BT::restaurant).constFirst(), QStringLiteral("مشروبات"));
    EXPECT_EQ(CategoryPresets::forType(BT::clothing).constLast(), QStringLiteral("ملابس رياضية"));
    EXPECT_EQ(CategoryPresets::forType(BT::autoParts).size(), 8);
}

TEST(UnitCodesTest, LabelsOfCodes) {
    // Two codes may share a label, as tablet and piece do here, so a label cannot be turned back
    // into one certain code. Normalising "حبة" below gives piece, never tablet.
    EXPECT_EQ(unitLabelAr(QStringLiteral("tablet")), QStringLiteral("حبة"));
    EXPECT_EQ(unitLabelAr(QStringLiteral("piece")), QStringLiteral("حبة"));
    EXPECT_EQ(unitLabelAr(QStringLiteral("sachet")), QStringLiteral("كيس"));
    EXPECT_EQ(unitLabelAr(QStringLiteral("bag")), QStringLiteral("كيس"));
    EXPECT_EQ(unitLabelAr(QStringLiteral("hour")), QStringLiteral("ساعة"));
    // A code without a label comes back unchanged, and the look-up heeds case: "Piece" is not
    // piece.
    EXPECT_EQ(unitLabelAr(QStringLiteral("dozen")), QStringLiteral("dozen"));
    EXPECT_EQ(unitLabelAr(QStringLiteral("Piece")), QStringLiteral("Piece"));
    // Every preset of every profile has a label.
    for (BT type : kAllBusinessTypes)
        for (const UnitPreset& u : businessProfileFor(type).unitPresets)
            EXPECT_NE(unitLabelAr(u.code), u.code) << u.code.toStdString();
}

TEST(UnitCodesTest, NormalisedCodesOfFreeTexts) {
    // Known words become codes whatever their case or outer blanks ("PCS" to piece, " لتر " to
    // liter), and a blank text becomes piece. Other texts come back as written: "علب كبيرة" is not
    // taken for a box, because the whole text has to match.
    const struct {
        const char* text;
        const char* code;
    } cases[] = {
        {"حبة", "piece"},
        {"قطعة", "piece"},
        {"علبة", "box"},
        {"قارورة", "bottle"},
        {"أنبوبة", "tube"},
        {"إمبولة", "ampoule"},
        {"كأس", "cup"},
        {"PCS", "piece"},
        {"Kg", "kg"},
        {"Sachet", "sachet"},
        {"كيس", "bag"},
        {"  ", "piece"},
        {"", "piece"},
        {" لتر ", "liter"},
        {"كيلو جرام", "kg"},
        {"ساعه", "hour"},
        {"m", "meter"},
        {"Litre", "liter"},
        {"علب كبيرة", "علب كبيرة"},
        {"dozen", "dozen"},
        {"ى", "ى"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeUnitCode(QString::fromUtf8(c.text)), QString::fromUtf8(c.code)) << c.text;
}

} // namespace business_profile_tests
} // namespace tamvoria::test
