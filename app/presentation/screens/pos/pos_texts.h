// Small text helpers of the counter (with the product's display name of the
// repository): the letter of a name's avatar, a unit's label from the
// business profile, and the looked-up text of an Arabic literal.
#pragma once

#include "core/business/business_profile.h"
#include "repositories/product_repository.h"

#include <QLocale>

namespace tamvoria::pos {

// The letter an avatar or a picture's placeholder shows for a name: the first
// grapheme of the name as the screen shows it beside it (whatever its script),
// capital where the script has capitals; empty for an empty name.
QString nameInitial(const QString& shownName);
// The label of the profile's first unit preset with that code, else the code itself.
QString unitLabel(const BusinessProfile& profile, const QString& unit);
// AppText::of for a UTF-8 literal.
QString looked(const QLocale& locale, const char* arabic);
// Characters shown exactly in the order written, whatever the direction
// around them (a key's label such as "+ / −").
QString ltrForced(const QString& text);

} // namespace tamvoria::pos
