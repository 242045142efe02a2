// The main shell in the window, through the root view: the navigation by
// width (sidebar, rail, bottom bar with its "more" sheet), navigation inside
// the tab in front, the desktop tabs and split view moving the same page
// widgets around, the shortcuts (without a first click, desktop ones off
// below 1200 pixels), the profile switch resetting the workspace, and
// screenshots of the desktop split view, the tablet and the phone layouts
// in Arabic and English; the menus of a cashier and of an accountant; a tab
// closed, or its page left for another, over an invoice with typed lines
// asking first.
#include "core/providers/workspace_preferences_provider.h"
#include "core/widgets/cloud_sync_badge.h"
#include "core/workspace/workspace_state.h"
#include "discard_question_support.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/widgets/shell/adaptive_shell.h"
#include "presentation/widgets/shell/main_shell.h"
#include "presentation/widgets/shell/workspace_area.h"
#include "providers/business_profile_provider.h"
#include "window_test_support.h"

#include <QStackedWidget>
#include <QTest>

namespace tamvoria::test {
namespace main_shell_tests {

// Drives the main window with clicks and keys, then reads the outcome from its widgets, its
// routers and the workspace state. A test starts with openShell, which opens the window, waits
// until the guard shows the routed view and sets a size that decides the layout. The input helpers
// settle after each action, so the checks that follow see the finished state. Widgets are found by
// object name. The window's own router belongs to the main tab, while other tabs have a router of
// their own, reached through ws().
class MainShellTest : public WindowTest {
  protected:
    // The reference belongs to the current window, so a test that resets the window has to call
    // this again. The checks inside are EXPECTs because a fatal assertion cannot be used in a
    // function that returns a value.
    MainShell& openShell(const QLocale& locale = QLocale(QLocale::Arabic), QSize size = QSize(1280, 720)) {
        open(locale);
        EXPECT_TRUE(waitForView(GuardView::routed));
        resizeTo(size);
        return window->shell();
    }
    // Twice: the minimum width of a wider class is let go only after its layout ran.
    void resizeTo(QSize size) {
        window->resize(size);
        settle();
        window->resize(size);
        settle();
        // If a layout's minimum width held the window wider than asked, later checks would run in
        // the wrong width class; this reports it here.
        EXPECT_EQ(window->size(), size);
    }
    MainShell& shell() const { return window->shell(); }
    WorkspaceNotifier& ws() const { return shell().workspace(); }
    // The key goes to the widget with the focus, or to the window itself when none has it, so
    // shortcuts can be tried before a first click. Ctrl is held unless the caller names other
    // modifiers.
    void key(int k, Qt::KeyboardModifiers mods = Qt::ControlModifier) {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key(k), mods);
        settle();
    }
    // Clicks the middle of the widget. The assertion on null ends only this helper, not the test
    // that called it, so the checks after a failed tap still run.
    void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
        settle();
    }
    // Gives null when no widget has the name; a hidden widget is still found.
    QWidget* named(const QString& name) const { return window->findChild<QWidget*>(name); }
    // Visibility is judged relative to the window, so a hidden parent in between counts but the
    // window's own state does not. A widget that does not exist counts as not shown.
    bool shown(const QString& name) const {
        QWidget* w = named(name);
        return w && w->isVisibleTo(window.get());
    }
    // Reads the "selected" property of the widget; a missing widget or an unset property gives
    // false.
    bool selected(const QString& name) const {
        return named(name) && named(name)->property("selected").toBool();
    }
    QString navLabel(int i) const {
        auto* l = window->findChild<QLabel*>(QStringLiteral("shellNavLabel%1").arg(i));
        return l ? l->text() : QString();
    }
    // Lines that no save has stored: "Tea" and "Sugar".
    void typeTwoLines(InvoiceFormScreen& form) {
        form.controller().editDescription(0, QStringLiteral("Tea"));
        form.controller().addBlankLine();
        form.controller().editDescription(1, QStringLiteral("Sugar"));
        settle();
    }
    WorkspacePane* pane(const QString& id) const { return shell().workspaceArea().pane(id); }
    // Null while the pane does not exist, which lets a caller poll for it.
    QWidget* paneContent(const QString& id) const { return pane(id) ? pane(id)->content() : nullptr; }
};

// Walks one window through the three layouts by stepping over their borders: 1199 is still tablet
// and 1200 desktop, 599 is phone and 600 tablet.
TEST_F(MainShellTest, EachWidthHasItsNavigationAndTheSameBody) {
    MainShell& s = openShell();
    EXPECT_EQ(s.adaptiveShell().widthClass(), WidthClass::desktop);
    EXPECT_TRUE(shown(QStringLiteral("shellSidebar")));
    EXPECT_FALSE(shown(QStringLiteral("shellRail")));
    EXPECT_TRUE(shown(QStringLiteral("workspaceTabBar")));
    // The simple preset of a general shop, for the owner.
    EXPECT_EQ(s.destinations().size(), 7u);
    EXPECT_EQ(navLabel(0), QStringLiteral("الرئيسية"));
    EXPECT_EQ(s.selectedIndex(), 0);
    // The selected index and the lit widget are checked separately, since one could change without
    // the other.
    EXPECT_TRUE(selected(QStringLiteral("shellNavItem0")));
    // The sidebar stands at the right in Arabic.
    EXPECT_GT(find("shellSidebar")->mapTo(window.get(), QPoint()).x(),
              find("workspaceArea")->mapTo(window.get(), QPoint()).x());

    tap(find("shellNavItem1"));
    EXPECT_EQ(window->router().location(), QStringLiteral("/invoices"));
    EXPECT_EQ(s.selectedIndex(), 1);
    // Kept to prove that the later layouts show this very widget and not a page built anew.
    QWidget* page = window->router().currentPage();

    resizeTo(QSize(1199, 720));
    EXPECT_EQ(s.adaptiveShell().widthClass(), WidthClass::tablet);
    EXPECT_TRUE(shown(QStringLiteral("shellRail")));
    EXPECT_FALSE(shown(QStringLiteral("shellSidebar")));
    EXPECT_FALSE(shown(QStringLiteral("workspaceTabBar")));
    EXPECT_FALSE(shown(QStringLiteral("shellSearchBox")));
    // The rail numbers its items as the sidebar does, so index 1 is still the invoices.
    EXPECT_TRUE(selected(QStringLiteral("shellRailItem1")));
    EXPECT_EQ(window->router().currentPage(), page);
    EXPECT_TRUE(page->isVisibleTo(window.get()));

    resizeTo(QSize(599, 760));
    EXPECT_EQ(window->width(), 599);
    EXPECT_EQ(s.adaptiveShell().widthClass(), WidthClass::phone);
    EXPECT_TRUE(shown(QStringLiteral("shellBottomBar")));
    EXPECT_FALSE(shown(QStringLiteral("shellRail")));
    EXPECT_EQ(window->router().currentPage(), page);
    resizeTo(QSize(600, 760));
    EXPECT_EQ(s.adaptiveShell().widthClass(), WidthClass::tablet);
    resizeTo(QSize(1200, 720));
    EXPECT_EQ(s.adaptiveShell().widthClass(), WidthClass::desktop);
}

// Seven destinations are split as 0 to 3 on the bar and 4 to 6 in the sheet, each keeping its
// index from the full list.
TEST_F(MainShellTest, ThePhoneBarShowsFourAndMore) {
    MainShell& s = openShell(QLocale(QLocale::English), QSize(420, 780));
    ASSERT_EQ(s.destinations().size(), 7u);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(shown(QStringLiteral("shellBottomItem%1").arg(i))) << i;
    // The fifth item must not exist on the bar at all; being hidden would not be enough.
    EXPECT_EQ(find("shellBottomItem4"), nullptr);
    EXPECT_EQ(labelText("shellBottomMoreLabel"), QStringLiteral("More"));
    EXPECT_FALSE(s.adaptiveShell().moreSheetOpen());

    tap(find("shellBottomMore"));
    ASSERT_TRUE(s.adaptiveShell().moreSheetOpen());
    for (int i : {4, 5, 6})
        EXPECT_TRUE(shown(QStringLiteral("shellMoreItem%1").arg(i))) << i;
    shoot(QStringLiteral("shell_phone_more_en"));
    tap(find("shellMoreItem5")); // Reports
    EXPECT_FALSE(s.adaptiveShell().moreSheetOpen());
    EXPECT_EQ(window->router().location(), QStringLiteral("/reports"));
    EXPECT_EQ(s.selectedIndex(), 5);
    // Reports has no place of its own on the bar, so "more" is lit in its stead, and inside the
    // sheet its own entry is.
    EXPECT_TRUE(selected(QStringLiteral("shellBottomMore")));
    tap(find("shellBottomMore"));
    EXPECT_TRUE(selected(QStringLiteral("shellMoreItem5")));
    // A tap on the area around the sheet closes it without a choice.
    tap(find("shellMoreScrim"));
    EXPECT_FALSE(s.adaptiveShell().moreSheetOpen());

    // Five destinations: four on the bar and "more", whose sheet also holds the search and the badge.
    auto& prefs = c().read(workspacePreferencesProvider);
    // The stored preferences must have finished loading before the test changes them.
    ASSERT_TRUE(waitUntil([&] { return prefs.whenLoaded().isFinished(); }));
    c().read(workspacePreferencesProvider)
        .update({.showPosNav = false, .showReportsNav = false})
        .waitForFinished();
    settle();
    // Hiding two entries leaves 7 - 2 = 5, one more than the bar holds, so the sheet keeps just
    // item 4 of the destinations.
    ASSERT_EQ(s.destinations().size(), 5u);
    EXPECT_TRUE(shown(QStringLiteral("shellBottomMore")));
    EXPECT_EQ(find("shellBottomItem4"), nullptr);
    tap(find("shellBottomMore"));
    EXPECT_TRUE(shown(QStringLiteral("shellMoreItem4")));
    EXPECT_TRUE(shown(QStringLiteral("shellMoreSearch")));
}

// A screen outside the menu lights its section's entry, or that of the screen
// that opened it; Home lights only on Home. A list opened from another has a
// way back to it.
TEST_F(MainShellTest, TheLitEntryFollowsTheSectionOfThePageInFront) {
    MainShell& s = openShell();
    // Looks up the position by path, because it depends on the preferences and on the profile's
    // role. Gives -1 when the menu lacks the path.
    const auto entry = [&](const QString& path) {
        for (size_t i = 0; i < s.destinations().size(); ++i)
            if (s.destinations()[i].path == path)
                return int(i);
        return -1;
    };
    const int products = entry(QStringLiteral("/products"));
    // Has to be found and must not be Home either, since the loop below expects item 0 to stay
    // unlit.
    ASSERT_GT(products, 0);
    tap(named(QStringLiteral("shellNavItem%1").arg(products)));
    ASSERT_EQ(window->router().location(), QStringLiteral("/products"));
    for (const char* child : {"/stock-counts", "/warehouses"}) {
        // A push keeps the products page underneath, which is what the back button returns to.
        window->router().push(QString::fromLatin1(child));
        settle();
        EXPECT_EQ(s.selectedIndex(), products) << child;
        EXPECT_TRUE(selected(QStringLiteral("shellNavItem%1").arg(products))) << child;
        EXPECT_FALSE(selected(QStringLiteral("shellNavItem0"))) << child;
        // Searched for inside the page in front, so a button of the same name elsewhere in the
        // window is not tapped by mistake.
        auto* back = window->router().currentPage()->findChild<QWidget*>(QStringLiteral("appBarBack"));
        ASSERT_TRUE(back && back->isVisibleTo(window.get())) << child;
        tap(back);
        EXPECT_EQ(window->router().location(), QStringLiteral("/products")) << child;
    }

    // A customer added while making an invoice: the user is still in Invoices.
    const int invoices = entry(QStringLiteral("/invoices"));
    tap(named(QStringLiteral("shellNavItem%1").arg(invoices)));
    window->router().push(QStringLiteral("/invoices/new"));
    settle();
    // The stack is now the invoices, the new invoice and the new contact. Contacts has an entry of
    // its own, yet the section that opened the screen wins.
    window->router().push(QStringLiteral("/contacts/new?type=customer"));
    settle();
    ASSERT_TRUE(window->router().location().startsWith(QStringLiteral("/contacts/new")));
    EXPECT_EQ(s.selectedIndex(), invoices);
    EXPECT_TRUE(selected(QStringLiteral("shellNavItem%1").arg(invoices)));
    EXPECT_FALSE(selected(QStringLiteral("shellNavItem%1").arg(entry(QStringLiteral("/contacts")))));

    // Settings is reached by go rather than push and has no entry, so the index is -1 and nothing
    // is lit.
    window->router().go(QStringLiteral("/settings"));
    settle();
    EXPECT_EQ(s.selectedIndex(), -1);
    for (size_t i = 0; i < s.destinations().size(); ++i)
        EXPECT_FALSE(selected(QStringLiteral("shellNavItem%1").arg(i))) << i;
    window->router().go(QStringLiteral("/"));
    settle();
    EXPECT_TRUE(selected(QStringLiteral("shellNavItem0")));
}

// Follows the same page widgets through opening, splitting, narrowing, widening and unsplitting,
// then checks that closing the tab really destroys its view.
TEST_F(MainShellTest, TabsKeepTheirPagesThroughSplitAndWidthChanges) {
    MainShell& s = openShell();
    QWidget* mainPage = window->router().currentPage();
    key(Qt::Key_T); // without a click first
    ASSERT_EQ(ws().state().tabs.size(), 2u);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-1"));
    WorkspaceTab* tab = ws().state().active();
    // A QPointer turns null when its widget is deleted; the end of the test uses this to see that
    // closing freed the view.
    QPointer<QWidget> tabView(tab->view());
    ASSERT_TRUE(tabView);
    EXPECT_EQ(paneContent("tab-1"), tabView.data());
    EXPECT_TRUE(tabView->isVisibleTo(window.get()));
    // Without a split only the active tab's pane shows, and the main one waits hidden.
    EXPECT_FALSE(pane("main")->isVisibleTo(window.get()));

    // A destination navigates inside the tab in front only.
    tap(find("shellNavItem4")); // Products
    EXPECT_EQ(tab->location(), QStringLiteral("/products"));
    // The main tab's router must stay at Home, since the tap was meant for tab-1.
    EXPECT_EQ(window->router().location(), QStringLiteral("/"));
    EXPECT_EQ(s.selectedIndex(), 4);
    QPointer<QWidget> tabPage(tab->router()->currentPage());

    key(Qt::Key_Backslash);
    ASSERT_TRUE(ws().state().isSplit());
    // splitWithId names the partner beside the active tab, not the active tab itself. Here tab-1
    // stays active and main joins it.
    EXPECT_EQ(*ws().state().splitWithId, QStringLiteral("main"));
    EXPECT_TRUE(pane("main")->isVisibleTo(window.get()));
    EXPECT_TRUE(pane("tab-1")->isVisibleTo(window.get()));
    EXPECT_EQ(window->router().currentPage(), mainPage);
    EXPECT_EQ(tab->router()->currentPage(), tabPage.data());
    // The partner (main) stands on the start side: the right in Arabic.
    EXPECT_GT(pane("main")->mapTo(window.get(), QPoint()).x(),
              pane("tab-1")->mapTo(window.get(), QPoint()).x());
    // A press into the partner brings it to the front.
    QTest::mousePress(mainPage, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(mainPage, Qt::LeftButton, {}, QPoint(10, 10));
    settle();
    // The press swaps the roles and keeps the split: main becomes active and tab-1 its partner.
    // The lit entry follows, from index 4 back to 0.
    EXPECT_EQ(ws().state().activeId, QStringLiteral("main"));
    EXPECT_EQ(*ws().state().splitWithId, QStringLiteral("tab-1"));
    EXPECT_EQ(s.selectedIndex(), 0);

    // Narrow: the main page alone; the tab's page waits hidden, the same widget.
    resizeTo(QSize(1100, 720));
    resizeTo(QSize(800, 720));
    EXPECT_FALSE(pane("tab-1")->isVisibleTo(window.get()));
    EXPECT_TRUE(mainPage->isVisibleTo(window.get()));
    // Narrowing only hid the partner, so the split is there again at desktop width without any new
    // command.
    resizeTo(QSize(1280, 720));
    EXPECT_TRUE(pane("tab-1")->isVisibleTo(window.get()));
    EXPECT_EQ(tab->router()->currentPage(), tabPage.data());
    EXPECT_EQ(tab->view(), tabView.data());

    key(Qt::Key_Backslash); // unsplit
    EXPECT_FALSE(ws().state().isSplit());
    EXPECT_EQ(window->router().currentPage(), mainPage);
    EXPECT_EQ(tab->router()->currentPage(), tabPage.data());

    // The close button of the tab: the pane goes once the click is over.
    QPointer<WorkspacePane> closedPane(pane("tab-1"));
    tap(find("workspaceTabClose-tab-1"));
    EXPECT_EQ(ws().state().tabs.size(), 1u);
    // Both the pane and the tab's view must be gone, not merely hidden. The tab pointer is not
    // used after this point.
    EXPECT_FALSE(closedPane);
    EXPECT_FALSE(tabView);
    // The main tab offers no close button, because it cannot be closed.
    EXPECT_EQ(find("workspaceTabClose-main"), nullptr);
}

TEST_F(MainShellTest, ShortcutsCycleCloseAndStopBelowDesktop) {
    MainShell& s = openShell(QLocale(QLocale::English));
    int searches = 0;
    // Replaces the search action with a counter, which shows that the shortcut and the search box
    // both lead to it without opening a dialog.
    s.setSearchAction([&] { ++searches; });
    key(Qt::Key_K);
    EXPECT_EQ(searches, 1);
    tap(find("shellSearchBox"));
    EXPECT_EQ(searches, 2);

    key(Qt::Key_T);
    // The Meta key must work like Ctrl. With main there are now three tabs, and the newest is
    // active.
    key(Qt::Key_T, Qt::MetaModifier);
    ASSERT_EQ(ws().state().tabs.size(), 3u);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-2"));
    // The order is main, tab-1, tab-2, so going forward from the last wraps round to main, and
    // going back from main wraps to tab-2.
    key(Qt::Key_Tab);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("main"));
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-2"));
    // Shift with Tab can arrive as Backtab or as Tab with the modifier held; both forms have to go
    // backwards.
    key(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-1"));
    // Ctrl+Tab is taken before focus navigation even inside a field of a page.
    auto* field = new QLineEdit(ws().state().active()->router()->currentPage());
    // A child added to a parent that is already visible stays hidden until shown, and a hidden
    // field cannot take the focus.
    field->show();
    field->setFocus();
    settle();
    // Sent straight to the field, so that the field is certain to be the receiver.
    QTest::keyClick(field, Qt::Key_Tab, Qt::ControlModifier);
    settle();
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-2"));
    // Closing the last tab brings its left-hand neighbour in the list forward: tab-2 goes and
    // tab-1 is active.
    key(Qt::Key_W);
    EXPECT_EQ(ws().state().activeId, QStringLiteral("tab-1"));
    key(Qt::Key_W);
    key(Qt::Key_W); // the main tab stays
    EXPECT_EQ(ws().state().tabs.size(), 1u);
    EXPECT_EQ(labelText("workspaceTabTitle-main"), QStringLiteral("Home"));

    resizeTo(QSize(500, 760));
    // At phone width neither a new tab nor a split may come about, so the count stays at 1, while
    // the search still answers and its counter goes from 2 to 3.
    key(Qt::Key_T);
    key(Qt::Key_Backslash);
    EXPECT_EQ(ws().state().tabs.size(), 1u);
    key(Qt::Key_K);
    EXPECT_EQ(searches, 3);
}

// A tab holding an invoice with typed lines asks before it closes, by its
// close button or by Ctrl+W; the default answer keeps the tab and its lines.
TEST_F(MainShellTest, ATabOverTypedInvoiceLinesAsksBeforeItCloses) {
    openShell();
    ws().openTab(QStringLiteral("/invoices/new?type=sales"));
    settle();
    ASSERT_EQ(ws().state().tabs.size(), 2u);
    const QString id = ws().state().activeId;
    InvoiceFormScreen* form = nullptr;
    // The form may appear later than the tab, so the pane is looked up afresh on each try until it
    // holds one.
    ASSERT_TRUE(waitUntil([&] {
        form = paneContent(id) ? paneContent(id)->findChild<InvoiceFormScreen*>() : nullptr;
        return form != nullptr;
    }));
    typeTwoLines(*form);

    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {{"the tab's close button", [&] { tap(named(QStringLiteral("workspaceTabClose-") + id)); }},
                {"Ctrl+W", [&] { key(Qt::Key_W); }}};
    // Both ways can run on the same tab because the default answer leaves it as it was. A lost
    // line in the first round would spoil the second.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.close();
        answerByDefault(shownDiscardQuestion("invoiceDiscardDialog"));
        settle();
        ASSERT_EQ(ws().state().tabs.size(), 2u);
        EXPECT_EQ(form->controller().lines()->at(1).description, QStringLiteral("Sugar"));
    }
    tap(named(QStringLiteral("workspaceTabClose-") + id));
    pressButton(shownDiscardQuestion("invoiceDiscardDialog"), "discardTypedButton");
    // The tab closes as a result of the answer, so the count is waited for rather than read at
    // once.
    EXPECT_TRUE(waitUntil([&] { return ws().state().tabs.size() == 1u; }));
}

// Going elsewhere in the tab (a destination, a go or a pop of its router)
// from an invoice with typed lines asks first; the default answer, by Enter,
// keeps the form and its lines in front, a discard goes on. A form holding
// nothing unsaved lets the navigation go on unasked.
TEST_F(MainShellTest, LeavingTypedInvoiceLinesForAnotherScreenAsksFirst) {
    MainShell& s = openShell();
    ws().openTab(QStringLiteral("/invoices"));
    settle();
    // The router of the tab in front, not the window's own, which stays with the main tab.
    AppRouter* router = ws().state().active()->router();
    ASSERT_NE(router, nullptr);
    int products = -1;
    for (size_t i = 0; i < s.destinations().size(); ++i)
        if (s.destinations()[i].path == QStringLiteral("/products"))
            products = int(i);
    ASSERT_GE(products, 0);
    // The form is pushed over the invoice list, so that a pop has somewhere to return to. The
    // lambda gives null if the form does not appear in time, which the callers assert on.
    const auto openForm = [&] {
        router->push(QStringLiteral("/invoices/new?type=sales"));
        InvoiceFormScreen* form = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            form = qobject_cast<InvoiceFormScreen*>(router->currentPage());
            return form != nullptr;
        }));
        settle();
        return form;
    };
    const QString formLocation = QStringLiteral("/invoices/new?type=sales");
    // Guarded, because the discard further down deletes the form and the test then waits for this
    // pointer to become null.
    QPointer<InvoiceFormScreen> form = openForm();
    ASSERT_TRUE(form);
    typeTwoLines(*form);

    const struct {
        const char* way;
        std::function<void()> leave;
    } ways[] = {
        {"the sidebar's products", [&] { tap(named(QStringLiteral("shellNavItem%1").arg(products))); }},
        {"a go of the tab's router", [&] { router->go(QStringLiteral("/contacts")); }},
        {"a pop of the tab's router", [&] { router->pop(); }},
    };
    // The three ways run one after another on the same form, as each default answer must leave it
    // in front.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.leave();
        answerByDefault(shownDiscardQuestion("invoiceDiscardDialog"));
        settle();
        ASSERT_TRUE(form);
        // Page and address are checked separately: the router must neither swap the widget nor
        // move its location before the question is answered.
        EXPECT_EQ(router->currentPage(), form.data());
        EXPECT_EQ(router->location(), formLocation);
        EXPECT_EQ(form->controller().lines()->at(1).description, QStringLiteral("Sugar"));
    }
    tap(named(QStringLiteral("shellNavItem%1").arg(products)));
    pressButton(shownDiscardQuestion("invoiceDiscardDialog"), "discardTypedButton");
    EXPECT_TRUE(waitUntil([&] { return router->location() == QStringLiteral("/products"); }));
    // The old form may be deleted a little after the location has changed, hence a wait of its
    // own.
    EXPECT_TRUE(waitUntil([&] { return !form; }));

    // Nothing typed: the destination is reached at once.
    router->go(QStringLiteral("/invoices"));
    settle();
    // A new form without typed lines, so leaving it has nothing to ask about.
    ASSERT_TRUE(openForm());
    tap(named(QStringLiteral("shellNavItem%1").arg(products)));
    // Read without waiting: an open question would have held the location back.
    EXPECT_EQ(router->location(), QStringLiteral("/products"));
}

// Unlike the shortcut test this one leaves the search action alone, so Ctrl+K has to open the real
// dialog.
TEST_F(MainShellTest, CtrlKOpensTheGlobalSearchAndTheBadgeSitsInTheSidebar) {
    openShell(QLocale(QLocale::English));
    QWidget* slot = named(QStringLiteral("shellCloudBadgeSlot"));
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->findChild<CloudSyncBadge*>(), nullptr);

    key(Qt::Key_K);
    auto* dialog =
        QApplication::activeWindow()
            ? QApplication::activeWindow()->findChild<QWidget*>(QStringLiteral("globalSearchDialog"))
            : nullptr;
    // The first look covers only the children of the active window. It misses a dialog that is
    // itself the active window, and there may be no active window, so the visible top-level
    // windows are then searched by name.
    if (!dialog) {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("globalSearchDialog") && top->isVisible())
                dialog = top;
    }
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Closed here so that the dialog does not stay open beyond this test.
    dialog->close();
    settle();
}

// Builds a workspace of two split tabs as the owner, then changes the active profile and expects
// nothing of it to reach the cashier.
TEST_F(MainShellTest, AProfileSwitchResetsTheWorkspace) {
    const LocalProfile owner =
        addProfile(QStringLiteral("منى"), QStringLiteral("1111"), QStringLiteral("owner"));
    const LocalProfile cashier =
        addProfile(QStringLiteral("سارة"), QStringLiteral("2222"), QStringLiteral("cashier"));
    // Set before the window opens, so that the guard lets the shell through; without an active
    // profile it shows the picker, as the end of this test does.
    setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
    MainShell& s = openShell();
    EXPECT_EQ(labelText("shellProfileName"), QStringLiteral("منى"));
    EXPECT_EQ(labelText("shellProfileRole"), QStringLiteral("مالك"));
    key(Qt::Key_T);
    key(Qt::Key_Backslash);
    ASSERT_EQ(ws().state().tabs.size(), 2u);

    setState(c(), activeProfileProvider, std::optional<LocalProfile>(cashier));
    settle();
    EXPECT_EQ(ws().state().tabs.size(), 1u);
    EXPECT_FALSE(ws().state().isSplit());
    EXPECT_EQ(labelText("shellProfileRole"), QStringLiteral("كاشير"));
    QStringList paths;
    for (const auto& d : s.destinations())
        paths << d.path;
    // The exact list and its order: a cashier has no Home entry and the menu starts with the
    // invoices.
    EXPECT_EQ(paths, QStringList({"/invoices", "/pos", "/contacts", "/products"}));
    // The role "manager" is shown with the same label as the owner.
    EXPECT_EQ(profileRoleLabel(QStringLiteral("manager")), QStringLiteral("مالك"));

    // The switch button clears the profile and the guard brings the picker.
    tap(find("shellSwitchProfileButton"));
    EXPECT_TRUE(waitForView(GuardView::profilePicker));
}

// A change of language builds the views again, so the tabs, the split and their places have to be
// carried over to new widgets.
TEST_F(MainShellTest, ANewLanguageBuildsTheTabsAgainWhereTheyWere) {
    openShell();
    ws().openTab(QStringLiteral("/invoices?type=sales"));
    ws().toggleSplit();
    settle();
    EXPECT_EQ(labelText("workspaceTabTitle-tab-1"), QStringLiteral("الفواتير"));
    c().read(localeProvider).setLocale(QLocale(QLocale::English));
    settle();
    settle();
    ASSERT_EQ(ws().state().tabs.size(), 2u);
    EXPECT_TRUE(ws().state().isSplit());
    // The query has to survive too; the path alone would lose the choice of sales invoices.
    EXPECT_EQ(ws().state().active()->location(), QStringLiteral("/invoices?type=sales"));
    EXPECT_EQ(labelText("workspaceTabTitle-tab-1"), QStringLiteral("Invoices"));
    // The pane must hold the tab's new view. A pane left with the old one would differ here.
    EXPECT_EQ(shell().workspaceArea().pane(QStringLiteral("tab-1"))->content(),
              ws().state().active()->view());
    EXPECT_TRUE(ws().state().active()->view()->isVisibleTo(window.get()));
    EXPECT_EQ(navLabel(0), QStringLiteral("Home"));
}

TEST_F(MainShellTest, Screenshots) {
    for (const auto& [locale, suffix] : {std::pair{QLocale(QLocale::Arabic), QStringLiteral("ar")},
                                         std::pair{QLocale(QLocale::English), QStringLiteral("en")}}) {
        // The workspace and the preferences live in providers that outlast the window. Without
        // this reset, the tabs opened in the Arabic round would turn up in the English one.
        window.reset();
        settle();
        c().read(workspaceProvider).reset();
        auto& prefs = c().read(workspacePreferencesProvider);
        EXPECT_TRUE(waitUntil([&] { return prefs.whenLoaded().isFinished(); }));
        // The full preset is set once loading is over, and before the window opens, so the
        // pictures show the menu it gives.
        prefs.setPreset(WorkspacePreset::full).waitForFinished();
        setState(c(), businessTypeProvider, BusinessType::pharmacy);
        MainShell& s = openShell(locale, QSize(1400, 820));
        // Goes to the invoices in the main tab before the second tab is opened; the split then
        // shows two different pages side by side.
        window->router().go(QStringLiteral("/invoices"));
        ws().openTab(QStringLiteral("/products/new"));
        ws().toggleSplit();
        settle();
        // Stops here if the split failed, as pictures saved under the split's name would show
        // something else.
        ASSERT_TRUE(ws().state().isSplit());
        const QString desktop = QStringLiteral("shell_desktop_split_") + suffix;
        shoot(desktop);
        expectNothingClipped(desktop);

        // 900 pixels gives the tablet layout and 420 the phone one, in the same window and with
        // the same tabs.
        resizeTo(QSize(900, 760));
        const QString tablet = QStringLiteral("shell_tablet_") + suffix;
        shoot(tablet);
        expectNothingClipped(tablet);

        resizeTo(QSize(420, 820));
        const QString phone = QStringLiteral("shell_phone_") + suffix;
        shoot(phone);
        expectNothingClipped(phone);
        s.adaptiveShell().openMoreSheet();
        settle();
        shoot(QStringLiteral("shell_phone_more_") + suffix);
    }
}

// What a cashier and an accountant are offered, for a look in both languages:
// the cashier's invoices with the choice of a new one and the new invoice
// without a purchase; the accountant's dashboard (its shift chip only reads)
// and products.
TEST_F(MainShellTest, TheMenusOfACashierAndOfAnAccountant) {
    // The profiles are added once and serve both languages, so the loops make four rounds: two
    // languages times two roles.
    const LocalProfile cashier =
        addProfile(QStringLiteral("سارة"), QStringLiteral("2222"), QStringLiteral("cashier"));
    const LocalProfile accountant =
        addProfile(QStringLiteral("عمر"), QStringLiteral("3333"), QStringLiteral("accountant"));
    for (const auto& [locale, suffix] : {std::pair{QLocale(QLocale::Arabic), QStringLiteral("ar")},
                                         std::pair{QLocale(QLocale::English), QStringLiteral("en")}}) {
        for (const LocalProfile& profile : {cashier, accountant}) {
            // The old window goes before the profile changes, so each round builds its shell for
            // the new role from the start.
            window.reset();
            settle();
            c().read(workspaceProvider).reset();
            setState(c(), activeProfileProvider, std::optional<LocalProfile>(profile));
            openShell(locale, QSize(1440, 860));
            // Makes names such as cashier_ar, which keep the pictures of the four rounds apart.
            const QString who = profile.role + u'_' + suffix;
            if (profile.role == u"cashier") {
                window->router().go(QStringLiteral("/invoices"));
                settle();
                // This button belongs to an empty invoice list, so the test relies on no invoice
                // being stored.
                auto* create = find<QPushButton>("invoicesEmptyCreateButton");
                ASSERT_TRUE(create && create->isVisible());
                create->click();
                settle();
                // The sheet is a window of its own, so it is searched for among the visible
                // top-level widgets rather than inside the main window.
                QWidget* sheet = nullptr;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->objectName() == QStringLiteral("createInvoiceSheet") && w->isVisible())
                        sheet = w;
                ASSERT_TRUE(sheet);
                // The purchase choice must be absent altogether for a cashier, not just disabled;
                // the form opened below lacks its purchase button in the same way.
                EXPECT_EQ(sheet->findChild<QPushButton*>(QStringLiteral("createPurchaseInvoice")), nullptr);
                shoot(QStringLiteral("menus_") + who + QStringLiteral("_invoices"));
                saveScreenshot(sheet, QStringLiteral("menus_") + who + QStringLiteral("_new_invoice_choice"));
                // Closed before moving on, so that the sheet is not still open over the new
                // invoice.
                sheet->close();
                settle();
                window->router().go(QStringLiteral("/invoices/new"));
                settle();
                EXPECT_EQ(find("purchaseTypeButton"), nullptr);
                shoot(QStringLiteral("menus_") + who + QStringLiteral("_new_invoice"));
            } else {
                window->router().go(QStringLiteral("/"));
                settle();
                shoot(QStringLiteral("menus_") + who + QStringLiteral("_dashboard"));
                window->router().go(QStringLiteral("/products"));
                settle();
                shoot(QStringLiteral("menus_") + who + QStringLiteral("_products"));
            }
        }
    }
}

} // namespace main_shell_tests
} // namespace tamvoria::test
