// Tests of viewer mode against the local peer: pairing with a code, the
// token kept in the secure store only, the shop's latest backup installed
// over the device's database and refreshed, every way a refresh fails, and
// unlinking.
#include "cloud_test_support.h"
#include "core/services/viewer_service.h"

#include <QTimeZone>

namespace tamvoria::test {
namespace {

using Json = nlohmann::ordered_json;

class ViewerServiceTest : public CloudTest {
  protected:
    // The company file has to exist before serveShopBackup, which encrypts a backup made from it.
    void SetUp() override {
        // The shop's data, uploaded by the shop's device with the account key.
        makeCompanyFile(companyPath());
        serveShopBackup(QStringLiteral("shop-1"), QStringLiteral("2025-03-01T08:00:00Z"));
        // The viewer device's own (empty) database, open read-only as in viewer mode.
        AppDatabase::forPath(devicePath())->select(QStringLiteral("SELECT 1"));
        // The writable handle above is a temporary that ends with its statement, so this read-only
        // one is what the tests and the backup service work through.
        live = AppDatabase::forPath(devicePath(), true);
        backups = std::make_unique<BackupService>(*live, prefs, clock);
        viewer.initialize();
    }

    QString devicePath() const { return deviceDir.filePath(QStringLiteral("pellwick.db")); }
    // Encrypts with the account key, so a viewer can open the backup only when the server hands it
    // that same key.
    void serveShopBackup(const QString& id, const QString& createdAt) {
        server.addBackup(
            id,
            BackupEncryptionService::encrypt(plainBackupOf(companyPath(), prefs, clock), server.accountKey),
            createdAt);
    }
    // Tells whose data the device holds: 0 for its own empty database, 1 once the shop's backup is
    // installed.
    qint64 tenantsOnDevice() {
        return live->select(QStringLiteral("SELECT COUNT(*) FROM tenants")).at(0).at(0).toInt();
    }
    void pair() { await(viewer.pair(QStringLiteral("QZV1:") + server.pairingCode)); }
    // Counts only fetches of a backup's bytes; asking for the latest one goes to /viewer/latest
    // and is not counted.
    size_t downloads() const {
        size_t n = 0;
        for (const auto& r : server.requests())
            n += r.path.startsWith(QStringLiteral("/api/v1/viewer/backups/"));
        return n;
    }

    // Declared before the database handle and the backup service, so it is destroyed after them
    // and the folder is removed once the file is closed.
    QTemporaryDir deviceDir{tempRoot()};
    std::unique_ptr<AppDatabase> live;
    std::unique_ptr<BackupService> backups;
    ViewerService viewer{secrets, prefs, [this] { return std::make_unique<CloudApiClient>(apiSettings()); }};
};

TEST_F(ViewerServiceTest, PairingSendsTheCodeAsEnteredWithoutItsPrefix) {
    struct Case {
        QString entered;
        QByteArray sent;
    };
    // The server refuses all three codes, and the body it received shows what was stripped: only
    // an exact QZV1: at the start.
    const std::vector<Case> refused = {
        {QStringLiteral("qzv1:PAIR-4821"), R"({"code":"qzv1:PAIR-4821"})"}, // the prefix is case-sensitive
        {QStringLiteral("QZV1: PAIR-4821"), R"({"code":" PAIR-4821"})"},    // a blank after it stays
        {QStringLiteral("PAIR-0000"), R"({"code":"PAIR-0000"})"},
    };
    for (const Case& c : refused) {
        const auto error = awaitError<CloudApiException>(viewer.pair(c.entered));
        EXPECT_EQ(error.status(), 400);
        EXPECT_EQ(error.message(), QStringLiteral("رمز الربط غير صالح أو منتهي"));
        EXPECT_EQ(server.requests().back().body, c.sent);
        // Pairing is what obtains the token, so its request carries none.
        EXPECT_FALSE(server.requests().back().header("authorization"));
    }
    EXPECT_FALSE(viewer.isViewer()) << "a refused pairing stores nothing";
    EXPECT_FALSE(secrets.peek(QStringLiteral("viewer_token")));

    // An earlier installation's copy of a token goes once the secure store holds the new one.
    prefs.setString(QStringLiteral("viewer_token"), QStringLiteral("left-by-an-older-install"));
    // Blanks around the whole entry are trimmed before the prefix is looked for, so this sends
    // PAIR-4821, while the blank behind the prefix in the refused case above was sent along.
    await(viewer.pair(QStringLiteral("  QZV1:PAIR-4821 \n")));
    EXPECT_EQ(server.requests().back().body, QByteArray(R"({"code":"PAIR-4821"})"));
    EXPECT_TRUE(viewer.isViewer());
    EXPECT_EQ(viewer.shopName(), QStringLiteral("بقالة النيل"));
    EXPECT_EQ(secrets.peek(QStringLiteral("viewer_token")), server.viewerToken);
    EXPECT_FALSE(prefs.contains(QStringLiteral("viewer_token")));
}

TEST_F(ViewerServiceTest, ARefreshInstallsTheShopsLatestBackupOnce) {
    pair();
    // Taken before the first refresh, to be compared once it has finished.
    const QStringList foldersBefore = privateTempFolders();
    EXPECT_EQ(tenantsOnDevice(), 0);

    EXPECT_EQ(await(viewer.refresh(*backups)), ViewerRefresh::updated);
    EXPECT_FALSE(viewer.lastError());
    EXPECT_EQ(tenantsOnDevice(), 1) << "the shop's data replaced the device's";
    EXPECT_EQ(prefs.getString(QStringLiteral("viewer_backup_id")), QStringLiteral("shop-1"));
    EXPECT_EQ(prefs.getString(QStringLiteral("viewer_backup_at")), QStringLiteral("2025-03-01T08:00:00Z"));
    // QDateTime compares instants, so a UTC value equals the same moment in local time; the time
    // spec therefore needs its own check on the next line.
    EXPECT_EQ(viewer.dataFrom(), QDateTime(QDate(2025, 3, 1), QTime(8, 0), QTimeZone::utc()));
    EXPECT_EQ(viewer.dataFrom()->timeSpec(), Qt::LocalTime);
    EXPECT_EQ(privateTempFolders(), foldersBefore) << "the temporary file never outlives a refresh";
    EXPECT_TRUE(viewer.isViewer()) << "the backup's preferences leave the viewer keys alone";
    EXPECT_EQ(downloads(), 1u);

    // The server still offers shop-1, the id already in the preferences, so nothing is fetched and
    // the count stays at 1.
    EXPECT_EQ(await(viewer.refresh(*backups)), ViewerRefresh::upToDate);
    EXPECT_EQ(downloads(), 1u);
    // The second argument forces the refresh: the same shop-1 is fetched and installed again,
    // making the count 2.
    EXPECT_EQ(await(viewer.refresh(*backups, true)), ViewerRefresh::updated);
    EXPECT_EQ(downloads(), 2u);

    // A new id is enough for an unforced refresh to install the backup.
    serveShopBackup(QStringLiteral("shop-2"), QStringLiteral("2025-03-02T09:30:00Z"));
    EXPECT_EQ(await(viewer.refresh(*backups)), ViewerRefresh::updated);
    EXPECT_EQ(prefs.getString(QStringLiteral("viewer_backup_id")), QStringLiteral("shop-2"));
    EXPECT_EQ(toString(ViewerRefresh::upToDate), QStringLiteral("ViewerRefresh.upToDate"));
}

TEST_F(ViewerServiceTest, EveryFailedRefreshSaysWhy) {
    // Not paired: no request at all.
    EXPECT_EQ(await(viewer.refresh(*backups)), ViewerRefresh::failed);
    EXPECT_EQ(viewer.lastError(), QStringLiteral("الجوال غير مربوط بمحل"));
    EXPECT_TRUE(server.requests().empty());

    pair();
    // Forces each refresh, so the outcome never depends on a stored backup id, and compares the
    // error text too, where nullopt means there must be none.
    const auto refreshed = [&](ViewerRefresh expected, const std::optional<QString>& why) {
        EXPECT_EQ(await(viewer.refresh(*backups, true)), expected);
        EXPECT_EQ(viewer.lastError(), why);
    };

    // A shop without a backup is not a failure: the result has its own value, and the text left by
    // the unpaired refresh above is gone.
    server.script("GET", QStringLiteral("/viewer/latest"), ScriptedReply::json(Json{{"backup", nullptr}}));
    refreshed(ViewerRefresh::noBackup, std::nullopt);

    // The server's own detail text reaches lastError unchanged. The refusal does not unlink the
    // device, or the next case would report it as not paired.
    server.script("GET", QStringLiteral("/viewer/latest"),
                  ScriptedReply::json(Json{{"detail", "انتهت صلاحية ربط هذا الجوال"}}, 401));
    refreshed(ViewerRefresh::failed, QStringLiteral("انتهت صلاحية ربط هذا الجوال"));

    // The id is a number and created_at is absent, so the answer is valid JSON of the wrong shape
    // and ends in the general text.
    server.script("GET", QStringLiteral("/viewer/latest"),
                  ScriptedReply::json(Json{{"backup", {{"id", 7}}}}));
    refreshed(ViewerRefresh::failed, QStringLiteral("تعذر تحديث البيانات. تحقق من الإنترنت."));

    // A connection closed without an answer has a text of its own, different from the one for a
    // malformed answer.
    server.script("GET", QStringLiteral("/viewer/latest"), ScriptedReply{.closeWithoutAnswer = true});
    refreshed(ViewerRefresh::failed, QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت."));

    // A key that does not open the backup, then a backup that is not a database.
    server.script("GET", QStringLiteral("/viewer/latest"), [](const RecordedRequest&) {
        // Names the backup that SetUp uploaded, so the refresh gets past this answer and fails on
        // the backup itself.
        return ScriptedReply::json(
            Json{{"backup", {{"id", "shop-1"}, {"created_at", "2025-03-01T08:00:00Z"}}}});
    });
    // The backup stays encrypted with the account key while the viewer is given another, so
    // decryption is the step that fails.
    server.viewerKey = QStringLiteral("another-key");
    refreshed(ViewerRefresh::failed, QStringLiteral("Wrong backup password or corrupted backup"));
    server.viewerKey.reset();
    // Encrypted with the right key this time, so decryption succeeds and the content is what gets
    // refused.
    server.backups[0].bytes = BackupEncryptionService::encrypt("not a database", server.accountKey);
    EXPECT_EQ(await(viewer.refresh(*backups, true)), ViewerRefresh::failed);
    // Looks for one Arabic letter, alef, rather than the full wording, and tests that there is an
    // error before reading it.
    EXPECT_TRUE(viewer.lastError() && viewer.lastError()->contains(QChar(0x0627)))
        << "the inspection's Arabic text";

    EXPECT_EQ(tenantsOnDevice(), 0) << "a failed refresh keeps the previous data";
    // With no id recorded, a later unforced refresh cannot take shop-1 for already installed.
    EXPECT_FALSE(prefs.contains(QStringLiteral("viewer_backup_id")));
}

TEST_F(ViewerServiceTest, AFailingSecureStoreLeavesTheDeviceUnlinked) {
    // Set before pairing, so the token the server grants is lost on its way into the store.
    secrets.failWrites(true);
    pair();
    EXPECT_FALSE(secrets.peek(QStringLiteral("viewer_token")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("viewer_token"))) << "never written into the preferences";
    // The lost token shows up here: the refresh reports the same text as on a device that was
    // never paired.
    EXPECT_EQ(await(viewer.refresh(*backups, true)), ViewerRefresh::failed);
    EXPECT_EQ(viewer.lastError(), QStringLiteral("الجوال غير مربوط بمحل"));
}

TEST_F(ViewerServiceTest, LeavingClearsEveryViewerKeyAndKeepsTheData) {
    pair();
    // Installs a backup first, so that viewer_backup_id and viewer_backup_at exist and leaving has
    // them to clear.
    await(viewer.refresh(*backups));
    await(viewer.leave());
    EXPECT_FALSE(viewer.isViewer());
    // Asks the service for the token as well, since the preferences checked below would not show
    // one left in the secure store.
    EXPECT_FALSE(await(viewer._readToken()));
    for (const char* key :
         {"viewer_mode", "viewer_shop_name", "viewer_backup_id", "viewer_backup_at", "viewer_token"})
        EXPECT_FALSE(prefs.contains(QString::fromLatin1(key))) << key;
    EXPECT_EQ(tenantsOnDevice(), 1);
    // An unreachable store does not stop unlinking.
    pair();
    // Switched on only after the second pairing, so that leave() alone meets the failing store.
    secrets.failAll(true);
    await(viewer.leave());
    EXPECT_FALSE(viewer.isViewer());
}

TEST_F(ViewerServiceTest, TheDataTimeReadsAsLocalTime) {
    prefs.setString(QStringLiteral("viewer_backup_at"), QStringLiteral("2025-03-01T21:30:00Z"));
    // 21:30 UTC reads as 23:30 on the same day.
    EXPECT_EQ(viewer.dataFrom(), at(2025, 3, 1, 23, 30)) << "Khartoum is two hours ahead";
    // A stored text that is not a date gives no time at all rather than a wrong one.
    prefs.setString(QStringLiteral("viewer_backup_at"), QStringLiteral("last tuesday"));
    EXPECT_FALSE(viewer.dataFrom());
    // Shares the preferences with `viewer` but never has initialize() called, which SetUp did for
    // the other.
    ViewerService notLoaded(secrets, prefs);
    prefs.setBool(QStringLiteral("viewer_mode"), true);
    EXPECT_FALSE(notLoaded.isViewer()) << "false while the preferences are not loaded";
    // The same key, set after initialize(), is seen at once, so the answer comes from the current
    // preferences and not from a copy made at loading.
    EXPECT_TRUE(viewer.isViewer());
}

} // namespace
} // namespace tamvoria::test
