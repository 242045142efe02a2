// The cloud restore and viewer screens against the local cloud peer: a
// restore through the password loop down to the closing dialog, the ways it
// stops without changes, a device paired and its banner refreshing, pairing
// failures that leave it unpaired, the banner's time text and unlinking; and
// screenshots of the dialogs and the banner in Arabic and English.
#include "cloud_test_support.h"
#include "core/localization/app_text.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/settings/cloud_restore.h"
#include "presentation/widgets/snack_bar.h"
#include "presentation/widgets/viewer/viewer_pairing_qr.h"
#include "presentation/widgets/viewer/viewer_widgets.h"
#include "providers/cloud_providers.h"
#include "walkthrough/english_check.h"
#include "window_test_support.h"

#include <QClipboard>
#include <QMenu>
#include <QToolButton>

namespace tamvoria::test {
namespace cloud_screens_tests {

// Each test plays the user against two database files: the shop's at shopPath(), which is the
// source of the uploaded backups, and the device's own at dbPath(), which a restore or a pairing
// may replace. The flows under test return a future and go on only while events are processed, so
// a test starts one, finds its dialogs by object name, presses their buttons and then looks at the
// snack bar, the recorded exit codes, the server's requests and the device's file.
class CloudScreensTest : public WithCloudShop<WindowTest> {
  protected:
    void SetUp() override {
        WithCloudShop::SetUp();
        // A request to close the application is recorded rather than carried out, so a test can go
        // on checking after it. The handler captures this fixture, so the previous one must be
        // back in place before the fixture is gone.
        previousExit = setExitApplicationHandler([this](int code) { exitCodes.push_back(code); });
        // The flag outlives a single test, and other tests leave it true. Cleared here, the first
        // banner of each test refreshes by itself again.
        ViewerBanner::automaticRefreshDone() = false;
        secrets.put(QStringLiteral("cloud_api_token"), server.accountToken);
        // The shop's data, as its own device would have uploaded it.
        makeCompanyFile(shopPath());
        make(cloudOverrides());
        viewerService.initialize();
        host = std::make_unique<QWidget>();
        host->resize(900, 640);
        host->show();
        settle();
    }
    void TearDown() override {
        // The host goes first, so a flow still waiting on its screen loses it; then the dialogs
        // left over are deleted. Both happen before the exit handler is put back, so an exit asked
        // for on the way is still only recorded.
        host.reset();
        closeDialogs();
        setExitApplicationHandler(previousExit);
        WithCloudShop::TearDown();
    }

    // The password decides what a test meets. A copy encrypted with the account's key is opened by
    // the pairing without a question, while one encrypted with another word, such as "sesame",
    // brings up the password dialog. The preferences handed to the backup are an empty store of
    // their own, so nothing of the device's preferences gets into the shop's copy.
    QByteArray shopBackup(const QString& password) {
        MemoryPreferenceStore shopPrefs;
        return BackupEncryptionService::encrypt(plainBackupOf(shopPath(), shopPrefs, clock), password);
    }
    // Tells whether the shop's data have arrived: 0 is the device's untouched file, 1 the file
    // with the shop's company in it. It reads through a handle of its own, closed before
    // returning, and not through the provider's, which a refresh replaces.
    qint64 deviceTenants() {
        auto db = AppDatabase::forPath(dbPath());
        const qint64 n = db->select(QStringLiteral("SELECT COUNT(*) FROM tenants")).at(0).at(0).toInt();
        db->close();
        return n;
    }

    // The open dialog named `name`, waited for.
    QDialog* dialog(const char* name, int timeoutMs = 15000) { return dialogNamed(name, timeoutMs); }
    // Looks once and does not wait, unlike dialog(), so it suits checks that a dialog is absent.
    // Such a check means something only after the flow is known to have passed the point where the
    // dialog would have opened. A hidden dialog that still exists does not count.
    bool anyDialog(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return true;
        return false;
    }
    // A dialog without a message label gives an empty text, so the comparison fails instead of the
    // test crashing. The dialog itself must not be null.
    QString dialogText(QDialog* d) {
        auto* label = d->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        return label ? label->text() : QString();
    }
    void press(QDialog* d, const char* button) { pressButton(d, button); }
    void closeDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                delete w;
    }
    // Empty when no snack bar is up, which is also how a test expects silence.
    QString snack() {
        SnackBar* bar = SnackBar::current(host.get());
        return bar ? bar->text() : QString();
    }
    // Counts over the server's whole request log, so a test compares either with a count taken
    // earlier or with a path not asked for before. A prefix such as "/api/v1/backups/b1" matches
    // the download of that backup but not the listing.
    size_t requestsTo(const QString& prefix) const {
        size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path.startsWith(prefix);
        return n;
    }

    // The first banner of the run, shown once its quiet refresh has ended.
    std::unique_ptr<ViewerBanner> shownBanner() {
        auto banner = std::make_unique<ViewerBanner>(c());
        banner->resize(1000, 40);
        banner->show();
        // The refresh may begin only some time after the banner is shown. Waiting just for "not
        // refreshing" could succeed before it has started, so the start is awaited first. That
        // wait is short and its result is ignored: a refresh that was over too quickly to be seen
        // costs two seconds and fails nothing.
        waitUntil([&] { return banner->isRefreshing(); }, 2000);
        waitUntil([&] { return !banner->isRefreshing(); }, 15000);
        settle();
        return banner;
    }

    // Parent of the flows' dialogs and snack bars. A test may reset it early to act out a screen
    // that closes.
    std::unique_ptr<QWidget> host;
    // Exit codes in the order they were asked for. Comparing with the whole vector also catches a
    // second exit.
    std::vector<int> exitCodes;
    std::function<void(int)> previousExit;
};

TEST_F(CloudScreensTest, ARestoreAsksForThePasswordUntilItOpensTheBackupThenEndsTheApplication) {
    server.addBackup(QStringLiteral("b1"), shopBackup(QStringLiteral("sesame")),
                     QStringLiteral("2025-02-27T18:05:00"));
    await(cloud.initialize());
    // The starting point for the check at the end: only a count of 0 here makes the later 1 proof
    // that the data were replaced.
    ASSERT_EQ(deviceTenants(), 0);
    // Downloads other tests left in the process-wide session folder go first.
    for (const QString& file : privateTempFiles())
        QFile::remove(QDir::temp().filePath(file));
    QFuture<void> flow = restoreFromCloud(host.get(), c(), {});

    QDialog* confirm = dialog("cloudRestoreConfirmDialog");
    ASSERT_NE(confirm, nullptr);
    // The backup's time carries no zone and is shown as it stands: 2025-02-27T18:05:00 becomes
    // 2025/02/27 18:05. The isolation keeps date and time in left-to-right order inside the Arabic
    // sentence, and its marks are part of the text compared.
    EXPECT_TRUE(dialogText(confirm).contains(QStringLiteral("بتاريخ ") +
                                             ltrIsolated(QStringLiteral("2025/02/27 18:05")) + u'.'));
    EXPECT_TRUE(dialogText(confirm).endsWith(QStringLiteral("تُحفظ نسخة من البيانات الحالية قبل الاستبدال.")));
    press(confirm, "confirmButton");

    // The first try has no password; then a wrong one; then the right one, with blanks.
    QDialog* asking = dialog("cloudRestorePasswordDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(dialogText(asking), TamvoriaCloudService::protectedCopyMessage());
    auto* field = asking->findChild<QLineEdit*>(QStringLiteral("backupPasswordField"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    field->setText(QStringLiteral("guess"));
    press(asking, "confirmButton");
    // Every try fetches the backup again: the one without a password is the first request, "guess"
    // the second. Looking for the dialog alone could find the one just answered, so the second
    // request has to be seen as well.
    waitUntil([&] {
        return requestsTo(QStringLiteral("/api/v1/backups/b1")) >= 2 &&
               anyDialog("cloudRestorePasswordDialog");
    });
    asking = dialog("cloudRestorePasswordDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(dialogText(asking), TamvoriaCloudService::wrongPasswordMessage());
    field = asking->findChild<QLineEdit*>(QStringLiteral("backupPasswordField"));
    // The backup was encrypted with "sesame", so this try succeeds only if the blanks around the
    // typed word are dropped before it is used.
    field->setText(QStringLiteral("  sesame "));
    QTest::keyClick(field, Qt::Key_Return); // Enter does what "استرجاع" does
    settle();

    // This wait is longer because the download, the decryption and the replacement of the company
    // file all come before this dialog.
    QDialog* done = dialog("cloudRestoreDoneDialog", 30000);
    ASSERT_NE(done, nullptr);
    EXPECT_EQ(dialogText(done),
              QStringLiteral("سيُغلق التطبيق الآن. افتحه مرة أخرى لاستخدام البيانات المستعادة."));
    QTest::keyClick(done, Qt::Key_Escape); // it cannot be dismissed
    settle();
    EXPECT_TRUE(done->isVisible());
    EXPECT_TRUE(exitCodes.empty());
    press(done, "closeAppButton");
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(flow.isFinished());
    EXPECT_EQ(deviceTenants(), 1) << "the shop's company replaced the empty file";
    EXPECT_TRUE(privateTempFiles().isEmpty()) << "the decrypted download is gone";
    // Both the refused and the accepted password are looked for. Searching for "sesame" also finds
    // the form typed with blanks around it.
    for (const char* password : {"guess", "sesame"})
        EXPECT_FALSE(traceLogText().contains(QString::fromLatin1(password))) << "a password in the trace";
}

TEST_F(CloudScreensTest, TheRestoreStopsWithoutChanges) {
    await(cloud.initialize());
    // An empty cloud: only the searching dialog, then the message; nothing downloaded.
    restoreFromCloud(host.get(), c(), {});
    waitUntil([&] { return !snack().isEmpty(); });
    EXPECT_EQ(snack(), QStringLiteral("لا توجد نسخ احتياطية سحابية"));
    // The prefix ends with the first letter of the backup ids, so the listing that found the cloud
    // empty is not counted; only a fetch of a single backup would be.
    EXPECT_EQ(requestsTo(QStringLiteral("/api/v1/backups/b")), 0u);

    server.addBackup(QStringLiteral("b1"), shopBackup(QStringLiteral("sesame")));
    // Cancelling the question, then the password dialog.
    restoreFromCloud(host.get(), c(), {});
    press(dialog("cloudRestoreConfirmDialog"), "cancelButton");
    EXPECT_EQ(requestsTo(QStringLiteral("/api/v1/backups/b1")), 0u);

    // The record is fetched through the service, as the wizard has it in hand when it offers a
    // backup. It is used again below, after the server has stopped.
    const auto listed = await(cloud.listBackups());
    ASSERT_EQ(listed.size(), 1u);
    // From the wizard: a chosen backup and no question; the download starts at once.
    QFuture<void> flow = restoreFromCloud(host.get(), c(), {.backup = listed.front(), .confirm = false});
    QDialog* asking = dialog("cloudRestorePasswordDialog");
    // Checked once the password dialog is up: the flow is then past the place where the question
    // would have been.
    EXPECT_FALSE(anyDialog("cloudRestoreConfirmDialog"));
    press(asking, "cancelButton");
    waitUntil([&] { return flow.isFinished(); });
    EXPECT_TRUE(flow.isFinished());
    EXPECT_EQ(deviceTenants(), 0);
    EXPECT_TRUE(exitCodes.empty());

    // A download that fails shows the facade's text.
    server.stop();
    // With the backup handed over, no listing is needed, so it is the download that meets the
    // stopped server and its message that appears.
    restoreFromCloud(host.get(), c(), {.backup = listed.front(), .confirm = false});
    // Waits for this very text and not for just any snack bar, since a message from an earlier
    // part of the test may still be showing.
    waitUntil([&] { return snack() == TamvoriaCloudService::downloadFailedMessage(); }, 15000);
    EXPECT_EQ(snack(), TamvoriaCloudService::downloadFailedMessage());
}

// A company file marked read-only while the program is open: the restore is
// refused before anything is fetched, asked or written, and the application
// goes on.
TEST_F(CloudScreensTest, TheRestoreOverAReadOnlyCompanyIsRefusedBeforeTheDownload) {
    server.addBackup(QStringLiteral("b1"), shopBackup(server.accountKey));
    await(cloud.initialize());
    const QString company = c().read(databaseProvider).path();
    ASSERT_FALSE(company.isEmpty());
    {
        AllowDatabaseOnUiThread opening; // the handle makes its file on its first statement
        c().read(databaseProvider).select(QStringLiteral("SELECT 1"));
    }
    ASSERT_TRUE(QFile::setPermissions(company, QFileDevice::ReadOwner));
    // The count is taken before the flow starts and must be the same after it. The prefix covers
    // the listing, the backup key and the downloads, so any of these requests would show.
    const size_t asked = requestsTo(QStringLiteral("/api/v1/backups"));
    QFuture<void> flow = restoreFromCloud(host.get(), c(), {});
    waitUntil([&] { return flow.isFinished(); });
    // Write permission returns as soon as the flow has ended, before the checks, so the rest of
    // the test and the teardown find an ordinary file again.
    ASSERT_TRUE(QFile::setPermissions(company, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(snack(), QStringLiteral("لا يمكن حفظ أي تغيير: ملف الشركة للقراءة فقط."));
    // A shipped build, whose console logger is silent, keeps the refusal in the trace.
    EXPECT_TRUE(traceLogText().contains(
        QStringLiteral("[WARN] [cloud_backup.restore] Cloud restore refused\ndetails: "
                       "{\"reason\":\"لا يمكن حفظ أي تغيير: ملف الشركة للقراءة فقط.\"}\n")))
        << traceLogText().toStdString();
    EXPECT_FALSE(anyDialog("cloudRestoreConfirmDialog"));
    EXPECT_EQ(requestsTo(QStringLiteral("/api/v1/backups")), asked) << "nothing listed or fetched";
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(CloudScreensTest, AScreenThatGoesStopsTheFlowSilently) {
    server.addBackup(QStringLiteral("b1"), shopBackup(server.accountKey));
    await(cloud.initialize());
    QFuture<void> flow = restoreFromCloud(host.get(), c(), {});
    ASSERT_NE(dialog("cloudRestoreConfirmDialog"), nullptr);
    // Destroying the host while the question is open stands for the user leaving the screen.
    // Nobody will answer the dialog any more, so the flow has to notice that and finish by itself;
    // otherwise its future would stay open. The earlier check for the dialog makes sure the flow
    // really was waiting at that point.
    host.reset();
    settle();
    waitUntil([&] { return flow.isFinished(); });
    EXPECT_FALSE(anyDialog("cloudRestoreConfirmDialog"));
    EXPECT_EQ(deviceTenants(), 0);
}

TEST_F(CloudScreensTest, ADevicePairsLoadsTheShopAndItsBannerRefreshes) {
    server.addBackup(QStringLiteral("shop-1"), shopBackup(server.accountKey),
                     QStringLiteral("2025-02-28T08:00:00Z"));
    startViewerPairing(host.get(), c());
    QDialog* code = dialog("viewerCodeDialog");
    ASSERT_NE(code, nullptr);
    // The code is entered with its "QZV1:" prefix, the same text the shop's QR code holds.
    code->findChild<QLineEdit*>(QStringLiteral("viewerCodeField"))
        ->setText(QStringLiteral("QZV1:") + server.pairingCode);
    press(code, "confirmButton");
    QDialog* paired = dialog("viewerPairedDialog", 30000);
    ASSERT_NE(paired, nullptr);
    EXPECT_EQ(dialogText(paired),
              QStringLiteral("سيُغلق التطبيق الآن. افتحه مرة أخرى لعرض بيانات بقالة النيل."));
    press(paired, "closeAppButton");
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    EXPECT_TRUE(viewerService.isViewer());
    EXPECT_EQ(deviceTenants(), 1);

    // The first banner refreshes quietly: nothing new, nothing said.
    auto banner = shownBanner();
    EXPECT_TRUE(SnackBar::current(banner.get()) == nullptr);
    EXPECT_TRUE(banner->findChild<QLabel*>(QStringLiteral("viewerBannerText"))
                    ->toolTip()
                    .startsWith(QStringLiteral("عرض فقط — بقالة النيل • بيانات ")));
    // A second banner of the same run does not refresh by itself.
    ViewerBanner second(c());
    settle();
    EXPECT_FALSE(second.isRefreshing());

    // A newer copy arrives: the data are replaced and the handle is opened afresh.
    AppDatabase* before = &c().read(databaseProvider);
    // The stamp makes this copy the newer one: 2025-03-01 08:30 against 2025-02-28 08:00 for
    // "shop-1". The refresh therefore has something to load.
    server.addBackup(QStringLiteral("shop-2"), shopBackup(server.accountKey),
                     QStringLiteral("2025-03-01T08:30:00Z"));
    QTest::mouseClick(banner->findChild<QToolButton*>(QStringLiteral("viewerRefreshButton")), Qt::LeftButton);
    waitUntil([&] { return !banner->isRefreshing() && SnackBar::current(banner.get()); }, 15000);
    EXPECT_EQ(SnackBar::current(banner.get())->text(), QStringLiteral("تم تحديث البيانات ✓"));
    // The old address must no longer be the one the provider gives out, or the screens would go on
    // reading through a handle opened on the replaced file.
    EXPECT_NE(&c().read(databaseProvider), before);
    EXPECT_EQ(prefs.getString(QString::fromLatin1(viewer_keys::backupId)), QStringLiteral("shop-2"));

    // Asked again with nothing newer.
    banner->refresh();
    waitUntil(
        [&] {
            // The message of the refresh before may still be up when this one ends, so the end
            // alone is not enough: the text has to have changed too.
            return !banner->isRefreshing() &&
                   SnackBar::current(banner.get())->text() != QStringLiteral("تم تحديث البيانات ✓");
        },
        15000);
    EXPECT_EQ(SnackBar::current(banner.get())->text(), QStringLiteral("البيانات محدّثة"));
}

TEST_F(CloudScreensTest, PairingThatFailsLeavesTheDeviceUnpaired) {
    // An empty message means that the flow ends without a word. The three cases stop at different
    // points: before the service is asked, at its refusal of the code, and after an accepted code
    // when there is no backup to load.
    const struct {
        const char* scene;
        QString code;
        bool shopHasBackup;
        QString message;
    } cases[] = {
        {"cancelled with blanks", QStringLiteral("   "), true, QString()},
        {"a code the service refuses", QStringLiteral("QZV1:PAIR-0000"), true,
         QStringLiteral("رمز الربط غير صالح أو منتهي")},
        {"a shop without a backup", QStringLiteral("QZV1:PAIR-4821"), false,
         QStringLiteral("جهاز المحل لم يرفع نسخة بعد. اضغط «نسخ احتياطي الآن» عليه ثم أعد المحاولة.")},
    };
    for (const auto& c_ : cases) {
        SCOPED_TRACE(c_.scene);
        server.backups.clear();
        if (c_.shopHasBackup)
            server.addBackup(QStringLiteral("shop-1"), shopBackup(server.accountKey));
        // The message of the case before must not pass for this one's, above all where silence is
        // expected. Deleting a null pointer does nothing, so the first round needs no check.
        delete SnackBar::current(host.get());
        QFuture<void> flow = startViewerPairing(host.get(), c());
        QDialog* code = dialog("viewerCodeDialog");
        ASSERT_NE(code, nullptr);
        code->findChild<QLineEdit*>(QStringLiteral("viewerCodeField"))->setText(c_.code);
        press(code, "confirmButton");
        waitUntil([&] { return flow.isFinished(); }, 15000);
        EXPECT_EQ(snack(), c_.message);
        EXPECT_FALSE(viewerService.isViewer());
        // This matters most in the last case, where the service has accepted the code: the token
        // must not stay behind when loading the data fails.
        EXPECT_FALSE(await(viewerService._readToken()).has_value());
        EXPECT_EQ(deviceTenants(), 0);
    }
    EXPECT_TRUE(exitCodes.empty());
}

// In English the pairing flow, the banner, its messages and the unlink
// question show no Arabic but the shop's own name.
TEST_F(CloudScreensTest, ThePairingAndTheBannerSpeakEnglishInEnglish) {
    // The shop's name is data and stays as it was entered, so it is the one Arabic text allowed on
    // these widgets.
    const QStringList shopTexts{QStringLiteral("بقالة النيل")};
    const auto expectEnglish = [&](QWidget* w, const char* scene) {
        ASSERT_NE(w, nullptr) << scene;
        const QStringList arabic = arabicTextsShown(w, shopTexts);
        EXPECT_TRUE(arabic.isEmpty()) << scene << ":\n" << arabic.join(u'\n').toStdString();
        EXPECT_EQ(w->layoutDirection(), Qt::LeftToRight) << scene;
    };
    // Direction and language are both set before the first dialog is made, and setting the locale
    // is awaited, so that the widgets are built in English from the start.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    await(c().read(localeProvider).setLocale(QLocale(QLocale::English)));
    EXPECT_EQ(viewerDataTimeText(QDateTime(QDate(2025, 3, 1), QTime(0, 5)), QDateTime(QDate(2025, 3, 1), QTime(10, 0)),
                                 QLocale(QLocale::English)),
              QStringLiteral("Today 00:05"));

    server.addBackup(QStringLiteral("shop-1"), shopBackup(server.accountKey),
                     QStringLiteral("2025-02-28T08:00:00Z"));
    startViewerPairing(host.get(), c());
    QDialog* code = dialog("viewerCodeDialog");
    expectEnglish(code, "code dialog");
    code->findChild<QLineEdit*>(QStringLiteral("viewerCodeField"))
        ->setText(QStringLiteral("QZV1:") + server.pairingCode);
    press(code, "confirmButton");
    QDialog* paired = dialog("viewerPairedDialog", 30000);
    expectEnglish(paired, "paired");
    EXPECT_EQ(dialogText(paired),
              QStringLiteral("The app will close now. Open it again to see the data of بقالة النيل."));
    press(paired, "closeAppButton");

    // Its quiet refresh first, then one asked for.
    auto banner = shownBanner();
    expectEnglish(banner.get(), "banner");
    EXPECT_TRUE(banner->findChild<QLabel*>(QStringLiteral("viewerBannerText"))
                    ->toolTip()
                    .startsWith(QStringLiteral("View only — بقالة النيل • Data ")));
    banner->refresh();
    waitUntil([&] { return !banner->isRefreshing() && SnackBar::current(banner.get()); }, 15000);
    ASSERT_NE(SnackBar::current(banner.get()), nullptr);
    EXPECT_EQ(SnackBar::current(banner.get())->text(), QStringLiteral("The data is up to date"));
    banner->leave();
    QDialog* leaving = dialog("viewerLeaveDialog");
    expectEnglish(leaving, "unlink question");
    press(leaving, "cancelButton");
}

TEST_F(CloudScreensTest, TheBannerTimeTextAndUnlinking) {
    const QDateTime now(QDate(2025, 3, 1), QTime(10, 0));
    EXPECT_EQ(viewerDataTimeText(std::nullopt, now), QStringLiteral("—"));
    EXPECT_EQ(viewerDataTimeText(QDateTime(QDate(2025, 3, 1), QTime(0, 5)), now),
              QStringLiteral("اليوم 00:05"));
    // "Today" goes by the calendar day and not by hours passed. At 10:00 on 1 March, 00:05 lies 9
    // hours 55 minutes back and reads as today; 23:59 the evening before lies only six minutes
    // further back and already gets its full date.
    EXPECT_EQ(viewerDataTimeText(QDateTime(QDate(2025, 2, 28), QTime(23, 59)), now),
              QStringLiteral("2025/02/28 23:59"));

    // With the flag set, the banner starts no refresh of its own that could run into the
    // unlinking.
    ViewerBanner::automaticRefreshDone() = true;
    // Pairs through the service directly, with no backup on the server. The dialog flow would
    // report that as a failure, but here only the paired state is needed.
    await(viewerService.pair(server.pairingCode));
    ASSERT_TRUE(viewerService.isViewer());
    ViewerBanner banner(c());
    banner.show();
    banner.leave();
    press(dialog("viewerLeaveDialog"), "cancelButton");
    EXPECT_TRUE(viewerService.isViewer());
    EXPECT_TRUE(exitCodes.empty());
    banner.leave();
    press(dialog("viewerLeaveDialog"), "confirmButton");
    // Unlinking ends some time after the button is pressed. Once the exit has been asked for, the
    // device must already have stopped being a viewer, since the next start depends on it.
    waitUntil([&] { return !exitCodes.empty(); });
    EXPECT_FALSE(viewerService.isViewer());
    EXPECT_EQ(exitCodes, std::vector<int>{0});
}

TEST_F(CloudScreensTest, TheWizardOffersTheCloudBackupAndThePairingThroughTheRealServices) {
    server.addBackup(QStringLiteral("b1"), shopBackup(QStringLiteral("sesame")),
                     QStringLiteral("2025-02-27T18:05:00"));
    QWidget* wizard = wizardOnFreshDevice(cloudOverrides());
    ASSERT_NE(wizard, nullptr);
    auto* date = wizard->findChild<QLabel*>(QStringLiteral("cloudOfferDate"));
    ASSERT_NE(date, nullptr);
    // The offer appears only when the listing has come back from the server. isVisibleTo() asks
    // whether the label would show if the wizard did, so the check does not depend on the wizard's
    // window being on screen.
    EXPECT_TRUE(waitUntil([&] { return date->isVisibleTo(wizard); }, 15000));
    EXPECT_EQ(date->text(), QStringLiteral("آخر نسخة: 2025/02/27 18:05"));

    // The offer restores the backup it found without asking again: the password comes first.
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("cloudRestoreButton")), Qt::LeftButton);
    QDialog* asking = dialog("cloudRestorePasswordDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_FALSE(anyDialog("cloudRestoreConfirmDialog"));
    press(asking, "cancelButton");

    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("viewerPairingButton")), Qt::LeftButton);
    QDialog* code = dialog("viewerCodeDialog");
    ASSERT_NE(code, nullptr);
    press(code, "cancelButton");
    EXPECT_TRUE(exitCodes.empty());
}

TEST_F(CloudScreensTest, TheShopShowsItsPairingCodeAsAQrCode) {
    EXPECT_EQ(viewerPairingPayload(QStringLiteral("PAIR-4821")), QStringLiteral("QZV1:PAIR-4821"));
    const QImage qr = viewerPairingQrImage(QStringLiteral("QZV1:PAIR-4821"), 256, 8);
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.size(), QSize(256, 256));
    // Two points on the diagonal fix the layout: pixel 4 still lies in the white border a scanner
    // needs around the code, and pixel 10 already on the first dark square inside it. A border of
    // another width or a code drawn off its place would fail one of them.
    EXPECT_EQ(qr.pixelColor(4, 4), QColor(Qt::white)) << "the quiet margin";
    EXPECT_EQ(qr.pixelColor(10, 10), QColor(Qt::black)) << "a finder pattern's corner";

    await(cloud.initialize());
    showViewerPairingQr(host.get(), c());
    QDialog* shown = dialog("viewerPairingQrDialog");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("viewerPairingPayload"))->text(),
              QStringLiteral("QZV1:PAIR-4821"));
    EXPECT_EQ(shown->findChild<QLabel*>(QStringLiteral("viewerPairingQr"))->pixmap().size(), QSize(256, 256));
    press(shown, "copyCodeButton");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("QZV1:PAIR-4821"));
    EXPECT_TRUE(shown->isVisible()) << "copying leaves the dialog open";
    press(shown, "doneButton");
    waitUntil([&] { return !anyDialog("viewerPairingQrDialog"); });

    // The service refuses this account: its own words.
    server.script(
        "POST", QStringLiteral("/viewer/pairing-code"),
        ScriptedReply::json(nlohmann::ordered_json{{"detail", "الحساب لا يسمح بربط الأجهزة"}}, 403));
    // The scripted 403 carries its reason in "detail", and exactly that text must reach the user,
    // with no dialog opened for a code that was never given out.
    QFuture<void> refused = showViewerPairingQr(host.get(), c());
    waitUntil([&] { return refused.isFinished(); }, 15000);
    EXPECT_EQ(snack(), QStringLiteral("الحساب لا يسمح بربط الأجهزة"));
    EXPECT_FALSE(anyDialog("viewerPairingQrDialog"));
}

// The banner above the routed window of a viewer, and the restore and pairing
// dialogs over it, in each language: text shaped and in its direction, none cut.
TEST_F(CloudScreensTest, Screenshots) {
    server.addBackup(QStringLiteral("b1"), shopBackup(QStringLiteral("sesame")),
                     QStringLiteral("2025-02-27T18:05:00"));
    const auto shootWidget = [](QWidget* w, const QString& scene) { saveScreenshot(w, scene); };
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        const QString lang = languageCode(locale);
        SCOPED_TRACE(lang.toStdString());
        // The window was built on the container's providers, so it has to go before the container
        // does.
        window.reset();
        // The look is stored first: a viewer's handle refuses every write.
        container.reset();
        // Each language takes two containers over the same device: a writable one to store the
        // look, then a viewer's to show it. The flag is set before each make().
        viewer = false;
        make();
        chooseLook(locale);
        container.reset();
        viewer = true;
        make(cloudOverrides());
        // The paired state is written straight into the preferences, without pairing, and before
        // the window is built, so that its banner has a shop name and a time to show.
        prefs.setBool(QString::fromLatin1(viewer_keys::mode), true);
        prefs.setString(QString::fromLatin1(viewer_keys::shopName), QStringLiteral("بقالة النيل"));
        prefs.setString(QString::fromLatin1(viewer_keys::backupAt), QStringLiteral("2025-02-28T21:40:00"));
        // No refresh may start by itself, or the picture could catch the banner in the middle of
        // one.
        ViewerBanner::automaticRefreshDone() = true;
        // The stored language and appearance load asynchronously. A window built before they
        // arrive could be pictured in the default look.
        EXPECT_TRUE(waitUntil([&] { return c().read(localeProvider).whenLoaded().isFinished(); }));
        EXPECT_TRUE(waitUntil([&] { return c().read(appAppearanceProvider).whenLoaded().isFinished(); }));
        window = std::make_unique<QuorvaneApp>(c());
        window->resize(1280, 720);
        window->show();
        settle();
        ASSERT_TRUE(waitForView(GuardView::routed));
        ViewerBanner* banner = window->viewerBanner();
        ASSERT_NE(banner, nullptr);
        EXPECT_TRUE(banner->isVisible());
        EXPECT_EQ(banner->layoutDirection(),
                  lang == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight);
        expectNothingClipped(QStringLiteral("viewer banner"));
        shoot(QStringLiteral("viewer_banner_") + lang);

        await(cloud.initialize());
        restoreFromCloud(window.get(), c(), {});
        QDialog* confirm = dialog("cloudRestoreConfirmDialog");
        ASSERT_NE(confirm, nullptr);
        settle();
        shootWidget(confirm, QStringLiteral("cloud_restore_confirm_") + lang);
        press(confirm, "confirmButton");
        QDialog* asking = dialog("cloudRestorePasswordDialog");
        ASSERT_NE(asking, nullptr);
        settle();
        shootWidget(asking, QStringLiteral("cloud_restore_password_") + lang);
        // Each dialog is closed before the next flow starts, so that a picture shows one dialog
        // and no earlier flow is left waiting.
        press(asking, "cancelButton");

        showViewerPairingQr(window.get(), c());
        QDialog* qrDialog = dialog("viewerPairingQrDialog");
        ASSERT_NE(qrDialog, nullptr);
        settle();
        shootWidget(qrDialog, QStringLiteral("viewer_pairing_qr_") + lang);
        if (lang == QStringLiteral("en")) {
            // No Arabic is excepted here: unlike the pairing messages, this dialog does not name
            // the shop.
            const QStringList arabic = arabicTextsShown(qrDialog, {});
            EXPECT_TRUE(arabic.isEmpty()) << arabic.join(u'\n').toStdString();
        }
        press(qrDialog, "doneButton");

        startViewerPairing(window.get(), c());
        QDialog* code = dialog("viewerCodeDialog");
        ASSERT_NE(code, nullptr);
        settle();
        shootWidget(code, QStringLiteral("viewer_pairing_code_") + lang);
        press(code, "cancelButton");
    }
}

} // namespace cloud_screens_tests
} // namespace tamvoria::test
