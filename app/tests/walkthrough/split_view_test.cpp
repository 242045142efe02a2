// The split view of a 1400-pixel window as a shop uses it: every list shows
// its rows in either pane, also after the split is turned off and on again
// and after Ctrl+Tab.
#include "../accounts/books_screen_fixture.h"
#include "core/router/app_router.h"
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/shell/main_shell.h"
#include "stocked_product.h"

#include <QAbstractItemView>

namespace tamvoria::test {
namespace split_view_tests {

class SplitViewTest : public BooksScreenFixture {
  protected:
    WorkspaceNotifier& ws() { return window->shell().workspace(); }
    void openWindow() {
        open(QLocale(QLocale::Arabic));
        ASSERT_TRUE(waitForView(GuardView::routed));
        for (int step = 0; step < 3; ++step) {
            window->resize(1400, 820);
            settle();
        }
    }
    // The rows the list shown on `page` holds, once they have come (-1: no list shown).
    int rowsShown(AppRouter& router) {
        int rows = -1;
        waitUntil(
            [&] {
                rows = -1;
                if (QWidget* page = router.currentPage())
                    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
                        if (view->isVisible() && view->model())
                            rows = std::max(rows, view->model()->rowCount());
                return rows > 0;
            },
            3000);
        return rows;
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

} // namespace split_view_tests
} // namespace tamvoria::test
