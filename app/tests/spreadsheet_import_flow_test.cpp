// The import flow on screen, offscreen: a fake file picker, the real
// inspection and import on a fresh database, the preview dialog driven by
// clicks, the messages the screen receives, and pictures of the dialogs in
// Arabic and English.
#include "app_test_support.h"
#include "core/localization/app_text.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "presentation/widgets/import/import_progress_dialog.h"
#include "presentation/widgets/import/spreadsheet_import_flow.h"
#include "presentation/widgets/import/spreadsheet_import_preview_dialog.h"
#include "screenshot_support.h"
#include "walkthrough/english_check.h"
#include "spreadsheet_test_support.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace tamvoria::test {
namespace spreadsheet_import_flow_tests {

using Target = SpreadsheetImportTarget;

// Drives one import run from the test's thread. start() queues the picker's answer and returns a
// future while the run is still going, preview() lets events run until the dialog is on screen,
// click() presses its buttons, and ends() lets events run until the future finishes. Only after
// ends() are messages and importedCalls worth reading, since the run fills them through callbacks
// along the way.
class ImportFlowTest : public ImportTest {
  protected:
    void SetUp() override {
        ImportTest::SetUp();
        // The run speaks the interface's language: Arabic unless a test chooses English.
        QLocale::setDefault(QLocale::c());
        // The base set-up has already run at this point, and TearDown goes the other way round:
        // the window and its dialogs are destroyed before the base fixture clears up what the run
        // was given.
        window = std::make_unique<QWidget>();
        window->setObjectName(QStringLiteral("testWindow"));
        window->resize(1100, 760);
        // The window owns the screen, so no test has to delete it. It is created before show()
        // because a child added to a window already on screen would stay hidden until shown
        // itself.
        screen = new QWidget(window.get());
        window->show();
    }
    void TearDown() override {
        window.reset();
        // Objects released with deleteLater() wait for an event loop, and none runs here. Sending
        // the deferred deletes by hand destroys them now, before the base fixture is torn down
        // beneath them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The default locale belongs to the whole process. Resetting it here also covers a test
        // that an ASSERT ended early in English, which would otherwise change the language the
        // next test sees.
        QLocale::setDefault(QLocale::c());
        ImportTest::TearDown();
    }

    // Lends the run the fixture's own objects, so a run must be finished before the fixture goes
    // away. The tenant is asked for through a lambda that reads the member when called, which is
    // how a test can clear tenantId beforehand and have the run notice. The currency comes as a
    // future that is already complete, so it adds no waiting.
    SpreadsheetImportDependencies dependencies() {
        return {.database = *db,
                .clock = clock,
                .fileDialogs = dialogs,
                .currentTenantId = [this] { return tenantId; },
                .companyCurrency = [] { return QtFuture::makeReadyFuture(QStringLiteral("SDG")); },
                .accountRepository = *accounts,
                .contactRepository = *contacts,
                .productRepository = *products,
                .transactionRepository = *transactions,
                .stockService = stock.get(),
                .inventoryRepository = inventory.get()};
    }

    // Starts a run on `file` (none: the picker is cancelled).
    QFuture<void> start(const Target& target, const std::optional<QString>& file) {
        // Replaces the whole list of answers, so each run has exactly one and nothing is left over
        // from the run before it in a looping test.
        dialogs.answers = {file};
        return runSpreadsheetImport(
            {.screen = screen, .showMessage = [this](const ScreenMessage& m) { messages.push_back(m); }},
            dependencies(), target, [this] { ++importedCalls; });
    }
    // Waits up to 20 seconds while processing events, which the run needs in order to move forward
    // on this thread. It gives false on a timeout. A future that ended with an exception also
    // counts as finished, so the messages, not this result, tell success from failure.
    static bool ends(const QFuture<void>& run) {
        return QTest::qWaitFor([&] { return run.isFinished(); }, 20000);
    }
    // Looks the dialog up again on every round, because it does not exist yet when start()
    // returns. The wait's own result is dropped: after a timeout the caller gets whatever the last
    // look found, null if there was no dialog, so tests assert on the pointer before using it.
    SpreadsheetImportPreviewDialog* preview() const {
        SpreadsheetImportPreviewDialog* found = nullptr;
        (void)QTest::qWaitFor([&] {
            found = window->findChild<SpreadsheetImportPreviewDialog*>();
            return found && found->isVisible();
        });
        return found;
    }
    // Searches the whole tree under parent by type and object name and gives null when nothing
    // matches. Tests also use that null to prove that a label is absent.
    template <class W> W* in(QWidget* parent, const char* name) const {
        return parent->findChild<W*>(QString::fromLatin1(name));
    }
    // A missing button fails the test here, but ASSERT_TRUE leaves only this helper, not the test
    // that called it. The test goes on, and a run still waiting for its dialog then shows up as a
    // second failure in ends().
    void click(QWidget* parent, const char* button) const {
        auto* b = in<QPushButton>(parent, button);
        ASSERT_TRUE(b) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QString shoot(QWidget* widget, const QString& scene) const { return saveScreenshot(widget, scene); }

    RecordingFileDialogs dialogs;
    // The tenant the run imports into. Tests prepare and read data with the base fixture's tenant,
    // and the two must name the same one: otherwise an existing contact would be created again
    // instead of updated.
    std::optional<QString> tenantId = QStringLiteral("t1");
    // Grows over all runs of a test, so tests that start several runs clear it before each one
    // whose messages they count.
    std::vector<ScreenMessage> messages;
    // Counts successful imports over the whole test and is not reset between runs. A test with two
    // runs therefore checks the total.
    int importedCalls = 0;
    std::unique_ptr<QWidget> window;
    // Becomes null by itself when the screen is deleted, whether by a test or together with the
    // window.
    QPointer<QWidget> screen;
};

TEST_F(ImportFlowTest, ACancelledPickerEndsTheRunSilently) {
    const auto run = start(Target::products(), std::nullopt);
    ASSERT_TRUE(ends(run));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(importedCalls, 0);
    // Shows that the picker really was opened, and once only. Without this check, a run that ended
    // before asking for a file would pass as well.
    ASSERT_EQ(dialogs.openCalls.size(), 1u);
}

TEST_F(ImportFlowTest, WithoutACompanyTheRunSaysSo) {
    tenantId.reset();
    // The file itself is valid, with the name column and one data row, so the missing company is
    // the one thing that can stop this run.
    const auto run = start(Target::products(), csvFile(QStringLiteral("p.csv"), {{"name"}, {"Pens"}}));
    ASSERT_TRUE(ends(run));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("لا يوجد نشاط محدد حالياً."));
    EXPECT_EQ(messages[0].durationMs, 4000);
}

TEST_F(ImportFlowTest, FilesThatCannotBeImportedAreRefusedWithoutAPreview) {
    struct Case {
        const Target* target;
        std::vector<QStringList> rows;
        const char* message;
    };
    // Each case stops for a different reason. The first file lacks name, but SKU and Qty are
    // recognised, so no line about unread columns follows. The second lacks both needed columns
    // and its x is unknown, so both lines appear; the slash in account_code/account_name means
    // that either of the two is enough. The third has its headers in order but no row under them.
    const Case cases[] = {
        {&Target::products(),
         {{"SKU", "Qty"}, {"P1", "3"}},
         "لا يمكن استيراد الملف.\nالأعمدة المطلوبة المفقودة: name"},
        {&Target::openingBalances(),
         {{"x"}, {"1"}},
         "لا يمكن استيراد الملف.\nالأعمدة المطلوبة المفقودة: balance, account_code/account_name\n"
         "أعمدة في الملف لن تُقرأ: \u2066x\u2069"},
        {&Target::contacts(), {{"name"}}, "لا يمكن استيراد الملف.\nلا توجد صفوف بيانات تحت صف العناوين."},
    };
    for (const Case& c : cases) {
        messages.clear();
        const auto run = start(*c.target, csvFile(QStringLiteral("r.csv"), c.rows));
        ASSERT_TRUE(ends(run));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(messages[0].tone, MessageTone::error);
        EXPECT_EQ(messages[0].durationMs, 6000);
        // No waiting is needed for this check: the run has ended, so a preview could no longer
        // appear.
        EXPECT_FALSE(window->findChild<SpreadsheetImportPreviewDialog*>());
    }
}

// A file exported with LF line ends is read row by row, and the preview
// names, before anything is imported, each column it will not read: a header
// it does not know, and one an earlier alias of the same column outranks. A
// refused file names them as well.
TEST_F(ImportFlowTest, ThePreviewOfALineFeedFileNamesTheColumnsItWillNotRead) {
    // SKU and code both feed the product's code, and code wins although SKU stands before it in
    // the file, so SKU is listed as unread. price and cost are not known headers. The three are
    // named in the order they have in the file.
    const QString path = writeTestFile(files, QStringLiteral("export.csv"),
                                       "name,price,cost,SKU,code\nPens,3,2,P-1,C1\nInk,4,3,P-2,C2\n");
    // Wraps a header the way the label does, so that a Latin name keeps its own reading order
    // inside an Arabic sentence. The expected texts below need the same invisible marks to match.
    const auto isolated = [](const char* header) { return ownDirectionIsolated(QString::fromLatin1(header)); };
    for (const bool english : {false, true}) {
        QLocale::setDefault(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        const auto run = start(Target::products(), path);
        SpreadsheetImportPreviewDialog* dialog = preview();
        ASSERT_TRUE(dialog) << english;
        EXPECT_EQ(in<QLabel>(dialog, "previewRowCountLabel")->text(),
                  english ? QStringLiteral("Rows: 2") : QStringLiteral("عدد الصفوف: 2"));
        auto* unread = in<QLabel>(dialog, "previewUnreadColumnsLabel");
        ASSERT_TRUE(unread);
        EXPECT_EQ(unread->text(), english ? QStringLiteral("Columns in the file that will not be read: ") +
                                                isolated("price") + QStringLiteral(", ") + isolated("cost") +
                                                QStringLiteral(", ") + isolated("SKU")
                                          : QStringLiteral("أعمدة في الملف لن تُقرأ: ") + isolated("price") +
                                                QStringLiteral("، ") + isolated("cost") + QStringLiteral("، ") +
                                                isolated("SKU"));
        click(dialog, "previewCancelButton");
        ASSERT_TRUE(ends(run));
    }
    // Under the C locale the interface speaks Arabic, which is why the refusal below is expected
    // in Arabic after the loop ended in English.
    QLocale::setDefault(QLocale::c());
    messages.clear();
    // This file ends its lines with a bare carriage return. The refusal lists the missing and
    // unread columns but does not complain of missing data rows, so the header and the row under
    // it were told apart.
    const auto refused = start(Target::products(), writeTestFile(files, QStringLiteral("r.csv"), "Product,price\rA,1\r"));
    ASSERT_TRUE(ends(refused));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("لا يمكن استيراد الملف.\nالأعمدة المطلوبة المفقودة: name\n"
                                               "أعمدة في الملف لن تُقرأ: ") +
                                    isolated("Product") + QStringLiteral("، ") + isolated("price"));
}

// A value the tables refuse (a code longer than its column) ends the import
// at its row with the row's number and the field's label in the interface's
// language, never the tables' own text; the rows before it stay. The preview
// shows a cell of thousands of lines on two lines at most, as any other.
TEST_F(ImportFlowTest, ARefusedRowIsNamedByItsNumberAndFieldAndALongCellStaysTwoLines) {
    QString lines;
    for (int i = 0; i < 5000; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    // The header counts as row 1, so Pens is row 2 and Ink, whose code has 10000 characters
    // against a limit of 50, is row 3. That gives "Row 3" in the message and one row kept. Tape
    // comes after the failure and is not reached.
    const std::vector<QStringList> rows = {{"name", "code", "description"},
                                           {"Pens", "P1", lines},
                                           {"Ink", QString(10000, u'x'), "ink"},
                                           {"Tape", "T1", "tape"}};
    const struct {
        QLocale locale;
        const char* shown;
    } cases[] = {{QLocale(QLocale::Arabic), "الصف 3: الكود / SKU أطول من 50 حرفاً\n"
                                            "حُفظ من الصفوف قبل هذا الصف: صف واحد، ولم يُستورد ما بعده."},
                 {QLocale(QLocale::English), "Row 3: Code / SKU is longer than 50 characters\n"
                                             "Kept from the rows before this one: 1 row; the rows after it were "
                                             "not imported."}};
    for (const auto& c : cases) {
        QLocale::setDefault(c.locale);
        messages.clear();
        const auto run = start(Target::products(), csvFile(QStringLiteral("long.csv"), rows));
        SpreadsheetImportPreviewDialog* dialog = preview();
        ASSERT_TRUE(dialog);
        auto* table = in<QTableWidget>(dialog, "previewSampleTable");
        ASSERT_TRUE(table);
        const int column = 2; // name, code, description in the target's order
        // Guards the fixed index above: if the order of the target's columns changed, the checks
        // on line breaks below would pass on some other, short cell.
        ASSERT_EQ(table->horizontalHeaderItem(column)->text(), AppText::of(c.locale, QStringLiteral("الوصف")));
        // One line break at most means two lines at most; the cell's text has 5000.
        EXPECT_LE(table->item(0, column)->text().count(u'\n'), 1);
        const int lineHeight = QFontMetrics(table->font()).lineSpacing();
        EXPECT_LE(table->rowHeight(0), 3 * lineHeight) << "two lines and the cell's margins";
        EXPECT_LE(table->item(0, column)->toolTip().count(u'\n'), 12);
        click(dialog, "previewImportButton");
        ASSERT_TRUE(ends(run));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.shown));
        EXPECT_EQ(messages[0].tone, MessageTone::error);
        EXPECT_EQ(importedCalls, 0);
        // Both passes use the same database. The Arabic pass creates Pens and the English pass
        // meets it again as an existing product, so there is still one row, and the updated row
        // still counts as one kept.
        EXPECT_EQ(rowCount(QStringLiteral("products")), 1) << "the row before it stays";
        // The message as the screen's bar shows it, in the interface's direction.
        window->setLayoutDirection(c.locale.textDirection());
        SnackBar* bar = SnackBar::show(window.get(), messages[0]);
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisible(); }));
        shoot(window.get(), QStringLiteral("import_row_failed_%1").arg(languageCode(c.locale)));
        window->setLayoutDirection(Qt::LeftToRight);
    }
}

// Plain text under an .xlsx name cannot be opened as a workbook. The run ends with the reader's
// own message, and no preview is built.
TEST_F(ImportFlowTest, AFileThatDoesNotDecodeShowsItsMessage) {
    const auto run =
        start(Target::products(), writeTestFile(files, QStringLiteral("bad.xlsx"), "not a workbook"));
    ASSERT_TRUE(ends(run));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, xlsxDecodeErrorMessage());
    EXPECT_EQ(messages[0].tone, MessageTone::error);
    EXPECT_FALSE(window->findChild<SpreadsheetImportPreviewDialog*>());
}

TEST_F(ImportFlowTest, ThePreviewShowsTheFileAndCancellingWritesNothing) {
    // Customer Name is another spelling of the name column, phone is known as it stands, and
    // Colour is not known. Huda's row has nothing but a name and still counts, hence two rows.
    const QString path =
        csvFile(QStringLiteral("contacts.csv"),
                {{"Customer Name", "phone", "Colour"}, {"Sami", "0912", "red"}, {"Huda", "", ""}});
    const auto run = start(Target::contacts(), path);
    SpreadsheetImportPreviewDialog* dialog = preview();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("العملاء والموردون"));
    EXPECT_EQ(in<QLabel>(dialog, "previewDescriptionLabel")->text(),
              QStringLiteral("استيراد جهات الاتصال من ملف Excel أو CSV"));
    EXPECT_EQ(in<QLabel>(dialog, "previewFileLabel")->text(),
              QStringLiteral("الملف: ") + QChar(0x2066) + path + QChar(0x2069))
        << "the path isolated left to right";
    EXPECT_EQ(in<QLabel>(dialog, "previewRowCountLabel")->text(), QStringLiteral("عدد الصفوف: 2"));
    QStringList chips;
    for (QLabel* chip : dialog->findChildren<QLabel*>(QStringLiteral("recognizedColumnChip")))
        chips << chip->text();
    // A chip pairs the interface's label with the column's own key, so the file's Customer Name
    // appears as name. Colour gets no chip. The comparison also fixes the order of the chips.
    EXPECT_EQ(chips, (QStringList{"الاسم (name)", "الهاتف (phone)"}));
    EXPECT_EQ(in<QLabel>(dialog, "previewRequiredLabel")->text(), QStringLiteral("الأعمدة المطلوبة: name"));
    auto* table = in<QTableWidget>(dialog, "previewSampleTable");
    ASSERT_TRUE(table);
    EXPECT_EQ(table->rowCount(), 2);
    EXPECT_EQ(table->horizontalHeaderItem(1)->text(), QStringLiteral("الهاتف"));
    // The leading zero must survive: a phone number read as a number would come out as 912.
    EXPECT_EQ(table->item(0, 1)->text(), QStringLiteral("0912"));
    EXPECT_FALSE(in<QLabel>(dialog, "previewOpeningNoteLabel"));

    // Tab leaves the sample table: the import button is reached by the keys.
    QApplication::setActiveWindow(dialog);
    table->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(table->hasFocus());
    auto* import = in<QPushButton>(dialog, "previewImportButton");
    ASSERT_TRUE(import);
    // A table widget by default uses Tab to move from cell to cell, which would trap the keyboard
    // in it. Each key goes to whichever widget has the focus at that moment, so the presses walk
    // along the dialog's tab order. Four presses are the limit, so a trapped Tab ends the loop and
    // fails the check after it.
    for (int i = 0; i < 4 && QApplication::focusWidget() && !import->hasFocus(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(import->hasFocus()) << "Tab stayed in the table";

    click(dialog, "previewCancelButton");
    ASSERT_TRUE(ends(run));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(importedCalls, 0);
    EXPECT_EQ(rowCount(QStringLiteral("contacts")), 0);
}

TEST_F(ImportFlowTest, AnImportReportsItsCountsAndMessages) {
    // Omer exists before the import, so his row updates him. Counting the header as row 1, the row
    // without a name is row 3 and is skipped. Sami, Huda and Mona are new, which makes 3 new, 1
    // updated, 1 skipped, and 4 contacts in the table.
    contacts->createContact(
        {.tenantId = tenant, .name = QStringLiteral("Omer"), .contactType = QStringLiteral("customer")});
    const auto run = start(Target::contacts(), csvFile(QStringLiteral("c.csv"), {{"name", "city"},
                                                                                 {"Sami", "Bahri"},
                                                                                 {"", "Nowhere"},
                                                                                 {"Huda", ""},
                                                                                 {"Omer", "Khartoum"},
                                                                                 {"Mona", ""}}));
    SpreadsheetImportPreviewDialog* dialog = preview();
    ASSERT_TRUE(dialog);
    click(dialog, "previewImportButton");
    ASSERT_TRUE(ends(run));
    EXPECT_EQ(importedCalls, 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, QStringLiteral("تم الاستيراد بنجاح. جديد: 3، محدث: 1، متخطى: 1\n"
                                               "تم تخطي صف جهات الاتصال رقم 3 لعدم وجود اسم."));
    EXPECT_EQ(messages[0].tone, MessageTone::success);
    EXPECT_EQ(messages[0].durationMs, 8000);
    EXPECT_EQ(rowCount(QStringLiteral("contacts")), 4);
}

// A failing row ends the import with the rows before it kept: the message
// says how many, the noun agreeing with the number in each language.
TEST_F(ImportFlowTest, AFailedImportSaysHowManyRowsBeforeItStay) {
    // The numbers pick out the forms an Arabic noun takes after a count: 1 singular, 2 dual, 7 for
    // the plural of 3 to 10, 11 for the form used from 11 to 99, and 200 for round hundreds. Zero
    // has a sentence of its own. English needs only row and rows.
    const struct {
        int kept;
        const char* arabic;
        const char* english;
    } cases[] = {
        {0, "لم يُستورد أي صف من الملف.", "No row of the file was imported."},
        {1, "حُفظ من الصفوف قبل هذا الصف: صف واحد، ولم يُستورد ما بعده.",
         "Kept from the rows before this one: 1 row; the rows after it were not imported."},
        {2, "حُفظ من الصفوف قبل هذا الصف: صفان، ولم يُستورد ما بعده.",
         "Kept from the rows before this one: 2 rows; the rows after it were not imported."},
        {7, "حُفظ من الصفوف قبل هذا الصف: 7 صفوف، ولم يُستورد ما بعده.",
         "Kept from the rows before this one: 7 rows; the rows after it were not imported."},
        {11, "حُفظ من الصفوف قبل هذا الصف: 11 صفاً، ولم يُستورد ما بعده.",
         "Kept from the rows before this one: 11 rows; the rows after it were not imported."},
        {200, "حُفظ من الصفوف قبل هذا الصف: 200 صف، ولم يُستورد ما بعده.",
         "Kept from the rows before this one: 200 rows; the rows after it were not imported."},
    };
    const auto row = std::make_exception_ptr(AppMessageError({QStringLiteral("الصف %1: يلزم إدخال %2"),
                                                              {QStringLiteral("9"), QStringLiteral("الاسم")},
                                                              {2}}));
    for (const auto& c : cases) {
        // The row's error travels inside a second one that adds the number of rows kept. The text
        // is put together when spreadsheetImportFailure() is called, so one exception gives Arabic
        // and then English as the default locale changes.
        const auto stopped = std::make_exception_ptr(SpreadsheetImportStopped(row, c.kept));
        QLocale::setDefault(QLocale(QLocale::Arabic));
        EXPECT_EQ(spreadsheetImportFailure(stopped),
                  QStringLiteral("الصف 9: يلزم إدخال الاسم\n") + QString::fromUtf8(c.arabic));
        QLocale::setDefault(QLocale(QLocale::English));
        // Drops the first line, the one about the row, and compares only the sentence about the
        // rows kept.
        EXPECT_EQ(spreadsheetImportFailure(stopped).section(u'\n', 1), QString::fromUtf8(c.english));
    }
}

// In English the message under the counts tells of each row in English too,
// the file's own names left as they are.
TEST_F(ImportFlowTest, AnImportInEnglishTellsOfItsRowsInEnglish) {
    QLocale::setDefault(QLocale(QLocale::English));
    stockedGood(QStringLiteral("Pens"), 40, 180);
    createGood(QStringLiteral("Ink"), 10);
    // The products rows show how counts and notes differ. Row 3 has a negative quantity, which is
    // ignored, yet the row still counts as an update, so rows 3, 4 and 5 make 3 updated. Pens goes
    // from 40 to 35, a count difference of -5, and keeps its cost because it has stock. Ink had no
    // stock, so its 12 is opening stock. In the balances only Cash is imported, so its 100 is what
    // the equity account must balance, and that added account is not counted as new.
    const struct {
        Target target;
        std::vector<QStringList> rows;
        const char* shown;
    } cases[] = {
        {Target::contacts(),
         {{"name", "city"}, {"Sami", "Bahri"}, {"", "Nowhere"}},
         "Imported. New: 1, updated: 0, skipped: 1\n"
         "Contacts row 3 was skipped: it has no name."},
        {Target::products(),
         {{"name", "stock_quantity", "cost_price"},
          {"", "3", ""},
          {"Pens", "-2", ""},
          {"Pens", "35", "200"},
          {"Ink", "12", ""}},
         "Imported. New: 0, updated: 3, skipped: 1\n"
         "Products row 2 was skipped: it has no name.\n"
         "Row 3: the quantity is negative and was ignored.\n"
         "Row 4 (Pens): the cost was not changed because the item has stock; purchase invoices change the "
         "cost.\n"
         "Row 4 (Pens): stock adjusted as a count difference \u2066-5\u2069\n"
         "Row 5 (Ink): opening stock \u2066+12\u2069"},
        {Target::openingBalances(),
         {{"account_name", "account_type", "balance"},
          {"Cash", "asset", "100"},
          {"Drawer", "lots", "5"},
          {"", "", "7"}},
         "Imported. New: 1, updated: 0, skipped: 2\n"
         "Balances row 3 was skipped: its account type is not known.\n"
         "Balances row 4 was skipped: it has no account code or name.\n"
         "The opening balance equity account was added to balance the entry by 100.00."},
    };
    for (const auto& c : cases) {
        messages.clear();
        const auto run = start(c.target, csvFile(QStringLiteral("rows.csv"), c.rows));
        ASSERT_TRUE(preview());
        click(preview(), "previewImportButton");
        ASSERT_TRUE(ends(run));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, QString::fromUtf8(c.shown));
    }
}

// The stock a products import reports is what that import moved, row by
// row: a new product's opening stock is not counted as a change, an existing
// product's stock moves to the file's figure; the same file again moves
// nothing and says nothing of stock.
TEST_F(ImportFlowTest, AProductsImportReportsOnlyTheStockItMovedAndAgainMovesNone) {
    // Ink starts at 10 and the file says 12, so the report must show +2. Tape is not in the file
    // and is there to show that an import leaves other products alone.
    const Product ink = stockedGood(QStringLiteral("Ink"), 10, 4);
    stockedGood(QStringLiteral("Tape"), 7, 2);
    const std::vector<QStringList> rows = {
        {"name", "code", "cost_price", "stock_quantity"}, {"Pens", "P1", "3", "40"}, {"Ink", "", "", "12"}};
    // Uses EXPECT because ASSERT cannot be used in a lambda that returns a value; the null check
    // takes its place before the click. Unless exactly one message arrived it returns an empty
    // text, which matches neither expected report.
    const auto importOnce = [&] {
        messages.clear();
        const auto run = start(Target::products(), csvFile(QStringLiteral("stock.csv"), rows));
        SpreadsheetImportPreviewDialog* dialog = preview();
        EXPECT_TRUE(dialog);
        if (dialog)
            click(dialog, "previewImportButton");
        EXPECT_TRUE(ends(run));
        return messages.size() == 1 ? messages[0].text : QString();
    };
    EXPECT_EQ(importOnce(), QStringLiteral("تم الاستيراد بنجاح. جديد: 1، محدث: 1، متخطى: 0\n"
                                           "الصف 3 (Ink): المخزون عُدِّل كفرق جرد ") +
                                ltrIsolated(QStringLiteral("+2")));
    const auto stockOf = [&](const QString& name) {
        for (const Product& p : products->getProducts(tenant, true))
            if (p.name == name)
                return p.stockQuantity;
        // A product that is not found gives -1, which equals none of the expected stocks, so a
        // missing product fails the comparison.
        return -1.0;
    };
    EXPECT_EQ(stockOf(QStringLiteral("Pens")), 40.0);
    EXPECT_EQ(stockOf(QStringLiteral("Ink")), 12.0);
    EXPECT_EQ(stockOf(QStringLiteral("Tape")), 7.0) << "a product outside the file keeps its stock";

    // Pens now exists, so both rows are updates. The file's 40 and 12 equal the stock already
    // there, so no line about stock follows the counts.
    EXPECT_EQ(importOnce(), QStringLiteral("تم الاستيراد بنجاح. جديد: 0، محدث: 2، متخطى: 0"));
    EXPECT_EQ(stockOf(QStringLiteral("Pens")), 40.0);
    EXPECT_EQ(stockOf(QStringLiteral("Ink")), 12.0);
    // Reads Ink by the id it had before the imports, which shows that the original product was
    // changed and not replaced by a new one of the same name.
    EXPECT_EQ(products->getProduct(ink.id)->stockQuantity, 12.0);
}

TEST_F(ImportFlowTest, TheWindowStaysResponsiveBehindTheProgressDialog) {
    std::vector<QStringList> rows = {{"name", "code", "cost_price", "stock_quantity"}};
    for (int i = 0; i < 1500; ++i)
        rows.push_back({QStringLiteral("Item %1").arg(i), QStringLiteral("C%1").arg(i), QStringLiteral("3"),
                        QStringLiteral("10")});
    const auto run = start(Target::products(), csvFile(QStringLiteral("big.csv"), rows));
    SpreadsheetImportPreviewDialog* dialog = preview();
    ASSERT_TRUE(dialog);
    click(dialog, "previewImportButton");
    // There is no waiting here on purpose: the dialog must already exist when the click returns,
    // before any row is imported.
    auto* progress = window->findChild<ImportProgressDialog*>();
    ASSERT_TRUE(progress) << "shown before the work starts";
    EXPECT_EQ(progress->message(), QStringLiteral("جاري استيراد بيانات الجدول..."));
    EXPECT_TRUE(progress->isModal());
    progress->reject(); // Escape does not close it
    EXPECT_TRUE(progress->isVisible());

    int ticks = 0;
    // The timer fires on this thread, and only while its event loop is running. If the import held
    // the thread, the 10 ms ticks would not add up during ends(). The timer is declared after the
    // counter it writes to, so it is destroyed first.
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(10);
    ASSERT_TRUE(ends(run));
    EXPECT_GT(ticks, 3) << "the event loop ran while the rows were imported";
    EXPECT_EQ(rowCount(QStringLiteral("products")), 1500);
    // The finished dialog may still be waiting for its deferred deletion, and findChild() would go
    // on finding it until then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window->findChild<ImportProgressDialog*>()) << "closed when the work ended";
}

TEST_F(ImportFlowTest, ASecondOpeningImportShowsTheGuardsMessage) {
    const std::vector<QStringList> rows = {{"account_name", "account_type", "balance"},
                                           {"Cash", "asset", "100"}};
    const auto first = start(Target::openingBalances(), csvFile(QStringLiteral("o1.csv"), rows));
    ASSERT_TRUE(preview());
    EXPECT_TRUE(in<QLabel>(preview(), "previewOpeningNoteLabel"));
    click(preview(), "previewImportButton");
    ASSERT_TRUE(ends(first));
    // Removes the first import's success message, so the single message counted below is the
    // refusal of the second. The second file has the same rows under another name, so the refusal
    // depends on the balances already imported and not on the file's name.
    messages.clear();

    const auto second = start(Target::openingBalances(), csvFile(QStringLiteral("o2.csv"), rows));
    ASSERT_TRUE(preview());
    click(preview(), "previewImportButton");
    ASSERT_TRUE(ends(second));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("تم استيراد أرصدة افتتاحية مسبقاً.")));
    EXPECT_EQ(messages[0].tone, MessageTone::error);
    EXPECT_EQ(importedCalls, 1) << "no callback after a failure";
}

TEST_F(ImportFlowTest, AScreenClosedDuringThePreviewImportsNothing) {
    const auto run = start(Target::products(), csvFile(QStringLiteral("p.csv"), {{"name"}, {"Pens"}}));
    SpreadsheetImportPreviewDialog* dialog = preview();
    ASSERT_TRUE(dialog);
    // Deletes the screen while the run waits for an answer. The dialog outlives it and the import
    // button can still be clicked, but the run must then finish without writing a row or sending a
    // message to a screen that is gone.
    delete screen.data();
    click(dialog, "previewImportButton");
    ASSERT_TRUE(ends(run));
    EXPECT_EQ(rowCount(QStringLiteral("products")), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ImportFlowTest, PicturesInArabicAndEnglish) {
    AppTheme::apply(AppTheme::light(AppTheme::defaultAccent()));
    const QString path = csvFile(QStringLiteral("products.csv"),
                                 {{"اسم الصنف", "SKU", "سعر البيع", "الكمية", "الرف", "Description", "المورد"},
                                  {"باراسيتامول 500 ملغ", "PRD-001", "250", "40", "رف 3",
                                   "أقراص مسكنة للألم وخافضة للحرارة، علبة من عشرين قرصاً", "النيل"},
                                  {"Amoxicillin 250mg", "PRD-002", "1,200", "15", "B2", "Capsules", ""},
                                  {"شاش طبي", "PRD-003", "٣٥٠", "100", "", "", ""}});
    // The file's own words, shown as they are in either language (a long cell
    // is broken over two lines).
    const QStringList fileTexts =
        QStringLiteral("باراسيتامول 500 ملغ رف 3 أقراص مسكنة للألم وخافضة للحرارة، علبة من عشرين قرصاً شاش طبي ٣٥٠ المورد")
            .split(u' ');
    for (const auto& [language, direction] : {std::pair(QStringLiteral("ar"), Qt::RightToLeft),
                                              std::pair(QStringLiteral("en"), Qt::LeftToRight)}) {
        const bool english = language == QStringLiteral("en");
        QLocale::setDefault(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        // Both directions are needed. A dialog is a window of its own and takes the application's
        // direction, while widgets placed inside the test window, such as the message bar, follow
        // that window.
        QApplication::setLayoutDirection(direction);
        window->setLayoutDirection(direction);
        dialogs.answers = {path};
        const auto run = runSpreadsheetImport(
            {.screen = screen, .showMessage = [this](const ScreenMessage& m) { messages.push_back(m); }},
            dependencies(), Target::products(), [] {});
        SpreadsheetImportPreviewDialog* dialog = preview();
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->layoutDirection(), direction);
        if (english) {
            // Collects the Arabic still visible in the English dialog apart from the file's own
            // words. Anything left is interface text without a translation, and the failure prints
            // it.
            const QStringList arabic = arabicTextsShown(dialog, fileTexts);
            EXPECT_TRUE(arabic.isEmpty()) << arabic.join(u'\n').toStdString();
            EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Products & Services"));
            EXPECT_EQ(in<QLabel>(dialog, "previewRowCountLabel")->text(), QStringLiteral("Rows: 3"));
        }
        shoot(dialog, QStringLiteral("import_preview_") + language);
        click(dialog, "previewCancelButton");
        ASSERT_TRUE(ends(run));

        // Built directly instead of through a real import, so the picture does not depend on
        // catching the dialog during a short run.
        auto* progress = new ImportProgressDialog(
            window.get(), english ? QStringLiteral("Importing the spreadsheet...")
                                  : QStringLiteral("جاري استيراد بيانات الجدول..."));
        progress->show();
        shoot(progress, QStringLiteral("import_progress_") + language);
        progress->finish();

        // The counts are made up, but the text comes from the function that words a finished
        // import. The note is given as an Arabic pattern with its row number apart, so the same
        // input can be shown in either language.
        SnackBar* bar = SnackBar::show(
            screen, {spreadsheetImportSuccess(
                         {.created = 3,
                          .updated = 1,
                          .skipped = 1,
                          .messages = {{QStringLiteral("تم تخطي صف الأصناف رقم %1 لعدم وجود اسم."),
                                        {QStringLiteral("3")}}}}),
                     MessageTone::success, 8000});
        EXPECT_EQ(SnackBar::current(screen), bar);
        shoot(window.get(), QStringLiteral("import_message_") + language);
        bar->close();

        // A file without the name column is refused in the same language.
        messages.clear();
        const auto refused = start(Target::products(), csvFile(QStringLiteral("r.csv"), {{"SKU"}, {"P1"}}));
        ASSERT_TRUE(ends(refused));
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, english ? QStringLiteral("The file cannot be imported.\nMissing required columns: name")
                                            : QStringLiteral("لا يمكن استيراد الملف.\nالأعمدة المطلوبة المفقودة: name"));
    }
    // The direction is set for the whole application and TearDown() does not reset it, so tests
    // running after this one would otherwise inherit it.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

} // namespace spreadsheet_import_flow_tests
} // namespace tamvoria::test
