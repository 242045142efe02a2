// The xlsx reader: the package's relationships lead from the root to the
// workbook, its sheets in order, the shared strings and the styles; each
// worksheet is read cell by cell by reference, so sparse sheets cost only the
// cells they have. Every part is inflated against one byte budget.
#include "core/services/xlsx_sheet_reader.h"

#include "core/services/xlsx_package_reader.h"
#include "core/utils/app_errors.h"
#include "decimal_utils/double_text.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <cmath>
#include <functional>
#include <map>

namespace tamvoria {

namespace xlsx_reader_detail {

// Column numbers are checked against this in two ways: parseReference counts from 1, so "XFD"
// (24*676 + 6*26 + 4 = 16384) is the last one it accepts, while readWorksheet counts from 0 and
// stops at 16384 itself.
constexpr int kMaxColumns = 16384;
// Rows count from 1, so row 1048576 is still accepted.
constexpr int kMaxRows = 1048576;
// Serial day numbers that name a date up to 9999-12-31 in the 1900 system.
constexpr double kMaxSerial = 2958465.0;

// The next token; false at the end. A document type declaration (the only
// way to declare an entity) or any XML error ends the read.
bool nextToken(QXmlStreamReader& xml) {
    // The reader is also at its end after an error, so the error check is what tells a truncated
    // part from a finished one.
    if (xml.atEnd()) {
        if (xml.hasError())
            fail();
        return false;
    }
    // Loops built on this function can treat false as a complete part, because a broken one throws
    // before they see it.
    const auto token = xml.readNext();
    if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference ||
        token == QXmlStreamReader::Invalid)
        fail();
    return true;
}

// The local name is compared, so an element matches whether or not the part writes it with a
// namespace prefix.
bool isStart(const QXmlStreamReader& xml, const char* name) {
    return xml.tokenType() == QXmlStreamReader::StartElement && xml.name() == QLatin1String(name);
}
bool isEnd(const QXmlStreamReader& xml, const char* name) {
    return xml.tokenType() == QXmlStreamReader::EndElement && xml.name() == QLatin1String(name);
}

// Attributes match by local name too, which is how visitWorksheets finds a sheet's "r:id" as "id".
// An absent attribute gives an empty string, so a toInt on it reports failure.
QString attribute(const QXmlStreamReader& xml, const char* name) {
    for (const auto& a : xml.attributes())
        if (a.name() == QLatin1String(name))
            return a.value().toString();
    return {};
}

QString elementText(QXmlStreamReader& xml) {
    // Child elements add their text instead of raising an error. Afterwards the reader stands on
    // the element's own end tag, so the caller's loop goes on with what follows it.
    const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
    if (xml.hasError())
        fail();
    return text;
}

// Characters the format cannot hold stand as _xHHHH_ in its strings.
QString decodeEscapes(const QString& text) {
    // Without "_x" there can be no escape, and the text is returned before the pattern is run.
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression escape(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    // For "a_x000D_b" the match spans 1 to 8: "a" is copied, U+000D added, and the tail from 8
    // gives "b". Output is not scanned again, so "_x005F_x000D_" becomes the literal text
    // "_x000D_".
    for (auto it = escape.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += QStringView(text).mid(last, m.capturedStart() - last);
        // Four hex digits fit in 16 bits, so the conversion needs no check. Each escape gives one
        // UTF-16 unit, and a character outside the basic plane takes two escapes in a row.
        out += QChar(static_cast<char16_t>(m.captured(1).toUShort(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// The text of a string item (<si> or <is>): its own <t>, or its runs' <t>s;
// phonetic hints (<rPh>) are not part of the text.
QString stringItemText(QXmlStreamReader& xml, const char* itemName) {
    QString text;
    // The reader must stand on the item's start tag. Skipping <rPh> as a whole keeps the <t>
    // inside it from being taken for text of the item.
    while (nextToken(xml) && !isEnd(xml, itemName)) {
        if (isStart(xml, "rPh"))
            xml.skipCurrentElement();
        else if (isStart(xml, "t"))
            text += elementText(xml);
    }
    return decodeEscapes(text);
}

// ---- package structure ------------------------------------------------------

QString folderOf(const QString& partName) {
    // The slash stays on the folder so that a name can be appended directly: "xl/workbook.xml"
    // gives "xl/", and a part at the root gives an empty string.
    const qsizetype slash = partName.lastIndexOf(u'/');
    return slash < 0 ? QString() : partName.left(slash + 1);
}

// "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". An empty name gives "_rels/.rels", the
// relationships of the package itself, where visitWorksheets starts.
QString relsOf(const QString& partName) {
    const qsizetype slash = partName.lastIndexOf(u'/');
    return folderOf(partName) + QStringLiteral("_rels/") + partName.mid(slash + 1) + QStringLiteral(".rels");
}

// A relationship target as a part name: absolute targets from the root,
// relative ones from the source part's folder, with "." and ".." resolved.
QString resolveTarget(const QString& sourceFolder, const QString& target) {
    // From "xl/", the target "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml", while
    // "/xl/styles.xml" ignores the folder and becomes "xl/styles.xml".
    QString joined = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    QStringList parts;
    for (const QString& part : joined.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        // A ".." with nothing left to remove is dropped, so a target cannot climb above the
        // package root: "../../a.xml" from "xl/" gives "a.xml".
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts << part;
    }
    return parts.join(u'/');
}

struct Relationship {
    QString id;
    QString type; // the last segment of the type URI: "worksheet", "styles", ...
    // Already resolved to a part name, so it can go straight to PackageReader::read.
    QString target;
};

// A part without a relationships part gives an empty list, not an error; the callers then use
// their fallback names.
std::vector<Relationship> readRelationships(PackageReader& package, const QString& partName) {
    std::vector<Relationship> out;
    const auto data = package.read(relsOf(partName));
    if (!data)
        return out;
    QXmlStreamReader xml(*data);
    while (nextToken(xml)) {
        // An external target lies outside the package, and resolving it as a part name could hit
        // an unrelated part.
        if (!isStart(xml, "Relationship") || attribute(xml, "TargetMode") == u"External")
            continue;
        // Only the text after the last slash is kept, so type URIs that differ in their leading
        // part still compare equal. A type without a slash is kept whole, since lastIndexOf gives
        // -1 and mid starts at 0.
        const QString type = attribute(xml, "Type");
        out.push_back({attribute(xml, "Id"), type.mid(type.lastIndexOf(u'/') + 1),
                       resolveTarget(folderOf(partName), attribute(xml, "Target"))});
    }
    return out;
}

// The first relationship of the type wins. The fallback may name a part the package does not have;
// read then returns none, and the caller decides whether that matters.
QString targetOfType(const std::vector<Relationship>& rels, const char* type, const QString& fallback) {
    for (const auto& r : rels)
        if (r.type == QLatin1String(type))
            return r.target;
    return fallback;
}

// ---- styles -------------------------------------------------------------------

enum class ValueKind { number, date, dateTime, time };

// Used for ids the styles part gives no format code for. An id outside the lists counts as a
// number, so its cells keep their figure and are not turned into dates.
ValueKind kindOfBuiltInFormat(int id) {
    switch (id) {
    case 14:
    case 15:
    case 16:
    case 17:
    case 27:
    case 28:
    case 29:
    case 30:
    case 31:
    case 34:
    case 35:
    case 36:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
    case 57:
    case 58:
        return ValueKind::date;
    case 22:
        return ValueKind::dateTime;
    case 18:
    case 19:
    case 20:
    case 21:
    case 32:
    case 33:
    case 45:
    case 46:
    case 47:
    case 55:
    case 56:
        return ValueKind::time;
    default:
        return ValueKind::number;
    }
}

// What a custom number format shows: its first section without quoted text,
// escaped characters and bracketed parts (colours, locales), except elapsed time.
ValueKind kindOfFormatCode(const QString& code) {
    // Collects only the characters that decide the kind, in lower case, so the tests after the
    // loop can be plain letter searches.
    QString plain;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        // Everything up to the closing quote is dropped; otherwise the letters of a literal such
        // as "days" would make a number format look like a date.
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i; // the next character is shown as it is
        } else if (c == u';') {
            // Later sections are ignored, so the format for negative numbers or zero has no say in
            // the kind.
            break;
        } else if (c == u'[') {
            // A bracket that is never closed takes the rest of the code and ends the loop.
            const qsizetype close = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, close < 0 ? -1 : close - i - 1).toLower();
            // Elapsed units all become "h", so the "mm" in "[mm]:ss" counts as clock time and is
            // not mistaken for a month.
            if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" || inner == u"s" ||
                inner == u"ss")
                plain += QStringLiteral("h");
            i = close < 0 ? code.size() : close;
        } else {
            plain += c.toLower();
        }
    }
    // The letter m means month or minutes, and the other letters settle it. "mmm" alone is a date,
    // "mm:ss" is a time because of the s, and "yyyy-mm-dd hh:mm" is both. A code such as "0.00"
    // has none of these letters and stays a number.
    const bool dayOrYear = plain.contains(u'd') || plain.contains(u'y');
    const bool clock = plain.contains(u'h') || plain.contains(u's');
    const bool month = plain.contains(u'm');
    if ((dayOrYear || (month && !clock)) && clock)
        return ValueKind::dateTime;
    if (dayOrYear || (month && !clock))
        return ValueKind::date;
    if (clock)
        return ValueKind::time;
    return ValueKind::number;
}

// The kind of value each cell style (index into cellXfs) shows.
std::vector<ValueKind> readStyleKinds(PackageReader& package, const QString& partName) {
    std::vector<ValueKind> kinds;
    const auto data = package.read(partName);
    if (!data)
        return kinds;
    QHash<int, ValueKind> custom;
    QXmlStreamReader xml(*data);
    // Other lists in the styles part hold <xf> elements as well. Counting those would shift the
    // indexes that cells use.
    bool inCellXfs = false;
    while (nextToken(xml)) {
        if (isStart(xml, "numFmt")) {
            // The formats must come before cellXfs in the part, because each <xf> looks its id up
            // as soon as it is read.
            custom.insert(attribute(xml, "numFmtId").toInt(), kindOfFormatCode(attribute(xml, "formatCode")));
        } else if (isStart(xml, "cellXfs")) {
            inCellXfs = true;
        } else if (isEnd(xml, "cellXfs")) {
            inCellXfs = false;
        } else if (inCellXfs && isStart(xml, "xf")) {
            const int id = attribute(xml, "numFmtId").toInt();
            // A format code given in the part wins over the built-in meaning of the same id.
            kinds.push_back(custom.contains(id) ? custom.value(id) : kindOfBuiltInFormat(id));
            xml.skipCurrentElement();
        }
    }
    return kinds;
}

// Each <si> adds an entry, even an empty one, because cells refer to strings by position. A
// package without the part gives an empty list.
std::vector<QString> readSharedStrings(PackageReader& package, const QString& partName) {
    std::vector<QString> strings;
    const auto data = package.read(partName);
    if (!data)
        return strings;
    QXmlStreamReader xml(*data);
    while (nextToken(xml))
        if (isStart(xml, "si"))
            strings.push_back(stringItemText(xml, "si"));
    return strings;
}

// ---- cell values --------------------------------------------------------------

// Whole numbers keep their digits; other numbers read back as the shortest
// text with a fractional part.
QString numberText(const QString& raw) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?\\d+$"));
    const QString value = raw.trimmed();
    // Going through a 64-bit integer keeps digits a double would lose: 12345678901234567 stays as
    // it is, though it lies above 2^53. A whole number too long for 64 bits falls through to the
    // double below.
    if (whole.match(value).hasMatch()) {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (ok)
            return QString::number(n);
    }
    bool ok = false;
    const double d = value.toDouble(&ok);
    // Text that is no number at all is returned trimmed rather than dropped.
    return ok ? doubleToText(d) : value;
}

// Returns none for a serial that names no date, and cellText then shows the raw number instead.
std::optional<QString> serialText(const QString& raw, ValueKind kind, bool date1904) {
    bool ok = false;
    const double serial = raw.trimmed().toDouble(&ok);
    // The upper bound is open at the day after the last one, so a time on the last day, such as
    // 2958465.75, still passes.
    if (!ok || !std::isfinite(serial) || serial < 0 || serial >= kMaxSerial + 1)
        return std::nullopt;
    // The whole part counts days and the fraction is the time of day: 45292.5 gives 45292 days and
    // 0.5 * 86400000 = 43200000 ms, which is noon.
    const double days = std::floor(serial);
    const qint64 msecs = std::llround((serial - days) * 86400000.0);
    // Rounding can turn a fraction just below 1 into the full 86400000 ms, which is no valid time
    // of day; the remainder makes it 00:00:00.
    if (kind == ValueKind::time)
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs % 86400000)).toString(u"HH:mm:ss");
    // With the 1899-12-30 base, serial 61 is 1900-03-01 and 45292 is 2024-01-01. In the 1904
    // system, day 0 is 1904-01-01 itself.
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    QDateTime moment(base.addDays(static_cast<qint64>(days)), QTime(0, 0), Qt::UTC);
    // A date drops its fraction and stays at midnight. For a date with time, adding milliseconds
    // carries a fraction rounded up to a full day into the next date.
    if (kind == ValueKind::dateTime)
        moment = moment.addMSecs(msecs);
    // Both kinds give the same shape of text, so 45292.5 as a date with time reads
    // "2024-01-01T12:00:00.000Z".
    return moment.toString(Qt::ISODateWithMs);
}

// Holds references only, so the two lists must outlive it; visitWorksheets keeps them as locals
// for the whole run over the sheets.
struct CellContext {
    const std::vector<QString>& sharedStrings;
    const std::vector<ValueKind>& styleKinds;
    bool date1904 = false;
};

// Turns a cell's raw parts into its text by the type attribute; none means the cell has no value.
// Types not named here, and cells without a type, are read as numbers, and only those look at the
// style.
std::optional<QString> cellText(const QString& type, int style, const std::optional<QString>& value,
                                const std::optional<QString>& inlineText, const CellContext& ctx) {
    if (type == u"inlineStr")
        return inlineText;
    if (!value)
        return std::nullopt;
    // The value is a position in the shared strings. One outside the list fails the whole
    // workbook, since the text the cell should show cannot be known.
    if (type == u"s") {
        bool ok = false;
        const qlonglong index = value->trimmed().toLongLong(&ok);
        if (!ok || index < 0 || index >= static_cast<qlonglong>(ctx.sharedStrings.size()))
            fail();
        return ctx.sharedStrings[static_cast<size_t>(index)];
    }
    if (type == u"b")
        return value->trimmed() == u"1" ? QStringLiteral("true") : QStringLiteral("false");
    // The text result of a formula and an error value such as "#N/A" are both kept as text.
    if (type == u"str" || type == u"e")
        return decodeEscapes(*value);
    // The clock reading is kept and only marked as UTC, not converted: "2024-01-01T08:00:00+03:00"
    // gives "2024-01-01T08:00:00.000Z". Text that is no ISO date is returned unchanged.
    if (type == u"d") {
        const QDateTime moment = QDateTime::fromString(value->trimmed(), Qt::ISODateWithMs);
        if (!moment.isValid())
            return *value;
        return QDateTime(moment.date(), moment.time(), Qt::UTC).toString(Qt::ISODateWithMs);
    }
    // A missing style arrives as -1 and an index past the list is possible, so both are read as
    // plain numbers.
    const ValueKind kind = style >= 0 && style < static_cast<int>(ctx.styleKinds.size())
                               ? ctx.styleKinds[static_cast<size_t>(style)]
                               : ValueKind::number;
    if (kind != ValueKind::number)
        if (auto text = serialText(*value, kind, ctx.date1904))
            return text;
    return numberText(*value);
}

// "C12" -> column 2 (from 0), row 12 (from 1); false for anything else.
bool parseReference(const QString& ref, int* column, int* row) {
    qsizetype i = 0;
    int col = 0;
    // Only ASCII letters count, since the arithmetic below measures each letter's distance from A.
    while (i < ref.size() && ref.at(i).isLetter() && ref.at(i).unicode() < 128) {
        // Letters are digits in base 26 with A as 1: "AB" gives 1*26 + 2 = 28, returned as column
        // 27 from 0. Checking the limit at each letter also keeps a long run of letters from
        // overflowing the int.
        col = col * 26 + (ref.at(i).toUpper().unicode() - u'A' + 1);
        if (col > kMaxColumns)
            return false;
        ++i;
    }
    // Letters alone ("C") or digits alone ("12") are no reference.
    if (i == 0 || i == ref.size())
        return false;
    bool ok = false;
    const int r = ref.mid(i).toInt(&ok);
    if (!ok || r < 1 || r > kMaxRows)
        return false;
    *column = col - 1;
    *row = r;
    // The outputs are written only on success, so after false the caller's variables are
    // unchanged.
    return true;
}

// The rows of one worksheet by row number; only cells with a value are kept.
std::map<int, SpreadsheetRawRow> readWorksheet(const QByteArray& data, const CellContext& ctx) {
    std::map<int, SpreadsheetRawRow> rows;
    QXmlStreamReader xml(data);
    int rowNumber = 0;
    int nextColumn = 0;
    while (nextToken(xml)) {
        if (isStart(xml, "row")) {
            bool ok = false;
            const int r = attribute(xml, "r").toInt(&ok);
            // A row without a usable number follows the one before it, so rows 4, unnumbered, 9
            // read as 4, 5, 9.
            rowNumber = ok ? r : rowNumber + 1;
            if (rowNumber < 1 || rowNumber > kMaxRows)
                fail();
            nextColumn = 0;
            continue;
        }
        if (!isStart(xml, "c"))
            continue;
        // A cell without a reference stands right after the previous cell of the row.
        int column = nextColumn;
        if (const QString ref = attribute(xml, "r"); !ref.isEmpty()) {
            int refRow = 0;
            if (!parseReference(ref, &column, &refRow))
                fail();
            // The cell's own reference wins over the number of the enclosing row, and cells after
            // it without a reference stay in that row.
            rowNumber = refRow;
        }
        // parseReference has already limited a given column, so this catches counting on past the
        // last column, and a cell without a reference that comes before any row.
        if (column >= kMaxColumns || rowNumber < 1)
            fail();
        nextColumn = column + 1;
        const QString type = attribute(xml, "t");
        bool styleOk = false;
        const int style = attribute(xml, "s").toInt(&styleOk);
        std::optional<QString> value;
        std::optional<QString> inlineText;
        // Each branch leaves the reader on the end tag of the child, so only the cell's own end
        // tag stops the loop. Other children, such as a formula, are skipped; the formula's stored
        // result is in <v>.
        while (nextToken(xml) && !isEnd(xml, "c")) {
            if (isStart(xml, "v"))
                value = elementText(xml);
            else if (isStart(xml, "is"))
                inlineText = stringItemText(xml, "is");
            else if (xml.tokenType() == QXmlStreamReader::StartElement)
                xml.skipCurrentElement();
        }
        auto text = cellText(type, styleOk ? style : -1, value, inlineText, ctx);
        if (!text || text->isEmpty())
            continue;
        // The row's entry is created only here, so a row without values never enters the map and
        // an empty map means a sheet without values.
        rows[rowNumber].cells.emplace_back(column, std::move(*text));
    }
    // Cells by column; of two cells at one reference the later one counts.
    for (auto& [number, row] : rows) {
        auto& cells = row.cells;
        // The sort must be stable: duplicates keep their order in the file, which lets the later
        // one replace the earlier. Cells (2,"a"), (0,"b"), (2,"c") end as (0,"b"), (2,"c").
        std::stable_sort(cells.begin(), cells.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<std::pair<int, QString>> unique;
        unique.reserve(cells.size());
        for (auto& cell : cells) {
            if (!unique.empty() && unique.back().first == cell.first)
                unique.back() = std::move(cell);
            else
                unique.push_back(std::move(cell));
        }
        cells = std::move(unique);
    }
    return rows;
}

// Calls `visit` with each worksheet in the workbook's order until it returns true.
void visitWorksheets(
    PackageReader& package,
    const std::function<bool(const QString& name, std::map<int, SpreadsheetRawRow>& rows)>& visit) {
    // An empty part name asks for the package's own relationships. If they name no workbook, the
    // usual path is tried.
    const QString workbookPart = targetOfType(readRelationships(package, QString()), "officeDocument",
                                              QStringLiteral("xl/workbook.xml"));
    const auto workbook = package.read(workbookPart);
    if (!workbook)
        fail();
    // The order of these entries is the order of the visits, whatever order the parts have in the
    // zip.
    std::vector<std::pair<QString, QString>> sheets; // (name, relationship id)
    bool date1904 = false;
    {
        QXmlStreamReader xml(*workbook);
        while (nextToken(xml)) {
            if (isStart(xml, "workbookPr")) {
                const QString flag = attribute(xml, "date1904");
                // This flag moves every date by about four years, so it has to be known before any
                // cell is read.
                date1904 = flag == u"1" || flag == u"true";
            } else if (isStart(xml, "sheet")) {
                sheets.emplace_back(attribute(xml, "name"), attribute(xml, "id"));
            }
        }
    }
    const auto rels = readRelationships(package, workbookPart);
    const QString folder = folderOf(workbookPart);
    const auto sharedStrings = readSharedStrings(
        package, targetOfType(rels, "sharedStrings", folder + QStringLiteral("sharedStrings.xml")));
    const auto styleKinds =
        readStyleKinds(package, targetOfType(rels, "styles", folder + QStringLiteral("styles.xml")));
    const CellContext ctx{sharedStrings, styleKinds, date1904};

    for (const auto& [name, id] : sheets) {
        QString target;
        for (const auto& r : rels)
            if (r.id == id)
                target = r.target;
        // An id without a relationship leaves the target empty, for which read returns none. Such
        // a sheet is passed over, as is one whose part is not in the package.
        const auto data = package.read(target);
        if (!data)
            continue;
        auto rows = readWorksheet(*data, ctx);
        // Stopping here leaves the later sheets packed, so they use none of the byte budget.
        if (visit(name, rows))
            return;
    }
}

SpreadsheetSheet firstSheetWithRows(PackageReader& package) {
    std::optional<SpreadsheetSheet> found;
    visitWorksheets(package, [&](const QString&, std::map<int, SpreadsheetRawRow>& rows) {
        // Returning false moves on to the next sheet, so blank sheets in front of the data are
        // passed over.
        if (rows.empty())
            return false;
        // The first row of the sheet is the header row, even when it is empty,
        // and it is as wide as the widest used column.
        std::vector<SpreadsheetRawRow> raw;
        raw.reserve(rows.size() + 1);
        // If the first used row is not row 1, a single blank header goes in front, however many
        // rows are missing. Rows keep their order but not their numbers: 1 and 5 become
        // neighbours.
        if (rows.begin()->first != 1)
            raw.emplace_back();
        int width = 0;
        for (auto& [number, row] : rows) {
            // The width is taken before the row is moved away.
            width = std::max(width, row.width());
            raw.push_back(std::move(row));
        }
        // An empty cell at the widest column makes the header row that wide.
        if (raw.front().width() < width)
            raw.front().cells.emplace_back(width - 1, QString());
        // For a header using A and B above data that reaches D, the width is 4 and the header has
        // just gained an empty cell at column 3. That cell lies beyond all its others, so column
        // order holds.
        found = buildSpreadsheetSheet(std::move(raw));
        return true;
    });
    // The workbook did decode, so this has its own message and is not a DecodeFailure.
    if (!found)
        throw AppException(xlsxNoSheetsMessage());
    return std::move(*found);
}

} // namespace xlsx_reader_detail

// Asks the user, in Arabic, to save the file again from Excel as .xlsx or CSV UTF-8 and repeat the
// import.
QString xlsxDecodeErrorMessage() {
    return QStringLiteral("تعذرت قراءة ملف Excel. افتحه في Excel واحفظه باسم جديد بصيغة \"Excel Workbook "
                          "(.xlsx)\" أو \"CSV UTF-8\" ثم استورده مرة أخرى.");
}

QString xlsxNoSheetsMessage() {
    return QStringLiteral("الملف لا يحتوي على أوراق بيانات.");
}

SpreadsheetSheet xlsxSheetFromBytes(const QByteArray& bytes, const QString& path,
                                    const XlsxReadLimits& limits) {
    using namespace xlsx_reader_detail;
    if (bytes.size() > limits.maxFileBytes)
        throw FileAccessError(QStringLiteral("The workbook is larger than the import accepts"), path);
    // DecodeFailure stays inside the reader and becomes the user's message here. An exceeded
    // budget and a workbook without rows pass through with their own errors.
    try {
        PackageReader package(bytes, path, limits.maxUncompressedBytes);
        return firstSheetWithRows(package);
    } catch (const DecodeFailure&) {
        throw AppException(xlsxDecodeErrorMessage());
    }
}

std::optional<QString> XlsxWorksheetCells::cell(const QString& reference) const {
    int column = 0;
    int row = 0;
    // A malformed reference gives the same answer as an empty cell, so the caller cannot tell the
    // two apart.
    if (!xlsx_reader_detail::parseReference(reference, &column, &row))
        return std::nullopt;
    const auto it = rows.find(row);
    return it == rows.end() ? std::nullopt : it->second.at(column);
}

std::vector<XlsxWorksheetCells> readXlsxWorksheets(const QByteArray& bytes, const XlsxReadLimits& limits) {
    using namespace xlsx_reader_detail;
    if (bytes.size() > limits.maxFileBytes)
        throw FileAccessError(QStringLiteral("The workbook is larger than the import accepts"));
    std::vector<XlsxWorksheetCells> sheets;
    try {
        // There is no file behind these bytes, so budget errors carry an empty path.
        PackageReader package(bytes, QString(), limits.maxUncompressedBytes);
        visitWorksheets(package, [&](const QString& name, std::map<int, SpreadsheetRawRow>& rows) {
            // The rows are moved out, which the visitor may do because visitWorksheets does not
            // use them afterwards. Returning false visits each sheet, and those without rows are
            // added too.
            sheets.push_back({name, std::move(rows)});
            return false;
        });
    } catch (const DecodeFailure&) {
        throw AppException(xlsxDecodeErrorMessage());
    }
    return sheets;
}

SpreadsheetSheet readExcelSheet(const QString& path, const XlsxReadLimits& limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileAccessError(file.errorString(), path);
    // Refuses an oversized file before any of it is loaded.
    if (file.size() > limits.maxFileBytes)
        throw FileAccessError(QStringLiteral("The workbook is larger than the import accepts"), path);
    // Reading one byte more than the cap lets xlsxSheetFromBytes notice a file that grew after the
    // size was checked, instead of decoding a cut-off copy.
    const QByteArray bytes = file.read(limits.maxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        throw FileAccessError(file.errorString(), path);
    return xlsxSheetFromBytes(bytes, path, limits);
}

} // namespace tamvoria
