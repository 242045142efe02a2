// The split view of a 1400-pixel window as a shop uses it: every list shows
// its rows in either pane, also after the split is turned off and on again
// and after Ctrl+Tab; Tab stays in the active pane; a pane's sheet stands
// over that pane.
#include "../accounts/books_screen_fixture.h"
#include "core/router/app_router.h"
#include "core/workspace/workspace_state.h"
#include "presentation/screens/reports/reports_screen.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/shell/main_shell.h"
#include "rows_shown.h"
#include "stocked_product.h"
#include "window_shots.h"

#include <QAbstractItemView>
#include <QLineEdit>

namespace tamvoria::test {
namespace split_view_tests {

class SplitViewTest : public BooksScreenFixture {
  protected:
    WorkspaceNotifier& ws() { return window->shell().workspace(); }
    void openWindow(const QLocale& locale = QLocale(QLocale::Arabic),
                    AppThemePreference theme = AppThemePreference::light) {
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        for (int step = 0; step < 3; ++step) {
            window->resize(1400, 820);
            settle();
        }
    }
    void key(int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(k), mods);
        settle();
    }
};

TEST_F(SplitViewTest, EveryListShowsItsRowsInEitherPane) {
    seedChart();
    for (int i = 0; i < 6; ++i)
        sellOnCredit(100 + i);
    stockedProduct(books(), QStringLiteral("Tea"));
    openWindow();
    // The lists that hold rows in this company; each read as a view over a model.
    for (const char* route : {"/invoices", "/products", "/contacts", "/debts", "/transactions"}) {
        SCOPED_TRACE(route);
        const QString location = QString::fromLatin1(route);
        window->router().go(location);
        ASSERT_GT(rowsShown(window->router()), 0) << "alone";
        key(Qt::Key_Backslash); // the list in the partner pane, a new tab in front
        ASSERT_TRUE(ws().state().isSplit());
        EXPECT_GT(rowsShown(window->router()), 0) << "split";
        AppRouter* other = ws().state().active()->router();
        ASSERT_NE(other, nullptr);
        other->go(location);
        EXPECT_GT(rowsShown(*other), 0) << "in the new tab's pane";
        key(Qt::Key_Backslash);
        key(Qt::Key_Backslash); // off and on again
        EXPECT_GT(rowsShown(window->router()), 0) << "split again";
        key(Qt::Key_Tab);
        EXPECT_EQ(ws().state().activeId, QStringLiteral("main"));
        EXPECT_GT(rowsShown(window->router()), 0) << "after Ctrl+Tab";
        EXPECT_GT(rowsShown(*other), 0) << "the other pane after Ctrl+Tab";
        key(Qt::Key_Backslash);
        while (ws().state().tabs.size() > 1) {
            ws().closeTab(ws().state().tabs.back()->id());
            settle();
        }
    }
}

// Tab and Shift+Tab go round the active pane and the window's own controls
// (the tab bar, the side menu); the partner pane's fields are reached by a
// click, which brings that pane to the front.
TEST_F(SplitViewTest, TabStaysInTheActivePaneAndTheWindowsOwnControls) {
    openWindow();
    window->router().go(QStringLiteral("/products/new"));
    settle();
    key(Qt::Key_Backslash);
    ASSERT_TRUE(ws().state().isSplit());
    AppRouter* front = ws().state().active()->router();
    ASSERT_NE(front, nullptr);
    front->go(QStringLiteral("/contacts/new"));
    waitForReads();
    QWidget* partner = window->router().currentPage();
    QWidget* active = front->currentPage();
    QWidget* sidebar = window->findChild<QWidget*>(QStringLiteral("shellSidebar"));
    ASSERT_TRUE(partner && active && sidebar);
    for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        SCOPED_TRACE(mods ? "Shift+Tab" : "Tab");
        QWidget* first = nullptr;
        for (QWidget* w : active->findChildren<QLineEdit*>())
            if (w->isVisible() && w->isEnabled()) {
                first = w;
                break;
            }
        ASSERT_NE(first, nullptr);
        first->setFocus(Qt::OtherFocusReason);
        settle();
        bool sawSidebar = false, backInActive = false;
        for (int i = 0; i < 150 && !backInActive; ++i) {
            key(Qt::Key_Tab, mods);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << "step " << i;
            ASSERT_FALSE(partner->isAncestorOf(focus)) << "step " << i << " " << focus->objectName().toStdString();
            sawSidebar = sawSidebar || sidebar->isAncestorOf(focus);
            backInActive = sawSidebar && active->isAncestorOf(focus);
        }
        EXPECT_TRUE(backInActive) << "round the window and back into the active pane";
    }
    // The walk never brought the partner to the front.
    EXPECT_EQ(ws().state().activeId, ws().state().tabs.back()->id());
    // A click ends the keyboard walk (the focus ring of later windows follows the last Tab).
    QTest::mouseClick(active, Qt::LeftButton);
    settle();
}

// A sheet opened from a pane of a split view (the reports' date sheet) rises
// from that pane's foot, no wider than the pane, not across the other page.
TEST_F(SplitViewTest, APanesSheetStandsOverThatPane) {
    const std::pair<QLocale, AppThemePreference> looks[] = {
        {QLocale(QLocale::Arabic), AppThemePreference::light},
        {QLocale(QLocale::English), AppThemePreference::dark}};
    for (const auto& [locale, theme] : looks) {
        SCOPED_TRACE(locale.name().toStdString());
        openWindow(locale, theme);
        window->router().go(QStringLiteral("/products"));
        if (!ws().state().isSplit()) // the company's workspace may come back split
            key(Qt::Key_Backslash);
        ASSERT_TRUE(ws().state().isSplit());
        AppRouter* front = ws().state().active()->router();
        ASSERT_NE(front, nullptr);
        front->go(QStringLiteral("/reports"));
        settle();
        auto* reports = qobject_cast<ReportsScreen*>(front->currentPage());
        ASSERT_NE(reports, nullptr);
        reports->showDateSheet();
        settle();
        BottomSheet* sheet = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == u"reportDateSheet" && w->isVisible())
                sheet = qobject_cast<BottomSheet*>(w);
        ASSERT_NE(sheet, nullptr);
        auto* pane = window->findChild<QWidget*>(QStringLiteral("workspace-pane-") + ws().state().activeId);
        ASSERT_NE(pane, nullptr);
        const QRect paneArea(pane->mapToGlobal(QPoint()), pane->size());
        EXPECT_TRUE(paneArea.contains(sheet->geometry()))
            << "the sheet stands within its pane, which is less than half the window";
        EXPECT_EQ(sheet->width(), std::min(paneArea.width(), int(BottomSheet::kMaxWidth)));
        shootWindowWith(window.get(), sheet,
                        QStringLiteral("split_pane_sheet_") +
                            QLatin1String(theme == AppThemePreference::dark ? "en_dark" : "ar"));
        sheet->reject();
        settle();
        window.reset();
        settle();
    }
}

} // namespace split_view_tests
} // namespace tamvoria::test
