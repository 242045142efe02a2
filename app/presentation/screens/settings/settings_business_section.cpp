// The profile card, the business information and the business type card.
#include "presentation/screens/settings/settings_business_section.h"

#include "core/services/offline_auth_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/future_coro.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/auth_provider.h"
#include "providers/business_profile_provider.h"
#include "providers/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_business_detail {

QColor badgeGreen() {
    return QColor(0x2E, 0x7D, 0x32);
}

// The identifier line and its badge, following the tenant id.
class TenantLine final : public QObject {
  public:
    // The label is both target and parent, so the line needs no owner: callers create it with new
    // and keep no pointer. Its subscription is a member and lasts as long as the label does.
    TenantLine(SettingsScreen& screen, QLabel* label) : QObject(label), _label(label) {
        // Both texts are looked up once and captured by value; later changes of the id reuse them
        // and replace only the id part.
        const QString prefix = screen.lookedUp(QStringLiteral("معرف:")) + u' ';
        const QString none = screen.lookedUp(QStringLiteral("غير محدد"));
        _subscription = screen.container().listen(
            currentTenantIdProvider,
            [this, prefix, none](const std::optional<QString>& id) {
                _label->setText(tenantIdentifierLine(id, prefix, none));
            },
            true);
    }

  private:
    QLabel* _label;
    ProviderSubscription _subscription;
};

void pushCompanySettings(SettingsScreen* screen) {
    screen->router().push(QStringLiteral("/settings/company"));
}

} // namespace settings_business_detail

// Only the first eight characters are shown: "a1b2c3d4-e5f6" gives the prefix and "a1b2c3d4...".
// The dots are added to a shorter id as well, so "abc" reads "abc...". A missing or empty id gives
// `none` alone, without the prefix.
QString tenantIdentifierLine(const std::optional<QString>& tenantId, const QString& prefix,
                             const QString& none) {
    if (!tenantId || tenantId->isEmpty())
        return none;
    // The id and its dots read left to right inside Arabic text too.
    return prefix + ltrIsolated(tenantId->left(8) + QStringLiteral("..."));
}

// Builds the card used by both the desktop pane and the phone list. It keeps a reference to the
// screen for lookups and provider access, so the screen must outlive it. Icon and name start empty
// and are filled by showType alone.
BusinessTypeCard::BusinessTypeCard(SettingsScreen& screen, QWidget* parent)
    : QFrame(parent), _screen(screen) {
    setObjectName(QStringLiteral("businessTypeCard"));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto* head = new QHBoxLayout();
    head->setSpacing(16);
    _icon = new QLabel(this);
    _icon->setObjectName(QStringLiteral("businessTypeIcon"));
    // The same 32 pixels are used for the pixmap in showType; change both together.
    _icon->setFixedSize(32, 32);
    head->addWidget(_icon);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(styledLabel(screen.lookedUp(QStringLiteral("نوع النشاط")), TextStyle::titleMedium, this));
    _name = styledLabel(QString(), TextStyle::bodySmall, this, mutedTextColor(this),
                        QStringLiteral("businessTypeName"));
    texts->addWidget(_name);
    head->addLayout(texts, 1);
    column->addLayout(head);
    column->addWidget(dividerLine(this));
    _chips = new ChipGroup(ChipGroup::Mode::single, this);
    _chips->setObjectName(QStringLiteral("businessTypeChips"));
    std::vector<ChipItem> chips;
    // Each chip's key is the type's storage string. The same string marks the selected chip, is
    // turned back into a type on a click and is what the device stores, so the three must keep
    // agreeing.
    for (BusinessType type : kAllBusinessTypes)
        chips.push_back({storageString(type), screen.lookedUp(businessTypeLabel(type)), businessTypeAppIcon(type)});
    _chips->setChips(std::move(chips));
    column->addWidget(_chips);
    // A click never changes the type directly. It puts the mark back on the current type and, for
    // a different one, starts changeBusinessType; the mark moves only when the provider's new
    // value reaches showType.
    connect(_chips, &ChipGroup::chipActivated, this, [this](const QString& key) {
        const BusinessType chosen = businessTypeFromStorageString(key);
        const BusinessType current = _screen.container().read(businessTypeProvider);
        // The chosen type stays marked until the change is confirmed.
        _chips->setSelectedKey(storageString(current));
        // Clicking the type already in use asks nothing and stores nothing.
        if (chosen != current)
            changeBusinessType(chosen);
    });
    // This subscription is the only caller of showType, so a type changed elsewhere in the
    // application updates the card in the same way as one confirmed here.
    _subscriptions.push_back(screen.container().listen(
        businessTypeProvider, [this](const BusinessType& type) { showType(type); }, true));
}

// Icon, name and marked chip are set together from one value, so they can't show different types.
void BusinessTypeCard::showType(BusinessType type) {
    _icon->setPixmap(AppIcons::pixmap(businessTypeAppIcon(type), 32, primaryColor(this)));
    _name->setText(_screen.lookedUp(businessTypeLabel(type)));
    _chips->setSelectedKey(storageString(type));
}

// Runs as a coroutine: it suspends while the question is open, and the type is written only after
// a yes. The type is passed by value so that it survives the suspension.
QFuture<void> BusinessTypeCard::changeBusinessType(BusinessType type) {
    // Each phrase is looked up separately, and the quotes, the type's label and the line breaks
    // are joined on outside the lookup, so the looked-up keys stay fixed whatever type is chosen.
    const QString text = _screen.lookedUp(QStringLiteral("سيتم تغيير نوع النشاط إلى")) +
                         QStringLiteral(" \"") + _screen.lookedUp(businessTypeLabel(type)) + QStringLiteral("\".\n") +
                         _screen.lookedUp(QStringLiteral("قد تتغير الحقول والتقارير المتاحة.")) +
                         QStringLiteral("\n\n") + _screen.lookedUp(QStringLiteral("هل تريد المتابعة؟"));
    QFuture<bool> asking =
        askConfirmation(window(), {.objectName = QStringLiteral("businessTypeDialog"),
                                   .title = _screen.lookedUp(QStringLiteral("تغيير نوع النشاط")),
                                   .message = text,
                                   .confirmText = _screen.lookedUp(QStringLiteral("تأكيد")),
                                   .cancelText = _screen.lookedUp(QStringLiteral("إلغاء"))});
    // Refusing needs no undo: the click handler has already put the mark back on the current type,
    // and nothing has been stored yet.
    if (!co_await asking)
        co_return;
    ProviderContainer& container = _screen.container();
    // The device keeps the type; a store not ready stores nothing, and the
    // running application takes the type all the same.
    container.read(offlineAuthServiceProvider).setBusinessType(storageString(type));
    // Setting the provider is what updates the card, through its subscription; no widget is
    // touched here directly.
    setState(container, businessTypeProvider, type);
}

namespace settings_profile_detail {

// The owner's name as the device's account holds it; "المستخدم" without one.
QString ownerName(SettingsScreen& screen) {
    const auto& user = screen.container().read(authProvider).state().user;
    // Trimming serves only the test for a blank name. A name such as " Sam " is returned as it is
    // held, spaces included.
    if (user && !user->fullName.trimmed().isEmpty())
        return user->fullName;
    return screen.lookedUp(QStringLiteral("المستخدم"));
}

// Asks for the owner's new name and keeps it; `shown` takes it at once.
void editOwnerName(SettingsScreen* screen, QPointer<QLabel> shown) {
    // The dialog hangs on the screen's window. This function only sets it up; the renaming happens
    // later in the save button's callback, which is why screen, dialog, field and label are all
    // held there through QPointers.
    auto* dialog = new AppDialog(screen->window(), QStringLiteral("ownerNameDialog"),
                                 screen->lookedUp(QStringLiteral("تعديل الاسم")), QString());
    dialog->setMinimumWidth(380);
    QPointer<QLineEdit> field = iconField(screen->lookedUp(QStringLiteral("اسم المالك")), AppIcon::person,
                                          QStringLiteral("ownerNameField"), dialog);
    // The field is filled from the account itself and not from ownerName, so without a user it
    // stays empty and the placeholder name can't be saved as a real one.
    if (const auto& user = screen->container().read(authProvider).state().user)
        field->setText(user->fullName);
    dialog->body()->addWidget(field);
    dialog->addButton(screen->lookedUp(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton"));
    QPointer<AppDialog> held(dialog);
    QPointer<SettingsScreen> guard(screen);
    dialog->addActionButton(
        screen->lookedUp(QStringLiteral("حفظ")), QStringLiteral("saveButton"),
        [guard, held, field, shown] {
            // A blank name keeps the dialog: the owner always has a name.
            if (!guard || !field || !guard->container().read(authProvider).renameOwner(field->text()))
                return;
            // The profile label doesn't follow the auth provider, so it is updated by hand.
            // Reading ownerName again shows the name as the account now holds it, not the raw text
            // of the field.
            if (shown)
                shown->setText(ownerName(*guard));
            held->done(QDialog::Accepted);
        },
        true);
    // The answer is not used, since saving has already been done by the button's callback;
    // cancelling changes nothing.
    dialogAnswer(dialog);
}

} // namespace settings_profile_detail

QWidget* buildProfilePane(SettingsScreen& screen) {
    using namespace settings_profile_detail;
    const auto [content, column] = paneColumn(screen.lookedUp(QStringLiteral("الملف الشخصي")));
    QFrame* card = settingsCard(content, QStringLiteral("profileCard"), 24);
    QVBoxLayout* inside = cardLayout(card);
    inside->setSpacing(12);
    // The theme's colours are read once while the pane is built and handed to the avatar as plain
    // values.
    const ThemeColors& colors = AppTheme::current().colors;
    inside->addWidget(
        avatarLabel(AppIcon::person, 80, colors.onPrimaryContainer, colors.primaryContainer, card), 0,
        Qt::AlignHCenter);
    // The name is read once here; afterwards only a successful edit changes this label.
    QLabel* user = styledLabel(ownerName(screen), TextStyle::titleLarge, card, QColor(),
                               QStringLiteral("profileUserName"));
    user->setAlignment(Qt::AlignCenter);
    inside->addWidget(user);
    QLabel* kind = styledLabel(screen.lookedUp(QStringLiteral("مستخدم محلي")), TextStyle::bodyMedium, card,
                               mutedTextColor(card), QStringLiteral("profileUserKind"));
    kind->setAlignment(Qt::AlignCenter);
    inside->addWidget(kind);
    QPushButton* edit =
        filledButton(screen.lookedUp(QStringLiteral("تعديل")), QStringLiteral("profileEditButton"), card, AppIcon::edit);
    SettingsScreen* s = &screen;
    // The name label is the connection's context object, so the click handler is disconnected when
    // the label goes. The screen is captured as a plain pointer and must outlive the pane.
    QObject::connect(edit, &QPushButton::clicked, user,
                     [s, shown = QPointer<QLabel>(user)] { settings_profile_detail::editOwnerName(s, shown); });
    inside->addWidget(edit, 0, Qt::AlignHCenter);
    column->addWidget(card);
    return settingsPaneScroll(content, QStringLiteral("profilePane"));
}

QWidget* buildBusinessPane(SettingsScreen& screen) {
    using namespace settings_business_detail;
    const auto [content, column] = paneColumn(screen.lookedUp(QStringLiteral("معلومات النشاط")));

    QFrame* card = settingsCard(content, QStringLiteral("businessInfoCard"));
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    row->addWidget(iconLabel(AppIcon::business, 32, primaryColor(card), card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(
        styledLabel(screen.lookedUp(QStringLiteral("النشاط التجاري")), TextStyle::titleMedium, card));
    // Created empty because TenantLine writes its text, now and whenever the tenant id changes.
    QLabel* identifier = styledLabel(QString(), TextStyle::bodySmall, card, mutedTextColor(card),
                                     QStringLiteral("tenantIdentifier"));
    new TenantLine(screen, identifier);
    texts->addWidget(identifier);
    row->addLayout(texts, 1);
    // One green serves twice, solid for the text and at 0.2 opacity for the background. The badge
    // is constant and reads no state.
    row->addWidget(badgeLabel(screen.lookedUp(QStringLiteral("نشط")), badgeGreen(),
                              withOpacity(badgeGreen(), 0.2), card, QStringLiteral("businessActiveBadge")),
                   0, Qt::AlignVCenter);
    cardLayout(card)->addLayout(row);
    cardLayout(card)->addWidget(dividerLine(card));
    SettingsScreen* s = &screen;
    cardLayout(card)->addWidget(
        new SettingsListRow({.icon = AppIcon::editNote,
                             .title = screen.lookedUp(QStringLiteral("إعدادات الشركة")),
                             .subtitle = screen.lookedUp(QStringLiteral("تعديل معلومات الشركة والشعار"))},
                            QStringLiteral("companySettingsRow"), card, [s] { pushCompanySettings(s); }));
    column->addWidget(card);
    // The type card is a sibling of the information card and not part of it; it brings its own
    // frame, margins and subscription.
    column->addWidget(new BusinessTypeCard(screen, content));
    return settingsPaneScroll(content, QStringLiteral("businessPane"));
}

// The list must already be installed on a widget, since its parentWidget() becomes the row's
// parent and supplies the icon's colour. The name is read once, when the row is built.
void addPhoneUserRow(SettingsScreen& screen, QVBoxLayout* list) {
    QWidget* parent = list->parentWidget();
    auto* row = new SettingsListRow({.icon = AppIcon::person,
                                     .title = settings_profile_detail::ownerName(screen),
                                     .subtitle = screen.lookedUp(QStringLiteral("مستخدم محلي"))},
                                    QStringLiteral("phoneUserRow"), parent);
    // Sets the icon a second time to give it the primary colour, which the row's description has
    // no field for here.
    row->setIcon(AppIcon::person, primaryColor(parent));
    list->addWidget(row);
}

// Adds two items to the list: a tile holding the information and company rows without a gap, then
// the business type card. As with the user row, the list needs a parent widget beforehand.
void addPhoneBusinessRows(SettingsScreen& screen, QVBoxLayout* list) {
    using namespace settings_business_detail;
    QWidget* parent = list->parentWidget();
    auto* tile = new QWidget(parent);
    tile->setObjectName(QStringLiteral("phoneBusinessTile"));
    auto* column = new QVBoxLayout(tile);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The usual trailing icon is turned off because the active badge takes that place further
    // down.
    auto* info = new SettingsListRow(
        {.icon = AppIcon::business, .title = screen.lookedUp(QStringLiteral("النشاط التجاري")), .showTrailing = false},
        QStringLiteral("phoneBusinessInfoRow"), tile);
    info->setIcon(AppIcon::business, primaryColor(tile));
    // The row's own subtitle label is handed to TenantLine, so the phone shows the same shortened
    // id as the desktop pane and follows it in the same way.
    new TenantLine(screen, info->subtitleLabel());
    // The row was built without a subtitle text, so its label is made visible explicitly.
    info->subtitleLabel()->setVisible(true);
    const ThemeColors& colors = AppTheme::current().colors;
    QLabel* badge = badgeLabel(screen.lookedUp(QStringLiteral("نشط")), colors.onPrimaryContainer, colors.primaryContainer,
                               tile, QStringLiteral("phoneActiveBadge"));
    // The font is copied, changed and set again, which keeps the badge's family and size and
    // alters only the weight.
    QFont bold = badge->font();
    bold.setBold(true);
    badge->setFont(bold);
    info->setTrailingWidget(badge);
    column->addWidget(info);
    SettingsScreen* s = &screen;
    column->addWidget(new SettingsListRow({.icon = AppIcon::editNote,
                                           .title = screen.lookedUp(QStringLiteral("إعدادات الشركة")),
                                           .subtitle = screen.lookedUp(QStringLiteral("تعديل معلومات الشركة والشعار"))},
                                          QStringLiteral("phoneCompanySettingsRow"), tile,
                                          [s] { pushCompanySettings(s); }));
    list->addWidget(tile);
    auto* typeCard = new BusinessTypeCard(screen, parent);
    // The holder exists only to keep the card 16 pixels from the sides and 8 from its neighbours.
    // Adding the card to the holder's layout also makes the holder its parent in place of the
    // list's widget.
    auto* holder = new QWidget(parent);
    auto* margins = new QVBoxLayout(holder);
    margins->setContentsMargins(16, 8, 16, 8);
    margins->addWidget(typeCard);
    list->addWidget(holder);
}

} // namespace tamvoria
