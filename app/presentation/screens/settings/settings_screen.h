// SettingsScreen: where the person who runs the installation sees and changes
// the company's settings ("/settings"; "/settings?section=cloud" opens the
// cloud section). It keeps no settings of its own: each section writes
// through the state holders and services of its own file.
//
// Layouts, chosen anew on every resize: at a window width of 1200 or more the
// desktop layout (the toolbar, then the 280-pixel sidebar beside the pane of
// the selected section); below it the phone list, whose rows open the cloud,
// data, audit-log, fiscal-period and profile-management sections each as a
// page of its own over the list, so every section is reached at every width.
// The selected section survives a change of layout and of language; a theme
// change builds the panes again in the new colours, keeping the section, the
// open phone groups and the open section page.
//
// States of the selected section: profile at creation, cloud when opened on
// the cloud section; a sidebar tap changes it. The package information is
// absent until the platform answers ("..." stands for the version meanwhile).
// Answers that arrive after the screen has gone change nothing.
#pragma once

#include "core/platform/package_info.h"
#include "presentation/router/route_pages.h"
#include "presentation/screens/settings/settings_section.h"
#include "providers/provider_kinds.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <exception>
#include <optional>
#include <vector>

class QStackedWidget;

namespace tamvoria {

class SettingsSidebar;
struct ScreenMessage;

// The section a new settings screen opens on, left by one that is rebuilt
// for another language; taken (and cleared) by the next screen.
extern const StateProvider<std::optional<SettingsSection>> settingsSectionCarryProvider;

class SettingsScreen final : public QWidget {
    Q_OBJECT
  public:
    SettingsScreen(const ScreenContext& context, bool openCloud, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    ProviderContainer& container() const { return _context.container; }
    AppRouter& router() const { return _context.router; }
    const QLocale& locale() const { return _context.locale; }
    bool isEnglish() const;
    // A looked-up text: the table's English in English, else as given.
    QString lookedUp(const QString& arabic) const;
    // A localised text: one of the two given.
    QString localised(const QString& arabic, const QString& english) const;

    SettingsSection section() const { return _section; }
    // Shows the section; choosing the selected one again changes nothing.
    void selectSection(SettingsSection section);
    bool usesDesktopLayout() const { return _desktop; }

    // The phone's page of a section, over the list (one at a time).
    void openSectionPage(SettingsSection section);
    void closeSectionPage();
    // The section whose page is over the list, if any.
    std::optional<SettingsSection> openPageSection() const;
    void openCloudPage() { openSectionPage(SettingsSection::cloud); }
    void closeCloudPage() { closeSectionPage(); }
    bool isCloudPageOpen() const { return openPageSection() == SettingsSection::cloud; }

    const std::optional<PackageInfo>& packageInfo() const { return _packageInfo; }
    // "..." until the package information arrives, then its version alone.
    QString versionText() const;

    // Which groups of the phone list are open, kept across its rebuilds.
    bool isPhoneGroupOpen(const QString& key) const { return _openPhoneGroups.contains(key); }
    void setPhoneGroupOpen(const QString& key, bool open);

    // The floating message over the screen's window.
    void showMessage(const ScreenMessage& message);
    // "خطأ: " and the failure as a shop owner can read it.
    QString failureText(std::exception_ptr failure) const;
    // The failure of a write in a floating error message.
    void showFailure(std::exception_ptr failure);

    // For tests and the panes: what is built now (null when not built).
    QWidget* currentPane() const { return _pane; }
    SettingsSidebar* sidebar() const;
    QWidget* phoneList() const { return _phoneList; }
    QWidget* cloudPage() const { return isCloudPageOpen() ? _sectionPage.data() : nullptr; }
    QWidget* sectionPage() const { return _sectionPage; }

  signals:
    void sectionChanged(SettingsSection section);
    void packageInfoChanged();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void applyLayout();
    void buildDesktop();
    void buildPhone();
    void showPane();
    void loadPackageInfo();
    void followAppearance();
    void rebuildForTheme();
    void scaleText();

    ScreenContext _context;
    bool _openCloud = false;
    bool _desktop = false;
    bool _shownOnce = false;
    SettingsSection _section = SettingsSection::profile;
    std::optional<PackageInfo> _packageInfo;
    QStackedWidget* _layouts = nullptr;
    QPointer<QWidget> _desktopPage;
    QPointer<QWidget> _phonePage;
    QPointer<SettingsSidebar> _sidebar;
    QPointer<QWidget> _contentCard;
    QPointer<QWidget> _pane;
    std::optional<SettingsSection> _paneSection;
    QPointer<QStackedWidget> _phoneStack;
    QPointer<QWidget> _phoneList;
    QPointer<QWidget> _sectionPage;
    SettingsSection _pageSection = SettingsSection::cloud;
    QSet<QString> _openPhoneGroups;
    std::pair<int, int> _look{-1, -1}; // theme and accent the pages were built in
    double _textScale = 1.0;
    std::vector<ProviderSubscription> _subscriptions;
    bool _rebuildQueued = false;
};

} // namespace tamvoria
