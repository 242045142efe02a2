// The cloud section's dialogs: the private backup password, the list of
// cloud backups and the web dashboard's link.
#include "core/services/cloud_api_client.h"
#include "core/services/cloud_auto_backup.h"
#include "core/services/sharing_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/platform/share_platform.h"
#include "core/utils/app_logger.h"
#include "core/localization/app_text.h"
#include "core/utils/future_coro.h"
#include "presentation/screens/settings/settings_cloud_section.h"
#include "presentation/screens/settings/settings_data_icons.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "presentation/widgets/viewer/viewer_pairing_qr.h"
#include "providers/cloud_password_provider.h"
#include "providers/cloud_providers.h"
#include "core/providers/locale_provider.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace settings_cloud_dialogs_detail {

constexpr int kMessageMs = 4000;
// The length is taken after trimming, so "abc " counts as 3 characters and is refused, while
// "abcd" passes.
constexpr int kMinimumPasswordLength = 4;
// Sides in pixels. The margin is added on both sides, so the finished image measures 220 + 2 * 8 =
// 236.
constexpr int kQrSide = 220;
constexpr int kQrMargin = 8;

void say(QWidget* context, const QString& text, MessageTone tone = MessageTone::info) {
    // Callers pass guarded pointers that may have become null while a request ran; the message is
    // then dropped.
    if (context)
        SnackBar::show(context, {text, tone, kMessageMs});
}

// The dialogs' texts in the interface's language.
std::function<QString(const QString&)> lookUpIn(ProviderContainer& container) {
    // The language is read once and captured by value, so the returned function needs no container
    // and stays usable after a coroutine resumes. A language change while a dialog is open does
    // not reach its later messages.
    return [locale = container.read(localeProvider).state()](const QString& arabic) {
        return AppText::of(locale, arabic);
    };
}

// The password dialog's widgets, for the upload that runs from it.
struct PasswordDialogParts {
    // Guarded pointers, because the upload suspends and the widgets may be destroyed before it
    // resumes; each one then reads as null instead of dangling.
    QPointer<AppDialog> dialog;
    QPointer<QLineEdit> field;
    QPointer<QCheckBox> remember;
    QPointer<BusySpinner> spinner;
    QPointer<QPushButton> cancel;
    QPointer<QPushButton> upload;

    // Const because it changes the widgets and not the pointers. The password field is left
    // enabled, which does not affect the upload: uploadWithPassword copies the text before it
    // calls this.
    void setBusy(bool busy) const {
        // The guarded pointers turn into plain ones here, so a widget already destroyed arrives as
        // null and is skipped.
        for (QWidget* w : std::initializer_list<QWidget*>{remember, cancel, upload})
            if (w)
                w->setEnabled(!busy);
        if (spinner)
            spinner->setVisible(busy);
    }
};

// "رفع النسخة": the password is kept (or, unticked, removed) only after the
// upload with it succeeded; it goes nowhere else.
QFuture<void> uploadWithPassword(QPointer<QWidget> context, PasswordDialogParts parts,
                                 std::shared_ptr<CloudBackupPasswordStore> passwords,
                                 TamvoriaCloudService* cloud, std::function<void()> onDone,
                                 std::function<QString(const QString&)> looked) {
    // Takes its arguments by value, so they live in the coroutine's frame and outlast the click
    // handler that started it. Without a dialog or field there is no password to read, and nothing
    // is sent.
    if (!parts.dialog || !parts.field)
        co_return;
    // Surrounding spaces are dropped here, so the trimmed text is what encrypts the backup and
    // what is stored; a password typed with a trailing space equals the one without it.
    const QString password = parts.field->text().trimmed();
    if (password.size() < kMinimumPasswordLength) {
        say(context, looked(QStringLiteral("كلمة المرور قصيرة جداً")), MessageTone::error);
        co_return;
    }
    // Read before the first suspension, so the choice is the one made at the click and does not
    // depend on the checkbox still existing afterwards.
    const bool remember = parts.remember && parts.remember->isChecked();
    // Disabling the upload button keeps a second click from starting a parallel upload.
    parts.setBusy(true);
    QFuture<CloudBackupResult> pushing = cloud->pushBackup(password);
    const CloudBackupResult result = co_await pushing;
    // A failed upload skips this block, so a password kept from an earlier upload stays as it was,
    // whether or not the box is ticked.
    if (result.success) {
        try {
            QFuture<void> keeping = remember ? passwords->save(password) : passwords->clear();
            co_await keeping;
        } catch (const std::exception& e) {
            // A storage failure is logged and goes no further: the backup itself is already
            // uploaded, so the user still gets the success message below.
            AppLogger::w(QStringLiteral("The private backup password could not be kept"), e);
        }
    }
    // Runs before the dialog check, so the caller can refresh itself even when the dialog has
    // gone, and also after a result that reports no success.
    if (onDone)
        onDone();
    if (!parts.dialog)
        co_return;
    // The dialog closes on an unsuccessful result too; the message's tone tells the two apart. The
    // message goes to the context widget because the dialog is on its way out.
    parts.dialog->done(QDialog::Accepted);
    say(context, looked(result.message), result.success ? MessageTone::success : MessageTone::error);
}

// One backup's row: its date, size and schema, and the delete button.
QWidget* backupRow(const CloudBackupInfo& backup, QWidget* parent, std::function<void(QWidget*)> onDelete) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("cloudBackupRow_") + backup.id);
    // Marks the widget as a backup row. deleteBackup searches for this property to learn whether
    // any rows remain, so a row built without it would not be counted.
    row->setProperty("cloudBackupRow", true);
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* layout = new QHBoxLayout();
    layout->setContentsMargins(8, 6, 8, 6);
    outer->addLayout(layout);
    outer->addWidget(dividerLine(row));
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    // Isolation keeps the date's digits and separators in left-to-right order inside the
    // right-to-left interface, where the bidirectional text rules could otherwise rearrange them.
    texts->addWidget(styledLabel(ltrIsolated(backup.dateFormatted()), TextStyle::bodyLarge, row, QColor(),
                                 QStringLiteral("cloudBackupDate")));
    // A size text S with schema version 7 reads "S • v7"; it is isolated as one run so the version
    // stays to the right of the size.
    texts->addWidget(styledLabel(ltrIsolated(backup.sizeFormatted() + QStringLiteral(" • v") +
                                             QString::number(backup.schemaVersion)),
                                 TextStyle::bodySmall, row, mutedTextColor(row), QStringLiteral("cloudBackupSize")));
    layout->addLayout(texts, 1);
    auto* remove = new QToolButton(row);
    remove->setObjectName(QStringLiteral("deleteCloudBackupButton"));
    remove->setAutoRaise(true);
    remove->setIcon(AppIcons::icon(settings_icons::deleteIcon, 22, errorColor()));
    remove->setIconSize(QSize(22, 22));
    // The row is the connection's context as well as the captured pointer, so the handler cannot
    // run with a row that has been destroyed.
    QObject::connect(remove, &QToolButton::clicked, row, [row, onDelete] { onDelete(row); });
    layout->addWidget(remove, 0, Qt::AlignVCenter);
    return row;
}

// Deletes at once; the row goes only when the service confirms.
QFuture<void> deleteBackup(TamvoriaCloudService* cloud, QString id, QPointer<QWidget> row, QString noneLeft) {
    // The id is a by-value parameter because the row and the list entry it came from may be gone
    // before the service answers.
    QFuture<bool> deleting = cloud->deleteBackup(id);
    bool deleted = false;
    try {
        deleted = co_await deleting;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud backup deletion failed"), e);
    }
    // An exception leaves deleted false, so a failed request and a refusal end alike: the row
    // stays and can be tried again. If the row went away with its dialog, there is nothing left to
    // update.
    if (!deleted || !row)
        co_return;
    QWidget* list = row->parentWidget();
    // Hidden at once, but destroyed later by the event loop, so the row is still a child of the
    // list during the search below.
    row->hide();
    row->deleteLater();
    bool anyLeft = false;
    // The row being removed must be excluded by hand, since it still carries the property. With
    // rows A and B, deleting A finds B and leaves the list alone; deleting B later finds none and
    // brings in the empty text.
    for (QWidget* other : list->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        anyLeft = anyLeft || (other != row && other->property("cloudBackupRow").toBool());
    // Inserted at index 0 because loadBackupList ended the column with a stretch; appended
    // instead, the text would land below that stretch at the bottom. The cast relies on the
    // QVBoxLayout that showCloudBackupListDialog gives the list.
    if (!anyLeft)
        static_cast<QVBoxLayout*>(list->layout())
            ->insertWidget(0,
                           styledLabel(noneLeft, TextStyle::bodyMedium, list, mutedTextColor(list),
                                       QStringLiteral("noCloudBackups")),
                           0, Qt::AlignCenter);
}

// Fills the list once the service has answered (a failure lists nothing).
QFuture<void> loadBackupList(TamvoriaCloudService* cloud, QPointer<QWidget> list, QString none) {
    // The dialog is already showing its spinner while this waits. Whatever the outcome, the
    // spinner has to be cleared, so the exception is caught here and the code carries on with an
    // empty vector.
    QFuture<std::vector<CloudBackupInfo>> listing = cloud->listBackups();
    std::vector<CloudBackupInfo> backups;
    try {
        backups = co_await listing;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud backup listing failed"), e);
    }
    // Closing the dialog can destroy the list before the answer arrives.
    if (!list)
        co_return;
    auto* column = static_cast<QVBoxLayout*>(list->layout());
    // Takes out the spinner before either the rows or the empty text go in.
    clearLayout(column);
    if (backups.empty()) {
        column->addWidget(styledLabel(none, TextStyle::bodyMedium, list, mutedTextColor(list),
                                      QStringLiteral("noCloudBackups")),
                          0, Qt::AlignCenter);
        co_return;
    }
    // The id is copied into the handler since the vector ends with this coroutine, long before a
    // delete button is clicked.
    for (const CloudBackupInfo& backup : backups)
        column->addWidget(backupRow(backup, list, [cloud, id = backup.id, none](QWidget* row) {
            // The returned future is not kept: the list itself shows the outcome.
            deleteBackup(cloud, id, row, none);
        }));
    // Takes up the spare height so that a few rows stay together at the top of the scroll area.
    column->addStretch(1);
}

} // namespace settings_cloud_dialogs_detail

// Builds the dialog and leaves the work to uploadWithPassword. The returned future follows the
// dialog's answer and drops its code, so a caller learns that the dialog ended but not how; onDone
// is what reports an upload.
QFuture<void> showCloudBackupPasswordDialog(QWidget* context, ProviderContainer& container,
                                            std::function<void()> onDone) {
    using namespace settings_cloud_dialogs_detail;
    if (!context)
        return QtFuture::makeReadyFuture();
    const auto looked = lookUpIn(container);
    auto* dialog = new AppDialog(
        context->window(), QStringLiteral("cloudPasswordDialog"),
        looked(QStringLiteral("كلمة مرور خاصة للنسخ")),
        looked(QStringLiteral("النسخ القادمة ستُشفّر بهذه الكلمة. احفظها جيداً: ستحتاجها للاسترجاع ولا يمكن "
                              "استعادتها إن نسيتها.")));
    dialog->setFixedWidth(440);
    // The members not named here start null and are filled in as the widgets are made.
    PasswordDialogParts parts{.dialog = dialog};
    parts.field = iconField(looked(QStringLiteral("كلمة مرور النسخة")), AppIcon::lock,
                            QStringLiteral("cloudPasswordField"), dialog);
    parts.field->setEchoMode(QLineEdit::Password);
    dialog->body()->addWidget(parts.field);
    auto* remember = new QCheckBox(looked(QStringLiteral("النسخ التلقائي اليومي بهذه الكلمة")), dialog);
    remember->setObjectName(QStringLiteral("rememberPasswordCheck"));
    // Ticked from the start, so an upload with the box untouched stores the password. Unticking it
    // does more than skip the storing: a successful upload then clears a password kept earlier.
    remember->setChecked(true);
    parts.remember = remember;
    dialog->body()->addWidget(remember);
    dialog->body()->addWidget(
        padded(styledLabel(looked(QStringLiteral("تُحفظ بأمان على هذا الجهاز")), TextStyle::bodySmall, nullptr,
                           mutedTextColor(dialog), QStringLiteral("rememberNote")),
               QMargins(28, 0, 28, 0), dialog));
    auto* spinner = new BusySpinner(24, QColor(), dialog);
    spinner->setObjectName(QStringLiteral("cloudPasswordSpinner"));
    spinner->setVisible(false);
    parts.spinner = spinner;
    dialog->body()->addWidget(spinner, 0, Qt::AlignHCenter);
    parts.cancel =
        dialog->addButton(looked(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton"));
    QPointer<QWidget> guard(context);
    auto passwords = holdValue(container, cloudBackupPasswordStoreProvider);
    TamvoriaCloudService* cloud = &container.read(cloudServiceProvider);
    // The upload handler needs its own button, which exists only once addActionButton has
    // returned. Both sides share this object, so the pointer filled in afterwards is seen at the
    // click; with a plain copy, upload would stay null and setBusy could not disable the button.
    // It holds only guarded pointers, so it keeps no widget alive.
    auto held = std::make_shared<PasswordDialogParts>(parts);
    held->upload = dialog->addActionButton(
        looked(QStringLiteral("رفع النسخة")), QStringLiteral("uploadButton"),
        [guard, held, passwords, cloud, onDone, looked] {
            uploadWithPassword(guard, *held, passwords, cloud, onDone, looked);
        },
        true);
    return dialogAnswer(dialog).then([](int) {});
}

// Returns as soon as the dialog is set up; the linking runs from its button, and onDone follows
// once the service has answered.
void showCloudLinkDialog(QWidget* context, ProviderContainer& container, std::function<void()> onDone) {
    using namespace settings_cloud_dialogs_detail;
    if (!context)
        return;
    const auto looked = lookUpIn(container);
    auto* dialog =
        new AppDialog(context->window(), QStringLiteral("cloudLinkDialog"),
                      looked(QStringLiteral("ربط حساب تامفوريا كلاود")),
                      looked(QStringLiteral("الصق رمز الحساب الذي أصدرته لك تامفوريا كلاود لهذا المحل.")));
    dialog->setFixedWidth(440);
    QPointer<QLineEdit> field = iconField(looked(QStringLiteral("رمز الحساب")), AppIcon::lock,
                                          QStringLiteral("cloudTokenField"), dialog);
    dialog->body()->addWidget(field);
    dialog->addButton(looked(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton"));
    QPointer<QWidget> guard(context);
    TamvoriaCloudService* cloud = &container.read(cloudServiceProvider);
    QPointer<AppDialog> held(dialog);
    dialog->addActionButton(
        looked(QStringLiteral("ربط")), QStringLiteral("linkButton"),
        [guard, held, field, cloud, onDone, looked] {
            // A blank code does nothing and leaves the dialog open for another try.
            if (!field || field->text().trimmed().isEmpty())
                return;
            held->setDismissible(false);
            // The dialog is the continuation's context, so the continuation runs in the dialog's
            // thread and is dropped if the dialog is destroyed first.
            cloud->linkAccount(field->text()).then(held.data(), [guard, held, onDone, looked](bool kept) {
                held->done(QDialog::Accepted);
                if (onDone)
                    onDone();
                // A false answer is no failure to link: the account works for this session but was
                // not stored, hence a warning and not an error.
                say(guard,
                    kept ? looked(QStringLiteral("تم ربط الحساب ✓"))
                         : looked(QStringLiteral("رُبط الحساب لهذه الجلسة فقط: تعذر حفظه على هذا الجهاز")),
                    kept ? MessageTone::success : MessageTone::warning);
            });
        },
        true);
    dialogAnswer(dialog);
}

void showCloudBackupListDialog(QWidget* context, ProviderContainer& container) {
    using namespace settings_cloud_dialogs_detail;
    if (!context)
        return;
    const auto looked = lookUpIn(container);
    auto* dialog = new AppDialog(context->window(), QStringLiteral("cloudBackupListDialog"),
                                 looked(QStringLiteral("النسخ الاحتياطية السحابية")), QString());
    auto* scroll = new QScrollArea(dialog);
    scroll->setObjectName(QStringLiteral("cloudBackupList"));
    scroll->setFixedSize(400, 300);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the list fill the viewport, which gives the rows their full width and the closing
    // stretch some height to take.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent; setWidget below hands its ownership to the scroll area.
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("cloudBackupRows"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Fills the column until loadBackupList replaces it.
    showListSpinner(column, QStringLiteral("cloudBackupListSpinner"));
    scroll->setWidget(list);
    dialog->body()->addWidget(scroll);
    dialog->addButton(looked(QStringLiteral("إغلاق")), QDialog::Accepted, QStringLiteral("closeButton"),
                      true);
    dialogAnswer(dialog);
    // Asked once, when the dialog opens.
    loadBackupList(&container.read(cloudServiceProvider), list, looked(QStringLiteral("لا توجد نسخ")));
}

QFuture<void> showDashboardLinkDialog(QWidget* context, ProviderContainer& container) {
    using namespace settings_cloud_dialogs_detail;
    // The link is requested before any dialog exists, so a failure shows just a message. The
    // container is used only ahead of the first suspension; afterwards the guard, the link and the
    // lookup function are enough.
    QPointer<QWidget> guard(context);
    TamvoriaCloudService* cloud = &container.read(cloudServiceProvider);
    const auto looked = lookUpIn(container);
    QFuture<QString> asking = cloud->dashboardLink();
    QString link;
    QString failure;
    try {
        link = co_await asking;
    } catch (const CloudApiException& e) {
        // The service's own message is shown when there is one; other exceptions are logged and
        // replaced by the general unreachable text, since theirs is not meant for the user.
        failure = e.message();
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Dashboard link request failed"), e);
        failure = CloudApiException::unreachableMessage();
    }
    if (!guard)
        co_return;
    // An empty failure text is the sign of success, so both handlers above have to fill it.
    if (!failure.isEmpty()) {
        say(guard, looked(failure), MessageTone::error);
        co_return;
    }
    auto* dialog =
        new AppDialog(guard->window(), QStringLiteral("dashboardLinkDialog"),
                      looked(QStringLiteral("لوحة المتابعة على جوالك")),
                      looked(QStringLiteral("امسح الرمز بكاميرا الجوال. يبقى الرابط صالحاً ٣٠ يوماً، وهو "
                                            "للعرض فقط.")));
    dialog->setFixedWidth(320 + 48);
    auto* qr = new QLabel(dialog);
    qr->setObjectName(QStringLiteral("dashboardLinkQr"));
    // Image and label are both 236 pixels square, so the code is drawn at its own size without
    // scaling or clipping.
    qr->setPixmap(QPixmap::fromImage(viewerPairingQrImage(link, kQrSide + 2 * kQrMargin, kQrMargin)));
    qr->setFixedSize(kQrSide + 2 * kQrMargin, kQrSide + 2 * kQrMargin);
    dialog->body()->addWidget(qr, 0, Qt::AlignCenter);
    // The handlers copy the link and the lookup function because this coroutine has ended by the
    // time a button is clicked.
    dialog->addActionButton(looked(QStringLiteral("نسخ")), QStringLiteral("copyLinkButton"),
                            [dialog, link, looked] {
                                QGuiApplication::clipboard()->setText(link);
                                say(dialog, looked(QStringLiteral("تم نسخ الرابط")), MessageTone::success);
                            });
    dialog->addActionButton(
        looked(QStringLiteral("واتساب")), QStringLiteral("whatsAppLinkButton"), [link, looked] {
            SharingService::_shareViaWhatsApp(
                looked(QStringLiteral("لوحة متابعة محلي على تامفوريا: ")) + link, std::nullopt);
        });
    dialog->addActionButton(looked(QStringLiteral("افتح هنا")), QStringLiteral("openLinkButton"),
                            [link] { SharingService::platform().openLink(QUrl(link)); });
    dialogAnswer(dialog);
}

} // namespace tamvoria
