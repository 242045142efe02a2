// The workbooks read back cell by cell with our own reader, one of each kind
// cross-checked with openpyxl (cells, merges, direction, sheet names, styles),
// and saving into the documents folder under a safe name.
#include "core/services/excel_service.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/services/xlsx_workbook_writer.h"
#include "spreadsheet_test_support.h"

#include <QProcess>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace excel_workbook_tests {

using Json = nlohmann::json;

// Each workbook is built from small figures, read back as text by cell reference, and for most
// kinds also handed to a Python script whose JSON answer shows what the text view cannot: types,
// fills, fonts, merges and direction. This helper insists on a single sheet and returns a
// reference into the caller's vector, so that vector must outlive its use; a temporary passed
// inside one expectCells call lives just long enough. The later tests cover file names and
// folders, number formats by currency decimals, and sums that carry binary rests.
const XlsxWorksheetCells& onlySheet(const std::vector<XlsxWorksheetCells>& sheets) {
    EXPECT_EQ(sheets.size(), 1u);
    return sheets.front();
}

// (reference, text) pairs a sheet must hold; a null text means no value.
void expectCells(const XlsxWorksheetCells& sheet,
                 const std::vector<std::pair<const char*, const char*>>& cells) {
    // Numbers are compared as the text the reader gives, so 1000.5 is written "1000.5". A null
    // also matches a cell that has a style but no value, such as the filled blanks of a totals
    // row.
    for (const auto& [ref, text] : cells) {
        const auto got = sheet.cell(QString::fromLatin1(ref));
        if (text)
            EXPECT_EQ(got, std::optional(QString::fromUtf8(text))) << sheet.name.toStdString() << " " << ref;
        else
            EXPECT_EQ(got, std::nullopt) << sheet.name.toStdString() << " " << ref;
    }
}

// The python that has openpyxl (the system's, when another comes first on the path).
QString openpyxlPython() {
    // The fixed path is tried first and the bare name, found through the path variable, second;
    // the first that can import the module wins.
    for (const QString& candidate : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
        QProcess p;
        p.start(candidate, {QStringLiteral("-c"), QStringLiteral("import openpyxl")});
        // A program that cannot be started makes waitForFinished return false, and a failed import
        // gives a non-zero exit code, so both lead on to the next candidate.
        if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
            return candidate;
    }
    // An empty string tells openpyxlView that no usable interpreter was found.
    return {};
}

// What openpyxl reads from the workbook.
Json openpyxlView(const QByteArray& bytes) {
    // Static, so the search for an interpreter runs once per test process and its result, even an
    // empty one, is reused by later calls.
    static const QString python = openpyxlPython();
    if (python.isEmpty()) {
        // A missing interpreter is a failure, not a skip. The empty object returned has no
        // "sheets" key, which expectShape checks before it looks further.
        ADD_FAILURE() << "python3 with openpyxl is needed (scripts/install-deps.sh)";
        return Json::object();
    }
    // The directory is deleted when this function returns, so the script has to finish reading the
    // workbook before then; waitForFinished below sees to that.
    QTemporaryDir dir;
    const QString path = writeTestFile(dir, QStringLiteral("book.xlsx"), bytes);
    QProcess p;
    // The tests directory is a string literal from a macro and joins the script's relative path at
    // compile time; the workbook's path is the script's one argument.
    p.start(python, {QStringLiteral(QUORVANE_TESTS_DIR "/tools/xlsx_cross_check.py"), path});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // With exceptions turned off, output that is not JSON gives a discarded value instead of a
    // throw, and expectShape then fails on the absent "sheets" key.
    return Json::parse(p.readAllStandardOutput().toStdString(), nullptr, false);
}

// Gives the Arabic sheet names as byte strings, the form in which the JSON view holds them.
std::string utf8(const char* text) {
    return std::string(text);
}

// Sheet names, direction and merged ranges, and no formula anywhere.
void expectShape(const Json& view, const std::vector<std::string>& names, bool rtl,
                 const std::vector<std::string>& merges = {}) {
    // An assertion rather than an expectation, because everything after it indexes into the
    // sheets.
    ASSERT_TRUE(view.contains("sheets"));
    std::vector<std::string> got;
    for (const auto& s : view["sheets"])
        got.push_back(s["name"]);
    // Compares the whole list, so an extra sheet or another order fails as well.
    EXPECT_EQ(got, names);
    // Direction and merges are checked on the first sheet alone, while the search for formulas
    // below goes through every sheet. Leaving out the merges argument demands that there are none.
    EXPECT_EQ(view["sheets"][0]["rtl"].get<bool>(), rtl);
    EXPECT_EQ(view["sheets"][0]["merges"].get<std::vector<std::string>>(), merges);
    // openpyxl gives a formula cell the data type "f", so a note starting with an equals sign
    // would show up here if it had been written as a formula.
    for (const auto& s : view["sheets"])
        for (const auto& [ref, cell] : s["cells"].items())
            EXPECT_NE(cell["type"], "f") << ref;
}

// Returns a reference into the view, which must outlive it. The lookup is on a constant object and
// adds nothing, so the sheet and the cell have to be present in the view.
const Json& cellOf(const Json& view, const char* ref, int sheet = 0) {
    return view["sheets"][sheet]["cells"][ref];
}

// The figures agree with each other: an opening 500 plus a debit of 100 is 600, less a credit of
// 40 is 560, the closing balance.
AccountLedger sampleLedger() {
    AccountLedger ledger{.accountCode = QStringLiteral("1100"),
                         .accountName = QStringLiteral("Cash"),
                         .accountNameAr = QStringLiteral("الصندوق"),
                         .openingBalance = 500,
                         .closingBalance = 560,
                         .fromDate = at(2025, 3, 1)};
    // The description looks like a formula on purpose, and this entry has a reference of its own.
    ledger.addEntry(QStringLiteral("JV-000001"), at(2025, 3, 1, 10), QStringLiteral("=SUM(A1:A9)"), 100, 0, 600,
                    QStringLiteral("INV-1"));
    // Has no reference, so the statement is expected to show the journal number JV-000002 in that
    // column.
    ledger.addEntry(QStringLiteral("JV-000002"), at(2025, 3, 2, 9), QStringLiteral("ردّ"), 0, 40, 560, std::nullopt);
    return ledger;
}

// The sheet has three title rows, a blank row 4, the header in row 5 and the opening balance in
// row 6. Entries start in row 7 and the closing balance follows the last one, here in row 9.
TEST(ExcelWorkbooksTest, AccountStatementCellByCell) {
    const QByteArray bytes = ExcelService::generateAccountStatementExcel(
        QStringLiteral("TAMVORIA"), QStringLiteral("متجر النور"), sampleLedger(), 2);
    // Kept in a variable of its own because the sheet taken from it below is a reference into this
    // vector.
    const auto sheets = readXlsxWorksheets(bytes);
    const XlsxWorksheetCells& sheet = onlySheet(sheets);
    EXPECT_EQ(sheet.name, QStringLiteral("كشف حساب"));
    // The Arabic names take the first two rows and the English account name goes beside the code.
    // A zero side of an entry is left blank, not written as 0: E7 for the debit entry and D8 for
    // the credit entry.
    expectCells(sheet, {{"A1", "متجر النور"},
                        {"A2", "كشف حساب: الصندوق"},
                        {"A3", "كود الحساب: 1100 | Cash"},
                        {"A4", nullptr},
                        {"A5", "التاريخ"},
                        {"B5", "الوصف"},
                        {"C5", "المرجع"},
                        {"D5", "مدين"},
                        {"E5", "دائن"},
                        {"F5", "الرصيد"},
                        {"A6", nullptr},
                        {"B6", "الرصيد الافتتاحي في 2025/03/01"},
                        {"F6", "500"},
                        {"A7", "2025/03/01"},
                        {"B7", "=SUM(A1:A9)"},
                        {"C7", "INV-1"},
                        {"D7", "100"},
                        {"E7", nullptr},
                        {"F7", "600"},
                        {"A8", "2025/03/02"},
                        {"B8", "ردّ"},
                        {"C8", "JV-000002"},
                        {"D8", nullptr},
                        {"E8", "40"},
                        {"F8", "560"},
                        {"A9", "الرصيد الختامي"},
                        {"F9", "560"},
                        {"A10", nullptr}});

    const Json view = openpyxlView(bytes);
    // This sheet is left to right despite its Arabic text, and each title is merged over the six
    // columns A to F.
    expectShape(view, {utf8("كشف حساب")}, false, {"A1:F1", "A2:F2", "A3:F3"});
    EXPECT_EQ(cellOf(view, "B7")["type"], "s") << "a text that looks like a formula stays text";
    // The view keeps JSON types, so this also proves that the amount was stored as a number and
    // not as text.
    EXPECT_EQ(cellOf(view, "D7")["value"], 100);
    EXPECT_TRUE(cellOf(view, "A1")["bold"].get<bool>());
    EXPECT_EQ(cellOf(view, "A1")["size"], 16);
    EXPECT_TRUE(cellOf(view, "A3")["centred"].get<bool>());
    // Fills are read as eight hex digits with the alpha pair first. Header, opening and closing
    // rows each have a colour of their own.
    EXPECT_EQ(cellOf(view, "C5")["fill"], "FFBBDEFB");
    EXPECT_EQ(cellOf(view, "C5")["size"], 12);
    EXPECT_EQ(cellOf(view, "F6")["fill"], "FFF5F5F5");
    EXPECT_EQ(cellOf(view, "A9")["fill"], "FFE0E0E0");
    const auto widths = view["sheets"][0]["widths"];
    // A difference of up to one unit is allowed, so the widths need not be read back exactly.
    EXPECT_NEAR(widths["B"].get<double>(), 35, 1);
    EXPECT_NEAR(widths["F"].get<double>(), 15, 1);
}

// A statement's notes reach the workbook as the UTF-8 the ledger keeps: a
// note longer than a cell holds is cut at the cell's 32,767 characters
// rather than failing the export, and a long Arabic note, more bytes than
// that but fewer characters, is kept whole.
TEST(ExcelWorkbooksTest, AccountStatementNotesLongerThanACell) {
    AccountLedger ledger{.accountCode = QStringLiteral("1100"), .accountName = QStringLiteral("Cash")};
    const QString latin(40000, QLatin1Char('x'));
    // U+0628 takes two bytes in UTF-8, so 20,000 of them are 40,000 bytes: over 32,767 when
    // counted as bytes, under it when counted as characters. A cut made by bytes would shorten
    // this note.
    const QString arabic(20000, QChar(0x0628));
    ledger.addEntry(QStringLiteral("JV-1"), at(2025, 3, 1, 10), latin, 1, 0, 1, std::nullopt);
    ledger.addEntry(QStringLiteral("JV-2"), at(2025, 3, 1, 11), arabic, 1, 0, 2, QStringLiteral("INV-2"));
    const auto sheets = readXlsxWorksheets(
        ExcelService::generateAccountStatementExcel(QStringLiteral("TAMVORIA"), std::nullopt, ledger, 2));
    const XlsxWorksheetCells& sheet = onlySheet(sheets);
    EXPECT_EQ(sheet.cell(QStringLiteral("B7")), latin.left(32767));
    EXPECT_EQ(sheet.cell(QStringLiteral("B8")), arabic);
    // The cells after the long notes are checked too, so that the cut is known to end the note
    // alone and leave the rest of its row and the next row in place.
    EXPECT_EQ(sheet.cell(QStringLiteral("C7")), QStringLiteral("JV-1"));
    EXPECT_EQ(sheet.cell(QStringLiteral("C8")), QStringLiteral("INV-2"));
    EXPECT_EQ(sheet.cell(QStringLiteral("A8")), QStringLiteral("2025/03/01"));
}

// The statement the screen saves is encoded into a file and copied into the
// documents folder a block at a time (here a workbook of many blocks): the
// saved file is the encoded one byte for byte, and reads back row by row as
// the workbook made as bytes does.
TEST(ExcelWorkbooksTest, AccountStatementSavedFromItsEncodedFile) {
    AccountLedger ledger{.accountCode = QStringLiteral("1100"),
                         .accountName = QStringLiteral("Cash"),
                         .accountNameAr = QStringLiteral("الصندوق"),
                         .openingBalance = 0};
    constexpr int kRows = 30000;
    double balance = 0;
    for (int n = 1; n <= kRows; ++n) {
        // Two entries in three are debits and every third is a credit: entry 1 debits 0.125, entry
        // 3 credits 1.5. Multiples of an eighth are exact in binary, so the amounts themselves
        // bring no rounding into the comparison.
        const double debit = n % 3 ? n * 0.125 : 0;
        const double credit = n % 3 ? 0 : n * 0.5;
        balance = nextRunningBalance(balance, debit, credit, true);
        // Days run from 1 to 28, which exist in every month. Entry 1 falls on 2025/02/02, the date
        // expected in A7 below.
        ledger.addEntry(QStringLiteral("JV-%1").arg(n, 6, 10, QChar(u'0')), at(2025, 1 + n % 12, 1 + n % 28, 9),
                        QStringLiteral(u"فاتورة مبيعات رقم %1").arg(n), debit, credit, balance,
                        n % 5 ? std::optional(QStringLiteral("INV-%1").arg(n)) : std::nullopt);
    }
    // Known only once the loop has run, so it is set before either workbook is made.
    ledger.closingBalance = balance;
    // The same ledger goes through both routes, as bytes here and as an encoded file below, so
    // that the results can be compared.
    const QByteArray asBytes = ExcelService::generateAccountStatementExcel(
        QStringLiteral("TAMVORIA"), QStringLiteral("متجر النور"), ledger, 2);

    QTemporaryDir root;
    // The test never creates this folder; saving has to make it.
    const QString docs = root.filePath(QStringLiteral("Documents"));
    const XlsxEncodedWorkbook encoded = ExcelService::encodeAccountStatementExcel(
        QStringLiteral("TAMVORIA"), QStringLiteral("متجر النور"), ledger, 2);
    const QString path = ExcelService::saveExcel(encoded, QStringLiteral("account_statement_1100"), docs);
    EXPECT_EQ(path, docs + QStringLiteral("/account_statement_1100.xlsx"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray savedBytes = saved.readAll();
    // 786,432 bytes as a lower bound keeps the workbook large enough to need several rounds of
    // copying; a smaller one would prove little about the joins between blocks.
    ASSERT_GT(savedBytes.size(), 3 * 256 * 1024) << "more than a few blocks";
    EXPECT_EQ(savedBytes, encoded.bytes());
    // The finished workbook must be the folder's only file, so no partial or temporary one may
    // stay behind.
    EXPECT_EQ(QDir(docs).entryList(QDir::Files), QStringList{QStringLiteral("account_statement_1100.xlsx")});

    const auto fileSheets = readXlsxWorksheets(savedBytes);
    const auto bytesSheets = readXlsxWorksheets(asBytes);
    const XlsxWorksheetCells& fromFile = onlySheet(fileSheets);
    const XlsxWorksheetCells& fromBytes = onlySheet(bytesSheets);
    EXPECT_EQ(fromFile.name, QStringLiteral("كشف حساب"));
    // Equal row counts are settled first, since the loop below looks up each row number of one
    // sheet in the other.
    ASSERT_EQ(fromFile.rows.size(), fromBytes.rows.size());
    // The blank row 4 holds no cells and is not counted, although it does take a number: 30,000
    // entries fill rows 7 to 30006, and the closing balance stands in row 30007.
    EXPECT_EQ(fromFile.rows.size(), size_t(kRows + 6)) << "titles, header, opening, the rows, closing";
    // Asserts rather than expects, so the first row that differs ends the test instead of
    // reporting thousands of them.
    for (const auto& [row, cells] : fromBytes.rows)
        ASSERT_TRUE(fromFile.rows.at(row).cells == cells.cells) << "row " << row;
    // Entry n stands in row n + 6. Entry 5 is in row 11 and, as every fifth entry has no
    // reference, shows its journal number.
    expectCells(fromFile, {{"A1", "متجر النور"},
                           {"A7", "2025/02/02"},
                           {"B7", "فاتورة مبيعات رقم 1"},
                           {"C7", "INV-1"},
                           {"D7", "0.125"},
                           {"E7", nullptr},
                           {"C11", "JV-000005"},
                           {"A30007", "الرصيد الختامي"}});
    // The expected text is the balance at up to 15 significant digits, in the form the cell is
    // read back.
    EXPECT_EQ(fromFile.cell(QStringLiteral("F30007")), QString::number(balance, 'g', 15));
}

// With no entries the closing balance moves up to row 7, right under the opening one. Without an
// Arabic account name the second title ends after its colon, without an Arabic business name the
// first title falls back to the other name, and without a start date the opening label has no
// date.
TEST(ExcelWorkbooksTest, AccountStatementWithoutEntriesOrArabicName) {
    const AccountLedger ledger{.accountCode = QStringLiteral("5100"),
                               .accountName = QStringLiteral("Rent"),
                               .openingBalance = 0,
                               .closingBalance = 0};
    const auto sheets = readXlsxWorksheets(
        ExcelService::generateAccountStatementExcel(QStringLiteral("TAMVORIA"), std::nullopt, ledger, 2));
    expectCells(onlySheet(sheets), {{"A1", "TAMVORIA"},
                                    {"A2", "كشف حساب: "},
                                    {"A3", "كود الحساب: 5100 | Rent"},
                                    {"B6", "الرصيد الافتتاحي"},
                                    {"F6", "0"},
                                    {"A7", "الرصيد الختامي"},
                                    {"F7", "0"}});
}

// Here a zero is written as 0 on the side that has no amount, where the account statement leaves
// the cell blank.
TEST(ExcelWorkbooksTest, TrialBalance) {
    TrialBalance tb;
    // The second account has no Arabic name: B7 must stay blank and must not borrow the English
    // name, which has its own column.
    tb.entries = {{QStringLiteral("1100"), QStringLiteral("Cash"), QStringLiteral("الصندوق"), 1500, 0},
                  {QStringLiteral("4000"), QStringLiteral("Sales"), QString(), 0, 1500}};
    tb.totalDebit = 1500;
    tb.totalCredit = 1500;
    // The time of day does not reach the sheet; the third title shows the date alone.
    tb.asOfDate = at(2025, 3, 31, 23, 59);
    const QByteArray bytes =
        ExcelService::generateTrialBalanceExcel(QStringLiteral("TAMVORIA"), std::nullopt, tb, 2);
    expectCells(onlySheet(readXlsxWorksheets(bytes)), {{"A1", "TAMVORIA"},
                                                       {"A2", "ميزان المراجعة - Trial Balance"},
                                                       {"A3", "حتى تاريخ: 2025/03/31"},
                                                       {"A5", "كود الحساب"},
                                                       {"C5", "Account Name"},
                                                       {"E5", "دائن"},
                                                       {"A6", "1100"},
                                                       {"B6", "الصندوق"},
                                                       {"C6", "Cash"},
                                                       {"D6", "1500"},
                                                       {"E6", "0"},
                                                       {"A7", "4000"},
                                                       {"B7", nullptr},
                                                       {"C7", "Sales"},
                                                       {"D7", "0"},
                                                       {"E7", "1500"},
                                                       {"A8", "الإجمالي"},
                                                       {"B8", nullptr},
                                                       {"D8", "1500"},
                                                       {"E8", "1500"}});
    const Json view = openpyxlView(bytes);
    expectShape(view, {utf8("ميزان المراجعة")}, false, {"A1:E1", "A2:E2", "A3:E3"});
    // B8 and C8 have no value but must still be filled, so that the colour of the totals row runs
    // unbroken across the table.
    for (const char* ref : {"A8", "B8", "C8", "D8", "E8"})
        EXPECT_EQ(cellOf(view, ref)["fill"], "FFE0E0E0") << ref;
    EXPECT_NEAR(view["sheets"][0]["widths"]["C"].get<double>(), 30, 1);

    // Only the accounts are removed, and the totals line moves up to row 6 directly under the
    // header with nothing after it.
    tb.entries.clear();
    expectCells(onlySheet(readXlsxWorksheets(
                    ExcelService::generateTrialBalanceExcel(QStringLiteral("T"), {}, tb, 2))),
                {{"A6", "الإجمالي"}, {"A7", nullptr}});
}

// Revenue of 1000 less expenses of 1250 is a loss of 250.
TEST(ExcelWorkbooksTest, IncomeStatementWithALoss) {
    const AccountingEquation equation{.totalRevenue = 1000, .totalExpenses = 1250, .netIncome = -250};
    // The expense lines and the start date come before the revenue lines and the end date. Both
    // lists are written alike, so a swap would not stand out in the call, while the sheet prints
    // revenue first.
    const QByteArray bytes = ExcelService::generateIncomeStatementExcel(
        QStringLiteral("TAMVORIA"), QStringLiteral("متجر"), equation,
        {{QStringLiteral("Rent"), QStringLiteral("الإيجار"), 1250}}, QDate(2025, 1, 1),
        {{QStringLiteral("Sales"), QStringLiteral("المبيعات"), 1000}}, QDate(2025, 3, 31), 2);
    // Each section is a heading, its lines, a total and a blank row. The loss is told by the label
    // in A14, so B14 holds 250 without a minus sign.
    expectCells(onlySheet(readXlsxWorksheets(bytes)), {{"A2", "قائمة الدخل - Income Statement"},
                                                       {"A3", "من 2025/01/01 إلى 2025/03/31"},
                                                       {"A5", "البيان"},
                                                       {"B5", "المبلغ"},
                                                       {"C5", "Amount"},
                                                       {"A6", "الإيرادات - Revenue"},
                                                       {"A7", "المبيعات"},
                                                       {"B7", "1000"},
                                                       {"C7", "Sales"},
                                                       {"A8", "إجمالي الإيرادات"},
                                                       {"B8", "1000"},
                                                       {"A9", nullptr},
                                                       {"A10", "المصروفات - Expenses"},
                                                       {"A11", "الإيجار"},
                                                       {"B11", "1250"},
                                                       {"A12", "إجمالي المصروفات"},
                                                       {"B12", "1250"},
                                                       {"A13", nullptr},
                                                       {"A14", "صافي الخسارة"},
                                                       {"B14", "250"}});
    const Json view = openpyxlView(bytes);
    expectShape(view, {utf8("قائمة الدخل")}, false, {"A1:C1", "A2:C2", "A3:C3"});
    EXPECT_EQ(cellOf(view, "A5")["fill"], "FFC8E6C9");
    // The net line's fill belongs to the loss case checked here.
    EXPECT_EQ(cellOf(view, "B14")["fill"], "FFFFCDD2");
    EXPECT_TRUE(cellOf(view, "A14")["bold"].get<bool>());

    // Without lines each total follows its heading at once, which moves the expenses up to row 9
    // and the net line to row 12. A net result of exactly zero is labelled as a profit, not as a
    // loss.
    const QByteArray empty = ExcelService::generateIncomeStatementExcel(
        QStringLiteral("T"), {}, {.netIncome = 0}, {}, QDate(2025, 1, 1), {}, QDate(2025, 1, 31), 2);
    expectCells(onlySheet(readXlsxWorksheets(empty)), {{"A6", "الإيرادات - Revenue"},
                                                       {"A7", "إجمالي الإيرادات"},
                                                       {"A8", nullptr},
                                                       {"A9", "المصروفات - Expenses"},
                                                       {"A10", "إجمالي المصروفات"},
                                                       {"A11", nullptr},
                                                       {"A12", "صافي الربح"},
                                                       {"B12", "0"}});
}

TEST(ExcelWorkbooksTest, BalanceSheetWithALoss) {
    // The sheet balances once the loss is taken into equity: 750 less 250 is 500, and with
    // liabilities of 200 that makes 700, the same as the assets.
    const AccountingEquation equation{
        .totalAssets = 700, .totalLiabilities = 200, .totalEquity = 750, .netIncome = -250};
    // In the call the equity lines come before the liability lines, the reverse of their order on
    // the sheet. The assets go in right after the date.
    const QByteArray bytes = ExcelService::generateBalanceSheetExcel(
        QDate(2025, 3, 31), {{QStringLiteral("Cash"), QStringLiteral("الصندوق"), 700}},
        QStringLiteral("TAMVORIA"), std::nullopt, equation,
        {{QStringLiteral("Capital"), QStringLiteral("Capital"), 750}},
        {{QStringLiteral("Loans"), QStringLiteral("القروض"), 200}}, 2);
    // The loss keeps its minus sign in B16, unlike on the income statement, because this line is
    // one of the terms that add up to the equity total below it.
    expectCells(onlySheet(readXlsxWorksheets(bytes)), {{"A3", "كما في: 2025/03/31"},
                                                       {"A6", "الأصول - Assets"},
                                                       {"A7", "الصندوق"},
                                                       {"C7", "Cash"},
                                                       {"A8", "إجمالي الأصول"},
                                                       {"B8", "700"},
                                                       {"A10", "الخصوم / الالتزامات - Liabilities"},
                                                       {"A11", "القروض"},
                                                       {"A12", "إجمالي الخصوم / الالتزامات"},
                                                       {"B12", "200"},
                                                       {"A14", "حقوق الملكية - Equity"},
                                                       {"A15", "Capital"},
                                                       {"C15", "Capital"},
                                                       {"A16", "صافي الخسارة للفترة"},
                                                       {"B16", "-250"},
                                                       {"A17", "إجمالي حقوق الملكية"},
                                                       {"B17", "500"},
                                                       {"A18", nullptr},
                                                       {"A19", "إجمالي الالتزامات وحقوق الملكية"},
                                                       {"B19", "700"}});
    const Json view = openpyxlView(bytes);
    // A null in the view means that the cell has no fill, so the expected value is a null and not
    // a colour.
    EXPECT_EQ(cellOf(view, "A16")["fill"], nullptr) << "the net line has no style";
    EXPECT_EQ(cellOf(view, "B19")["fill"], "FF90CAF9");
}

TEST(ExcelWorkbooksTest, PayrollSheetIsRightToLeftWithIntegerAndEmptyCells) {
    // A row is twelve cells, columns A to L, each holding text, a decimal number, an integer or
    // nothing. The figures add up: 1000.5 + 200 + 3 is 1203.5, and less 50 it is 1153.5.
    const PayrollSheetRow row = {QStringLiteral("E001"),
                                 QStringLiteral("أحمد"),
                                 1000.5,
                                 200.0,
                                 qint64(3),
                                 0.0,
                                 0.0,
                                 0.0,
                                 50.0,
                                 1203.5,
                                 1153.5,
                                 QStringLiteral("نقداً")};
    // One employee: the totals repeat the row's amounts, without a code or a payment method.
    PayrollSheetRow totals = row;
    // The empty state stands for a cell without a value. It is set in the copy, so the employee's
    // own row keeps its code and payment method.
    totals.front() = std::monostate{};
    totals[1] = QStringLiteral("الإجمالي");
    totals.back() = std::monostate{};
    // The period comes before the run number in the call, while the title in A1 prints the number
    // first.
    const QByteArray bytes = ExcelService::generatePayrollExcel(QStringLiteral("مارس 2025"), {row},
                                                                QStringLiteral("PR-0001"), totals, 2);
    // Title in row 1, a blank row, headers in row 3, then one row for each employee and the totals
    // straight after, here in row 5.
    expectCells(onlySheet(readXlsxWorksheets(bytes)), {{"A1", "كشف الرواتب PR-0001 — مارس 2025"},
                                                       {"A2", nullptr},
                                                       {"A3", "الكود"},
                                                       {"L3", "طريقة الصرف"},
                                                       {"A4", "E001"},
                                                       {"C4", "1000.5"},
                                                       {"E4", "3"},
                                                       {"L4", "نقداً"},
                                                       {"A5", nullptr},
                                                       {"B5", "الإجمالي"},
                                                       {"K5", "1153.5"},
                                                       {"L5", nullptr}});
    const Json view = openpyxlView(bytes);
    // Right to left, and with no merged ranges at all since none are passed.
    expectShape(view, {utf8("كشف الرواتب")}, true);
    EXPECT_EQ(cellOf(view, "E4")["value"], 3);
    EXPECT_EQ(cellOf(view, "A3")["fill"], "FFBBDEFB");
    // The title here is plain text, unlike the bold one of the account statement.
    EXPECT_FALSE(cellOf(view, "A1")["bold"].get<bool>());
    // A5 and L5 hold no value, yet the fill has to cover them as it covers the label in B5.
    for (const char* ref : {"A5", "B5", "L5"})
        EXPECT_EQ(cellOf(view, ref)["fill"], "FFF5F5F5") << ref;
    // No column widths are set on this sheet, so the view has to list none.
    EXPECT_TRUE(view["sheets"][0]["widths"].empty());
}

TEST(ExcelWorkbooksTest, StockCountSheet) {
    // The values of each item are its code, the counted quantity, the place, the name, the
    // expected quantity and the unit, which is not the order of the columns. The second item has
    // not been counted and has no place.
    const QByteArray bytes =
        ExcelService::generateStockCountExcel(QStringLiteral("SC-0007"), QDate(2025, 3, 15),
                                              {{QStringLiteral("P1"), 7.0, QStringLiteral("رف 1"),
                                                QStringLiteral("قلم"), 10, QStringLiteral("حبة")},
                                               {QStringLiteral("P2"), std::nullopt, QString(),
                                                QStringLiteral("دفتر"), 4.5, QStringLiteral("علبة")}});
    const auto sheets = readXlsxWorksheets(bytes);
    // The difference is counted less expected: 7 less 10 is -3. For the item not yet counted both
    // F6 and G6 stay blank, since a 0 would read as a count of nothing.
    expectCells(onlySheet(sheets), {{"A1", "ورقة جرد رقم SC-0007"},
                                    {"A2", "التاريخ: 2025/03/15"},
                                    {"G4", "الفرق"},
                                    {"A5", "P1"},
                                    {"B5", "رف 1"},
                                    {"C5", "قلم"},
                                    {"D5", "حبة"},
                                    {"E5", "10"},
                                    {"F5", "7"},
                                    {"G5", "-3"},
                                    {"B6", nullptr},
                                    {"E6", "4.5"},
                                    {"F6", nullptr},
                                    {"G6", nullptr}});
    expectShape(openpyxlView(bytes), {utf8("ورقة الجرد")}, true);
}

TEST(ExcelWorkbooksTest, StockCardOpeningClosingAndLines) {
    StockCard card;
    // Three at 0.3333 come to 0.9999, which the value column holds as 1, while the average cost
    // beside it keeps its four decimals.
    card.openingQuantity = 3;
    card.openingAverageCost = 0.3333;
    // The caller supplies the wording for each kind of movement, and the service puts the returned
    // text in column B.
    const auto describe = [](const StockCardLine& line) {
        return line.type == u"in" ? QStringLiteral("شراء") : QStringLiteral("بيع");
    };
    // No product code is given, so the title has no brackets; the second workbook below passes P1
    // and expects it after the name.
    const QByteArray bare =
        ExcelService::generateStockCardExcel(card, describe, std::nullopt, QStringLiteral("قلم"), 2);
    // With no lines the closing row follows the opening one and repeats its quantity, cost and
    // value, and the totals in and out are 0. Without dates the period is described in words.
    expectCells(onlySheet(readXlsxWorksheets(bare)), {{"A1", "كرت الصنف: قلم"},
                                                      {"A2", "الفترة: من البداية - حتى الآن"},
                                                      {"I4", "القيمة"},
                                                      {"B5", "الرصيد الافتتاحي"},
                                                      {"G5", "3"},
                                                      {"H5", "0.3333"},
                                                      {"I5", "1"},
                                                      {"B6", "الإجمالي / الرصيد الختامي"},
                                                      {"D6", "0"},
                                                      {"E6", "0"},
                                                      {"G6", "3"},
                                                      {"H6", "0.3333"},
                                                      {"I6", "1"},
                                                      {"A7", nullptr}});

    card.from = at(2025, 3, 1);
    card.to = at(2025, 3, 31, 23, 59);
    // The balances follow on from the opening 3: seven in makes 10, four out leaves 6. The new
    // average is (3 x 0.3333 + 7 x 0.5) / 10, which is 0.45 at four decimals.
    card.lines = {{.date = at(2025, 3, 5, 11),
                   .type = QStringLiteral("in"),
                   .reference = QStringLiteral("PUR-1"),
                   .quantityIn = 7,
                   .unitCost = 0.5,
                   .balanceAfter = 10,
                   .averageCostAfter = 0.45},
                  {.date = at(2025, 3, 6),
                   .type = QStringLiteral("out"),
                   .quantityOut = 4,
                   .unitCost = 0.45,
                   .balanceAfter = 6,
                   .averageCostAfter = 0.45}};
    const QByteArray bytes =
        ExcelService::generateStockCardExcel(card, describe, QStringLiteral("P1"), QStringLiteral("قلم"), 2);
    // The value is the balance times the average cost after the movement: 10 x 0.45 is 4.5 and 6 x
    // 0.45 is 2.7. The last row adds up the movements, 7 in and 4 out, and takes balance and cost
    // from the last line. The second line has no reference, so C7 is blank.
    expectCells(onlySheet(readXlsxWorksheets(bytes)), {{"A1", "كرت الصنف: قلم (P1)"},
                                                       {"A2", "الفترة: 2025/03/01 - 2025/03/31"},
                                                       {"A6", "2025/03/05"},
                                                       {"B6", "شراء"},
                                                       {"C6", "PUR-1"},
                                                       {"D6", "7"},
                                                       {"I6", "4.5"},
                                                       {"A7", "2025/03/06"},
                                                       {"B7", "بيع"},
                                                       {"C7", nullptr},
                                                       {"E7", "4"},
                                                       {"I7", "2.7"},
                                                       {"D8", "7"},
                                                       {"E8", "4"},
                                                       {"G8", "6"},
                                                       {"H8", "0.45"},
                                                       {"I8", "2.7"}});
    const Json view = openpyxlView(bytes);
    expectShape(view, {utf8("كرت الصنف")}, true);
    EXPECT_EQ(cellOf(view, "A8")["fill"], "FFF5F5F5");
    EXPECT_TRUE(cellOf(view, "I8")["bold"].get<bool>());
}

TEST(ExcelWorkbooksTest, SavingNeverReplacesAFileAndKeepsNamesInsideTheFolder) {
    QTemporaryDir root;
    const QString docs = root.filePath(QStringLiteral("Documents"));
    const QString first = ExcelService::saveExcel("first", QStringLiteral("account_statement_1100"), docs);
    EXPECT_EQ(first, docs + QStringLiteral("/account_statement_1100.xlsx"));
    // The same name a second time gets the suffix _2 before the extension.
    const QString second = ExcelService::saveExcel("second", QStringLiteral("account_statement_1100"), docs);
    EXPECT_EQ(second, docs + QStringLiteral("/account_statement_1100_2.xlsx"));
    QFile saved(first);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("first")) << "the first workbook is kept";

    // Path separators and the characters : * ? become underscores, and dots at the start are
    // dropped. Thus ../../x first becomes .._.._x and then _.._x, while dots further inside a name
    // stay. A name with nothing left, such as two dots or an empty one, becomes "workbook".
    const std::pair<const char*, const char*> names[] = {
        {"stock_card_../../x", "stock_card_.._.._x"},
        {"../../x", "_.._x"},
        {"..", "workbook"},
        {"a/b\\c:d*e?", "a_b_c_d_e_"},
        {"كرت الصنف ١", "كرت الصنف ١"},
        {"", "workbook"},
        {".hidden", "hidden"},
    };
    for (const auto& [name, safe] : names) {
        EXPECT_EQ(ExcelService::safeWorkbookName(QString::fromUtf8(name)), QString::fromUtf8(safe)) << name;
        const QString path = ExcelService::saveExcel("x", QString::fromUtf8(name), docs);
        // Compares the folder that the returned path lies in, so this holds whatever suffix a
        // repeated name receives; two of the names above end up as "workbook".
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(docs).absolutePath()) << name;
    }
    // Lists files only, so the Documents folder itself does not count; a name that climbed one
    // level up would show here.
    EXPECT_EQ(QDir(root.path()).entryList(QDir::Files), QStringList()) << "nothing lands beside the folder";

    // The callback only records what it is given, in place of a real share dialog.
    std::vector<std::pair<QString, QString>> shared;
    ExcelService::shareExcel(
        "book", QStringLiteral("payroll_PR-0001"),
        [&](const QString& path, const QString& subject) { shared.emplace_back(path, subject); }, docs);
    ASSERT_EQ(shared.size(), 1u);
    EXPECT_EQ(shared[0].first, docs + QStringLiteral("/payroll_PR-0001.xlsx"));
    // The subject is the name as passed, without folder or extension, whereas the path is that of
    // the workbook in the documents folder.
    EXPECT_EQ(shared[0].second, QStringLiteral("payroll_PR-0001"));
}

// Amounts at the currency's decimals: every fil of a dinar shown ("0.000"),
// a pound's amounts as they always were (General); quantities never as money.
TEST(ExcelWorkbooksTest, AmountsShowAtTheCurrencysDecimals) {
    // The costs are picked for their third and fourth decimals, not to follow from one another.
    // The balance of 10 at an average of 1.2438 gives the 12.438 expected in I6.
    StockCard card;
    card.openingQuantity = 3;
    card.openingAverageCost = 1.125;
    card.lines = {{.date = at(2026, 3, 5, 11),
                   .type = QStringLiteral("in"),
                   .quantityIn = 7,
                   .unitCost = 0.125,
                   .balanceAfter = 10,
                   .averageCostAfter = 1.2438}};
    AccountLedger ledger{.accountCode = QStringLiteral("1100"), .accountName = QStringLiteral("Cash")};
    ledger.addEntry(QStringLiteral("JV-1"), at(2026, 3, 1, 10), QStringLiteral("بيع"), 12.438, 0, 12.438,
                    QStringLiteral("INV-1"));
    ledger.closingBalance = 12.438;
    const TrialBalance trial{.entries = {{.accountCode = QStringLiteral("1100"), .debit = 12.438}},
                             .totalDebit = 12.438};
    // The lines of the statement stay empty further down, so these totals alone feed its amounts:
    // 56.375 less 45.04 is 11.335.
    const AccountingEquation equation{.totalRevenue = 56.375, .totalExpenses = 45.04, .netIncome = 11.335};
    const PayrollSheetRow payroll{QStringLiteral("E1"),
                                  QStringLiteral("سالم"),
                                  250.125,
                                  0.0,
                                  0.0,
                                  0.0,
                                  0.0,
                                  0.0,
                                  0.0,
                                  250.125,
                                  250.125,
                                  QStringLiteral("نقداً")};
    // One entry for each kind of workbook. The builder takes the decimals so that the same data
    // can be written twice, and it captures the data above by reference, so it may only run while
    // those variables live.
    struct Book {
        const char* what;
        std::function<QByteArray(int decimals)> build;
        std::vector<std::pair<const char*, double>> amounts; // cell, value
        std::vector<const char*> counts;                     // quantities: never an amount's format
    };
    const Book books[] = {
        {"stock card",
         [&](int d) {
             // Row 5 is the opening and row 6 the one movement. Costs and value take the
             // currency's format, whereas the quantities in G5, D6 and G6 are listed as counts.
             return ExcelService::generateStockCardExcel(
                 card, [](const StockCardLine&) { return QStringLiteral("شراء"); }, std::nullopt,
                 QStringLiteral("قلم"), d);
         },
         {{"H5", 1.125}, {"F6", 0.125}, {"H6", 1.2438}, {"I6", 12.438}},
         {"G5", "D6", "G6"}},
        {"account statement",
         [&](int d) {
             // Row 7 is the entry and row 8 the closing balance, which has to follow the same
             // format as the lines.
             return ExcelService::generateAccountStatementExcel(QStringLiteral("T"), std::nullopt, ledger, d);
         },
         {{"D7", 12.438}, {"F7", 12.438}, {"F8", 12.438}},
         {}},
        {"trial balance",
         [&](int d) {
             // One account in row 6 and the total in row 7, both with the same debit.
             return ExcelService::generateTrialBalanceExcel(QStringLiteral("T"), std::nullopt, trial, d);
         },
         {{"D6", 12.438}, {"D7", 12.438}},
         {}},
        {"income statement",
         [&](int d) {
             // With both lists empty the totals stand in rows 7 and 10 and the net result in row
             // 12, as in the empty statement checked earlier.
             return ExcelService::generateIncomeStatementExcel(QStringLiteral("T"), std::nullopt, equation,
                                                               {}, QDate(2026, 3, 1), {}, QDate(2026, 3, 31),
                                                               d);
         },
         {{"B7", 56.375}, {"B10", 45.04}, {"B12", 11.335}},
         {}},
        {"payroll",
         [&](int d) {
             // The same row serves as the employee and as the totals, so K5 must equal K4.
             return ExcelService::generatePayrollExcel(QStringLiteral("مارس"), {payroll},
                                                       QStringLiteral("PR-1"), payroll, d);
         },
         {{"C4", 250.125}, {"K4", 250.125}, {"K5", 250.125}},
         {}},
    };
    for (const Book& book : books) {
        // The decimals choose the number format: three give "0.000" and two leave the cell at
        // General. Each pass builds the workbook afresh and sends it through openpyxl.
        for (const auto& [decimals, format] : {std::pair(3, "0.000"), std::pair(2, "General")}) {
            SCOPED_TRACE(std::string(book.what) + " at " + std::to_string(decimals) + " decimals");
            const Json view = openpyxlView(book.build(decimals));
            for (const auto& [ref, value] : book.amounts) {
                EXPECT_EQ(cellOf(view, ref)["format"], format) << ref;
                // The value is the same in both passes: even at two decimals 12.438 stays as it is
                // and is not cut to 12.44.
                EXPECT_DOUBLE_EQ(cellOf(view, ref)["value"].get<double>(), value) << ref;
            }
            for (const char* ref : book.counts)
                EXPECT_EQ(cellOf(view, ref)["format"], "General") << ref;
        }
    }
}

// Sums carry a binary rest (0.7 + 0.1 is 0.7999999999999999); every money
// cell holds the figure it shows, read back as the cell's own value.
TEST(ExcelWorkbooksTest, EveryMoneyCellHoldsTheFigureItShowsNotASumsBinaryRest) {
    const double sum = 0.7 + 0.1;         // 0.7999999999999999
    const double net = 569.8040000000001; // an income statement's net profit in dinars
    const double owed = 46.2 + 23.1;      // 69.30000000000001
    AccountLedger ledger{.accountCode = QStringLiteral("1100"), .accountName = QStringLiteral("Cash")};
    ledger.addEntry(QStringLiteral("JV-1"), at(2026, 3, 1, 10), QStringLiteral("بيع"), sum, 0, sum, std::nullopt);
    ledger.closingBalance = sum;
    const TrialBalance trial{
        .entries = {{.accountCode = QStringLiteral("1100"), .debit = sum}}, .totalDebit = sum, .totalCredit = sum};
    // The assets are the sum of two figures that each carry a rest, 69.3 and 569.804, so the sheet
    // must come out at 639.104.
    const AccountingEquation equation{.totalAssets = owed + net,
                                      .totalLiabilities = owed,
                                      .totalRevenue = sum,
                                      .totalExpenses = sum,
                                      .netIncome = net};
    // The cells carry the raw sums. Gross and net are not derived from the pay in this row, which
    // shows that the sheet writes the figures it is handed.
    const PayrollSheetRow payroll{QStringLiteral("E1"), QStringLiteral("سالم"), owed, 0.0, 0.0, 0.0,
                                  0.0, 0.0, 0.0, sum, sum, QStringLiteral("نقداً")};
    StockCard card;
    // Quantities are included as well: this one has to read 0.2 in the closing row.
    card.openingQuantity = 2.3 - 2.1; // 0.19999999999999973
    card.openingAverageCost = sum;
    // The builders take no decimals here: each fixes its own at two or three, and a rest must
    // vanish at either.
    struct Book {
        const char* what;
        std::function<QByteArray()> build;
        std::vector<std::pair<const char*, const char*>> cells;
    };
    const Book books[] = {
        {"income statement",
         [&] {
             // The amounts sit in the single lines as well as in the totals, so rows 7 and 11 are
             // checked next to 8, 12 and the net line in 14.
             return ExcelService::generateIncomeStatementExcel(
                 QStringLiteral("T"), std::nullopt, equation,
                 {{QStringLiteral("Rent"), QStringLiteral("الإيجار"), sum}}, QDate(2026, 3, 1),
                 {{QStringLiteral("Sales"), QStringLiteral("المبيعات"), sum}}, QDate(2026, 3, 31), 3);
         },
         {{"B7", "0.8"}, {"B8", "0.8"}, {"B11", "0.8"}, {"B12", "0.8"}, {"B14", "569.804"}}},
        {"balance sheet",
         [&] {
             // No accounts are passed, so each section is only its heading and total. The net
             // result in B13 is then all there is to equity in B14, and with the 69.3 owed it
             // gives 639.104 in B16, equal to the assets in B7.
             return ExcelService::generateBalanceSheetExcel(QDate(2026, 3, 31), {}, QStringLiteral("T"),
                                                            std::nullopt, equation, {}, {}, 3);
         },
         {{"B7", "639.104"}, {"B10", "69.3"}, {"B13", "569.804"}, {"B14", "569.804"}, {"B16", "639.104"}}},
        {"trial balance",
         [&] { return ExcelService::generateTrialBalanceExcel(QStringLiteral("T"), std::nullopt, trial, 2); },
         {{"D6", "0.8"}, {"D7", "0.8"}, {"E7", "0.8"}}},
        {"account statement",
         [&] {
             // The debit, the running balance beside it and the closing balance all start from the
             // same sum.
             return ExcelService::generateAccountStatementExcel(QStringLiteral("T"), std::nullopt, ledger, 3);
         },
         {{"D7", "0.8"}, {"F7", "0.8"}, {"F8", "0.8"}}},
        {"payroll",
         [&] {
             return ExcelService::generatePayrollExcel(QStringLiteral("مارس"), {payroll}, QStringLiteral("PR-1"),
                                                       payroll, 2);
         },
         {{"C4", "69.3"}, {"J4", "0.8"}, {"K5", "0.8"}}},
        {"stock card",
         [&] {
             // There are no movements, so row 6 closes with the opening figures, and the
             // description function is never needed for a line.
             return ExcelService::generateStockCardExcel(
                 card, [](const StockCardLine&) { return QString(); }, std::nullopt, QStringLiteral("قلم"), 3);
         },
         {{"H5", "0.8"}, {"G6", "0.2"}, {"H6", "0.8"}}},
        {"stock count",
         [&] {
             // Counted 2.3 less expected 2.1 leaves a rest in binary; the difference column has to
             // show 0.2.
             return ExcelService::generateStockCountExcel(
                 QStringLiteral("SC-1"), QDate(2026, 3, 1),
                 {{QStringLiteral("P1"), 2.3, QString(), QStringLiteral("أرز"), 2.1, QStringLiteral("كغ")}});
         },
         {{"G5", "0.2"}}},
    };
    for (const Book& book : books) {
        SCOPED_TRACE(book.what);
        // Comparing text is what makes this strict: 0.7999999999999999 and 0.8 are neighbouring
        // doubles, and a comparison with a tolerance would take them as equal.
        expectCells(onlySheet(readXlsxWorksheets(book.build())), book.cells);
    }
}

} // namespace excel_workbook_tests
} // namespace tamvoria::test
