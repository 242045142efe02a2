// The profile picker: loading, the cards, the PIN entry.
#include "presentation/screens/profile_picker_screen.h"

#include "core/localization/app_text.h"
#include "core/platform/preference_store.h"
#include "core/providers/locale_provider.h"
#include "core/theme/theme_colors.h"
#include "core/ui_thread_future.h"
#include "database/app_database.h"
#include "presentation/widgets/auth/pin_entry_panel.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "providers/providers.h"
#include "services/profile_service.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamvoria {

namespace profile_picker_detail {

// A tappable card: avatar, name, role label, forward chevron.
class ProfileCard final : public QFrame {
  public:
    // A frame that acts as a button, by mouse and by keyboard. onClick is called unchecked, so it
    // must not be empty.
    ProfileCard(const LocalProfile& profile, const QLocale& language, std::function<void()> onClick,
                QWidget* parent)
        : QFrame(parent), _onClick(std::move(onClick)) {
        setObjectName(QStringLiteral("profileCard"));
        setProperty("card", true);
        setProperty("profileId", profile.id);
        setCursor(Qt::PointingHandCursor);
        // Lets the card take the focus by Tab as well as by click. Without focus keyPressEvent
        // would never run.
        setFocusPolicy(Qt::StrongFocus);
        const RolePresentation role = rolePresentation(roleForProfileText(profile.role), language);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(16, 12, 16, 12);
        row->setSpacing(16);

        auto* avatar = new QLabel(this);
        avatar->setFixedSize(48, 48);
        avatar->setAlignment(Qt::AlignCenter);
        avatar->setPixmap(AppIcons::pixmap(role.icon, 26, role.color));
        // A faint fill of the role's own colour, passed to the style sheet as separate numbers so
        // the opacity is kept. The radius of 24 is half of the 48 px side, which makes the avatar
        // a circle.
        const QColor fill = withOpacity(role.color, 0.15);
        avatar->setStyleSheet(QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: 24px;")
                                  .arg(fill.red())
                                  .arg(fill.green())
                                  .arg(fill.blue())
                                  .arg(fill.alpha()));
        row->addWidget(avatar);

        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        texts->addWidget(
            styledLabel(profile.name, TextStyle::titleMedium, this, QColor(), QStringLiteral("profileName")));
        texts->addWidget(
            styledLabel(role.label, TextStyle::bodyMedium, this, role.color, QStringLiteral("profileRole")));
        row->addLayout(texts, 1);
        row->addWidget(
            iconLabel(AppIcons::forwardChevron(layoutDirection()), 24, mutedTextColor(this), this));
        // Presses on the labels go to the card itself, so the positions it checks are in its own
        // coordinates. This must stay after the last child is added, since findChildren sees only
        // those that exist.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QFrame::mouseReleaseEvent(event);
        // The pointer must still be over the card at release, so sliding off before letting go
        // cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            _onClick();
    }
    // Enter, keypad Enter and Space act as a click. Other keys go to the base class, so moving
    // between cards still works.
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
            event->key() == Qt::Key_Space) {
            _onClick();
            return;
        }
        QFrame::keyPressEvent(event);
    }

  private:
    std::function<void()> _onClick;
};

} // namespace profile_picker_detail

// Maps a role to its label, colour and icon. The viewer case leaves the switch and shares the
// final return with any value not listed, so an unknown role is shown as read-only.
RolePresentation rolePresentation(AppRole role, const QLocale& language) {
    const auto tr = [&language](const QString& text) { return AppText::of(language, text); };
    switch (role) {
    case AppRole::owner:
        return {tr(QStringLiteral("مالك")), QColor(0x21, 0x96, 0xF3), AppIcon::adminPanelSettings};
    case AppRole::cashier:
        return {tr(QStringLiteral("كاشير")), QColor(0x4C, 0xAF, 0x50), AppIcon::pointOfSale};
    case AppRole::accountant:
        return {tr(QStringLiteral("محاسب")), QColor(0xFF, 0x98, 0x00), AppIcon::calculate};
    case AppRole::viewer:
        break;
    }
    return {tr(QStringLiteral("عرض فقط")), QColor(0x9E, 0x9E, 0x9E), AppIcon::visibility};
}

// Builds the three pages, hooks up the PIN panel and starts reading the profiles. The language is
// read once here, and the cards, headings and role labels are all made with it.
ProfilePickerScreen::ProfilePickerScreen(ProviderContainer& container, Navigate navigate, QWidget* parent)
    : QWidget(parent), _container(container), _language(container.read(localeProvider).state()),
      _navigate(std::move(navigate)),
      _guard(std::make_shared<PinAttemptGuard>(container.read(preferenceStoreProvider),
                                               container.read(clockProvider))) {
    using namespace profile_picker_detail;
    setObjectName(QStringLiteral("profilePickerScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // setMode casts Mode to a page index, so the pages must be added in the order of that enum:
    // loading, list, PIN entry.
    _pages = new QStackedWidget(this);
    layout->addWidget(_pages);

    // 1. loading
    auto* loading = new QWidget(_pages);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addStretch(1);
    loadingLayout->addWidget(new BusySpinner(40, QColor(), loading), 0, Qt::AlignHCenter);
    loadingLayout->addStretch(1);
    _pages->addWidget(loading);

    // 2. the cards, scrolling when taller than the window
    auto* listContent = new QWidget();
    auto* listLayout = new QVBoxLayout(listContent);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    listLayout->addStretch(1);
    listLayout->addWidget(iconLabel(AppIcon::people, 64, primaryColor(this), listContent), 0,
                          Qt::AlignHCenter);
    auto* title = styledLabel(AppText::of(_language, QStringLiteral("اختر الملف الشخصي")),
                              TextStyle::headlineSmall, listContent, QColor(), QStringLiteral("pickerTitle"));
    title->setAlignment(Qt::AlignCenter);
    listLayout->addWidget(title);
    auto* subtitle =
        styledLabel(AppText::of(_language, QStringLiteral("من يستخدم التطبيق؟")), TextStyle::bodyLarge,
                    listContent, mutedTextColor(this), QStringLiteral("pickerSubtitle"));
    subtitle->setAlignment(Qt::AlignCenter);
    listLayout->addWidget(subtitle);
    listLayout->addSpacing(12);
    // Empty for now. showProfiles fills it later, and being nested it keeps the cards between the
    // subtitle and the bottom stretch.
    _cards = new QVBoxLayout();
    _cards->setSpacing(8);
    listLayout->addLayout(_cards);
    listLayout->addStretch(1);
    auto* scroll = new QScrollArea(_pages);
    scroll->setObjectName(QStringLiteral("profileListScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centredColumn(listContent, 480, scroll));
    _pages->addWidget(scroll);

    // 3. the PIN entry
    _pin = new PinEntryPanel(AppIcon::lock, _language);
    auto* pinPage = new QWidget(_pages);
    auto* pinLayout = new QVBoxLayout(pinPage);
    pinLayout->addStretch(1);
    pinLayout->addWidget(centredColumn(_pin, 480, pinPage));
    pinLayout->addStretch(1);
    _pages->addWidget(pinPage);

    connect(_pin, &PinEntryPanel::backRequested, this, &ProfilePickerScreen::backToList);
    connect(_pin, &PinEntryPanel::accepted, this, &ProfilePickerScreen::onAccepted);
    _pin->setCheck([this](const QString& pin) {
        // The PIN page is only shown for a chosen profile; without one nothing is checked.
        if (!_chosen)
            return QtFuture::makeReadyFuture(PinCheckResult{});
        auto db = holdValue(_container, databaseProvider);
        auto profiles = holdValue(_container, profileServiceProvider);
        // The job holds copies of everything it uses, the shared attempt guard included, so it
        // does not touch the screen while running. The guard's key contains the profile id, so
        // "a1" is counted under "profile_a1", apart from other profiles. The inner lambda captures
        // by reference and so must be called before check returns.
        return db->run([db, profiles, guard = _guard, profile = *_chosen, pin] {
            return guard->check(QStringLiteral("profile_") + profile.id,
                                [&] { return profiles->verifyPinAndUpgrade(profile, pin); });
        });
    });
    setMode(Mode::loading);
    load();
}

ProfilePickerScreen::~ProfilePickerScreen() = default;

void ProfilePickerScreen::setMode(Mode mode) {
    _mode = mode;
    _pages->setCurrentIndex(int(mode));
}

// Reads the tenant's profiles in the background and hands them to showProfiles. Without a tenant
// the loading page stays. The continuation takes the list and not the future, so after a failed
// read it is skipped.
void ProfilePickerScreen::load() {
    const std::optional<QString> tenantId = _container.read(currentTenantIdProvider);
    if (!tenantId)
        return;
    auto db = holdValue(_container, databaseProvider);
    auto profiles = holdValue(_container, profileServiceProvider);
    // A failed read leaves the progress indicator: there is nobody to choose from.
    onUiThread(db->run([db, profiles, id = *tenantId] {
        return profiles->getProfiles(id);
    })).then(this, [this](std::vector<LocalProfile> list) { showProfiles(std::move(list)); });
}

// No profiles, one, or several lead to three different ways on. Cards are added without removing
// earlier ones, so this is meant to run once per screen.
void ProfilePickerScreen::showProfiles(std::vector<LocalProfile> profiles) {
    // Stored before anything else because choose looks at the number of profiles to decide on the
    // back button.
    _profiles = std::move(profiles);
    if (_profiles.empty()) {
        // With nobody to choose, the active profile is cleared first and then the app goes on to
        // the start route.
        setState(_container, activeProfileProvider, std::optional<LocalProfile>());
        if (_navigate)
            _navigate(QStringLiteral("/"));
        setMode(Mode::list);
        return;
    }
    QWidget* content = _cards->parentWidget();
    // Each card's callback holds its own copy of the profile, so it does not depend on the loop
    // variable or on _profiles.
    for (const LocalProfile& profile : _profiles) {
        _cards->addWidget(new profile_picker_detail::ProfileCard(
            profile, _language, [this, profile] { choose(profile); }, content));
    }
    // A single profile goes straight to its PIN. Its card exists, but choose hides the back
    // button, so the list is not offered.
    if (_profiles.size() == 1)
        choose(_profiles.front());
    else
        setMode(Mode::list);
}

// _chosen is set before the PIN page shows, since the check does nothing without it. The reset
// removes digits typed for a profile chosen earlier.
void ProfilePickerScreen::choose(const LocalProfile& profile) {
    _chosen = profile;
    const RolePresentation role = rolePresentation(roleForProfileText(profile.role), _language);
    _pin->setHeading(profile.name, PinEntryPanel::Chip{role.label, role.color});
    _pin->setBackVisible(_profiles.size() > 1);
    _pin->reset();
    setMode(Mode::pinEntry);
}

void ProfilePickerScreen::backToList() {
    // Leaving during a check would empty _chosen while a result is still on its way, and
    // onAccepted reads it without a test.
    if (_pin->isChecking())
        return;
    _chosen.reset();
    _pin->reset();
    setMode(Mode::list);
}

void ProfilePickerScreen::onAccepted() {
    // Copied first, because navigating may take this screen away. _chosen must hold a profile
    // here, which the check set in the constructor requires too.
    const LocalProfile profile = *_chosen;
    // The active profile is set before navigating, so the next screen opens with it in place. A
    // cashier goes to the point of sale and all other roles to the start route.
    setState(_container, activeProfileProvider, std::optional<LocalProfile>(profile));
    if (_navigate)
        _navigate(roleForProfileText(profile.role) == AppRole::cashier ? QStringLiteral("/pos")
                                                                       : QStringLiteral("/"));
}

} // namespace tamvoria
