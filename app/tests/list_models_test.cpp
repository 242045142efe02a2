// The keyed list and its filter: a table of changes against the signals a view
// sees (no reset for a row change, a persistent index follows its row) and
// Qt's own model checker on every step.
#include "core/models/filtered_list_model.h"
#include "core/models/keyed_list_model.h"
#include "core/models/list_reads.h"
#include "core/widgets/model_data_table.h"
#include "model_signal_log.h"
#include "provider_test_support.h"

#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QPromise>

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace {

// Feeds keyed lists with changes and checks what reaches the layers above: the signals of the
// list, the rows its filter shows, the desktop table's scroll position and selection, and the
// answers receiveRead() hands to a list. itemModel() builds the list for the model tests. A test
// that logs signals fills the list before it attaches ModelSignalLog, so the log starts with the
// change under test, and take() hands over what came in since the last take. Qt's model tester is
// attached in fatal mode where the list or filter itself is tested, so a broken model contract
// stops the run.
struct Item {
    QString key;
    QString name;
    int qty = 0;
    // Compares key, name and qty, so a row that keeps its key while qty goes from 1 to 9 counts as
    // different.
    bool operator==(const Item&) const = default;
};

using ItemModel = KeyedListModel<Item, QString>;

// A list with the columns Name and Qty, matched by key. It starts empty; the caller fills it with
// resetRows().
std::unique_ptr<ItemModel> itemModel() {
    auto m = std::make_unique<ItemModel>(
        [](const Item& i) { return i.key; },
        std::vector<ItemModel::Column>{{QStringLiteral("Name"),
                                        [](const Item& i, int role) {
                                            // The Name column also gives out the key under
                                            // UserRole. keysOf() relies on this to read the order
                                            // of rows through a filter as well as from the list.
                                            return role == Qt::DisplayRole ? QVariant(i.name)
                                                   : role == Qt::UserRole  ? QVariant(i.key)
                                                                           : QVariant();
                                        }},
                                       {QStringLiteral("Qty"), [](const Item& i, int role) {
                                            return role == Qt::DisplayRole ? QVariant(i.qty) : QVariant();
                                        }}});
    // By default a search looks at the name alone; tests that want the key searched too set their
    // own fields before filling the list.
    m->setSearchFields([](const Item& i) { return SearchIndex::Fields{i.name}; });
    return m;
}

// Makes one row per character: "AB" gives key A named "item A" and key B named "item B", both with
// qty 1. The same character gives an equal row each time, so passing the same string twice is no
// change.
std::vector<Item> items(const QString& keys) {
    std::vector<Item> out;
    for (const QChar k : keys)
        out.push_back({QString(k), QStringLiteral("item ") + k, 1});
    return out;
}

QString keysOf(const QAbstractItemModel& m) {
    QString out;
    // Reads column 0, since the Qty column has nothing under UserRole.
    for (int r = 0; r < m.rowCount(); ++r)
        out += m.index(r, 0).data(Qt::UserRole).toString();
    return out;
}

TEST(KeyedListModelTest, ChangesByKeyBecomeRowSignalsAndNeverAReset) {
    struct Case {
        const char* scene;
        QString after;           // the keys in their new order
        QString changed;         // keys whose row changes
        // Written as first row to last row. A move adds the target as Qt counts it, which is the
        // row to land before in the old order: in a list of five, moving the first row last is
        // "move 0-0>5".
        QStringList signalsSeen; // as the view sees them
    };
    // Signals come in the order removals, inserts, changes, with positions as they stand at that
    // moment. For "ACDXE", B leaves row 1, X enters the remaining ACDE at row 3, then A changes at
    // row 0. With two removals the lower row goes first, so the other position stays valid.
    const Case cases[] = {
        {"one row changes", "ABCDE", "C", {"change 2-2"}},
        {"nothing changes", "ABCDE", "", {}},
        {"an insert in the middle", "ABXCDE", "", {"insert 2-2"}},
        {"two removals", "ACE", "", {"remove 3-3", "remove 1-1"}},
        {"the last row moves first", "EABCD", "", {"move 4-4>0"}},
        {"the first row moves last: one move", "BCDEA", "", {"move 0-0>5"}},
        {"a removal, an insert and a change", "ACDXE", "A", {"remove 1-1", "insert 3-3", "change 0-0"}},
    };
    // A new list for each case, so that each one starts from ABCDE.
    for (const Case& c : cases) {
        auto model = itemModel();
        QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        model->resetRows(items(QStringLiteral("ABCDE")));
        // Held on D, at row 3, from before the change. Where D is still in the new order the index
        // must have moved along with it.
        const QPersistentModelIndex d = model->index(3, 0);
        ModelSignalLog log(*model);
        std::vector<Item> next = items(c.after);
        // Rows named in `changed` get qty 9 where the list holds 1; the key stays, so this is a
        // change and not a removal with an insert.
        for (Item& i : next)
            if (c.changed.contains(i.key))
                i.qty = 9;
        model->replaceRows(next);
        EXPECT_EQ(log.take(), c.signalsSeen) << c.scene;
        EXPECT_EQ(keysOf(*model), c.after) << c.scene;
        for (int r = 0; r < model->size(); ++r)
            EXPECT_EQ(model->rowAt(r), next[size_t(r)]) << c.scene;
        // The case "ACE" drops D, so there is no row left to compare the index with.
        if (c.after.contains(u'D'))
            EXPECT_EQ(d.row(), c.after.indexOf(u'D')) << c.scene << ": a persistent index follows its row";
    }
}

TEST(KeyedListModelTest, ManyMovesAreOneLayoutChangeThatKeepsPersistentIndexes) {
    QString forward, backward;
    // A hundred consecutive code points give a hundred different one-character keys.
    for (int i = 0; i < 100; ++i)
        forward += QChar(0x4E00 + i);
    backward = forward;
    std::reverse(backward.begin(), backward.end());
    auto model = itemModel();
    QAbstractItemModelTester tester(model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    model->resetRows(items(forward));
    // Row 2 of 100 lands at 99 - 2 = 97 once the order is reversed; column 1 is chosen to see that
    // the column survives too.
    const QPersistentModelIndex third = model->index(2, 1);
    ModelSignalLog log(*model);
    model->replaceRows(items(backward));
    // Reversing the list one row at a time would send a long run of move signals; the list is
    // expected to send a single layout change.
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("layout")});
    EXPECT_EQ(keysOf(*model), backward);
    EXPECT_EQ(third.row(), 97);
    EXPECT_EQ(third.column(), 1);

    // With an unknown key the row is inserted at the position given, here 0. The next call finds
    // the key already present and changes the row where it stands.
    model->upsertRow({QStringLiteral("x"), QStringLiteral("new"), 1}, 0);
    model->upsertRow({QStringLiteral("x"), QStringLiteral("renamed"), 1});
    // The new row sits on top, so the first key of the reversed order is now at row 1, hence
    // "remove 1-1". The unknown key below returns false and leaves no signal.
    EXPECT_TRUE(model->removeKey(backward.left(1)));
    EXPECT_FALSE(model->removeKey(QStringLiteral("nothing")));
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("insert 0-0"), QStringLiteral("change 0-0"),
                                       QStringLiteral("remove 1-1")}));
    EXPECT_EQ(model->rowOf(QStringLiteral("x")), 0);
    EXPECT_EQ(model->find(QStringLiteral("x"))->name, QStringLiteral("renamed"));
    // The text kept for searching has to be renewed with the row, or a search would still find the
    // old name.
    EXPECT_EQ(model->searchTextAt(0), QStringLiteral("renamed"));
}

// The filter's rows are always the source's passing rows, in order.
void expectFilterMatchesSource(const FilteredListModel& filter, const ItemModel& model,
                               const std::function<bool(const Item&)>& passes, const char* scene) {
    // The expected keys come from a plain walk over the source with the test's own predicate, so
    // missing, surplus and misplaced rows all show as a different string.
    QString expected;
    for (int r = 0; r < model.size(); ++r)
        if (passes(model.rowAt(r)))
            expected += model.keyAt(r);
    EXPECT_EQ(keysOf(filter), expected) << scene;
}

TEST(FilteredListModelTest, SearchAndPredicateFollowEveryChangeOfTheList) {
    auto model = itemModel();
    model->setSearchFields([](const Item& i) { return SearchIndex::Fields{i.name, i.key}; });
    model->resetRows({{"a", "فاتورة شاي", 5}, {"b", "سكر", 0}, {"c", "فاتورة بن", 2}, {"d", "Tea", 1}});
    FilteredListModel filter(model.get());
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    filter.setRowFilter([&](int row) { return model->rowAt(row).qty > 0; });
    // The search text has spaces around it and ends in a different letter from the stored names,
    // so it matches only if it is trimmed and both spellings are folded to one.
    filter.setSearchText(QStringLiteral("  فاتوره "));
    const auto passes = [](const Item& i) {
        return i.qty > 0 && i.name.startsWith(QStringLiteral("فاتورة"));
    };
    expectFilterMatchesSource(filter, *model, passes, "a folded search");
    // Counts rows that pass the row filter alone: a, c and d have stock. Row d fails the search,
    // so the filter shows two rows while this says three.
    EXPECT_EQ(filter.passingRowFilter(), 3);

    ModelSignalLog log(filter);
    // Filter positions, not source positions: with a and c shown, b comes in between them at row
    // 1. Then a leaves row 0, and c, by now at row 1 behind b, changes there.
    model->upsertRow({"b", "فاتورة سكر", 3}); // starts to pass
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("insert 1-1")});
    model->upsertRow({"a", "فاتورة شاي", 0}); // stops passing
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("remove 0-0")});
    model->upsertRow({"c", "فاتورة بن محمص", 4}); // still passes
    EXPECT_EQ(log.take(), QStringList{QStringLiteral("change 1-1")});
    expectFilterMatchesSource(filter, *model, passes, "after changes in place");

    // The source goes from a, b, c, d to c, e, b, a. The filter must end with c, e, b: d is gone,
    // e is new, and a is still in the list but has no stock.
    model->replaceRows(
        {{"c", "فاتورة بن محمص", 4}, {"e", "فاتورة ماء", 1}, {"b", "فاتورة سكر", 3}, {"a", "فاتورة شاي", 0}});
    expectFilterMatchesSource(filter, *model, passes, "after a move, an insert and a removal");
    model->upsertRow({"f", "فاتورة", 1}, 0);
    model->removeKey(QStringLiteral("e"));
    expectFilterMatchesSource(filter, *model, passes, "after an insert at the top");

    filter.setSearchText(QStringLiteral("tea"));
    // The log still holds the signals of the changes since the last take, so only the final one is
    // compared.
    EXPECT_EQ(log.take().constLast(), QStringLiteral("reset")) << "a new search starts the view over";
    EXPECT_EQ(filter.rowCount(), 0) << "the Tea row has no stock";
    filter.setSearchText(QString());
    expectFilterMatchesSource(
        filter, *model, [](const Item& i) { return i.qty > 0; }, "a blank search");
    // Row f is first in both the filter and the source, and the column is kept. Row a is in the
    // source but hidden, so it maps to an invalid index.
    EXPECT_EQ(filter.mapToSource(filter.index(0, 1)), model->index(0, 1));
    EXPECT_FALSE(filter.mapFromSource(model->index(model->rowOf("a").value(), 0)).isValid());
}

// Typed a key at a time, a search shows what a filter made afresh for the
// whole text shows, and a longer text looks again only at the rows shown.
TEST(FilteredListModelTest, EachKeyOfASearchShowsWhatAFreshFilterShows) {
    auto model = itemModel();
    model->setSearchFields([](const Item& i) { return SearchIndex::Fields{i.name, i.key}; });
    std::vector<Item> rows;
    const QStringList names = {"Tea 6001", "Green tea", "Sugar 6009", "tea cup 60", "Rice", "Sugar cane tea"};
    // The names repeat every six rows and qty is i % 7, so each seventh row is out of stock and
    // names and stock combine in different ways.
    for (int i = 0; i < 300; ++i)
        rows.push_back({QStringLiteral("k%1").arg(i), names[i % names.size()] + QStringLiteral(" %1").arg(i), i % 7});
    model->resetRows(rows);
    FilteredListModel typed(model.get());
    QAbstractItemModelTester tester(&typed, QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Counts calls of the row filter; it is set to zero before each search so that the cost of a
    // single step can be read.
    int looked = 0;
    typed.setRowFilter([&](int row) {
        ++looked;
        return model->rowAt(row).qty > 0;
    });
    // Covers typing on, deleting a letter, clearing, starting another word and a text without
    // matches.
    const QStringList texts = {"t", "te", "tea", "tea ", "tea c", "tea cu", "tea c", "", "6", "60",
                               "600", "6009", "s", "su", "sugar  ", "sugar t", "x", ""};
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString& text = texts[i];
        const int shownBefore = typed.rowCount();
        looked = 0;
        typed.setSearchText(text);
        // Built from nothing for the same text, with a row filter that leaves the counter alone.
        FilteredListModel fresh(model.get());
        fresh.setRowFilter([&](int row) { return model->rowAt(row).qty > 0; });
        fresh.setSearchText(text);
        EXPECT_EQ(keysOf(typed), keysOf(fresh)) << text.toStdString();
        // True when the text extends a previous one that was not blank: "tea cu" after "tea c"
        // counts, going back to "tea c" does not. "sugar t" does not count either, as the text
        // before it ends in two spaces.
        const bool longer = i > 0 && !texts[i - 1].trimmed().isEmpty() && text.startsWith(texts[i - 1]);
        if (longer)
            EXPECT_LE(looked, shownBefore) << text.toStdString() << ": only the rows shown are looked at again";
    }
}

TEST(FilteredListModelTest, ManyRowsFlippingAtOnceRebuildTheView) {
    auto model = itemModel();
    std::vector<Item> rows;
    // Odd rows have qty 1, so 300 of the 600 pass. Flipping the values below makes the other 300
    // pass instead, which changes the filter's verdict on each row.
    for (int i = 0; i < 600; ++i)
        rows.push_back({QString::number(i), QStringLiteral("n"), i % 2});
    model->resetRows(rows);
    FilteredListModel filter(model.get());
    QAbstractItemModelTester tester(&filter, QAbstractItemModelTester::FailureReportingMode::Fatal);
    filter.setRowFilter([&](int row) { return model->rowAt(row).qty > 0; });
    EXPECT_EQ(filter.rowCount(), 300);
    for (Item& i : rows)
        i.qty = 1 - i.qty;
    std::swap(rows[0], rows[599]); // and a layout-free change besides
    model->replaceRows(rows);
    EXPECT_EQ(filter.rowCount(), 300);
    // The count is 300 before and after and would not show a filter stuck on the old rows, so the
    // keys are compared as well.
    expectFilterMatchesSource(
        filter, *model, [](const Item& i) { return i.qty > 0; }, "all rows flipped");
}

} // namespace
} // namespace tamvoria::test

namespace tamvoria::test {
namespace {

// The desktop table over a keyed list through its filter.
TEST(ModelDataTableTest, RowChangesReachTheTableInPlaceAndTheSelectionFollowsTheRowsShown) {
    auto model = itemModel();
    std::vector<Item> rows;
    // Keys are padded to three digits, k000 to k299, and qty equals the row number.
    for (int i = 0; i < 300; ++i)
        rows.push_back(
            {QStringLiteral("k%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("item %1").arg(i), i});
    model->resetRows(rows);
    FilteredListModel filter(model.get());
    // Filled by the table's callbacks: tapped grows with each tap, while selection is replaced by
    // the full set reported last.
    std::vector<Item> tapped, selection;
    AdaptiveDataTableConfig<Item> config{
        .columns = {{QStringLiteral("Name"), [](const Item& i) { return AdaptiveCell{.text = i.name}; }, 2},
                    {QStringLiteral("Qty"),
                     [](const Item& i) { return AdaptiveCell{.text = QString::number(i.qty)}; }}},
        .onRowTap = [&](const Item& i) { tapped.push_back(i); },
        .onSelectionChanged = [&](const std::vector<Item>& s) { selection = s; },
        .selectable = true};
    ModelDataTable<Item, QString> table(config, model.get(), &filter);
    table.resize(800, 400);
    table.show();
    // The clicks below are aimed with visualRect(), which needs a window that is laid out and on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&table));
    QAbstractItemModel* shown = table.view()->model();
    const auto click = [&](int row, int column) {
        QTest::mouseClick(table.view()->viewport(), Qt::LeftButton, {},
                          table.view()->visualRect(shown->index(row, column)).center());
    };
    ModelSignalLog log(*shown);
    EXPECT_EQ(shown->rowCount(), 300);
    table.view()->verticalScrollBar()->setValue(2000);
    // The scroll bar limits what it is given to its range, so the position is read back and not
    // taken to be 2000.
    const int scrolled = table.view()->verticalScrollBar()->value();

    // The change is reported at row 150; the row inserted on top afterwards pushes k150 to 151,
    // where its 999 is read. Column 0 holds the ticks, so Name is column 1 and Qty column 2.
    model->upsertRow({QStringLiteral("k150"), QStringLiteral("item 150"), 999});
    model->upsertRow({QStringLiteral("new"), QStringLiteral("item new"), 1}, 0);
    EXPECT_EQ(log.take(), (QStringList{QStringLiteral("change 150-150"), QStringLiteral("insert 0-0")}));
    EXPECT_EQ(shown->index(151, 2).data().toString(), QStringLiteral("999"));
    EXPECT_EQ(table.view()->verticalScrollBar()->value(), scrolled) << "the view keeps its place";

    // Tick two rows; one of them is deleted elsewhere, then a search hides the other.
    table.view()->verticalScrollBar()->setValue(0);
    // Row 0 is the row added on top, so rows 1 and 2 are k000 and k001. The view was scrolled back
    // up to bring them on screen.
    click(1, 0);
    click(2, 0);
    ASSERT_EQ(selection.size(), 2u);
    EXPECT_EQ(selection[0].key, QStringLiteral("k000"));
    // Removing the row from the list must also report the smaller selection, with no click in
    // between. k001 then moves up to row 1 and keeps its tick.
    model->removeKey(QStringLiteral("k000"));
    ASSERT_EQ(selection.size(), 1u);
    EXPECT_EQ(selection[0].key, QStringLiteral("k001"));
    EXPECT_TRUE(table.isRowSelected(1)) << "the tick follows its row up";
    filter.setSearchText(QStringLiteral("item 2"));
    EXPECT_EQ(log.take().constLast(), QStringLiteral("reset"));
    EXPECT_TRUE(selection.empty()) << "rows the search hides leave the selection";

    // Clicks the Name column, since a click in column 0 would tick the row. The first row shown is
    // k002, while row 0 of the unfiltered list is the added row, so a tap that skipped the filter
    // would report the wrong key.
    click(0, 1);
    ASSERT_TRUE(waitUntil([&] { return !tapped.empty(); }, 2000));
    EXPECT_EQ(tapped[0].key, QStringLiteral("k002")) << "the tap reads the row through the filter";
}

} // namespace
} // namespace tamvoria::test

namespace tamvoria::test {
namespace {

TEST(ListReadsTest, AnAnswerReadyAtOnceStillArrivesFromTheEventLoopAndNotAfterItsListIsGone) {
    QObject list;
    QStringList seen;
    // The future is finished before it is passed in, which is the case where a handler could run
    // inside the call, before the caller is ready for it.
    receiveRead(
        &list, QtFuture::makeReadyFuture(7), [&](int v) { seen << QString::number(v); },
        [&](const QString& e) { seen << e; });
    EXPECT_TRUE(seen.isEmpty()) << "not inside the call";
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, QStringList{QStringLiteral("7")});

    // A finished promise that holds an exception: the error handler should get the text of the
    // DatabaseError, and the data handler should not run.
    QPromise<int> failing;
    failing.start();
    failing.setException(std::make_exception_ptr(DatabaseError(1, QStringLiteral("disk I/O error"))));
    failing.finish();
    receiveRead(
        &list, failing.future(), [&](int) { seen << QStringLiteral("data"); },
        [&](const QString& e) { seen << e; });
    auto gone = std::make_unique<QObject>();
    receiveRead(
        gone.get(), QtFuture::makeReadyFuture(8), [&](int) { seen << QStringLiteral("late"); },
        [&](const QString&) {});
    // The object goes away after the read is registered but before events are processed, so the
    // answer 8 has nobody to go to and "late" must not appear.
    gone.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("7"), QStringLiteral("disk I/O error")}));
}

} // namespace
} // namespace tamvoria::test
