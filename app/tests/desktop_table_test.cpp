// The desktop data table, toolbar and status bar: select-all and row
// checkboxes, stripes and the selection colour fading in, a single click told apart from
// a double click, the selection pruned when the rows change, a list of 100,000
// rows that only builds the cells it shows, and the toolbar button's tooltip.
#include "core/theme/theme_colors.h"
#include "core/widgets/desktop_data_widgets.h"
#include "core/widgets/desktop_widgets.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace tamvoria::test {
namespace desktop_table_tests {

struct Row {
    QString id;
    QString name;
};

std::vector<Row> rows(int n, const QString& prefix = QStringLiteral("r")) {
    std::vector<Row> out;
    for (int i = 0; i < n; ++i)
        out.push_back({prefix + QString::number(i), QStringLiteral("Item %1").arg(i)});
    return out;
}

QStringList ids(const std::vector<Row>& list) {
    QStringList out;
    for (const Row& r : list)
        out << r.id;
    return out;
}

class DesktopTableTest : public ::testing::Test {
  protected:
    AdaptiveDataTable<Row>& make(std::vector<Row> items, bool selectable = true) {
        AdaptiveDataTableConfig<Row> config{
            .columns = {{.label = QStringLiteral("الاسم"),
                         .cellBuilder =
                             [this](const Row& r) {
                                 ++cellsBuilt;
                                 return AdaptiveCell{.text = r.name};
                             },
                         .flex = 2},
                        {.label = QStringLiteral("الرمز"),
                         .cellBuilder = [](const Row& r) { return AdaptiveCell{.text = r.id}; }}},
            .onRowTap = [this](const Row& r) { taps << r.id; },
            .onRowDoubleTap = [this](const Row& r) { doubleTaps << r.id; },
            .onSelectionChanged = [this](const std::vector<Row>& s) { reports.push_back(ids(s)); },
            .selectable = selectable,
            .itemKey = [](const Row& r) { return r.id; }};
        table = std::make_unique<AdaptiveDataTable<Row>>(std::move(config), std::move(items));
        table->resize(600, 400);
        table->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(table.get()));
        return *table;
    }
    QTableView* view() const { return table->findChild<QTableView*>(QStringLiteral("dataTableView")); }
    QCheckBox* selectAll() const { return table->findChild<QCheckBox*>(QStringLiteral("selectAllCheckBox")); }
    QPoint cell(int row, int column) const {
        return view()->visualRect(view()->model()->index(row, column)).center();
    }
    void click(int row, int column) {
        QTest::mouseClick(view()->viewport(), Qt::LeftButton, {}, cell(row, column));
    }
    QColor shown(int row) const {
        return view()->model()->index(row, 1).data(Qt::BackgroundRole).value<QColor>();
    }
    // Once every fade has ended.
    QColor background(int row) const {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !table->isFading(); }, 2000));
        return shown(row);
    }

    std::unique_ptr<AdaptiveDataTable<Row>> table;
    QStringList taps;
    QStringList doubleTaps;
    std::vector<QStringList> reports;
    int cellsBuilt = 0;
};

TEST_F(DesktopTableTest, SelectAllTicksOnlyWhenEveryRowIsSelectedAndTogglesAll) {
    make({});
    ASSERT_NE(selectAll(), nullptr);
    EXPECT_FALSE(selectAll()->isChecked());
    selectAll()->click(); // an empty table: nothing to select
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_EQ(table->selectedCount(), 0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports.back().isEmpty());

    table->setItems(rows(5));
    click(1, 0);
    click(3, 0);
    EXPECT_EQ(reports.back(), (QStringList{QStringLiteral("r1"), QStringLiteral("r3")}));
    EXPECT_FALSE(selectAll()->isChecked());
    selectAll()->click();
    EXPECT_EQ(table->selectedCount(), 5);
    EXPECT_TRUE(selectAll()->isChecked());
    EXPECT_EQ(reports.back().size(), 5);

    selectAll()->click();
    EXPECT_EQ(table->selectedCount(), 0);
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_TRUE(reports.back().isEmpty());

    // A row's checkbox clears as it ticks; neither opens the row.
    click(2, 0);
    click(2, 0);
    EXPECT_EQ(table->selectedCount(), 0);
    QTest::qWait(QApplication::doubleClickInterval() + 50); // past the interval a tap would wait out
    EXPECT_TRUE(taps.isEmpty());
}

TEST_F(DesktopTableTest, OddRowsAreStripedAndASelectedRowShowsTheSelectionColour) {
    make(rows(4));
    const DesktopSurfaces s = DesktopSurfaces::current();
    EXPECT_EQ(background(0), s.surface);
    EXPECT_EQ(background(1), s.lowest);
    EXPECT_EQ(background(2), s.surface);
    EXPECT_NE(s.lowest, s.surface);
    click(1, 0);
    // The new colour fades in rather than jumping.
    EXPECT_TRUE(table->isFading());
    EXPECT_NE(shown(1), withOpacity(s.primaryContainer, 0.3));
    EXPECT_EQ(background(1), withOpacity(s.primaryContainer, 0.3));
    EXPECT_EQ(background(3), s.lowest);
    EXPECT_EQ(view()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(), Qt::Checked);
    // Rows keep the order they were given in; the header does not sort.
    EXPECT_FALSE(view()->horizontalHeader()->sectionsClickable());
    EXPECT_EQ(view()->model()->index(3, 1).data().toString(), QStringLiteral("Item 3"));
}

TEST_F(DesktopTableTest, ASingleClickWaitsOutTheDoubleClickAndADoubleClickIsItsOwnAction) {
    make(rows(5), /*selectable=*/false);
    click(2, 0);
    EXPECT_TRUE(taps.isEmpty()); // not before a second click could follow
    EXPECT_TRUE(QTest::qWaitFor([&] { return !taps.isEmpty(); }, 2000));
    EXPECT_EQ(taps, QStringList{QStringLiteral("r2")});

    taps.clear();
    // A double click as the mouse sends it: a click, then the second press and its release.
    click(4, 1);
    QTest::mouseDClick(view()->viewport(), Qt::LeftButton, {}, cell(4, 1));
    QTest::qWait(QApplication::doubleClickInterval() + 100); // past the interval a tap would wait out
    EXPECT_TRUE(taps.isEmpty());
    EXPECT_EQ(doubleTaps, QStringList{QStringLiteral("r4")});

    // A click whose row is replaced before the interval ends opens nothing.
    click(1, 1);
    table->setItems(rows(3, QStringLiteral("other")));
    QTest::qWait(QApplication::doubleClickInterval() + 100); // past the interval a tap would wait out
    EXPECT_TRUE(taps.isEmpty());
}

// From the keyboard: the row the arrows reach shows as a hovered one, and
// Enter opens it at once (a key has no second click to wait for).
TEST_F(DesktopTableTest, TheArrowsShowTheRowTheyReachAndEnterOpensIt) {
    make(rows(5), /*selectable=*/false);
    QApplication::setActiveWindow(table.get());
    view()->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(view()->hasFocus());
    for (int i = 0; i < 4 && view()->currentIndex().row() != 2; ++i)
        QTest::keyClick(view(), Qt::Key_Down);
    ASSERT_EQ(view()->currentIndex().row(), 2);
    const DesktopSurfaces s = DesktopSurfaces::current();
    EXPECT_EQ(background(2), s.highest);
    EXPECT_EQ(background(1), s.lowest);
    QTest::keyClick(view(), Qt::Key_Return);
    EXPECT_EQ(taps, QStringList{QStringLiteral("r2")});
    QTest::keyClick(view(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(taps.size(), 2);
    EXPECT_TRUE(doubleTaps.isEmpty());
}

// The arrows move in the table; Tab and Shift+Tab leave it for what stands
// after and before it at once, however many rows it has.
TEST_F(DesktopTableTest, TabAndShiftTabLeaveTheTableWhereTheArrowsMoveInIt) {
    make(rows(50), /*selectable=*/false);
    QWidget host;
    auto* column = new QVBoxLayout(&host);
    auto* before = new QPushButton(QStringLiteral("before"), &host);
    column->addWidget(before);
    table->setParent(&host);
    column->addWidget(table.release()); // the host owns it now
    auto* after = new QPushButton(QStringLiteral("after"), &host);
    column->addWidget(after);
    host.resize(600, 500);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QApplication::setActiveWindow(&host);
    QTableView* view = host.findChild<QTableView*>(QStringLiteral("dataTableView"));
    ASSERT_NE(view, nullptr);
    view->setFocus(Qt::TabFocusReason);
    QTest::keyClick(view, Qt::Key_Down);
    const int row = view->currentIndex().row();
    QTest::keyClick(view, Qt::Key_Down);
    EXPECT_EQ(view->currentIndex().row(), row + 1) << "the arrow did not move in the table";
    QTest::keyClick(view, Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus()) << "Tab stayed in the table";
    view->setFocus(Qt::BacktabFocusReason);
    QTest::keyClick(view, Qt::Key_Backtab);
    EXPECT_TRUE(before->hasFocus()) << "Shift+Tab stayed in the table";
}

TEST_F(DesktopTableTest, NewRowsPruneTheSelectionToRowsStillShown) {
    make(rows(5));
    click(0, 0);
    click(2, 0);
    click(4, 0);
    reports.clear();
    auto next = rows(5);
    next.erase(next.begin() + 4); // r4 is gone
    next.push_back({QStringLiteral("new"), QStringLiteral("New")});
    table->setItems(next);
    EXPECT_EQ(table->selectedCount(), 2);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports.back(), (QStringList{QStringLiteral("r0"), QStringLiteral("r2")}));
    EXPECT_EQ(ids(table->selectedItems()), (QStringList{QStringLiteral("r0"), QStringLiteral("r2")}));

    // With every remaining row selected, the select-all box ticks.
    table->setItems({{QStringLiteral("r0"), QString()}, {QStringLiteral("r2"), QString()}});
    EXPECT_TRUE(selectAll()->isChecked());
    table->setItems({});
    EXPECT_EQ(table->selectedCount(), 0);
    EXPECT_FALSE(selectAll()->isChecked());
    EXPECT_TRUE(reports.back().isEmpty());
}

TEST_F(DesktopTableTest, AHundredThousandRowsBuildOnlyTheVisibleCells) {
    make(rows(100000));
    QApplication::processEvents();
    cellsBuilt = 0;
    view()->scrollToBottom();
    view()->viewport()->repaint();
    EXPECT_EQ(view()->model()->rowCount(), 100000);
    EXPECT_EQ(view()->rowAt(view()->viewport()->height() - 2), 99999);
    // A screen of 10 rows asks for a few roles of each cell, never all rows.
    EXPECT_GT(cellsBuilt, 0);
    EXPECT_LT(cellsBuilt, 400);
    selectAll()->click();
    EXPECT_EQ(table->selectedCount(), 100000);
    table->setItems(rows(100000, QStringLiteral("x")));
    EXPECT_EQ(table->selectedCount(), 0);
}

// Views and delegates may ask for cells the table does not hold: the invalid
// index (Ctrl+C with no current cell), another model's, or one kept from
// before the rows changed. Each is answered with nothing.
TEST_F(DesktopTableTest, IndexesTheTableDoesNotHoldAreAnsweredWithNothing) {
    make(rows(3));
    QAbstractItemModel* model = view()->model();
    const QModelIndex stale = model->index(2, 2);
    ASSERT_TRUE(stale.isValid());
    table->setItems(rows(1));
    QStandardItemModel other(50, 9);
    const struct {
        const char* what;
        QModelIndex index;
    } cases[] = {
        {"invalid", QModelIndex()},
        {"another model's", other.index(40, 8)},
        {"kept from before the rows changed", stale},
    };
    for (const auto& c : cases)
        for (const int role : {int(Qt::DisplayRole), int(Qt::BackgroundRole), int(Qt::ForegroundRole),
                               int(Qt::DecorationRole), int(Qt::FontRole), int(Qt::CheckStateRole),
                               int(Qt::TextAlignmentRole), DataTableView::kSubtitleRole, DataTableView::kPillRole})
            EXPECT_FALSE(model->data(c.index, role).isValid()) << c.what << ", role " << role;
}

// Ctrl+C copies the ticked rows, the shown columns between tabs; with none
// ticked (the current cell below the last row, or on a row) it copies nothing.
TEST_F(DesktopTableTest, CtrlCCopiesTheTickedRowsOrLeavesTheClipboardAlone) {
    make(rows(4));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("before"));
    view()->setFocus();
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "no current cell";
    view()->setCurrentIndex(view()->model()->index(1, 1));
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before")) << "a current cell but no ticked row";

    click(2, 0);
    click(0, 0);
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Item 0\tr0\nItem 2\tr2"));
    table->setColumnShown(1, false);
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("Item 0\nItem 2"));
}

TEST(DesktopToolbarTest, TheTooltipShowsTheShortcutAndAClickCallsTheAction) {
    EXPECT_EQ(toolbarTooltip(QStringLiteral("تحديث"), QStringLiteral("F5")), QStringLiteral("تحديث (F5)"));
    EXPECT_EQ(toolbarTooltip(QStringLiteral("طباعة"), QString()), QStringLiteral("طباعة"));
    int pressed = 0;
    auto* refresh = new ToolbarButton(
        AppIcon::refresh, QStringLiteral("تحديث"), [&] { ++pressed; }, QStringLiteral("F5"));
    refresh->setObjectName(QStringLiteral("refreshButton"));
    auto* inert = new ToolbarButton(AppIcon::download, QStringLiteral("تصدير"));
    DesktopToolbar toolbar({refresh, new ToolbarSeparator, inert}, new QLabel(QStringLiteral("الفواتير")));
    toolbar.resize(600, 60);
    toolbar.show();
    EXPECT_EQ(refresh->toolTip(), QStringLiteral("تحديث (F5)"));
    QTest::mouseClick(refresh, Qt::LeftButton);
    QTest::mouseClick(inert, Qt::LeftButton);
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(toolbar.findChild<QWidget*>(QStringLiteral("desktopToolbarStrip"))->height(),
              DesktopToolbar::kStripHeight);

    DesktopStatusBar status(
        {DesktopStatusBar::item(QStringLiteral("5 فواتير"), QStringLiteral("countLabel"))},
        {DesktopStatusBar::item(QStringLiteral("آخر تحديث"))});
    status.resize(600, 30);
    status.show();
    EXPECT_EQ(status.height(), DesktopStatusBar::kHeight);
    EXPECT_EQ(status.findChild<QLabel*>(QStringLiteral("countLabel"))->text(), QStringLiteral("5 فواتير"));
}

} // namespace desktop_table_tests
} // namespace tamvoria::test
