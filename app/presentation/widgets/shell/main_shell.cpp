// The main shell: destinations, navigation in the tab in front, the trailing
// section, the workspace reset on a profile change, and the shortcuts.
#include "presentation/widgets/shell/main_shell.h"

#include "core/localization/app_text.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/router/app_router.h"
#include "core/theme/themed_icons.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/cloud_sync_badge.h"
#include "core/widgets/key_hint.h"
#include "core/workspace/workspace_state.h"
#include "core/platform/preference_store.h"
#include "presentation/router/route_pages.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "presentation/widgets/search/global_search_dialog.h"
#include "presentation/widgets/shell/adaptive_shell.h"
#include "presentation/widgets/shell/workspace_area.h"
#include "providers/business_profile_provider.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "tables/local_profiles.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

// Ties the signed-in frame to the workspace: a destination chosen in the navigation goes to the
// router of the tab in front on a desktop width, and to the main router otherwise. Changes of
// width, workspace, location, role, preferences and business profile all end in rebuild(), which
// works out the destinations anew and hands them to the frame. A change of the active profile
// passes through onProfileChanged() first, which may reset the workspace. Keys come in through a
// filter on the whole application and are matched against the page's key hints before the shell's
// own shortcuts. The first show starts the side jobs, among them the check that can end the
// program over a damaged company file.
QString profileRoleLabel(const QString& roleText, const QLocale& locale) {
    if (roleText == QStringLiteral("cashier"))
        return AppText::of(locale, QStringLiteral("كاشير"));
    if (roleText == QStringLiteral("accountant"))
        return AppText::of(locale, QStringLiteral("محاسب"));
    return AppText::of(locale, QStringLiteral("مالك"));
}

MainShell::MainShell(ProviderContainer& container, AppRouter& mainRouter, const QLocale& locale,
                     QWidget* parent)
    : QWidget(parent), _container(container), _mainRouter(mainRouter), _locale(locale),
      _workspace(container.read(workspaceProvider)) {
    setObjectName(QStringLiteral("mainShell"));
    // It holds the keys when nothing else does (its shortcuts work at once),
    // but is never a Tab stop: nothing shows where it stands.
    setFocusPolicy(Qt::ClickFocus);
    // Tabs build their pages in this shell's language; tabs kept from before are built again.
    _workspace.setPageFactories(makeRoutePageFactory(locale, &container), makeRouteErrorPageFactory(locale));
    _workspace.rebuildRouters();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _viewerBannerSlot = new QWidget(this);
    _viewerBannerSlot->setObjectName(QStringLiteral("shellViewerBannerSlot"));
    (new QVBoxLayout(_viewerBannerSlot))->setContentsMargins(0, 0, 0, 0);
    _viewerBannerSlot->setVisible(container.read(viewerModeProvider));
    column->addWidget(_viewerBannerSlot);

    _area = new WorkspaceArea(_workspace, mainRouter, mainRouter.view(), locale);
    _adaptive = new AdaptiveShell(_area, locale, this);
    column->addWidget(_adaptive, 1);
    // The index counts in _destinations, which rebuild() keeps in the same order as the list it
    // gives the navigation. With five destinations 0 to 4 pass; -1 or 5 does nothing.
    _adaptive->onDestinationSelected = [this](int index) {
        if (index >= 0 && size_t(index) < _destinations.size())
            goTo(_destinations[size_t(index)].path);
    };
    _adaptive->onSearch = [this] { openSearch(); };
    // The callbacks look up the width class and the front router when they are called, not when
    // the dialog opens, so a window resized or a tab switched meanwhile is taken into account.
    _searchAction = [this] {
        showGlobalSearch(
            window(), _container,
            GlobalSearchNavigation{
                .useDesktopLayout = [this] { return _adaptive->widthClass() == WidthClass::desktop; },
                .openTab = [this](const QString& location) { _workspace.openTab(location); },
                .push = [this](const QString& location) { frontRouter().push(location); },
            });
    };

    _trailing = new QWidget;
    _trailing->setObjectName(QStringLiteral("shellTrailingColumn"));
    auto* trailing = new QVBoxLayout(_trailing);
    trailing->setContentsMargins(0, 0, 0, 0);
    trailing->setSpacing(6);
    _cloudBadgeSlot = new QWidget(_trailing);
    _cloudBadgeSlot->setObjectName(QStringLiteral("shellCloudBadgeSlot"));
    (new QVBoxLayout(_cloudBadgeSlot))->setContentsMargins(0, 0, 0, 0);
    trailing->addWidget(_cloudBadgeSlot);
    _cloudBadge = new CloudSyncBadge(_cloudBadgeSlot, _locale);
    _cloudBadgeSlot->layout()->addWidget(_cloudBadge);
    // Holds the switch-profile row. rebuildTrailing() empties and refills this host, while the
    // column around it stays, so setTrailing() is needed just once.
    _switchProfileHost = new QWidget(_trailing);
    auto* hostLayout = new QVBoxLayout(_switchProfileHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    trailing->addWidget(_switchProfileHost);
    _adaptive->setTrailing(_trailing);

    connect(_adaptive, &AdaptiveShell::widthClassChanged, this, [this] { rebuild(); });
    connect(&_workspace, &WorkspaceNotifier::changed, this, [this] { rebuild(); });
    connect(&_mainRouter, &AppRouter::locationChanged, this, [this] { rebuild(); });
    // Generic because each provider passes a value of its own type; the value is ignored, as
    // rebuild() reads what it needs from the container.
    auto onChange = [this](const auto&) { rebuild(); };
    _subscriptions.push_back(container.listen(workspacePreferencesProvider, onChange));
    _subscriptions.push_back(container.listen(businessProfileProvider, onChange));
    _subscriptions.push_back(container.listen(activeRoleProvider, onChange));
    // The active profile has its own handler because a different profile must also reset the
    // workspace and redraw the trailing section, which rebuild() leaves alone.
    _subscriptions.push_back(
        container.listen(activeProfileProvider, [this](const auto&) { onProfileChanged(); }));
    if (const auto& profile = container.read(activeProfileProvider))
        _profileId = profile->id;

    qApp->installEventFilter(this);
    // Both calls are needed for the first display: rebuild() does not fill the trailing section.
    rebuildTrailing();
    rebuild();
}

MainShell::~MainShell() {
    // Ends the filtering before the members are torn down, since handleShortcut() reads the frame,
    // the workspace and the main router.
    qApp->removeEventFilter(this);
}

// Worked out on each call, so don't keep the reference: the answer changes with the width class
// and the active tab. On a desktop width without an active tab, or with one that has no router
// yet, the main router stands in.
AppRouter& MainShell::frontRouter() const {
    if (_adaptive->widthClass() == WidthClass::desktop) {
        if (WorkspaceTab* tab = _workspace.state().active(); tab && tab->router())
            return *tab->router();
    }
    return _mainRouter;
}

QString MainShell::frontLocation() const {
    return frontRouter().location();
}

void MainShell::goTo(const QString& path) {
    frontRouter().go(path);
}

void MainShell::openSearch() {
    if (_searchAction)
        _searchAction();
}

void MainShell::onProfileChanged() {
    const auto& profile = _container.read(activeProfileProvider);
    const std::optional<QString> id = profile ? std::optional<QString>(profile->id) : std::nullopt;
    // Compares ids, not whole profiles. Going from profile A to none, or from A to B, resets the
    // workspace; a new name under the same id leaves the tabs alone and still redraws the row
    // below.
    if (id != _profileId) {
        _profileId = id;
        _workspace.reset();
    }
    rebuildTrailing();
    rebuild();
}

void MainShell::rebuildTrailing() {
    _cloudBadge->refresh();
    QLayout* layout = _switchProfileHost->layout();
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            // Hidden at once because deleteLater() waits for the event loop; until then the old
            // row would still show beside the new one.
            w->hide();
            w->deleteLater(); // the tap that cleared the profile is still on the stack
        }
        // takeAt() hands the layout item to the caller, and deleting the item does not delete its
        // widget.
        delete item;
    }
    const auto& profile = _container.read(activeProfileProvider);
    _switchProfileHost->setVisible(profile.has_value());
    if (!profile)
        return;
    auto* button = new TapRow;
    button->setObjectName(QStringLiteral("shellSwitchProfileButton"));
    button->setProperty("navRow", true);
    auto* row = new QHBoxLayout(button);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);
    row->addWidget(themedIconLabel(AppIcon::swapHoriz, 20, IconTone::muted, button));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* name =
        styledLabel(QString(), TextStyle::bodyMedium, button, QColor(), QStringLiteral("shellProfileName"));
    name->setWordWrap(false);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setMinimumWidth(40);
    // Ignored keeps a long name from widening the sidebar: the label takes the width it is given,
    // down to the 40-pixel minimum.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Measured with the bold font the label now has; the regular font's metrics would misjudge the
    // width. A name 200 pixels wide is cut to fit 150 with an ellipsis, and the tooltip keeps it
    // whole.
    name->setText(QFontMetrics(bold).elidedText(profile->name, Qt::ElideRight, 150));
    name->setToolTip(profile->name);
    texts->addWidget(name);
    // Any role text other than "cashier" and "accountant" shows the owner's label.
    QLabel* role = styledLabel(profileRoleLabel(profile->role, _locale), TextStyle::labelSmall, button,
                               QColor(), QStringLiteral("shellProfileRole"));
    role->setProperty("tone", QStringLiteral("muted"));
    texts->addWidget(role);
    row->addLayout(texts, 1);
    // The arrow points out of the reading direction's end: mirrored in Arabic.
    QLabel* logout = themedIconLabel(AppIcon::logout, 20, IconTone::muted, button);
    logout->setObjectName(QStringLiteral("shellLogoutIcon"));
    row->addWidget(logout);
    // Clearing the profile is the whole action: the listener on activeProfileProvider then runs
    // onProfileChanged(), which resets the workspace and removes this very row.
    connect(button, &TapRow::tapped, this,
            [this] { setState(_container, activeProfileProvider, std::optional<LocalProfile>()); });
    layout->addWidget(button);
}

// Keeps one connection, to the tab whose router frontRouter() would return, so that moving inside
// that tab updates the selected destination. When the main router is in front nothing is followed
// here, because the constructor already listens to it.
void MainShell::followFrontTab() {
    WorkspaceTab* tab =
        _adaptive->widthClass() == WidthClass::desktop ? _workspace.state().active() : nullptr;
    if (tab && !tab->router())
        tab = nullptr;
    if (_followedTab == tab)
        return;
    // Without this the tab left behind would go on causing rebuilds.
    disconnect(_followConnection);
    _followedTab = tab;
    if (tab)
        _followConnection = connect(tab, &WorkspaceTab::locationChanged, this, [this] { rebuild(); });
}

// Safe to repeat, as it derives everything from current state. The order matters: the selected
// index is searched for in the list just built, and both go to the navigation together.
void MainShell::rebuild() {
    followFrontTab();
    const AppRole role = _container.read(activeRoleProvider);
    _destinations = shellDestinations({.role = role,
                                       .preferences = _container.read(workspacePreferencesProvider).state(),
                                       .profile = _container.read(businessProfileProvider),
                                       .locale = _locale});
    _selected = selectedDestinationIndex(frontRouter().locations(), _destinations);
    std::vector<AdaptiveDestination> shown;
    shown.reserve(_destinations.size());
    // The navigation gets just the part it draws; the paths stay in _destinations for
    // onDestinationSelected.
    for (const ShellDestination& d : _destinations)
        shown.push_back(d.destination);
    _adaptive->setDestinations(shown, _selected);
    // Outside the shell's routes (sign-in, the profile picker) the page stands alone.
    const bool inShell = _mainRouter.state().inShell;
    _adaptive->setNavigationVisible(inShell);
    // Not compact in one case alone: a desktop width inside the shell's routes. A tablet width, or
    // the sign-in page on a wide window, makes the area compact.
    _area->setCompact(!inShell || _adaptive->widthClass() != WidthClass::desktop);
}

void MainShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The shortcuts work without a first click.
    if (!QApplication::focusWidget() || !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    // A widget can be shown many times, for instance after being hidden; the flag keeps the jobs
    // from being subscribed to twice.
    if (!_startedSideJobs) {
        _startedSideJobs = true;
        // Once the cloud's credentials are read the badge knows whether there is an account.
        _subscriptions.push_back(_container.listen(cloudSyncInitProvider, [this](const auto&) {
            if (_cloudBadge)
                _cloudBadge->refresh();
        }));
        _subscriptions.push_back(_container.listen(legacyDebtRepairProvider, [](const auto&) {}));
        _subscriptions.push_back(_container.listen(searchReadAheadProvider, [](const auto&) {}));
        // The file a crash left with its log opened at once; its pages are checked behind the window.
        _subscriptions.push_back(_container.listen(companyFileCheckProvider, [this](const auto& checked) {
            // Two tests, because the check may have no value yet and a value may carry no verdict;
            // neither case touches the preferences or opens a dialog.
            if (const auto* verdict = checked.valueOrNull(); verdict && *verdict)
                main_shell_detail::actOnCompanyFileCheck(**verdict, _container.read(preferenceStoreProvider),
                                                         window(), _locale);
        }));
        // The daily backup reads the whole file: it starts once the first page
        // had its moment, on a thread of its own.
        QTimer::singleShot(kAutoBackupDelayMs, this, [this] {
            // The timer is bound to the shell, so a shell destroyed during the delay starts no
            // backup.
            _subscriptions.push_back(_container.listen(autoBackupProvider, [](const auto&) {}));
            setState(_container, autoBackupStartedProvider, true);
        });
    }
}

namespace main_shell_detail {

// A verdict of none clears the mark in the preferences; any other verdict sets it and leaves
// closing the program as the one way on.
void actOnCompanyFileCheck(CompanyFileProblem verdict, PreferenceStore& prefs, QWidget* over,
                           const QLocale& locale) {
    const auto text = [&locale](const char* arabic) { return AppText::of(locale, QString::fromUtf8(arabic)); };
    const QString key = QString::fromLatin1(companyFileCheckKey);
    if (verdict == CompanyFileProblem::none) {
        prefs.remove(key);
        return;
    }
    // Nothing more may be written into a damaged file: the program ends, and
    // the next start checks every page before the window and offers the
    // company's copies, setting the damaged file aside.
    prefs.setString(key, QString::fromLatin1(checkBeforeWindow));
    auto* dialog = new AppDialog(
        over, QStringLiteral("damagedCompanyFileDialog"), text("ملف الشركة تالف"),
        text("وُجد تلف في صفحات ملف بيانات الشركة، فأُوقف العمل حتى لا يُكتب فيه شيء آخر. أغلق البرنامج ثم "
             "افتحه من جديد لتختار نسخة احتياطية سليمة تحل محله؛ يُحفظ الملف التالف جانباً ولا يُكتب فوقه."),
        /*dismissible=*/false);
    dialog->addButton(text("إغلاق التطبيق"), QDialog::Accepted, QStringLiteral("closeAppButton"), true);
    // finished comes with whatever result the dialog ends, so the exit does not depend on the
    // button's code.
    QObject::connect(dialog, &QDialog::finished, [] { exitApplication(0); });
    dialogAnswer(dialog);
}

// The shown control of `page` whose key hint is the key pressed: a command
// key (Ctrl with a key) or a function key alone; typing never reaches here.
QWidget* controlHintingKey(QWidget* page, const QKeyEvent& key) {
    // The keypad flag is dropped so that Ctrl+5 on the keypad matches a hint of Ctrl+5.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool functionKey = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
    // Ctrl+S, F5 and Ctrl+F5 pass; Ctrl+Shift+S, Shift+F5 and a plain S do not. Auto-repeat is
    // refused so that a held key presses the control once.
    if (!page || key.isAutoRepeat() || !(mods == Qt::ControlModifier || (functionKey && mods == Qt::NoModifier)))
        return nullptr;
    const QKeySequence pressed(QKeyCombination(mods, Qt::Key(key.key())));
    // Searches all descendants and takes the first match. isVisible() is false under a hidden
    // parent, so controls on a covered page of a stack don't answer.
    for (QWidget* w : page->findChildren<QWidget*>()) {
        const QVariant hint = w->property(kKeyHintProperty);
        if (hint.isValid() && w->isVisible() && w->isEnabled() &&
            QKeySequence::fromString(hint.toString(), QKeySequence::PortableText) == pressed)
            return w;
    }
    return nullptr;
}

// A TappableFrame is no QAbstractButton and has no click(), so its signal is emitted directly.
void pressControl(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->click();
    else if (auto* frame = qobject_cast<TappableFrame*>(control))
        emit frame->tapped();
}

} // namespace main_shell_detail

// Returns whether the shell claims the key. With act false it must change nothing, because
// eventFilter() asks first and acts on the later key press. Page hints come first, so a page
// control hinting Ctrl+K wins over the search.
bool MainShell::handleShortcut(const QKeyEvent& key, bool act) {
    using namespace main_shell_detail;
    // A key a control of the page in front names in its hint presses that control.
    if (_mainRouter.state().inShell) {
        if (QWidget* control = controlHintingKey(frontRouter().currentPage(), key)) {
            if (act)
                pressControl(control);
            return true;
        }
    }
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool command = mods.testFlag(Qt::ControlModifier) || mods.testFlag(Qt::MetaModifier);
    // Alt is refused because AltGr arrives as Ctrl+Alt on Windows; without this, a backslash typed
    // with AltGr would toggle the split.
    if (!command || mods.testFlag(Qt::AltModifier))
        return false;
    const bool shift = mods.testFlag(Qt::ShiftModifier);
    const int k = key.key();
    if (k == Qt::Key_K && !shift) {
        if (act)
            openSearch();
        return true;
    }
    // The search above works at any width and outside the shell's routes; the tab shortcuts below
    // need the desktop width and a page inside the shell.
    if (_adaptive->widthClass() != WidthClass::desktop || !_mainRouter.state().inShell)
        return false;
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    // Qt reports Shift+Tab as Key_Backtab, so either sign means backwards: Ctrl+Tab calls
    // cycle(false), Ctrl+Shift+Tab calls cycle(true). Meta alone is not enough here, unlike for
    // the letters.
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab) && ctrl) {
        if (act)
            _workspace.cycle(shift || k == Qt::Key_Backtab);
        return true;
    }
    // Stands after the Tab case, where Shift chooses the direction; from here on a key with Shift
    // is left to others.
    if (shift)
        return false;
    if (k == Qt::Key_T) {
        if (act)
            _workspace.openTab();
        return true;
    }
    if (k == Qt::Key_W) {
        if (act)
            _area->closeTab(_workspace.state().activeId);
        return true;
    }
    if (k == Qt::Key_Backslash) {
        if (act)
            _workspace.toggleSplit();
        return true;
    }
    return false;
}

bool MainShell::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // The filter sees events of every object in the application's thread. The widget test makes
    // the cast below valid, and the window test leaves dialogs and other windows their own keys.
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && watched->isWidgetType() &&
        isVisible() && static_cast<QWidget*>(watched)->window() == window()) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Taken before any widget: Ctrl+Tab never moves the focus, a field never eats Ctrl+K.
        if (type == QEvent::ShortcutOverride) {
            if (handleShortcut(*key, false)) {
                // Accepting the override tells Qt to deliver the key as a normal press instead of
                // firing a QShortcut; that press then comes back through this filter and does the
                // work.
                event->accept();
                return true;
            }
        } else if (handleShortcut(*key, true)) {
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tamvoria
