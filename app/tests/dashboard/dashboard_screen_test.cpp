// The dashboard in the routed window over a company built through the real
// services: "/" shows it; the workspace flags switch its sections in both
// arrangements; a resize across 1200 pixels keeps the state; a sale shows on
// the today card at once while the month figures wait for a load; a hover
// repaints only the chart; the alerts card shows three of five; the quick
// actions and the quick-add sheet lead where they should; a pull refreshes;
// and screenshots in Arabic and English, light and dark, desktop and phone.
#include "dashboard_screen_fixture.h"
#include "painted_texts.h"

#include "core/providers/dashboard_providers.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/workspace/workspace_state.h"
#include "presentation/screens/dashboard/dashboard_entry_points.h"
#include "presentation/widgets/common/charts/grouped_bar_chart.h"
#include "presentation/widgets/common/elided_label.h"
#include "presentation/widgets/common/pull_to_refresh.h"
#include "presentation/widgets/dashboard/today_hero_card.h"
#include "providers/business_profile_provider.h"
#include "presentation/widgets/shell/main_shell.h"
#include "providers/cloud_providers.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace tamvoria::test {
namespace {

using DashboardScreenTest = DashboardScreenFixture;

TEST_F(DashboardScreenTest, ADashboardBuiltBehindTheLoadingScreenReadsNoFiguresUntilItShows) {
    seedCompany();
    auto page = std::make_unique<DashboardScreen>(c(), [](const QString&) {}, QLocale(QLocale::Arabic));
    page->resize(1300, 800);
    settle();
    // The reads that start from the whole history wait for the page to show
    // (the figures, the day's summary); the daily backup, which reads the
    // whole file, is started by the shell alone, never by the backup alert.
    EXPECT_FALSE(c().contains(dashboardNotifierProvider));
    EXPECT_FALSE(c().contains(todaySummaryProvider));
    EXPECT_FALSE(c().contains(autoBackupProvider));
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->notifier().loadsStarted() >= 1 && !page->notifier().state().isLoading; }));
    EXPECT_TRUE(page->notifier().state().stats.has_value());
    EXPECT_TRUE(waitUntil([&] { return c().contains(todaySummaryProvider); }));
    EXPECT_FALSE(c().contains(autoBackupProvider));
    EXPECT_EQ(page->isDesktopLayout(), true);

    // Opened again once the company has settled (the first read may write
    // what it keeps, which loads the figures again): one read, not a second
    // one queued behind it.
    page.reset();
    settle();
    ASSERT_FALSE(c().contains(dashboardNotifierProvider));
    page = std::make_unique<DashboardScreen>(c(), [](const QString&) {}, QLocale(QLocale::Arabic));
    page->resize(1300, 800);
    page->show();
    ASSERT_TRUE(waitUntil([&] { return page->notifier().loadsStarted() >= 1 && !page->notifier().state().isLoading; }));
    settle();
    EXPECT_EQ(page->notifier().loadsStarted(), 1u) << "the figures read twice on opening";

    // A second page (another tab) opened over figures read before takes a fresh look once.
    auto again = std::make_unique<DashboardScreen>(c(), [](const QString&) {}, QLocale(QLocale::Arabic));
    again->resize(1300, 800);
    again->show();
    ASSERT_TRUE(waitUntil([&] { return again->notifier().loadsStarted() >= 2 && !again->notifier().state().isLoading; }));
    settle();
    EXPECT_EQ(again->notifier().loadsStarted(), 2u);
}

TEST_F(DashboardScreenTest, TheFiveFlagsSwitchTheSectionsInBothArrangements) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    const auto shown = [&](const char* name) {
        QWidget* w = screen()->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(screen());
    };
    auto& prefs = c().read(workspacePreferencesProvider);
    prefs.setPreset(WorkspacePreset::full).waitForFinished();
    settle();
    // The backup reminder joins the alerts once the backup's state is known,
    // after the day's automatic backup, which a loaded machine finishes late.
    const std::array<const char*, 9> everySection = {
        "todayHeroCard",  "metricsSection",         "quickActionsCard", "revenueExpenseChart", "expensePieChart",
        "alertsWidget",   "recentTransactionsList", "desktopStatusBar", "dashboardToolbar"};
    waitUntil([&] { return std::all_of(everySection.begin(), everySection.end(), shown); });
    for (const char* name : everySection)
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("quickAddFab"));

    prefs
        .update({.showDashboardMetrics = false,
                 .showDashboardCharts = false,
                 .showDashboardAlerts = false,
                 .showDashboardRecentTransactions = false})
        .waitForFinished();
    settle();
    EXPECT_FALSE(shown("todayHeroCard"));
    EXPECT_FALSE(shown("metricsSection"));
    EXPECT_FALSE(shown("revenueExpenseChart"));
    EXPECT_FALSE(shown("recentTransactionsList"));
    // Quick actions alone: across the whole width (laid out again on a later turn).
    QWidget* quick = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        quick = screen()->findChild<QWidget*>(QStringLiteral("quickActionsCard"));
        return quick && quick->isVisibleTo(screen()) && quick->width() > screen()->width() * 3 / 4;
    }));
    EXPECT_GT(quick->width(), screen()->width() * 3 / 4);

    prefs.update({.showDashboardQuickActions = false}).waitForFinished();
    settle();
    EXPECT_FALSE(shown("quickActionsCard"));
    EXPECT_TRUE(shown("dashboardToolbar")); // the frame stays around an empty body

    // The narrow arrangement follows the same flags; the quick-add button appears.
    window->resize(420, 860);
    // The body shows again once the figures the writes above read again are in.
    waitForReads();
    EXPECT_EQ(screen()->isDesktopLayout(), false);
    EXPECT_TRUE(shown("quickAddFab"));
    EXPECT_TRUE(shown("dashboardFabRoom"));
    EXPECT_FALSE(shown("quickActionsRow"));
    prefs
        .update(
            {.showDashboardMetrics = true, .showDashboardQuickActions = true, .showDashboardCharts = true})
        .waitForFinished();
    settle();
    // The narrow arrangement lays its sections out again on a later turn of
    // the event loop, which a loaded machine can put off.
    const std::array<const char*, 5> sections = {"todayHeroCard", "metricsSection", "quickActionsRow",
                                                 "revenueExpenseChart", "expensePieChart"};
    waitUntil([&] { return std::all_of(sections.begin(), sections.end(), shown); });
    for (const char* name : sections)
        EXPECT_TRUE(shown(name)) << name;
    EXPECT_FALSE(shown("dashboardToolbar"));
    EXPECT_FALSE(shown("alertsWidget"));
}

TEST_F(DashboardScreenTest, CrossingTwelveHundredPixelsKeepsTheStateWithoutLoading) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    DashboardNotifier* before = &screen()->notifier();
    const int loads = loadsSoFar();
    const QString revenue = text("statValue", "statCard_revenue");
    for (const int width : {1199, 1200, 1199}) {
        window->resize(width, 800);
        settle();
        EXPECT_EQ(screen()->isDesktopLayout(), width >= 1200) << width;
        EXPECT_EQ(&screen()->notifier(), before);
        EXPECT_EQ(loadsSoFar(), loads);
        EXPECT_EQ(text("statValue", "statCard_revenue"), revenue) << width;
        EXPECT_EQ(screen()->findChild<QWidget*>(QStringLiteral("appBar")) != nullptr, width < 1200);
    }
}

// The stored settings a company's first start writes change no figure of the
// day: the card does not read the day again for them, and does for a sale.
TEST_F(DashboardScreenTest, TheTodayCardReadsTheDayAgainForTheLedgerNotForTheSettings) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitUntil([&] { return c().read(todaySummaryProvider).status() == AsyncStatus::data; }));
    settle();
    const int salesBefore = c().read(todaySummaryProvider).value().value_or(DaySales{}).sales;
    // Each new value of the day, whether or not its loading state was seen:
    // the container tells a listener only the latest value at each turn.
    int values = 0;
    std::optional<DaySales> latest;
    const auto following = c().listen(todaySummaryProvider, [&](const auto& value) {
        ++values;
        if (value.status() == AsyncStatus::data)
            latest = value.value();
    });
    AppDatabase& db = c().read(databaseProvider);
    bool settingsNoticed = false;
    QObject noticing;
    QObject::connect(&db, &AppDatabase::tablesChanged, &noticing, [&](const QSet<QString>& tables) {
        settingsNoticed = settingsNoticed || tables.contains(QStringLiteral("app_settings"));
    });
    db.run([&db] { db.setSetting(QStringLiteral("app_locale"), QStringLiteral("ar")); })
        .waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return settingsNoticed; }));
    settle();
    EXPECT_EQ(values, 0);
    sellToday(250);
    EXPECT_TRUE(waitUntil([&] { return latest && latest->sales == salesBefore + 1; }));
}

// Every figure follows each committed write, not only today's: a sale and a
// quick expense show on the month's cards and the cash balance without a refresh.
TEST_F(DashboardScreenTest, ASaleAndAnExpenseShowOnEveryFigureWithoutARefresh) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    const QString count = text("todaySalesCount");
    const QString sales = text("todaySalesValue");
    const QString monthRevenue = text("statValue", "statCard_revenue");
    const QString monthExpenses = text("statValue", "statCard_expenses");
    const QString cash = text("todayCash");
    EXPECT_EQ(text("shiftChipText"), QStringLiteral(u"لا توجد وردية"));

    sellToday(250);
    ASSERT_TRUE(waitUntil([&] { return text("todaySalesCount") == QString::number(count.toInt() + 1); }));
    EXPECT_NE(text("todaySalesValue"), sales);
    EXPECT_TRUE(waitUntil([&] { return loaded() && text("statValue", "statCard_revenue") != monthRevenue; }));

    // As the dashboard's quick expense records it: paid in cash, on the worker.
    auto& expenses = c().read(expenseServiceProvider);
    c().read(databaseProvider)
        .run([&] {
            return expenses.recordExpense(
                {.tenantId = QStringLiteral("t1"), .amount = 300, .category = SystemAccount::transport});
        })
        .waitForFinished();
    EXPECT_TRUE(waitUntil([&] { return loaded() && text("statValue", "statCard_expenses") != monthExpenses; }));
    EXPECT_TRUE(waitUntil([&] { return text("todayCash") != cash; }));

    {
        AllowDatabaseOnUiThread opening;
        c().read(shiftServiceProvider)
            .startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Huda")});
    }
    ASSERT_TRUE(waitUntil([&] { return text("shiftChipText") == QStringLiteral(u"وردية مفتوحة · Huda"); }));

    // The refresh button still loads once more, to the same figures.
    const QString settled = text("statValue", "statCard_expenses");
    ASSERT_TRUE(waitUntil([&] { return loaded(); }));
    const int loads = loadsSoFar();
    clickTool("toolbarRefresh");
    ASSERT_TRUE(waitUntil([&] { return loaded() && loadsSoFar() == loads + 1; }));
    EXPECT_EQ(text("statValue", "statCard_expenses"), settled);
}

// Behind another tab the dashboard reads none of its figures again and builds
// nothing for each sale; brought to the front it shows what the sales made of
// them, and never the figures from before them: the catching up starts before
// its first frame, which shows the progress until the figures are in.
TEST_F(DashboardScreenTest, ADashboardBehindAnotherTabCatchesUpWhenShownAndNotBefore) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    const int count = text("todaySalesCount").toInt();
    const QString monthRevenue = text("statValue", "statCard_revenue");
    WorkspaceNotifier& tabs = window->shell().workspace();
    tabs.openTab(QStringLiteral("/invoices"));
    ASSERT_TRUE(waitUntil([&] { return !screen()->isVisible(); }));
    settle();
    const int builds = screen()->bodyBuilds();
    const int loads = loadsSoFar();

    for (const double amount : {250.0, 100.0, 40.0}) {
        sellToday(amount);
        settle();
    }
    EXPECT_EQ(screen()->bodyBuilds(), builds) << "the hidden dashboard was built for nobody";
    EXPECT_EQ(loadsSoFar(), loads) << "the hidden dashboard read its figures again";
    EXPECT_EQ(text("todaySalesCount").toInt(), count) << "the hidden today card read the day again";

    tabs.activate(QStringLiteral("main"));
    bool staleShown = false;
    ASSERT_TRUE(waitUntil([&] {
        if (!screen()->isVisible())
            return false;
        // Shown: the progress, or the figures after the sales.
        staleShown = staleShown || (screen()->scrollArea()->isVisible() &&
                                    text("statValue", "statCard_revenue") == monthRevenue);
        return loaded() && screen()->scrollArea()->isVisible() &&
               text("statValue", "statCard_revenue") != monthRevenue &&
               text("todaySalesCount").toInt() == count + 3;
    }));
    EXPECT_FALSE(staleShown) << "the figures from before the sales showed";
}

TEST_F(DashboardScreenTest, HoveringTheChartShowsItsTooltipAndRepaintsNothingElse) {
    seedCompany();
    c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
    openDashboard(QLocale(QLocale::English));
    auto* chart = screen()->findChild<GroupedBarChart*>(QStringLiteral("revenueBarChart"));
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !animating(screen()); }));
    screen()->scrollArea()->ensureWidgetVisible(chart);
    settle();
    struct PaintCounter : QObject {
        int paints = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint ? 1 : 0;
            return false;
        }
    } today, bars;
    screen()->todayCard()->installEventFilter(&today);
    chart->installEventFilter(&bars);
    window->repaint();
    today.paints = bars.paints = 0;
    const BarChartLayout layout = chart->currentLayout();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseMove(chart, layout.bars.back()[0].center().toPoint());
    // On a real window system the pointer's move arrives as its own event.
    ASSERT_TRUE(waitUntil([&] { return chart->hoveredBar().has_value(); }, 2000));
    settle();
    // In English the series is named in English, the amount in the money form with the currency's code.
    EXPECT_TRUE(chart->tooltipText().startsWith(QStringLiteral(u"Revenue\n")) &&
                chart->tooltipText().endsWith(QStringLiteral(" SDG") + QChar(0x2069)))
        << chart->tooltipText().toStdString();
    EXPECT_GT(bars.paints, 0);
    EXPECT_EQ(today.paints, 0);
    // Its months are named in English too.
    const PaintedTexts painted(chart);
    EXPECT_TRUE(painted.contains(QStringLiteral("Mar"))) << painted.texts().join(u'|').toStdString();
    for (const QString& shown : painted.texts())
        EXPECT_FALSE(std::ranges::any_of(shown, [](QChar ch) { return ch.script() == QChar::Script_Arabic; }))
            << shown.toStdString();
    shoot(QStringLiteral("dashboard_chart_hover_en"));
}

// The latest entries the program wrote read in the screen's language: a
// sale's entry is "Sales invoice" and its number on an English screen, and
// no entry there shows Arabic.
TEST_F(DashboardScreenTest, TheLatestEntriesReadInTheScreensLanguage) {
    seedCompany();
    c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
    const auto descriptions = [&](const QLocale& locale) {
        window.reset();
        openDashboard(locale);
        window->resize(1440, 1750);
        settle();
        QStringList out;
        for (int i = 0;; ++i) {
            QWidget* row = screen()->findChild<QWidget*>(QStringLiteral("recentEntry_%1").arg(i));
            if (!row)
                break;
            out << row->findChild<ElidedLabel*>(QStringLiteral("recentEntryDescription"))->fullText();
        }
        return out;
    };
    const QStringList arabic = descriptions(QLocale(QLocale::Arabic));
    const QStringList english = descriptions(QLocale(QLocale::English));
    ASSERT_EQ(english.size(), arabic.size());
    const QString sale = QStringLiteral(u"فاتورة بيع رقم ");
    bool sales = false;
    for (qsizetype i = 0; i < arabic.size(); ++i) {
        if (arabic[i].startsWith(sale)) {
            sales = true;
            EXPECT_EQ(english[i], QStringLiteral("Sales invoice ") + arabic[i].mid(sale.size()));
        }
        // The accounts and products named are the system's and "Tea": nothing Arabic is left.
        EXPECT_FALSE(std::ranges::any_of(english[i], [](QChar ch) { return ch.script() == QChar::Script_Arabic; }))
            << english[i].toStdString();
    }
    EXPECT_TRUE(sales) << arabic.join(u'|').toStdString();
}

TEST_F(DashboardScreenTest, FiveAlertsShowThreeAndCountFive) {
    seedCompany({.loss = true});
    setState(c(), businessTypeProvider, BusinessType::pharmacy);
    addExpiringProduct();
    openDashboard(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitUntil([&] { return screen()->alerts().size() == 5; }));
    settle();
    EXPECT_EQ(text("alertsBadge"), QStringLiteral("5"));
    auto* card = screen()->findChild<QWidget*>(QStringLiteral("alertsWidget"));
    ASSERT_NE(card, nullptr);
    EXPECT_NE(card->findChild<QWidget*>(QStringLiteral("alertItem_2")), nullptr);
    EXPECT_EQ(card->findChild<QWidget*>(QStringLiteral("alertItem_3")), nullptr);
    auto* backup = card->findChild<QWidget*>(QStringLiteral("alertItem_0"))->findChild<QPushButton*>();
    ASSERT_NE(backup, nullptr);
    QTest::mouseClick(backup, Qt::LeftButton);
    settle();
    EXPECT_EQ(window->router().location(), QStringLiteral("/settings"));
}

TEST_F(DashboardScreenTest, QuickActionsAndTheQuickAddSheetLeadOn) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    tap("quickAction_expense");
    // The quick action opens the real expense dialog over the window.
    QDialog* expense = dialogNamed("expenseDialog");
    ASSERT_NE(expense, nullptr);
    expense->reject();
    settle();
    tap("shiftChip");
    // The shift chip opens the real cash shift sheet over the window.
    QWidget* shiftSheet = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("shiftSheet") && w->isVisible())
                shiftSheet = w;
        return shiftSheet != nullptr;
    }));
    shiftSheet->close();
    settle();
    EXPECT_EQ(window->router().location(), QStringLiteral("/")); // neither navigated
    tap("quickAction_inventory");
    EXPECT_EQ(window->router().location(), QStringLiteral("/products"));
    window->router().pop();
    settle();
    ASSERT_EQ(window->router().location(), QStringLiteral("/"));

    window->resize(420, 860);
    settle();
    auto* fab = screen()->findChild<QPushButton*>(QStringLiteral("quickAddFab"));
    ASSERT_TRUE(fab && fab->isVisible());
    QTest::mouseClick(fab, Qt::LeftButton);
    settle();
    QWidget* sheet = dialogNamed("quickAddSheet");
    ASSERT_NE(sheet, nullptr);
    QPointer<QWidget> sheetAlive = sheet;
    auto* option = sheet->findChild<QWidget*>(QStringLiteral("quickAddOption_salesInvoice"));
    ASSERT_NE(option, nullptr);
    QTest::mouseClick(option, Qt::LeftButton, {}, option->rect().center());
    settle();
    EXPECT_TRUE(sheetAlive.isNull());
    EXPECT_EQ(window->router().location(), QStringLiteral("/invoices"));
}

// Enter on the focused "new sale" button presses it (the counter), as Space
// does, instead of passing on to the card around it (the daily summary).
TEST_F(DashboardScreenTest, EnterOnTheFocusedNewSaleButtonOpensTheCounter) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    auto* button = screen()->findChild<QPushButton*>(QStringLiteral("newSaleButton"));
    ASSERT_TRUE(button && button->isVisible());
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    QTest::keyClick(button, Qt::Key_Return);
    settle();
    EXPECT_EQ(window->router().location(), QStringLiteral("/pos"));
}

// The quick actions' keys work at every width, the phone's too, where the
// actions are tiles with no room to name them.
TEST_F(DashboardScreenTest, TheQuickActionKeysWorkAtEveryWidth) {
    seedCompany();
    // Every quick action shown, the new entry's too.
    c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
    const struct {
        Qt::Key key;
        const char* route;
    } keys[] = {{Qt::Key_P, "/pos"}, {Qt::Key_N, "/transactions/new"}};
    for (const int width : {1440, 420}) {
        for (const auto& k : keys) {
            SCOPED_TRACE(std::to_string(width) + " " + k.route);
            window.reset();
            openDashboard(QLocale(QLocale::Arabic));
            window->resize(width, 860);
            settle();
            ASSERT_TRUE(waitUntil([&] { return screen()->isDesktopLayout() == (width > 1200); }));
            waitForReads(); // the actions offered follow what the profile and the settings allow, read apart
            QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
            QTest::keyClick(target, k.key, Qt::ControlModifier);
            settle();
            EXPECT_EQ(window->router().location(), QString::fromLatin1(k.route));
        }
    }
}

TEST_F(DashboardScreenTest, TheFrameNamesItsShortcutsAndSyncsNothing) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    EXPECT_EQ(screen()->findChild<QWidget*>(QStringLiteral("toolbarNewEntry"))->toolTip(),
              QStringLiteral(u"قيد جديد (Ctrl+N)"));
    EXPECT_EQ(screen()->findChild<QWidget*>(QStringLiteral("toolbarRefresh"))->toolTip(),
              QStringLiteral(u"تحديث (F5)"));
    EXPECT_EQ(text("syncIndicatorText"), QStringLiteral(u"غير متصل"));
    EXPECT_EQ(text("lastUpdateText"), QStringLiteral(u"آخر تحديث: الآن"));
    clock.advanceSecs(90 * 60);
    clickTool("toolbarNewInvoice"); // the text is worked out again only when the screen is
    EXPECT_EQ(window->router().location(), QStringLiteral("/invoices"));
    window->router().pop();
    settle();

    window->resize(420, 860);
    settle();
    clickTool("appBarSync");
    QWidget* sheet = dialogNamed("syncSheet");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("syncPendingText"))->text(),
              QStringLiteral(u"قيود معلقة: 0"));
    auto* syncNow = sheet->findChild<QPushButton*>(QStringLiteral("syncNowButton"));
    ASSERT_NE(syncNow, nullptr);
    EXPECT_FALSE(syncNow->isEnabled());
    sheet->close();
    settle();
}

TEST_F(DashboardScreenTest, TheTodayCardInTheDarkThemeIsTheAccentDarkened) {
    EXPECT_EQ(todayCardColor(Qt::blue, false, QColor(0x0E, 0x74, 0x90)), QColor(Qt::blue));
    EXPECT_EQ(todayCardColor(Qt::blue, true, QColor(0x0E, 0x74, 0x90)), QColor(0x0B, 0x57, 0x6C));
    seedCompany();
    c().read(appAppearanceProvider).setAccentColor(AppAccentColor::teal).waitForFinished();
    openDashboard(QLocale(QLocale::Arabic), AppThemePreference::dark);
    EXPECT_EQ(screen()->todayCard()->property("cardColor").value<QColor>(), QColor(0x0B, 0x57, 0x6C));
}

TEST_F(DashboardScreenTest, AViewerHasNoNewSaleButtonAndNoExpenseAction) {
    seedCompany();
    window.reset();
    container.reset();
    viewer = true;
    openDashboard(QLocale(QLocale::Arabic));
    auto* newSale = screen()->findChild<QWidget*>(QStringLiteral("newSaleButton"));
    ASSERT_NE(newSale, nullptr);
    EXPECT_FALSE(newSale->isVisibleTo(screen()));
    EXPECT_EQ(screen()->findChild<QWidget*>(QStringLiteral("quickAction_expense")), nullptr);
    // Selling is a write: a viewer is not offered the counter either.
    EXPECT_EQ(screen()->findChild<QWidget*>(QStringLiteral("quickAction_pos")), nullptr);
}

TEST_F(DashboardScreenTest, APullAtTheTopLoadsAgain) {
    seedCompany();
    openDashboard(QLocale(QLocale::Arabic));
    const int loads = loadsSoFar();
    PullToRefreshArea* area = screen()->scrollArea();
    const QPointF at(area->width() / 2.0, 40);
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(at, area->mapToGlobal(at), QPoint(0, 0), QPoint(0, 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(area->viewport(), &wheel);
    }
    EXPECT_TRUE(area->isRefreshing());
    ASSERT_TRUE(waitUntil([&] { return !area->isRefreshing() && loaded(); }));
    EXPECT_EQ(loadsSoFar(), loads + 1);
}

TEST_F(DashboardScreenTest, Screenshots) {
    seedCompany();
    c().read(workspacePreferencesProvider).setPreset(WorkspacePreset::full).waitForFinished();
    const struct {
        QLocale locale;
        AppThemePreference theme;
        QSize size;
        const char* scene;
    } scenes[] = {
        {QLocale(QLocale::Arabic), AppThemePreference::light, {1400, 1750}, "dashboard_desktop_ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {1400, 1750}, "dashboard_desktop_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, {1400, 1750}, "dashboard_desktop_dark_ar"},
        {QLocale(QLocale::English), AppThemePreference::dark, {1400, 1750}, "dashboard_desktop_dark_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::light, {400, 1600}, "dashboard_phone_ar"},
        {QLocale(QLocale::English), AppThemePreference::light, {400, 1600}, "dashboard_phone_en"},
        {QLocale(QLocale::Arabic), AppThemePreference::dark, {400, 1600}, "dashboard_phone_dark_ar"},
    };
    for (const auto& s : scenes) {
        window.reset();
        openDashboard(s.locale, s.theme);
        window->resize(s.size);
        ASSERT_TRUE(waitUntil([&] { return !animating(screen()); }));
        settle();
        // Everything fits the width: nothing to scroll sideways.
        EXPECT_EQ(screen()->scrollArea()->horizontalScrollBar()->maximum(), 0) << s.scene;
        // Western digits whatever the language.
        EXPECT_FALSE(text("todaySalesValue").contains(QChar(0x0660))) << s.scene;
        shoot(QString::fromLatin1(s.scene));
        expectNothingClipped(QString::fromLatin1(s.scene));
    }
}

} // namespace
} // namespace tamvoria::test
