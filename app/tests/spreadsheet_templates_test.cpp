// The import templates: their two sheets read back, accepted by the inspection
// of their own target, imported unchanged on a fresh company, and saved where
// the save dialog says (or nowhere when it is cancelled).
#include "app_test_support.h"
#include "core/services/xlsx_sheet_reader.h"
#include "spreadsheet_test_support.h"

#include <QProcess>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace spreadsheet_template_tests {

using Target = SpreadsheetImportTarget;

// Expected values for one import target, shared by the tests that loop over all three templates.
struct TemplateCase {
    // The address can be taken only because the target functions return references, so each target
    // must outlive the loops that read it.
    const Target* target;
    // Compared with three results: the width of the header row, the number of guide rows and the
    // number of columns the inspection recognizes.
    int columns;
    const char* firstNote;
};

// A column added to or removed from a target changes its count here. Counts also fix the last
// letter: 8 columns end at H, 17 at Q.
const TemplateCase kTemplates[] = {
    {&Target::contacts(), 14, "Required columns: name"},
    {&Target::products(), 17, "Required columns: name"},
    {&Target::openingBalances(), 8, "Required columns: balance plus account_code or account_name"},
};

// Checks the layout through the project's own reader: headers in row 1, a sample in row 2, a gap,
// then notes from row 4. The Python test below looks at the same kind of file with a separate
// reader.
TEST(SpreadsheetTemplatesTest, TwoSheetsWithOneGuideRowPerColumn) {
    for (const TemplateCase& c : kTemplates) {
        SCOPED_TRACE(c.target->key.toStdString());
        const auto sheets = readXlsxWorksheets(SpreadsheetImportService::templateWorkbook(*c.target));
        // Fatal, because the lines below index both sheets.
        ASSERT_EQ(sheets.size(), 2u);
        EXPECT_EQ(sheets[0].name, QStringLiteral("Template"));
        EXPECT_EQ(sheets[1].name, QStringLiteral("Arabic Guide"));
        const SpreadsheetRawRow& header = sheets[0].rows.at(1);
        EXPECT_EQ(header.width(), c.columns);
        // Rows are looked up by their 1-based number, so this asks that row 3 has no entry at all,
        // not merely blank cells.
        EXPECT_EQ(sheets[0].rows.count(3), 0u) << "row 3 stays empty";
        EXPECT_EQ(sheets[0].cell(QStringLiteral("A4")), QString::fromUtf8(c.firstNote));
        // A heading row would make this one more than the column count.
        EXPECT_EQ(static_cast<int>(sheets[1].rows.size()), c.columns) << "no heading row in the guide";
        // Guide row i + 1 describes header column i: for i = 3, guide cell A4 must equal the
        // header in D1.
        for (int i = 0; i < c.columns; ++i)
            EXPECT_EQ(sheets[1].cell(QStringLiteral("A%1").arg(i + 1)), header.at(i));
    }
    const auto products = readXlsxWorksheets(SpreadsheetImportService::templateWorkbook(Target::products()));
    EXPECT_EQ(products[1].cell(QStringLiteral("A4")), QStringLiteral("code"));
    EXPECT_EQ(products[1].cell(QStringLiteral("B4")), QStringLiteral("الكود / SKU"));
    EXPECT_EQ(products[1].cell(QStringLiteral("C4")), QStringLiteral("يستخدم للتحديث إذا كان موجوداً."));
    EXPECT_EQ(products[0].cell(QStringLiteral("N2")), QStringLiteral("40"));
    // Q is the 17th and last product column. The missing value means that no cell was read there,
    // which differs from an empty string.
    EXPECT_EQ(products[0].cell(QStringLiteral("Q2")), std::nullopt) << "the notes sample is empty";
}

TEST(SpreadsheetTemplatesTest, FileNamesByTarget) {
    EXPECT_EQ(SpreadsheetImportService::templateFileName(Target::contacts()),
              QStringLiteral("contacts_template.xlsx"));
    EXPECT_EQ(SpreadsheetImportService::templateFileName(Target::products()),
              QStringLiteral("products_template.xlsx"));
    EXPECT_EQ(SpreadsheetImportService::templateFileName(Target::openingBalances()),
              QStringLiteral("opening_balances_template.xlsx"));
    // A key that is none of the three known ones gets the generic name instead of an error.
    EXPECT_EQ(SpreadsheetImportService::templateFileName({QStringLiteral("other")}),
              QStringLiteral("import_template.xlsx"));
}

TEST(SpreadsheetTemplatesTest, SavedWhereTheDialogSaysOrNowhere) {
    QTemporaryDir dir;
    RecordingFileDialogs dialogs;
    // Neither folder exists yet, so a successful save has to create both. The name has no
    // extension, to show that none is added.
    const QString path = dir.filePath(QStringLiteral("new/folders/my template"));
    // Answers are used up in call order: the first save is cancelled, the second gets the path.
    dialogs.answers = {std::nullopt, path};
    EXPECT_EQ(SpreadsheetImportService::saveTemplate(dialogs, Target::products()).result(), std::nullopt);
    // Must run before the second save, which fills the folder. Listing folders as well as files
    // shows that a cancelled save does not even create "new".
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    EXPECT_EQ(SpreadsheetImportService::saveTemplate(dialogs, Target::products()).result(), path)
        << "the chosen path as it is, no extension added";
    // The cancelled call is recorded too, hence two.
    ASSERT_EQ(dialogs.saveCalls.size(), 2u);
    EXPECT_EQ(dialogs.saveCalls[0].suggestedName, QStringLiteral("products_template.xlsx"));
    EXPECT_EQ(dialogs.saveCalls[0].typeGroups[0].label, QStringLiteral("Excel template"));
    EXPECT_EQ(dialogs.saveCalls[0].typeGroups[0].extensions, QStringList{"xlsx"});
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(readXlsxWorksheets(saved.readAll()).size(), 2u);
}

TEST(SpreadsheetTemplatesTest, OpenpyxlSeesTextCellsAndTheStyles) {
    QTemporaryDir dir;
    const QString path = writeTestFile(dir, QStringLiteral("t.xlsx"),
                                       SpreadsheetImportService::templateWorkbook(Target::openingBalances()));
    QProcess p;
    // If neither interpreter can be started, the wait below returns false and the test fails; it
    // is not skipped.
    p.start(QFile::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                              : QStringLiteral("python3"),
            {QStringLiteral(QUORVANE_TESTS_DIR "/tools/xlsx_cross_check.py"), path});
    ASSERT_TRUE(p.waitForFinished(30000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The script may print nothing but JSON on standard output, since any other text makes the
    // parse throw.
    const auto view = nlohmann::json::parse(p.readAllStandardOutput().toStdString());
    ASSERT_EQ(view["sheets"].size(), 2u);
    const auto& cells = view["sheets"][0]["cells"];
    EXPECT_EQ(cells["E2"]["type"], "s") << "sample numbers are text";
    EXPECT_EQ(cells["E2"]["value"], "125000");
    // Colours are written as alpha, red, green, blue: FF for opaque, then DDEBF7.
    EXPECT_EQ(cells["A1"]["fill"], "FFDDEBF7");
    EXPECT_TRUE(cells["A1"]["bold"].get<bool>());
    EXPECT_TRUE(cells["A1"]["centred"].get<bool>());
    EXPECT_EQ(cells["A4"]["fill"], "FFFFF2CC");
    EXPECT_TRUE(cells["A4"]["italic"].get<bool>());
    // H is the last of the eight columns. The tolerance accepts 27 to 29, so a small fraction
    // added to the stored width does no harm.
    EXPECT_NEAR(view["sheets"][0]["widths"]["H"].get<double>(), 28, 1);
    EXPECT_NEAR(view["sheets"][1]["widths"]["C"].get<double>(), 42, 1);
    EXPECT_EQ(view["sheets"][1]["cells"]["A1"]["fill"], "FFDDEBF7");
}

TEST_F(ImportTest, TemplatesPassTheirOwnInspection) {
    for (const TemplateCase& c : kTemplates) {
        const QString path = writeTestFile(files, c.target->key + QStringLiteral(".xlsx"),
                                           SpreadsheetImportService::templateWorkbook(*c.target));
        const auto preview = service->inspectFile(path, *c.target);
        EXPECT_EQ(preview.recognizedColumns.size(), c.columns) << c.target->key.toStdString();
        EXPECT_TRUE(preview.missingColumns.isEmpty());
        // Rows 2, 4, 5 and 6 count; the empty row 3 does not.
        EXPECT_EQ(preview.rowCount, 4) << "the sample row and three notes";
    }
}

// All three imports run against one database, so the later checks see what the earlier imports
// left there.
TEST_F(ImportTest, TemplatesImportedUnchanged) {
    const auto import = [&](const Target& target) {
        const QString path = writeTestFile(files, target.key + QStringLiteral(".xlsx"),
                                           SpreadsheetImportService::templateWorkbook(target));
        return service->importFile(path, target, tenant);
    };
    const auto contactsResult = import(Target::contacts());
    // Notes are not told apart from data: each is imported like any other row, which gives 1 + 3
    // records. The products below behave the same way.
    EXPECT_EQ(contactsResult.created, 4) << "the sample and one contact per note";
    const auto sample = db->contacts().selectOne(QStringLiteral("WHERE code = 'CUS-001'"));
    ASSERT_TRUE(sample);
    EXPECT_EQ(sample->creditLimit, 5000.0);
    EXPECT_EQ(sample->paymentTermDays, 30);

    const auto productsResult = import(Target::products());
    EXPECT_EQ(productsResult.created, 4);
    const auto paracetamol = productByCode(QStringLiteral("PRD-001"));
    ASSERT_TRUE(paracetamol);
    EXPECT_TRUE(paracetamol->trackInventory);
    EXPECT_EQ(paracetamol->stockQuantity, 40.0);
    EXPECT_EQ(paracetamol->costPrice, 180.0);
    EXPECT_EQ(paracetamol->unit, QStringLiteral("box"));
    EXPECT_EQ(paracetamol->shelfLocation, QStringLiteral("رف 3"));
    // The opening stock is posted at cost: 40 units at 180 make 7200 on account 1400.
    EXPECT_EQ(balanceOf(QStringLiteral("1400")), 7200.0);

    const auto opening = import(Target::openingBalances());
    EXPECT_EQ(opening.created, 1);
    // The same four rows as before, but a note without a balance cannot become an opening entry,
    // so 1 is created and 3 are skipped.
    EXPECT_EQ(opening.skipped, 3) << "the notes have no balance";
    const auto cash = db->accounts().selectOne(QStringLiteral("WHERE code = '1010'"));
    ASSERT_TRUE(cash);
    EXPECT_EQ(cash->nameEn, QStringLiteral("Cash on Hand"));
    EXPECT_EQ(cash->description, QStringLiteral("Opening balance from previous system"));
    // The sample holds this amount as text, "125000", so the import has to convert it to a number.
    EXPECT_EQ(balanceOf(QStringLiteral("1010")), 125000.0);
    const auto entry = db->transactions().selectOne(QStringLiteral("WHERE reference = 'OPENING-IMPORT'"));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->transactionDate, at(2026, 1, 1));
}

} // namespace spreadsheet_template_tests
} // namespace tamvoria::test
