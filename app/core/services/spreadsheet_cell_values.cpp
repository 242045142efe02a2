// The header comparison form, the row builder and the typed cell readers of
// the spreadsheet import.
#include "core/services/spreadsheet_cell_values.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace spreadsheet_cells_detail {

constexpr char16_t kByteOrderMark = 0xFEFF;
// Days from 1899-12-30 to 9999-12-31: the last date a spreadsheet serial can name.
constexpr double kLastSerialDay = 2958465.0;
// The bound is exclusive: 20001 reads as 1954-10-04, while a bare year such as "2024" stays below
// it and is not taken for a day in 1905.
constexpr double kFirstSerialDay = 20000.0;

// QChar::isSpace does not count U+FEFF as white space. Without the second test the mark would stay
// in a header's text, and a cell holding nothing else would count as filled.
bool isTrimmable(QChar c) {
    return c.isSpace() || c.unicode() == kByteOrderMark;
}

// Optional sign, digits with an optional point, an optional exponent; nothing else.
bool isPlainDecimal(QStringView s) {
    qsizetype i = 0;
    const qsizetype n = s.size();
    // Moves the shared cursor past a run of ASCII digits and returns how many it passed, so a
    // caller can tell an empty run from a filled one.
    auto digits = [&] {
        const qsizetype start = i;
        while (i < n && s[i] >= u'0' && s[i] <= u'9')
            ++i;
        return i - start;
    };
    if (i < n && (s[i] == u'+' || s[i] == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && s[i] == u'.') {
        ++i;
        // Digits on both sides of the point are added up, so "5." and ".5" pass while "." and a
        // lone sign fail the test below.
        mantissa += digits();
    }
    if (mantissa == 0)
        return false;
    if (i < n && (s[i] == u'e' || s[i] == u'E')) {
        ++i;
        if (i < n && (s[i] == u'+' || s[i] == u'-'))
            ++i;
        // An exponent mark needs digits after it: "1e" and "1e+" are refused.
        if (digits() == 0)
            return false;
    }
    // Leftover text fails here: for "12kg" the cursor stops at 2 of 4.
    return i == n;
}

std::optional<double> parseNormalized(const QString& normalized) {
    if (!isPlainDecimal(normalized))
        return std::nullopt;
    bool ok = false;
    const double value = normalized.toDouble(&ok);
    // The shape alone does not bound the value: "1e999" is a plain decimal but overflows a double,
    // and gives none.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QDateTime localMidnight(const QDate& date) {
    return QDateTime(date, QTime(0, 0), Qt::LocalTime);
}

std::optional<QDateTime> compactDate(const QString& digits) {
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})$"));
    const auto m = compact.match(digits);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks the digit count, not the calendar: "20240230" matches but names no day.
    if (!date.isValid())
        return std::nullopt;
    return localMidnight(date);
}

std::optional<QDateTime> isoDate(const QString& text) {
    // Groups 1 to 3 are the date, 4 to 7 hour, minute, second and fraction, 8 the whole zone, 9 to
    // 11 its sign, hours and minutes. The zone sits inside the time's group, so a date followed
    // directly by "Z" does not match. A change to the groups must carry over to the captures
    // below.
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-?(\\d\\d)-?(\\d\\d)(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    // The form xlsx date cells are read in: a calendar date, kept as that local date.
    static const QRegularExpression cellDate(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT00:00:00\\.000Z$"));
    const auto m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    // Must come before the zone is applied. At five hours behind UTC, "2024-03-15T00:00:00.000Z"
    // would otherwise turn into the evening of 14 March.
    if (cellDate.match(text).hasMatch())
        return localMidnight(date);
    // A part that is absent is captured as empty text and toInt gives 0 for it, so "2024-03-15 14"
    // means 14:00:00.
    const int hour = m.captured(4).toInt();
    const int minute = m.captured(5).toInt();
    const int second = m.captured(6).toInt();
    // The fraction is cut or padded to three digits before it is read: "5" becomes 500 ms and
    // "123456" becomes 123 ms.
    const int msec = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, u'0').toInt();
    // The pattern allows two digits of any size, so hour 24 and second 60 are refused here, before
    // a QTime is made of them.
    if (hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QTime time(hour, minute, second, msec);
    if (m.captured(8).isEmpty())
        return QDateTime(date, time, Qt::LocalTime);
    // A "Z" leaves the sign group empty, so the offset stays 0 and the time is read as UTC.
    int offsetSeconds = 0;
    if (!m.captured(9).isEmpty()) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.captured(11).toInt();
        if (minutes > 59)
            return std::nullopt;
        // "-05:30" gives (5 * 3600 + 30 * 60) * -1 = -19800 seconds.
        offsetSeconds = (hours * 3600 + minutes * 60) * (m.captured(9) == u"-" ? -1 : 1);
    }
    // The instant is kept and the clock reading changes: 10:00+02:00 is 08:00 UTC, which a machine
    // at UTC+3 gets as 11:00.
    return QDateTime(date, time, Qt::OffsetFromUTC, offsetSeconds).toLocalTime();
}

} // namespace spreadsheet_cells_detail

SpreadsheetAliases::SpreadsheetAliases(std::initializer_list<const char*> names) {
    for (const char* name : names)
        _names << QString::fromUtf8(name);
    // The forms keep the order of the names, and that order is the priority readSpreadsheetString
    // follows.
    for (const QString& name : std::as_const(_names))
        _forms << normalizeSpreadsheetHeader(name);
}

SpreadsheetAliases::SpreadsheetAliases(const QStringList& names) : _names(names) {
    for (const QString& name : names)
        _forms << normalizeSpreadsheetHeader(name);
}

QString trimSpreadsheetText(const QString& text) {
    using spreadsheet_cells_detail::isTrimmable;
    qsizetype start = 0;
    qsizetype end = text.size();
    // Both loops stop when the ends meet, so text made up of blanks yields an empty string.
    while (start < end && isTrimmable(text.at(start)))
        ++start;
    while (end > start && isTrimmable(text.at(end - 1)))
        --end;
    return start == 0 && end == text.size() ? text : text.mid(start, end - start);
}

// Builds the form in one pass over the lower-cased text. "Qty (pcs)" becomes "qty_pcs_" in the
// loop and "qty_pcs" once the end is cut.
QString normalizeSpreadsheetHeader(const QString& text) {
    const QString lower = trimSpreadsheetText(text).toLower();
    QString out;
    out.reserve(lower.size());
    bool inGap = false;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        char32_t code = lower.at(i).unicode();
        qsizetype units = 1;
        // A letter outside the basic plane takes two UTF-16 units, and neither half is a letter by
        // itself. The pair is joined before the test, or such a letter would turn into "_".
        if (QChar::isHighSurrogate(code) && i + 1 < lower.size() && lower.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(lower.at(i), lower.at(i + 1));
            units = 2;
        }
        if (QChar::isLetterOrNumber(code)) {
            out.append(QStringView(lower).mid(i, units));
            inGap = false;
        } else if (!inGap) {
            out.append(u'_');
            inGap = true;
        }
        // Steps over the second half of a pair; the loop's own increment covers the first.
        i += units - 1;
    }
    // Runs were already collapsed, so one character at either end is enough. A header of
    // punctuation alone ends up as an empty form.
    if (out.startsWith(u'_'))
        out.remove(0, 1);
    if (out.endsWith(u'_'))
        out.chop(1);
    return out;
}

QString spreadsheetLookupKey(const QString& text) {
    return trimSpreadsheetText(text).toLower();
}

QString normalizeSpreadsheetNumber(const QString& text) {
    QString out = trimSpreadsheetText(text);
    for (QChar& c : out) {
        const char16_t u = c.unicode();
        // The ten digits lie in order from U+0660, so the distance from it is the digit's value:
        // U+0663 becomes "3".
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (u == 0x066B)
            c = u'.';
        else if (u == 0x066C)
            c = u',';
    }
    // Runs after the loop because U+066C has just been turned into a comma. Commas count as
    // grouping, not as a decimal point: "1,234.5" becomes "1234.5".
    out.remove(u',');
    return out;
}

// A binary search, so the cells must be in ascending column order. A column without a cell gives
// none.
std::optional<QString> SpreadsheetRawRow::at(int column) const {
    const auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                     [](const auto& cell, int c) { return cell.first < c; });
    return it != cells.end() && it->first == column ? std::optional(it->second) : std::nullopt;
}

// Relies on the values being in ascending key order, which buildSpreadsheetSheet sets up by
// sorting.
std::optional<QString> SpreadsheetRow::valueAt(int key) const {
    const auto it = std::lower_bound(values.begin(), values.end(), key,
                                     [](const auto& value, int k) { return value.first < k; });
    return it != values.end() && it->first == key ? std::optional(it->second) : std::nullopt;
}

std::optional<QString> SpreadsheetRow::value(const QString& key) const {
    // indexOf gives -1 for an unknown header. The builder stores no value under a negative key, so
    // its rows answer none.
    return keys ? valueAt(static_cast<int>(keys->keys.indexOf(key))) : std::nullopt;
}

// Takes the first row as headers and turns the others into rows of key and text pairs. The raw
// rows come by value because their cell texts are moved out.
SpreadsheetSheet buildSpreadsheetSheet(std::vector<SpreadsheetRawRow> rawRows) {
    SpreadsheetSheet sheet;
    if (rawRows.empty())
        return sheet;
    auto keys = std::make_shared<SpreadsheetRowKeys>();
    QHash<QString, int> keyOfHeader;
    const SpreadsheetRawRow& headerRow = rawRows.front();
    const int width = headerRow.width();
    // keyOfColumn[c]: the key a column's cell gives its value to, or -1 when
    // a later column of the same header gives it instead.
    std::vector<int> keyOfColumn(static_cast<size_t>(width), -1);
    for (int column = 0; column < width; ++column) {
        const QString header = trimSpreadsheetText(headerRow.at(column).value_or(QString()));
        sheet.headers << header;
        int key = 0;
        // A repeated header reuses its key, and the later column takes it over. With "Name, Phone,
        // Name", key 0 moves from column 0 to column 2, and column 0 is marked -1 so that its
        // cells are ignored. The match is on the trimmed text, case included.
        if (const auto it = keyOfHeader.constFind(header); it != keyOfHeader.constEnd()) {
            key = *it;
            keyOfColumn[static_cast<size_t>(keys->columnOfKey[static_cast<size_t>(key)])] = -1;
            keys->columnOfKey[static_cast<size_t>(key)] = column;
        } else {
            key = static_cast<int>(keys->keys.size());
            keyOfHeader.insert(header, key);
            keys->keys << header;
            keys->comparisonForms << normalizeSpreadsheetHeader(header);
            keys->columnOfKey.push_back(column);
            // "Name" and "name" are separate keys with one comparison form. The leftmost keeps the
            // form, and alias lookups go to it.
            if (!keys->firstKeyOfForm.contains(keys->comparisonForms.back()))
                keys->firstKeyOfForm.insert(keys->comparisonForms.back(), key);
        }
        keyOfColumn[static_cast<size_t>(column)] = key;
    }
    // The rows share this one key table, which is const from here on.
    std::shared_ptr<const SpreadsheetRowKeys> shared = keys;
    // The early return for an empty input keeps this subtraction from wrapping around.
    sheet.rows.reserve(rawRows.size() - 1);
    for (size_t r = 1; r < rawRows.size(); ++r) {
        SpreadsheetRow row{shared, {}};
        for (auto& [column, text] : rawRows[r].cells) {
            // The width test must come first, since keyOfColumn has no entry for a cell to the
            // right of the headers.
            if (column >= width || keyOfColumn[static_cast<size_t>(column)] < 0)
                continue;
            // Blank cells are not stored, so a reader sees them as missing. The texts that are
            // stored keep their outer spaces.
            if (trimSpreadsheetText(text).isEmpty())
                continue;
            row.values.emplace_back(keyOfColumn[static_cast<size_t>(column)], std::move(text));
        }
        if (row.values.empty())
            continue;
        // Column order is not key order once a header repeats: in "Name, Phone, Name" the cells
        // arrive as key 1, then key 0. valueAt's binary search needs them sorted.
        std::sort(row.values.begin(), row.values.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        sheet.rows.push_back(std::move(row));
    }
    return sheet;
}

std::optional<QString> readSpreadsheetString(const SpreadsheetRow& row, const SpreadsheetAliases& aliases) {
    if (!row.keys)
        return std::nullopt;
    // The first form found among the headers decides, even when its cell is blank in this row;
    // later aliases are not tried as a fallback.
    for (const QString& form : aliases.comparisonForms())
        if (const auto it = row.keys->firstKeyOfForm.constFind(form);
            it != row.keys->firstKeyOfForm.constEnd())
            return row.valueAt(*it);
    return std::nullopt;
}

std::optional<QString> readSpreadsheetTrimmed(const SpreadsheetRow& row, const SpreadsheetAliases& aliases) {
    const auto text = readSpreadsheetString(row, aliases);
    if (!text)
        return std::nullopt;
    QString trimmed = trimSpreadsheetText(*text);
    return trimmed.isEmpty() ? std::nullopt : std::optional(std::move(trimmed));
}

std::optional<double> parseSpreadsheetNumber(const QString& text) {
    if (trimSpreadsheetText(text).isEmpty())
        return std::nullopt;
    // A lone "," passes the blank test but is empty after normalizing, and isPlainDecimal then
    // refuses it for having no digit.
    return spreadsheet_cells_detail::parseNormalized(normalizeSpreadsheetNumber(text));
}

// Tries three readings in turn: compact date, serial number, ISO text. The compact form goes first
// because "20240315" is also a plain number, and as a serial it would be past the last day and
// refused.
std::optional<QDateTime> parseSpreadsheetDate(const QString& text) {
    using namespace spreadsheet_cells_detail;
    const QString trimmed = trimSpreadsheetText(text);
    if (trimmed.isEmpty())
        return std::nullopt;
    const QString normalized = normalizeSpreadsheetNumber(trimmed);
    if (const auto compact = compactDate(normalized))
        return compact;
    if (const auto number = parseNormalized(normalized); number && *number > kFirstSerialDay) {
        // Drops the time of day: 45366.75 gives 45366, which is midnight of 2024-03-15.
        const double day = std::floor(*number);
        // Checked before the cast below, as a double too large for qint64 has no defined
        // conversion.
        if (day > kLastSerialDay)
            return std::nullopt;
        return localMidnight(QDate(1899, 12, 30).addDays(static_cast<qint64>(day)));
    }
    // Starts from the trimmed text, not the normalized one, which has lost its commas: isoDate
    // accepts a comma before the fraction of a second.
    QString iso = trimmed;
    // "2024/03/15" then matches, while "15/03/2024" still fails because the year must come first.
    iso.replace(u'/', u'-');
    return isoDate(iso);
}

std::optional<bool> parseSpreadsheetBool(const QString& text) {
    const QString value = trimSpreadsheetText(text).toLower();
    static const QStringList yes = {QStringLiteral("1"),     QStringLiteral("true"), QStringLiteral("yes"),
                                    QStringLiteral("y"),     QStringLiteral("نعم"),  QStringLiteral("صح"),
                                    QStringLiteral("active")};
    static const QStringList no = {QStringLiteral("0"),       QStringLiteral("false"), QStringLiteral("no"),
                                   QStringLiteral("n"),       QStringLiteral("لا"),    QStringLiteral("خطأ"),
                                   QStringLiteral("inactive")};
    if (yes.contains(value))
        return true;
    if (no.contains(value))
        return false;
    // An unknown word gives none rather than false, so the caller can tell it from a clear no.
    return std::nullopt;
}

// A missing cell and one that does not parse both give none here, as in the two readers below; the
// caller cannot tell them apart.
std::optional<double> readSpreadsheetDouble(const SpreadsheetRow& row, const SpreadsheetAliases& aliases) {
    const auto text = readSpreadsheetString(row, aliases);
    return text ? parseSpreadsheetNumber(*text) : std::nullopt;
}

std::optional<QDateTime> readSpreadsheetDate(const SpreadsheetRow& row, const SpreadsheetAliases& aliases) {
    const auto text = readSpreadsheetString(row, aliases);
    return text ? parseSpreadsheetDate(*text) : std::nullopt;
}

std::optional<bool> readSpreadsheetBool(const SpreadsheetRow& row, const SpreadsheetAliases& aliases) {
    const auto text = readSpreadsheetString(row, aliases);
    return text ? parseSpreadsheetBool(*text) : std::nullopt;
}

} // namespace tamvoria
