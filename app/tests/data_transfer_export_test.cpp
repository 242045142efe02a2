// Data package export: the exact format (member order, two-space indent,
// reals with their point, blobs as base64 objects, only existing tables),
// the file written a row at a time reading as the whole document, the save
// dialog with cancel, and the trace entries.
#include "backup_test_support.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace data_transfer_export_tests {

using Json = nlohmann::ordered_json;
using DTS = DataTransferService;

// Exports with a fixed clock and a fixed version, so whole texts can be compared character by
// character. Its extra settings stand for the ones that do not belong in a package.
class DataExportTest : public TransferCompanyTest {
  protected:
    // The base class has to run first, since it opens the company the settings go into. These 19
    // settings must stay out of every package: the tests expect a count of 1 for app_settings, the
    // current company alone.
    void SetUp() override {
        TransferCompanyTest::SetUp();
        for (int i = 0; i < 19; ++i)
            db->setSetting(QStringLiteral("other_setting_%1").arg(i), QStringLiteral("x"));
    }
    // Goes through the file writer with the same version and clock that wholeText passes to the
    // in-memory builder. Two texts of the same company can then differ only by how they were
    // written.
    QString exportTo(const QString& name) {
        return DTS::writeDataPackage(*db, home.dir.filePath(name), QStringLiteral("1.4.0"), clock);
    }

    // Shows up in the package as 2025-03-01T09:05:00.000 and in the suggested file name as
    // 20250301_0905.
    FixedClock clock{at(2025, 3, 1, 9, 5, 0)};
};

TEST_F(DataExportTest, PackageFormat) {
    // The three bytes 00 FF 10 are no valid text, and in base64 they read AP8Q, as expected
    // further down.
    db->execute(QStringLiteral("UPDATE contacts SET name = X'00FF10' WHERE id = 'contacts-id-1'"));
    // An empty blob has to stay a bytes object with empty data, and become neither null nor an
    // empty text.
    db->execute(QStringLiteral("UPDATE contacts SET name = X'' WHERE id = 'contacts-id-2'"));
    db->execute(QStringLiteral("UPDATE contacts SET name_ar = NULL, notes = 'متجر النور'"));

    // Nothing here creates the folder "out", so the export has to make it.
    const QString path = exportTo(QStringLiteral("out/package.json"));
    // Hidden files are listed too, so that a temporary file left by the writing would be noticed.
    EXPECT_EQ(QDir(home.dir.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("package.json")})
        << "nothing left beside it";
    const QString text = QString::fromUtf8(readBytes(path));
    // Compares the text itself, because parsing would hide indentation and member order. A
    // section's number is the sum over its tables: company is 2 tenants plus 1 setting, which
    // makes 3.
    EXPECT_TRUE(text.startsWith(QStringLiteral("{\n"
                                               "  \"type\": \"tamvoria-data-package\",\n"
                                               "  \"packageVersion\": 1,\n"
                                               "  \"schemaVersion\": 22,\n"
                                               "  \"appVersion\": \"1.4.0\",\n"
                                               "  \"exportedAt\": \"2025-03-01T09:05:00.000\",\n"
                                               "  \"sections\": {\n"
                                               "    \"company\": 3,\n"
                                               "    \"accounting\": 25,\n"
                                               "    \"contacts\": 6,\n"
                                               "    \"inventory\": 10,\n"
                                               "    \"sales\": 6\n"
                                               "  },\n"
                                               "  \"counts\": {\n"
                                               "    \"tenants\": 2,\n"
                                               "    \"app_settings\": 1,\n")))
        << text.left(600).toStdString();
    // Written as 12, the amount would come back as an integer and change its stored type.
    EXPECT_TRUE(text.contains(QStringLiteral("\"original_amount\": 12.0,"))) << "a real keeps its point";
    EXPECT_TRUE(text.contains(QStringLiteral("\"notes\": \"متجر النور\"")));

    const Json package = Json::parse(text.toStdString());
    std::vector<std::string> members;
    // ordered_json yields members as they stand in the file, so this comparison covers their order
    // and not just their presence.
    for (const auto& [key, value] : package.items())
        members.push_back(key);
    EXPECT_EQ(members, (std::vector<std::string>{"type", "packageVersion", "schemaVersion", "appVersion",
                                                 "exportedAt", "sections", "counts", "tables"}));
    std::vector<std::string> tables;
    for (const auto& [key, value] : package["tables"].items())
        tables.push_back(key);
    // Must hold before the loop, which uses the same index in both lists.
    ASSERT_EQ(tables.size(), 20u);
    // Tables follow the order of transferTables().
    for (size_t i = 0; i < tables.size(); ++i)
        EXPECT_EQ(QString::fromStdString(tables[i]), DTS::transferTables()[static_cast<qsizetype>(i)]);

    // Only the current company's setting; rows in column order; stored types kept.
    ASSERT_EQ(package["tables"]["app_settings"].size(), 1u);
    EXPECT_EQ(package["tables"]["app_settings"][0]["key"], "current_tenant_id");
    EXPECT_EQ(package["tables"]["app_settings"][0]["value"], "tenants-id-2");
    // Takes the member names of one exported row and compares them with the table's own columns,
    // so both a missing column and a changed order would show.
    QStringList columns;
    for (const auto& [key, value] : package["tables"]["tenants"][0].items())
        columns << QString::fromStdString(key);
    db->withConnection(
        [&](SqliteConnection& c) { EXPECT_EQ(columns, data_transfer::tableColumns(c, "tenants")); });
    const Json& contact = package["tables"]["contacts"][0];
    EXPECT_EQ(contact["name"], (Json{{"_type", "bytes"}, {"data", "AP8Q"}}));
    // The second row is contacts-id-2, the contact given the empty blob above.
    EXPECT_EQ(package["tables"]["contacts"][1]["name"], (Json{{"_type", "bytes"}, {"data", ""}}));
    EXPECT_TRUE(contact["name_ar"].is_null());
    EXPECT_TRUE(contact["created_at"].is_number_integer()) << "dates as whole seconds";
    EXPECT_TRUE(contact["is_synced"].is_number_integer()) << "flags as 0 or 1";
}

TEST_F(DataExportTest, OnlyTheTablesThatExist) {
    // bank_transactions holds 2 of the 6 sales rows, so the section's count has to fall to 4.
    db->execute(QStringLiteral("DROP TABLE bank_transactions"));
    // A table that exists without a row to export is still named, with a count of 0 and an empty
    // list. The dropped table is left out of both counts and tables.
    db->execute(QStringLiteral("DELETE FROM app_settings WHERE key = 'current_tenant_id'"));
    const Json package = DTS::buildPackageFromDatabase(*db, std::nullopt, clock);
    // An unknown version is written as null, and the member itself stays.
    EXPECT_TRUE(package["appVersion"].is_null());
    EXPECT_FALSE(package["counts"].contains("bank_transactions"));
    EXPECT_FALSE(package["tables"].contains("bank_transactions"));
    EXPECT_EQ(package["sections"]["sales"], 4);
    EXPECT_EQ(package["counts"]["app_settings"], 0);
    EXPECT_EQ(package["tables"]["app_settings"], Json::array());
}

// The file is written a row at a time; it reads exactly as the whole
// document printed at once: nested blobs, empty tables, non-Latin text, a
// missing table, and a file with none of the tables.
TEST_F(DataExportTest, TheStreamedFileIsTheWholeDocumentByteForByte) {
    // Builds the expected text anew at each call, because the company changes between the
    // comparisons. The error handler replaces bytes that are not valid UTF-8, where the default
    // would throw.
    const auto wholeText = [&] {
        return QByteArray::fromStdString(DTS::buildPackageFromDatabase(*db, QStringLiteral("1.4.0"), clock)
                                             .dump(2, ' ', false, Json::error_handler_t::replace));
    };
    // The quotes inside the note have to be escaped alike by both writers, and the blob adds an
    // object nested within a row.
    db->execute(QStringLiteral("UPDATE contacts SET name = X'00FF10', notes = 'متجر \"النور\"' "
                               "WHERE id = 'contacts-id-1'"));
    db->execute(QStringLiteral("DELETE FROM debt_payments"));
    EXPECT_EQ(readBytes(exportTo(QStringLiteral("a.json"))), wholeText());
    db->execute(QStringLiteral("DROP TABLE bank_transactions"));
    EXPECT_EQ(readBytes(exportTo(QStringLiteral("b.json"))), wholeText());
    // IF EXISTS is needed because bank_transactions has already been dropped.
    for (const QString& table : DTS::transferTables())
        db->execute(QStringLiteral("DROP TABLE IF EXISTS \"%1\"").arg(table));
    const QByteArray empty = readBytes(exportTo(QStringLiteral("c.json")));
    EXPECT_EQ(empty, wholeText());
    // With no table left, the object closes on its own line, and the file ends at the last brace
    // without a line break.
    EXPECT_TRUE(empty.endsWith("\"tables\": {}\n}"));
}

TEST_F(DataExportTest, AsksWhereToSaveAndTracesItsSteps) {
    RecordingFileDialogs dialogs;
    const QString chosen = home.dir.filePath(QStringLiteral("chosen/export.json"));
    // Answered in order: the first dialog is cancelled, the second gives the path.
    dialogs.answers = {std::nullopt, chosen};

    // result() waits for the future to finish. A cancelled dialog yields no value rather than an
    // error.
    EXPECT_EQ(DTS::exportDataPackage(*db, QStringLiteral("1.4.0"), dialogs, clock).result(), std::nullopt);
    ASSERT_EQ(dialogs.saveCalls.size(), 1u);
    EXPECT_EQ(dialogs.saveCalls[0].suggestedName, QStringLiteral("tamvoria_export_20250301_0905.json"));
    ASSERT_EQ(dialogs.saveCalls[0].typeGroups.size(), 1u);
    EXPECT_EQ(dialogs.saveCalls[0].typeGroups[0].label, QStringLiteral("JSON package"));
    EXPECT_EQ(dialogs.saveCalls[0].typeGroups[0].extensions, QStringList{QStringLiteral("json")});
    EXPECT_FALSE(QFileInfo::exists(chosen));
    // Two line breaks mean that the cancelled export wrote the warning alone, without a "Starting"
    // entry before it.
    EXPECT_EQ(traceLogText().count(QStringLiteral("\n")), 2) << "one entry: head line and the empty line";
    EXPECT_TRUE(traceLogText().contains(
        QStringLiteral("[WARN] [data_transfer.export] Data package export was canceled by the user\n")));

    const std::optional<DataPackageExport> written = DTS::exportDataPackage(*db, std::nullopt, dialogs, clock).result();
    ASSERT_TRUE(written);
    EXPECT_EQ(written->path, chosen);
    // The counts it names are the package's own.
    const Json sections = Json::parse(readBytes(chosen).toStdString())["sections"];
    // Equal sizes together with the loop's matches show that neither side names a section the
    // other lacks.
    ASSERT_EQ(written->sectionCounts.size(), sections.size());
    for (const auto& [id, rows] : written->sectionCounts)
        EXPECT_EQ(rows, sections[id.toStdString()].get<qint64>()) << id.toStdString();
    EXPECT_EQ(Json::parse(readBytes(chosen).toStdString())["type"], "tamvoria-data-package");
    // Read again after the second export, because the first reading ended with the cancellation.
    const QString log = traceLogText();
    // A missing version appears as null in the details, just as it does in the package.
    EXPECT_TRUE(
        log.contains(QStringLiteral("[INFO] [data_transfer.export] Starting data package export\ndetails: "
                                    "{\"outputPath\":\"%1\",\"appVersion\":null}\n")
                         .arg(chosen)));
    EXPECT_TRUE(
        log.contains(QStringLiteral("[INFO] [data_transfer.export] Data package export completed\ndetails: "
                                    "{\"outputPath\":\"%1\"}\n")
                         .arg(chosen)));
}

// Needs no company, since choosing a file touches only the dialogs.
TEST(DataImportPickTest, OffersPackagesAndDatabaseFiles) {
    RecordingFileDialogs dialogs;
    // The second answer is an empty path, not a missing one, and it has to count as a cancelled
    // dialog too.
    dialogs.answers = {QStringLiteral("/tmp/a.json"), QString()};
    EXPECT_EQ(DTS::pickImportFile(dialogs).result(), QStringLiteral("/tmp/a.json"));
    EXPECT_EQ(DTS::pickImportFile(dialogs).result(), std::nullopt);
    ASSERT_EQ(dialogs.openCalls.size(), 2u);
    // The order of the groups matters here: packages come first, database files second.
    const auto& groups = dialogs.openCalls[0];
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0].label, QStringLiteral("JSON package"));
    EXPECT_EQ(groups[1].label, QStringLiteral("SQLite backup"));
    EXPECT_EQ(groups[1].extensions,
              (QStringList{QStringLiteral("db"), QStringLiteral("sqlite"), QStringLiteral("sqlite3")}));
}

} // namespace data_transfer_export_tests
} // namespace tamvoria::test
