// Contact types, codes and coverage prefill.
#include "tables/contact_rules.h"

#include <algorithm>

namespace tamvoria {

// Reads the stored contact type for lists and builds the next contact code and an insurer's
// coverage prefill. Type texts are compared exactly, so a different letter case or an unknown text
// is neither customer nor vendor. For a new code, the caller picks the prefix, looks up the
// highest existing code and number, and passes them to nextContactCode; nothing here reads the
// database or reserves the number.
bool isCustomerType(const QString& contactType) {
    return contactType == contact_type::customer || contactType == contact_type::both;
}

bool isVendorType(const QString& contactType) {
    return contactType == contact_type::vendor || contactType == contact_type::both;
}

QString contactCodePrefix(const QString& contactType) {
    if (contactType == contact_type::customer)
        return QStringLiteral("CUS");
    if (contactType == contact_type::vendor)
        return QStringLiteral("VEN");
    return QStringLiteral("CON");
}

// The padding only widens: with CUS, 7 gives CUS0007 and 12345 gives CUS12345.
QString formatContactCode(const QString& prefix, qint64 number) {
    return prefix + QString::number(number).rightJustified(4, u'0');
}

QString nextContactCode(const QString& prefix, const std::optional<QString>& highestCode) {
    return nextContactCode(prefix, highestCode, std::nullopt);
}

QString nextContactCode(const QString& prefix, const std::optional<QString>& highestCode,
                        std::optional<qint64> highestNumber) {
    qint64 number = 0;
    if (highestCode) {
        QString rest = *highestCode;
        // CUS0041 leaves 0041, read as 41, so the next code is CUS0042. CUSTOM leaves TOM, which
        // can't be read and counts as 0.
        rest.remove(prefix);
        bool ok = false;
        const qint64 read = rest.toLongLong(&ok, 10);
        number = ok ? read : 0;
    }
    // With CUS9999 as the highest text but 10000 as the highest number, this moves the count to
    // 10000 and the result is CUS10001 instead of a repeat of CUS10000.
    if (highestNumber && *highestNumber > number)
        number = *highestNumber;
    return formatContactCode(prefix, number + 1);
}

std::optional<double> prefilledCoveragePercent(const Contact& insurer) {
    // Written as "not above 0" so that a NaN is turned away as well as zero and negative values.
    if (!insurer.defaultCoveragePercent || !(*insurer.defaultCoveragePercent > 0.0))
        return std::nullopt;
    // A default of 80 passes as it is; 120 becomes 100.
    return std::min(*insurer.defaultCoveragePercent, 100.0);
}

} // namespace tamvoria
