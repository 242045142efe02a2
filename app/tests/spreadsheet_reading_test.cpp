// Reading spreadsheet files: the CSV reader's rows and fields, the cell
// readers (header comparison, numbers, dates, yes/no), and xlsx workbooks with
// shared and inline strings, styles, dates, sparse cells and hostile packages.
#include "app_test_support.h"
#include "core/services/csv_sheet_reader.h"
#include "core/services/spreadsheet_import_service.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/utils/app_errors.h"
#include "core/utils/friendly_error.h"
#include "spreadsheet_test_support.h"

namespace tamvoria::test {
namespace spreadsheet_reading_tests {

QStringList fieldsOf(const SpreadsheetRawRow& row) {
    QStringList out;
    for (int c = 0; c < row.width(); ++c)
        out << row.at(c).value_or(QStringLiteral("<none>"));
    return out;
}

// Parses the text alone, before any header or blank-row handling, so the tests see the rows as the
// parser split them.
std::vector<QStringList> csvRows(const QString& text) {
    std::vector<QStringList> out;
    for (const auto& row : parseCsvText(text))
        out.push_back(fieldsOf(row));
    return out;
}

// The cases fix two rules. Outside quotes, CR LF together is one line end, while a lone CR or LF
// is one as well; inside quotes, line ends and commas are content. A quote opens a quoted field
// only at the field's start, so in ab"c,d the comma still separates.
TEST(CsvReaderTest, RowsEndAtAnyLineEndAndQuotesHoldSeparators) {
    struct Case {
        const char* text;
        std::vector<QStringList> rows;
    };
    // Each text is paired with its expected rows. The pair of "a,b" with and without a final line
    // end matters most: a line end closes a row and does not open another, while two in a row
    // leave a row with one empty field between them.
    const Case cases[] = {
        {"", {}},
        {"a,b\r\nc,d", {{"a", "b"}, {"c", "d"}}},
        {"a,b\r\n", {{"a", "b"}}},                // the end adds no empty row
        {"a\r\n\r\nb\r\n", {{"a"}, {""}, {"b"}}}, // an empty line is one empty field
        {"a,\r\n", {{"a", ""}}},
        {"a\nb,c\rd\r\n", {{"a"}, {"b", "c"}, {"d"}}}, // LF and CR alone end a row too
        {"a\n\nb\r\rc", {{"a"}, {""}, {"b"}, {""}, {"c"}}},
        {"a\n\r\nb", {{"a"}, {""}, {"b"}}},           // LF then CR LF: two line ends
        {"\"two\nlines\",\"cr\rinside\"\n", {{"two\nlines", "cr\rinside"}}},
        {"\"x,y\",\"he said \"\"hi\"\"\"\r\n", {{"x,y", "he said \"hi\""}}},
        {"\"two\r\nlines\",z\r\n", {{"two\r\nlines", "z"}}},
        {"\"\",1\r\n", {{"", "1"}}},
        {"ab\"c,d\r\n", {{"ab\"c", "d"}}}, // a quote inside a field is a character
        {"\"open,end", {{"open,end"}}},    // an unclosed quote runs to the end
        {"\"ab\"cd,e", {{"abcd", "e"}}},   // text after a closing quote is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(csvRows(QString::fromUtf8(c.text)), c.rows) << c.text;
}

// Follows one file from bytes to keyed rows: headers are trimmed, values keep their spaces, and a
// cell of nothing but spaces counts as missing. Three data lines go in and two rows come out,
// because the middle line has no value under any header.
TEST(CsvReaderTest, SheetFromBytesTrimsHeadersButNotValues) {
    const QByteArray bytes = "\xEF\xBB\xBF name , Code,Qty,Name\r\n"
                             "  Pens  ,P1, ,Dup\r\n"
                             " , ,,\r\n"          // blank in every column: dropped
                             "Ink,,3,,extra\r\n"; // fields beyond the headers are ignored
    // The bytes are given directly; the path serves to name the file in errors, as
    // InvalidUtf8IsAFileError checks.
    const SpreadsheetSheet sheet = csvSheetFromBytes(bytes, QStringLiteral("/tmp/x.csv"));
    EXPECT_EQ(sheet.headers, (QStringList{"name", "Code", "Qty", "Name"})) << "the BOM goes with the trim";
    // An ASSERT, because the lines below index into the rows and must not run on a shorter list.
    ASSERT_EQ(sheet.rows.size(), 2u);
    const SpreadsheetRow& first = sheet.rows[0];
    EXPECT_EQ(first.keys->keys, (QStringList{"name", "Code", "Qty", "Name"}));
    EXPECT_EQ(first.value(QStringLiteral("name")), QStringLiteral("  Pens  ")) << "values are not trimmed";
    EXPECT_EQ(first.value(QStringLiteral("Qty")), std::nullopt) << "a cell of spaces has no value";
    // In the line Ink,,3,,extra the third field belongs to Qty and the second, empty one to Code.
    // The fifth has no header to belong to.
    EXPECT_EQ(sheet.rows[1].value(QStringLiteral("Qty")), QStringLiteral("3"));
    EXPECT_EQ(sheet.rows[1].value(QStringLiteral("Code")), std::nullopt);

    // "name" and "Name" differ as keys but compare alike: the first in column order is read.
    EXPECT_EQ(readSpreadsheetString(first, SpreadsheetAliases{"NAME"}), QStringLiteral("  Pens  "));
}

// The values 1,2,3 meet the headers a,b,a: the key a is made by the first column, and the third
// column then replaces 1 with 3. The keys therefore stay a, b, with no second a.
TEST(CsvReaderTest, DuplicateHeadersKeepTheFirstPlaceAndTheLastValue) {
    const SpreadsheetSheet sheet = csvSheetFromBytes("a,b,a\r\n1,2,3\r\n", QString());
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0].keys->keys, (QStringList{"a", "b"}));
    EXPECT_EQ(sheet.rows[0].value(QStringLiteral("a")), QStringLiteral("3"));
}

// Most exporters and every Linux tool end lines with LF alone, old Mac
// programs with CR: each file reads as the same sheet as its CR LF twin.
TEST(CsvReaderTest, FilesOfEveryLineEndReadAlike) {
    for (const char* end : {"\r\n", "\n", "\r"}) {
        // Names the line end in a failure message as hex, such as 0d0a, since the raw characters
        // would not be visible.
        SCOPED_TRACE(QByteArray(end).toHex().toStdString());
        const QByteArray bytes = QByteArray("name,qty") + end + "Pens,3" + end + "Ink,4" + end;
        const SpreadsheetSheet sheet = csvSheetFromBytes(bytes, QString());
        EXPECT_EQ(sheet.headers, (QStringList{"name", "qty"}));
        ASSERT_EQ(sheet.rows.size(), 2u);
        EXPECT_EQ(sheet.rows[1].value(QStringLiteral("name")), QStringLiteral("Ink"));
        EXPECT_EQ(sheet.rows[1].value(QStringLiteral("qty")), QStringLiteral("4"));
    }
}

// Bytes that are not valid UTF-8 must be refused rather than read with replacement characters,
// which would put damaged names into the imported data.
TEST(CsvReaderTest, InvalidUtf8IsAFileError) {
    const QString path = QStringLiteral("/data/old.csv");
    // Three ways to be invalid: bytes of a one-byte code page, a sequence that would decode to the
    // surrogate U+D800, and the first two bytes of a three-byte character at the end of the file.
    for (const QByteArray& bytes : {QByteArray("name\r\n\xC7\xD3\xE3\r\n"), // Windows-1256 Arabic
                                    QByteArray("name\r\n\xED\xA0\x80\r\n"), // an encoded surrogate
                                    QByteArray("name\r\nab\xE2\x82")}) {    // cut inside a character
        // Returning normally is the failure here. An exception of another type leaves the test
        // body, and GoogleTest reports that as a failure too.
        try {
            csvSheetFromBytes(bytes, path);
            ADD_FAILURE() << "accepted " << bytes.toHex().toStdString();
        } catch (const FileAccessError& e) {
            EXPECT_EQ(e.path(), path);
            // The text shown to the user must name the file as well, not just the exception's own
            // field.
            EXPECT_TRUE(friendlyError(e).contains(path));
        }
    }
}

// Headers are compared in a reduced form: lower case, with spaces and hyphens turned into
// underscores, runs of these made one and those at the ends dropped. Parentheses and the Arabic
// vowel mark vanish, but an alif with hamza stays distinct from a plain one. A header of spaces
// reduces to an empty string.
TEST(SpreadsheetCellsTest, HeaderComparisonForm) {
    const std::pair<const char*, const char*> cases[] = {
        {" Unit Price ", "unit_price"},
        {"unit-price", "unit_price"},
        {"UNIT_PRICE", "unit_price"},
        {"__a__b__", "a_b"},
        {"اسم الصنف", "اسم_الصنف"},
        {"إسم", "إسم"},
        {"الاسمُ", "الاسم"},
        {"Qty (pcs)", "qty_pcs"},
        {"  ", ""},
        {"\xEF\xBB\xBFname", "name"},
        {"Ünït", "ünït"},
        {"a1-b2", "a1_b2"},
    };
    for (const auto& [header, form] : cases)
        EXPECT_EQ(normalizeSpreadsheetHeader(QString::fromUtf8(header)), QString::fromUtf8(form)) << header;
}

// The caller's alias order decides, not the column order in the file. The data row has an empty
// Qty and 7 under stock_quantity.
TEST(SpreadsheetCellsTest, TheFirstAliasTheFileHasDecidesEvenWhenItsCellIsBlank) {
    const SpreadsheetSheet sheet = csvSheetFromBytes("Qty,stock_quantity,x\r\n,7,1\r\n", QString());
    ASSERT_EQ(sheet.rows.size(), 1u);
    // With stock_quantity first the result is 7. With qty first, that column exists and is chosen,
    // so its blank cell gives no value and 7 is not used as a fallback.
    EXPECT_EQ(readSpreadsheetDouble(sheet.rows[0], SpreadsheetAliases{"stock_quantity", "qty"}), 7.0);
    EXPECT_EQ(readSpreadsheetDouble(sheet.rows[0], SpreadsheetAliases{"qty", "stock_quantity"}),
              std::nullopt);
    // When the file has none of the aliases, the answer is also no value, not an error.
    EXPECT_EQ(readSpreadsheetString(sheet.rows[0], SpreadsheetAliases{"missing"}), std::nullopt);
}

// A number is either read completely or not at all: a percent sign, parentheses or an inner space
// make the whole text invalid instead of giving the part before them. NaN, infinities and values
// too large for a double are refused, so callers get finite numbers.
TEST(SpreadsheetCellsTest, Numbers) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1250.5", 1250.5},
        {"١٬٢٥٠٫٥", 1250.5}, // Arabic-Indic digits and separators
        {"1,250.50", 1250.5},
        {"12,5", 125.0}, // a comma always groups thousands
        {" -7 ", -7.0},
        {"+.5", 0.5},
        {"3.", 3.0},
        {"1e3", 1000.0},
        {"5%", std::nullopt},
        {"(5)", std::nullopt},
        {"۱۲", std::nullopt}, // Persian digits are not converted
        {"NaN", std::nullopt},
        {"Infinity", std::nullopt},
        {"1e999", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {"1 2", std::nullopt},
    };
    // Exact comparison works here because the expected values, such as 1250.5 and 0.5, can be held
    // in a double without rounding.
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseSpreadsheetNumber(QString::fromUtf8(text)), value) << text;
}

// The order of the rules shows in the digit-only cases. 20260101 is tried as year, month and day
// first and succeeds; 20261301 fails there for month 13 and then fails as a serial, since it lies
// beyond 2958465, the serial of 31 December 9999. A five-digit 46023 goes to the serial rule and
// gives 1 January 2026.
TEST(SpreadsheetCellsTest, Dates) {
    // Shortens the table: a midnight wrapped in an optional, as the parser returns it.
    const auto day = [](int y, int m, int d) { return std::optional(at(y, m, d)); };
    const std::pair<const char*, std::optional<QDateTime>> cases[] = {
        {"46023", day(2026, 1, 1)},    // a serial
        {"46023.75", day(2026, 1, 1)}, // the time of day is dropped
        {"٤٦٠٢٣", day(2026, 1, 1)},    // Arabic-Indic digits count for serials
        {"20000", std::nullopt},       // not a serial, not a date
        {"20260101", day(2026, 1, 1)}, // compact dates before the serial rule
        {"20261301", std::nullopt},    // no such date, and far beyond the last serial
        {"2958465", day(9999, 12, 31)},
        {"2958466", std::nullopt},
        {"2026/01/01", day(2026, 1, 1)},
        {"2026-01-01", day(2026, 1, 1)},
        {"2026-02-30", std::nullopt},
        {"2026-01-01 10:30", std::optional(at(2026, 1, 1, 10, 30))},
        {"2026-01-01T08:00:00Z", std::optional(QDateTime(QDate(2026, 1, 1), QTime(8, 0), Qt::UTC))},
        {"2026-01-01T00:00:00.000Z", day(2026, 1, 1)}, // an xlsx date cell: that calendar date
        {"٢٠٢٦-٠١-٠١", std::nullopt},                  // date texts take Western digits only
        {"01/02/2026", std::nullopt},
        {"tomorrow", std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        // Presence is compared first, so a wrong refusal or a wrong acceptance is reported without
        // reading an empty optional.
        const auto got = parseSpreadsheetDate(QString::fromUtf8(text));
        EXPECT_EQ(got.has_value(), value.has_value()) << text;
        if (got && value) {
            // Compared as instants in milliseconds, so a result matches however its time zone is
            // stored.
            EXPECT_EQ(got->toMSecsSinceEpoch(), value->toMSecsSinceEpoch()) << text;
        }
    }
}

// Midnight UTC on 1 January is 19:00 on 31 December in New York. Converting a date cell to local
// time there would move it back a day, so the parser has to take the calendar date from the text
// and give local midnight.
TEST(SpreadsheetCellsTest, DateCellsKeepTheirCalendarDateWestOfGreenwich) {
    // Must be a named variable: the zone applies while the object lives, and the parsing below has
    // to happen within that time.
    ScopedTimeZone newYork("America/New_York");
    const auto got = parseSpreadsheetDate(QStringLiteral("2026-01-01T00:00:00.000Z"));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->date(), QDate(2026, 1, 1));
    EXPECT_EQ(got->time(), QTime(0, 0));
}

// Case and surrounding spaces do not matter, in English or in Arabic. A word outside the accepted
// ones gives no value rather than false, so ok and 2 can be told apart from a real no.
TEST(SpreadsheetCellsTest, YesAndNo) {
    const std::pair<const char*, std::optional<bool>> cases[] = {
        {"YES", true},    {" y ", true},       {"نعم", true},        {"صح", true},       {"1", true},
        {"Active", true}, {"no", false},       {"N", false},         {"لا", false},      {"خطأ", false},
        {"0", false},     {"inactive", false}, {"ok", std::nullopt}, {"", std::nullopt}, {"2", std::nullopt},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(parseSpreadsheetBool(QString::fromUtf8(text)), value) << text;
}

// ---- xlsx -------------------------------------------------------------------

SpreadsheetSheet readXlsx(const QByteArray& bytes, const XlsxReadLimits& limits = {}) {
    // Reads a workbook from memory; the path is a label that the size tests look for in the error
    // text. Without limits given, the defaults of XlsxReadLimits apply.
    return xlsxSheetFromBytes(bytes, QStringLiteral("/tmp/book.xlsx"), limits);
}

// Runs f and returns the message a user would see, or an empty string when nothing was thrown.
// File errors get the prefix "file: ", so a test that compares with a plain message also proves
// that the error was not a file error.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const FileAccessError& e) {
        return QStringLiteral("file: ") + friendlyError(e);
    } catch (const std::exception& e) {
        return friendlyError(e);
    }
    return {};
}

// Sends the different cell types through the reader in one sheet and checks the text each becomes.
// The typed readers work on this text later, so its exact form matters, for example the UTC form
// of dates.
TEST(XlsxReaderTest, CellKindsAndStylesGiveTheirTextForms) {
    XlsxFixture f;
    // Cells with t="s" refer to these by position: 0 is the header name, 1 a rich string whose
    // runs join to "Paper ", and 2 holds escaped control characters that must become CR LF.
    f.sharedStrings = {
        QStringLiteral("<t>name</t>"),
        QStringLiteral("<r><rPr><b/></rPr><t>Pa</t></r><r><t xml:space=\"preserve\">per </t></r>"
                       "<rPh sb=\"0\" eb=\"1\"><t>ぺ</t></rPh>"),
        QStringLiteral("<t>line_x000D__x000A_two</t>")};
    // Two custom formats that test how dates are recognised. The first has escaped hyphens and
    // real date letters; the second has a d in the colour name and another in quotes, neither of
    // which may turn a number into a date.
    f.numFmts = QStringLiteral("<numFmt numFmtId=\"164\" formatCode=\"yyyy\\-mm\\-dd hh:mm\"/>"
                               "<numFmt numFmtId=\"165\" formatCode=\"[Red]&quot;d&quot;0.00\"/>");
    // Styles: 0 general, 1 date (14), 2 date-time (164), 3 time (20), 4 a number whose text shows "d".
    f.cellXfs = QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                               "<xf numFmtId=\"20\"/><xf numFmtId=\"165\"/>");
    const QString header = QStringLiteral(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"inlineStr\"><is><t>int</t></is></c>"
        "<c r=\"C1\" t=\"inlineStr\"><is><t>dec</t></is></c><c r=\"D1\" "
        "t=\"inlineStr\"><is><t>date</t></is></c>"
        "<c r=\"E1\" t=\"inlineStr\"><is><t>stamp</t></is></c><c r=\"F1\" "
        "t=\"inlineStr\"><is><t>time</t></is></c>"
        "<c r=\"G1\" t=\"inlineStr\"><is><t>flag</t></is></c><c r=\"H1\" "
        "t=\"inlineStr\"><is><t>calc</t></is></c>"
        "<c r=\"I1\" t=\"inlineStr\"><is><t>err</t></is></c><c r=\"J1\" "
        "t=\"inlineStr\"><is><t>red</t></is></c></row>");
    // The styled numbers in this row show the conversions: 46023.5 with a date-time style is noon
    // on 1 January 2026, and 0.75 with the time style is three quarters of a day, 18:00:00. The
    // formula cell carries both a formula and a stored result, and the stored result is what gets
    // read.
    const QString row2 = QStringLiteral(
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"B2\"><v>-42</v></c><c r=\"C2\"><v>250.5</v></c>"
        "<c r=\"D2\" s=\"1\"><v>46023</v></c><c r=\"E2\" s=\"2\"><v>46023.5</v></c><c r=\"F2\" "
        "s=\"3\"><v>0.75</v></c>"
        "<c r=\"G2\" t=\"b\"><v>1</v></c><c r=\"H2\" t=\"str\"><f>A2&amp;\"x\"</f><v>Paper x</v></c>"
        "<c r=\"I2\" t=\"e\"><v>#N/A</v></c><c r=\"J2\" s=\"4\"><v>3</v></c></row>");
    // Number spellings are normalised: 007 becomes 7 and 2.5E-3 becomes 0.0025. The cells from D3
    // to F3 are left out, so G3 must be placed by its reference.
    const QString row3 = QStringLiteral(
        "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>2</v></c><c r=\"B3\"><v>007</v></c><c r=\"C3\"><v>2.5E-3</v></c>"
        "<c r=\"G3\" t=\"b\"><v>0</v></c></row>");
    f.sheets = {{QStringLiteral("Data"), header + row2 + row3}};
    const SpreadsheetSheet sheet = readXlsx(xlsxFixture(f));
    EXPECT_EQ(sheet.headers,
              (QStringList{"name", "int", "dec", "date", "stamp", "time", "flag", "calc", "err", "red"}));
    // The header row is not among the rows, so three sheet rows give two.
    ASSERT_EQ(sheet.rows.size(), 2u);
    const SpreadsheetRow& r = sheet.rows[0];
    EXPECT_EQ(r.value(QStringLiteral("name")), QStringLiteral("Paper "))
        << "rich runs joined, hints left out";
    EXPECT_EQ(r.value(QStringLiteral("int")), QStringLiteral("-42"));
    EXPECT_EQ(r.value(QStringLiteral("dec")), QStringLiteral("250.5"));
    EXPECT_EQ(r.value(QStringLiteral("date")), QStringLiteral("2026-01-01T00:00:00.000Z"));
    EXPECT_EQ(r.value(QStringLiteral("stamp")), QStringLiteral("2026-01-01T12:00:00.000Z"));
    EXPECT_EQ(r.value(QStringLiteral("time")), QStringLiteral("18:00:00"));
    EXPECT_EQ(r.value(QStringLiteral("flag")), QStringLiteral("true"));
    EXPECT_EQ(r.value(QStringLiteral("calc")), QStringLiteral("Paper x")) << "a formula's cached value";
    EXPECT_EQ(r.value(QStringLiteral("err")), QStringLiteral("#N/A"));
    EXPECT_EQ(r.value(QStringLiteral("red")), QStringLiteral("3")) << "quoted text in a format is no date";
    const SpreadsheetRow& r3 = sheet.rows[1];
    // Each _xHHHH_ escape stands for one character, so the two that touch give CR and LF.
    EXPECT_EQ(r3.value(QStringLiteral("name")), QStringLiteral("line\r\ntwo"));
    EXPECT_EQ(r3.value(QStringLiteral("int")), QStringLiteral("7"));
    EXPECT_EQ(r3.value(QStringLiteral("dec")), QStringLiteral("0.0025"));
    EXPECT_EQ(r3.value(QStringLiteral("flag")), QStringLiteral("false"));
    // Joins the two halves: the text made from the date cell goes through the date reader and
    // comes back as the same calendar day.
    EXPECT_EQ(readSpreadsheetDate(r, SpreadsheetAliases{"date"}), std::optional(at(2026, 1, 1)));
}

// In the 1904 date system serial 0 is 1 January 1904, so the workbook's setting has to reach the
// date conversion. The second column checks that 250.0 keeps its written fraction instead of
// becoming 250.
TEST(XlsxReaderTest, DatesOfThe1904SystemAndDecimalsWithoutFraction) {
    XlsxFixture f;
    f.date1904 = true;
    f.cellXfs = QStringLiteral("<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>");
    f.sheets = {
        {QStringLiteral("S"), QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>d</t></is></c>"
                                             "<c r=\"B1\" t=\"inlineStr\"><is><t>n</t></is></c></row>"
                                             "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>0</v></c>"
                                             "<c r=\"B2\"><v>250.0</v></c></row>")}};
    const SpreadsheetSheet sheet = readXlsx(xlsxFixture(f));
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0].value(QStringLiteral("d")), QStringLiteral("1904-01-01T00:00:00.000Z"));
    EXPECT_EQ(sheet.rows[0].value(QStringLiteral("n")), QStringLiteral("250.0"));
}

// Covers three ways a sheet leaves things out: rows that are skipped, columns that are skipped,
// and a cell without a reference, which takes the column after the one before it.
TEST(XlsxReaderTest, SparseCellsFindTheirColumnsAndTheFirstSheetWithRowsIsRead) {
    XlsxFixture f;
    // The first sheet has a cell with a style but no value, which does not count as content, so
    // the reader moves on to Items. Later also has rows, but the search has ended by then.
    f.sheets = {
        {QStringLiteral("Empty"), QStringLiteral("<row r=\"1\"><c r=\"A1\" s=\"0\"/></row>")},
        {QStringLiteral("Items"),
         QStringLiteral("<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>lost</t></is></c></row>"
                        "<row r=\"7\"><c r=\"D7\"><v>5</v></c><c><v>6</v></c></row>")},
        {QStringLiteral("Later"), inlineRows({{"never"}, {"read"}})},
    };
    const SpreadsheetSheet sheet = readXlsx(xlsxFixture(f));
    // Row 1 is the header row even when empty, as wide as the widest used column (E).
    EXPECT_EQ(sheet.headers, (QStringList{"", "", "", "", ""}));
    // The five empty headers are one key, read from its last column (E): row 2 has nothing there.
    ASSERT_EQ(sheet.rows.size(), 1u);
    // Row 7 holds 5 in D and 6 in the cell after it, so E is the last of the empty headers and
    // gives the value. The text "lost" in A2 is not under that column, so row 2 disappears.
    EXPECT_EQ(sheet.rows[0].value(QString()), QStringLiteral("6"));

    // Puts a header row in front of the same data. Now E has a name of its own, and the last
    // column with an empty header is D, so the empty key changes from reading 6 to reading 5.
    f.sheets[1].second = QStringLiteral("<row r=\"1\"><c r=\"B1\" t=\"inlineStr\"><is><t>qty</t></is></c>"
                                        "<c r=\"E1\" t=\"inlineStr\"><is><t>next</t></is></c></row>") +
                         f.sheets[1].second;
    const SpreadsheetSheet withHeaders = readXlsx(xlsxFixture(f));
    EXPECT_EQ(withHeaders.headers, (QStringList{"", "qty", "", "", "next"}));
    ASSERT_EQ(withHeaders.rows.size(), 1u) << "row 2 has its only cell under A, whose key reads D";
    // The three empty headers share one key, which keeps the place of the first of them, column A.
    EXPECT_EQ(withHeaders.rows[0].keys->keys, (QStringList{"", "qty", "next"}));
    EXPECT_EQ(withHeaders.rows[0].value(QString()), QStringLiteral("5")) << "D7";
    EXPECT_EQ(withHeaders.rows[0].value(QStringLiteral("next")), QStringLiteral("6")) << "the cell after D7";
}

// The value in Z9 alone makes the sheet 26 columns wide, although the header row ends at C. Rows 2
// to 8 are not in the file and do not appear as empty rows.
TEST(XlsxReaderTest, TheHeaderRowIsAsWideAsTheWidestUsedColumn) {
    XlsxFixture f;
    f.sheets = {{QStringLiteral("S"),
                 QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
                                "<c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c></row>"
                                "<row r=\"9\"><c r=\"C9\"><v>3</v></c><c r=\"Z9\"><v>1</v></c></row>")}};
    const SpreadsheetSheet sheet = readXlsx(xlsxFixture(f));
    ASSERT_EQ(sheet.headers.size(), 26);
    EXPECT_EQ(sheet.headers.mid(0, 3), (QStringList{"a", "", "c"}));
    ASSERT_EQ(sheet.rows.size(), 1u);
    EXPECT_EQ(sheet.rows[0].value(QStringLiteral("c")), QStringLiteral("3"));
    // Column a exists but row 9 has no cell there, so the lookup gives no value rather than an
    // empty string.
    EXPECT_EQ(sheet.rows[0].value(QStringLiteral("a")), std::nullopt);
    EXPECT_EQ(sheet.rows[0].value(QString()), QStringLiteral("1"))
        << "the empty headers read their last column, Z";
}

// XFD is column 16384 (24 x 676 + 6 x 26 + 4), the last one an xlsx sheet can have. 50,000 rows of
// that width would come to about 819 million cells, while the file holds 50,001.
TEST(XlsxReaderTest, ASheetClaimingTheLastColumnOnEveryRowCostsOnlyItsCells) {
    // Each row's one cell sits in column XFD: read densely, 50,000 such rows
    // would take some 25 GB; held as the cells they are, a few megabytes.
    QString rows = QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>name</t></is></c></row>");
    // Rows 2 to 50001 make 50,000 data rows; arg puts r into both places marked %1.
    for (int r = 2; r <= 50001; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"XFD%1\"><v>1</v></c></row>").arg(r);
    XlsxFixture f;
    f.sheets = {{QStringLiteral("Wide"), rows}};
    const SpreadsheetSheet sheet = readXlsx(xlsxFixture(f));
    EXPECT_EQ(sheet.headers.size(), 16384);
    EXPECT_EQ(sheet.rows.size(), 50000u) << "every row has a value under the empty headers";
    // The name column is A, where the data rows have no cell, so the wide rows must not supply a
    // value for it.
    EXPECT_EQ(readSpreadsheetString(sheet.rows[0], SpreadsheetAliases{"name"}), std::nullopt);
}

// Whatever is wrong inside the package, the user gets the same message that the file could not be
// decoded. Each fixture has one defect, so a refusal can be traced to it.
TEST(XlsxReaderTest, BrokenAndHostilePackagesAreRefused) {
    const QString decode = xlsxDecodeErrorMessage();
    // The text starts with the signature of a zip entry but has nothing valid after it, so a check
    // of the first bytes alone would let it pass. The next case is the reverse: a proper zip
    // without a workbook in it.
    EXPECT_EQ(errorOf([] { readXlsx("PK\x03\x04 not really a zip"); }), decode);
    EXPECT_EQ(errorOf([] { readXlsx(zipPackage({{"hello.txt", "hi"}})); }), decode) << "no workbook";

    // The sheet itself is valid, so the refusal must come from the added shared strings. The
    // entity would expand to just 30 characters, which shows that the document type is refused as
    // such and not for its size.
    XlsxFixture entity;
    entity.sheets = {{QStringLiteral("S"), inlineRows({{"name"}, {"x"}})}};
    entity.extraParts = {
        {QStringLiteral("xl/sharedStrings.xml"),
         "<?xml version=\"1.0\"?><!DOCTYPE sst [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
         "<sst><si><t>&b;</t></si></sst>"}};
    EXPECT_EQ(errorOf([&] { readXlsx(xlsxFixture(entity)); }), decode) << "no DTD, no entities";

    // One fixture is reused with new sheet content for each defect: a string index 9 with no such
    // string, a reference with the digit before the letter, and a cell that is not closed before
    // its row ends.
    XlsxFixture broken;
    broken.sheets = {
        {QStringLiteral("S"), QStringLiteral("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>9</v></c></row>")}};
    EXPECT_EQ(errorOf([&] { readXlsx(xlsxFixture(broken)); }), decode) << "a shared string that is not there";
    broken.sheets[0].second = QStringLiteral("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>");
    EXPECT_EQ(errorOf([&] { readXlsx(xlsxFixture(broken)); }), decode) << "a reference that names no cell";
    broken.sheets[0].second = QStringLiteral("<row r=\"1\"><c r=\"A1\"><v>1</v></row>");
    EXPECT_EQ(errorOf([&] { readXlsx(xlsxFixture(broken)); }), decode) << "XML out of step";

    // This package is well formed but has no values: one sheet has no rows and the other a single
    // empty row. The user is told so with a message of its own, not the decode message.
    XlsxFixture empty;
    empty.sheets = {{QStringLiteral("S"), QString()},
                    {QStringLiteral("T"), QStringLiteral("<row r=\"3\"/>")}};
    EXPECT_EQ(errorOf([&] { readXlsx(xlsxFixture(empty)); }), xlsxNoSheetsMessage());
}

// Tests the two limits separately: the size of the file itself, and the size of what it unpacks
// to. Both are reported as file errors that carry the "file: " prefix from errorOf.
TEST(XlsxReaderTest, ZipBombsAndOversizedFilesAreFileErrors) {
    XlsxFixture bomb;
    // 4 MB of one repeated cell deflates to a few kilobytes.
    const QString cell =
        QStringLiteral("<c t=\"inlineStr\"><is><t>aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</t></is></c>");
    // The integer division gives as many whole cells as fit in 4 MiB, so the XML stays well
    // formed. The cells have no reference and simply follow one another.
    const QString filler = cell.repeated(4 * 1024 * 1024 / cell.size());
    bomb.sheets = {
        {QStringLiteral("S"), QStringLiteral("<row r=\"1\">") + filler + QStringLiteral("</row>")}};
    const QByteArray bytes = xlsxFixture(bomb);
    // Makes sure that the packed file is far below the 1 MiB file limit set next. Otherwise the
    // refusal could come from that limit, and the unpacked one would not be tested.
    ASSERT_LT(bytes.size(), 200 * 1024);
    const XlsxReadLimits limits{.maxFileBytes = 1024 * 1024, .maxUncompressedBytes = 2 * 1024 * 1024};
    // About 4 MiB of XML against an unpacked limit of 2 MiB: the file size passes, so the refusal
    // is due to the unpacked size.
    const QString refused = errorOf([&] { readXlsx(bytes, limits); });
    EXPECT_TRUE(refused.startsWith(QStringLiteral("file: "))) << refused.toStdString();
    EXPECT_TRUE(refused.contains(QStringLiteral("/tmp/book.xlsx")));

    // The same bytes with a file limit of 1024. Deflate reaches roughly 1000 to 1 at best, so 4
    // MiB still needs about 4 KB and exceeds it.
    const QString tooBig = errorOf([&] { readXlsx(bytes, {.maxFileBytes = 1024}); });
    EXPECT_TRUE(tooBig.startsWith(QStringLiteral("file: "))) << tooBig.toStdString();

    QTemporaryDir dir;
    const QString path = writeTestFile(dir, QStringLiteral("big.xlsx"), bytes);
    // Reading by path must apply the file limit as reading from memory does, and a file that does
    // not exist gives the same type of error.
    EXPECT_THROW(readExcelSheet(path, {.maxFileBytes = 1024}), FileAccessError);
    EXPECT_THROW(readExcelSheet(dir.filePath(QStringLiteral("missing.xlsx"))), FileAccessError);
}

// The choice rests on the name, not the content: the same CSV text is written three times, and it
// is read as CSV under the upper-case .CSV name alone. With .xls or no extension it goes to the
// xlsx reader, which cannot decode it.
TEST(SpreadsheetImportReadTest, TheExtensionChoosesTheReader) {
    QTemporaryDir dir;
    const QByteArray csv = "name,qty\r\nPens,3\r\n";
    const SpreadsheetSheet upper =
        SpreadsheetImportService::readSheet(writeTestFile(dir, QStringLiteral("ITEMS.CSV"), csv));
    EXPECT_EQ(upper.rows.size(), 1u);
    EXPECT_EQ(errorOf([&] {
                  SpreadsheetImportService::readSheet(writeTestFile(dir, QStringLiteral("old.xls"), csv));
              }),
              xlsxDecodeErrorMessage());
    EXPECT_EQ(errorOf([&] {
                  SpreadsheetImportService::readSheet(writeTestFile(dir, QStringLiteral("noext"), csv));
              }),
              xlsxDecodeErrorMessage());
}

// The fake dialogs give out the prepared answers in order and record what was asked. The empty
// second answer stands for a cancelled dialog and must come back as no value, not as an empty
// path.
TEST(SpreadsheetImportReadTest, TheFilePickerAsksForOneSpreadsheet) {
    RecordingFileDialogs dialogs;
    dialogs.answers = {QStringLiteral("/tmp/a.xlsx"), QString()};
    EXPECT_EQ(SpreadsheetImportService::pickSpreadsheetFile(dialogs).result(), QStringLiteral("/tmp/a.xlsx"));
    EXPECT_EQ(SpreadsheetImportService::pickSpreadsheetFile(dialogs).result(), std::nullopt);
    // Checked with ASSERT before indexing: two picks must have opened two dialogs, each recorded
    // with its file type filters.
    ASSERT_EQ(dialogs.openCalls.size(), 2u);
    ASSERT_EQ(dialogs.openCalls[0].size(), 1u);
    EXPECT_EQ(dialogs.openCalls[0][0].label, QStringLiteral("Spreadsheet"));
    // The order counts in this comparison, so xlsx has to come before csv.
    EXPECT_EQ(dialogs.openCalls[0][0].extensions, (QStringList{"xlsx", "csv"}));
}

} // namespace spreadsheet_reading_tests
} // namespace tamvoria::test
