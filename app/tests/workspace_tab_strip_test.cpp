// The desktop tab strip with more tabs than it can show: the active tab is
// always whole with its close button, the strip scrolls (the wheel, and to
// the active tab), and a list of every tab reaches the hidden ones. Ctrl+W
// on the main tab closes nothing, with other tabs open or not.
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/shell/main_shell.h"
#include "presentation/widgets/shell/workspace_area.h"
#include "window_test_support.h"

#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>

namespace tamvoria::test {
namespace workspace_tab_strip_tests {

class WorkspaceTabStripTest : public WindowTest {
  protected:
    WorkspaceNotifier& ws() const { return window->shell().workspace(); }
    WorkspaceArea& area() const { return window->shell().workspaceArea(); }
    QScrollArea* strip() const { return find<QScrollArea>("workspaceTabScroll"); }
    // The widget lies whole inside the strip's visible part.
    bool wholeInStrip(QWidget* w) const {
        QWidget* viewport = strip()->viewport();
        const QRect inViewport(w->mapTo(viewport, QPoint()), w->size());
        return viewport->rect().contains(inViewport);
    }
    void openTen() {
        open(QLocale(QLocale::Arabic));
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(1280, 720);
        settle();
        // Titles of two parts ("العملاء والموردون · جديد") fill the strip sooner.
        const char* places[] = {"/employees/e-1", "/invoices/new", "/contacts/new",
                                "/products/new",  "/accounts/a-1", "/transactions/new",
                                "/employees/new", "/contacts/c-1", "/products/p-1"};
        for (const char* place : places)
            ws().openTab(QString::fromLatin1(place));
        settle();
        settle();
        ASSERT_EQ(ws().state().tabs.size(), 10u);
    }
};

TEST_F(WorkspaceTabStripTest, TenTabsKeepTheActiveOneWholeAndReachEveryOther) {
    openTen();
    EXPECT_TRUE(area().tabsOverflow());
    // The last opened tab is active: whole, with its close button.
    QWidget* active = area().activeChip();
    ASSERT_NE(active, nullptr);
    EXPECT_TRUE(wholeInStrip(active));
    auto* close = find<QWidget>("workspaceTabClose-tab-9");
    ASSERT_NE(close, nullptr);
    EXPECT_TRUE(wholeInStrip(close));
    EXPECT_EQ(labelText("workspaceTabTitle-tab-9"), QStringLiteral("الأصناف · تفاصيل"));
    shoot(QStringLiteral("workspace_ten_tabs_ar"));

    // Each tab in turn, by Ctrl+Tab: the strip follows it.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(window.get(), Qt::Key_Tab, Qt::ControlModifier);
        settle();
        ASSERT_NE(area().activeChip(), nullptr);
        EXPECT_TRUE(wholeInStrip(area().activeChip())) << ws().state().activeId.toStdString();
    }

    // The wheel moves the strip sideways.
    QScrollBar* bar = strip()->horizontalScrollBar();
    const int before = bar->value();
    QWheelEvent wheel(QPointF(10, 10), strip()->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, before > bar->minimum() ? 120 : -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(strip()->viewport(), &wheel);
    EXPECT_NE(bar->value(), before);

    // The list of every tab brings a hidden one to the front.
    auto* list = find<QToolButton>("workspaceTabListButton");
    ASSERT_TRUE(list && list->isVisible());
    QStringList titles;
    QTimer::singleShot(0, [&] {
        QMenu* menu = area().tabListMenu();
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            titles << action->text();
        menu->actions().at(2)->trigger();
        menu->close();
    });
    QTest::mouseClick(list, Qt::LeftButton);
    settle();
    EXPECT_EQ(titles.size(), 10);
    EXPECT_EQ(titles.value(0), QStringLiteral("الرئيسية"));
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-2"));
    EXPECT_TRUE(wholeInStrip(area().activeChip()));
}

TEST_F(WorkspaceTabStripTest, CtrlWOnTheMainTabClosesNothing) {
    openTen();
    ws().activate(QStringLiteral("main"));
    settle();
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_EQ(ws().state().tabs.size(), 10u);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("main"));
    EXPECT_EQ(find<QWidget>("workspaceTabClose-main"), nullptr);
    // Another tab in front: Ctrl+W closes it and the tab before it comes forward.
    ws().activate(QStringLiteral("tab-1"));
    settle();
    QTest::keyClick(window.get(), Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_EQ(ws().state().tabs.size(), 9u);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("main"));
}

} // namespace workspace_tab_strip_tests
} // namespace tamvoria::test
