// Data package import: section by section into a fresh company with every
// row equal, a whole database file as the source, the settings kept,
// crafted packages and files refused with nothing written, and the inspection
// and validation texts.
#include "backup_test_support.h"
#include "core/providers/workspace_preferences.h"
#include "core/utils/app_errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace data_transfer_import_tests {

using Json = nlohmann::ordered_json;
using DTS = DataTransferService;

// The workspace a setup wizard stores for an accountant.
const QString kAccountantWorkspace = QString::fromStdString(
    WorkspacePreferences::forPreset(WorkspacePreset::accounting).toJson().dump());

// The inherited company is the source of each import, and freshTarget makes the company that
// receives it. A source reaches the import either as an exported package, as a package altered in
// memory, or as a copy of the database file. Tests that expect a refusal take a snapshot of the
// target first and compare it afterwards.
class DataImportTest : public TransferCompanyTest {
  protected:
    // Puts bytes that are not text into a contact's note. Packages and database files both have to
    // carry them over as a blob, which expectSameRowsAsSource looks at.
    void SetUp() override {
        TransferCompanyTest::SetUp();
        db->execute(QStringLiteral("UPDATE contacts SET notes = X'00FF10' WHERE id = 'contacts-id-1'"));
    }

    // A fresh company file with one row per table and settings of its own.
    std::unique_ptr<AppDatabase> freshTarget(const QString& name, int rows = 0) {
        // With rows at 0 the tables stay empty. With 1, the target has rows of its own that an
        // import must replace, leave alone, or bring back after a refusal.
        auto target = AppDatabase::forPath(home.dir.filePath(name));
        if (rows > 0)
            fillTransferTables(*target, rows);
        // Written after the rows, so these values hold whatever the filling may have stored. None
        // of the four is the current company's setting, which is the only one an import may bring.
        target->setSetting(QStringLiteral("app_locale"), QStringLiteral("en"));
        target->setSetting(QStringLiteral("workspace_preferences:tenants-id-2"), kAccountantWorkspace);
        target->setSetting(QStringLiteral("inventory_ledger_initialized_v1_t-9"),
                           QStringLiteral("2025-01-01"));
        target->setSetting(QStringLiteral("legacy_debts_repaired_v1"), QStringLiteral("2025-01-01"));
        return target;
    }
    // Exports the source as it stands at the moment of the call, so changes a test makes to db
    // beforehand are included.
    QString exportPackage() {
        return DTS::writeDataPackage(*db, home.dir.filePath(QStringLiteral("package.json")), std::nullopt);
    }
    // A copy of the source company as a database file, changed by `sql`.
    QString databaseFile(const QString& name, const QString& sql = {}) {
        const QString path = home.dir.filePath(name);
        // VACUUM INTO writes a complete copy of the open company into a new file. SQLite refuses a
        // target that already has content, so a test has to use each name only once.
        db->execute(QStringLiteral("VACUUM INTO ?"), {path});
        if (!sql.isEmpty()) {
            // The change is made through a connection of its own, which closes at the end of the
            // block. The file is finished before its path is handed out, and the source company
            // never sees the change.
            SqliteConnection c(path, SqliteConnection::Mode::ReadWriteCreate);
            c.executeScript(sql);
        }
        return path;
    }
    // The default name is shared, so a later package takes the place of an earlier one. A test
    // that needs two at once has to name them.
    QString packageFile(const Json& package, const QString& name = QStringLiteral("crafted.json")) {
        const QString path = home.dir.filePath(name);
        writeBytes(path, QByteArray::fromStdString(package.dump(2)));
        return path;
    }
    void expectSameRowsAsSource(AppDatabase& target) {
        for (const QString& table : DTS::transferTables()) {
            // app_settings cannot be equal on both sides, because the target keeps its own
            // settings. Only the current company's entry is compared, below the loop.
            if (table != QStringLiteral("app_settings")) {
                EXPECT_EQ(tableRows(target, table), tableRows(*db, table)) << table.toStdString();
            }
        }
        EXPECT_EQ(target.getSetting(QStringLiteral("current_tenant_id")), QStringLiteral("tenants-id-2"));
        // typeof asks for the storage class, so a note that came back as text would be caught
        // here.
        EXPECT_EQ(
            target.select(QStringLiteral("SELECT typeof(notes) FROM contacts WHERE id = 'contacts-id-1'"))
                .at(0)
                .at(0)
                .toText(),
            QStringLiteral("blob"));
    }
};

// Five imports into one target, one section each. Together they must give the same rows as the
// source, which also shows that a later section does not disturb an earlier one.
TEST_F(DataImportTest, PackageSectionBySectionIntoAFreshCompany) {
    const QString path = exportPackage();
    auto target = freshTarget(QStringLiteral("target/pellwick.db"));
    const QString partial =
        QStringLiteral("تم استيراد أقسام محددة فقط. تأكد أن البيانات المرجعية المطلوبة موجودة مسبقاً.");

    // The order matters: relations are checked after an import, so rows that others refer to
    // should be there first. The numbers are rows per section, 50 in all. Company counts 2 tenants
    // and the 1 setting.
    const std::vector<std::pair<QString, qint64>> steps = {{QStringLiteral("company"), 3},
                                                           {QStringLiteral("accounting"), 25},
                                                           {QStringLiteral("contacts"), 6},
                                                           {QStringLiteral("inventory"), 10},
                                                           {QStringLiteral("sales"), 6}};
    for (const auto& [section, rows] : steps) {
        const DataImportResult result = DTS::importFromSource({section}, path, *target);
        EXPECT_EQ(result.importedRows, rows) << section.toStdString();
        // One section is never the full selection, so each step repeats the warning about
        // reference data and gives no other.
        EXPECT_EQ(inArabic(result.warnings), QStringList{partial});
    }
    expectSameRowsAsSource(*target);

    // The company section brings the source's company setting; every other
    // setting of the target stays as it was: the device's workspace and
    // language, and the markers of one-time work, which must never run again.
    std::vector<std::pair<std::string, std::string>> settings;
    // Sorted by key, so the comparison does not depend on the order in which the settings were
    // stored.
    for (const auto& row : target->select(QStringLiteral("SELECT key, value FROM app_settings ORDER BY key")))
        settings.emplace_back(row.at(0).toText().toStdString(), row.at(1).toText().toStdString());
    EXPECT_EQ(settings, (std::vector<std::pair<std::string, std::string>>{
                            {"app_locale", "en"},
                            {"current_tenant_id", "tenants-id-2"},
                            {"inventory_ledger_initialized_v1_t-9", "2025-01-01"},
                            {"legacy_debts_repaired_v1", "2025-01-01"},
                            {"workspace_preferences:tenants-id-2", kAccountantWorkspace.toStdString()}}));

    // Read after the fifth import, so the entries looked for are those of the sales section, with
    // its 6 rows.
    const QString log = traceLogText();
    EXPECT_TRUE(
        log.contains(QStringLiteral("[INFO] [data_transfer.import] Starting import from source\ndetails: "
                                    "{\"sourcePath\":\"%1\",\"selectedSections\":[\"sales\"]}\n")
                         .arg(path)));
    EXPECT_TRUE(
        log.contains(QStringLiteral("[INFO] [data_transfer.import] Import from source completed\ndetails: "
                                    "{\"sourcePath\":\"%1\",\"selectedSections\":[\"sales\"],"
                                    "\"importedRowCount\":6,\"warnings\":[\"%2\"]}\n")
                         .arg(path, partial)));
    EXPECT_EQ(target->select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
              QStringLiteral("ok"));
}

TEST_F(DataImportTest, WholeDatabaseFileWithoutChangingIt) {
    const QString source = databaseFile(QStringLiteral("other-shop.sqlite3"));
    // The hash is taken before the inspection and compared after the import, so a write by either
    // of them would show.
    const QByteArray before = QCryptographicHash::hash(readBytes(source), QCryptographicHash::Sha256);
    // Counts the private folders in the system's temporary directory. The number is compared
    // before and after instead of being expected as zero, since other runs may have folders there.
    const auto workingCopies = [] {
        return QDir(QDir::tempPath()).entryList({QStringLiteral("tamvoria-private-*")}, QDir::Dirs).size();
    };
    const auto copiesBefore = workingCopies();
    const DataImportPreview preview = DTS::inspectImportSource(source);
    EXPECT_TRUE(preview.canImport) << inArabic(preview.error).value_or(QString()).toStdString();
    EXPECT_EQ(preview.sourceType, QStringLiteral("database"));
    EXPECT_EQ(preview.schemaVersion, 22);
    EXPECT_EQ(preview.warnings.size(), 1) << "only what importing the products takes with them";
    // Counting app_settings takes all its rows, unlike the import.
    EXPECT_EQ(preview.sectionCounts.at(QStringLiteral("company")), 2 + 3);
    EXPECT_EQ(preview.sectionCounts.at(QStringLiteral("sales")), 6);

    // The target starts with a row in each table, which has to be gone once the source's rows are
    // in.
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    const DataImportResult result = DTS::importFromSource(allSections(), source, *target);
    // Unlike the preview, this counts what was actually written: 50 rows, with 3 for the company
    // section.
    EXPECT_EQ(result.importedRows, 3 + 25 + 6 + 10 + 6);
    // All sections were chosen, so the warning about a partial selection must not appear.
    EXPECT_TRUE(result.warnings.isEmpty());
    expectSameRowsAsSource(*target);
    // Opening a database can be enough to change its file, for example through recovery or an
    // upgrade, so the bytes themselves are compared.
    EXPECT_EQ(QCryptographicHash::hash(readBytes(source), QCryptographicHash::Sha256), before)
        << "the user's file is read, never changed";
    EXPECT_EQ(workingCopies(), copiesBefore) << "the private working copies are gone";
}

// A database file's rows go from its working copy, attached to the target,
// straight into the target: a refused row leaves nothing written and nothing
// attached, and the next import runs as usual.
TEST_F(DataImportTest, ARefusedDatabaseRowLeavesNothingWrittenAndNothingAttached) {
    auto target = freshTarget(QStringLiteral("target/company.db"), 1);
    const auto before = snapshot(*target);
    // A column the program does not know is enough for a refusal. It sits in contacts, so tables
    // that come earlier, such as tenants, have to be undone along with it.
    const QString refused = databaseFile(QStringLiteral("extra-column.db"),
                                         QStringLiteral("ALTER TABLE contacts ADD COLUMN colour TEXT;"));
    EXPECT_EQ(importError(allSections(), refused, *target),
              QStringLiteral("الحزمة تحتوي في «العملاء والموردون» على بيانات لا يعرفها هذا الإصدار."));
    EXPECT_EQ(snapshot(*target), before);
    const auto attached = [&] { return target->select(QStringLiteral("PRAGMA database_list")).size(); };
    EXPECT_EQ(attached(), 1u) << "only the company's own file";

    // Runs on the same target, so a transaction left open or a name still attached after the
    // refusal would get in its way.
    const DataImportResult result =
        DTS::importFromSource(allSections(), databaseFile(QStringLiteral("good.db")), *target);
    EXPECT_EQ(result.importedRows, 3 + 25 + 6 + 10 + 6);
    expectSameRowsAsSource(*target);
    EXPECT_EQ(attached(), 1u);
}

// A company file marked read-only while the program has it open: its handle
// could still write, so the import asks the file's mark first and writes
// nothing, in either language.
TEST_F(DataImportTest, ACompanyMarkedReadOnlyWhileOpenRefusesTheImport) {
    // The package is made before any rights change, so the refusal can only come from the target.
    const QString package = exportPackage();
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    const auto before = snapshot(*target);
    // Each mark names a path and the rights that make it read-only: once the company file itself,
    // once its folder. The two have messages of their own.
    for (const ReadOnlyMark& c : readOnlyMarks(target->path())) {
        SCOPED_TRACE(c.what);
        // Wrapped in a string_view to compare the characters, because == on two plain C strings
        // would compare their addresses.
        const bool file = std::string_view(c.what) == "file";
        ASSERT_TRUE(QFile::setPermissions(c.path, c.marked));
        try {
            // The import must throw before reaching the next line. An exception of another type is
            // not caught here and fails the test.
            DTS::importFromSource(allSections(), package, *target);
            ADD_FAILURE() << "imported into a read-only company";
        } catch (const AppMessageError& e) {
            EXPECT_EQ(e.appMessage().in(QStringLiteral("ar")),
                      file ? QStringLiteral("لا يمكن حفظ أي تغيير: ملف الشركة للقراءة فقط.")
                           : QStringLiteral("لا يمكن حفظ أي تغيير: مجلد ملف الشركة للقراءة فقط."));
            EXPECT_EQ(e.appMessage().in(QStringLiteral("en")),
                      file ? QStringLiteral("No change can be saved: the company file is read-only.")
                           : QStringLiteral("No change can be saved: the company file's folder is read-only."));
        }
        // The rights go back before the next mark is tried. Otherwise both would be in force at
        // once, and the message could name the wrong one.
        ASSERT_TRUE(QFile::setPermissions(c.path, kWritableRights));
        EXPECT_EQ(snapshot(*target), before);
    }
    // Writable again, the same import goes through.
    EXPECT_GT(DTS::importFromSource(allSections(), package, *target).importedRows, 0);
}

// The target begins with a row in every table. The three tables of the contacts section must equal
// the source afterwards, and the rest must equal the snapshot.
TEST_F(DataImportTest, ContactsOnlyLeavesEverythingElseAlone) {
    const QString path = exportPackage();
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    // Not const, because the loop looks tables up with operator[].
    auto before = snapshot(*target);
    const DataImportResult result = DTS::importFromSource({QStringLiteral("contacts")}, path, *target);
    EXPECT_EQ(result.importedRows, 6);
    for (const QString& table : DTS::transferTables()) {
        // These tables are replaced, not merged: the result equals the source exactly, without the
        // target's former rows.
        const bool replaced = table == QStringLiteral("contacts") || table == QStringLiteral("debts") ||
                              table == QStringLiteral("debt_payments");
        EXPECT_EQ(tableRows(*target, table), replaced ? tableRows(*db, table) : before[table])
            << table.toStdString();
    }
    EXPECT_EQ(target->getSetting(QStringLiteral("app_locale")), QStringLiteral("en"));
}

TEST_F(DataImportTest, CraftedPackagesAreRefusedWithNothingWritten) {
    // Parsed once. Each case alters a copy, so a fault in one package does not reach the next.
    const Json exported = Json::parse(readBytes(exportPackage()).toStdString());
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    const auto before = snapshot(*target);

    struct Case {
        const char* name;
        std::function<void(Json&)> craft;
        QString error;
    };
    // The faults come to light at different points. An unknown column or a list as a value shows
    // when the row itself is looked at. A missing name breaks a rule of the table. The debt of a
    // missing contact looks right by itself and fails only in the relation check after the import.
    // The crafted column name would end a quoted identifier and add statements if it were ever put
    // into the SQL text, so it has to be refused like any other unknown column.
    const std::vector<Case> cases = {
        {"unknown column", [](Json& p) { p["tables"]["contacts"][1]["colour"] = "red"; },
         QStringLiteral("الحزمة تحتوي في «العملاء والموردون» على بيانات لا يعرفها هذا الإصدار.")},
        {"SQL in a column name",
         [](Json& p) { p["tables"]["contacts"][0]["name\") VALUES (1); DROP TABLE debts; --"] = 1; },
         QStringLiteral("الحزمة تحتوي في «العملاء والموردون» على بيانات لا يعرفها هذا الإصدار.")},
        {"debt of a missing contact", [](Json& p) { p["tables"]["debts"][0]["contact_id"] = "nobody"; },
         QStringLiteral("فشل التحقق من العلاقات المرجعية بعد الاستيراد.")},
        {"a list as a value",
         [](Json& p) {
             // The only structured value a column takes is the bytes object, so a plain list has
             // no meaning here.
             p["tables"]["debts"][0]["description"] = Json::array({1, 2});
         },
         QStringLiteral("قيمة غير صالحة في بيانات «العملاء والموردون» في الحزمة.")},
        {"a contact without its name", [](Json& p) { p["tables"]["contacts"][0]["name"] = nullptr; },
         QStringLiteral("تعذر استيراد الحزمة: بيانات «العملاء والموردون» فيها ناقصة أو غير صالحة.")},
    };
    for (const Case& c : cases) {
        Json package = exported;
        c.craft(package);
        // The company section is chosen as well, so its tables are already written when contacts
        // fail and have to be taken back.
        EXPECT_EQ(importError({QStringLiteral("contacts"), QStringLiteral("company")}, packageFile(package),
                              *target),
                  c.error)
            << c.name;
        EXPECT_EQ(snapshot(*target), before) << c.name;
        EXPECT_EQ(target->getSetting(QStringLiteral("app_locale")), QStringLiteral("en")) << c.name;
    }
    // The trace is not cleared between the cases, so it holds the entries of all five failures.
    const QString log = traceLogText();
    EXPECT_TRUE(
        log.contains(QStringLiteral("[ERROR] [data_transfer.import] Import from source failed\ndetails: ")));
    // The entry keeps how far the import had come: 2 tenants and 1 setting were in before contacts
    // were refused, and debts had not been reached. All of it was undone.
    EXPECT_TRUE(log.contains(
        QStringLiteral("\"importedTableCounts\":{\"tenants\":2,\"app_settings\":1,\"contacts\":2}}\n"
                       "error: الحزمة تحتوي في «العملاء والموردون» على بيانات لا يعرفها هذا الإصدار.\n")));
}

TEST_F(DataImportTest, UnitsBarcodesAndCountLinesOfProductsThatAreGoneGoWithThem) {
    // The package holds the second product only; the first is the target's own.
    Json package = Json::parse(readBytes(exportPackage()).toStdString());
    // A reference into the package, so the erase below changes the package itself. It has to
    // happen before the package is written to a file.
    Json& products = package["tables"]["products"];
    products.erase(products.begin());
    const QString path = packageFile(package);
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    // Three of these rows hang on products-id-1, which the import takes away: u-own, b-own and
    // l-own. u-kept belongs to products-id-2, which comes with the package, so it has to stay. The
    // count sc-1 belongs to no product.
    for (const char* sql :
         {"INSERT INTO product_units (id, product_id, unit_name, factor, created_at) VALUES "
          "('u-own', 'products-id-1', 'box', 12, 1), ('u-kept', 'products-id-2', 'box', 6, 1)",
          "INSERT INTO product_barcodes (id, tenant_id, product_id, barcode, created_at) VALUES "
          "('b-own', 't', 'products-id-1', '111', 1)",
          "INSERT INTO stock_counts (id, tenant_id, count_number, count_date, created_at) VALUES "
          "('sc-1', 't', 'SC-1', 1, 1)",
          "INSERT INTO stock_count_lines (id, count_id, product_id, system_quantity) VALUES "
          "('l-own', 'sc-1', 'products-id-1', 4)"})
        target->execute(QString::fromLatin1(sql));

    // The warning is given at the inspection, before anything is lost, so the user can still
    // decide against the import.
    EXPECT_TRUE(inArabic(DTS::inspectImportSource(path).warnings)
                    .contains(QStringLiteral("الوحدات والباركودات الإضافية وأسطر الجرد المرتبطة بأصناف غير "
                                             "موجودة في الحزمة ستُحذف مع الأصناف "
                                             "المستبدلة عند استيراد قسم الأصناف والمخزون.")));
    // Collects the ids from the service itself, so the selection is complete even if a section is
    // added.
    QSet<QString> everything;
    for (const auto& section : DTS::sections())
        everything.insert(section.id);
    const DataImportResult result = DTS::importFromSource(everything, path, *target);
    // The 3 are one unit, one barcode and one count line.
    EXPECT_TRUE(
        inArabic(result.warnings)
            .contains(QStringLiteral("حُذف 3 من الوحدات والباركودات وأسطر الجرد لأصناف لم تعد موجودة.")));
    EXPECT_EQ(tableRows(*target, QStringLiteral("product_units")).size(), 1u);
    EXPECT_EQ(target->select(QStringLiteral("SELECT id FROM product_units")).at(0).at(0).toText(),
              QStringLiteral("u-kept"));
    EXPECT_TRUE(tableRows(*target, QStringLiteral("product_barcodes")).empty());
    EXPECT_TRUE(tableRows(*target, QStringLiteral("stock_count_lines")).empty());
    EXPECT_EQ(tableRows(*target, QStringLiteral("stock_counts")).size(), 1u) << "the count itself stays";
    // An empty result means that no row in the whole company refers to something that is gone.
    EXPECT_TRUE(target->select(QStringLiteral("PRAGMA foreign_key_check")).empty());

    // Without the products section nothing of the kind is touched.
    target->execute(
        QStringLiteral("INSERT INTO product_units (id, product_id, unit_name, factor, created_at) "
                       "VALUES ('u-2', 'products-id-2', 'pack', 2, 1)"));
    // The package still lacks the first product, but the products section is not chosen, so its
    // rows must not be cleaned up.
    DTS::importFromSource({QStringLiteral("contacts")}, path, *target);
    // u-kept and the new u-2.
    EXPECT_EQ(tableRows(*target, QStringLiteral("product_units")).size(), 2u);
}

TEST_F(DataImportTest, EmptyBlobAndSectionsTheSourceLacks) {
    // Holds a single contact. Its debts are null, and the tables debt_payments, products and
    // inventory_movements are not named at all. Both ways of lacking rows have to be accepted for
    // a chosen section.
    const Json package = {{"type", "tamvoria-data-package"},
                          {"tables",
                           {{"contacts", Json::array({Json{{"id", "c-1"},
                                                           {"tenant_id", "t"},
                                                           {"name", "n"},
                                                           {"contact_type", "customer"},
                                                           {"notes", {{"_type", "bytes"}, {"data", ""}}},
                                                           {"created_at", 1},
                                                           {"updated_at", 1}}})},
                            {"debts", nullptr}}}};
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    // These rows go first because the import takes away the target's contact and products. A row
    // still pointing at one of them would fail the relation check and hide what is looked for
    // here.
    for (const char* table : {"invoice_lines", "invoices", "bank_transactions"})
        target->execute(QStringLiteral("DELETE FROM ") + QString::fromLatin1(table));
    // The third id belongs to no section. It has to be passed over without an error.
    const DataImportResult result = DTS::importFromSource(
        {QStringLiteral("contacts"), QStringLiteral("inventory"), QStringLiteral("no-such-section")},
        packageFile(package), *target);
    EXPECT_EQ(result.importedRows, 1);
    // The type and the length are asked separately: an empty text would also have length 0, and a
    // null would have neither.
    const auto row = target->select(QStringLiteral("SELECT typeof(notes), length(notes) FROM contacts"));
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0].at(0).toText(), QStringLiteral("blob"));
    EXPECT_EQ(row[0].at(1).toInt(), 0);
    // Choosing a section that the source lacks still empties its tables. The target's own rows do
    // not stay on as a mixture.
    for (const char* emptied : {"debts", "debt_payments", "products", "inventory_movements"})
        EXPECT_TRUE(tableRows(*target, QString::fromLatin1(emptied)).empty()) << emptied;
    EXPECT_EQ(tableRows(*target, QStringLiteral("accounts")).size(), 1u) << "another section, untouched";
}

TEST_F(DataImportTest, InspectionOfPackages) {
    struct Case {
        const char* name;
        QByteArray content;
        QString file;
        bool canImport;
        int version;
        std::optional<QString> error;
    };
    // The extension is looked at before the content and without regard to case: data.TXT is
    // refused whatever it holds, while b.JSON is read as a package. The newer package still
    // reports its version 23. In the last case 3.0 is a whole number and counts as 3, null counts
    // as nothing, and the unknown name x does no harm.
    const std::vector<Case> cases = {
        {"not a package type", "{}", QStringLiteral("data.TXT"), false, 0,
         QStringLiteral("نوع الملف غير مدعوم.")},
        {"another type", R"({"type":"other"})", QStringLiteral("a.json"), false, 0,
         QStringLiteral("الملف ليس حزمة تصدير من بيلويك.")},
        {"newer", R"({"type":"tamvoria-data-package","schemaVersion":23})", QStringLiteral("b.JSON"), false,
         23, QStringLiteral("لا يمكن استيراد حزمة من إصدار أحدث.")},
        {"no version",
         R"({"type":"tamvoria-data-package","counts":{"contacts":2,"debts":1,"invoices":3.0,"x":null}})",
         QStringLiteral("c.json"), true, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        const QString path = home.dir.filePath(c.file);
        writeBytes(path, c.content);
        const DataImportPreview preview = DTS::inspectImportSource(path);
        EXPECT_EQ(preview.canImport, c.canImport) << c.name;
        EXPECT_EQ(preview.schemaVersion, c.version) << c.name;
        EXPECT_EQ(inArabic(preview.error), c.error) << c.name;
        EXPECT_EQ(preview.path, path);
    }
    // Reads the file the loop left behind. A newer package gives a warning in addition to its
    // error.
    const QString newer = home.dir.filePath(QStringLiteral("b.JSON"));
    EXPECT_EQ(inArabic(DTS::inspectImportSource(newer).warnings),
              QStringList{QStringLiteral("الحزمة صادرة من إصدار أحدث من التطبيق الحالي.")});
    EXPECT_EQ(DTS::inspectImportSource(home.dir.filePath(QStringLiteral("data.TXT"))).sourceType,
              QStringLiteral("unknown"));

    const DataImportPreview counted = DTS::inspectImportSource(home.dir.filePath(QStringLiteral("c.json")));
    // Contacts gets 2 contacts and 1 debt, which makes 3. A section without rows is listed with 0
    // instead of being left out.
    EXPECT_EQ(counted.sectionCounts, (std::map<QString, qint64>{{QStringLiteral("company"), 0},
                                                                {QStringLiteral("accounting"), 0},
                                                                {QStringLiteral("contacts"), 3},
                                                                {QStringLiteral("inventory"), 0},
                                                                {QStringLiteral("sales"), 3}}));
    // Only sections with a count above 0 belong in this set.
    EXPECT_EQ(counted.sectionsWithRows, (QSet<QString>{QStringLiteral("contacts"), QStringLiteral("sales")}));

    // 100000 levels would exhaust the stack of a reader that calls itself once for each level, so
    // the depth has to be refused before any such descent.
    const QByteArray deep = "{\"type\":\"tamvoria-data-package\",\"tables\":" + QByteArray(100000, '[') +
                            QByteArray(100000, ']') + "}";
    // 9223372036854775808 is one more than a qint64 can hold, and 18446744073709551616 is 2 to the
    // power of 64, which no longer fits an unsigned one either and is read as a double. A double
    // may also hold 1e300, 2.5 or 0.5, none of which may be cut down to a whole number.
    for (const QByteArray& broken :
         {QByteArray("[1, 2]"), QByteArray("{not json"),
          QByteArray(R"({"type":"tamvoria-data-package","counts":"many"})"),
          // Numbers that are not whole, or out of range, are never cast.
          QByteArray(R"({"type":"tamvoria-data-package","schemaVersion":1e300})"),
          QByteArray(R"({"type":"tamvoria-data-package","schemaVersion":2.5})"),
          QByteArray(R"({"type":"tamvoria-data-package","schemaVersion":-1})"),
          QByteArray(R"({"type":"tamvoria-data-package","counts":{"contacts":9223372036854775808}})"),
          QByteArray(R"({"type":"tamvoria-data-package","counts":{"contacts":18446744073709551616}})"),
          QByteArray(R"({"type":"tamvoria-data-package","counts":{"contacts":-3}})"),
          QByteArray(R"({"type":"tamvoria-data-package","counts":{"contacts":0.5}})"), deep}) {
        const QString path = home.dir.filePath(QStringLiteral("broken.json"));
        writeBytes(path, broken);
        const DataImportPreview preview = DTS::inspectImportSource(path);
        // The type comes from the extension, so it is known even when the content cannot be read.
        EXPECT_EQ(preview.sourceType, QStringLiteral("json"));
        EXPECT_FALSE(preview.canImport);
        // No counts are shown for a refused file, not even those read before the fault.
        EXPECT_TRUE(preview.sectionCounts.empty());
        // Only the opening of the message is shared. The reason after it differs from case to
        // case.
        EXPECT_TRUE(inArabic(preview.error)->startsWith(QStringLiteral("تعذر قراءة ملف التصدير: ")))
            << broken.left(80).toStdString();
    }
    // Importing it anyway is refused before anything is written.
    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    const QString deepPath = home.dir.filePath(QStringLiteral("deep.json"));
    writeBytes(deepPath, deep);
    // The inspection is advice to the user and does not guard the import, which has to refuse the
    // file by itself.
    EXPECT_THROW(DTS::importFromSource({QStringLiteral("contacts")}, deepPath, *target), AppException);
}

TEST_F(DataImportTest, ValidationOfDatabaseFiles) {
    // Shortens the cases where only the reason of the refusal matters.
    const auto error = [](const QString& path) { return inArabic(DTS::validateDatabaseFile(path).error); };
    EXPECT_EQ(error(home.dir.filePath(QStringLiteral("missing.db"))), QStringLiteral("الملف غير موجود."));
    const QString notes = home.dir.filePath(QStringLiteral("notes.db"));
    // The extension says database while the content is plain text, so the name alone must not be
    // enough.
    writeBytes(notes, "shopping list\n");
    EXPECT_EQ(error(notes), QStringLiteral("الملف ليس قاعدة بيانات SQLite صالحة."));
    EXPECT_EQ(inArabic(DTS::inspectImportSource(notes).error),
              QStringLiteral("الملف ليس قاعدة بيانات SQLite صالحة."));

    // Without an essential table the file is refused, and the message names the table. A missing
    // optional table, further down, brings only a warning.
    EXPECT_EQ(error(databaseFile(QStringLiteral("no-journals.db"), QStringLiteral("DROP TABLE journals"))),
              QStringLiteral("قاعدة البيانات لا تحتوي على الجداول الأساسية المطلوبة: journals"));
    // The schema is at version 22, so 23 is the first one that is too new. The version is still
    // reported with the refusal.
    const DatabaseValidationResult newer = DTS::validateDatabaseFile(
        databaseFile(QStringLiteral("newer.db"), QStringLiteral("PRAGMA user_version = 23")));
    EXPECT_FALSE(newer.isValid);
    EXPECT_EQ(newer.userVersion, 23);
    EXPECT_EQ(inArabic(newer.error),
              QStringLiteral("هذه النسخة الاحتياطية من إصدار أحدث من التطبيق الحالي."));

    // An older file is accepted, with a warning about the upgrade that opening it brings.
    const QString older =
        databaseFile(QStringLiteral("older.db"), QStringLiteral("PRAGMA user_version = 20"));
    const DatabaseValidationResult valid = DTS::validateDatabaseFile(older);
    EXPECT_TRUE(valid.isValid);
    EXPECT_EQ(valid.userVersion, 20);
    EXPECT_TRUE(valid.tables.contains(QStringLiteral("tenants")));
    // SQLite's own bookkeeping tables do not belong in the list.
    EXPECT_FALSE(valid.tables.contains(QStringLiteral("sqlite_sequence")));
    EXPECT_EQ(inArabic(valid.warnings),
              QStringList{QStringLiteral("سيتم ترقية قاعدة البيانات من الإصدار 20 إلى 22 عند فتحها.")});
    const DataImportPreview olderPreview = DTS::inspectImportSource(older);
    EXPECT_TRUE(olderPreview.canImport) << inArabic(olderPreview.error).value_or(QString()).toStdString();
    EXPECT_EQ(olderPreview.schemaVersion, 20);
    // The counts are those of the current schema's sections, although the file says version 20.
    // Company is 5 again, because all 3 settings are counted.
    EXPECT_EQ(olderPreview.sectionCounts, (std::map<QString, qint64>{{QStringLiteral("company"), 5},
                                                                     {QStringLiteral("accounting"), 25},
                                                                     {QStringLiteral("contacts"), 6},
                                                                     {QStringLiteral("inventory"), 10},
                                                                     {QStringLiteral("sales"), 6}}));
    EXPECT_EQ(DTS::validateDatabaseFile(older).userVersion, 20) << "inspecting worked on a copy";

    // bank_transactions is optional, so the file stays valid and the missing table is named in a
    // warning.
    const DatabaseValidationResult partial = DTS::validateDatabaseFile(
        databaseFile(QStringLiteral("partial.db"), QStringLiteral("DROP TABLE bank_transactions")));
    EXPECT_TRUE(partial.isValid);
    EXPECT_EQ(inArabic(partial.warnings),
              QStringList{QStringLiteral("الملف لا يحتوي على بعض الجداول الاختيارية: bank_transactions")});

    // An index that no longer matches its table: the integrity check reports it.
    EXPECT_EQ(error(databaseFile(
                  QStringLiteral("bad-index.db"),
                  QStringLiteral("CREATE TABLE extra (a, b); CREATE INDEX extra_a ON extra (a);"
                                 "INSERT INTO extra VALUES (1, 2), (3, 4);"
                                 "PRAGMA writable_schema = ON;"
                                 "UPDATE sqlite_master SET sql = 'CREATE INDEX extra_a ON extra (b)' "
                                 "WHERE name = 'extra_a';"))),
              QStringLiteral("فشل فحص سلامة قاعدة البيانات."));
    // Pages overwritten near the end: SQLite cannot even finish the check.
    const QString damaged = databaseFile(QStringLiteral("damaged.db"));
    {
        // The inner block closes the file, so the damage is on disk before the validation opens
        // it.
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const qint64 page = 4096;
        // Makes sure that the overwritten pages lie well behind the start, where the header is.
        // Otherwise the file would be refused as no database at all, which is another message.
        ASSERT_GT(file.size(), 8 * page);
        // Starts three pages before the end and overwrites two, leaving the last one as it is. In
        // a file of 40 pages these would be pages 38 and 39.
        file.seek(file.size() - 3 * page);
        file.write(QByteArray(2 * page, '\x5a'));
    }
    const DatabaseValidationResult unreadable = DTS::validateDatabaseFile(damaged);
    EXPECT_FALSE(unreadable.isValid);
    // Nothing learned from a file that cannot be read to the end is passed on, so the version is 0
    // and the list of tables is empty.
    EXPECT_EQ(unreadable.userVersion, 0);
    EXPECT_TRUE(unreadable.tables.isEmpty());
    EXPECT_TRUE(inArabic(unreadable.error)->startsWith(QStringLiteral("تعذر قراءة قاعدة البيانات: ")));
}

TEST_F(DataImportTest, DatabaseFileWithATriggerIsRefused) {
    // A trigger comes along with a copied database. This one would delete the accounts as soon as
    // a setting was updated in the working copy.
    const QString trap = databaseFile(
        QStringLiteral("trap.db"),
        QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON app_settings BEGIN DELETE FROM accounts; END"));
    const QString refused =
        QStringLiteral("قاعدة البيانات تحتوي على أوامر تلقائية (مشغّلات أو طرق عرض) لا يمكن استيرادها.");
    // The same refusal has to come from each way in: the validation, the inspection and the
    // import, which may be called without the other two.
    EXPECT_EQ(inArabic(DTS::validateDatabaseFile(trap).error), refused);
    const DataImportPreview preview = DTS::inspectImportSource(trap);
    EXPECT_FALSE(preview.canImport);
    EXPECT_EQ(inArabic(preview.error), refused);

    auto target = freshTarget(QStringLiteral("target/pellwick.db"), 1);
    const auto before = snapshot(*target);
    // All sections are chosen, accounts among them, and the target must keep its own rows.
    EXPECT_EQ(importError(allSections(), trap, *target), refused);
    EXPECT_EQ(snapshot(*target), before);
    // A view is stored SQL as well, so even a harmless one is refused with the same message.
    const QString view =
        databaseFile(QStringLiteral("view.sqlite"), QStringLiteral("CREATE VIEW v AS SELECT 1"));
    EXPECT_EQ(inArabic(DTS::validateDatabaseFile(view).error), refused);
}

} // namespace data_transfer_import_tests
} // namespace tamvoria::test
