// Names, labels and icons of the business types.
#include "core/business/business_type.h"

namespace tamvoria {

// Maps each business type to its stored text, its Arabic label and its icon, and turns stored text
// back into a type. Reading back compares against storageString itself, so the two directions
// cannot drift apart. Changing one of these texts would make values already stored under the old
// one read as general.
QString storageString(BusinessType type) {
    switch (type) {
    case BusinessType::general:
        return QStringLiteral("general");
    case BusinessType::pharmacy:
        return QStringLiteral("pharmacy");
    case BusinessType::supermarket:
        return QStringLiteral("supermarket");
    case BusinessType::restaurant:
        return QStringLiteral("restaurant");
    case BusinessType::clothing:
        return QStringLiteral("clothing");
    case BusinessType::autoParts:
        return QStringLiteral("autoParts");
    }
    return QStringLiteral("general");
}

// Absent, empty or unknown text gives general. The comparison is case-sensitive, so "autoparts"
// does not match "autoParts". A type is found only if kAllBusinessTypes lists it.
BusinessType businessTypeFromStorageString(const std::optional<QString>& text) {
    if (!text)
        return BusinessType::general;
    for (BusinessType type : kAllBusinessTypes)
        if (storageString(type) == *text)
            return type;
    return BusinessType::general;
}

QString businessTypeLabel(BusinessType type) {
    switch (type) {
    case BusinessType::general:
        return QStringLiteral("نشاط عام");
    case BusinessType::pharmacy:
        return QStringLiteral("صيدلية");
    case BusinessType::supermarket:
        return QStringLiteral("سوبرماركت");
    case BusinessType::restaurant:
        return QStringLiteral("مطعم");
    case BusinessType::clothing:
        return QStringLiteral("ملابس");
    case BusinessType::autoParts:
        return QStringLiteral("قطع غيار");
    }
    // Reached only for a value outside the cases above; the label is then a null string.
    return {};
}

BusinessTypeIcon businessTypeIcon(BusinessType type) {
    switch (type) {
    case BusinessType::general:
        return BusinessTypeIcon::shopFront;
    case BusinessType::pharmacy:
        return BusinessTypeIcon::pharmacy;
    case BusinessType::supermarket:
        return BusinessTypeIcon::shoppingCart;
    case BusinessType::restaurant:
        return BusinessTypeIcon::restaurant;
    case BusinessType::clothing:
        return BusinessTypeIcon::clothesHanger;
    case BusinessType::autoParts:
        return BusinessTypeIcon::wrench;
    }
    // Such a value gets the same icon as a general shop.
    return BusinessTypeIcon::shopFront;
}

} // namespace tamvoria
