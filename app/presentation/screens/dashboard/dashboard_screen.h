// DashboardScreen: the home screen of the signed-in application (route "/").
// It shows the sections of the dashboard state, switched by the workspace
// flags, in the desktop layout (toolbar, body, status bar) from a window 1200
// pixels wide, else in the narrow layout (app bar, body, floating "جديد"
// button). Its sections follow:
//   - the dashboard state (month figures, charts, recent entries): on
//     opening, refresh, a pull, a change of company and each committed write;
//   - today's summary, the open shift and the expiry list: every write;
//   - the workspace flags, the role, the business type: at once.
// Hidden (another tab in front), it follows nothing and builds nothing; shown
// again, it loads once for the writes it missed and builds what changed
// before its first frame. While a load runs the body shows only a progress
// indicator. The screen
// keeps no figures of its own: a resize across 1200 pixels rebuilds the
// arrangement from the same state, without loading again.
#pragma once

#include "presentation/widgets/dashboard/alerts_widget.h"
#include "providers/provider_container.h"

#include <QLocale>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QStackedWidget;
class QVBoxLayout;

namespace tamvoria {

class DashboardNotifier;
class FollowedCompanyCurrency;
class PullToRefreshArea;
class QuickAddFab;
class TodayHeroCard;
struct DashboardQuickActionItem;

class DashboardScreen final : public QWidget {
    Q_OBJECT
  public:
    // push opens a location on the current navigation stack.
    DashboardScreen(ProviderContainer& container, std::function<void(const QString&)> push,
                    const QLocale& locale, QWidget* parent = nullptr);
    ~DashboardScreen() override;

    DashboardNotifier& notifier() const;
    // none before the screen first had a size
    std::optional<bool> isDesktopLayout() const { return _desktop; }
    const std::vector<DashboardAlert>& alerts() const { return _alerts; }
    TodayHeroCard* todayCard() const { return _today; }
    PullToRefreshArea* scrollArea() const { return _scroll; }
    int bodyBuilds() const { return _bodyBuilds; }

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void startFollowingFigures();
    void followLayout();
    void rebuildChrome();
    void rebuildBody();
    void rebuildStatusBar();
    void refreshAlerts();
    void runQuickAction(const DashboardQuickActionItem& item);

    ProviderContainer& _container;
    std::function<void(const QString&)> _push;
    QLocale _locale;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<bool> _desktop;
    bool _firstFrameSeen = false;
    bool _followingFigures = false; // from the first show on
    int _bodyBuilds = 0;
    bool _bodyOwed = false; // a change came while hidden: built when shown
    // The figures are written in it; the body waits for it as for its figures.
    std::unique_ptr<FollowedCompanyCurrency> _currency;
    std::vector<DashboardAlert> _alerts;

    QVBoxLayout* _root = nullptr;
    QWidget* _top = nullptr;
    QWidget* _statusBar = nullptr;
    QStackedWidget* _pages = nullptr;
    PullToRefreshArea* _scroll = nullptr;
    QWidget* _parking = nullptr; // holds the lasting sections while the body is built again
    TodayHeroCard* _today = nullptr;
    QWidget* _alertsHolder = nullptr;
    QWidget* _fabBand = nullptr;
    QuickAddFab* _fab = nullptr;
};

} // namespace tamvoria
