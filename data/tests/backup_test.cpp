// Backup copy, inspection of offered files, and the swap of the live file.
#include "backup/database_backup/database_backup.h"
#include "core/bounded_json.h"
#include "ledger_fixture.h"
#include "test_support.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::DbTest;

namespace {

// Adds `rows` settings of 100 kB each; gives the file's size after.
qint64 fillToSize(AppDatabase& db, int rows) {
    for (int i = 0; i < rows; ++i)
        db.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES (?, hex(randomblob(50000)))"),
                   {QStringLiteral("filler_%1").arg(i)});
    return db.select(QStringLiteral("SELECT page_count * page_size FROM pragma_page_count, pragma_page_size"))
        .at(0)
        .at(0)
        .toInt();
}

QString inspectError(const QString& path) {
    try {
        readBackupInfo(path);
    } catch (const BackupFormatError& e) {
        return e.message();
    }
    return {};
}

} // namespace

TEST_F(DbTest, BackupCopyCarriesMetaAndPassesInspection) {
    tamvoria::test::LedgerFixture f(*db);
    f.account(QStringLiteral("1100"), QStringLiteral("asset"));
    f.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    nlohmann::ordered_json meta = {{"createdAt", "2024-05-01T10:20:30.000"},
                                   {"companyName", "متجر النور"},
                                   {"preferences", {{"locale", "ar"}}},
                                   {"amount", 12.0}};
    const QString target = dir.filePath(QStringLiteral("new/folder/tamvoria_backup.tamvoria"));
    writeBackup(*db, target, meta);
    EXPECT_FALSE(db->getSetting(QString::fromLatin1(kBackupMetaKey)).has_value()); // only the copy has it

    const BackupInfo info = readBackupInfo(target);
    EXPECT_EQ(info.meta, meta);
    EXPECT_EQ(info.meta.dump(), meta.dump()); // key order and 12.0 kept
    EXPECT_EQ(info.accountCount, 2);
    EXPECT_EQ(info.invoiceCount, 0);
    EXPECT_EQ(info.productCount, 0);
    EXPECT_EQ(*info.companyName(), QStringLiteral("متجر النور"));
    EXPECT_EQ(info.createdAt()->time(), QTime(10, 20, 30));
    EXPECT_EQ(info.preferences()["locale"], "ar");

    // Writing onto an existing file replaces it; no partial file stays behind.
    writeBackup(*db, target, {{"companyName", "again"}});
    EXPECT_EQ(*readBackupInfo(target).companyName(), QStringLiteral("again"));
    EXPECT_EQ(QDir(QFileInfo(target).absolutePath()).entryList(QDir::Files).size(), 1);
}

TEST_F(DbTest, FailedBackupLeavesTheEarlierFile) {
    const QString target = dir.filePath(QStringLiteral("b.tamvoria"));
    writeBackup(*db, target, {{"companyName", "first"}});
    // Inside a transaction VACUUM cannot run: the write fails.
    EXPECT_ANY_THROW(db->transaction([&] { writeBackup(*db, target, {{"companyName", "second"}}); }));
    EXPECT_EQ(*readBackupInfo(target).companyName(), QStringLiteral("first"));
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("b.tamvoria*")}, QDir::Files).size(), 1);
}

TEST_F(DbTest, InspectionRefusesWhatCannotBeRestored) {
    EXPECT_EQ(inspectError(dir.filePath(QStringLiteral("missing.tamvoria"))),
              QStringLiteral("ملف النسخة الاحتياطية غير موجود"));

    const QString text = dir.filePath(QStringLiteral("notes.txt"));
    QFile t(text);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write(QByteArray(4096, 'x'));
    t.close();
    EXPECT_EQ(inspectError(text), QStringLiteral("الملف ليس نسخة احتياطية صالحة"));

    const QString empty = dir.filePath(QStringLiteral("empty.db"));
    {
        SqliteConnection c(empty, SqliteConnection::Mode::ReadWriteCreate);
        c.execute(QStringLiteral("CREATE TABLE x (a)"));
    }
    EXPECT_EQ(inspectError(empty), QStringLiteral("الملف ليس نسخة احتياطية من تامفوريا"));

    const auto copyWith = [&](const QString& name, const QString& sql) {
        const QString path = dir.filePath(name);
        writeBackup(*db, path, {});
        SqliteConnection c(path, SqliteConnection::Mode::ReadWriteCreate);
        c.executeScript(sql);
        return path;
    };
    EXPECT_EQ(inspectError(copyWith(QStringLiteral("v23"), QStringLiteral("PRAGMA user_version = 23"))),
              QStringLiteral("هذه النسخة من إصدار أحدث من التطبيق. حدّث التطبيق ثم أعد المحاولة."));
    EXPECT_TRUE(
        inspectError(copyWith(QStringLiteral("v5"), QStringLiteral("PRAGMA user_version = 5"))).isEmpty());
    EXPECT_EQ(
        inspectError(copyWith(
            QStringLiteral("trigger"),
            QStringLiteral("CREATE TRIGGER t AFTER INSERT ON accounts BEGIN DELETE FROM accounts; END"))),
        QStringLiteral("الملف ليس نسخة احتياطية صالحة"));
    EXPECT_EQ(inspectError(copyWith(QStringLiteral("view"), QStringLiteral("CREATE VIEW v AS SELECT 1"))),
              QStringLiteral("الملف ليس نسخة احتياطية صالحة"));
    EXPECT_TRUE(inspectError(
                    copyWith(QStringLiteral("index"), QStringLiteral("CREATE INDEX i ON accounts (name_en)")))
                    .isEmpty());
    EXPECT_EQ(
        inspectError(copyWith(QStringLiteral("notables"), QStringLiteral("DROP TABLE transaction_lines"))),
        QStringLiteral("الملف ليس نسخة احتياطية من تامفوريا"));

    EXPECT_EQ(inspectError(copyWith(QStringLiteral("negative"), QStringLiteral("PRAGMA user_version = -3"))),
              QStringLiteral("الملف ليس نسخة احتياطية صالحة"));
    EXPECT_EQ(inspectError(copyWith(QStringLiteral("badmeta"),
                                    QStringLiteral("UPDATE app_settings SET value = '{not json' "
                                                   "WHERE key = '__tamvoria_backup_meta'"))),
              QStringLiteral("الملف ليس نسخة احتياطية صالحة"));
    // A meta record nested a hundred thousand levels deep is refused, not followed down.
    const QString deep = QString(100000, u'[') + QString(100000, u']');
    EXPECT_EQ(inspectError(
                  copyWith(QStringLiteral("deepmeta"), QStringLiteral("UPDATE app_settings SET value = '%1' "
                                                                      "WHERE key = '__tamvoria_backup_meta'")
                                                           .arg(deep))),
              QStringLiteral("الملف ليس نسخة احتياطية صالحة"));

    // Pages 2 and 3 overwritten: the header and schema still read, the data does not.
    const QString damaged = dir.filePath(QStringLiteral("damaged"));
    {
        tamvoria::test::LedgerFixture f(*db);
        for (int i = 0; i < 40; ++i)
            f.account(QStringLiteral("1%1").arg(100 + i), QStringLiteral("asset"));
        writeBackup(*db, damaged, {});
        ASSERT_TRUE(inspectError(damaged).isEmpty());
        const int pageSize =
            static_cast<int>(db->select(QStringLiteral("PRAGMA page_size")).at(0).at(0).toInt());
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_GT(file.size(), 4 * pageSize);
        file.seek(pageSize);
        file.write(QByteArray(2 * pageSize, '\x5a'));
    }
    EXPECT_EQ(inspectError(damaged), QStringLiteral("الملف ليس نسخة احتياطية صالحة"));

    // An old copy without invoices or products counts 0 for them; no meta row gives empty meta.
    const QString old =
        copyWith(QStringLiteral("old"),
                 QStringLiteral("DROP TABLE invoices; DROP TABLE products; DELETE FROM app_settings"));
    const BackupInfo info = readBackupInfo(old);
    EXPECT_EQ(info.invoiceCount, 0);
    EXPECT_TRUE(info.meta.empty());
    EXPECT_FALSE(info.createdAt().has_value());
    EXPECT_FALSE(info.companyName().has_value());
    EXPECT_TRUE(info.preferences().empty());
}

TEST_F(DbTest, ReplaceDatabaseFileSwapsAndDropsStaleSideFiles) {
    db->setSetting(QStringLiteral("who"), QStringLiteral("backup"));
    const QString copy = dir.filePath(QStringLiteral("copy.tamvoria"));
    writeBackup(*db, copy, {});
    db->setSetting(QStringLiteral("who"), QStringLiteral("live"));
    db->close();
    for (const char* side : {"-wal", "-journal"}) {
        QFile f(dbPath() + QString::fromLatin1(side));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    replaceDatabaseFile(copy, dbPath());
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral("-journal")));
    EXPECT_FALSE(QFileInfo::exists(dbPath() + QStringLiteral(".restoring")));
    EXPECT_TRUE(QFileInfo::exists(copy));
    EXPECT_EQ(*db->getSetting(QStringLiteral("who")), QStringLiteral("backup"));
}

namespace {

qint64 countOf(SqliteConnection& c, const char* sql) {
    return c.select(QString::fromLatin1(sql)).at(0).at(0).toInt();
}

// A small ledger of `entries` balanced two-line entries on cash and sales.
struct SmallShop {
    explicit SmallShop(AppDatabase& db) : f(db) {
        cash = f.account(QStringLiteral("1100"), QStringLiteral("asset"));
        sales = f.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    }
    void sell(AppDatabase& db, int n) {
        db.transaction([&] {
            f.entry(atNoon(2025, 3, 1 + n % 28), QStringLiteral("posted"),
                    {{cash, 10.0 + n, 0.0}, {sales, 0.0, 10.0 + n}});
        });
    }
    tamvoria::test::LedgerFixture f;
    QString cash, sales;
};

} // namespace

TEST_F(DbTest, ABackupTakenBesideTheHandleWhileSalesArePostedOpensWhole) {
    SmallShop shop(*db);
    for (int i = 0; i < 300; ++i)
        shop.sell(*db, i);
    ASSERT_EQ(db->journalMode(), JournalMode::writeAheadLog);
    const QString target = dir.filePath(QStringLiteral("auto/tamvoria_auto.tamvoria"));
    int steps = 0;
    std::vector<double> told;
    // A sale commits on the handle between every two steps of the copy.
    writeBackupOf(dbPath(), target, {{"companyName", "متجر"}}, [&](double done) {
        told.push_back(done);
        shop.sell(*db, 300 + steps++);
        return true;
    }, /*pagesPerStep=*/2);
    ASSERT_GT(steps, 10);
    EXPECT_EQ(told.front(), 0.0);
    EXPECT_EQ(told.back(), 1.0);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));

    // The copy is the file as it stood when it began: whole, balanced, on its own.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("auto"))).entryList(QDir::Files),
              QStringList{QStringLiteral("tamvoria_auto.tamvoria")});
    EXPECT_EQ(*readBackupInfo(target).companyName(), QStringLiteral("متجر"));
    {
        SqliteConnection copy(target, SqliteConnection::Mode::ReadOnly);
        EXPECT_EQ(copy.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));
        EXPECT_EQ(copy.select(QStringLiteral("PRAGMA journal_mode")).at(0).at(0).toText(), QStringLiteral("delete"));
        // None of the sales made during the copy, and no part of one.
        EXPECT_EQ(countOf(copy, "SELECT count(*) FROM transactions"), 300);
        EXPECT_EQ(countOf(copy, "SELECT count(*) FROM transaction_lines"), 2 * 300);
        EXPECT_EQ(countOf(copy, "SELECT count(*) FROM (SELECT transaction_id FROM transaction_lines "
                                "GROUP BY transaction_id HAVING abs(sum(debit) - sum(credit)) > 1e-9)"),
                  0);
        EXPECT_EQ(countOf(copy, "SELECT count(*) FROM app_settings WHERE key = '__tamvoria_backup_meta'"), 1);
    }
    // Every sale made meanwhile is in the live file.
    EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM transactions")).at(0).at(0).toInt(), 300 + steps);
    EXPECT_FALSE(db->getSetting(QString::fromLatin1(kBackupMetaKey)).has_value());
}

TEST_F(DbTest, AStoppedBackupLeavesNothingAndTheEarlierFileStays) {
    SmallShop shop(*db);
    for (int i = 0; i < 200; ++i)
        shop.sell(*db, i);
    const QString target = dir.filePath(QStringLiteral("auto/b.tamvoria"));
    writeBackupOf(dbPath(), target, {{"companyName", "first"}}, {});
    for (const int stopAt : {0, 1, 5}) {
        SCOPED_TRACE(stopAt);
        int calls = 0;
        EXPECT_THROW(writeBackupOf(dbPath(), target, {{"companyName", "second"}},
                                   [&](double) { return calls++ < stopAt; }, 2),
                     BackupCancelled);
        EXPECT_EQ(calls, stopAt + 1);
        EXPECT_EQ(QDir(dir.filePath(QStringLiteral("auto"))).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("b.tamvoria")});
        EXPECT_EQ(*readBackupInfo(target).companyName(), QStringLiteral("first"));
    }
    // The handle still writes: the copy let go of the file.
    shop.sell(*db, 999);
}

// A quit stops the daily backup at its next question: the copy must ask
// often enough that a quit never waits for a long stretch of the file.
TEST_F(DbTest, ABackupAsksWhetherToStopAtLeastEveryMegabyte) {
    const qint64 bytes = fillToSize(*db, 40);
    ASSERT_GT(bytes, 4 << 20);
    int asked = 0;
    writeBackupOf(dbPath(), dir.filePath(QStringLiteral("auto/b.tamvoria")), {{"companyName", "x"}},
                  [&](double) { return ++asked > 0; });
    // Once before the first page, then after each megabyte at most.
    EXPECT_GE(asked, 1 + int(bytes >> 20));
}

namespace {

// The default file system of SQLite, watched: for the main file of a copy
// being written (".partial-"), how many bytes were handed to the kernel since
// its last sync, at most.
class WatchedCopyWrites {
public:
    WatchedCopyWrites() {
        // The program's process-wide SQLite settings go first (see SlowDatabaseSyncs).
        SqliteConnection::setTemporaryDirectory(QString());
        _real = sqlite3_vfs_find(nullptr);
        _vfs = *_real;
        _vfs.zName = "watched_copy_writes";
        _vfs.xOpen = &open;
        sqlite3_vfs_register(&_vfs, 1);
        pending = mostPending = 0;
    }
    ~WatchedCopyWrites() {
        sqlite3_vfs_register(_real, 1);
        sqlite3_vfs_unregister(&_vfs);
    }

    static inline qint64 pending = 0;
    static inline qint64 mostPending = 0;

private:
    static int open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        const int rc = _real->xOpen(_real, name, file, flags, outFlags);
        if (rc == SQLITE_OK && file->pMethods && (flags & SQLITE_OPEN_MAIN_DB) && name &&
            std::strstr(name, ".partial-")) {
            _realMethods = file->pMethods;
            _methods = *file->pMethods;
            _methods.xWrite = [](sqlite3_file* f, const void* data, int amount, sqlite3_int64 offset) {
                pending += amount;
                mostPending = std::max(mostPending, pending);
                return _realMethods->xWrite(f, data, amount, offset);
            };
            _methods.xSync = [](sqlite3_file* f, int flags) {
                pending = 0;
                return _realMethods->xSync(f, flags);
            };
            file->pMethods = &_methods;
        }
        return rc;
    }

    static inline sqlite3_vfs* _real = nullptr;
    static inline sqlite3_vfs _vfs{};
    static inline const sqlite3_io_methods* _realMethods = nullptr;
    static inline sqlite3_io_methods _methods{};
};

} // namespace

// Left to the kernel, the whole copy waits as dirty pages, and a sale's sync
// of the log then waits while the file system writes them out ahead of it.
TEST_F(DbTest, ABackupHandsTheDiskAFewMegabytesAtATime) {
    const qint64 bytes = fillToSize(*db, 160);
    ASSERT_GT(bytes, 12 << 20);
    const QString target = dir.filePath(QStringLiteral("auto/b.tamvoria"));
    {
        WatchedCopyWrites watched;
        writeBackupOf(dbPath(), target, {{"companyName", "x"}}, {});
        EXPECT_LE(WatchedCopyWrites::mostPending, 8 << 20);
    }
    EXPECT_EQ(*readBackupInfo(target).companyName(), QStringLiteral("x"));
}

TEST(BoundedJsonTest, NestingIsCountedOutsideStringsOnly) {
    const struct {
        const char* text;
        int depth; // the least bound it passes
    } cases[] = {
        {R"({"a":[1,{"b":[]}]})", 4},    {R"("[[[[[[")", 0}, // brackets inside a string
        {R"(["\"[[[", "\\", [[]]])", 3},                     // escaped quotes and backslashes
        {R"({"k":"]]]]"},[[[]]])", 3},   {"", 0},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(tamvoria::jsonNestingWithin(c.text, c.depth)) << c.text;
        if (c.depth > 0) {
            EXPECT_FALSE(tamvoria::jsonNestingWithin(c.text, c.depth - 1)) << c.text;
        }
    }
    const std::string deep = std::string(65, '[') + std::string(65, ']');
    EXPECT_TRUE(tamvoria::parseBoundedJson(deep).is_discarded());
    EXPECT_THROW(tamvoria::parseBoundedJsonOrThrow(deep), tamvoria::AppException);
    EXPECT_TRUE(tamvoria::parseBoundedJson(deep.substr(1, 128)).is_array());
    EXPECT_TRUE(tamvoria::parseBoundedJson("{oops").is_discarded());
}
