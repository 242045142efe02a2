// The cloud section's list and its status card; the dialogs it opens live in
// settings_cloud_dialogs.cpp.
#include "presentation/screens/settings/settings_cloud_section.h"

#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/services/cloud_auto_backup.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/future_coro.h"
#include "presentation/screens/settings/settings_data_icons.h"
#include "presentation/screens/settings/settings_panes.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"
#include "presentation/widgets/settings/cloud_restore.h"
#include "presentation/widgets/snack_bar.h"
#include "presentation/widgets/viewer/viewer_pairing_qr.h"
#include "providers/cloud_password_provider.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_cloud_detail {

constexpr int kMessageMs = 4000;
// 86400 seconds, in the 64-bit type that QDateTime::secsTo returns, so statusLine divides without
// a conversion.
constexpr qint64 kDaySecs = 24 * 60 * 60;

// The section's upload: the kept private password (or the account key),
// then the service's answer as a green or red message.
QFuture<void> uploadNow(QPointer<QWidget> section, QPointer<CloudBackupStatusCard> card,
                        QPointer<ProviderContainer> container) {
    // The container is held by a guarded pointer because it may be gone when the coroutine starts
    // or resumes.
    if (!container)
        co_return;
    auto passwords = holdValue(*container, cloudBackupPasswordStoreProvider);
    TamvoriaCloudService* cloud = &container->read(cloudServiceProvider);
    // Without an account there is nowhere to upload to: say so, rather than
    // let the attempt fail as if the connection were at fault.
    try {
        // Loads the stored credentials first, since hasAccount below depends on them. An exception
        // is swallowed on purpose: hasAccount then decides, and a device without credentials gets
        // the advice to link it.
        QFuture<void> loading = cloud->initialize();
        co_await loading;
    } catch (const std::exception&) {
    }
    if (!cloud->hasAccount()) {
        // The card may still show an older state, so it is brought up to date along with the
        // message.
        if (card)
            card->reload();
        if (section && container)
            SnackBar::show(section, {AppText::of(container->read(localeProvider).state(),
                                                 QStringLiteral("لم تُرفع أي نسخة: هذا الجهاز غير مربوط بحساب "
                                                                "تامفوريا كلاود. اربطه أولاً.")),
                                     MessageTone::warning, kMessageMs});
        co_return;
    }
    if (section)
        SnackBar::show(section, {AppText::of(container->read(localeProvider).state(),
                                             QStringLiteral("جاري رفع نسخة احتياطية...")),
                                 MessageTone::info, kMessageMs});
    // Read at upload time and not when the section is built, so a password set or cleared through
    // the dialog in between takes effect. Without a kept password the empty optional is passed on.
    QFuture<std::optional<QString>> reading = passwords->read();
    const std::optional<QString> password = co_await reading;
    QFuture<CloudBackupResult> pushing = cloud->pushBackup(password);
    const CloudBackupResult result = co_await pushing;
    // Reloaded after a failure too, which simply shows the earlier backup time again. This does
    // not depend on the section or the container still being there for the message.
    if (card)
        card->reload();
    if (section && container)
        SnackBar::show(section, {AppText::of(container->read(localeProvider).state(), result.message),
                                 result.success ? MessageTone::success : MessageTone::error, kMessageMs});
}

// The Arabic texts come as UTF-8 bytes and double as lookup keys, so they must be decoded with
// fromUtf8; fromLatin1 would split each letter into two wrong characters and no translation would
// match. The object name is plain ASCII. The language is the parent widget's at the time the row
// is built.
SettingsListRow* actionRow(AppIcon icon, const char* title, const char* subtitle, const char* name,
                           QWidget* parent, std::function<void()> onTap) {
    auto* row = new SettingsListRow({.icon = icon,
                                     .title = AppText::of(parent->locale(), QString::fromUtf8(title)),
                                     .subtitle = AppText::of(parent->locale(), QString::fromUtf8(subtitle)),
                                     .color = primaryColor(parent)},
                                    QString::fromLatin1(name), parent, std::move(onTap));
    setTextColor(row->titleLabel(), onSurfaceColor(parent));
    return row;
}

} // namespace settings_cloud_detail

// The upload is passed in as a function, so the card knows nothing of passwords or messages; it
// only starts the upload and shows its progress. The constructor stores the function without
// calling it, which buildCloudSection relies on.
CloudBackupStatusCard::CloudBackupStatusCard(ProviderContainer& container, std::function<QFuture<void>()> upload,
                                             QWidget* parent)
    : QFrame(parent), _container(container), _upload(std::move(upload)) {
    setObjectName(QStringLiteral("cloudStatusCard"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    _icon = new QLabel(this);
    _icon->setObjectName(QStringLiteral("cloudStatusIcon"));
    row->addWidget(_icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    // A placeholder until reload has read the last backup time.
    _status = styledLabel(QStringLiteral("..."), TextStyle::bodyLarge, this, QColor(),
                          QStringLiteral("cloudStatusText"));
    withWeight(_status, QFont::Bold);
    texts->addWidget(_status);
    _note = styledLabel(QString(), TextStyle::bodySmall, this,
                        mutedTextColor(this), QStringLiteral("cloudStatusNote"));
    texts->addWidget(_note);
    row->addLayout(texts, 1);
    _button = new QPushButton(this);
    _button->setObjectName(QStringLiteral("cloudBackupNowButton"));
    _button->setProperty("variant", QStringLiteral("filled"));
    _button->setAutoDefault(false);
    _button->setCursor(Qt::PointingHandCursor);
    connect(_button, &QPushButton::clicked, this, [this] { pressUpload(); });
    _linkButton = new QPushButton(
        AppText::of(_container.read(localeProvider).state(), QStringLiteral("ربط الحساب")), this);
    _linkButton->setObjectName(QStringLiteral("cloudLinkButton"));
    _linkButton->setProperty("variant", QStringLiteral("outlined"));
    _linkButton->setAutoDefault(false);
    _linkButton->setCursor(Qt::PointingHandCursor);
    connect(_linkButton, &QPushButton::clicked, this, [this] {
        // The callback arrives after the service has answered, when the card may have been
        // destroyed, hence the guarded pointer in place of this.
        showCloudLinkDialog(this, _container, [card = QPointer<CloudBackupStatusCard>(this)] {
            if (card)
                card->reload();
        });
    });
    row->addWidget(_linkButton, 0, Qt::AlignVCenter);
    row->addWidget(_button, 0, Qt::AlignVCenter);
    // Gives the labels, icon and buttons their first content; reload then draws again with the
    // real state.
    render();
    reload();
}

void CloudBackupStatusCard::reload() {
    // The device's own record: no network, no database.
    TamvoriaCloudService& cloud = _container.read(cloudServiceProvider);
    // Copies the service's state into the card, so render works from one consistent set of values.
    // The constructor, pressUpload, uploadNow and the dialogs' callbacks all come through here to
    // refresh the card.
    _last = cloud.lastBackupTime();
    _linked = cloud.accountLinked();
    _loaded = true;
    render();
    // The credentials not read yet: read them once, then show what they say.
    if (!_linked && !std::exchange(_askedForAccount, true))
        cloud.initialize().then(this, [this](QFuture<void> done) {
            try {
                // Rethrows an exception stored in the future, so that it ends here; the account
                // check below then decides by itself.
                done.waitForFinished();
            } catch (const std::exception&) {
            }
            // Reloads only once an account is there. That call finds _linked true and skips the
            // request, so the two cannot keep calling each other.
            if (_container.read(cloudServiceProvider).accountLinked())
                reload();
        });
}

bool CloudBackupStatusCard::isStale() const {
    // The limit comes from the same policy class that automatic backups use, and the time from the
    // clock provider, so a replaced clock changes this check and statusLine together.
    return AutoBackupPolicy::isStale(_last, _container.read(clockProvider).now());
}

QString CloudBackupStatusCard::statusLine(const std::optional<QDateTime>& last, const QDateTime& now,
                                          const QLocale& locale) {
    using settings_cloud_detail::kDaySecs;
    // Without any backup there is no time to count from, so this case must come before the
    // optional is read.
    if (!last)
        return AppText::of(locale, QStringLiteral("لم تُرفع أي نسخة بعد — ستُرفع تلقائياً خلال دقائق"));
    // A time ahead of this clock counts as today.
    const qint64 days = std::max<qint64>(0, last->secsTo(now) / kDaySecs);
    if (days != 0)
        return AppText::of(locale, QStringLiteral("آخر نسخة: منذ %1 يوم")).arg(days);
    return AppText::of(locale, QStringLiteral("بياناتك محفوظة ✓ آخر نسخة: اليوم %1"))
        .arg(last->toLocalTime().toString(QStringLiteral("HH:mm")));
}

// Redraws everything from the members and reads nothing from the service, so it can be called
// after any change to them. Missing link outranks stale, and stale outranks up to date: an
// unlinked device with an old backup is shown grey with the link button, not orange.
void CloudBackupStatusCard::render() {
    const bool stale = isStale();
    const bool notLinked = isNotLinked();
    const QColor color = notLinked ? QColor(0x75, 0x75, 0x75) : stale ? dashboard_colors::orange : dashboard_colors::green;
    setProperty("stale", stale);
    setProperty("notLinked", notLinked);
    setTintedFrame(this, withOpacity(color, 0.10), 12, withOpacity(color, 0.45));
    _icon->setPixmap(AppIcons::pixmap(notLinked ? AppIcon::cloudOff : stale ? AppIcon::warning : AppIcon::checkCircle,
                                      32, color));
    const QLocale locale = _container.read(localeProvider).state();
    if (notLinked) {
        _status->setText(AppText::of(locale, QStringLiteral("السحابة غير مربوطة بهذا الجهاز")));
        _note->setText(AppText::of(locale, QStringLiteral("اربط حساب تامفوريا كلاود ليبدأ النسخ الاحتياطي التلقائي")));
    } else {
        // The dots stay until the first reload, so that an unread time is not reported as no
        // backup at all.
        _status->setText(_loaded ? statusLine(_last, _container.read(clockProvider).now(), locale)
                                 : QStringLiteral("..."));
        _note->setText(AppText::of(locale, QStringLiteral("نسخة تلقائية يومياً عند وجود تغييرات")));
    }
    _linkButton->setVisible(notLinked);
    // A darker shade of the card's colour keeps the line readable on its tint.
    setTextColor(_status, AppTheme::current().dark ? color : color.darker(150));
    // Text and enabled state both follow _uploading, so a reload in the middle of an upload cannot
    // enable the button again.
    _button->setText(AppText::of(locale, _uploading ? QStringLiteral("جاري الرفع...") : QStringLiteral("نسخ الآن")));
    _button->setEnabled(!_uploading);
}

QFuture<void> CloudBackupStatusCard::pressUpload() {
    // A second call during an upload ends here, even if it did not come through the disabled
    // button.
    if (_uploading)
        co_return;
    // Set and drawn before the upload starts, so the button is already disabled when the coroutine
    // first suspends.
    _uploading = true;
    render();
    QFuture<void> uploading = _upload();
    try {
        // An exception must not leave this function early: the lines below are what free the
        // button again.
        co_await uploading;
    } catch (const std::exception&) {
    }
    // This still draws the busy button, because _uploading is true until the next line; the last
    // render is what brings back the normal text and enables it.
    reload();
    _uploading = false;
    render();
}

// Builds the pane from top to bottom: heading, status card, action rows, advanced options. The
// handlers hold the content widget by guarded pointer, so the dialogs they open receive null once
// the pane is gone.
QWidget* buildCloudSection(SettingsScreen& screen) {
    using namespace settings_cloud_detail;
    const auto [content, column] = paneColumn();
    QLabel* heading = paneHeading(screen.lookedUp(QStringLiteral("تامفوريا كلاود")), content, QStringLiteral("cloudSectionTitle"));
    column->addWidget(heading);
    column->addWidget(styledLabel(
        screen.lookedUp(QStringLiteral("نسخة احتياطية يومية تلقائية لبياناتك على السحابة، تسترجعها على أي جهاز جديد بضغطة واحدة.")),
        TextStyle::bodyMedium, content, mutedTextColor(content), QStringLiteral("cloudSectionIntro")));

    ProviderContainer* c = &screen.container();
    QPointer<QWidget> section(content);
    // The card's upload reloads the card: it learns of itself once made.
    auto made = std::make_shared<QPointer<CloudBackupStatusCard>>();
    auto* status = new CloudBackupStatusCard(
        screen.container(), [section, made, c] { return uploadNow(section, *made, c); }, content);
    *made = status;
    QPointer<CloudBackupStatusCard> card(status);
    column->addWidget(status);

    QFrame* actions = settingsCard(content, QStringLiteral("cloudActionsCard"), 8);
    QVBoxLayout* list = cardLayout(actions);
    list->addWidget(actionRow(settings_icons::cloudDownload, "استرجاع بياناتي من السحابة", "آخر نسخة محفوظة",
                              "cloudRestoreRow", actions,
                              [section, c] { restoreFromCloud(section, *c, CloudRestoreRequest{}); }));
    list->addWidget(dividerLine(actions));
    list->addWidget(actionRow(AppIcon::phoneAndroid, "اربط جوال المالك (عرض فقط)",
                              "الجوال يعرض المبيعات والمخزون والديون والتقارير من هذا الجهاز",
                              "viewerPairingRow", actions, [section, c] { showViewerPairingQr(section, *c); }));
    list->addWidget(dividerLine(actions));
    list->addWidget(actionRow(settings_icons::qrCode, "لوحة المتابعة على جوالك",
                              "تابع المبيعات والنقدية من أي مكان — امسح الرمز بجوالك", "dashboardLinkRow",
                              actions, [section, c] { showDashboardLinkDialog(section, *c); }));
    list->addWidget(dividerLine(actions));
    list->addWidget(actionRow(settings_icons::listAlt, "كل النسخ السحابية", "عرض أو حذف نسخة",
                              "cloudBackupsRow", actions, [section, c] { showCloudBackupListDialog(section, *c); }));
    column->addWidget(actions);

    QFrame* advancedCard = settingsCard(content, QStringLiteral("cloudAdvancedCard"), 8);
    // Kept in a collapsible group apart from the everyday actions.
    auto* advanced = new ExpandableGroup(AppIcon::settings, screen.lookedUp(QStringLiteral("خيارات متقدمة")),
                                         QStringLiteral("cloudAdvanced"), advancedCard);
    advanced->body()->addWidget(actionRow(
        settings_icons::vpnKey, "حماية النسخ بكلمة مرور خاصة",
        "اختياري: لن يستطيع أحد غيرك فتح النسخ، لكن إن نسيت كلمة المرور تضيع النسخ.", "cloudPasswordRow",
        advanced, [section, card, c] {
            // The dialog uploads by itself without going through the card, so the card has to be
            // told to read the new backup time.
            showCloudBackupPasswordDialog(section, *c, [card] {
                if (card)
                    card->reload();
            });
        }));
    cardLayout(advancedCard)->addWidget(advanced);
    column->addWidget(advancedCard);
    return settingsPaneScroll(content, QStringLiteral("cloudSection"));
}

} // namespace tamvoria
