// The kind of shop the system is shaped for. Stored on the device (not in the
// company database) by the local account under its value's name.
#pragma once

#include <QString>

#include <optional>

namespace tamvoria {

enum class BusinessType { general, pharmacy, supermarket, restaurant, clothing, autoParts };

// The icon every screen shows beside a type's label.
enum class BusinessTypeIcon { shopFront, pharmacy, shoppingCart, restaurant, clothesHanger, wrench };

inline constexpr BusinessType kAllBusinessTypes[] = {BusinessType::general,     BusinessType::pharmacy,
                                                     BusinessType::supermarket, BusinessType::restaurant,
                                                     BusinessType::clothing,    BusinessType::autoParts};

// The stored text: the value's name ("autoParts").
QString storageString(BusinessType type);
// The value whose name equals the text exactly; general for none or any other text.
BusinessType businessTypeFromStorageString(const std::optional<QString>& text);
// "نشاط عام", "صيدلية", ...
QString businessTypeLabel(BusinessType type);
BusinessTypeIcon businessTypeIcon(BusinessType type);

} // namespace tamvoria
