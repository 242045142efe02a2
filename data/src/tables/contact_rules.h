// Row rules of contacts: what the four contact types mean to the lists, how a
// generated contact code is formed, and how an insurer's default coverage
// prefills a sale. The table stores any text; these are the readings the
// services and screens share.
#pragma once

#include "tables/contacts.h"

#include <QStringView>

namespace tamvoria {

namespace contact_type {
inline constexpr QStringView customer = u"customer";
inline constexpr QStringView vendor = u"vendor";
inline constexpr QStringView both = u"both";
inline constexpr QStringView insurer = u"insurer";
} // namespace contact_type

// Lists of customers and of vendors both take in "both"; insurers are in neither.
bool isCustomerType(const QString& contactType);
bool isVendorType(const QString& contactType);

// "CUS" for a customer, "VEN" for a vendor, "CON" for any other type.
QString contactCodePrefix(const QString& contactType);

// prefix + number, zero-padded to at least four digits.
QString formatContactCode(const QString& prefix, qint64 number);

// The code after `highestCode`, the tenant's highest live code with this prefix
// in text order (none when the tenant has none). Every occurrence of the prefix
// is removed and the rest read as a decimal number, unreadable counting as 0.
QString nextContactCode(const QString& prefix, const std::optional<QString>& highestCode);
// As above, but never below one past `highestNumber`, the largest number among
// the live codes that are the prefix and digits only. Text order ranks CUS9999
// above CUS10000 and a stray "CUSTOM" above both; the number keeps the count going.
QString nextContactCode(const QString& prefix, const std::optional<QString>& highestCode,
                        std::optional<qint64> highestNumber);

// Coverage that choosing this insurer puts on a sale: its default limited to
// 0..100, or none when the default is missing or not above 0.
std::optional<double> prefilledCoveragePercent(const Contact& insurer);

} // namespace tamvoria
