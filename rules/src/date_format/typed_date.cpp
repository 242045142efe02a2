// Reading a typed date.
#include "date_format/typed_date.h"

#include "decimal_utils/decimal_parse.h"

#include <QString>

#include <vector>

namespace tamvoria {

std::optional<QDate> readTypedDate(QStringView text) {
    std::vector<QString> parts(1);
    for (const QChar ch : text) {
        const QChar digit(asciiDigit(ch.unicode()));
        if (digit.isDigit() && digit.unicode() < 128) {
            parts.back() += digit;
        } else if (ch == u'/' || ch == u'-' || ch == u'.' || ch.isSpace()) {
            if (!parts.back().isEmpty())
                parts.emplace_back();
        } else if (ch.category() != QChar::Other_Format) { // U+200E, U+200F, U+061C and the like
            return std::nullopt;
        }
    }
    if (parts.back().isEmpty())
        parts.pop_back();
    if (parts.size() != 3)
        return std::nullopt;
    // The year is the part of four digits, at one end; month and day take one or two.
    const bool yearFirst = parts[0].size() == 4;
    if (yearFirst == (parts[2].size() == 4))
        return std::nullopt;
    const QString& dayPart = yearFirst ? parts[2] : parts[0];
    if (parts[1].size() > 2 || dayPart.size() > 2)
        return std::nullopt;
    const QDate date((yearFirst ? parts[0] : parts[2]).toInt(), parts[1].toInt(), dayPart.toInt());
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

} // namespace tamvoria
