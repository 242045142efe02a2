// A data package is read as a stream: every package imports exactly as the
// same document written out plainly does (members in any order, named twice,
// brackets inside texts, a byte order mark), and broken or hostile texts are
// refused with the same reasons as a reading of the whole document.
#include "backup_test_support.h"

#include "core/bounded_json.h"
#include "core/services/data_package_stream.h"

#include <nlohmann/json.hpp>

#include <sqlite3.h>

namespace tamvoria::test {
namespace data_package_stream_tests {

using Json = nlohmann::ordered_json;
using DTS = DataTransferService;

// All three tests work on files in the fixture's home directory and take their source company from
// TransferCompanyTest, so this class adds only the helper that puts a crafted text on disk.
class PackageStreamTest : public TransferCompanyTest {
  protected:
    // Writes the bytes exactly as given and returns the path. The loops below reuse one name for
    // every case, so each text must fully replace the one before it.
    QString write(const QByteArray& text, const QString& name) {
        const QString path = home.dir.filePath(name);
        writeBytes(path, text);
        return path;
    }
};

// The exported package rewritten by hand in ways an export never writes.
TEST_F(PackageStreamTest, ImportsAsThePlainDocumentDoes) {
    // The export returns the path it wrote. The hand-written texts are built from its content, so
    // they carry real rows rather than invented ones.
    const QString exported =
        DTS::writeDataPackage(*db, home.dir.filePath(QStringLiteral("package.json")), std::nullopt);
    // ordered_json keeps members in file order, so the pieces dumped from it keep the order of the
    // export.
    const Json package = Json::parse(readBytes(exported).toStdString());
    // A whole object with its outer braces. The case that names contacts twice strips them with
    // substr(1, size - 2), which turns {"a":1} into "a":1 and lets more members be added around
    // it.
    const std::string tables = package["tables"].dump();
    const std::string contacts = package["tables"]["contacts"].dump();

    struct Case {
        const char* name;
        QByteArray text;
    };
    // None of these texts may throw on import. In the third, contacts stands three times: first as
    // a list whose rows are a number and a list, then in the export's own members, then once more
    // at the end. A bad early value is forgiven because a later one replaces it. The last two name
    // no type at all and still have to import.
    const std::vector<Case> cases = {
        {"the export itself", readBytes(exported)},
        {"one line, tables first, version and counts last",
         QByteArray::fromStdString("{\"tables\":" + tables +
                                   ",\"type\":\"tamvoria-data-package\",\"counts\":" +
                                   package["counts"].dump() + ",\"schemaVersion\":1}")},
        {"a table named twice: the broken first list gives way to the second",
         QByteArray::fromStdString(R"({"type":"tamvoria-data-package","tables":{"contacts":[1,[2]],)" +
                                   tables.substr(1, tables.size() - 2) + ",\"contacts\":" + contacts + "}}")},
        {"tables named twice, counts and version too",
         QByteArray::fromStdString(
             R"({"schemaVersion":"old","counts":{"a":-1},"tables":{"zzz":7},"type":"x",)"
             R"("type":"tamvoria-data-package","tables":)" +
             tables + R"(,"counts":null,"schemaVersion":null})")},
        {"a byte order mark and brackets inside texts",
         "\xEF\xBB\xBF" + QByteArray::fromStdString(R"({"note":"]}[{\"","tables":)" + tables + "}")},
        {"null rows and tables nobody imports",
         QByteArray::fromStdString(R"({"tables":{"zzz":[{"a":[[{}]]}],"debts":null,"invoices":[]},"t":[]})")},
    };
    for (const Case& c : cases) {
        // The text goes to disk untouched, so the import meets its repeated names, odd order and
        // byte order mark as they are.
        const QString streamed = write(c.text, QStringLiteral("streamed.json"));
        // Parsing the whole text settles what it means: a name given twice is left once with its
        // last value, and the byte order mark is dropped. Dumping that gives the plain document
        // the stream has to agree with.
        const QString plain = write(QByteArray::fromStdString(Json::parse(c.text.toStdString()).dump(2)),
                                    QStringLiteral("plain.json"));
        // Each side gets a company file of its own, so neither import can see rows the other
        // wrote.
        auto viaStream = AppDatabase::forPath(home.dir.filePath(QStringLiteral("a.db")));
        auto viaPlain = AppDatabase::forPath(home.dir.filePath(QStringLiteral("b.db")));
        const DataImportResult got = DTS::importFromSource(allSections(), streamed, *viaStream);
        const DataImportResult want = DTS::importFromSource(allSections(), plain, *viaPlain);
        EXPECT_EQ(got.importedRows, want.importedRows) << c.name;
        // Warnings must match too, so an oddity in the writing may not surface as an extra
        // warning.
        EXPECT_EQ(got.warnings, want.warnings) << c.name;
        EXPECT_EQ(snapshot(*viaStream), snapshot(*viaPlain)) << c.name;
        EXPECT_EQ(DTS::inspectImportSource(streamed).sectionCounts,
                  DTS::inspectImportSource(plain).sectionCounts)
            << c.name;
        // Closed before removal, because Windows does not delete a file that is still open. With
        // both files gone, the next case starts from new companies under the same names.
        viaStream->close();
        viaPlain->close();
        QFile::remove(home.dir.filePath(QStringLiteral("a.db")));
        QFile::remove(home.dir.filePath(QStringLiteral("b.db")));
    }
}

TEST_F(PackageStreamTest, BrokenAndHostileTextsAreRefusedBeforeAnythingIsWritten) {
    auto target = AppDatabase::forPath(home.dir.filePath(QStringLiteral("target.db")));
    // One row per table makes a lost row as visible as an added one. All cases share this target,
    // since each has to leave it as it was.
    fillTransferTables(*target, 1);
    const auto before = snapshot(*target);
    const QString prefix = QStringLiteral("تعذر قراءة ملف التصدير: ");
    // Returns nlohmann's own message for a broken text, or a null string if the text parses. The
    // trace is compared with it, so the stream has to report the same words and position as a
    // reading of the whole document.
    const auto parseErrorOf = [](const QByteArray& text) {
        try {
            (void)Json::parse(text.toStdString());
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    // 65 nested lists pass the limit of 64 on their own, whatever levels stand around them.
    const QByteArray deep = QByteArray(65, '[') + QByteArray(65, ']');
    struct Case {
        const char* name;
        QByteArray text;
        QString error;         // empty: cut short or damaged, the parser's own words in the trace
        bool inspected = true; // the inspection refuses it too (it does not look at the rows)
    };
    // In "too deep after a break" the trailing comma in {"id":1,} is a syntax error that comes
    // before the deep value, yet the depth is the reason expected. Nesting is therefore judged
    // over the whole text, also past the first break. The last three cases break only the shape of
    // tables or rows, which the inspection lets pass and the import refuses.
    const std::vector<Case> cases = {
        {"empty", "", {}},
        {"cut off inside a row", R"({"tables":{"contacts":[{"id":"c1")", {}},
        {"garbage after the package", R"({"tables":{}} x)", {}},
        {"a list", "[1, 2]", prefix + QStringLiteral("الملف ليس كائن JSON.")},
        {"too deep inside a row", R"({"tables":{"contacts":[{"id":)" + deep + "}]}}",
         prefix + QStringLiteral("تتداخل قيمه أعمق من 64 مستوى.")},
        {"too deep after a break", R"({"tables":{"contacts":[{"id":1,}]}, "x":)" + deep + "}",
         prefix + QStringLiteral("تتداخل قيمه أعمق من 64 مستوى.")},
        {"a version that is a list", R"({"type":"tamvoria-data-package","schemaVersion":[1]})",
         prefix + QStringLiteral("رقم إصدار الحزمة غير صالح.")},
        {"a count that is an object",
         R"({"type":"tamvoria-data-package","counts":{"contacts":1,"debts":{"n":1}}})",
         prefix + QStringLiteral("أعداد السجلات في الحزمة غير صالحة.")},
        {"tables that are a list", R"({"tables":[]})", prefix + QStringLiteral("الحزمة ليست بالشكل الذي يكتبه التطبيق."),
         false},
        {"a row that is a number, even in a table nobody imports", R"({"tables":{"zzz":[{},3]}})",
         prefix + QStringLiteral("الحزمة ليست بالشكل الذي يكتبه التطبيق."), false},
        {"rows that are text", R"({"tables":{"contacts":"many"}})",
         prefix + QStringLiteral("بيانات «العملاء والموردون» فيه ليست بالشكل الذي يكتبه التطبيق."), false},
    };
    for (const Case& c : cases) {
        const QString path = write(c.text, QStringLiteral("broken.json"));
        const QString expected = c.error.isEmpty() ? prefix + QStringLiteral("الملف مقطوع أو تالف.") : c.error;
        // Cleared for each case, so the parser's words looked for below cannot come from an
        // earlier one.
        QFile::remove(BackupTraceService::getLogFilePath());
        EXPECT_EQ(importError(allSections(), path, *target), expected) << c.name;
        // Where the inspection does refuse a text, it must give the same reason as the import.
        if (c.inspected) {
            const DataImportPreview preview = DTS::inspectImportSource(path);
            EXPECT_EQ(inArabic(preview.error), expected) << c.name;
            if (c.error.isEmpty()) {
                EXPECT_EQ(preview.error->in(QStringLiteral("en")),
                          QStringLiteral("The export file could not be read: the file is cut short or damaged."));
            }
        }
        // The user sees the general sentence, while the parser's exact words go to the trace for
        // whoever looks into it.
        if (c.error.isEmpty()) {
            EXPECT_TRUE(traceLogText().contains(QStringLiteral("error: ") + parseErrorOf(c.text))) << c.name;
        }
        EXPECT_EQ(snapshot(*target), before) << c.name;
    }

    // A count named more often than any package could is refused, not stored.
    QByteArray many = "{\"counts\":{";
    // Counting from 0 up to and including the limit gives one name too many: with a limit of 10000
    // the names run from t0 to t10000, which is 10001. Every count is a valid 1, so only their
    // number can be the reason for the refusal.
    for (qsizetype i = 0; i <= data_transfer::kMaxPackageEntries; ++i)
        many += (i ? ",\"t" : "\"t") + QByteArray::number(i) + "\":1";
    many += "}}";
    EXPECT_EQ(importError(allSections(), write(many, QStringLiteral("many.json")), *target),
              prefix + QStringLiteral("الحزمة تذكر أكثر من 10000 عنصر."));
}

// A whole, well-formed package holding a number past the range of a double is
// refused for that number, in Arabic and English, wherever the number stands;
// it is not called cut or damaged.
TEST_F(PackageStreamTest, ANumberTooLargeToReadIsNamedNotCalledDamaged) {
    auto target = AppDatabase::forPath(home.dir.filePath(QStringLiteral("target.db")));
    fillTransferTables(*target, 1);
    const auto before = snapshot(*target);
    // A double ends near 1.8e308, so 400 digits are out of range even without an exponent.
    const QByteArray longNumber = QByteArray(400, '9');
    struct Case {
        const char* name;
        QByteArray text;
        QString number;
    };
    // The message quotes the number as it is written in the file, keeping the capital E and the
    // sign. A long one is cut: of the 400 nines the first 40 are shown, followed by an ellipsis.
    const std::vector<Case> cases = {
        {"in a row", R"({"type":"tamvoria-data-package","tables":{"contacts":[{"id":"c1","balance":9354e713}]}})",
         QStringLiteral("9354e713")},
        {"in the counts", R"({"type":"tamvoria-data-package","counts":{"contacts":-1E400}})",
         QStringLiteral("-1E400")},
        {"four hundred digits", R"({"type":"tamvoria-data-package","schemaVersion":)" + longNumber + "}",
         QString(40, u'9') + QStringLiteral("…")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write(c.text, QStringLiteral("large.json"));
        const QString arabic = QStringLiteral("تعذر قراءة ملف التصدير: الملف كامل، لكن فيه رقم أكبر من أن يُقرأ: ") +
                               c.number + u'.';
        EXPECT_EQ(importError(allSections(), path, *target), arabic);
        // The inspection has to refuse these as well, even when the number stands in a row. It
        // passes over the shape of rows, but still reads their text.
        const DataImportPreview preview = DTS::inspectImportSource(path);
        // Stops the case here if there is no error, since the lines below read through the
        // optional.
        ASSERT_TRUE(preview.error.has_value());
        EXPECT_EQ(inArabic(preview.error), arabic);
        EXPECT_EQ(preview.error->in(QStringLiteral("en")),
                  QStringLiteral("The export file could not be read: the file is whole, but it holds a number too "
                                 "large to be read: ") +
                      c.number + u'.');
        EXPECT_EQ(snapshot(*target), before);
    }
}

// The package rewritten by another program after its scan, while its rows
// are read: refused with the import's own error, nothing written.
TEST_F(PackageStreamTest, APackageRewrittenWhileItIsReadIsRefusedWithTheImportsError) {
    const QString exported =
        DTS::writeDataPackage(*db, home.dir.filePath(QStringLiteral("package.json")), std::nullopt);
    // Kept in memory because each case destroys the file and the next one needs it whole again.
    const QByteArray original = readBytes(exported);
    auto target = AppDatabase::forPath(home.dir.filePath(QStringLiteral("target.db")));
    fillTransferTables(*target, 1);
    const auto before = snapshot(*target);
    struct Case {
        const char* name;
        QByteArray rewritten;
    };
    // The first replacement has exactly the original's length, so a changed size alone cannot give
    // it away.
    const std::vector<Case> cases = {
        {"no longer JSON", QByteArray(original.size(), '~')},
        {"cut short", original.left(original.size() / 3)},
        {"emptied", QByteArray()},
    };
    // Declared outside the loop because the SQL function keeps a pointer to this variable. Each
    // case assigns a new action to it while its address stays the same.
    std::function<void()> rewrite;
    // The first row the import writes rewrites the file, as if another
    // program saved over it between the scan and the reading of the rows.
    target->withConnection([&](SqliteConnection& conn) {
        // The function and the temporary trigger belong to this one connection, so they act only
        // if the import writes through it. The callback reaches the action through the user data
        // pointer and returns null, because SQLite expects a result.
        sqlite3_create_function(
            conn.handle(), "rewrite_package", 0, SQLITE_UTF8, &rewrite,
            [](sqlite3_context* call, int, sqlite3_value**) {
                (*static_cast<std::function<void()>*>(sqlite3_user_data(call)))();
                sqlite3_result_null(call);
            },
            nullptr, nullptr);
        // A TEMP trigger stays out of the company file. It hangs on tenants, an early table of the
        // import, so most rows are still unread when the file changes. It fires for each inserted
        // tenant, and a second firing just writes the same bytes again.
        conn.executeScript(QStringLiteral(
            "CREATE TEMP TRIGGER rewrite_on_import AFTER INSERT ON main.tenants BEGIN SELECT rewrite_package(); END"));
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Restored before the import starts, so the scan sees a whole package and only the reading
        // of rows meets the change.
        writeBytes(exported, original);
        rewrite = [&] { writeBytes(exported, c.rewritten); };
        const QString error = importError(allSections(), exported, *target);
        EXPECT_EQ(error, QStringLiteral("تعذر قراءة ملف التصدير: تغيّر الملف أثناء قراءته."));
        // Proves that the trigger fired. Without this, a refusal for some other reason could pass
        // for the right one.
        EXPECT_EQ(readBytes(exported), c.rewritten) << "the rows were read after the rewrite";
        EXPECT_EQ(snapshot(*target), before);
    }
    // The last action still refers to the loop's case, which no longer exists, so the trigger is
    // removed before the company is used again.
    target->withConnection(
        [](SqliteConnection& conn) { conn.executeScript(QStringLiteral("DROP TRIGGER temp.rewrite_on_import")); });
    // Three imports were broken off in the middle of writing, and the file must have come through
    // them whole.
    EXPECT_EQ(target->select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));
}

} // namespace data_package_stream_tests
} // namespace tamvoria::test
