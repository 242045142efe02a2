// MainShell: the frame around every routed page of the signed-in
// application. It works out the destinations the active person sees and the
// one the page in front highlights, navigates inside the tab in front, puts
// the desktop workspace (tabs and split view) around the main router's page,
// fills the sidebar's trailing section (the cloud badge's place and the
// switch-profile button) and holds the application-wide keyboard shortcuts.
// A change of the active profile resets the workspace to the main tab, so
// tabs opened under one role never stay open for another.
#pragma once

#include "core/workspace/shell_destinations.h"
#include "providers/provider_container.h"

#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace tamvoria {

class AdaptiveShell;
class AppRouter;
class PreferenceStore;
enum class CompanyFileProblem;
class CloudSyncBadge;
class WorkspaceArea;
class WorkspaceNotifier;

namespace main_shell_detail {
// The verdict of the check of every page run behind the window: a sound file
// owes it no more; a damaged one is told over `over` in `locale`'s language
// with the one answer of closing the application, and the next start checks
// it before the window.
void actOnCompanyFileCheck(CompanyFileProblem verdict, PreferenceStore& prefs, QWidget* over,
                           const QLocale& locale);
} // namespace main_shell_detail

// The label under the profile's name on the switch-profile button; Arabic in both languages.
QString profileRoleLabel(const QString& roleText, const QLocale& locale = QLocale(QLocale::Arabic));

class MainShell final : public QWidget {
    Q_OBJECT
  public:
    MainShell(ProviderContainer& container, AppRouter& mainRouter, const QLocale& locale,
              QWidget* parent = nullptr);
    ~MainShell() override;

    const std::vector<ShellDestination>& destinations() const { return _destinations; }
    int selectedIndex() const { return _selected; }
    AdaptiveShell& adaptiveShell() const { return *_adaptive; }
    WorkspaceArea& workspaceArea() const { return *_area; }
    WorkspaceNotifier& workspace() const { return _workspace; }

    // The router of the tab in front: the active tab's own on a desktop width,
    // else (and for the main tab) the main router.
    AppRouter& frontRouter() const;
    QString frontLocation() const;
    // Navigates inside the tab in front, replacing its page stack.
    void goTo(const QString& path);
    // Ctrl+K and the sidebar's search box.
    void openSearch();

    // Where the global search dialog is connected: called by openSearch.
    void setSearchAction(std::function<void()> action) { _searchAction = std::move(action); }
    // The empty container at the top of the sidebar's trailing section
    // ("shellCloudBadgeSlot") that receives the cloud badge.
    QWidget* cloudBadgeSlot() const { return _cloudBadgeSlot; }
    // The empty container above the body ("shellViewerBannerSlot"), shown in
    // viewer mode, that receives the viewer banner.
    QWidget* viewerBannerSlot() const { return _viewerBannerSlot; }

    // How long after the shell first shows the daily backup starts.
    static constexpr int kAutoBackupDelayMs = 2000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void rebuild();
    void rebuildTrailing();
    void followFrontTab();
    void onProfileChanged();
    bool handleShortcut(const QKeyEvent& key, bool act);

    ProviderContainer& _container;
    AppRouter& _mainRouter;
    QLocale _locale;
    WorkspaceNotifier& _workspace;
    AdaptiveShell* _adaptive = nullptr;
    WorkspaceArea* _area = nullptr;
    QWidget* _trailing = nullptr;
    QWidget* _cloudBadgeSlot = nullptr;
    CloudSyncBadge* _cloudBadge = nullptr;
    QWidget* _switchProfileHost = nullptr;
    QWidget* _viewerBannerSlot = nullptr;
    std::vector<ShellDestination> _destinations;
    int _selected = 0;
    std::function<void()> _searchAction;
    std::optional<QString> _profileId;
    QPointer<QObject> _followedTab;
    QMetaObject::Connection _followConnection;
    std::vector<ProviderSubscription> _subscriptions;
    bool _startedSideJobs = false;
};

} // namespace tamvoria
