// The cloud section of the settings screen against the local cloud peer: the
// status card's forms and colours around the 3-day line, an upload now, the
// private password's length rule, keeping and removing, and that it reaches
// no log, trace or preference; the backup list asked for once, a failed
// delete leaving its row; the dashboard link dialog; and the phone's page.
#include "cloud_test_support.h"
#include "core/services/backup_trace_service.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_secrets.h"
#include "core/services/sharing_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "presentation/screens/settings/settings_cloud_section.h"
#include "presentation/screens/settings/settings_parts.h"
#include "providers/cloud_password_provider.h"
#include "recording_share_platform.h"
#include "settings_test_support.h"
#include "walkthrough/english_check.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLineEdit>
#include <QUrlQuery>

namespace tamvoria::test {
namespace settings_cloud_tests {

// Runs the cloud section with the real service and credentials against a local server. The secrets
// are in memory and links are recorded, not opened. Since the section reads the same stores that
// the tests fill and peek into, a test can set up a state before opening the screen and check
// afterwards what was kept.
class SettingsCloudTest : public SettingsTest {
  protected:
    // The token and the key are stored before the container is made, so the screens find a linked
    // device from the start. The base set-up comes first, as it prepares what make() builds on.
    void SetUp() override {
        SettingsTest::SetUp();
        secrets.put(QString::fromLatin1(cloud_keys::apiToken), server.accountToken);
        secrets.put(QString::fromLatin1(cloud_keys::backupKey), server.accountKey);
        // The sharing platform is one shared static setting, so the earlier one is kept and put
        // back in TearDown(). Left in place, it would point at a destroyed fixture.
        previousShare = SharingService::setPlatform(&share);
        make({cloudServiceProvider.overrideWithValue(&cloud),
              cloudBackupPasswordStoreProvider.overrideWithValue(&passwords)});
    }
    void TearDown() override {
        SharingService::setPlatform(previousShare);
        SettingsTest::TearDown();
    }
    // Short limits, so a stalled request ends well within the 20 seconds that the tests allow for
    // an upload.
    CloudApiSettings apiSettings() const {
        return CloudApiSettings{.baseUrl = server.baseUrl(),
                                .requestTimeout = std::chrono::seconds(5),
                                .transferTimeout = std::chrono::seconds(10)};
    }
    // Looked up afresh on each call, because the section can be rebuilt after an upload and a kept
    // pointer might then refer to a card that is gone.
    CloudBackupStatusCard* statusCard() const { return inPane<CloudBackupStatusCard>("cloudStatusCard"); }
    QString statusText() const {
        return statusCard()->findChild<QLabel*>(QStringLiteral("cloudStatusText"))->text();
    }
    // Stored as milliseconds since the epoch. A card already on screen has to be reloaded to show
    // it.
    void lastUploadAt(const QDateTime& at) {
        prefs.setInt(QStringLiteral("cloud_last_backup_time"), at.toMSecsSinceEpoch());
    }
    // Reads the secure store directly and not through the password store, so it shows what was
    // really kept, with nullopt for no password.
    std::optional<QString> keptPassword() const {
        return secrets.peek(QString::fromLatin1(cloud_keys::backupPassword));
    }
    // The password row lies in a group that starts folded, so the group is opened and settled
    // before the click can reach the row.
    QDialog* openPasswordDialog() {
        inPane<ExpandableGroup>("cloudAdvanced")->setExpanded(true);
        settle();
        click(inPane<QWidget>("cloudPasswordRow"));
        return dialogNamed("cloudPasswordDialog");
    }
    // Counts the requests that reached the server, including those it refused.
    int uploads() const { return int(server.requestsTo("POST", QStringLiteral("/sync/push")).size()); }

    // The members below are built in this order, and the later ones use the earlier ones: the
    // credentials need the server's address and the secrets, and the service needs the
    // credentials.
    CloudTestServer server;
    MemorySecureStore secrets;
    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    // The database path is passed as a function because this member is built before SetUp() runs;
    // the path is then asked for when it is needed.
    TamvoriaCloudService cloud{credentials, prefs, clock, [this] { return dbPath(); }};
    // Shares its store with the credentials, so a password kept by the dialog is in the same place
    // where the tests look for it.
    CloudBackupPasswordStore passwords{secrets};
    RecordingSharePlatform share;
    SharePlatform* previousShare = nullptr;
};

TEST_F(SettingsCloudTest, TheStatusCardTellsHowFreshTheLastBackupIs) {
    const QDateTime now = clock.now(); // 2025-03-01 09:00
    // last is nullopt where no upload was ever made. stale is given apart from the text, because
    // two cases have the same text and differ only in that flag.
    struct Case {
        const char* name;
        std::optional<QDateTime> last;
        QString text;
        QString english;
        bool stale;
    };
    // The shown number counts full days, while staleness goes by the exact time. Three days to the
    // second and three days plus one second both read "3", but only the second is stale. A device
    // that has never uploaded counts as stale as well.
    const Case cases[] = {
        {"never", std::nullopt, QStringLiteral("لم تُرفع أي نسخة بعد — ستُرفع تلقائياً خلال دقائق"),
         QStringLiteral("No backup uploaded yet — one will be uploaded within minutes"),
         true},
        {"this morning", now.addSecs(-2 * 3600), QStringLiteral("بياناتك محفوظة ✓ آخر نسخة: اليوم 07:00"),
         QStringLiteral("Your data is safe ✓ Last backup: today at 07:00"), false},
        {"last evening", now.addSecs(-13 * 3600), QStringLiteral("بياناتك محفوظة ✓ آخر نسخة: اليوم 20:00"),
         QStringLiteral("Your data is safe ✓ Last backup: today at 20:00"), false},
        {"a day ago", now.addSecs(-24 * 3600), QStringLiteral("آخر نسخة: منذ 1 يوم"),
         QStringLiteral("Days since the last backup: 1"), false},
        {"exactly 3 days", now.addDays(-3), QStringLiteral("آخر نسخة: منذ 3 يوم"),
         QStringLiteral("Days since the last backup: 3"), false},
        {"3 days and a second", now.addDays(-3).addSecs(-1), QStringLiteral("آخر نسخة: منذ 3 يوم"),
         QStringLiteral("Days since the last backup: 3"), true},
        {"10 days", now.addDays(-10), QStringLiteral("آخر نسخة: منذ 10 يوم"),
         QStringLiteral("Days since the last backup: 10"), true},
    };
    // One window per language serves all the cases, and the card is reloaded between them.
    for (const bool english : {false, true}) {
        openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"),
                     english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        for (const Case& c : cases) {
            if (c.last)
                lastUploadAt(*c.last);
            else
                prefs.remove(QStringLiteral("cloud_last_backup_time"));
            // The preference was changed without the card's knowledge, so it has to be told to
            // read it again.
            statusCard()->reload();
            EXPECT_EQ(statusText(), english ? c.english : c.text) << c.name;
            EXPECT_EQ(statusCard()->isStale(), c.stale) << c.name;
            // The widget property is checked next to the method, so that the two cannot drift
            // apart unnoticed.
            EXPECT_EQ(statusCard()->property("stale").toBool(), c.stale) << c.name;
        }
        window.reset();
        settle();
    }
    EXPECT_EQ(server.requests().size(), 0u) << "the status reads no network";
}

TEST_F(SettingsCloudTest, BackingUpNowUploadsAndShowsTodaysForm) {
    // Five days old and therefore stale, so the fresh form checked at the end can only come from
    // this upload.
    lastUploadAt(clock.now().addDays(-5));
    openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"));
    auto* button = statusCard()->findChild<QPushButton*>(QStringLiteral("cloudBackupNowButton"));
    click(button);
    // Checked right after the click and before any wait, while the upload is still on its way.
    EXPECT_TRUE(statusCard()->isUploading());
    EXPECT_EQ(button->text(), QStringLiteral("جاري الرفع..."));
    EXPECT_FALSE(button->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !statusCard()->isUploading(); }, 20000));
    EXPECT_EQ(uploads(), 1);
    // The clock stands still at 09:00, so that is the time recorded for the upload.
    EXPECT_EQ(statusText(), QStringLiteral("بياناتك محفوظة ✓ آخر نسخة: اليوم 09:00"));
    EXPECT_FALSE(statusCard()->isStale());
    EXPECT_EQ(snackText(), TamvoriaCloudService::uploadedMessage());
    EXPECT_EQ(snack()->tone(), MessageTone::success);
    EXPECT_EQ(button->text(), QStringLiteral("نسخ الآن"));
}

// A device never linked with the shop's cloud account.
class SettingsCloudUnlinkedTest : public SettingsCloudTest {
  protected:
    // The base set-up has already stored a token, so it is taken out again. The removal runs
    // asynchronously and is waited for, as a test that opened the screen earlier could still find
    // a linked device. The backup key stays in place.
    void SetUp() override {
        SettingsCloudTest::SetUp();
        secrets.remove(QString::fromLatin1(cloud_keys::apiToken)).waitForFinished();
    }
};

TEST_F(SettingsCloudUnlinkedTest, TheCardSaysTheCloudIsNotLinkedBackingUpSaysWhyAndLinkingLinks) {
    openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"));
    // The card learns about the missing token only after it is shown, so the test waits for that
    // before reading any text.
    ASSERT_TRUE(waitUntil([&] { return statusCard()->isNotLinked(); }));
    EXPECT_EQ(statusText(), QStringLiteral("السحابة غير مربوطة بهذا الجهاز"));
    EXPECT_EQ(statusCard()->findChild<QLabel*>(QStringLiteral("cloudStatusNote"))->text(),
              QStringLiteral("اربط حساب تامفوريا كلاود ليبدأ النسخ الاحتياطي التلقائي"));
    auto* link = statusCard()->findChild<QPushButton*>(QStringLiteral("cloudLinkButton"));
    ASSERT_TRUE(link);
    EXPECT_TRUE(link->isVisibleTo(statusCard()));

    // Backing up now uploads nothing and says why.
    click(statusCard()->findChild<QPushButton*>(QStringLiteral("cloudBackupNowButton")));
    ASSERT_TRUE(waitUntil([&] { return !statusCard()->isUploading(); }));
    EXPECT_EQ(snackText(),
              QStringLiteral("لم تُرفع أي نسخة: هذا الجهاز غير مربوط بحساب تامفوريا كلاود. اربطه أولاً."));
    EXPECT_EQ(snack()->tone(), MessageTone::warning);
    // The upload was turned down on the device itself, and the server saw nothing.
    EXPECT_EQ(server.requests().size(), 0u);

    // Linking: a blank token keeps the dialog; the issued one links the device.
    click(link);
    QDialog* dialog = dialogNamed("cloudLinkDialog");
    ASSERT_TRUE(dialog);
    // Pressed with the field still empty: the dialog has to stay open, so that the token can be
    // entered next.
    click(dialog->findChild<QPushButton*>(QStringLiteral("linkButton")));
    EXPECT_TRUE(dialog->isVisible());
    // A blank is put before the token, as happens when pasting. The store is later expected to
    // hold the token without it.
    dialog->findChild<QLineEdit*>(QStringLiteral("cloudTokenField"))->setText(u' ' + server.accountToken);
    click(dialog->findChild<QPushButton*>(QStringLiteral("linkButton")));
    ASSERT_TRUE(waitUntil([&] { return !statusCard()->isNotLinked(); }));
    EXPECT_EQ(secrets.peek(QString::fromLatin1(cloud_keys::apiToken)), server.accountToken);
    // With the link made and no upload recorded, the card changes to the form for a first backup
    // still to come.
    EXPECT_EQ(statusText(), QStringLiteral("لم تُرفع أي نسخة بعد — ستُرفع تلقائياً خلال دقائق"));
    EXPECT_FALSE(link->isVisibleTo(statusCard()));
    EXPECT_EQ(snackText(), QStringLiteral("تم ربط الحساب ✓"));
}

TEST_F(SettingsCloudTest, ThePrivatePasswordIsCheckedTrimmedAndKeptOnlyAfterASuccessfulUpload) {
    // Created before the screen opens, so it also catches what is logged during the opening and
    // the refused attempts.
    LogCapture logs;
    openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"));
    // Too short, also once trimmed: refused, the dialog stays, nothing is sent.
    QDialog* dialog = openPasswordDialog();
    ASSERT_NE(dialog, nullptr);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("cloudPasswordField"));
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    // The second entry has eight characters but only three once the blanks are cut off, so the
    // length has to be checked after trimming. Four are enough, as the first upload below shows.
    for (const QString& tooShort : {QStringLiteral("abc"), QStringLiteral("  abc   ")}) {
        field->setText(tooShort);
        pressButton(dialog, "uploadButton");
        EXPECT_EQ(snackText(), QStringLiteral("كلمة المرور قصيرة جداً")) << tooShort.toStdString();
        EXPECT_TRUE(dialog->isVisible());
    }
    EXPECT_EQ(uploads(), 0);

    // The peer takes uploads, or refuses them while told to.
    bool refuse = false;
    // The reply is chosen anew for each request. The function holds refuse by reference, so
    // changing the variable between uploads is enough to change the answer.
    server.script("POST", QStringLiteral("/sync/push"), [&refuse](const RecordedRequest&) {
        return refuse ? ScriptedReply::json(nlohmann::ordered_json{{"detail", "التخزين ممتلئ"}}, 507)
                      : ScriptedReply::json(
                            nlohmann::ordered_json{{"backup_id", "bk-9"}, {"snapshot_saved", false}});
    });
    // Uses the dialog if one is still open, as after the refused short passwords, and opens it
    // otherwise. It then waits for the dialog to close, which happens after a refused upload too,
    // so the caller has to check the tone for the outcome.
    const auto upload = [&](const QString& password, bool remember) {
        QDialog* open =
            openDialog("cloudPasswordDialog") ? openDialog("cloudPasswordDialog") : openPasswordDialog();
        open->findChild<QLineEdit*>(QStringLiteral("cloudPasswordField"))->setText(password);
        open->findChild<QCheckBox*>(QStringLiteral("rememberPasswordCheck"))->setChecked(remember);
        pressButton(open, "uploadButton");
        EXPECT_TRUE(waitUntil([&] { return !openDialog("cloudPasswordDialog"); }, 20000));
    };

    // Four letters with blanks around them: uploaded, kept without the blanks.
    upload(QStringLiteral("  s3cr  "), true);
    EXPECT_EQ(snack()->tone(), MessageTone::success) << snackText().toStdString();
    // The blanks are gone from the kept password, so automatic backups work with the same text
    // that encrypted this one.
    EXPECT_EQ(keptPassword(), QStringLiteral("s3cr"));
    EXPECT_EQ(statusText(), QStringLiteral("بياناتك محفوظة ✓ آخر نسخة: اليوم 09:00"))
        << "the section is rebuilt";

    // A failed upload leaves the kept password as it was.
    refuse = true;
    // Differs from the kept password, so wrongly storing it after the refusal would show in the
    // next check.
    upload(QStringLiteral("s3cr-next"), true);
    EXPECT_EQ(snack()->tone(), MessageTone::error);
    EXPECT_EQ(keptPassword(), QStringLiteral("s3cr"));

    // Unticked: a successful upload removes it, so automatic backups use the account key.
    refuse = false;
    upload(QStringLiteral("s3cr-other"), false);
    EXPECT_EQ(keptPassword(), std::nullopt);
    // One success, one refusal and one more success. The two short passwords sent nothing and do
    // not count.
    EXPECT_EQ(uploads(), 3);

    // The password reached no log entry, no preference and no trace line.
    for (const auto& entry : logs.entries) {
        // The long passwords used here start with the same four letters, so one search covers them
        // all.
        EXPECT_FALSE(entry.message.contains(QStringLiteral("s3cr"))) << entry.message.toStdString();
        EXPECT_FALSE(entry.error.value_or(QString()).contains(QStringLiteral("s3cr")));
    }
    // Only text values are searched; preferences of other types are passed over.
    for (const auto& [key, value] : prefs.all()) {
        if (const auto* text = std::get_if<QString>(&value)) {
            EXPECT_FALSE(text->contains(QStringLiteral("s3cr"))) << key.toStdString();
        }
    }
    // Goes through the whole home folder with its subfolders, so a log written in an unexpected
    // place is found as well.
    QDirIterator everyFile(home.dir.path(), QDir::Files, QDirIterator::Subdirectories);
    while (everyFile.hasNext()) {
        const QString path = everyFile.next();
        if (path.endsWith(QStringLiteral(".log"))) {
            EXPECT_FALSE(readBytes(path).contains("s3cr")) << path.toStdString();
        }
    }
}

TEST_F(SettingsCloudTest, TheBackupListIsAskedForOnceAndAFailedDeleteLeavesTheRow) {
    // b1 is the older of the two, and their sizes differ clearly, so a row that showed the wrong
    // backup's data would be noticed.
    server.addBackup(QStringLiteral("b1"), QByteArray(2048, 'x'), QStringLiteral("2025-02-27T18:05:00Z"));
    server.addBackup(QStringLiteral("b2"), QByteArray(10, 'y'), QStringLiteral("2025-02-28T08:00:00Z"));
    openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"));
    click(inPane<QWidget>("cloudBackupsRow"));
    QDialog* dialog = dialogNamed("cloudBackupListDialog");
    ASSERT_NE(dialog, nullptr);
    // The dialog opens before its list has arrived, so the test waits for a row to appear.
    ASSERT_TRUE(waitUntil([&] { return dialog->findChild<QWidget*>(QStringLiteral("cloudBackupRow_b1")); }));
    // Repaints and resizes ask nothing more.
    for (int width : {520, 600, 540}) {
        // Each width differs from the one before, which forces a new layout each time. A list
        // requested while painting or resizing would add to the count below.
        dialog->resize(width, dialog->height());
        dialog->repaint();
        settle();
    }
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/backups/")).size(), 1u);
    QWidget* first = dialog->findChild<QWidget*>(QStringLiteral("cloudBackupRow_b2"));
    ASSERT_NE(first, nullptr) << "newest first, as the service lists them";
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("cloudBackupDate"))->text(),
              ltrIsolated(QStringLiteral("2025/02/28 08:00")));
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("cloudBackupSize"))->text(),
              ltrIsolated(QStringLiteral("10 B • v22")));

    // Scripted for this one path, so deleting b1 fails while b2 still gets the server's usual
    // answer.
    server.script("DELETE", QStringLiteral("/backups/b1"),
                  ScriptedReply::json(nlohmann::ordered_json{{"detail", "لا"}}, 500));
    QWidget* failing = dialog->findChild<QWidget*>(QStringLiteral("cloudBackupRow_b1"));
    click(failing->findChild<QWidget*>(QStringLiteral("deleteCloudBackupButton")));
    // Waits for the request to reach the server, then settles so the reply can be handled. Checked
    // any earlier, the row would still be there even if a failed delete removed it.
    waitUntil([&] { return server.requestsTo("DELETE", QStringLiteral("/backups/b1")).size() == 1; });
    settle();
    EXPECT_TRUE(dialog->findChild<QWidget*>(QStringLiteral("cloudBackupRow_b1")))
        << "a failed delete keeps the row";
    // The failure stays silent: no message is shown, and the row is the only sign that the backup
    // still exists.
    EXPECT_EQ(snack(), nullptr);

    click(first->findChild<QWidget*>(QStringLiteral("deleteCloudBackupButton")));
    ASSERT_TRUE(waitUntil([&] { return !dialog->findChild<QWidget*>(QStringLiteral("cloudBackupRow_b2")); }));
    // Of the two backups, only b1 is left on the server, so the vanished row matches a real
    // deletion.
    EXPECT_EQ(server.backups.size(), 1u);
    EXPECT_EQ(openDialog("confirmDialog"), nullptr) << "deleted without asking";
}

TEST_F(SettingsCloudTest, TheDashboardLinkDialogKeepsItsThreeActionsOpen) {
    openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"));
    click(inPane<QWidget>("dashboardLinkRow"));
    QDialog* dialog = dialogNamed("dashboardLinkDialog");
    ASSERT_NE(dialog, nullptr);
    const QString link = QStringLiteral("https://dash.tamvoria.test/d/6b1f");
    auto* qr = dialog->findChild<QLabel*>(QStringLiteral("dashboardLinkQr"));
    // The pixmap itself is measured, so a missing or empty code fails here even though its label
    // exists.
    EXPECT_EQ(qr->pixmap().size(), QSize(236, 236));
    pressButton(dialog, "copyLinkButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), link);
    pressButton(dialog, "whatsAppLinkButton");
    pressButton(dialog, "openLinkButton");
    EXPECT_TRUE(dialog->isVisible()) << "none of the actions closes it";
    // Copying goes to the clipboard and opens nothing. The other two actions are recorded in the
    // order they were pressed: the message first, then the bare link.
    ASSERT_EQ(share.opened.size(), 2u);
    // Compared after full decoding, because the Arabic text and the link inside it are
    // percent-encoded in the query.
    EXPECT_EQ(QUrlQuery(share.opened.at(0)).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded),
              QStringLiteral("لوحة متابعة محلي على تامفوريا: ") + link)
        << share.opened.at(0).toString().toStdString();
    EXPECT_EQ(share.opened.at(1), QUrl(link));

    // A refusal is shown with the service's text, and no dialog.
    closeDialogs();
    // Scripted only now, as the same request had to succeed for the first half of the test.
    server.script("POST", QStringLiteral("/web/dashboard-link"),
                  ScriptedReply::json(nlohmann::ordered_json{{"detail", "الاشتراك منتهي"}}, 403));
    click(inPane<QWidget>("dashboardLinkRow"));
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("الاشتراك منتهي"); }));
    EXPECT_EQ(openDialog("dashboardLinkDialog"), nullptr);
}

// At phone width the section is not in the pane, so the widgets are searched for inside
// cloudPage() and not with inPane().
TEST_F(SettingsCloudTest, ThePhoneOpensTheSectionAsAPageOfItsOwn) {
    SettingsScreen& screen = openSettings(kPhoneWidth, QStringLiteral("/settings?section=cloud"));
    ASSERT_TRUE(waitUntil([&] { return screen.isCloudPageOpen(); }));
    QWidget* page = screen.cloudPage();
    EXPECT_NE(page->findChild<CloudBackupStatusCard*>(QStringLiteral("cloudStatusCard")), nullptr);
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("cloudRestoreRow")), nullptr);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("appBarTitle"))->text(),
              QStringLiteral("تامفوريا كلاود"));
}

// In English the dialogs, their empty list and their refusals are English.
TEST_F(SettingsCloudTest, TheDialogsAndTheirMessagesAreEnglishInEnglish) {
    openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"), QLocale(QLocale::English));
    click(inPane<QWidget>("cloudBackupsRow"));
    QDialog* list = dialogNamed("cloudBackupListDialog");
    ASSERT_NE(list, nullptr);
    QLabel* none = nullptr;
    // The assignment inside the condition keeps the label once it appears. The server has no
    // backups here, so the loaded list shows its empty text.
    ASSERT_TRUE(
        waitUntil([&] { return (none = list->findChild<QLabel*>(QStringLiteral("noCloudBackups"))); }));
    EXPECT_EQ(none->text(), QStringLiteral("No backups"));
    // Scans the texts shown in the dialog and passes no exceptions, so a single Arabic text left
    // in it fails the test.
    EXPECT_EQ(arabicTextsShown(list, {}), QStringList());
    closeDialogs();

    QDialog* password = openPasswordDialog();
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(arabicTextsShown(password, {}), QStringList());
    // Two characters, below the minimum of four, so the refusal comes without anything being sent.
    password->findChild<QLineEdit*>(QStringLiteral("cloudPasswordField"))->setText(QStringLiteral("ab"));
    pressButton(password, "uploadButton");
    EXPECT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("The password is too short"); }))
        << snackText().toStdString();
    EXPECT_EQ(uploads(), 0);
}

// For a person to look at: the desktop pane, the phone page, the backup list
// and the dashboard link dialog, in Arabic and English, light and dark, with
// nothing cut off; in English no dialog shows an Arabic letter.
TEST_F(SettingsCloudTest, Screenshots) {
    server.addBackup(QStringLiteral("b1"), QByteArray(2048, 'x'), QStringLiteral("2025-02-27T18:05:00Z"));
    // 4 << 20 is 4,194,304 bytes, next to 2,048 for the other, so the pictures show sizes of a
    // very different order.
    server.addBackup(QStringLiteral("b2"), QByteArray(4 << 20, 'y'), QStringLiteral("2025-02-28T08:00:00Z"));
    // Five days old, so the pictures show the card in its stale colours.
    lastUploadAt(clock.now().addDays(-5));
    // The tag goes into the file names of the pictures, so it has to differ between looks or one
    // picture would overwrite another.
    struct Look {
        QLocale locale;
        AppThemePreference theme;
        const char* tag;
    };
    for (const Look& look : {Look{QLocale(QLocale::Arabic), AppThemePreference::light, "ar"},
                             Look{QLocale(QLocale::English), AppThemePreference::light, "en"},
                             Look{QLocale(QLocale::Arabic), AppThemePreference::dark, "ar_dark"},
                             Look{QLocale(QLocale::English), AppThemePreference::dark, "en_dark"}}) {
        const QString tag = QString::fromLatin1(look.tag);
        window.reset();
        closeDialogs();
        settle();
        openSettings(kDesktopWidth, QStringLiteral("/settings?section=cloud"), look.locale, look.theme);
        window->resize(kDesktopWidth, 900);
        // Opened for the picture, and also because the password row clicked further down lies
        // inside this group.
        inPane<ExpandableGroup>("cloudAdvanced")->setExpanded(true);
        settle();
        shoot(QStringLiteral("settings_cloud_") + tag);
        expectNothingClipped(QStringLiteral("settings_cloud_") + tag);
        // Opens a dialog by its row, waits until ready says its content is there, saves its
        // picture and closes it. An ASSERT in here leaves only the lambda, so the remaining
        // pictures of the look are still attempted.
        const auto shootDialog = [&](const char* row, const char* name, const QString& scene, auto ready) {
            click(inPane<QWidget>(row));
            QDialog* dialog = dialogNamed(name);
            ASSERT_NE(dialog, nullptr);
            ASSERT_TRUE(waitUntil([&] { return ready(dialog); }));
            settle();
            if (look.locale.language() == QLocale::English)
                EXPECT_EQ(arabicTextsShown(dialog, {}), QStringList()) << scene.toStdString();
            // The result of save() is checked, so a picture that could not be written fails the
            // test and does not go missing unnoticed.
            EXPECT_TRUE(dialog->grab().save(QStringLiteral(QUORVANE_SCREENSHOT_DIR) + u'/' + scene +
                                            QStringLiteral(".png")));
            closeDialogs();
            settle();
        };
        // This dialog opens before its rows arrive, so it counts as ready only once a row exists.
        // The other two are ready as soon as they open.
        shootDialog("cloudBackupsRow", "cloudBackupListDialog", QStringLiteral("settings_cloud_list_") + tag,
                    [](QDialog* d) {
                        return d->findChild<QWidget*>(QStringLiteral("cloudBackupRow_b1")) != nullptr;
                    });
        shootDialog("dashboardLinkRow", "dashboardLinkDialog", QStringLiteral("settings_cloud_link_") + tag,
                    [](QDialog*) { return true; });
        shootDialog("cloudPasswordRow", "cloudPasswordDialog",
                    QStringLiteral("settings_cloud_password_") + tag, [](QDialog*) { return true; });

        // The desktop window goes first, so that the lookups and pictures that follow concern the
        // phone page alone.
        window.reset();
        settle();
        SettingsScreen& phone =
            openSettings(kPhoneWidth, QStringLiteral("/settings?section=cloud"), look.locale, look.theme);
        window->resize(kPhoneWidth, 900);
        ASSERT_TRUE(waitUntil([&] { return phone.isCloudPageOpen(); }));
        settle();
        shoot(QStringLiteral("settings_cloud_phone_") + tag);
        expectNothingClipped(QStringLiteral("settings_cloud_phone_") + tag);
    }
}

} // namespace settings_cloud_tests
} // namespace tamvoria::test
