// The data section against scratch databases and a recording file dialog:
// a package exported from one company file and imported into another
// through the section wizard (its checks, a partial import and its warning,
// the account moved to the imported company, every service over a fresh
// handle), a company's own package imported back keeping the device's
// workspace, files the inspection refuses, an import with nothing ticked,
// templates, and deleting all data down to the setup wizard.
#include "backup_test_support.h"
#include "connection/native/sqlite_connection.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/services/backup_service.h"
#include "presentation/screens/settings/settings_data_transfer.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "providers/file_dialogs_provider.h"
#include "repositories/contact_repository.h"
#include "repositories/product_repository.h"
#include "services/stock_service.h"
#include "settings_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace settings_data_tests {

// The tests mostly drive the pane as a user would: they place an answer in the recording dialog,
// click, wait for the message bar, then count rows in the database. openData comes first where the
// database is needed, because it builds the container that the helpers read from. An import
// replaces the database handle, so the helpers ask databaseProvider for it on each call instead of
// keeping a reference. Direct use of the database on the test's thread needs an
// AllowDatabaseOnUiThread in scope. The message functions are also tested alone, without a window.
class SettingsDataTest : public SettingsTest {
  protected:
    // Arabic is the default locale, which is why most expected texts here are Arabic. The returned
    // reference is good only while this window exists; a test that resets the window must call
    // openData again.
    SettingsScreen& openData(const QLocale& locale = QLocale(QLocale::Arabic)) {
        // The container is made with the override before the window opens, so the pane's buttons
        // reach the recording dialog and not a real one.
        make({fileDialogsProvider.overrideWithValue(static_cast<FileDialogs*>(&dialogs))});
        SettingsScreen& screen = openSettings(kDesktopWidth, QStringLiteral("/settings"), locale);
        select(SettingsSection::data);
        return screen;
    }
    // The argument is pasted into the SQL right after FROM, so a caller may add a WHERE clause to
    // the table name, as the delete test does for app_settings. Pass only text written in the
    // tests.
    qint64 count(const QString& table) {
        AllowDatabaseOnUiThread counting;
        return c().read(databaseProvider)
            .select(QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .at(0)
            .at(0)
            .toInt();
    }
    // Two companies in every transfer table, the second one current.
    void seedTwoCompanies() {
        AllowDatabaseOnUiThread seeding;
        AppDatabase& db = c().read(databaseProvider);
        fillTransferTables(db, 2);
        // The second company is made current, not the first, so a test can tell whether an import
        // follows the current company of the package or simply takes the first row.
        db.setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("tenants-id-2"));
    }
    void execute(const QString& sql) {
        AllowDatabaseOnUiThread seeding;
        c().read(databaseProvider).execute(sql);
    }
    // Presses a button of the pane and lets its flow run to its end.
    void press(const char* name) {
        // Waits until the blocking dialog is gone, but ignores a timeout. If the dialog is not up
        // yet the wait ends at once, so callers that expect a message still have to wait for it
        // themselves.
        click(inPane<QPushButton>(name));
        waitUntil([] { return !openDialog("settingsBlockingDialog"); }, 2000);
        settle();
    }
    // The message shown now, or empty.
    bool messageIs(const QString& text, int durationMs) {
        // The order of the conditions matters: the duration is read only after the wait has found
        // a message with the right text, so a missing bar gives false instead of a null
        // dereference.
        return waitUntil([&] { return snack() && snack()->text() == text; }, 10000) &&
               snack()->durationMs() == durationMs;
    }
    // Only builds a path inside the temporary folder; nothing is created there.
    QString file(const char* name) const { return files.filePath(QString::fromLatin1(name)); }

    RecordingFileDialogs dialogs;
    QTemporaryDir files{tempRoot()};
};

TEST_F(SettingsDataTest, APackageExportedFromOneCompanyFileIsImportedIntoAnotherSectionBySection) {
    openData();
    // Seeding has to follow openData, because it writes through the container that openData makes.
    seedTwoCompanies();
    // No invoices: the sales section is empty in the package.
    for (const char* table : {"bank_transactions", "invoice_lines", "invoices"})
        execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));

    // An answer of nullopt plays the user closing the save dialog without choosing a file.
    dialogs.answers = {std::nullopt};
    press("exportDataButton");
    EXPECT_EQ(snack(), nullptr) << "a cancelled save shows nothing";
    dialogs.answers = {file("move.json")};
    press("exportDataButton");
    // The message names where the package went, its rows per section and what it leaves out.
    const QString exported = QStringLiteral("تم تصدير البيانات إلى: ") + ltrIsolated(file("move.json")) + u'\n';
    // Only the first line is compared here; the rows per section and the left-out list that follow
    // are checked separately below.
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith(exported); }, 10000)) << snackText().toStdString();
    EXPECT_EQ(snack()->durationMs(), 10000);
    const QStringList said = snackText().split(u'\n');
    ASSERT_EQ(said.size(), 3);
    // The start and end of the line are checked separately, which leaves the accounting figure
    // open. The figures count rows over all tables of a section: contacts shows 6 here, although
    // the import below brings only 2 rows into the contacts table itself.
    EXPECT_TRUE(
        said[1].startsWith(QStringLiteral("عدد السجلات في الحزمة: بيانات الشركة 3، الحسابات والقيود ")))
        << said[1].toStdString();
    EXPECT_TRUE(
        said[1].endsWith(QStringLiteral("، العملاء والموردون 6، الأصناف والمخزون 10، الفواتير والتحصيل 0")))
        << said[1].toStdString();
    EXPECT_TRUE(said[2].startsWith(QStringLiteral("لا تحملها الحزمة، ولا يغيّرها الاستيراد: الموظفون والسلف")));
    // The card says the same before anything is exported.
    EXPECT_EQ(inPane<QLabel>("packageCarriesLabel")->text(),
              QStringLiteral("تحمل الحزمة: بيانات الشركة، الحسابات والقيود، العملاء والموردون، الأصناف "
                             "والمخزون، الفواتير والتحصيل"));
    // The card and the message must give the left-out list word for word alike; the wizard is held
    // to the same line further down.
    EXPECT_EQ(inPane<QLabel>("packageLeavesOutLabel")->text(), said[2]);
    ASSERT_TRUE(QFile::exists(file("move.json")));
    EXPECT_EQ(dialogs.saveCalls.back().typeGroups.at(0).label, QStringLiteral("JSON package"));

    // Another installation: a new company file.
    window.reset();
    // The window goes before the container it reads from, and both go before the files are
    // removed, so the database is not deleted underneath an open handle.
    container.reset();
    settle();
    // The write-ahead log and shared-memory files must go along with the database. A log left
    // behind could be taken up by the new file of the same name.
    for (const QString& side : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        QFile::remove(dbPath() + side);
    openData();
    // Kept only to compare addresses after the import. It must not be dereferenced then, since the
    // import replaces the handle.
    AppDatabase* before = &c().read(databaseProvider);
    dialogs.answers = {file("move.json")};
    // A plain click instead of press, because this flow stops at the wizard and waits for an
    // answer.
    click(inPane<QPushButton>("importPackageButton"));
    QDialog* wizard = dialogNamed("dataImportWizard");
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(wizard->width(), 520);
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("wizardLeftOut"))->text(), said[2]);
    EXPECT_EQ(dialogs.openCalls.back().size(), 2u) << "JSON package and SQLite backup";
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("wizardSourceKind"))->text(),
              QStringLiteral("نوع المصدر: حزمة JSON"));
    EXPECT_EQ(wizard->findChild<QLabel*>(QStringLiteral("wizardSchemaVersion"))->text(),
              QStringLiteral("إصدار المخطط: 22"));
    // Finds a checkbox by the section's id, for example sectionCheck_contacts. An id without a
    // checkbox gives null, and the callers dereference the result directly.
    const auto check = [&](const char* id) {
        return wizard->findChild<QCheckBox*>(QStringLiteral("sectionCheck_") + QString::fromLatin1(id));
    };
    // Sections with rows start ticked and can be changed. The sales section, emptied before the
    // export, starts unticked and disabled.
    for (const char* id : {"company", "accounting", "contacts", "inventory"}) {
        EXPECT_TRUE(check(id)->isChecked()) << id;
        EXPECT_TRUE(check(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(check("sales")->isChecked()) << "a section without rows";
    EXPECT_FALSE(check("sales")->isEnabled());
    // The count label is searched for inside the contacts row, so the figure cannot come from
    // another section's row.
    EXPECT_TRUE(wizard->findChild<QWidget*>(QStringLiteral("sectionRow_contacts"))
                    ->findChild<QLabel*>(QStringLiteral("sectionCount"))
                    ->text()
                    .endsWith(QStringLiteral("\nعدد السجلات: 6")));
    // Leaving out one section that has rows makes the import partial, which is what brings the
    // warning in the success message.
    check("inventory")->setChecked(false);
    pressButton(wizard, "importButton");

    // The import's message is recognised by its 8000 duration; the export's message stays for
    // 10000. The number of imported rows is left open below, and only the text around it is
    // checked.
    ASSERT_TRUE(waitUntil([&] { return snack() && snack()->durationMs() == 8000; }, 10000));
    const QString message = snack()->text();
    EXPECT_TRUE(message.startsWith(QStringLiteral("تم استيراد "))) << message.toStdString();
    EXPECT_TRUE(message.endsWith(
        QStringLiteral(" سجل بنجاح.\nتم استيراد أقسام محددة فقط. تأكد أن البيانات المرجعية المطلوبة موجودة مسبقاً.")))
        << message.toStdString();
    EXPECT_EQ(count(QStringLiteral("contacts")), 2);
    EXPECT_EQ(count(QStringLiteral("debt_payments")), 2);
    EXPECT_EQ(count(QStringLiteral("products")), 0) << "an unticked section stays as it was";
    EXPECT_EQ(count(QStringLiteral("tenants")), 2);

    // The account follows the imported company; every service runs over a new handle.
    EXPECT_EQ(c().read(currentTenantIdProvider), QStringLiteral("tenants-id-2"));
    EXPECT_EQ(accounts.currentTenant()->id, QStringLiteral("tenants-id-2"));
    AppDatabase* after = &c().read(databaseProvider);
    EXPECT_NE(after, before);
    auto contacts = holdValue(c(), contactRepositoryProvider);
    auto db = holdValue(c(), databaseProvider);
    // Unlike the counting helpers, this read goes through the database's run and a future. It
    // shows that a repository fetched after the import works over the new handle. The repository
    // is captured by copy, so the task does not depend on a local variable.
    const auto found = db->run([contacts] { return contacts->getContact(QStringLiteral("contacts-id-1")); });
    ASSERT_TRUE(waitUntil([&] { return found.isFinished(); }));
    ASSERT_TRUE(found.result().has_value());
    EXPECT_EQ(found.result()->name, QStringLiteral("contacts-name-1"));
    EXPECT_EQ(window->guard().view(), GuardView::routed);
}

TEST_F(SettingsDataTest, FilesTheInspectionRefusesEndInARedMessageWithoutTheWizard) {
    struct Refused {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    // The cases fail for different reasons: the version, the package type, and the kind of file.
    // The wizard in the test above shows schema version 22, so 23 is the first newer one.
    const Refused cases[] = {
        {"newer.json", R"({"type":"tamvoria-data-package","schemaVersion":23})",
         QStringLiteral("لا يمكن استيراد حزمة من إصدار أحدث.")},
        {"other.json", R"({"type":"something-else"})", QStringLiteral("الملف ليس حزمة تصدير من بيلويك.")},
        {"notes.txt", "hello", QStringLiteral("نوع الملف غير مدعوم.")},
    };
    openData();
    for (const Refused& refused : cases) {
        writeBytes(file(refused.name), refused.bytes);
        dialogs.answers = {file(refused.name)};
        click(inPane<QPushButton>("importPackageButton"));
        ASSERT_TRUE(waitUntil([&] { return snack() && snack()->text() == refused.message; }, 10000))
            << refused.name << " " << snackText().toStdString();
        EXPECT_EQ(snack()->tone(), MessageTone::error);
        EXPECT_EQ(openDialog("dataImportWizard"), nullptr) << refused.name;
        // The bar is closed before the next case so that its wait cannot look at the old message.
        // It also leaves no bar for the cancel check after the loop.
        snack()->close();
        settle();
    }
    // A cancelled file dialog shows nothing.
    dialogs.answers = {std::nullopt};
    click(inPane<QPushButton>("importPackageButton"));
    EXPECT_EQ(snack(), nullptr);
}

// A file changed between the wizard and the import is refused by the import:
// the red bar says why in the interface's language (the refusal is looked up
// before the names it holds are filled in), and in Arabic as before.
TEST_F(SettingsDataTest, AnImportRefusedAfterTheWizardIsToldInTheInterfacesLanguage) {
    // This package gets through the inspection, so the wizard opens. It has the right type and one
    // contact, and its count agrees with its table.
    const QByteArray package =
        R"({"type":"tamvoria-data-package","counts":{"contacts":1},"tables":{"contacts":[{"id":"c1"}]}})";
    const struct {
        const char* name;
        // The extension decides how the good file is prepared below: a name ending in .db becomes
        // a copy of the current database, any other gets the JSON package.
        const char* file;
        // The file as it is when the import reads it.
        std::function<void(const QString&)> spoil;
        const char16_t* arabic;
        const char* english;
    } cases[] = {
        {"tables that are a list", "tables.json",
         [](const QString& path) { writeBytes(path, R"({"type":"tamvoria-data-package","tables":[]})"); },
         u"تعذر قراءة ملف التصدير: الحزمة ليست بالشكل الذي يكتبه التطبيق.",
         "The export file could not be read: the package is not in the form the app writes."},
        {"a row with a column the table lacks", "column.json",
         [](const QString& path) {
             // The table is one the app knows but the column zzz is not. The expected message
             // names the section by its title, not the table or the column.
             writeBytes(path,
                        R"({"type":"tamvoria-data-package","tables":{"contacts":[{"id":"c1","zzz":1}]}})");
         },
         u"الحزمة تحتوي في «العملاء والموردون» على بيانات لا يعرفها هذا الإصدار.",
         "The package's “Customers & suppliers” data holds fields this version does not know."},
        {"a company file that lost its journals", "company.db",
         [](const QString& path) {
             // The connection is local to the lambda, so it is closed again before the import
             // opens the file.
             SqliteConnection spoiling(path, SqliteConnection::Mode::ReadWriteCreate);
             spoiling.executeScript(QStringLiteral("DROP TABLE journals"));
         },
         u"قاعدة البيانات لا تحتوي على الجداول الأساسية المطلوبة: journals",
         "The database lacks the tables it must have: journals"},
    };
    // The language is set when the window is opened, so each round builds a new container and
    // window. The files of the Arabic round are still there in the English one and are written
    // anew.
    for (const bool english : {false, true}) {
        window.reset();
        container.reset();
        settle();
        openData(english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        for (const auto& refusal : cases) {
            SCOPED_TRACE(std::string(refusal.name) + (english ? " in English" : " in Arabic"));
            const QString path = file(refusal.file);
            if (path.endsWith(QStringLiteral(".db"))) {
                AllowDatabaseOnUiThread copying;
                // VACUUM INTO fails if the target already exists with content, so the copy left by
                // the Arabic round, without its journals table, is removed first. Using VACUUM
                // INTO rather than copying the file also picks up changes still in the write-ahead
                // log.
                QFile::remove(path);
                c().read(databaseProvider).execute(QStringLiteral("VACUUM INTO ?"), {path});
            } else {
                writeBytes(path, package);
            }
            dialogs.answers = {path};
            click(inPane<QPushButton>("importPackageButton"));
            QDialog* wizard = dialogNamed("dataImportWizard");
            ASSERT_NE(wizard, nullptr);
            // The spoiling must come after the wizard has opened and before its button is pressed.
            // Earlier, the inspection would meet the bad file and the import's own check would not
            // be reached.
            refusal.spoil(path);
            pressButton(wizard, "importButton");
            ASSERT_TRUE(waitUntil([&] { return snack() && snack()->tone() == MessageTone::error; }, 10000));
            const QString shown = snackText();
            // The bar reads as a general opening, the reason, and a line saying where the details
            // were saved. The path after that line varies, so only the part before it is compared.
            const QString expected =
                english ? QStringLiteral("An error occurred: ") + QString::fromUtf8(refusal.english) +
                              QStringLiteral("\nDetails saved in: ")
                        : QStringLiteral("حدث خطأ: ") + QString::fromUtf16(refusal.arabic) +
                              QStringLiteral("\nتم حفظ التفاصيل في: ");
            EXPECT_TRUE(shown.startsWith(expected)) << shown.toStdString();
            // The button's label has to be in the interface's language as well, not just the
            // message.
            EXPECT_EQ(snack()->actionButton()->text(),
                      english ? QStringLiteral("Copy the path") : QStringLiteral("نسخ المسار"));
            snack()->close();
            settle();
        }
    }
}

TEST_F(SettingsDataTest, AnImportWithEverySectionUntickedDoesNothing) {
    openData();
    {
        // The inner block ends the permission to use the database on this thread before the pane
        // is driven.
        AllowDatabaseOnUiThread seeding;
        AppDatabase& db = c().read(databaseProvider);
        fillTransferTables(db, 1);
        DataTransferService::writeDataPackage(db, file("all.json"), std::nullopt);
    }
    // The rows are deleted after the package has been written, so the package holds debts that the
    // database lacks. If the import ran in spite of the unticked boxes, they would come back and
    // the count below would not be 0.
    for (const char* table : {"debt_payments", "bank_transactions", "debts"})
        execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    AppDatabase* handle = &c().read(databaseProvider);
    dialogs.answers = {file("all.json")};
    click(inPane<QPushButton>("importPackageButton"));
    QDialog* wizard = dialogNamed("dataImportWizard");
    ASSERT_NE(wizard, nullptr);
    for (QCheckBox* box : wizard->findChildren<QCheckBox*>())
        box->setChecked(false);
    pressButton(wizard, "importButton");
    // There is no message to wait for, so the test lets pending work run before checking that
    // nothing appeared.
    settle();
    EXPECT_EQ(openDialog("settingsBlockingDialog"), nullptr);
    EXPECT_EQ(snack(), nullptr);
    EXPECT_EQ(count(QStringLiteral("debts")), 0);
    EXPECT_EQ(&c().read(databaseProvider), handle) << "nothing was rebuilt";
}

// A company's own package imported back: its rows as they were, and the
// device's workspace (set up for an accountant) with them, not the defaults.
TEST_F(SettingsDataTest, ImportingACompanysOwnPackageKeepsItsWorkspace) {
    openData();
    seedTwoCompanies();
    {
        AllowDatabaseOnUiThread writing;
        DataTransferService::writeDataPackage(c().read(databaseProvider), file("own.json"), std::nullopt);
    }
    // Run twice below. An ASSERT inside leaves only this lambda, not the test. The bar is closed
    // at the end so that the second run cannot mistake the first run's message for its own.
    const auto importAll = [&] {
        dialogs.answers = {file("own.json")};
        click(inPane<QPushButton>("importPackageButton"));
        QDialog* wizard = dialogNamed("dataImportWizard");
        ASSERT_NE(wizard, nullptr);
        pressButton(wizard, "importButton");
        ASSERT_TRUE(waitUntil([&] { return snack() && snack()->durationMs() == 8000; }, 10000));
        snack()->close();
        settle();
    };
    importAll(); // the device's account now names the package's company
    ASSERT_EQ(c().read(currentTenantIdProvider), QStringLiteral("tenants-id-2"));
    // Fetches the notifier again on each call, because an import rebuilds the services, and waits
    // until its stored preferences are loaded. It returns a reference, so it has to use EXPECT;
    // ASSERT works only in functions that return void.
    const auto loadedWorkspace = [&]() -> WorkspacePreferencesNotifier& {
        auto& notifier = c().read(workspacePreferencesProvider);
        EXPECT_TRUE(waitUntil([&] { return notifier.whenLoaded().isFinished(); }));
        return notifier;
    };
    // The accounting preset is chosen only after the first import, when the device is already on
    // the package's company. The wait makes sure it is stored before the second import starts.
    QFuture<void> stored = loadedWorkspace().setPreset(WorkspacePreset::accounting);
    ASSERT_TRUE(waitUntil([&] { return stored.isFinished(); }));
    const qint64 accounts = count(QStringLiteral("accounts"));

    importAll();
    // The same number as before the second import shows that the package's rows took the place of
    // the existing ones and were not added beside them.
    EXPECT_EQ(count(QStringLiteral("accounts")), accounts);
    // Comparing the dumped JSON covers the whole workspace state at once, so a single field fallen
    // back to its default makes the test fail.
    EXPECT_EQ(loadedWorkspace().state().toJson().dump(),
              WorkspacePreferences::forPreset(WorkspacePreset::accounting).toJson().dump());
}

TEST_F(SettingsDataTest, TemplatesAreSavedWhereTheUserSaysAndACancelShowsNothing) {
    openData();
    struct Kind {
        const char* button;
        const char* suggested;
    };
    for (const Kind& kind : {Kind{"contactsTemplateButton", "contacts_template.xlsx"},
                             Kind{"productsTemplateButton", "products_template.xlsx"},
                             Kind{"balancesTemplateButton", "opening_balances_template.xlsx"}}) {
        // The cancelled round comes first and still records the call, so the suggested file name
        // can be checked without anything being saved.
        dialogs.answers = {std::nullopt};
        press(kind.button);
        EXPECT_EQ(snack(), nullptr) << kind.button;
        EXPECT_EQ(dialogs.saveCalls.back().suggestedName, QString::fromLatin1(kind.suggested));
        const QString path = file(kind.suggested);
        dialogs.answers = {path};
        press(kind.button);
        EXPECT_TRUE(messageIs(QStringLiteral("تم حفظ القالب في: ") + ltrIsolated(path), 6000)) << kind.button;
        // An xlsx file is a ZIP archive, and those begin with the letters PK. Only this signature
        // is checked, not the sheets.
        EXPECT_TRUE(readBytes(path).startsWith("PK")) << "an xlsx workbook";
        // Needed for the next kind, whose cancelled round expects no message bar at all.
        snack()->close();
        settle();
    }
}

TEST_F(SettingsDataTest, DeletingAllDataLeavesNoBusinessRowAndTheSetupWizard) {
    // Stored before the window opens and read back at the end, to show that the deletion leaves it
    // alone.
    offlineCloud.secrets.put(QStringLiteral("cloud_api_token"), QStringLiteral("shop-token"));
    openData();
    {
        AllowDatabaseOnUiThread seeding;
        fillTransferTables(c().read(databaseProvider), 1);
    }
    // "إلغاء" changes nothing.
    click(inPane<QWidget>("deleteAllDataRow"));
    QDialog* asking = dialogNamed("deleteAllDataDialog");
    ASSERT_NE(asking, nullptr);
    pressButton(asking, "cancelButton");
    EXPECT_EQ(count(QStringLiteral("contacts")), 1);
    EXPECT_TRUE(accounts.isSetupComplete());

    click(inPane<QWidget>("deleteAllDataRow"));
    // The dialog is looked up again, because the pointer from the first round belongs to the one
    // that was cancelled.
    pressButton(dialogNamed("deleteAllDataDialog"), "confirmButton");
    // Reaching the setup view is the sign that the deletion has run; counting earlier could still
    // find rows.
    ASSERT_TRUE(waitForView(GuardView::setup));
    // Going through transferTables means that a table added to that list is checked here without a
    // change to the test.
    for (const QString& table : DataTransferService::transferTables()) {
        // Seeded again, and the settings the application writes back on its own.
        if (table == QStringLiteral("account_types") || table == QStringLiteral("currencies") ||
            table == QStringLiteral("app_settings"))
            continue;
        EXPECT_EQ(count(table), 0) << table.toStdString();
    }
    // The loop skips app_settings because some rows are written back, so the one key that must be
    // gone is looked for on its own.
    EXPECT_EQ(count(QStringLiteral("app_settings WHERE key = 'current_tenant_id'")), 0);
    EXPECT_FALSE(accounts.isSetupComplete()) << "the saved sign-in data went too";
    EXPECT_EQ(c().read(currentTenantIdProvider), std::nullopt);
    EXPECT_EQ(offlineCloud.secrets.peek(QStringLiteral("cloud_api_token")), QStringLiteral("shop-token"))
        << "the cloud link stays: its backups are the way back";
    // A safety copy of the company as it was, beside a restore's copies, named so it is found.
    const QStringList copies = QDir(BackupService::autoBackupDirectoryPath())
                                   .entryList({QStringLiteral("tamvoria_*_before_delete_all.tamvoria")});
    // The size is asserted before front() is used, and it also shows that one deletion leaves a
    // single copy.
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(BackupService::autoBackupDirectoryPath()).filePath(copies.front());
    // The database was seeded with one company, so a copy taken before the deletion holds 1
    // invoice and 1 product. A copy taken afterwards would show 0.
    const BackupInfo held = BackupService::inspect(copy);
    EXPECT_EQ(held.invoiceCount, 1);
    EXPECT_EQ(held.productCount, 1);
    EXPECT_TRUE(waitUntil([&] {
        return snackText() == QStringLiteral("تم حذف جميع البيانات بنجاح\nنسخة الأمان قبل الحذف في:\n") +
                                  ltrIsolated(copy);
    })) << snackText().toStdString();
    EXPECT_EQ(snack()->tone(), MessageTone::success);
}

TEST_F(SettingsDataTest, WithoutASafetyCopyNothingIsDeleted) {
    openData();
    {
        AllowDatabaseOnUiThread seeding;
        fillTransferTables(c().read(databaseProvider), 1);
    }
    // The safety copy cannot be written: a folder with a file in it holds its name.
    const QString blocked = QDir(BackupService::autoBackupDirectoryPath())
                                .filePath(BackupService::fileName(clock.now(), QStringLiteral("_before_delete_all")));
    // The blocked name is built with the application's own fileName function and the fixture's
    // clock. It matches only if the deletion sees the same time, so the clock must not move before
    // the confirm button is pressed.
    ASSERT_TRUE(QDir().mkpath(blocked));
    // An empty folder could be removed or replaced by a rename; one with a file in it resists
    // both.
    writeBytes(QDir(blocked).filePath(QStringLiteral("in-the-way")), "x");
    click(inPane<QWidget>("deleteAllDataRow"));
    QDialog* asking = dialogNamed("deleteAllDataDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_NE(asking->findChild<QLabel*>(QStringLiteral("deleteAllSafetyNote")), nullptr);
    pressButton(asking, "confirmButton");
    EXPECT_TRUE(waitUntil([&] { return snackText().startsWith(QStringLiteral("حدث خطأ: ")); }));
    EXPECT_EQ(snack()->tone(), MessageTone::error);
    // The log line is matched only up to the opening of the reason, whose wording is left open. It
    // shows that the refusal was logged as a warning, with details.
    EXPECT_TRUE(traceLogText().contains(
        QStringLiteral("[WARN] [settings.delete_all] Deleting all data refused\ndetails: {\"reason\":\"")))
        << traceLogText().toStdString();
    // Contacts and invoices both keep their one seeded row, and the account stays set up, so the
    // refusal came before anything was removed.
    EXPECT_EQ(count(QStringLiteral("contacts")), 1);
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    EXPECT_TRUE(accounts.isSetupComplete());
}

// Seven products with their opening stock: the message gives, section by
// section, the rows the package holds, said as records: a section's figure is
// never read as its number of products or contacts.
TEST_F(SettingsDataTest, TheExportMessageCountsTheRecordsThePackageHolds) {
    openData();
    {
        AllowDatabaseOnUiThread seeding;
        // Seven products are created through the repository, and each is also given opening stock
        // through the stock service, so the package holds real records and not the rows of the
        // seeding helper.
        for (int i = 1; i <= 7; ++i) {
            const Product product = c().read(productRepositoryProvider)
                                        .createProduct({.name = QStringLiteral(u"صنف %1").arg(i),
                                                        .tenantId = QStringLiteral("t1"),
                                                        .costPrice = 4,
                                                        .unitPrice = 10});
            c().read(stockServiceProvider).recordOpeningStock(product, 10, 4);
        }
    }
    dialogs.answers = {file("count.json")};
    press("exportDataButton");
    ASSERT_TRUE(waitUntil([&] { return snackText().startsWith(QStringLiteral("تم تصدير البيانات إلى: ")); }, 10000))
        << snackText().toStdString();
    // The expected figures are taken from the written file itself, so the message is checked
    // against what the package holds and not against the exporter's own count.
    QFile written(file("count.json"));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const auto package = nlohmann::ordered_json::parse(written.readAll().toStdString());
    EXPECT_EQ(package["tables"]["products"].size(), 7u);
    const QString counts = snackText().split(u'\n').value(1);
    EXPECT_TRUE(counts.startsWith(QStringLiteral("عدد السجلات في الحزمة: "))) << counts.toStdString();
    for (const DataSectionDefinition& section : DataTransferService::sections()) {
        size_t rows = 0;
        // A table may be absent from the package. The contains check is needed because reading a
        // missing key of a const JSON object with brackets is undefined behaviour.
        for (const QString& table : section.tables)
            if (package["tables"].contains(table.toStdString()))
                rows += package["tables"][table.toStdString()].size();
        // The title and figure are matched as a pair, so a right number beside the wrong section
        // fails. A section without rows must still appear, with 0.
        EXPECT_TRUE(counts.contains(section.title + u' ' + QString::number(rows)))
            << section.title.toStdString() << " " << rows << "\n"
            << counts.toStdString();
    }
}

TEST_F(SettingsDataTest, TheExportMessageInEnglishHasNoArabicText) {
    // No file is written; the function only needs the result structure. Three of the five sections
    // are left out of the counts on purpose of the next check.
    const DataPackageExport written{
        .path = QStringLiteral("/tmp/p.json"),
        .sectionCounts = {{QStringLiteral("company"), 2}, {QStringLiteral("accounting"), 40}}};
    // Sections missing from sectionCounts are listed with 0: the input gives only company 2 and
    // accounting 40, and the other three follow as 0 in their usual order.
    EXPECT_EQ(
        dataExportMessage(QLocale(QLocale::English), written),
        QStringLiteral("Data exported to: ") + ltrIsolated(written.path) +
            QStringLiteral("\nRecords in the package: Company details 2, Accounts and entries 40, "
                           "Customers & suppliers 0, Products and stock 0, Invoices and collections 0\n"
                           "Not in the package, and "
                           "left as they are by an import: Employees, advances and payroll runs, "
                           "Stocktake, Fiscal Periods, Profiles and PINs, Audit log, Cash shifts, Extra "
                           "units and barcodes, Settings"));
}

TEST_F(SettingsDataTest, TheWizardsSuccessMessageListsTheWarningsUnderTheCount) {
    const QLocale arabic(QLocale::Arabic);
    const QLocale english(QLocale::English);
    const AppMessage partial{
        QStringLiteral("تم استيراد أقسام محددة فقط. تأكد أن البيانات المرجعية المطلوبة موجودة مسبقاً.")};
    // The text and its arguments are kept apart, so the sentence can be translated with %1 and %2
    // still in it and the figures filled in afterwards: 20 for the first, 22 for the second.
    const AppMessage upgraded{QStringLiteral("سيتم ترقية قاعدة البيانات من الإصدار %1 إلى %2 عند فتحها."),
                              {QStringLiteral("20"), QStringLiteral("22")}};
    // Without warnings the message is the count alone, with no line break after it.
    EXPECT_EQ(dataImportSuccessMessage(arabic, {.importedRows = 12}),
              QStringLiteral("تم استيراد 12 سجل بنجاح."));
    // The warnings follow in the order given, one to a line, with their figures filled in. The
    // second one has no arguments, so its text appears unchanged.
    EXPECT_EQ(dataImportSuccessMessage(arabic, {.importedRows = 3, .warnings = {upgraded, partial}}),
              QStringLiteral("تم استيراد 3 سجل بنجاح.\nسيتم ترقية قاعدة البيانات من الإصدار 20 إلى 22 عند "
                             "فتحها.\n") +
                  partial.text);
    EXPECT_EQ(
        dataImportSuccessMessage(english, {.importedRows = 3, .warnings = {upgraded, partial}}),
        QStringLiteral("3 records imported.\nThe database will be upgraded from version 20 to 22 when it is "
                       "opened.\nOnly the chosen sections were imported. Make sure the data they refer to "
                       "is already there."));
}

} // namespace settings_data_tests
} // namespace tamvoria::test
