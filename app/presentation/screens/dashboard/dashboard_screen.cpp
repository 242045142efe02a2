// The dashboard screen: its frame, what it follows and how it builds its body.
#include "presentation/screens/dashboard/dashboard_screen.h"

#include "core/providers/dashboard_providers.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/widgets/adaptive_layout.h"
#include "main/startup_marks.h"
#include "presentation/screens/dashboard/dashboard_arrangement.h"
#include "presentation/screens/dashboard/dashboard_chrome.h"
#include "presentation/screens/dashboard/dashboard_entry_points.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/pull_to_refresh.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_texts.h"
#include "presentation/widgets/dashboard/expense_pie_chart.h"
#include "presentation/widgets/dashboard/quick_actions.h"
#include "presentation/widgets/dashboard/recent_transactions.h"
#include "presentation/widgets/dashboard/revenue_chart.h"
#include "presentation/widgets/dashboard/stat_card.h"
#include "presentation/widgets/dashboard/today_hero_card.h"
#include "presentation/widgets/settings/backup_to_folder.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Keeps one page in step with the providers it listens to. The listeners end in rebuildChrome,
// rebuildBody, rebuildStatusBar or refreshAlerts, which read the current values again and ignore
// the ones handed to them. Until the first show has settled _desktop, the chrome and body builders
// return at once; showEvent therefore starts the figures first and follows the layout second. A
// build asked for while the page is not visible is noted in _bodyOwed and made good at the next
// show. The today card and the alerts holder outlive each body and wait under _parking between
// builds.
constexpr int kExpiryDays = 90;

// Content at most kDashboardMaxWidth wide, centred in the scroll area.
QWidget* centredDashboard(QWidget* content) {
    auto* outer = new QWidget();
    outer->setObjectName(QStringLiteral("dashboardBody"));
    auto* row = new QHBoxLayout(outer);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    // The stretches share the width 1 : 100 : 1, so of 1020 pixels the content gets about 1000 and
    // each side about 10. Once the content reaches its maximum width, the two sides split what is
    // left equally, which centres it.
    row->addWidget(content, 100);
    row->addStretch(1);
    return outer;
}

} // namespace

DashboardScreen::DashboardScreen(ProviderContainer& container, std::function<void(const QString&)> push,
                                 const QLocale& locale, QWidget* parent)
    : QWidget(parent), _container(container), _push(std::move(push)), _locale(locale) {
    setObjectName(QStringLiteral("dashboardScreen"));
    setAttribute(Qt::WA_StyledBackground);
    // Should the callback fire while the constructor still runs, rebuildBody stops at its first
    // check, because _desktop is empty, and does not touch the members created below.
    _currency = std::make_unique<FollowedCompanyCurrency>(container, [this] { rebuildBody(); });
    _root = new QVBoxLayout(this);
    _root->setContentsMargins(0, 0, 0, 0);
    _root->setSpacing(0);

    // The order of the pages matters: rebuildBody selects them by index, 0 for the spinner and 1
    // for the scroll area.
    _pages = new QStackedWidget(this);
    auto* loading = new QWidget(_pages);
    loading->setObjectName(QStringLiteral("dashboardLoading"));
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(40, QColor(), loading), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    _pages->addWidget(loading);
    _scroll = new PullToRefreshArea(_pages);
    _scroll->setObjectName(QStringLiteral("dashboardScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setOnRefresh([this] { return notifier().loadDashboard(); });
    _pages->addWidget(_scroll);
    _root->addWidget(_pages, 1);

    // Never shown and in no layout. Whatever is parked here stays out of sight, yet still has an
    // owner that deletes it with the screen.
    _parking = new QWidget(this);
    _parking->hide();
    _today = new TodayHeroCard(
        container,
        {.navigate = [this](const QString& location) { _push(location); },
         .openShiftSheet = [this] { _container.read(dashboardEntryPointsProvider).showShiftSheet(this); }},
        _parking);
    _alertsHolder = new QWidget(_parking);
    _alertsHolder->setObjectName(QStringLiteral("alertsSection"));
    auto* alertsLayout = new QVBoxLayout(_alertsHolder);
    alertsLayout->setContentsMargins(0, 0, 0, 0);

    // The "New" button stands in its own band under the content, never over
    // it: in a narrow pane a floating button covered whatever scrolled under it.
    _fabBand = new QWidget(this);
    _fabBand->setObjectName(QStringLiteral("dashboardFabBand"));
    auto* band = new QHBoxLayout(_fabBand);
    band->setContentsMargins(16, 8, 16, 16);
    band->addStretch(1);
    // Starts without actions, in a hidden band; rebuildChrome fills in the choices the role may
    // use and decides whether the band shows.
    _fab = new QuickAddFab({}, _locale, _fabBand);
    band->addWidget(_fab);
    _fabBand->hide();
    _root->addWidget(_fabBand);

    const auto rebuild = [this](const auto&) { rebuildBody(); };
    _subscriptions.push_back(container.listen(workspacePreferencesProvider, rebuild));
    _subscriptions.push_back(container.listen(businessProfileProvider, [this](const auto&) {
        refreshAlerts();
        rebuildBody();
    }));
    // A profile switch also resets the workspace around this page: the chrome
    // is rebuilt once that is done, never in the middle of it.
    _subscriptions.push_back(container.listen(activeRoleProvider, [this](const auto&) {
        // The timer has this screen as its context, so the call is dropped if the screen is
        // destroyed before it runs.
        QTimer::singleShot(0, this, [this] {
            rebuildChrome();
            refreshAlerts();
            rebuildBody();
        });
    }));
    // The sync state appears in the status bar as well as at the top; rebuildChrome renews both,
    // as it ends in rebuildStatusBar.
    _subscriptions.push_back(container.listen(syncStatusProvider, [this](const auto&) { rebuildChrome(); }));
    _subscriptions.push_back(
        container.listen(backupStatusProvider, [this](const auto&) { refreshAlerts(); }));
    _subscriptions.push_back(
        container.listen(nearExpiryProductsProvider(kExpiryDays), [this](const auto&) { refreshAlerts(); }));
    refreshAlerts();
}

DashboardScreen::~DashboardScreen() = default;

DashboardNotifier& DashboardScreen::notifier() const {
    return _container.read(dashboardNotifierProvider);
}

void DashboardScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Asked before startFollowingFigures, which brings the notifier into the container and would
    // make the answer true on every first show.
    const bool heldBefore = _container.contains(dashboardNotifierProvider);
    // What came while another tab was in front is caught up before the first
    // frame: a write starts the figures' load (the body shows its progress),
    // anything else the body builds again now.
    setPaused(_subscriptions, false);
    startFollowingFigures();
    followLayout();
    // The flag is cleared before the builders run, as they set it again themselves when the page
    // is not visible. Qt already counts the widget as visible inside showEvent, so both get past
    // that check here.
    if (std::exchange(_bodyOwed, false)) {
        rebuildBody();
        rebuildStatusBar();
    } else if (_followingFigures && notifier().state().isLoading) {
        // With a load under way this only switches to the spinner page; the figures' listener
        // builds the body when the load ends.
        rebuildBody();
    }
    if (_firstFrameSeen)
        return;
    _firstFrameSeen = true;
    // Figures read before this page opened get a fresh look once the first
    // frame is up; figures this show started reading are fresh already, and a
    // second read behind them would only hold the first open back.
    if (heldBefore)
        QTimer::singleShot(0, this, [this] { notifier().loadDashboard(); });
}

void DashboardScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Behind another tab the dashboard reads nothing and builds nothing; it
    // catches up when it is shown again.
    setPaused(_subscriptions, true);
}

// Runs its body once, at the first show; a second pass would add the same listeners again. The
// flag is also what lets followLayout choose a layout and refreshAlerts read the figures, so it
// has to be set before the refreshAlerts call at the end.
void DashboardScreen::startFollowingFigures() {
    if (_followingFigures)
        return;
    _followingFigures = true;
    // The figures start from the posted totals of the whole history: a page
    // built behind the loading screen must not queue that read ahead of the
    // look-ups that open the window.
    _subscriptions.push_back(_container.listen(dashboardNotifierProvider, [this](const auto&) {
        rebuildBody();
        rebuildStatusBar();
        refreshAlerts();
    }));
    // Every figure follows each committed write, as the lists do: a quick
    // expense moves the cash and the expenses at once, not after a refresh.
    _subscriptions.push_back(
        _container.listen(dataRevisionProvider, [this](const auto&) { notifier().reloadAfterChange(); }));
    refreshAlerts();
}

void DashboardScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    followLayout();
}

// Called on each resize and each show. Sizes that arrive before the first show are ignored, since
// building the body would read the figures too early.
void DashboardScreen::followLayout() {
    if (!_followingFigures)
        return;
    const bool desktop = useDesktopLayout(this);
    // An empty _desktop equals neither true nor false, so the first call always builds. After that
    // only a change counts: with true held, another true returns here and a false goes on.
    if (_desktop == desktop)
        return;
    // Stored before the rebuilds, because both read the layout from this member.
    _desktop = desktop;
    rebuildChrome();
    rebuildBody();
}

void DashboardScreen::rebuildChrome() {
    // Tests whether a layout has been chosen at all, not whether it is the narrow one; *_desktop
    // below is the choice itself.
    if (!_desktop)
        return;
    const AsyncValue<SyncStatus> sync = _container.read(syncStatusProvider);
    const AppRole role = _container.read(activeRoleProvider);
    const DashboardChromeActions actions{
        .push = _push, .refresh = [this] { notifier().loadDashboard(); }, .role = role};
    // Deleting the old bar also takes it out of the layout, so the new one can go in at index 0,
    // above the pages. On the first pass the pointer is null and nothing happens.
    delete _top;
    _top = *_desktop ? dashboardToolbar(sync, _locale, actions) : dashboardAppBar(sync, _locale, actions);
    _top->setParent(this);
    _root->insertWidget(0, _top);
    _top->show();
    // `allowedBy` is where the choice leads in the end: the invoice choices
    // open the list, where a new invoice of either kind starts.
    const auto offered = [this, role](const char* location, const char* allowedBy) -> std::function<void()> {
        // An empty function marks a choice this role may not use. If the role is barred from both
        // routes, all three are empty and the band has nothing to offer.
        if (!RolePermissions::canAccessRoute(role, QString::fromLatin1(allowedBy)))
            return {};
        return [this, to = QString::fromLatin1(location)] { _push(to); };
    };
    _fab->setActions({.salesInvoice = offered("/invoices", "/invoices/new"),
                      .purchaseInvoice = offered("/invoices", "/invoices/new"),
                      .journalEntry = offered("/transactions/new", "/transactions/new")});
    // The desktop layout never shows the band, whatever the role may do.
    _fabBand->setVisible(!*_desktop && _fab->offersAny());
    rebuildStatusBar();
}

// Replaces the bar as a whole. While the page is hidden it shares _bodyOwed with the body, and the
// next show then builds both.
void DashboardScreen::rebuildStatusBar() {
    if (!isVisible()) {
        _bodyOwed = true;
        return;
    }
    delete _statusBar;
    // Cleared at once because the narrow layout returns just below without a new bar; the next
    // call would otherwise delete the old one twice.
    _statusBar = nullptr;
    if (!_desktop || !*_desktop)
        return;
    const DashboardState& state = notifier().state();
    _statusBar =
        dashboardStatusBar(lastUpdateText(state.lastRefresh, _container.read(clockProvider).now(), _locale),
                           int(state.transactions.size()), _container.read(syncStatusProvider), _locale);
    _statusBar->setParent(this);
    _root->addWidget(_statusBar);
    _statusBar->show();
}

// Gathers the inputs from several providers, has dashboardAlerts turn them into a list and
// replaces the widget only if that list changed. It may run before the figures are followed, and
// then works without them.
void DashboardScreen::refreshAlerts() {
    DashboardAlertInputs in;
    if (const auto& backup = _container.read(backupStatusProvider); backup.status() == AsyncStatus::data) {
        in.backupReminder = backup.value().needsExternalBackupReminder;
        in.autoBackupFailed = backup.value().autoBackupFailedAt.has_value();
    }
    in.settingsReachable =
        RolePermissions::canAccessRoute(_container.read(activeRoleProvider), QStringLiteral("/settings"));
    // Until the first show the notifier is left alone, as reading it here would start the figures'
    // load early.
    if (_followingFigures)
        in.stats = notifier().state().stats;
    in.expiryAlertEnabled =
        _container.read(businessProfileProvider).hasScreen(ExtraScreen::dashboardExpiryAlert);
    if (in.expiryAlertEnabled) {
        // Takes the same number of days as the listener in the constructor, so that the list read
        // here is the one whose changes lead back here.
        const auto& expiring = _container.read(nearExpiryProductsProvider(kExpiryDays));
        if (expiring.status() == AsyncStatus::data) {
            std::vector<QDateTime> dates;
            // Products without an expiry date are skipped: three products of which two carry a
            // date give two entries.
            for (const Product& p : expiring.value())
                if (p.expiryDate)
                    dates.push_back(*p.expiryDate);
            in.expiryDates = std::move(dates);
        }
    }
    in.now = _container.read(clockProvider).now();
    std::vector<DashboardAlert> alerts = dashboardAlerts(in, _locale);
    // The holder contains one widget for any non-empty list and none for an empty one. The count
    // is checked along with the list so that equal alerts are skipped only when the holder really
    // matches them.
    if (alerts == _alerts && _alertsHolder->layout()->count() == (alerts.empty() ? 0 : 1))
        return;
    _alerts = std::move(alerts);
    QLayout* layout = _alertsHolder->layout();
    // takeAt hands over the layout item but does not delete the widget in it, so both are deleted
    // here.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!_alerts.empty())
        layout->addWidget(new AlertsWidget(
            _alerts,
            [this](const DashboardAlert& alert) {
                // The folder backup takes precedence over a route; an alert with neither does
                // nothing when chosen.
                if (alert.action == AlertAction::backUpToFolder)
                    backUpToChosenFolder(&_container, this);
                else if (alert.route)
                    _push(*alert.route);
            },
            _locale, _alertsHolder));
}

void DashboardScreen::runQuickAction(const DashboardQuickActionItem& item) {
    if (item.target == QuickActionTarget::expenseDialog)
        _container.read(dashboardEntryPointsProvider).showExpenseDialog(this);
    else
        _push(item.route);
}

// Brings the today card up to date first, then either shows the spinner, notes the build as owed,
// or puts a new body together around the two lasting widgets. The card is thus current even when
// no body is built.
void DashboardScreen::rebuildBody() {
    if (!_desktop)
        return;
    const DashboardState& state = notifier().state();
    const WorkspacePreferences& prefs = _container.read(workspacePreferencesProvider).state();
    const AppRole role = _container.read(activeRoleProvider);
    // Without figures the card gets no balance rather than 0, which would read as an empty till.
    _today->setCashBalance(state.stats ? std::optional<double>(state.stats->cashBalance) : std::nullopt);
    _today->setShowNewSale(prefs.showPosShortcut && RolePermissions::canAccessRoute(role, QStringLiteral("/pos")));
    // The sections are written with the currency code, so an unknown currency holds the body back
    // just as a running load does. The previous body stays in the scroll area behind the spinner.
    if (state.isLoading || !_currency->isKnown()) {
        _pages->setCurrentIndex(0);
        return;
    }
    // Built when shown: behind another tab a sale would build it for nobody.
    if (!isVisible()) {
        // Pausing the listeners does not cover each way in: the currency's callback is not among
        // _subscriptions, and the delayed call after a role change can run once the page is
        // hidden.
        _bodyOwed = true;
        return;
    }
    ++_bodyBuilds;
    // Read before the content is replaced and put back at the end, so that a rebuild does not
    // throw the reader to the top.
    const int scrolled = _scroll->verticalScrollBar()->value();
    // QScrollArea deletes its old widget when given a new one. The two lasting widgets must leave
    // the old body before that, or they would be deleted with it.
    _today->setParent(_parking);
    _alertsHolder->setParent(_parking);

    const bool desktop = *_desktop;
    const auto navigate = [this](const QString& location) { _push(location); };
    const auto run = [this](const DashboardQuickActionItem& item) { runQuickAction(item); };
    const auto items = dashboardQuickActions(prefs, role, _container.read(businessProfileProvider), _locale);
    DashboardSections s;
    s.today = _today;
    s.metrics = metricsSection(state.stats, _currency->code(), _locale, navigate);
    if (desktop)
        s.quickActions = quickActionsCard(items, run, _locale);
    else if (!items.empty())
        s.quickActions = new QuickActionsRow(items, primaryColor(this), run);
    if (!state.chartData.empty())
        s.revenueChart =
            new RevenueExpenseChart(monthlyDataFrom(state.chartData, _locale), _currency->code(), nullptr, _locale);
    if (!state.expenses.empty())
        s.expensePie = new ExpensePieChart(expenseCategoriesFrom(state.expenses, _locale), nullptr, _locale);
    s.alerts = _alertsHolder;
    s.recent = recentTransactionsSection(recentTransactionsFrom(state.transactions), _currency->code(),
                                         _container.read(clockProvider).now(), navigate, nullptr, _locale);
    QWidget* content = desktop ? desktopDashboardContent(s, prefs) : narrowDashboardContent(s, prefs);
    // A section the arrangement did not place has no parent, and so nobody to delete it. The today
    // card and the alerts are not in this list because they are used again.
    for (QWidget* section : {s.metrics, s.quickActions, s.revenueChart, s.expensePie, s.recent})
        if (section && !section->parent())
            delete section;
    // Left without a parent, these would open as windows of their own at the show() calls below.
    // Under the hidden _parking the same calls stay without visible effect.
    for (QWidget* lasting : {static_cast<QWidget*>(_today), _alertsHolder})
        if (!lasting->parent())
            lasting->setParent(_parking);
    _scroll->setWidget(desktop ? centredDashboard(content) : content);
    // Changing a widget's parent hides it, so both have to be shown again after the move.
    _today->show();
    _alertsHolder->show();
    _pages->setCurrentIndex(1);
    // The scroll bar limits the value to its range: a position of 600 in a range that ends at 400
    // becomes 400.
    _scroll->verticalScrollBar()->setValue(scrolled);
    markStartupWhenPainted(_scroll->viewport(), "dashboard");
}

} // namespace tamvoria
