// Screens that must fit where they are shown, found by using the application:
// the invoice form in English on a phone-wide window, the cash shift sheet on
// a phone-high window, and two screens side by side in the split view of a
// 1400-pixel window, each laid out for its half. Then screenshots, for a
// person to look at, of the screens mended with them: the shell, the
// dashboard, the chart of accounts, the account edit form, the product form,
// the invoice form, the shift sheet and the split view, in both languages,
// light and dark, desktop and phone.
#include "../accounts/books_screen_fixture.h"
#include "core/workspace/workspace_state.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/widgets/common/pull_to_refresh.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "presentation/widgets/shell/main_shell.h"
#include "presentation/widgets/shell/workspace_area.h"
#include "providers/business_profile_provider.h"
#include "providers/people_providers.h"
#include "services/shift_service.h"
#include "walked_routes.h"
#include "window_shots.h"

#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace screens_fit_tests {

class ScreensFitTest : public BooksScreenFixture {
  protected:
    void openAt(const QLocale& locale, QSize size, AppThemePreference theme = AppThemePreference::light) {
        window.reset();
        settle();
        books().read(workspaceProvider).reset();
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        resizeTo(size);
    }
    // As a hand drags the edge: a page that changes its layout with the width
    // lets go of its wider minimum only after that change.
    void resizeTo(QSize size) {
        for (int step = 0; step < 3; ++step) {
            window->resize(size);
            settle();
        }
    }
    void go(const QString& location) {
        window->router().go(location);
        waitForReads();
    }
    ShiftSheet* openShiftSheet(const QLocale& locale) {
        UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
        sheetClosed = showShiftSheet(books(), window.get(), locale);
        ShiftSheet* sheet = nullptr;
        waitUntil([&] {
            sheet = window->findChild<ShiftSheet*>();
            return sheet && sheet->isVisible() && sheet->view() != ShiftSheet::View::loading;
        });
        settle();
        return sheet;
    }
    void startShift() {
        AllowDatabaseOnUiThread seeding;
        books().read(shiftServiceProvider).startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Huda")});
    }
    WorkspaceNotifier& ws() { return window->shell().workspace(); }
    // A 1400-pixel window split between the invoices and, in a tab, the products.
    void openSplit(const QLocale& locale) {
        openAt(locale, QSize(1400, 820));
        go(QStringLiteral("/invoices"));
        ws().openTab(QStringLiteral("/products"));
        settle();
        ws().toggleSplit();
        settle();
    }
    // The window with the sheet, a window of its own, drawn where it stands.
    void shootWithSheet(QWidget* sheet, const QString& scene) { shootWindowWith(window.get(), sheet, scene); }

    QFuture<void> sheetClosed;
};

// A pharmacy's sale shows the insurance block too; the form is opened wide
// and then narrowed, as a hand would.
TEST_F(ScreensFitTest, TheInvoiceFormFitsAPhoneWideWindowInBothLanguages) {
    setState(books(), businessTypeProvider, BusinessType::pharmacy);
    for (const QString& form : {QStringLiteral("/invoices/new"), QStringLiteral("/invoices/new?type=purchase")}) {
        for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Arabic)}) {
            const QString scene = form + u' ' + locale.name();
            openAt(locale, QSize(1280, 760));
            go(QStringLiteral("/invoices"));
            window->router().push(form);
            settle();
            resizeTo(QSize(400, 820));
            EXPECT_EQ(window->width(), 400) << scene.toStdString();
            EXPECT_LE(window->minimumSizeHint().width(), 400) << scene.toStdString();
            expectNothingClipped(scene);
        }
    }
}

// The sheet takes the height its view needs: the short start view leaves no
// empty room under it, and the tallest view (closing a shift) on a window as
// high as a small phone stays inside the window, every control scrolled to.
TEST_F(ScreensFitTest, TheShiftSheetTakesTheHeightItsViewNeedsInsideTheWindow) {
    seedChart();
    openAt(QLocale(QLocale::English), QSize(400, 820));
    go(QStringLiteral("/pos"));
    ShiftSheet* start = openShiftSheet(QLocale(QLocale::English));
    ASSERT_TRUE(start);
    ASSERT_EQ(start->view(), ShiftSheet::View::start);
    auto* button = start->findChild<QWidget*>(QStringLiteral("startShiftButton"));
    const int under = start->height() - button->mapTo(start, QPoint(0, button->height())).y();
    EXPECT_LT(under, 64) << "empty room under the start view";
    start->reject();
    settle();

    startShift();
    resizeTo(QSize(400, 640));
    ShiftSheet* sheet = openShiftSheet(QLocale(QLocale::English));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->view(), ShiftSheet::View::close);
    const QRect area(window->mapToGlobal(QPoint()), window->size());
    EXPECT_TRUE(area.contains(sheet->geometry())) << "the sheet runs off the window";
    auto* scroll = sheet->findChild<QScrollArea*>(QStringLiteral("sheetScroll"));
    ASSERT_TRUE(scroll);
    for (const char* name : {"countedField", "shiftNotesField", "closeShiftButton"}) {
        auto* control = sheet->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_TRUE(control) << name;
        scroll->ensureWidgetVisible(control, 0, 0);
        settle();
        const QRect at(control->mapTo(scroll->viewport(), QPoint()), control->size());
        EXPECT_TRUE(scroll->viewport()->rect().contains(at)) << name;
    }
    sheet->reject();
    settle();
}

// Each view of the shift sheet stands as tight as its column lays it out: no
// view is stretched to the height of a taller one behind it, which spread its
// title, text and figure apart on a wide window.
TEST_F(ScreensFitTest, TheShiftSheetsViewsLeaveNoBandsBetweenTheirParts) {
    seedChart();
    for (const char* viewName : {"shiftStartView", "shiftCloseView"}) {
        if (QLatin1StringView(viewName) == QLatin1StringView("shiftCloseView"))
            startShift();
        for (const QSize size : {QSize(1440, 900), QSize(420, 860)}) {
            for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
                const std::string scene = std::string(viewName) + " " + std::to_string(size.width()) + " " +
                                          locale.name().toStdString();
                openAt(locale, size);
                go(QStringLiteral("/pos"));
                ShiftSheet* sheet = openShiftSheet(locale);
                ASSERT_TRUE(sheet) << scene;
                auto* view = sheet->findChild<QWidget*>(QString::fromLatin1(viewName));
                ASSERT_TRUE(view && view->isVisible()) << scene;
                // The height its column asks for at its width, and not a band more.
                QLayout* column = view->layout();
                ASSERT_TRUE(column) << scene;
                const int needed = column->hasHeightForWidth() ? column->totalHeightForWidth(view->width())
                                                               : column->totalSizeHint().height();
                EXPECT_LE(view->height(), needed + 2) << scene;
                shootWithSheet(sheet, QStringLiteral("tight_%1_%2_%3")
                                          .arg(QString::fromLatin1(viewName))
                                          .arg(size.width())
                                          .arg(locale.name()));
                sheet->reject();
                settle();
            }
        }
    }
}

// Half of a 1400-pixel window is a phone's width: each pane lays its page
// out for that width, and the whole desktop form comes back without the split.
TEST_F(ScreensFitTest, SplitPanesLayOutForTheirOwnWidth) {
    openSplit(QLocale(QLocale::English));
    ASSERT_TRUE(ws().state().isSplit());
    EXPECT_EQ(window->width(), 1400);
    auto* invoices = window->findChild<InvoicesScreen*>();
    ASSERT_TRUE(invoices);
    EXPECT_FALSE(invoices->isDesktop());
    QWidget* products = ws().state().active()->router()->currentPage();
    ASSERT_TRUE(products);
    EXPECT_FALSE(useDesktopLayout(products));
    for (const QString& id : {QStringLiteral("main"), ws().state().activeId}) {
        WorkspacePane* pane = window->shell().workspaceArea().pane(id);
        ASSERT_TRUE(pane && pane->isVisibleTo(window.get())) << id.toStdString();
        EXPECT_GE(pane->width(), 500) << id.toStdString();
    }
    expectNothingClipped(QStringLiteral("split 1400"));

    ws().toggleSplit();
    settle();
    ASSERT_FALSE(ws().state().isSplit());
    EXPECT_TRUE(useDesktopLayout(products));
    ws().activate(QStringLiteral("main"));
    settle();
    EXPECT_TRUE(invoices->isDesktop());
}

// Every screen, in either pane of a split 1400-pixel window, lays out for the
// pane: its narrow layout, nothing asking for more width than the pane has,
// so neither pane squeezes the other and the window keeps its width.
TEST_F(ScreensFitTest, EveryScreenInEitherPaneOfASplitWindowLaysOutForThePane) {
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        openSplit(locale);
        ASSERT_TRUE(ws().state().isSplit());
        const QString tabId = ws().state().activeId;
        for (const QString& route : walkedRoutes()) {
            for (const QString& id : {QStringLiteral("main"), tabId}) {
                // The main tab reads the window's own router.
                WorkspaceTab* tab = ws().state().tab(id);
                AppRouter* router = tab && tab->router() ? tab->router() : &window->router();
                router->go(route);
                waitForReads();
                const std::string scene = route.toStdString() + " " + id.toStdString() + " " +
                                          locale.name().toStdString();
                WorkspacePane* pane = window->shell().workspaceArea().pane(id);
                ASSERT_TRUE(pane && pane->isVisibleTo(window.get())) << scene;
                QWidget* page = router->currentPage();
                ASSERT_TRUE(page) << scene;
                EXPECT_FALSE(useDesktopLayout(page)) << scene;
                EXPECT_LE(pane->minimumSizeHint().width(), pane->width()) << scene;
                EXPECT_GE(pane->width(), 500) << scene;
                EXPECT_EQ(window->width(), 1400) << scene;
            }
        }
    }
}

// The dashboard in a pane of a split window has its narrow layout and the
// "New" button: wherever the content is scrolled, nothing of it (the last quick
// action's label, a card) is under the button.
TEST_F(ScreensFitTest, TheNewButtonCoversNoContentOfTheDashboardInASplitPane) {
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        openSplit(locale);
        ASSERT_TRUE(ws().state().isSplit());
        for (const QString& id : {QStringLiteral("main"), ws().state().activeId}) {
            WorkspaceTab* tab = ws().state().tab(id);
            AppRouter* router = tab && tab->router() ? tab->router() : &window->router();
            router->go(QStringLiteral("/"));
            settle();
        }
        const auto dashboards = window->findChildren<DashboardScreen*>();
        int seen = 0;
        for (DashboardScreen* dashboard : dashboards) {
            if (!dashboard->isVisible())
                continue;
            ++seen;
            const std::string scene = locale.name().toStdString() + " pane " + std::to_string(seen);
            waitUntil([&] {
                return dashboard->isDesktopLayout() == false &&
                       dashboard->findChild<QWidget*>(QStringLiteral("quickActionsRow")) != nullptr;
            });
            settle();
            ASSERT_EQ(dashboard->isDesktopLayout(), false) << scene;
            auto* fab = dashboard->findChild<QWidget*>(QStringLiteral("quickAddFab"));
            ASSERT_TRUE(fab && fab->isVisible()) << scene;
            QScrollArea* scroll = dashboard->scrollArea();
            QScrollBar* bar = scroll->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 0) << scene << ": the content fits; nothing would scroll under the button";
            const QRect button(fab->mapToGlobal(QPoint()), fab->size());
            for (const int value : {0, bar->maximum() / 3, bar->maximum() * 2 / 3, bar->maximum()}) {
                bar->setValue(value);
                settle();
                const QRect view(scroll->viewport()->mapToGlobal(QPoint()), scroll->viewport()->size());
                EXPECT_FALSE(view.intersects(button)) << scene << " at " << value;
                for (auto* tile : dashboard->findChildren<QWidget*>()) {
                    if (!tile->isVisible() || !tile->objectName().startsWith(QStringLiteral("quickActionTile_")))
                        continue;
                    const QRect at = QRect(tile->mapToGlobal(QPoint()), tile->size()).intersected(view);
                    EXPECT_FALSE(at.intersects(button)) << scene << " at " << value << ": "
                                                        << tile->objectName().toStdString();
                }
            }
        }
        EXPECT_EQ(seen, 2) << locale.name().toStdString();
    }
}

TEST_F(ScreensFitTest, Screenshots) {
    seedChart();
    startShift();
    for (const ScreenshotLook& look : desktopAndPhoneLooks()) {
        const QString suffix = QString::fromLatin1(look.suffix);
        openAt(look.locale, look.size, look.theme);
        const bool desktop = look.size.width() >= 1200;
        for (const auto& [location, name] : std::initializer_list<std::pair<QString, const char*>>{
                 {QStringLiteral("/"), "mended_dashboard_"},
                 {QStringLiteral("/accounts"), "mended_chart_"},
                 {QStringLiteral("/accounts/") + capital + QStringLiteral("/edit"), "mended_account_edit_"},
                 {QStringLiteral("/products/new"), "mended_product_form_"},
                 {QStringLiteral("/invoices/new"), "mended_invoice_form_"},
             }) {
            go(location);
            shoot(QString::fromLatin1(name) + suffix);
        }
        go(QStringLiteral("/products"));
        window->router().push(QStringLiteral("/stock-counts"));
        settle();
        shoot(QStringLiteral("mended_stock_counts_") + suffix);

        go(QStringLiteral("/pos"));
        if (ShiftSheet* sheet = openShiftSheet(look.locale)) {
            shootWithSheet(sheet, QStringLiteral("mended_shift_sheet_") + suffix);
            sheet->reject();
            settle();
        }
        if (desktop) {
            resizeTo(QSize(1400, 820));
            go(QStringLiteral("/invoices"));
            ws().openTab(QStringLiteral("/products/new"));
            ws().toggleSplit();
            waitForReads();
            shoot(QStringLiteral("mended_split_1400_") + suffix);
        }
    }
    // A phone-high window for the sheet.
    openAt(QLocale(QLocale::English), QSize(400, 640));
    go(QStringLiteral("/pos"));
    if (ShiftSheet* sheet = openShiftSheet(QLocale(QLocale::English))) {
        shootWithSheet(sheet, QStringLiteral("mended_shift_sheet_short_en"));
        sheet->reject();
        settle();
    }
}

// The screens a shop works in most, at a phone's width and two by two in the
// panes of a split 1400-pixel window, in both languages, light and dark, each
// with nothing clipped: pane_<screen>_420_<look>.png, pane_split_<a>_<b>_<look>.png.
TEST_F(ScreensFitTest, TheMainScreensAtAPhonesWidthAndInASplitPane) {
    seedChart();
    startShift();
    const std::pair<const char*, const char*> screens[] = {
        {"/pos", "counter"},         {"/invoices", "invoices"}, {"/invoices/new", "new_invoice"},
        {"/contacts", "contacts"},   {"/products", "products"}, {"/accounts", "chart"},
        {"/transactions", "journal"}, {"/transactions/new", "new_entry"},
    };
    for (const ScreenshotLook& look : languageAndThemeLooks()) {
        const QString suffix = QString::fromLatin1(look.suffix);
        openAt(look.locale, QSize(420, 820), look.theme);
        for (const auto& [location, name] : screens) {
            go(QString::fromLatin1(location));
            const QString scene = QStringLiteral("pane_%1_420_%2").arg(QString::fromLatin1(name), suffix);
            EXPECT_EQ(window->width(), 420) << scene.toStdString();
            expectNothingClipped(scene);
            shoot(scene);
        }
        openAt(look.locale, QSize(1400, 820), look.theme);
        ws().openTab(QStringLiteral("/"));
        settle();
        ws().toggleSplit();
        settle();
        ASSERT_TRUE(ws().state().isSplit());
        WorkspaceTab* tab = ws().state().tab(ws().state().activeId);
        ASSERT_TRUE(tab && tab->router());
        for (size_t i = 0; i + 1 < std::size(screens); i += 2) {
            window->router().go(QString::fromLatin1(screens[i].first));
            tab->router()->go(QString::fromLatin1(screens[i + 1].first));
            waitForReads();
            const QString scene = QStringLiteral("pane_split_%1_%2_%3")
                                      .arg(QString::fromLatin1(screens[i].second),
                                           QString::fromLatin1(screens[i + 1].second), suffix);
            EXPECT_EQ(window->width(), 1400) << scene.toStdString();
            expectNothingClipped(scene);
            shoot(scene);
        }
    }
}

} // namespace screens_fit_tests
} // namespace tamvoria::test
