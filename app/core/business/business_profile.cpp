// The six business profiles and category presets as constants.
#include "core/business/business_profile.h"

#include "core/business/unit_codes.h"

#include <algorithm>

namespace tamvoria {

// Answers what a business type offers from constant tables: its fields, units and screens, its
// starting categories, and the texts and column of each extra field. Each table is a
// function-local static, built on the first call and returned by const reference, so callers may
// keep the reference. Lookups cast the enum value to an index, so entries must stand in enumerator
// order and a new enumerator needs an entry at its own position. Extra fields share columns, for
// example dosageForm, weight, size and partNumber all use extraField1, so one profile must not
// combine two fields with the same column.
const ExtraFieldInfo& extraFieldInfo(ExtraField field) {
    static const ExtraFieldInfo infos[] = {
        {QStringLiteral("تاريخ الانتهاء"), QStringLiteral("اختر تاريخ انتهاء الصلاحية"),
         ProductColumn::expiryDate},
        {QStringLiteral("رقم التشغيلة"), QStringLiteral("مثال: B2026-001"), ProductColumn::batchNumber},
        {QStringLiteral("الشكل الدوائي"), QStringLiteral("أقراص، شراب، كريم ..."),
         ProductColumn::extraField1},
        {QStringLiteral("الوزن"), QStringLiteral("الوزن بالكيلوجرام"), ProductColumn::extraField1},
        {QStringLiteral("المقاس"), QStringLiteral("S, M, L, XL ..."), ProductColumn::extraField1},
        {QStringLiteral("اللون"), QStringLiteral("أحمر، أزرق، أسود ..."), ProductColumn::extraField2},
        {QStringLiteral("رقم القطعة"), QStringLiteral("رقم القطعة الأصلي"), ProductColumn::extraField1},
        {QStringLiteral("موديل المركبة"), QStringLiteral("مثال: تويوتا كورولا 2020"),
         ProductColumn::extraField2},
    };
    return infos[static_cast<int>(field)];
}

// A linear search over a list of at most three fields; a profile with none, such as the general
// one, answers false.
bool BusinessProfile::hasField(ExtraField field) const {
    return std::find(extraFields.begin(), extraFields.end(), field) != extraFields.end();
}

bool BusinessProfile::hasScreen(ExtraScreen screen) const {
    return std::find(extraScreens.begin(), extraScreens.end(), screen) != extraScreens.end();
}

namespace business_profile_detail {

// Labels are Arabic and need UTF-8 decoding, while the codes are plain ASCII, for which Latin-1 is
// enough.
UnitPreset unit(const char* label, const char* code) {
    return UnitPreset{QString::fromUtf8(label), QString::fromLatin1(code)};
}

// Each entry gives type, extra fields, unit presets and extra screens, in that order. Its position
// must equal the numeric value of its type, because businessProfileFor indexes by that value and
// does not look at the type member.
std::vector<BusinessProfile> makeProfiles() {
    using F = ExtraField;
    using S = ExtraScreen;
    // Labels are not unique across profiles: حبة stands for piece in a general shop and for tablet
    // in a pharmacy. The code is what identifies a unit.
    return {
        {BusinessType::general,
         {},
         {unit("حبة", "piece"), unit("كيلو", "kg"), unit("لتر", "liter"), unit("علبة", "box"),
          unit("متر", "meter")},
         {}},
        {BusinessType::pharmacy,
         {F::expiryDate, F::batchNumber, F::dosageForm},
         {unit("حبة", "tablet"), unit("شريط", "strip"), unit("علبة", "box"), unit("زجاجة", "bottle"),
          unit("أنبوبة", "tube"), unit("كيس", "sachet"), unit("أمبول", "ampoule")},
         {S::expiryReport, S::insuranceClaimsReport, S::dashboardExpiryAlert}},
        {BusinessType::supermarket,
         {F::expiryDate, F::weight},
         {unit("حبة", "piece"), unit("كيلو", "kg"), unit("جرام", "gram"), unit("لتر", "liter"),
          unit("كرتون", "carton"), unit("كيس", "bag"), unit("علبة", "box")},
         {S::expiryReport, S::dashboardExpiryAlert}},
        {BusinessType::restaurant,
         {},
         {unit("وجبة", "meal"), unit("حصة", "portion"), unit("كوب", "cup"), unit("لتر", "liter"),
          unit("حبة", "piece")},
         {}},
        {BusinessType::clothing,
         {F::size, F::color},
         {unit("حبة", "piece"), unit("زوج", "pair"), unit("طقم", "set")},
         {}},
        {BusinessType::autoParts,
         {F::partNumber, F::vehicleModel},
         {unit("حبة", "piece"), unit("طقم", "set"), unit("لتر", "liter"), unit("متر", "meter")},
         {}},
    };
}

// Decodes the literals as UTF-8 and keeps their order.
QStringList texts(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* s : items)
        out << QString::fromUtf8(s);
    return out;
}

} // namespace business_profile_detail

const BusinessProfile& businessProfileFor(BusinessType type) {
    // Later calls reuse this vector, and it is never changed, so returned references stay valid
    // while the program runs.
    static const std::vector<BusinessProfile> profiles = business_profile_detail::makeProfiles();
    return profiles[static_cast<size_t>(type)];
}

const QStringList& CategoryPresets::forType(BusinessType type) {
    using business_profile_detail::texts;
    // Indexed by the enum value like the profiles, so the empty first list has to stay: without it
    // each type would get the categories of the next one.
    static const QStringList presets[] = {
        {},
        texts({"أدوية", "مستلزمات طبية", "مستحضرات تجميل", "أجهزة طبية", "مكملات غذائية", "أدوية أطفال",
               "أدوية مزمنة"}),
        texts({"مواد غذائية", "مشروبات", "منظفات", "ألبان", "خضروات وفواكه", "لحوم ودواجن", "مجمدات",
               "حلويات ومعجنات", "بهارات وتوابل"}),
        texts({"مشروبات", "وجبات رئيسية", "مقبلات", "حلويات", "وجبات جانبية", "مشروبات ساخنة"}),
        texts({"رجالي", "نسائي", "أطفال", "أحذية", "إكسسوارات", "ملابس رياضية"}),
        texts({"محركات", "كهرباء", "فرامل", "إطارات", "زيوت وفلاتر", "بودي", "تعليق وتوجيه", "تكييف"}),
    };
    return presets[static_cast<int>(type)];
}

QString BusinessProfile::unitLabel(const QString& code) const {
    // The profile's own presets win over the shared labels. In a pharmacy "strip" is found here
    // and gives شريط; in a general shop it is not a preset and goes on to unitLabelAr.
    for (const UnitPreset& preset : unitPresets)
        if (preset.code == code)
            return preset.label;
    return unitLabelAr(code);
}

} // namespace tamvoria
