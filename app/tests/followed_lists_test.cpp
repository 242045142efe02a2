// The lists that follow the database: a table of writes (insert, update,
// rename, delete, a row leaving the filter, a rollback, another connection's
// commit, a bulk change) against what the model shows, the signals a view
// sees and what was read; the paged list over 250 rows; and the windowed list
// over 2,000, scrolled whole or grown a page at a time.
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/models/paged_list.h"
#include "model_signal_log.h"
#include "provider_test_support.h"
#include "ui_thread_check.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include <atomic>
#include <future>

namespace tamvoria::test {
namespace {

struct Goods {
    qint64 rowid = 0;
    QString name;
    int qty = 0;
    bool operator==(const Goods&) const = default;
};

Goods goodsOf(const ResultRow& r) {
    return {r.at(0).toInt(), r.at(1).toText(), int(r.at(2).toInt())};
}

QString rowidList(const std::vector<qint64>& ids) {
    QStringList parts;
    for (const qint64 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

template <class Model> QStringList namesOf(const Model& m) {
    QStringList out;
    for (int r = 0; r < m.size(); ++r)
        out << m.rowAt(r).name;
    return out;
}

// A list of goods on hand (active ones), by name, over a table of its own.
class FollowedListTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        db->execute(QStringLiteral("CREATE TABLE goods (name TEXT, qty INTEGER, active INTEGER DEFAULT 1)"));
        for (const char* n : {"bread", "milk", "rice", "tea"})
            add(QString::fromLatin1(n));
        QCoreApplication::processEvents();
    }
    qint64 add(const QString& name, int qty = 1) {
        return db->insertReturningId(QStringLiteral("INSERT INTO goods (name, qty) VALUES (?, ?)"),
                                     {name, qty});
    }
    qint64 rowidOf(const QString& name) {
        return db->select(QStringLiteral("SELECT rowid FROM goods WHERE name = ?"), {name})
            .at(0)
            .at(0)
            .toInt();
    }
    FollowedQueries<Goods> queries() {
        FollowedQueries<Goods> q;
        q.table = QStringLiteral("goods");
        const QString select = QStringLiteral("SELECT rowid, name, qty FROM goods WHERE active = 1");
        q.readAll = [this, select] {
            ++allReads;
            std::vector<Goods> out;
            for (const auto& r : db->select(select + QStringLiteral(" ORDER BY name, rowid")))
                out.push_back(goodsOf(r));
            return out;
        };
        q.readRows = [this, select](const std::vector<qint64>& ids) {
            rowReads += int(ids.size());
            std::vector<Goods> out;
            for (const auto& r :
                 db->select(select + QStringLiteral(" AND rowid IN (") + rowidList(ids) + u')'))
                out.push_back(goodsOf(r));
            return out;
        };
        q.readOrder = [this] {
            ++orderReads;
            std::vector<qint64> out;
            for (const auto& r :
                 db->select(QStringLiteral("SELECT rowid FROM goods WHERE active = 1 ORDER BY name, rowid")))
                out.push_back(r.at(0).toInt());
            return out;
        };
        q.rowidOf = [](const Goods& g) { return g.rowid; };
        q.orderKeyOf = [](const Goods& g) { return QVariant(g.name); };
        q.searchFields = [](const Goods& g) { return SearchIndex::Fields{g.name}; };
        return q;
    }
    static std::vector<FollowedList<Goods>::Model::Column> columns() {
        return {{QStringLiteral("Name"), [](const Goods& g, int role) {
                     return role == Qt::DisplayRole ? QVariant(g.name) : QVariant();
                 }}};
    }
    // Waits until the list has applied everything written so far.
    bool settle(FollowedListBase& list) {
        QCoreApplication::processEvents();
        return waitUntil([&] { return list.isLoaded() && !list.isReading(); });
    }

    UiThreadDatabaseCheck uiCheck;
    std::atomic<int> allReads{0}, rowReads{0}, orderReads{0};
};

TEST_F(FollowedListTest, EachWriteReachesTheListByRowAndNothingElseIsRead) {
    FollowedList<Goods> list(*db, queries(), columns());
    QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(namesOf(*list.model()), (QStringList{"bread", "milk", "rice", "tea"}));
    EXPECT_EQ(allReads.load(), 1);
    ModelSignalLog seen(*list.model());
    const qint64 milk = rowidOf(QStringLiteral("milk")), rice = rowidOf(QStringLiteral("rice"));

    struct Case {
        const char* scene;
        std::function<void()> write;
        QStringList names;
        QStringList signalsSeen;
        int rowsRead, ordersRead, allRead;
    };
    auto other = AppDatabase::forPath(dbPath());
    const Case cases[] = {
        {"a sale changes a quantity",
         [&] { db->execute("UPDATE goods SET qty = 0 WHERE rowid = ?", {milk}); },
         {"bread", "milk", "rice", "tea"},
         {"change 1-1"},
         1,
         0,
         0},
        {"a new row takes its place in the order",
         [&] { add(QStringLiteral("coffee")); },
         {"bread", "coffee", "milk", "rice", "tea"},
         {"insert 1-1"},
         1,
         1,
         0},
        {"a rename moves the row",
         [&] { db->execute("UPDATE goods SET name = 'apples' WHERE rowid = ?", {rice}); },
         {"apples", "bread", "coffee", "milk", "tea"},
         {"move 3-3>0", "change 0-0"},
         1,
         1,
         0},
        {"a row leaves the filter",
         [&] { db->execute("UPDATE goods SET active = 0 WHERE rowid = ?", {milk}); },
         {"apples", "bread", "coffee", "tea"},
         {"remove 3-3"},
         1,
         0,
         0},
        {"a delete",
         [&] { db->execute("DELETE FROM goods WHERE name = 'tea'"); },
         {"apples", "bread", "coffee"},
         {"remove 3-3"},
         1,
         0,
         0},
        {"a rollback is never read",
         [&] {
             EXPECT_THROW(db->transaction([&] {
                 add(QStringLiteral("ghost"));
                 throw std::runtime_error("no");
             }),
                          std::runtime_error);
         },
         {"apples", "bread", "coffee"},
         {},
         0,
         0,
         0},
        {"another connection's commit is read in full, applied as a diff",
         [&] {
             other->execute("UPDATE goods SET qty = 7 WHERE name = 'bread'");
             db->getSetting(QStringLiteral("any")); // the handle's next job notices it
         },
         {"apples", "bread", "coffee"},
         {"change 1-1"},
         0,
         0,
         1},
        {"a bulk change is read in full",
         [&] {
             db->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2100) "
                         "INSERT INTO goods (name, qty, active) SELECT 'z' || i, i, 0 FROM n");
         },
         {"apples", "bread", "coffee"},
         {},
         0,
         0,
         1},
    };
    for (const Case& c : cases) {
        const int rows0 = rowReads, orders0 = orderReads, all0 = allReads;
        c.write();
        ASSERT_TRUE(settle(list)) << c.scene;
        EXPECT_EQ(namesOf(*list.model()), c.names) << c.scene;
        EXPECT_EQ(seen.take(), c.signalsSeen) << c.scene;
        EXPECT_EQ(rowReads - rows0, c.rowsRead) << c.scene;
        EXPECT_EQ(orderReads - orders0, c.ordersRead) << c.scene;
        EXPECT_EQ(allReads - all0, c.allRead) << c.scene;
    }
    EXPECT_TRUE(uiCheck.calls().empty());
    other.reset();
}

TEST_F(FollowedListTest, WritesDuringAReadAreMergedAndAFailureIsReportedThenReadInFull) {
    auto q = queries();
    std::atomic<bool> failing{false};
    auto readRows = q.readRows;
    q.readRows = [&, readRows](const std::vector<qint64>& ids) {
        if (failing)
            throw DatabaseError(1, QStringLiteral("disk I/O error"));
        return readRows(ids);
    };
    FollowedList<Goods> list(*db, q, columns());
    FilteredListModel filter(list.model());
    filter.setSearchText(QStringLiteral("MILK"));
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(filter.rowCount(), 1);
    // Three commits queued behind the first read: one more read takes all three.
    for (int i = 0; i < 3; ++i)
        db->execute("UPDATE goods SET qty = qty + 1 WHERE name = 'milk'");
    ASSERT_TRUE(settle(list));
    EXPECT_LE(rowReads.load(), 2);
    EXPECT_EQ(list.model()->find(rowidOf(QStringLiteral("milk")))->qty, 4);

    QSignalSpy failed(&list, &FollowedListBase::failed);
    failing = true;
    db->execute("UPDATE goods SET name = 'milk powder' WHERE name = 'milk'");
    ASSERT_TRUE(failed.wait(2000));
    EXPECT_EQ(failed.at(0).at(0).toString(), QStringLiteral("disk I/O error"));
    EXPECT_EQ(namesOf(*list.model()), (QStringList{"bread", "milk", "rice", "tea"})) << "the last rows stay";
    failing = false;
    const int all0 = allReads;
    db->execute("UPDATE goods SET qty = 2 WHERE name = 'tea'");
    ASSERT_TRUE(settle(list));
    EXPECT_EQ(allReads - all0, 1) << "the next change reads everything, the missed rename with it";
    EXPECT_EQ(namesOf(*list.model()), (QStringList{"bread", "milk powder", "rice", "tea"}));
    EXPECT_EQ(filter.rowCount(), 1) << "the search follows the renamed row";
}

// The first rows come ahead of the whole list (here the whole read waits for
// the test); the whole list then takes their place in one go, each row once,
// and later changes are followed as usual. A failed first read is left to the
// whole read; a whole read that fails after the first rows keeps them.
TEST_F(FollowedListTest, TheFirstRowsShowWhileTheWholeListIsRead) {
    struct Case {
        const char* name;
        bool firstFails;
        bool wholeFailsOnce;
    };
    for (const Case& k :
         {Case{"first rows, then all", false, false}, Case{"the first read fails", true, false},
          Case{"the whole read fails once", false, true}}) {
        SCOPED_TRACE(k.name);
        allReads = 0;
        auto q = queries();
        std::promise<void> gate;
        std::shared_future<void> opened = gate.get_future().share();
        std::atomic<bool> wholeFails{k.wholeFailsOnce};
        std::atomic<bool> wholeAsked{false};
        q.readFirst = [&, k] {
            if (k.firstFails)
                throw DatabaseError(1, QStringLiteral("disk I/O error"));
            std::vector<Goods> out;
            for (const auto& r : db->select(
                     QStringLiteral("SELECT rowid, name, qty FROM goods WHERE active = 1 ORDER BY name, "
                                    "rowid LIMIT 2")))
                out.push_back(goodsOf(r));
            return out;
        };
        auto readAll = q.readAll;
        q.readAll = [&, readAll] {
            wholeAsked = true;
            opened.wait();
            if (wholeFails.exchange(false))
                throw DatabaseError(1, QStringLiteral("disk I/O error"));
            return readAll();
        };
        FollowedList<Goods> list(*db, q, columns());
        QAbstractItemModelTester tester(list.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        QSignalSpy firstRows(&list, &FollowedListBase::firstRows);
        QSignalSpy loaded(&list, &FollowedListBase::loaded);
        QSignalSpy failed(&list, &FollowedListBase::failed);
        if (!k.firstFails) {
            ASSERT_TRUE(waitUntil([&] { return list.hasRows(); }));
            EXPECT_EQ(namesOf(*list.model()), (QStringList{"bread", "milk"}));
            EXPECT_FALSE(list.isLoaded());
        } else {
            // The reads take turns on one connection: the whole read begun, the
            // first one has answered, and its answer waits in the event queue.
            ASSERT_TRUE(waitUntil([&] { return wholeAsked.load(); }));
            pump();
            EXPECT_FALSE(list.hasRows());
            EXPECT_EQ(list.model()->size(), 0);
        }
        gate.set_value();
        if (k.wholeFailsOnce) {
            ASSERT_TRUE(waitUntil([&] { return failed.size() == 1; }));
            EXPECT_EQ(namesOf(*list.model()), (QStringList{"bread", "milk"})) << "the first rows stay";
            list.reload();
        }
        ASSERT_TRUE(settle(list));
        EXPECT_EQ(namesOf(*list.model()), (QStringList{"bread", "milk", "rice", "tea"}));
        EXPECT_EQ(firstRows.size(), k.firstFails ? 0 : 1);
        EXPECT_EQ(loaded.size(), 1);
        EXPECT_EQ(failed.size(), k.wholeFailsOnce ? 1 : 0) << "a failed first read is not reported";
        add(QStringLiteral("apple"));
        ASSERT_TRUE(settle(list));
        EXPECT_EQ(namesOf(*list.model()), (QStringList{"apple", "bread", "milk", "rice", "tea"}));
        EXPECT_EQ(allReads.load(), 1) << "one whole read got through";
        EXPECT_EQ(firstRows.size(), k.firstFails ? 0 : 1) << "only the first load reads ahead";
        db->execute("DELETE FROM goods WHERE name = 'apple'");
        ASSERT_TRUE(settle(list));
    }
}

// ---- paged ----------------------------------------------------------------------

class PagedListTest : public FollowedListTest {
  protected:
    void SetUp() override {
        FollowedListTest::SetUp();
        db->execute("DELETE FROM goods", {}, {QStringLiteral("goods")});
        db->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250) "
                    "INSERT INTO goods (name, qty) SELECT printf('g%03d', i), i FROM n");
        QCoreApplication::processEvents();
    }
    // Newest first (largest rowid), optionally only quantities above `above`; keyset paging by rowid.
    PagedQueries<Goods> paged(int above = 0) {
        PagedQueries<Goods> q;
        q.table = QStringLiteral("goods");
        q.pageSize = 100;
        const QString where = QStringLiteral(" WHERE active = 1 AND qty > %1").arg(above);
        q.count = [this, where] {
            return int(db->select(QStringLiteral("SELECT COUNT(*) FROM goods") + where).at(0).at(0).toInt());
        };
        q.page = [this, where](const std::optional<Goods>& after, int, int limit) {
            ++pageReads;
            std::vector<Goods> out;
            const QString sql = QStringLiteral("SELECT rowid, name, qty FROM goods") + where +
                                QStringLiteral(" AND rowid < ? ORDER BY rowid DESC LIMIT ?");
            for (const auto& r :
                 db->select(sql, {after ? after->rowid : std::numeric_limits<qint64>::max(), limit}))
                out.push_back(goodsOf(r));
            return out;
        };
        q.readRows = [this, where](const std::vector<qint64>& ids) {
            rowReads += int(ids.size());
            std::vector<Goods> out;
            for (const auto& r : db->select(QStringLiteral("SELECT rowid, name, qty FROM goods") + where +
                                            QStringLiteral(" AND rowid IN (") + rowidList(ids) + u')'))
                out.push_back(goodsOf(r));
            return out;
        };
        q.rowidOf = [](const Goods& g) { return g.rowid; };
        return q;
    }
    bool settlePaged(PagedListBase& list) {
        QCoreApplication::processEvents();
        return waitUntil([&] { return list.isLoaded() && !list.isReading(); });
    }
    std::atomic<int> pageReads{0};
};

TEST_F(PagedListTest, PagesOnScrollFollowsWritesInPlaceAndRestartsOnANewFilter) {
    PagedList<Goods> list(*db, paged(), columns());
    auto* model = list.model(); // (Qt's model checker would fetch every page itself)
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(list.totalCount(), 250);
    EXPECT_EQ(model->size(), 100);
    EXPECT_EQ(model->rowAt(0).name, QStringLiteral("g250"));
    ASSERT_TRUE(model->canFetchMore({}));
    model->fetchMore({});
    model->fetchMore({}); // asked twice while reading: one page
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(model->size(), 200);
    EXPECT_EQ(model->rowAt(199).name, QStringLiteral("g051"));

    ModelSignalLog seen(*model);
    const int pages0 = pageReads;
    db->execute("UPDATE goods SET qty = 999 WHERE name = 'g240'");
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(seen.take(), QStringList{QStringLiteral("change 10-10")});
    EXPECT_EQ(pageReads - pages0, 0) << "a loaded row is read by itself";

    add(QStringLiteral("g251"), 5); // newest: the window is read again
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(seen.take(), QStringList{QStringLiteral("insert 0-0")});
    EXPECT_EQ(list.totalCount(), 251);
    EXPECT_EQ(model->size(), 201);

    db->execute("DELETE FROM goods WHERE name = 'g100'");
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(seen.take(), QStringList{QStringLiteral("remove 151-151")});
    EXPECT_EQ(list.totalCount(), 250);
    EXPECT_FALSE(model->find(rowidOf(QStringLiteral("g099")) + 1));

    // A filter overtaken by another before it answers: only the last one shows.
    list.setQueries(paged(200));
    list.setQueries(paged(240));
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(seen.take().constLast(), QStringLiteral("reset"));
    EXPECT_EQ(list.totalCount(), 11); // g241..g250 and g240 at 999
    EXPECT_EQ(model->size(), 11);
    EXPECT_FALSE(model->canFetchMore({}));
    EXPECT_TRUE(uiCheck.calls().empty());
}

// A list behind another tab is held: the writes that come read nothing and
// change nothing it shows; released (shown again), it reads once what they
// changed and shows all of it.
TEST_F(PagedListTest, AHeldListReadsNothingUntilReleasedThenShowsEveryWriteItMissed) {
    FollowedList<Goods> followed(*db, queries(), columns());
    PagedList<Goods> pages(*db, paged(), columns());
    ASSERT_TRUE(settle(followed));
    ASSERT_TRUE(settlePaged(pages));
    followed.setHeld(true);
    pages.setHeld(true);
    const int reads = allReads + rowReads + orderReads + pageReads;
    const QStringList followedBefore = namesOf(*followed.model());
    const QStringList pagedBefore = namesOf(*pages.model());

    db->execute("UPDATE goods SET qty = 999 WHERE name = 'g240'");
    add(QStringLiteral("g251"), 5);
    db->execute("DELETE FROM goods WHERE name = 'g249'");
    // Every change announced and taken by the lists (held: kept, not read).
    QFuture<int> idle = db->run([] { return 0; });
    ASSERT_TRUE(waitUntil([&] { return idle.isFinished(); }));
    pump();
    EXPECT_FALSE(followed.isReading());
    EXPECT_FALSE(pages.isReading());
    EXPECT_EQ(allReads + rowReads + orderReads + pageReads, reads) << "a held list read";
    EXPECT_EQ(namesOf(*followed.model()), followedBefore);
    EXPECT_EQ(namesOf(*pages.model()), pagedBefore);

    followed.setHeld(false);
    pages.setHeld(false);
    ASSERT_TRUE(waitUntil([&] {
        return followed.model()->find(rowidOf(QStringLiteral("g251"))) &&
               pages.model()->find(rowidOf(QStringLiteral("g251")));
    }));
    ASSERT_TRUE(settle(followed));
    ASSERT_TRUE(settlePaged(pages));
    for (const auto* model : {followed.model(), pages.model()}) {
        const QStringList names = namesOf(*model);
        EXPECT_FALSE(names.contains(QStringLiteral("g249")));
        EXPECT_EQ(model->rowAt(*model->rowOf(rowidOf(QStringLiteral("g240")))).qty, 999);
    }
    EXPECT_EQ(pages.model()->rowAt(0).name, QStringLiteral("g251"));
    EXPECT_EQ(pages.totalCount(), 250);
    EXPECT_EQ(followed.model()->size(), 250);
}

// ---- windowed ------------------------------------------------------------------

// 2,000 goods newest first in a table view, as a user scrolls them: the model
// has every row, holds a few pages, and a write reads no more than those.
class WindowedListTest : public PagedListTest {
  protected:
    void SetUp() override {
        PagedListTest::SetUp();
        db->execute("DELETE FROM goods", {}, {QStringLiteral("goods")});
        db->execute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                    "INSERT INTO goods (name, qty) SELECT printf('g%04d', i), i FROM n");
        QCoreApplication::processEvents();
    }
    PagedQueries<Goods> windowed() {
        PagedQueries<Goods> q = paged();
        q.windowed = true;
        q.pagesKept = 3;
        const QString select = QStringLiteral("SELECT rowid, name, qty FROM goods WHERE active = 1");
        const auto read = [this](const QString& sql, const SqlArgs& args) {
            std::vector<Goods> out;
            for (const auto& r : db->select(sql, args))
                out.push_back(goodsOf(r));
            rowsRead += int(out.size());
            return out;
        };
        q.page = [=](const std::optional<Goods>& after, int offset, int limit) {
            if (after)
                return read(select + QStringLiteral(" AND rowid < ? ORDER BY rowid DESC LIMIT ?"),
                            {after->rowid, limit});
            return read(select + QStringLiteral(" ORDER BY rowid DESC LIMIT ? OFFSET ?"), {limit, offset});
        };
        q.pageBefore = [=](const std::optional<Goods>& before, int limit) {
            auto rows = read(select + QStringLiteral(" AND rowid > ? ORDER BY rowid LIMIT ?"),
                             {before ? before->rowid : 0, limit});
            std::reverse(rows.begin(), rows.end());
            return rows;
        };
        q.readRows = [=](const std::vector<qint64>& ids) {
            return read(select + QStringLiteral(" AND rowid IN (") + rowidList(ids) + u')', {});
        };
        return q;
    }
    // Every row the view shows is held and reads as its name (and `row` is among them).
    static bool showsItsRows(QTableView& view, const PagedList<Goods>::Model& model, int row = -1) {
        QCoreApplication::processEvents();
        const int top = view.rowAt(0);
        const int bottom = view.rowAt(view.viewport()->height() - 1);
        if (row >= 0 && (row < top || (bottom >= 0 && row > bottom)))
            return false;
        for (int row = top; row >= 0 && row <= (bottom < 0 ? model.size() - 1 : bottom); ++row)
            if (view.model()->index(row, 0).data().toString() != model.rowAt(row).name || !model.isHeld(row))
                return false;
        return top >= 0;
    }
    QString shown(QTableView& view, int row) { return view.model()->index(row, 0).data().toString(); }
    // A write with the view at the list's end, and what it comes to.
    struct Write {
        const char* what;
        const char* sql;
        int mostRead;     // rows read again
        int size;         // the model's rows
        int total;        // the count
        const char* last; // the last row's name
    };
    void expectWrites(PagedList<Goods>& list, QTableView& view, std::initializer_list<Write> writes) {
        const auto* model = list.model();
        for (const Write& w : writes) {
            // The reads the keys before started are not the write's.
            ASSERT_TRUE(settlePaged(list)) << w.what;
            rowsRead = 0;
            db->execute(QString::fromLatin1(w.sql));
            ASSERT_TRUE(settlePaged(list)) << w.what;
            EXPECT_LE(rowsRead, w.mostRead) << w.what;
            EXPECT_GE(rowsRead, 1) << w.what;
            EXPECT_EQ(model->size(), w.size) << w.what;
            EXPECT_EQ(list.totalCount(), w.total) << w.what;
            ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model); })) << w.what;
            EXPECT_EQ(model->rowAt(model->size() - 1).name, QString::fromLatin1(w.last)) << w.what;
        }
    }
    std::atomic<int> rowsRead{0};
};

TEST_F(WindowedListTest, AScrolledListHoldsAFewPagesAndAWriteReadsNoMoreThanThose) {
    PagedList<Goods> list(*db, windowed(), columns());
    auto* model = list.model();
    QTableView view;
    view.setModel(model);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(30);
    view.resize(400, 600); // about 20 rows
    view.show();
    // The keys below go to the view only once its window is active, and the
    // scroll bar takes the list's length only once the view has laid it out.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    ASSERT_TRUE(settlePaged(list));
    QScrollBar* bar = view.verticalScrollBar();
    ASSERT_TRUE(waitUntil([&] { return bar->maximum() > 0; }));
    // The scroll bar is the whole list at once; one page is held.
    EXPECT_EQ(model->size(), 2000);
    EXPECT_EQ(model->heldCount(), 100);
    EXPECT_EQ(shown(view, 0), QStringLiteral("g2000"));

    // Scrolled to the end a screen at a time, as the wheel does: never more than the pages kept.
    const int kept = list.keptRows();
    int mostHeld = 0;
    for (int value = 0; value < bar->maximum(); value += 20) {
        bar->setValue(value);
        ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model); })) << value;
        mostHeld = std::max(mostHeld, model->heldCount());
    }
    EXPECT_LE(mostHeld, kept);
    EXPECT_EQ(model->size(), 2000);

    // Ctrl+End jumps to the end (Ctrl+Home back, below); the rows shown there are right.
    // The keys move from the current row, which a view focused before its rows came lacks.
    view.setFocus();
    view.setCurrentIndex(model->index(0, 0));
    QTest::keyClick(&view, Qt::Key_End, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model, 1999); }));
    EXPECT_EQ(view.currentIndex().row(), 1999);
    EXPECT_EQ(shown(view, 1999), QStringLiteral("g0001"));
    EXPECT_LE(model->heldCount(), kept);
    // The keyboard walks on from there, the current row following.
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Up);
    EXPECT_EQ(view.currentIndex().row(), 1997);
    EXPECT_EQ(model->keyAt(1997), rowidOf(QStringLiteral("g0003")));

    // At the end, a write it cannot name by a held row: the rows held again, and the count.
    ModelSignalLog seen(*model);
    expectWrites(
        list, view,
        {
            {"a held row changed", "UPDATE goods SET qty = 7 WHERE name = 'g0002'", 1, 2000, 2000, "g0001"},
            {"a row far off changed", "UPDATE goods SET qty = 7 WHERE name = 'g1990'", kept, 2000, 2000,
             "g0001"},
            {"a new row on top", "INSERT INTO goods (name, qty) VALUES ('g2001', 1)", kept, 2001, 2001,
             "g0001"},
            {"a row gone", "DELETE FROM goods WHERE name = 'g1500'", kept, 2000, 2000, "g0001"},
        });
    EXPECT_FALSE(seen.take().contains(QStringLiteral("reset")));

    // Back at the top, the rows there read again, the new one first.
    QTest::keyClick(&view, Qt::Key_Home, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model, 0); }));
    EXPECT_EQ(view.currentIndex().row(), 0);
    EXPECT_EQ(shown(view, 0), QStringLiteral("g2001"));
    EXPECT_EQ(shown(view, 1), QStringLiteral("g2000"));
    QTest::keyClick(&view, Qt::Key_Down);
    EXPECT_EQ(model->keyAt(view.currentIndex().row()), rowidOf(QStringLiteral("g2000")));
    EXPECT_LE(model->heldCount(), kept);
    EXPECT_TRUE(uiCheck.calls().empty());
}

// Read back a page at a time on request (a log's "more"), never counted whole:
// the model's rows are the pages reached, of which a few are held; the rows let
// go are read again by key as the view comes back, and a write reads no more
// than the rows held.
TEST_F(WindowedListTest, AListGrownByPagesHoldsAFewAndReadsTheOthersAgainByKey) {
    PagedQueries<Goods> q = windowed();
    q.pageSize = 20;
    std::atomic<int> offsetReads{0};
    q.page = [&offsetReads, page = q.page](const std::optional<Goods>& after, int offset, int limit) {
        offsetReads += after ? 0 : 1;
        return page(after, offset, limit);
    };
    std::atomic<int> wholeCounts{0};
    q.count = [&wholeCounts, count = q.count] {
        ++wholeCounts;
        return count();
    };
    q.countThrough = [this](const Goods& last) {
        return int(db->select(QStringLiteral("SELECT COUNT(*) FROM goods WHERE active = 1 AND rowid >= ?"),
                              {last.rowid})
                       .at(0)
                       .at(0)
                       .toInt());
    };
    PagedList<Goods> list(*db, q, columns());
    auto* model = list.model();
    QTableView view;
    view.setModel(model);
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.verticalHeader()->setDefaultSectionSize(30);
    view.resize(400, 600);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(model->size(), 20);
    EXPECT_EQ(list.totalCount(), 2000);
    const int kept = list.keptRows();

    // Thirty pages more, each asked once the one before came, the view at the end as the user's is.
    // Reading further back changes no count: the whole list is not counted again for each page.
    wholeCounts = 0;
    int mostHeld = 0;
    for (int page = 0; page < 30; ++page) {
        ASSERT_TRUE(list.canLoadMore());
        list.loadMore();
        ASSERT_TRUE(settlePaged(list)) << page;
        view.scrollToBottom();
        ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model, model->size() - 1); })) << page;
        mostHeld = std::max(mostHeld, model->heldCount());
    }
    EXPECT_EQ(model->size(), 620);
    EXPECT_LE(mostHeld, kept);
    EXPECT_EQ(shown(view, 619), QStringLiteral("g1381"));
    EXPECT_EQ(wholeCounts, 0);
    EXPECT_EQ(list.totalCount(), 2000);

    // Writes with the view at the end of what was read.
    ModelSignalLog seen(*model);
    expectWrites(
        list, view,
        {
            {"a held row changed", "UPDATE goods SET qty = 7 WHERE name = 'g1385'", 1, 620, 2000, "g1381"},
            {"a row let go changed", "UPDATE goods SET qty = 7 WHERE name = 'g1990'", kept, 620, 2000,
             "g1381"},
            {"a new row on top", "INSERT INTO goods (name, qty) VALUES ('g2001', 1)", kept, 621, 2001,
             "g1381"},
            {"a row read gone", "DELETE FROM goods WHERE name = 'g1500'", kept, 620, 2000, "g1381"},
            {"a row not read yet gone", "DELETE FROM goods WHERE name = 'g0100'", kept, 620, 1999, "g1381"},
        });
    EXPECT_FALSE(seen.take().contains(QStringLiteral("reset")));

    // The next page comes after the last row read, however far the top moved.
    list.loadMore();
    ASSERT_TRUE(settlePaged(list));
    EXPECT_EQ(model->size(), 640);
    EXPECT_EQ(model->rowAt(639).name, QStringLiteral("g1361"));

    // Up to the top and down to the end again a half screen at a time: the
    // rows come by key from those held, and the list still ends where it did.
    offsetReads = 0;
    mostHeld = 0;
    view.scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model, 639); }));
    QScrollBar* bar = view.verticalScrollBar();
    const int end = bar->value();
    std::vector<int> path;
    for (int value = end; value > 0; value -= 10)
        path.push_back(value);
    for (int value = 0; value < end; value += 10)
        path.push_back(value);
    path.push_back(end);
    for (const int value : path) {
        bar->setValue(value);
        ASSERT_TRUE(waitUntil([&] { return showsItsRows(view, *model); })) << value;
        mostHeld = std::max(mostHeld, model->heldCount());
        if (value == 0) {
            EXPECT_EQ(shown(view, 0), QStringLiteral("g2001"));
            EXPECT_EQ(shown(view, 1), QStringLiteral("g2000"));
        }
    }
    ASSERT_TRUE(showsItsRows(view, *model, 639));
    EXPECT_EQ(shown(view, 639), QStringLiteral("g1361"));
    EXPECT_EQ(offsetReads, 0);
    EXPECT_LE(mostHeld, kept);
    EXPECT_EQ(model->size(), 640);
    EXPECT_TRUE(uiCheck.calls().empty());
}

// What the reading side keeps of an order key tells each change of the key:
// names, a shelf given or taken, parts that would join to the same text.
TEST(OrderKeyDigest, EqualKeysAgreeAndEveryChangeOfAKeyShows) {
    const auto shelfAndName = [](std::optional<QString> shelf, const QString& name) {
        return QVariant(QVariantList{shelf.has_value(), shelf.value_or(QString()), name});
    };
    EXPECT_EQ(orderKeyDigest(QVariant(QStringLiteral("حليب"))), orderKeyDigest(QVariant(QStringLiteral("حليب"))));
    EXPECT_EQ(orderKeyDigest(shelfAndName(QStringLiteral("A1"), QStringLiteral("x"))),
              orderKeyDigest(shelfAndName(QStringLiteral("A1"), QStringLiteral("x"))));
    const std::pair<QVariant, QVariant> changed[] = {
        {QVariant(QStringLiteral("حليب")), QVariant(QStringLiteral("حليب كامل"))},
        {QVariant(QStringLiteral("a")), QVariant(QStringLiteral("A"))},
        {QVariant(QString()), QVariant()},
        {shelfAndName(std::nullopt, QStringLiteral("x")), shelfAndName(QString(), QStringLiteral("x"))},
        {shelfAndName(QStringLiteral("ab"), QStringLiteral("c")), shelfAndName(QStringLiteral("a"), QStringLiteral("bc"))},
        {shelfAndName(QStringLiteral("A1"), QStringLiteral("x")), shelfAndName(QStringLiteral("A2"), QStringLiteral("x"))},
        {QVariant(1.5), QVariant(1.25)},
    };
    for (const auto& [before, after] : changed)
        EXPECT_NE(orderKeyDigest(before), orderKeyDigest(after)) << before.toString().toStdString();
}

} // namespace
} // namespace tamvoria::test
