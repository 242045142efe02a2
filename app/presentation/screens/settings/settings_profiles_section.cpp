// The profile management pane, its three dialogs and the permission table.
#include "presentation/screens/settings/settings_profiles_section.h"

#include "core/models/role_permissions.h"
#include "core/platform/preference_store.h"
#include "core/services/pin_attempt_guard.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "core/widgets/desktop_widgets.h"
#include "database/app_database.h"
#include "presentation/screens/profile_picker_screen.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/pin_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/providers.h"
#include "services/profile_service.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_profiles_detail {

// The shared PIN field: masked with "•", digits only, at most six, no counter.
QLineEdit* pinEntry(const QString& label, const QString& objectName, QWidget* parent) {
    // Six is just the upper limit. The lower one, four digits, is checked in submitCreate and
    // submitPin when the button is pressed.
    QLineEdit* field = pinField(6, objectName, parent);
    // "PIN" and "4-6" each keep their order inside the Arabic label.
    field->setPlaceholderText(isolatedLtrRuns(label));
    // The property takes the character as a decimal code point, and 8226 is U+2022, the bullet.
    // setStyleSheet replaces the whole sheet of the field, so further rules belong in this same
    // string.
    field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    return field;
}

// A field's caption above it.
QLabel* caption(const QString& text, QWidget* parent) {
    return styledLabel(text, TextStyle::labelLarge, parent, mutedTextColor(parent));
}

// The line is added to the dialog empty and hidden: a hidden widget takes no room in a layout, yet
// its place under the fields is already settled when showError needs it.
QLabel* errorLine(QWidget* parent) {
    QLabel* error =
        styledLabel(QString(), TextStyle::bodySmall, parent, errorColor(), QStringLiteral("dialogError"));
    error->hide();
    return error;
}

void showError(QLabel* error, const QString& text) {
    // Callers pass a QPointer, which turns null if the dialog was destroyed while a write was
    // awaited. There is then nowhere to show the text, and it is dropped.
    if (!error)
        return;
    error->setText(text);
    error->show();
}

// One line of the permission table. Plain pointers to string literals allow the table to be
// constexpr; the UTF-8 text becomes a QString when the cell is drawn.
struct PermissionRow {
    const char* feature;
    // Each role column holds either a mark, drawn as an icon, or a short phrase for a partial
    // right, such as the cashier's "view only" for products.
    const char* owner;
    const char* cashier;
    const char* accountant;
};

// Fixed text: what each role may do, as the owner is told. It says what the
// route rules and the services let each role do; a test holds them together.
constexpr PermissionRow kPermissions[] = {
    {"نقطة البيع", "✅", "✅", "❌"},
    {"الورديات", "✅", "فتح وإغلاق", "السجل فقط"},
    {"الفواتير", "✅", "المبيعات فقط", "✅"},
    {"جهات الاتصال", "✅", "عرض وإضافة", "✅"},
    {"المنتجات", "✅", "عرض فقط", "✅"},
    {"المخزون والمشتريات", "✅", "❌", "✅"},
    {"لوحة المعلومات", "✅", "❌", "✅"},
    {"الحسابات/القيود", "✅", "❌", "✅"},
    {"التقارير", "✅", "❌", "✅"},
    {"الديون", "✅", "❌", "✅"},
    {"الإعدادات", "✅", "❌", "❌"},
};

// Draws a heading row and one row for each entry of kPermissions, in four columns. Colours and
// texts are taken once, while building, so the table has to be built again to show another theme
// or language.
QWidget* permissionTable(const SettingsScreen& screen, QWidget* parent) {
    const DesktopSurfaces surfaces = DesktopSurfaces::current();
    auto* table = new QWidget(parent);
    table->setObjectName(QStringLiteral("permissionTable"));
    // Asks Qt to paint the style sheet's background on this plain widget. The selector names the
    // table's own object, so the cells do not inherit the line colour.
    table->setAttribute(Qt::WA_StyledBackground);
    // The lines are the table's own colour showing between the cells.
    table->setStyleSheet(
        QStringLiteral("QWidget#permissionTable { background: %1; }").arg(surfaces.outline.name()));
    auto* grid = new QGridLayout(table);
    // A margin of 1 and a spacing of 1 leave strips of equal width around the cells and between
    // them; these are the lines of the table.
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(1);
    // Makes one cell and names it by its place. Row 0 is the heading and column 0 the feature, so
    // permission_1_2 is the cashier's cell for the point of sale, the first entry.
    const auto cell = [&](const QString& text, int row, int column, bool head) {
        QLabel* label = styledLabel(text, TextStyle::bodySmall, table,
                                    head ? onSurfaceColor(table) : mutedTextColor(table),
                                    QStringLiteral("permission_%1_%2").arg(row).arg(column));
        // setPixmap drops the text of a label, so the text is kept as a property and can still be
        // read from a cell that shows an icon.
        label->setProperty("cellText", text);
        // The marks are drawn as icons: the shipped fonts have no emoji.
        if (text == QStringLiteral("✅") || text == QStringLiteral("❌")) {
            const bool yes = text == QStringLiteral("✅");
            label->setPixmap(AppIcons::pixmap(yes ? AppIcon::checkCircle : AppIcon::cancel, 16,
                                              yes ? QColor(0x2E, 0x7D, 0x32) : QColor(0xD3, 0x2F, 0x2F)));
            label->setToolTip(text);
        }
        QFont font = label->font();
        font.setPixelSize(12);
        font.setBold(head);
        label->setFont(font);
        // Labels are transparent by default. Without the fill the outline colour would cover the
        // whole table instead of showing as lines; the fill takes the palette's Window colour, set
        // just below.
        label->setAutoFillBackground(true);
        QPalette p = label->palette();
        p.setColor(QPalette::Window, head ? surfaces.highest : surfaces.surface);
        label->setPalette(p);
        label->setContentsMargins(8, 6, 8, 6);
        // The feature names in column 0 keep the alignment styledLabel gave them; the role columns
        // are centred under their headings.
        if (column > 0)
            label->setAlignment(Qt::AlignCenter);
        grid->addWidget(label, row, column);
    };
    const QString head[] = {screen.lookedUp(QStringLiteral("الميزة")),
                            screen.lookedUp(QStringLiteral("مالك")), screen.lookedUp(QStringLiteral("كاشير")),
                            screen.lookedUp(QStringLiteral("محاسب"))};
    for (int c = 0; c < 4; ++c)
        cell(head[c], 0, c, true);
    int row = 1;
    for (const PermissionRow& r : kPermissions) {
        int c = 0;
        // The order here must match the headings above. The marks pass through lookedUp as well,
        // and the cell compares the result, so the lookup has to hand them back unchanged for the
        // icons to appear.
        for (const char* text : {r.feature, r.owner, r.cashier, r.accountant})
            cell(screen.lookedUp(QString::fromUtf8(text)), row, c++, false);
        ++row;
    }
    // Stretches of 2, 1, 1 and 1 give the feature column two fifths: about 200 of 500 pixels,
    // unless a cell needs more than its share.
    grid->setColumnStretch(0, 2);
    for (int c = 1; c < 4; ++c)
        grid->setColumnStretch(c, 1);
    return table;
}

} // namespace settings_profiles_detail

QWidget* buildProfileManagementPane(SettingsScreen& screen) {
    // The pane keeps a reference to the screen, so the screen has to outlive it.
    return settingsPaneScroll(new ProfileManagementPane(screen), QStringLiteral("profilesPane"));
}

QString ProfileManagementPane::ownerFirstMessage() {
    // The text is returned in Arabic, not looked up yet; submitCreate passes it through lookedUp
    // before showing it.
    return QStringLiteral("أنشئ ملف المالك أولاً: بدونه لن يستطيع أحد فتح الإعدادات.");
}

// Builds the fixed parts once: heading, add button and permission card. Between them it leaves an
// empty column, _cards, which reload fills and showProfiles redraws.
ProfileManagementPane::ProfileManagementPane(SettingsScreen& screen, QWidget* parent)
    : QWidget(parent), _screen(screen) {
    using namespace settings_profiles_detail;
    setObjectName(QStringLiteral("profileManagement"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto* head = new QHBoxLayout();
    head->addWidget(paneHeading(screen.lookedUp(QStringLiteral("إدارة الملفات الشخصية")), this), 1);
    _add = filledButton(_screen.lookedUp(QStringLiteral("إضافة ملف")), QStringLiteral("addProfileButton"),
                        this, AppIcon::personAdd);
    connect(_add, &QPushButton::clicked, this, [this] { openCreateDialog(); });
    head->addWidget(_add, 0, Qt::AlignVCenter);
    column->addLayout(head);
    column->addWidget(styledLabel(
        _screen.lookedUp(QStringLiteral("أنشئ ملفات شخصية للموظفين مع صلاحيات مختلفة (مالك، كاشير، محاسب)")),
        TextStyle::bodyMedium, this, mutedTextColor(this)));
    auto* cards = new QWidget(this);
    cards->setObjectName(QStringLiteral("profileCards"));
    _cards = new QVBoxLayout(cards);
    _cards->setContentsMargins(0, 0, 0, 0);
    _cards->setSpacing(8);
    column->addWidget(cards);
    QFrame* table = settingsCard(this, QStringLiteral("permissionCard"));
    QLabel* tableTitle =
        styledLabel(_screen.lookedUp(QStringLiteral("جدول الصلاحيات")), TextStyle::titleMedium, table);
    QFont bold = tableTitle->font();
    bold.setBold(true);
    tableTitle->setFont(bold);
    cardLayout(table)->addWidget(tableTitle);
    cardLayout(table)->addWidget(permissionTable(_screen, table));
    column->addWidget(table);

    ProviderContainer& c = screen.container();
    // The lambda is generic because the three providers deliver different types, and it ignores
    // the value: reload reads what it needs afresh. The active profile is among them because the
    // cards mark it.
    const auto onChange = [this](const auto&) { reload(); };
    _subscriptions.push_back(c.listen(currentTenantIdProvider, onChange));
    _subscriptions.push_back(c.listen(activeProfileProvider, onChange));
    _subscriptions.push_back(c.listen(profileServiceProvider, onChange));
    // The first fill is asked for here. It comes last because reload uses _add and _cards, which
    // must exist by then.
    reload();
}

// Reads the profiles of the current company again. It may be called while an earlier read is still
// running: each call takes a new number, and the check given to readPaneList holds for the latest
// one only. If a first call takes 1 and a second 2, the first one's check compares 1 with 2 and
// fails.
void ProfileManagementPane::reload() {
    const std::optional<QString> tenantId = _screen.container().read(currentTenantIdProvider);
    _add->setEnabled(tenantId.has_value());
    // Raised before the test for a company, so that a read still running becomes outdated also
    // when the company goes away. Otherwise its late result could fill the list that was just
    // emptied.
    const quint64 generation = ++_generation;
    if (!tenantId) {
        showProfiles({});
        return;
    }
    _loading = true;
    // The id is copied into the lambda, since the local optional is gone by the time a later read
    // would use it.
    readPaneList(
        this, _screen.container(), profileServiceProvider, _cards, QStringLiteral("profilesLoading"),
        [id = *tenantId](ProfileService& profiles) { return profiles.getProfiles(id); },
        [this, generation] { return generation == _generation; },
        [this](const std::vector<LocalProfile>& list) { showProfiles(list); });
}

// Replaces the stored list and the cards together. The copy in _profiles is what openCreateDialog
// later searches for an owner.
void ProfileManagementPane::showProfiles(const std::vector<LocalProfile>& profiles) {
    _loading = false;
    _profiles = profiles;
    clearLayout(_cards);
    QWidget* host = _cards->parentWidget();
    // This card stands both for a company without profiles and for no company at all, since reload
    // passes an empty list in that case.
    if (profiles.empty()) {
        QFrame* empty = settingsCard(host, QStringLiteral("profilesEmpty"), 24);
        QVBoxLayout* inside = cardLayout(empty);
        inside->addWidget(iconLabel(AppIcon::peopleOutline, 48, mutedTextColor(empty), empty), 0,
                          Qt::AlignHCenter);
        QLabel* none =
            styledLabel(_screen.lookedUp(QStringLiteral("لا توجد ملفات شخصية")), TextStyle::bodyLarge, empty);
        QFont f = none->font();
        f.setPixelSize(16);
        none->setFont(f);
        none->setAlignment(Qt::AlignCenter);
        inside->addWidget(none);
        QLabel* hint = styledLabel(_screen.lookedUp(QStringLiteral("أضف ملف شخصي لتفعيل نظام الصلاحيات")),
                                   TextStyle::bodyMedium, empty, mutedTextColor(empty));
        hint->setAlignment(Qt::AlignCenter);
        inside->addWidget(hint);
        _cards->addWidget(empty);
        return;
    }
    // Read at the moment of drawing; when the active profile changes, the listener set in the
    // constructor brings the pane back here. With no active profile no card gets the chip.
    const std::optional<LocalProfile>& active = _screen.container().read(activeProfileProvider);
    for (const LocalProfile& p : profiles)
        _cards->addWidget(profileCard(p, active && active->id == p.id));
}

QWidget* ProfileManagementPane::profileCard(const LocalProfile& profile, bool active) {
    QWidget* host = _cards->parentWidget();
    QFrame* card = settingsCard(host, QStringLiteral("managedProfileCard"), 12);
    // The cards all have the same object name, so this property is what tells one from another.
    card->setProperty("profileId", profile.id);
    auto* row = new QHBoxLayout();
    row->setSpacing(16);
    // The role text is turned into an AppRole once; the icon, the colour, the label and the choice
    // of menu entries all follow from it.
    const AppRole role = roleForProfileText(profile.role);
    const RolePresentation look = rolePresentation(role);
    row->addWidget(avatarLabel(look.icon, 44, look.color, withOpacity(look.color, 0.15), card));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    titleRow->addWidget(
        styledLabel(profile.name, TextStyle::titleMedium, card, QColor(), QStringLiteral("profileName")));
    if (active) {
        const QColor green(0x2E, 0x7D, 0x32);
        QLabel* chip = badgeLabel(_screen.lookedUp(QStringLiteral("نشط")), green, withOpacity(green, 0.1),
                                  card, QStringLiteral("activeProfileChip"));
        QFont f = chip->font();
        f.setPixelSize(12);
        chip->setFont(f);
        titleRow->addWidget(chip);
    }
    // The stretch takes the spare width, so the name and the chip stay side by side at the start
    // of the line.
    titleRow->addStretch(1);
    texts->addLayout(titleRow);
    texts->addWidget(styledLabel(_screen.lookedUp(look.label), TextStyle::bodyMedium, card, mutedTextColor(card),
                                 QStringLiteral("profileRole")));
    row->addLayout(texts, 1);

    auto* more = new QToolButton(card);
    more->setObjectName(QStringLiteral("profileMenuButton"));
    more->setAutoRaise(true);
    more->setIcon(AppIcons::icon(AppIcon::moreVert, 22, mutedTextColor(card)));
    // One press opens the menu at once; the button has no action of its own.
    more->setPopupMode(QToolButton::InstantPopup);
    more->setIconSize(QSize(22, 22));
    // The three dots are the whole mark: no drop-down arrow beside them.
    more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(more);
    menu->setObjectName(QStringLiteral("profileMenu"));
    QAction* pin = menu->addAction(AppIcons::icon(AppIcon::lockReset, 18, onSurfaceColor(card)),
                                   _screen.lookedUp(QStringLiteral("تغيير رمز PIN")));
    pin->setObjectName(QStringLiteral("changePinAction"));
    // The profile is captured by copy: the reference points into the list being drawn, which may
    // be gone when the menu is used.
    connect(pin, &QAction::triggered, this, [this, profile] { openChangePinDialog(profile); });
    // An owner, and a role text none of the three (read as owner), cannot be deactivated here.
    if (role != AppRole::owner) {
        // Leaving the entry out is what keeps it from owners; openDeactivateDialog takes whatever
        // profile it is given and does not look at the role.
        QAction* off = menu->addAction(AppIcons::icon(AppIcon::personOff, 18, errorColor()),
                                       _screen.lookedUp(QStringLiteral("إلغاء التنشيط")));
        off->setObjectName(QStringLiteral("deactivateAction"));
        connect(off, &QAction::triggered, this, [this, profile] { openDeactivateDialog(profile); });
    }
    more->setMenu(menu);
    row->addWidget(more, 0, Qt::AlignVCenter);
    cardLayout(card)->addLayout(row);
    return card;
}

// Shows the dialog, waits for its answer and reads the list again if a profile was added. The
// checks and the write happen in submitCreate while this coroutine is waiting.
QFuture<void> ProfileManagementPane::openCreateDialog() {
    using namespace settings_profiles_detail;
    // Read when the dialog opens and carried along by value, so the new profile goes to the
    // company it was opened for even if the current one changes meanwhile.
    const std::optional<QString> tenantId = _screen.container().read(currentTenantIdProvider);
    if (!tenantId)
        co_return;
    // Decided from the list last shown. With a single cashier in it this stays false: owner is
    // preselected and submitCreate refuses any other role. With an owner in it, cashier is
    // preselected and all three roles are accepted. A role text read as owner counts as one.
    bool hasOwner = false;
    for (const LocalProfile& p : _profiles)
        hasOwner = hasOwner || roleForProfileText(p.role) == AppRole::owner;
    auto* dialog = new AppDialog(window(), QStringLiteral("createProfileDialog"),
                                 _screen.lookedUp(QStringLiteral("إضافة ملف شخصي")), QString());
    dialog->setMinimumWidth(380);
    QVBoxLayout* body = dialog->body();
    body->addWidget(caption(_screen.lookedUp(QStringLiteral("الاسم")), dialog));
    auto* name = new QLineEdit(dialog);
    name->setObjectName(QStringLiteral("profileNameField"));
    name->setPlaceholderText(_screen.lookedUp(QStringLiteral("الاسم")));
    body->addWidget(name);
    body->addWidget(caption(_screen.lookedUp(QStringLiteral("الدور")), dialog));
    auto* role = new QComboBox(dialog);
    role->setObjectName(QStringLiteral("profileRoleField"));
    // The second argument is the role text that gets stored. submitCreate reads it through
    // currentData, so the visible label can be in any language.
    role->addItem(_screen.lookedUp(QStringLiteral("مالك")), QStringLiteral("owner"));
    role->addItem(_screen.lookedUp(QStringLiteral("كاشير")), QStringLiteral("cashier"));
    role->addItem(_screen.lookedUp(QStringLiteral("محاسب")), QStringLiteral("accountant"));
    // The numbers are positions in the order of the addItem calls above: 0 is owner and 1 is
    // cashier. Reordering the items means changing them too.
    role->setCurrentIndex(hasOwner ? 1 : 0);
    body->addWidget(role);
    body->addWidget(caption(isolatedLtrRuns(_screen.lookedUp(QStringLiteral("رمز PIN (4-6 أرقام)"))), dialog));
    QLineEdit* pin = pinEntry(_screen.lookedUp(QStringLiteral("رمز PIN (4-6 أرقام)")),
                              QStringLiteral("profilePinField"), dialog);
    body->addWidget(pin);
    QLabel* error = errorLine(dialog);
    body->addWidget(error);
    dialog->addButton(_screen.lookedUp(QStringLiteral("إلغاء")), 2, QStringLiteral("cancelButton"));
    // The button's callback starts a coroutine that can outlast the dialog. These pointers turn
    // null when the widgets are destroyed, where plain ones would dangle.
    QPointer<AppDialog> d(dialog);
    QPointer<QLineEdit> n(name), p(pin);
    QPointer<QComboBox> r(role);
    QPointer<QLabel> e(error);
    const QString id = *tenantId;
    // This button carries a callback instead of an answer, unlike the cancel button with its 2.
    // The dialog thus stays open during the write, and writeThenClose ends it with 1 on success.
    dialog
        ->addActionButton(
            _screen.lookedUp(QStringLiteral("إضافة")), QStringLiteral("addButton"),
            [this, d, n, r, p, e, id, hasOwner] { submitCreate(d, n, r, p, e, id, !hasOwner); }, true)
        ->setProperty("variant", QStringLiteral("filled"));
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    // Cancelling changes nothing, so the list is read again only after an answer of 1.
    if (answer == 1)
        reload();
}

// The parameters are taken by value because a coroutine keeps its own copies of them; a reference
// could dangle once it has been suspended.
QFuture<void> ProfileManagementPane::submitCreate(QPointer<AppDialog> dialog, QPointer<QLineEdit> name,
                                                  QPointer<QComboBox> role, QPointer<QLineEdit> pin,
                                                  QPointer<QLabel> error, QString tenantId,
                                                  bool ownerRequired) {
    using namespace settings_profiles_detail;
    // The flag turns away a second press while a write is running, which would otherwise create
    // the profile twice.
    if (!dialog || !name || !role || !pin || _writing)
        co_return;
    const QString profileName = name->text(); // taken as typed: a name of blanks passes
    const QString profilePin = pin->text();
    const QString profileRole = role->currentData().toString();
    // Refused without a word: an empty name or a PIN under four digits.
    if (profileName.isEmpty() || profilePin.size() < 4)
        co_return;
    // This comes after the quiet checks, so the message appears only once the name and the PIN
    // would pass. The requirement itself was settled when the dialog opened.
    if (ownerRequired && profileRole != QStringLiteral("owner")) {
        showError(error, _screen.lookedUp(ownerFirstMessage()));
        co_return;
    }
    // The write captures the held service and the finished record by copy, so it does not touch
    // the fields of the dialog, which may be gone by then.
    auto profiles = holdValue(_screen.container(), profileServiceProvider);
    const NewProfile made{.name = profileName, .pin = profilePin, .role = profileRole, .tenantId = tenantId};
    QFuture<void> writing =
        writeThenClose(dialog, error, [profiles, made] { profiles->createProfile(made); });
    co_await writing;
}

// The common end of submitCreate and submitPin: runs the write through the database, then either
// shows the failure in the dialog or closes it with 1, the answer both openers take as success.
QFuture<void> ProfileManagementPane::writeThenClose(QPointer<AppDialog> dialog, QPointer<QLabel> error,
                                                    std::function<void()> write) {
    using namespace settings_profiles_detail;
    // Set before the first wait, so that a press arriving during the write already finds it true.
    _writing = true;
    auto db = holdValue(_screen.container(), databaseProvider);
    // The body does not use db, but its copy is captured so that the held database lasts as long
    // as the work.
    QFuture<void> writing = db->run([db, write] { write(); });
    std::exception_ptr failure;
    try {
        co_await writing;
    } catch (...) {
        // Kept instead of handled on the spot, so that the flag is reset first and both outcomes
        // are dealt with in one place.
        failure = std::current_exception();
    }
    // Reached after a success and after an awaited failure alike. If it stayed true, the add and
    // change buttons would do nothing from then on.
    _writing = false;
    // A failure keeps the dialog with what was typed.
    if (failure)
        showError(error, _screen.lookedUp(QStringLiteral("خطأ: ")) + friendlyError(failure));
    else if (dialog)
        dialog->done(1);
}

// The profile is taken by value, because the coroutine uses it across a wait during which the card
// it came from can be redrawn.
QFuture<void> ProfileManagementPane::openChangePinDialog(LocalProfile profile) {
    using namespace settings_profiles_detail;
    // The dialog can stay open for a long time, so the screen is watched through a pointer that
    // turns null and is tested before the message is shown.
    QPointer<SettingsScreen> screen(&_screen);
    auto* dialog =
        new AppDialog(window(), QStringLiteral("changePinDialog"),
                      _screen.lookedUp(QStringLiteral("تغيير رمز PIN - ")) + profile.name, QString());
    dialog->setMinimumWidth(380);
    dialog->body()->addWidget(
        caption(isolatedLtrRuns(_screen.lookedUp(QStringLiteral("رمز PIN الجديد (4-6 أرقام)"))), dialog));
    QLineEdit* pin = pinEntry(_screen.lookedUp(QStringLiteral("رمز PIN الجديد (4-6 أرقام)")),
                              QStringLiteral("newPinField"), dialog);
    dialog->body()->addWidget(pin);
    QLabel* error = errorLine(dialog);
    dialog->body()->addWidget(error);
    dialog->addButton(_screen.lookedUp(QStringLiteral("إلغاء")), 2, QStringLiteral("cancelButton"));
    QPointer<AppDialog> d(dialog);
    QPointer<QLineEdit> p(pin);
    QPointer<QLabel> e(error);
    const QString id = profile.id;
    dialog
        ->addActionButton(
            _screen.lookedUp(QStringLiteral("تغيير")), QStringLiteral("changeButton"),
            [this, d, p, e, id] { submitPin(d, p, e, id); }, true)
        ->setProperty("variant", QStringLiteral("filled"));
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    // Only a message follows. The list is not read again, as no card shows anything of the PIN.
    if (answer == 1 && screen)
        screen->showMessage(ScreenMessage{.text = _screen.lookedUp(QStringLiteral("تم تغيير رمز PIN بنجاح")),
                                          .tone = MessageTone::success,
                                          .durationMs = 4000});
}

QFuture<void> ProfileManagementPane::submitPin(QPointer<AppDialog> dialog, QPointer<QLineEdit> pin,
                                               QPointer<QLabel> error, QString profileId) {
    using namespace settings_profiles_detail;
    if (!dialog || !pin || _writing)
        co_return;
    const QString newPin = pin->text();
    // A PIN that is too short is refused quietly, as in submitCreate: "123" has size 3 and ends
    // here, while "1234" goes on.
    if (newPin.size() < 4)
        co_return;
    ProviderContainer& c = _screen.container();
    auto profiles = holdValue(c, profileServiceProvider);
    // A shared pointer lets every copy of the write use the same guard, and keeps it until the
    // last copy is gone.
    auto guard = std::make_shared<PinAttemptGuard>(c.read(preferenceStoreProvider), c.read(clockProvider));
    // The person locked out signs in with the new PIN at once: the owner who
    // set it vouches for it.
    QFuture<void> writing = writeThenClose(dialog, error, [profiles, guard, profileId, newPin] {
        // The order matters: if changePin throws, the next line is not reached and the record of
        // failed attempts stays as it was.
        profiles->changePin(profileId, newPin);
        // The key is the prefix followed by the profile's id, so id 7 gives profile_7. It has to
        // match the key under which the sign-in counts attempts, or the lock would remain.
        guard->recordSuccess(QStringLiteral("profile_") + profileId);
    });
    co_await writing;
}

// Asks first and writes afterwards. The confirmation is already answered when the write starts, so
// writeThenClose does not fit here, and a failure is shown as a message on the screen.
QFuture<void> ProfileManagementPane::openDeactivateDialog(LocalProfile profile) {
    QFuture<bool> asking = askConfirmation(
        window(), {.objectName = QStringLiteral("deactivateProfileDialog"),
                   .title = _screen.lookedUp(QStringLiteral("إلغاء تنشيط الملف")),
                   .message = _screen.lookedUp(QStringLiteral("هل تريد إلغاء تنشيط \"")) + profile.name +
                              _screen.lookedUp(QStringLiteral("\"؟\n\nلن يتمكن من تسجيل الدخول بعد ذلك.")),
                   .confirmText = _screen.lookedUp(QStringLiteral("إلغاء التنشيط")),
                   .danger = true});
    // Without a confirmation it ends here, with no write and no new read.
    if (!co_await asking)
        co_return;
    auto db = holdValue(_screen.container(), databaseProvider);
    auto profiles = holdValue(_screen.container(), profileServiceProvider);
    const QString id = profile.id;
    // Only the id goes into the work, together with copies of the held database and service.
    QFuture<void> deactivating = db->run([db, profiles, id] { profiles->deactivateProfile(id); });
    std::exception_ptr failure;
    try {
        co_await deactivating;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        _screen.showMessage(
            ScreenMessage{.text = _screen.lookedUp(QStringLiteral("خطأ: ")) + friendlyError(failure),
                          .tone = MessageTone::error,
                          .durationMs = 4000});
    // Runs after a failure too, so the cards are read again from the service whichever way the
    // write ended.
    reload();
}

} // namespace tamvoria
