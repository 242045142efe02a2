// Tests of the cloud facade against the local peer: a backup pushed and
// listed, downloaded with the account key or a private password (and refused
// with the exact texts), a summary-only push, failures turned into results,
// the trace entries, and no secret or plain copy left behind.
#include "cloud_test_support.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/tamvoria_cloud_service.h"

#include <QFileInfo>

namespace tamvoria::test {
namespace {

using Json = nlohmann::ordered_json;

// Drives the cloud facade against a local server and checks both ends: the result a caller gets
// and the requests the server recorded. The fixture supplies a company file, an account token and,
// through serveBackup, ready-made encrypted backups, so download tests do not depend on an upload.
// Tests script a reply or stop the server to reach the failure paths. Afterwards they look at the
// stored time of the last backup, the trace text and the private temporary folders, which the
// calls share as side effects.
class CloudServiceTest : public CloudTest {
  protected:
    // The service objects below are already built when this runs, so the token must be looked up
    // at call time. No backup key is stored, which makes the first push without a password fetch
    // it.
    void SetUp() override {
        makeCompanyFile(companyPath());
        secrets.put(QStringLiteral("cloud_api_token"), server.accountToken);
    }

    // A backup of the company encrypted with `password`, listed by the peer.
    void serveBackup(const QString& id, const QString& password) {
        server.addBackup(
            id, BackupEncryptionService::encrypt(plainBackupOf(companyPath(), prefs, clock), password));
    }
    // Empty until a push has succeeded, so a test can tell "never" from a time.
    std::optional<qint64> lastBackupMillis() const {
        return prefs.getInt(QStringLiteral("cloud_last_backup_time"));
    }

    // Must stand before `cloud`, whose initializer takes it: members are built in the order they
    // are declared.
    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    TamvoriaCloudService cloud{credentials, prefs, clock, [this] { return companyPath(); }};
};

TEST_F(CloudServiceTest, ABackupIsEncryptedWithTheAccountKeyUploadedAndListed) {
    // Taken before the call, so that the later comparison shows just what the call left behind.
    const QStringList foldersBefore = privateTempFolders();
    const Json summary{{"snapshot_date", "2025-03-01"}, {"sales_total", 250.0}};

    const CloudBackupResult result = await(cloud.pushBackup(std::nullopt, summary));
    EXPECT_TRUE(result.success);
    EXPECT_EQ(result.message, QStringLiteral("تم رفع النسخة الاحتياطية بنجاح"));
    EXPECT_EQ(result.backupId, QStringLiteral("bk-1"));

    // The key was fetched first and kept; then one multipart upload.
    EXPECT_EQ(server.requestsTo("GET", QStringLiteral("/backups/key")).size(), 1u);
    const auto pushes = server.requestsTo("POST", QStringLiteral("/sync/push"));
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(pushes[0].partNames(),
              (QStringList{QStringLiteral("schema_version"), QStringLiteral("checksum"),
                           QStringLiteral("summary_json"), QStringLiteral("backup_file")}));
    EXPECT_EQ(pushes[0].part(QStringLiteral("schema_version"))->body, QByteArray("22"));
    // The checksum covers the encrypted bytes, not the plain backup. The listing gives the same
    // value back, and a download can be checked against it before anything is decrypted.
    const QByteArray encrypted = pushes[0].part(QStringLiteral("backup_file"))->body;
    EXPECT_EQ(QString::fromUtf8(pushes[0].part(QStringLiteral("checksum"))->body),
              BackupEncryptionService::computeChecksum(encrypted));
    EXPECT_EQ(server.summaries.at(0), summary);

    // What went up is a backup of the company that the account key opens.
    QTemporaryDir check(tempRoot());
    const QString opened = check.filePath(QStringLiteral("opened.tamvoria"));
    writeBytes(opened, BackupEncryptionService::decrypt(encrypted, server.accountKey));
    EXPECT_EQ(BackupService::inspect(opened).meta["schemaVersion"], 22);

    EXPECT_EQ(lastBackupMillis(), clock.now().toMSecsSinceEpoch());
    // `check` still exists at this point, so the comparison holds only while privateTempFolders()
    // leaves that folder out.
    EXPECT_EQ(privateTempFolders(), foldersBefore) << "the plain copy never outlives the call";
    const QString trace = traceLogText();
    EXPECT_TRUE(trace.contains(QStringLiteral("Starting cloud backup upload")));
    // The trace tells whether a private password was used, not what it was.
    EXPECT_TRUE(trace.contains(QStringLiteral(R"({"hasMonitoringSummary":true,"privatePassword":false})")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Cloud backup uploaded successfully")));

    const auto listed = await(cloud.listBackups());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].id, QStringLiteral("bk-1"));
    EXPECT_EQ(listed[0].sizeBytes, encrypted.size());
    EXPECT_EQ(listed[0].schemaVersion, 22);
    EXPECT_EQ(listed[0].checksum, BackupEncryptionService::computeChecksum(encrypted));
    EXPECT_TRUE(listed[0].createdAt.isValid());
}

TEST_F(CloudServiceTest, FailedUploadsBecomeResultsWithTheirTexts) {
    // With the key already stored, the failures below come from the upload and not from fetching
    // the key.
    secrets.put(QStringLiteral("cloud_backup_key"), server.accountKey);
    const QStringList foldersBefore = privateTempFolders();

    server.script("POST", QStringLiteral("/sync/push"),
                  ScriptedReply::json(Json{{"detail", "Subscription expired"}}, 401));
    CloudBackupResult r = await(cloud.pushBackup(QStringLiteral("p4ss")));
    EXPECT_FALSE(r.success);
    // An API error that carries a detail text passes it on to the user unchanged. The two failures
    // after this one have no such text and get fixed messages.
    EXPECT_EQ(r.message, QStringLiteral("Subscription expired"));
    EXPECT_TRUE(traceLogText().contains(QStringLiteral("Cloud backup push failed with API error")));

    // An accepted upload whose answer does not check out is no success, and
    // the time of the last backup stays as it was.
    server.script("POST", QStringLiteral("/sync/push"), ScriptedReply::json(Json{{"backup_id", 17}}));
    r = await(cloud.pushBackup(std::nullopt));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, QStringLiteral("فشل رفع النسخة. تحقق من الإنترنت."));
    // The line break matters: without it the text would also match the start of the earlier entry
    // "failed with API error".
    EXPECT_TRUE(traceLogText().contains(QStringLiteral("Cloud backup push failed\n")));
    EXPECT_FALSE(lastBackupMillis());

    // An unreachable server has a message of its own, different from that of an answer that cannot
    // be used.
    server.stop();
    r = await(cloud.pushBackup(std::nullopt));
    EXPECT_EQ(r.message, QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت."));
    EXPECT_EQ(privateTempFolders(), foldersBefore);
}

TEST_F(CloudServiceTest, NoAccountKeyMeansNoUploadAndNoFile) {
    // A push without a password needs the account key, and none is stored. The 503 must end the
    // call before anything is sent to /sync/push.
    server.script("GET", QStringLiteral("/backups/key"),
                  ScriptedReply::json(Json{{"detail", "Key service unavailable"}}, 503));
    const QStringList foldersBefore = privateTempFolders();
    const CloudBackupResult r = await(cloud.pushBackup(std::nullopt));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, QStringLiteral("Key service unavailable"));
    EXPECT_TRUE(server.requestsTo("POST", QStringLiteral("/sync/push")).empty());
    EXPECT_EQ(privateTempFolders(), foldersBefore);
}

TEST_F(CloudServiceTest, ASummaryOnlyPushCountsOnlyWhenTheServiceSavedIt) {
    const Json summary{{"snapshot_date", "2025-03-01"}};
    EXPECT_TRUE(await(cloud.pushSummaryOnly(summary)));
    EXPECT_EQ(server.requests().back().partNames(), QStringList{QStringLiteral("summary_json")});
    // Success needs the boolean true. False, the text "true", a missing field and a plain-text 500
    // all count as not saved, and they give false instead of an exception.
    for (const auto& reply :
         {ScriptedReply::json(Json{{"snapshot_saved", false}}),
          ScriptedReply::json(Json{{"snapshot_saved", "true"}}), ScriptedReply::json(Json::object()),
          ScriptedReply{.status = 500, .body = "boom", .contentType = "text/plain"}}) {
        server.script("POST", QStringLiteral("/sync/push"), reply);
        EXPECT_FALSE(await(cloud.pushSummaryOnly(summary)));
    }
}

TEST_F(CloudServiceTest, DownloadTriesThePrivatePasswordThenTheAccountKey) {
    // The same company twice, once under the account key and once under a password the account key
    // cannot replace.
    serveBackup(QStringLiteral("by-key"), server.accountKey);
    serveBackup(QStringLiteral("private"), QStringLiteral("p4ss-word"));

    CloudRestoreResult r = await(cloud.downloadBackup(QStringLiteral("by-key")));
    ASSERT_TRUE(r.success);
    EXPECT_EQ(r.message, QStringLiteral("تم تحميل النسخة بنجاح"));
    ASSERT_TRUE(r.filePath);
    const QFileInfo file(*r.filePath);
    EXPECT_EQ(file.fileName(), QStringLiteral("tamvoria_restore_by-key.tamvoria"));
    // In Qt's permission bits 0x0070 is the group and 0x0007 the others. The owner's bits lie
    // higher and are tested by name.
    const QFile::Permissions groupAndOthers(0x0077);
    EXPECT_EQ(file.permissions() & (groupAndOthers | QFile::ExeOwner), QFile::Permissions()) << "0600";
    EXPECT_TRUE(file.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner));
    // The owner's execute bit is left out of this check because a folder cannot be entered without
    // it.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & groupAndOthers, QFile::Permissions()) << "0700";
    EXPECT_EQ(BackupService::inspect(*r.filePath).meta["format"], 1);
    // A successful download hands over a decrypted file and leaves it in place, so removing it is
    // up to the caller.
    TamvoriaCloudService::_deleteQuietly(*r.filePath);
    EXPECT_FALSE(QFileInfo::exists(*r.filePath));

    struct Case {
        std::optional<QString> password;
        bool success;
        QString message;
    };
    // std::nullopt means no password was given, and the message asks for one. An optional that
    // holds a QString() counts as a password that was tried and found wrong.
    const std::vector<Case> cases = {
        {std::nullopt, false, QStringLiteral("هذه النسخة محمية بكلمة مرور خاصة. أدخلها للاستعادة.")},
        {QStringLiteral("wrong"), false, QStringLiteral("كلمة مرور النسخة الاحتياطية غير صحيحة")},
        {QString(), false, QStringLiteral("كلمة مرور النسخة الاحتياطية غير صحيحة")},
        {QStringLiteral("p4ss-word"), true, QStringLiteral("تم تحميل النسخة بنجاح")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password.value_or(QStringLiteral("<none>")).toStdString());
        r = await(cloud.downloadBackup(QStringLiteral("private"), {.backupPassword = c.password}));
        EXPECT_EQ(r.success, c.success);
        // Here each failure can be cured by another password, so needsPassword is set. A damaged
        // download leaves it false.
        EXPECT_EQ(r.needsPassword, !c.success);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.filePath.has_value(), c.success);
    }
    const QString trace = traceLogText();
    EXPECT_TRUE(trace.contains(QStringLiteral(R"({"backupId":"private","triedPassword":false})")));
    EXPECT_TRUE(trace.contains(QStringLiteral(R"({"backupId":"private","triedPassword":true})")));
    EXPECT_TRUE(trace.contains(QStringLiteral("Cloud backup downloaded and decrypted successfully")));
}

TEST_F(CloudServiceTest, ADownloadedBackupRestoresOverTheLiveDatabase) {
    serveBackup(QStringLiteral("b1"), server.accountKey);
    QTemporaryDir deviceDir(tempRoot());
    auto live = AppDatabase::forPath(deviceDir.filePath(QStringLiteral("pellwick.db")));
    // Queries through the same open database object before and after the restore, so the new data
    // must be visible without reopening it.
    const auto tenants = [&] {
        return live->select(QStringLiteral("SELECT COUNT(*) FROM tenants")).at(0).at(0).toInt();
    };
    ASSERT_EQ(tenants(), 0);

    const CloudRestoreResult r = await(cloud.downloadBackup(QStringLiteral("b1")));
    ASSERT_TRUE(r.success);
    MemoryPreferenceStore devicePrefs;
    BackupService backups(*live, devicePrefs, clock);
    // The downloaded file has to stay until the restore has read it; it is deleted just after.
    backups.restore(BackupService::inspect(*r.filePath), {.keepSafetyCopy = false});
    TamvoriaCloudService::_deleteQuietly(*r.filePath);
    EXPECT_EQ(tenants(), 1) << "the company's data replaced the empty file";
    EXPECT_EQ(live->select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
              QStringLiteral("ok"));
}

TEST_F(CloudServiceTest, ADownloadThatDoesNotMatchTheListingIsDamaged) {
    serveBackup(QStringLiteral("b1"), server.accountKey);
    const auto listed = await(cloud.listBackups());
    ASSERT_EQ(listed.size(), 1u);
    // The untouched backup must pass first. That ties the later refusal to the changed byte and
    // not to the way checksums are compared.
    CloudRestoreResult r =
        await(cloud.downloadBackup(listed[0].id, {.expectedChecksum = listed[0].checksum}));
    EXPECT_TRUE(r.success);

    // XOR with a non-zero mask is certain to change the byte while the length stays the same.
    // `listed` still holds the checksum from before the change.
    server.backups[0].bytes[100] = char(server.backups[0].bytes[100] ^ 0x5a);
    r = await(cloud.downloadBackup(listed[0].id, {.expectedChecksum = listed[0].checksum}));
    EXPECT_FALSE(r.success);
    // Damage must not look like a wrong password, or the user would be asked for one again and
    // again.
    EXPECT_FALSE(r.needsPassword);
    EXPECT_EQ(r.message, QStringLiteral("النسخة الاحتياطية على السحابة تالفة"));

    // A refused download shows the fixed text, not the server's.
    r = await(cloud.downloadBackup(QStringLiteral("missing")));
    EXPECT_FALSE(r.success);
    EXPECT_EQ(r.message, QStringLiteral("فشل تحميل النسخة. تحقق من الإنترنت."));
    EXPECT_TRUE(traceLogText().contains(QStringLiteral("Cloud backup download failed")));
}

TEST_F(CloudServiceTest, AServerIdNeverNamesAPath) {
    serveBackup(QStringLiteral("../../etc/x"), server.accountKey);
    const CloudRestoreResult r = await(cloud.downloadBackup(QStringLiteral("../../etc/x")));
    ASSERT_TRUE(r.success);
    const QFileInfo file(*r.filePath);
    // Slashes become underscores, so the id stays one file name. Something more follows after a
    // further underscore, while the plain id "by-key" above was used with nothing added.
    EXPECT_TRUE(file.fileName().startsWith(QStringLiteral("tamvoria_restore_.._.._etc_x_")));
    EXPECT_TRUE(file.absolutePath().startsWith(QDir::tempPath() + QStringLiteral("/tamvoria-private-")));
    TamvoriaCloudService::_deleteQuietly(*r.filePath);
}

TEST_F(CloudServiceTest, AMalformedListingGivesAnEmptyList) {
    serveBackup(QStringLiteral("older"), server.accountKey);
    serveBackup(QStringLiteral("newer"), server.accountKey);
    const auto listed = await(cloud.listBackups());
    ASSERT_EQ(listed.size(), 2u);
    // The backup added last is listed first.
    EXPECT_EQ(listed[0].id, QStringLiteral("newer"));

    // A complete entry; the three copies below spoil one field each: checksum missing, date
    // unreadable, size sent as text.
    const Json good{{"id", "a"},
                    {"size_bytes", 10},
                    {"schema_version", 22},
                    {"checksum", "c"},
                    {"created_at", "2025-03-01T08:00:00Z"}};
    Json noChecksum = good;
    noChecksum.erase("checksum");
    Json badDate = good;
    badDate["created_at"] = "yesterday";
    Json textSize = good;
    textSize["size_bytes"] = "10";
    // One bad entry empties the whole list: `good` is not shown when it comes with `noChecksum`.
    // The caller gets an empty list and no exception.
    for (const Json& answer :
         {Json::object(), Json{{"backups", nullptr}}, Json{{"backups", {good, noChecksum}}},
          Json{{"backups", {badDate}}}, Json{{"backups", {textSize}}}}) {
        server.script("GET", QStringLiteral("/backups/"), ScriptedReply::json(answer));
        EXPECT_TRUE(await(cloud.listBackups()).empty()) << answer.dump();
    }
}

TEST_F(CloudServiceTest, BackupEntriesFormatTheirSizeAndDate) {
    // The unit is chosen before rounding. 1048575 is one byte short of a megabyte, so it stays in
    // KB, and 1023.999 is then rounded to "1024.0 KB".
    const std::vector<std::pair<qint64, QString>> sizes = {{0, QStringLiteral("0 B")},
                                                           {1023, QStringLiteral("1023 B")},
                                                           {1024, QStringLiteral("1.0 KB")},
                                                           {1536, QStringLiteral("1.5 KB")},
                                                           {1048575, QStringLiteral("1024.0 KB")},
                                                           {1048576, QStringLiteral("1.0 MB")},
                                                           {5 * 1048576 + 524288, QStringLiteral("5.5 MB")}};
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(CloudBackupInfo{.sizeBytes = bytes}.sizeFormatted(), text) << bytes;

    // The fields as sent: a time in UTC stays in UTC; fractions of any length read.
    for (const char* sent :
         {"2025-03-01T23:05:09Z", "2025-03-01T23:05:09.123456+00:00", "2025-03-01 23:05:09"}) {
        // The test program runs in Khartoum time, two hours ahead of UTC, so a conversion to local
        // time would show 2025/03/02 01:05. The third form names no zone and must read the same as
        // the others.
        const Json json{
            {"id", "a"}, {"size_bytes", 1}, {"schema_version", 22}, {"checksum", "c"}, {"created_at", sent}};
        EXPECT_EQ(CloudBackupInfo::fromJson(json).dateFormatted(), QStringLiteral("2025/03/01 23:05"))
            << sent;
    }
}

TEST_F(CloudServiceTest, DeletingAndTheTwoRequestsThatRaise) {
    serveBackup(QStringLiteral("b1"), server.accountKey);
    EXPECT_TRUE(await(cloud.deleteBackup(QStringLiteral("b1"))));
    // Deleting a backup that is already gone gives false, not an exception. The dashboard link and
    // the pairing code have no such result and raise CloudApiException, which carries the status
    // and the server's text.
    EXPECT_FALSE(await(cloud.deleteBackup(QStringLiteral("b1"))));

    EXPECT_EQ(await(cloud.dashboardLink()), QStringLiteral("https://dash.tamvoria.test/d/6b1f"));
    EXPECT_EQ(await(cloud.viewerPairingCode()), server.pairingCode);
    server.script("POST", QStringLiteral("/viewer/pairing-code"),
                  ScriptedReply::json(Json{{"detail", "هذا الحساب لا يسمح بربط أجهزة"}}, 403));
    const auto error = awaitError<CloudApiException>(cloud.viewerPairingCode());
    EXPECT_EQ(error.status(), 403);
    EXPECT_EQ(error.message(), QStringLiteral("هذا الحساب لا يسمح بربط أجهزة"));
}

TEST_F(CloudServiceTest, NoSecretReachesTheLogTheTraceOrThePreferences) {
    // Has to exist before the first call, or the entries of that call would be missed.
    LogCapture log;
    const QString password = QStringLiteral("my-private-pass");
    await(cloud.pushBackup(password));
    await(cloud.downloadBackup(QStringLiteral("bk-1"), {.backupPassword = QStringLiteral("wrong-guess")}));
    await(cloud.downloadBackup(QStringLiteral("bk-1"), {.backupPassword = password}));
    // A connection closed without an answer brings in the failure path too, where error texts
    // could carry request data.
    server.script("GET", QStringLiteral("/backups/"), ScriptedReply{.closeWithoutAnswer = true});
    await(cloud.listBackups());

    QStringList seen{traceLogText()};
    for (const auto& entry : log.entries)
        seen << entry.message + entry.error.value_or(QString());
    // Reading the values as integers is enough, because the last check of this test allows a
    // single key, and that one holds a time in milliseconds.
    for (const QString& key : prefs.keys())
        seen << key + QString::fromStdString(Json(prefs.getInt(key).value_or(0)).dump());
    for (const QString& secret :
         {password, QStringLiteral("wrong-guess"), server.accountKey, server.accountToken})
        for (const QString& text : seen)
            EXPECT_FALSE(text.contains(secret)) << text.toStdString();
    EXPECT_EQ(prefs.keys(), QStringList{QStringLiteral("cloud_last_backup_time")});
}

} // namespace
} // namespace tamvoria::test
