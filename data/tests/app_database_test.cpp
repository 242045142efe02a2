// The handle: lazy opening, settings, transactions and savepoints, read-only
// handles, several handles on one file, ordering, change notifications.
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/app_settings.h"
#include "test_support.h"

#include "database/database_errors.h"
#include "database/watch_query.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QSignalSpy>

#include <filesystem>

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::DbTest;

TEST_F(DbTest, OpensLazilyAtTheCurrentVersion) {
    EXPECT_FALSE(QFileInfo::exists(dbPath())); // constructing touches nothing
    EXPECT_EQ(db->select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt(), 22);
    EXPECT_TRUE(QFileInfo::exists(dbPath()));
    const auto types = db->accountTypes().select(QStringLiteral("ORDER BY id"));
    ASSERT_EQ(types.size(), 5u);
    EXPECT_EQ(types[0].code, QStringLiteral("asset"));
    EXPECT_EQ(types[0].id, 1);
}

TEST_F(DbTest, ForPathCreatesMissingFolders) {
    const QString nested = dir.filePath(QStringLiteral("a/b/c/company.db"));
    auto other = AppDatabase::forPath(nested);
    other->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    EXPECT_TRUE(QFileInfo::exists(nested));
}

TEST_F(DbTest, SettingsAreOneUpsertPerKey) {
    EXPECT_FALSE(db->getSetting(QStringLiteral("never")).has_value());
    db->setSetting(QStringLiteral("empty"), QString());
    ASSERT_TRUE(db->getSetting(QStringLiteral("empty")).has_value());
    EXPECT_EQ(*db->getSetting(QStringLiteral("empty")), QString());

    db->setSetting(QStringLiteral("k"), QStringLiteral("1"));
    db->setSetting(QStringLiteral("k"), QStringLiteral("2"));
    db->setSetting(QStringLiteral("K"), QStringLiteral("upper"));
    EXPECT_EQ(*db->getSetting(QStringLiteral("k")), QStringLiteral("2"));
    EXPECT_EQ(*db->getSetting(QStringLiteral("K")), QStringLiteral("upper"));
    EXPECT_EQ(
        db->select(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE key = 'k'")).at(0).at(0).toInt(),
        1);

    db->setSetting(QString(100, u'x'), QStringLiteral("ok"));
    EXPECT_THROW(db->setSetting(QString(101, u'x'), QStringLiteral("no")), InvalidDataError);
    EXPECT_FALSE(db->getSetting(QString(101, u'x')).has_value());
}

TEST_F(DbTest, NestedFailureRollsBackOnlyTheSavepoint) {
    db->transaction([&] {
        db->setSetting(QStringLiteral("outer"), QStringLiteral("1"));
        EXPECT_THROW(db->transaction([&] {
            db->setSetting(QStringLiteral("inner"), QStringLiteral("1"));
            throw std::runtime_error("inner failure");
        }),
                     std::runtime_error);
        db->setSetting(QStringLiteral("after"), QStringLiteral("1"));
    });
    EXPECT_TRUE(db->getSetting(QStringLiteral("outer")).has_value());
    EXPECT_FALSE(db->getSetting(QStringLiteral("inner")).has_value());
    EXPECT_TRUE(db->getSetting(QStringLiteral("after")).has_value());

    EXPECT_THROW(db->transaction([&] {
        db->setSetting(QStringLiteral("lost"), QStringLiteral("1"));
        db->transaction([&] { db->setSetting(QStringLiteral("lost-inner"), QStringLiteral("1")); });
        throw std::runtime_error("outer failure");
    }),
                 std::runtime_error);
    EXPECT_FALSE(db->getSetting(QStringLiteral("lost")).has_value());
    EXPECT_FALSE(db->getSetting(QStringLiteral("lost-inner")).has_value());
}

// A transaction that holds or fails whole: inner transactions join it
// without savepoints, and an inner failure that is caught still undoes all.
TEST_F(DbTest, WholeTransactionFailsWholeOnACaughtInnerFailure) {
    const auto has = [&](const char* key) { return db->getSetting(QString::fromLatin1(key)).has_value(); };
    db->wholeTransaction([&] {
        db->setSetting(QStringLiteral("whole"), QStringLiteral("1"));
        db->transaction([&] { db->setSetting(QStringLiteral("inner"), QStringLiteral("1")); });
    });
    EXPECT_TRUE(has("whole"));
    EXPECT_TRUE(has("inner"));

    EXPECT_THROW(db->wholeTransaction([&] {
        db->setSetting(QStringLiteral("before"), QStringLiteral("1"));
        EXPECT_THROW(db->transaction([&] {
            db->setSetting(QStringLiteral("half"), QStringLiteral("1"));
            throw std::runtime_error("inner failure");
        }),
                     std::runtime_error);
        db->setSetting(QStringLiteral("after"), QStringLiteral("1"));
    }),
                 DatabaseError);
    for (const char* key : {"before", "half", "after"})
        EXPECT_FALSE(has(key)) << key;

    // Inside an ordinary transaction it is a savepoint: only its own work is undone.
    db->transaction([&] {
        db->setSetting(QStringLiteral("outer"), QStringLiteral("1"));
        EXPECT_THROW(db->wholeTransaction([&] {
            db->setSetting(QStringLiteral("lost"), QStringLiteral("1"));
            try {
                db->transaction([&] {
                    db->setSetting(QStringLiteral("lost-inner"), QStringLiteral("1"));
                    throw std::runtime_error("inner failure");
                });
            } catch (const std::runtime_error&) {
            }
        }),
                     DatabaseError);
        db->transaction([&] { db->setSetting(QStringLiteral("kept"), QStringLiteral("1")); });
    });
    EXPECT_TRUE(has("outer"));
    EXPECT_TRUE(has("kept"));
    EXPECT_FALSE(has("lost"));
    EXPECT_FALSE(has("lost-inner"));

    db->transaction([&] { db->setSetting(QStringLiteral("later"), QStringLiteral("1")); });
    EXPECT_TRUE(has("later")) << "the handle writes on afterwards";
}

// SQLite's temporary files, open while a transaction needs one (removed
// from the folder at once, so only the open handles show them).
int openTemporaryFiles() {
    int open = 0;
    std::error_code ignored;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd", ignored))
        open +=
            std::filesystem::read_symlink(fd.path(), ignored).string().find("etilqs_") != std::string::npos;
    return open;
}

// What a savepoint may have to put back is kept in memory: a file for it cost
// every sale a file created, written a page at a time and removed.
TEST_F(DbTest, SavepointUndoPagesStayInMemory) {
    if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
        GTEST_SKIP() << "open files are listed in /proc only";
    db->execute(QStringLiteral("CREATE TABLE big (id INTEGER PRIMARY KEY, body TEXT)"));
    db->transaction([&] {
        for (int i = 0; i < 400; ++i) // some 100 pages, well past SQLite's 64 KiB
            db->execute(QStringLiteral("INSERT INTO big (body) VALUES (?)"), {QString(1000, u'a')});
    });
    int whileRewriting = -1;
    db->transaction([&] {
        EXPECT_THROW(db->transaction([&] {
            db->execute(QStringLiteral("UPDATE big SET body = ?"), {QString(1000, u'b')});
            whileRewriting = openTemporaryFiles();
            throw std::runtime_error("undo the rewrite");
        }),
                     std::runtime_error);
    });
    EXPECT_EQ(whileRewriting, 0);
    EXPECT_EQ(db->select(QStringLiteral("SELECT COUNT(*) FROM big WHERE body = ?"), {QString(1000, u'a')})
                  .at(0)
                  .at(0)
                  .toInt(),
              400)
        << "the savepoint still puts every page back";
}

TEST_F(DbTest, ReadOnlyHandleRefusesWrites) {
    db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    auto viewer = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
    EXPECT_EQ(*viewer->getSetting(QStringLiteral("k")), QStringLiteral("v"));
    try {
        viewer->setSetting(QStringLiteral("k"), QStringLiteral("changed"));
        FAIL() << "a read-only handle wrote";
    } catch (const DatabaseError& e) {
        EXPECT_EQ(e.primaryCode(), 8); // SQLITE_READONLY
    }
    // Even with query_only switched off, the file is open read-only.
    viewer->execute(QStringLiteral("PRAGMA query_only = OFF"));
    EXPECT_THROW(viewer->execute(QStringLiteral("DELETE FROM app_settings")), DatabaseError);
    EXPECT_THROW(viewer->execute(QStringLiteral("CREATE TABLE x (a)")), DatabaseError);
    EXPECT_EQ(*db->getSetting(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(DbTest, ReadOnlyHandleOnAnOlderFileRecordsTheVersionFirst) {
    db->execute(QStringLiteral("PRAGMA user_version = 21"));
    db.reset();
    auto viewer = AppDatabase::forPath(dbPath(), true);
    EXPECT_EQ(viewer->select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt(), 22);
    EXPECT_EQ(viewer->accountTypes().select().size(), 5u);
}

TEST_F(DbTest, TwoHandlesSeeEachOthersCommits) {
    auto second = AppDatabase::forPath(dbPath());
    db->setSetting(QStringLiteral("from-first"), QStringLiteral("1"));
    EXPECT_EQ(*second->getSetting(QStringLiteral("from-first")), QStringLiteral("1"));
    second->transaction([&] { second->setSetting(QStringLiteral("from-second"), QStringLiteral("2")); });
    EXPECT_EQ(*db->getSetting(QStringLiteral("from-second")), QStringLiteral("2"));
    EXPECT_EQ(db->accountTypes().select().size(), 5u); // the second opening did not seed again
}

TEST_F(DbTest, WritersOnTwoHandlesWaitForEachOther) {
    auto second = AppDatabase::forPath(dbPath());
    db->setSetting(QStringLiteral("warm"), QStringLiteral("1"));
    second->setSetting(QStringLiteral("warm"), QStringLiteral("2"));
    // The first handle holds the write lock while the second tries to write:
    // the second starts once the first has written, not after a guessed while.
    QSemaphore written;
    QFuture<void> slow = db->run([&] {
        db->transaction([&] {
            db->setSetting(QStringLiteral("a"), QStringLiteral("1"));
            written.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        });
    });
    written.acquire();
    EXPECT_NO_THROW(second->setSetting(QStringLiteral("b"), QStringLiteral("1")));
    slow.waitForFinished();
    EXPECT_TRUE(db->getSetting(QStringLiteral("b")).has_value());
}

TEST_F(DbTest, StatementsRunInTheOrderIssued) {
    std::vector<int> order;
    std::vector<QFuture<int>> futures;
    for (int i = 0; i < 50; ++i)
        futures.push_back(db->run([&, i] {
            db->setSetting(QStringLiteral("n"), QString::number(i));
            order.push_back(i);
            return i;
        }));
    for (auto& f : futures)
        f.waitForFinished();
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(*db->getSetting(QStringLiteral("n")), QStringLiteral("49"));
}

TEST_F(DbTest, RunCarriesExceptionsToTheFuture) {
    QFuture<int> f = db->run([&]() -> int {
        db->setSetting(QString(200, u'x'), QStringLiteral("v"));
        return 1;
    });
    EXPECT_THROW(f.waitForFinished(), InvalidDataError);
}

TEST_F(DbTest, ChangesAreAnnouncedAfterCommitOnly) {
    db->getSetting(QStringLiteral("open"));
    QSignalSpy spy(db.get(), &AppDatabase::tablesChanged);
    const qint64 rev = db->dataRevision();

    EXPECT_THROW(db->transaction([&] {
        db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
        throw std::runtime_error("no");
    }),
                 std::runtime_error);
    processEvents();
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(db->dataRevision(), rev);

    db->transaction([&] {
        db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
        db->accountTypes().deleteWhere(); // no WHERE: SQLite's row hook does not see it
    });
    processEvents();
    ASSERT_EQ(spy.count(), 1);
    const auto tables = spy.at(0).at(0).value<QSet<QString>>();
    EXPECT_TRUE(tables.contains(QStringLiteral("app_settings")));
    EXPECT_TRUE(tables.contains(QStringLiteral("account_types")));
    EXPECT_EQ(db->dataRevision(), rev + 1);
}

TEST_F(DbTest, ClosedHandleReopensOnNextStatement) {
    db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    db->close();
    EXPECT_EQ(*db->getSetting(QStringLiteral("k")), QStringLiteral("v"));
}

TEST_F(DbTest, WatchQueryRerunsAfterCommitsToItsTables) {
    const auto countSettings = [this] {
        return db->select(QStringLiteral("SELECT COUNT(*) FROM app_settings")).at(0).at(0).toInt();
    };
    QueryWatch<qint64> watch(*db, {QStringLiteral("app_settings")}, countSettings);
    QSignalSpy updated(&watch, &QueryWatchBase::updated);
    // The first run is the handle's first statement: it makes the file and its
    // schema, some 3 s in a sanitizer's build. The bounds only matter when the
    // result never comes.
    ASSERT_TRUE(updated.wait(15000));
    EXPECT_EQ(*watch.latest(), 0);

    db->setSetting(QStringLiteral("a"), QStringLiteral("1"));
    ASSERT_TRUE(updated.wait(15000));
    EXPECT_EQ(*watch.latest(), 1);

    // A write to another table does not wake it.
    const int before = updated.count();
    db->accountTypes().deleteWhere(QStringLiteral("code = 'equity'"));
    EXPECT_FALSE(updated.wait(200));
    EXPECT_EQ(updated.count(), before);
}

// A statement kept between calls reads its column names again once the
// schema it reads has changed.
TEST_F(DbTest, AKeptSelectSeesColumnsAddedSinceItsLastRun) {
    db->execute(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
    db->execute(QStringLiteral("INSERT INTO notes (body) VALUES ('a')"));
    EXPECT_EQ(db->select(QStringLiteral("SELECT * FROM notes")).at(0).names().size(), 2u);
    db->execute(QStringLiteral("ALTER TABLE notes ADD COLUMN mood TEXT DEFAULT 'calm'"));
    db->select(QStringLiteral("SELECT * FROM notes")); // compiled again on this run
    const auto rows = db->select(QStringLiteral("SELECT * FROM notes"));
    ASSERT_EQ(rows.at(0).names().size(), 3u);
    EXPECT_EQ(rows.at(0)[QStringLiteral("mood")].toText(), QStringLiteral("calm"));
}

// A row read where the statement stands reads every stored type as the value
// select() makes of it: the readers that skip the values must not read a
// column differently from those that keep them.
TEST_F(DbTest, RowsReadInPlaceReadAsTheirSelectedValues) {
    const QString sql = QStringLiteral(
        "SELECT column1 FROM (VALUES (NULL), (0), (1), (-7), (1734000000), (2.5), (0.0), (-0.4), "
        "(1.5e15), ('  12abc'), ('3.75'), (' x '), ('١٢'), ('1734000000'), (''), (x'41420043'), "
        "(9223372036854775807))");
    const ResultRows selected = db->select(sql);
    size_t at = 0;
    db->readEach(sql, {}, [&](const SteppedRow& row) {
        ASSERT_LT(at, selected.size());
        const Value& v = selected[at++].at(0);
        const QString shown = v.toText();
        EXPECT_EQ(row.isNull(0), v.isNull()) << qPrintable(shown);
        EXPECT_EQ(row.toInt(0), v.toInt()) << qPrintable(shown);
        EXPECT_EQ(row.toReal(0), v.toReal()) << qPrintable(shown);
        EXPECT_EQ(row.toBool(0), v.toBool()) << qPrintable(shown);
        EXPECT_EQ(row.toText(0), shown);
        EXPECT_EQ(row.toDateTime(0), v.toDateTime()) << qPrintable(shown);
        EXPECT_EQ(row.value(0), v) << qPrintable(shown);
    });
    EXPECT_EQ(at, selected.size());
}
