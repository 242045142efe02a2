// The settings screen's frame: the two layouts, the section, the cloud page,
// the version and the rebuild after a theme change.
#include "presentation/screens/settings/settings_screen.h"

#include "core/localization/app_text.h"
#include "core/providers/app_appearance_provider.h"
#include "core/ui_thread_future.h"
#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/page_stack_sizing.h"
#include "l10n/generated/app_localizations.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_section.h"
#include "presentation/screens/settings/settings_sidebar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/platform_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

// Keeps one selected section and shows it in one of two pages of a stacked widget, each built only
// when its layout is first needed: a desktop page with a sidebar and a pane, or a phone page whose
// own stack holds the list and at most one section page over it. Showing and resizing lead to
// applyLayout, which picks the page. selectSection moves the sidebar and the desktop pane, while
// openSectionPage tracks its section apart from the selected one. A new theme or accent throws
// both pages away and builds the current one again from the members that outlive them.
const StateProvider<std::optional<SettingsSection>> settingsSectionCarryProvider{
    "settingsSectionCarryProvider", [](ProviderRef&) { return std::optional<SettingsSection>(); }};

namespace settings_screen_detail {

// The vertical scroll position of the first scroll area under `root`.
int scrollOf(QWidget* root) {
    // A layout that was never built gives a null root, and the answer is then 0, so the caller
    // need not know which page exists.
    auto* area = root ? root->findChild<QScrollArea*>() : nullptr;
    return area ? area->verticalScrollBar()->value() : 0;
}

// The scroll bar clamps a value to its range, and fresh content has no range before its layout has
// run: 300 set at once would end as 0. The area is also the timer's context, so the call is
// dropped if the area is deleted first.
void restoreScroll(QWidget* root, int value) {
    auto* area = root ? root->findChild<QScrollArea*>() : nullptr;
    if (!area || value <= 0)
        return;
    // After the layout has given the content its height.
    QTimer::singleShot(0, area, [area, value] { area->verticalScrollBar()->setValue(value); });
}

} // namespace settings_screen_detail

SettingsScreen::SettingsScreen(const ScreenContext& context, bool openCloud, QWidget* parent)
    : QWidget(parent), _context(context), _openCloud(openCloud) {
    setObjectName(QStringLiteral("settingsScreen"));
    if (openCloud)
        _section = SettingsSection::cloud;
    // A screen built again for another language opens where the last one was.
    if (const auto carried = container().read(settingsSectionCarryProvider)) {
        // The carried section replaces the cloud section chosen just above. Clearing the provider
        // makes the hand-over work once; otherwise every later settings screen would open here
        // too.
        _section = *carried;
        setState(container(), settingsSectionCarryProvider, std::optional<SettingsSection>());
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _layouts = new QStackedWidget(this);
    sizeByCurrentPage(_layouts);
    layout->addWidget(_layouts);

    // The look at creation is the baseline for followAppearance, so a notification that leaves
    // theme and accent as they were causes no rebuild. No page is built in the constructor.
    const AppAppearanceSettings& look = container().read(appAppearanceProvider).state();
    _look = {int(look.themePreference), int(look.accentColor)};
    _textScale = look.textScale;
    _subscriptions.push_back(
        container().listen(appAppearanceProvider, [this](AppAppearanceNotifier&) { followAppearance(); }));
    loadPackageInfo();
}

SettingsScreen::~SettingsScreen() = default;

bool SettingsScreen::isEnglish() const {
    return languageCode(locale()) == QStringLiteral("en");
}

QString SettingsScreen::lookedUp(const QString& arabic) const {
    return AppText::of(locale(), arabic);
}

QString SettingsScreen::localised(const QString& arabic, const QString& english) const {
    return isEnglish() ? english : arabic;
}

void SettingsScreen::selectSection(SettingsSection section) {
    if (section == _section)
        return;
    // The section is stored first because showPane reads it. In the phone layout no pane is built
    // here; applyLayout notices the stale one on the next change to the desktop layout. The signal
    // goes out last, when sidebar and pane already agree.
    _section = section;
    if (_sidebar)
        _sidebar->setSelected(section);
    if (_desktop)
        showPane();
    emit sectionChanged(section);
}

void SettingsScreen::setPhoneGroupOpen(const QString& key, bool open) {
    if (open)
        _openPhoneGroups.insert(key);
    else
        _openPhoneGroups.remove(key);
}

SettingsSidebar* SettingsScreen::sidebar() const {
    return _sidebar;
}

QString SettingsScreen::versionText() const {
    return _packageInfo ? _packageInfo->version : QStringLiteral("...");
}

void SettingsScreen::showMessage(const ScreenMessage& message) {
    SnackBar::show(this, message);
}

// Only the prefix goes through the text table here; the rest is whatever friendlyError makes of
// the exception.
QString SettingsScreen::failureText(std::exception_ptr failure) const {
    return lookedUp(QStringLiteral("خطأ: ")) + friendlyError(failure);
}

void SettingsScreen::showFailure(std::exception_ptr failure) {
    showMessage({.text = failureText(failure), .tone = MessageTone::error, .durationMs = 4000});
}

void SettingsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void SettingsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayout();
    // The exchange lets only the first show pass, so hiding and showing the screen again does not
    // reopen the cloud page. The layout is tested once more when the timer fires, since the window
    // may have been resized by then.
    if (std::exchange(_shownOnce, true))
        return;
    // Opened on the cloud section: once the first frame is out, a phone
    // shows the cloud page over the list; a desktop shows the pane already.
    if (_openCloud)
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !_desktop)
                openCloudPage();
        });
}

void SettingsScreen::applyLayout() {
    if (!isVisible() && !_desktopPage && !_phonePage)
        return; // the width of the window is not known before the first show
    const bool desktop = useDesktopLayout(this);
    // Without this flag a phone-width window would build nothing: _desktop starts as false, the
    // phone answer is false too, and the comparison below would return early.
    const bool first = !_desktopPage && !_phonePage;
    if (desktop == _desktop && !first)
        return;
    _desktop = desktop;
    if (desktop) {
        // A page stays alive while the other layout is shown, so its state survives resizing. The
        // pane is replaced only if the selected section changed meanwhile, for example from
        // profile to data.
        if (!_desktopPage)
            buildDesktop();
        else if (_paneSection != _section)
            showPane();
        _layouts->setCurrentWidget(_desktopPage);
    } else {
        if (!_phonePage)
            buildPhone();
        _layouts->setCurrentWidget(_phonePage);
    }
}

void SettingsScreen::buildDesktop() {
    _desktopPage = new QWidget(_layouts);
    _desktopPage->setObjectName(QStringLiteral("settingsDesktopPage"));
    auto* column = new QVBoxLayout(_desktopPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QLabel* title =
        styledLabel(localised(QStringLiteral("الإعدادات"), QStringLiteral("Settings")), TextStyle::titleLarge,
                    _desktopPage, QColor(), QStringLiteral("settingsTitle"));
    QFont semiBold = title->font();
    semiBold.setWeight(QFont::DemiBold);
    title->setFont(semiBold);
    title->setWordWrap(false);
    column->addWidget(new DesktopToolbar({}, title, {}, _desktopPage));

    auto* row = new QHBoxLayout();
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    _sidebar = new SettingsSidebar(locale(), _desktopPage);
    // The sidebar is not visible yet, so its item takes the full highlight at once instead of
    // fading in.
    _sidebar->setSelected(_section);
    connect(_sidebar, &SettingsSidebar::sectionChosen, this, &SettingsScreen::selectSection);
    row->addWidget(_sidebar);
    auto* card = new QFrame(_desktopPage);
    card->setObjectName(QStringLiteral("settingsContent"));
    card->setProperty("card", true);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    // Must be set before showPane runs below, which does nothing without a content card.
    _contentCard = card;
    row->addWidget(card, 1);
    column->addLayout(row, 1);
    _layouts->addWidget(_desktopPage);
    showPane();
}

void SettingsScreen::showPane() {
    if (!_contentCard)
        return;
    if (_pane) {
        // The old pane leaves the layout and is hidden at once, so two panes never share the card,
        // but it is deleted only from the event loop, so a call that started inside it can still
        // return.
        _contentCard->layout()->removeWidget(_pane);
        _pane->hide();
        _pane->deleteLater();
    }
    _pane = buildSettingsPane(_section, *this);
    _pane->setParent(_contentCard);
    _contentCard->layout()->addWidget(_pane);
    // Remembers what the pane was built for; applyLayout compares it with _section to find a stale
    // pane.
    _paneSection = _section;
    scaleText();
}

void SettingsScreen::buildPhone() {
    _phonePage = new QWidget(_layouts);
    _phonePage->setObjectName(QStringLiteral("settingsPhonePage"));
    auto* column = new QVBoxLayout(_phonePage);
    column->setContentsMargins(0, 0, 0, 0);
    _phoneStack = new QStackedWidget(_phonePage);
    column->addWidget(_phoneStack);
    auto* listPage = new QWidget(_phoneStack);
    auto* listColumn = new QVBoxLayout(listPage);
    listColumn->setContentsMargins(0, 0, 0, 0);
    listColumn->setSpacing(0);
    listColumn->addWidget(appBar(lookedUp(QStringLiteral("الإعدادات")), listPage));
    _phoneList = buildSettingsPhoneList(*this);
    _phoneList->setParent(listPage);
    listColumn->addWidget(_phoneList, 1);
    // The list has to be the first page added: closeSectionPage returns to it by index 0.
    _phoneStack->addWidget(listPage);
    _layouts->addWidget(_phonePage);
    scaleText();
}

void SettingsScreen::openSectionPage(SettingsSection section) {
    // The section page lives in the phone stack, so that must exist first. The outer stack is not
    // switched here, and _section stays as it is, so the desktop layout later shows the selected
    // section and not the one opened here.
    if (!_phonePage)
        buildPhone();
    // Asking for the section already open keeps its page and whatever was typed there. Another
    // section closes the old page first: opening data over cloud leaves only data.
    if (_sectionPage && _pageSection == section) {
        _phoneStack->setCurrentWidget(_sectionPage);
        return;
    }
    closeSectionPage();
    const bool cloud = section == SettingsSection::cloud;
    _pageSection = section;
    _sectionPage = new QWidget(_phoneStack);
    _sectionPage->setObjectName(cloud ? QStringLiteral("settingsCloudPage") : QStringLiteral("settingsSectionPage"));
    auto* column = new QVBoxLayout(_sectionPage);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QString title;
    // The title comes from the sidebar's table, so both layouts name a section alike.
    for (const SettingsSidebarEntry& entry : settingsSidebarEntries())
        if (entry.section == section)
            title = lookedUp(entry.label);
    QWidget* bar = appBar(title, _sectionPage);
    auto* back = new QToolButton(bar);
    back->setObjectName(cloud ? QStringLiteral("cloudPageBackButton") : QStringLiteral("sectionPageBackButton"));
    back->setAutoRaise(true);
    back->setIcon(AppIcons::icon(AppIcons::backArrow(layoutDirection()), 24, onSurfaceColor(this)));
    back->setIconSize(QSize(24, 24));
    back->setToolTip(localised(QStringLiteral("رجوع"), QStringLiteral("Back")));
    connect(back, &QToolButton::clicked, this, &SettingsScreen::closeSectionPage);
    // The cast is unchecked, so appBar must go on using a horizontal box layout. Index 0 is the
    // leading edge, which is the right side in a right-to-left layout.
    static_cast<QHBoxLayout*>(bar->layout())->insertWidget(0, back);
    column->addWidget(bar);
    column->addWidget(buildSettingsPane(section, *this), 1);
    _phoneStack->addWidget(_sectionPage);
    _phoneStack->setCurrentWidget(_sectionPage);
    scaleText();
}

void SettingsScreen::closeSectionPage() {
    if (!_sectionPage)
        return;
    // The list is brought forward before the page is taken out. The back button is a child of this
    // page and its click ends here, so the page must outlive the call; the pointer is cleared by
    // hand so that openPageSection reports nothing from now on.
    _phoneStack->setCurrentIndex(0);
    _phoneStack->removeWidget(_sectionPage);
    _sectionPage->hide();
    _sectionPage->deleteLater();
    _sectionPage = nullptr;
}

std::optional<SettingsSection> SettingsScreen::openPageSection() const {
    if (_sectionPage && _phoneStack && _phoneStack->currentWidget() == _sectionPage)
        return _pageSection;
    return std::nullopt;
}

void SettingsScreen::loadPackageInfo() {
    QFuture<PackageInfo> loading = container().read(packageInfoSourceProvider).load();
    // Passing the screen as context runs both handlers on its thread and drops them once it is
    // destroyed. After a failure _packageInfo stays empty, so versionText keeps returning "..."
    // and no signal is sent.
    onUiThread(loading)
        .then(this,
              [this](const PackageInfo& info) {
                  _packageInfo = info;
                  emit packageInfoChanged();
              })
        .onFailed(this, [](const std::exception& e) {
            AppLogger::e(QStringLiteral("The application's version could not be read"), e);
        });
}

void SettingsScreen::followAppearance() {
    const AppAppearanceSettings& look = container().read(appAppearanceProvider).state();
    // A new text scale is applied to the existing widgets at once; it needs no rebuild, so scroll
    // positions and input stay.
    if (look.textScale != _textScale) {
        _textScale = look.textScale;
        scaleText();
    }
    const std::pair<int, int> now{int(look.themePreference), int(look.accentColor)};
    if (now == _look || std::exchange(_rebuildQueued, true))
        return;
    _look = now;
    // Later, not now: the change may come from a click inside the pane.
    QTimer::singleShot(0, this, [this] {
        _rebuildQueued = false;
        rebuildForTheme();
    });
}

void SettingsScreen::rebuildForTheme() {
    using namespace settings_screen_detail;
    // Scroll positions and the open page are read first, because the loop below drops the widgets
    // that hold them.
    const int paneScroll = scrollOf(_pane);
    const int listScroll = scrollOf(_phoneList);
    const std::optional<SettingsSection> pageOpen = openPageSection();
    // The hidden page goes as well, since it carries the old colours; applyLayout builds it again
    // when its layout is next needed.
    for (QPointer<QWidget>* page : {&_desktopPage, &_phonePage}) {
        if (*page) {
            _layouts->removeWidget(*page);
            (*page)->hide();
            (*page)->deleteLater();
            *page = nullptr;
        }
    }
    // deleteLater leaves the old widgets alive for now, so these pointers would not become null by
    // themselves yet. With a stale _sectionPage, openSectionPage would take the old cloud page for
    // the current one and return without building a new one.
    _sidebar = nullptr;
    _contentCard = nullptr;
    _pane = nullptr;
    _paneSection.reset();
    _phoneStack = nullptr;
    _phoneList = nullptr;
    _sectionPage = nullptr;
    _desktop = useDesktopLayout(this);
    if (_desktop) {
        buildDesktop();
        _layouts->setCurrentWidget(_desktopPage);
        restoreScroll(_pane, paneScroll);
    } else {
        buildPhone();
        _layouts->setCurrentWidget(_phonePage);
        restoreScroll(_phoneList, listScroll);
        if (pageOpen)
            openSectionPage(*pageOpen);
    }
}

// Works on the whole screen, so each step that adds widgets ends with it; new widgets would
// otherwise stay at their unscaled size.
void SettingsScreen::scaleText() {
    applyTextScale(this, _textScale);
}

} // namespace tamvoria
