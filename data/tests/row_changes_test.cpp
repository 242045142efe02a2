// The rows a handle announces after each committed write: the rowids of each
// table written, every row of a table when they cannot be known, every table
// after another connection's commit or a reopening, and nothing for work that
// was rolled back.
#include "test_support.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Fixture for the announcements of one handle. Tests add rows through add(), deliver what is
// pending with processEvents(), and then wrap the write under test in changesOf().
class RowChangesTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        db->execute(QStringLiteral("CREATE TABLE IF NOT EXISTS items (name TEXT UNIQUE, qty INTEGER)"));
        // Delivers what the set-up itself announced, before a spy exists. Left pending, it would
        // be counted with the first write a test measures.
        processEvents();
    }
    // The table declares no INTEGER PRIMARY KEY, so the id returned is SQLite's implicit rowid,
    // the same number the announcements carry. Names must differ, because the column is UNIQUE.
    qint64 add(const QString& name, int qty = 1) {
        return db->insertReturningId(QStringLiteral("INSERT INTO items (name, qty) VALUES (?, ?)"),
                                     {name, qty});
    }
    // Every announcement made by `write`, merged, and how many there were.
    std::pair<DatabaseChanges, int> changesOf(const std::function<void()>& write) {
        // Both spies must be connected before the write runs, and events processed before they are
        // read, or announcements delivered through the event loop would be missed.
        QSignalSpy rows(db.get(), &AppDatabase::rowsChanged);
        QSignalSpy tables(db.get(), &AppDatabase::tablesChanged);
        write();
        processEvents();
        EXPECT_EQ(rows.count(), tables.count()) << "each announcement names rows and tables";
        DatabaseChanges merged;
        // Merging hides how many announcements there were, so the count is returned beside the
        // result.
        for (const auto& args : rows)
            merged.merge(args.at(0).value<DatabaseChanges>());
        return {merged, int(rows.count())};
    }
};

// The cases share one table and run in order, each on what the last one left. With a, b and c at
// rowids 1, 2 and 3, the insert gets 4, since SQLite takes the highest rowid plus one; moving a
// case can change the expected rows.
TEST_F(RowChangesTest, EachWriteNamesItsRowsOrAllRowsOfItsTable) {
    const qint64 a = add(QStringLiteral("a")), b = add(QStringLiteral("b")), c = add(QStringLiteral("c"));
    processEvents();
    const QString items = QStringLiteral("items");
    struct Case {
        const char* scene;
        std::function<void()> write;
        QSet<qint64> rows;
        bool all;
    };
    const Case cases[] = {
        {"insert", [&] { add(QStringLiteral("d")); }, {c + 1}, false},
        {"update two in one transaction",
         [&] {
             // Two statements in one transaction must give one announcement naming both rows, not
             // one per statement.
             db->transaction([&] {
                 db->execute(QStringLiteral("UPDATE items SET qty = 5 WHERE rowid = ?"), {a});
                 db->execute(QStringLiteral("UPDATE items SET qty = 6 WHERE rowid = ?"), {b});
             });
         },
         {a, b},
         false},
        {"delete",
         [&] { db->execute(QStringLiteral("DELETE FROM items WHERE rowid = ?"), {b}); },
         {b},
         false},
        {"a replace may delete rows SQLite does not report",
         [&] { db->execute(QStringLiteral("INSERT OR REPLACE INTO items (name, qty) VALUES ('a', 9)")); },
         {},
         true},
        {"a table emptied without WHERE",
         [&] { db->execute(QStringLiteral("DELETE FROM items"), {}, {items}); },
         {},
         true},
        {"a table named by hand", [&] { db->transaction([&] { db->markChanged(items); }); }, {}, true},
        {"more rows than are followed",
         [&] {
             // The recursion yields 1 to 2500, so 'bulk1' to 'bulk2500' keep the names unique.
             // Past the number of rows followed, the expected answer is the whole table with an
             // empty rowid set.
             db->execute(
                 QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                "2500) INSERT INTO items (name, qty) SELECT 'bulk' || i, i FROM n"));
         },
         {},
         true},
    };
    for (const Case& k : cases) {
        const auto [changes, count] = changesOf(k.write);
        EXPECT_EQ(count, 1) << k.scene;
        EXPECT_FALSE(changes.everything) << k.scene;
        const auto rows = changes.rowsOf(items);
        // Must stop the test on failure, because the next lines dereference the result.
        ASSERT_TRUE(rows) << k.scene;
        EXPECT_EQ(rows->all, k.all) << k.scene;
        EXPECT_EQ(rows->rowids, k.rows) << k.scene;
        EXPECT_FALSE(changes.touches(QStringLiteral("products"))) << k.scene;
    }
}

TEST_F(RowChangesTest, RolledBackWorkIsNeverAnnouncedAndAnInnerRollbackKeepsTheOuterRows) {
    const qint64 a = add(QStringLiteral("a"));
    processEvents();
    // The exception is caught inside the measured work. If it escaped, changesOf would never
    // process events or return a count.
    auto [none, count] = changesOf([&] {
        EXPECT_THROW(db->transaction([&] {
            add(QStringLiteral("gone"));
            throw std::runtime_error("no");
        }),
                     std::runtime_error);
    });
    EXPECT_EQ(count, 0);

    // The inner exception is caught within the outer transaction, which therefore goes on to
    // commit its update and announces once.
    auto [kept, keptCount] = changesOf([&] {
        db->transaction([&] {
            db->execute(QStringLiteral("UPDATE items SET qty = 2 WHERE rowid = ?"), {a});
            EXPECT_THROW(db->transaction([&] {
                add(QStringLiteral("inner"));
                throw std::runtime_error("inner");
            }),
                         std::runtime_error);
        });
    });
    EXPECT_EQ(keptCount, 1);
    // The inner savepoint's row may be named too; reading it again finds nothing.
    EXPECT_TRUE(kept.rowsOf(QStringLiteral("items"))->rowids.contains(a));
}

TEST_F(RowChangesTest, AnotherConnectionsCommitOrAReopeningChangesEverything) {
    add(QStringLiteral("a"));
    processEvents();
    auto other = AppDatabase::forPath(dbPath());
    other->execute(QStringLiteral("UPDATE items SET qty = 7"));
    // The other handle wrote before the spies existed, so a mere read through db has to bring the
    // announcement.
    auto [seen, count] = changesOf([&] { db->getSetting(QStringLiteral("any")); });
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(seen.everything);
    EXPECT_TRUE(seen.touches(QStringLiteral("products")));
    EXPECT_TRUE(seen.rowsOf(QStringLiteral("items"))->all);

    // A second identical read stays silent, which shows that the first announcement came from the
    // other handle's commit and not from reading.
    auto [quiet, quietCount] = changesOf([&] { db->getSetting(QStringLiteral("any")); });
    EXPECT_EQ(quietCount, 0) << "its own reads announce nothing";

    db->close();
    // This read opens the closed handle again. The file could have changed meanwhile, so
    // everything counts as changed.
    auto [reopened, reopenedCount] = changesOf([&] { db->getSetting(QStringLiteral("any")); });
    EXPECT_EQ(reopenedCount, 1);
    EXPECT_TRUE(reopened.everything);
    other.reset();
}

} // namespace
