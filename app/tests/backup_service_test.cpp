// Local backups: the daily automatic backup with its rotation and mirror, the
// meta record, backups to a chosen folder, restores with their preferences
// and safety copy, and the reminder to copy data off the machine.
#include "backup_test_support.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/backup_service.h"
#include "core/services/data_transfer_service.h"
#include "core/services/offline_auth_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "ledger_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

#include <sqlite3.h>

namespace tamvoria::test {
namespace backup_service_tests {

using Json = nlohmann::ordered_json;

// Fixture for backup tests: a temporary home folder, in-memory preferences and a clock that tests
// move by hand, so file names and stored times can be compared as exact text.
class BackupServiceTest : public DbTest {
  protected:
    // Builds a new service on each call, so what one call leaves for the next has to live in the
    // database, the preferences or the folders, not in the object.
    BackupService service() { return BackupService(*db, prefs, clock); }
    // Spells the folder name out instead of asking the service, so a change of the backup location
    // makes the tests fail.
    QString autoFolder() const {
        return QDir(ScopedHome::documents()).filePath(QStringLiteral("tamvoria_backups"));
    }
    std::optional<QString> pref(const char* key) const { return prefs.getString(QString::fromLatin1(key)); }
    static QString fileNameOf(const QString& path) { return QFileInfo(path).fileName(); }
    // Takes the handle as a parameter because a test may count in a reopened database as well as
    // in db. The table name is joined into the SQL text as it stands, so pass plain literal names.
    qint64 count(AppDatabase& on, const QString& table) {
        return on.select(QStringLiteral("SELECT COUNT(*) FROM ") + table).at(0).at(0).toInt();
    }

    ScopedHome home;
    MemoryPreferenceStore prefs;
    // The 123 milliseconds show up in stored times (14:05:09.123) but not in file names, which
    // stop at the second (14-05-09).
    FixedClock clock{at(2025, 3, 1, 14, 5, 9, 123)};
};

// Covers two rules: a backup is due once 86400 seconds have passed since lastAutoAt, and the
// folder keeps 14 automatic files, so the fifteenth pushes out the oldest.
TEST_F(BackupServiceTest, AutomaticBackupOnceADayAndRotatedAtTheFifteenth) {
    // Files in the folder that the rotation must never count or delete, all older than any backup.
    ASSERT_TRUE(QDir().mkpath(autoFolder()));
    const QDateTime longAgo = at(2020, 1, 1);
    // Each name is a near miss for an automatic file: the first has the prefix and extension but
    // another suffix, the second only the extension, the third the _auto ending with the wrong
    // extension. Being the oldest, they would be the first to go if the rotation matched names
    // loosely.
    for (const char* name : {"tamvoria_2020-01-01_00-00-00_before_restore.tamvoria",
                             "copied_by_hand.tamvoria", "notes_auto.txt"}) {
        const QString path = QDir(autoFolder()).filePath(QString::fromLatin1(name));
        writeBytes(path, "x");
        QFile f(path);
        // setFileTime works on an open file, so the file has to be opened before its time can be
        // changed.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }

    const auto first = service().runAutoBackupIfDue();
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first,
              QDir(autoFolder()).filePath(QStringLiteral("tamvoria_2025-03-01_14-05-09_auto.tamvoria")));
    // One automatic run stamps both its own time and the general last-backup time, but not the
    // external one, because the file stays in the machine's own folder.
    EXPECT_EQ(pref(backup_keys::lastAutoAt), QStringLiteral("2025-03-01T14:05:09.123"));
    EXPECT_EQ(pref(backup_keys::lastAt), QStringLiteral("2025-03-01T14:05:09.123"));
    EXPECT_FALSE(pref(backup_keys::lastExternalAt).has_value());
    EXPECT_EQ(BackupService::inspect(*first).meta["format"], 1);

    // 86399 seconds is one short of a day and is refused; the extra second below reaches 86400 and
    // is accepted, so the limit is inclusive.
    clock.advanceSecs(86399);
    EXPECT_FALSE(service().runAutoBackupIfDue().has_value()) << "within 24 hours";
    clock.advanceSecs(1);
    EXPECT_TRUE(service().runAutoBackupIfDue().has_value()) << "at exactly 24 hours";
    // The run just above stamped the current time, so nothing has elapsed and the backup is not
    // due; force skips that check.
    EXPECT_FALSE(service().runAutoBackupIfDue().has_value());
    EXPECT_TRUE(service().runAutoBackupIfDue({.force = true}).has_value());

    // A last time ahead of the clock (the clock was set back) does not stop the backups.
    prefs.setString(QString::fromLatin1(backup_keys::lastAutoAt), QStringLiteral("2030-01-01T00:00:00.000"));
    // The clock stands in March 2025 and the stored time in January 2030, so a plain elapsed-time
    // test would hold backups off for years.
    EXPECT_TRUE(service().runAutoBackupIfDue().has_value());
    prefs.setString(QString::fromLatin1(backup_keys::lastAutoAt), QStringLiteral("not a date"));
    // A stored time that cannot be parsed counts as no earlier backup, so the run goes ahead.
    EXPECT_TRUE(service().runAutoBackupIfDue().has_value());

    // Start again with an empty folder of automatic files; then one a day for 15 days.
    for (const QString& path : service().listAutoBackups())
        if (fileNameOf(path).contains(QStringLiteral("_auto")))
            QFile::remove(path);
    QStringList written;
    for (int day = 0; day < 15; ++day) {
        // No force is needed: the first of April is weeks after the last stamp in March, and each
        // later run comes exactly 24 hours after the one before.
        clock.set(at(2025, 4, 1 + day, 9, 0, 0));
        const auto path = service().runAutoBackupIfDue();
        ASSERT_TRUE(path.has_value());
        written << *path;
        // Each file's time is its day, older than the next one written now.
        QFile f(*path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // The file system stamps the real time, which knows nothing of the test clock. Without
        // this line all the files would carry nearly the same time, and an order by file time
        // would not follow the days.
        ASSERT_TRUE(f.setFileTime(clock.now(), QFileDevice::FileModificationTime));
        // The file of 1 April survives while there are at most 14 automatic files (day 0 to 13)
        // and is gone once day 14 writes the fifteenth.
        EXPECT_EQ(QFileInfo::exists(written.first()), day < 14) << "day " << day;
    }
    const QStringList listed = service().listAutoBackups();
    // The list is wider than what the rotation may delete: it includes the safety copy and the
    // hand-made copy, while notes_auto.txt is left out for its extension.
    ASSERT_EQ(listed.size(), 14 + 2) << "14 automatic files, the safety copy and the copied file";
    EXPECT_EQ(fileNameOf(listed.first()), QStringLiteral("tamvoria_2025-04-15_09-00-00_auto.tamvoria"));
    // The list runs from newest to oldest, so indexes 0 to 13 are 15 April back to 2 April, and
    // the two files dated 2020 come after them.
    EXPECT_EQ(fileNameOf(listed[13]), QStringLiteral("tamvoria_2025-04-02_09-00-00_auto.tamvoria"));
    EXPECT_TRUE(QFileInfo::exists(QDir(autoFolder()).filePath(QStringLiteral("copied_by_hand.tamvoria"))));
    EXPECT_TRUE(QFileInfo::exists(
        QDir(autoFolder()).filePath(QStringLiteral("tamvoria_2020-01-01_00-00-00_before_restore.tamvoria"))));
    EXPECT_TRUE(QFileInfo::exists(QDir(autoFolder()).filePath(QStringLiteral("notes_auto.txt"))));
}

// Each preference is stored as a pair, "t" for a letter naming its kind and "v" for its value,
// which lets a restore put it back as the same kind. The five values below cover the letters s, b,
// i, d and l.
TEST_F(BackupServiceTest, MetaRecordCarriesTheDevicePreferencesByKind) {
    prefs.setString(QStringLiteral("app_locale"), QStringLiteral("ar"));
    prefs.setBool(QStringLiteral("offline_is_authenticated"), true);
    prefs.setInt(QStringLiteral("pin_failures_owner"), 3);
    // A whole-numbered double is the hard case: it has to come out as 2.0 under the letter d and
    // not turn into the integer 2.
    prefs.setDouble(QStringLiteral("text_scale"), 2.0);
    prefs.setStringList(QStringLiteral("recent"), {QStringLiteral("a"), QStringLiteral("ب")});
    // The record is used twice: its id and name become tenantId and companyName, and the text
    // itself is kept unchanged as a preference, hence the doubled escaping in the expected output.
    prefs.setString(QString::fromLatin1(account_keys::tenantData),
                    QStringLiteral(R"({"id":"t-1","name":"متجر النور","currency_code":"SDG"})"));
    // These keys belong to the device and must not travel in a backup; the expected text below
    // contains none of them.
    for (const char* deviceBound :
         {"backup_last_at", "cloud_last_sync_time", "viewer_mode", "tamvoria_device_id"})
        prefs.setString(QString::fromLatin1(deviceBound), QStringLiteral("this device"));

    // The application version is shared by the whole process, so the old one is put back at once.
    // Another test here expects appVersion to be null, which a leftover version would break.
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QStringLiteral("1.4.0+12"));
    const Json meta = service().buildMeta();
    QCoreApplication::setApplicationVersion(before);

    // The whole text is compared, so key order counts too: the top-level members have a fixed
    // order, and the preferences come out alphabetically, not in the order they were set. A new
    // schema version needs this text updated.
    EXPECT_EQ(
        meta.dump(),
        "{\"format\":1,\"createdAt\":\"2025-03-01T14:05:09.123\",\"appVersion\":\"1.4.0+12\","
        "\"schemaVersion\":22,\"tenantId\":\"t-1\",\"companyName\":\"متجر النور\",\"preferences\":{"
        "\"app_locale\":{\"t\":\"s\",\"v\":\"ar\"},"
        "\"offline_is_authenticated\":{\"t\":\"b\",\"v\":true},"
        "\"offline_tenant_data\":{\"t\":\"s\",\"v\":"
        "\"{\\\"id\\\":\\\"t-1\\\",\\\"name\\\":\\\"متجر النور\\\",\\\"currency_code\\\":\\\"SDG\\\"}\"},"
        "\"pin_failures_owner\":{\"t\":\"i\",\"v\":3},"
        "\"recent\":{\"t\":\"l\",\"v\":[\"a\",\"ب\"]},"
        "\"text_scale\":{\"t\":\"d\",\"v\":2.0}}}");
}

// A company record that does not parse costs the backup just the two fields read from it. The raw
// text is still stored, so a restore can give it back unchanged.
TEST_F(BackupServiceTest, UnreadableCompanyRecordStillBacksUp) {
    prefs.setString(QString::fromLatin1(account_keys::tenantData), QStringLiteral("{not json"));
    LogCapture log;
    const auto path = service().runAutoBackupIfDue();
    ASSERT_TRUE(path.has_value());
    const Json meta = BackupService::inspect(*path).meta;
    EXPECT_TRUE(meta["tenantId"].is_null());
    EXPECT_TRUE(meta["companyName"].is_null());
    // Null because no application version is set while this test runs.
    EXPECT_TRUE(meta["appVersion"].is_null());
    EXPECT_EQ(meta["preferences"]["offline_tenant_data"]["v"], "{not json");
    EXPECT_TRUE(pref(backup_keys::lastAutoAt).has_value());
}

// The mirror is a second copy of each automatic backup. Its success stamps lastExternalAt; its
// failure is logged and does not fail the run.
TEST_F(BackupServiceTest, MirrorCopiesEveryAutomaticBackupAndAFailureIsSwallowed) {
    // The test does not create this folder, so the service has to make the path itself.
    const QString mirror = home.dir.filePath(QStringLiteral("usb/backups"));
    service().setMirrorFolder(mirror);
    const auto path = service().runAutoBackupIfDue();
    ASSERT_TRUE(path.has_value());
    // The copy keeps the file name and is identical byte for byte.
    EXPECT_EQ(readBytes(QDir(mirror).filePath(fileNameOf(*path))), readBytes(*path));
    EXPECT_EQ(pref(backup_keys::lastExternalAt), QStringLiteral("2025-03-01T14:05:09.123"));

    // A mirror "folder" below a plain file cannot be made.
    writeBytes(home.dir.filePath(QStringLiteral("file")), "x");
    const QString broken = home.dir.filePath(QStringLiteral("file/backups"));
    service().setMirrorFolder(broken);
    // A full day makes the next run due without force, and it also puts the two stamps on
    // different dates, so the checks below can tell that lastAutoAt moved and lastExternalAt did
    // not.
    clock.advanceSecs(86400);
    LogCapture log;
    const auto second = service().runAutoBackupIfDue();
    ASSERT_TRUE(second.has_value());
    EXPECT_TRUE(QFileInfo::exists(*second));
    EXPECT_EQ(pref(backup_keys::lastExternalAt), QStringLiteral("2025-03-01T14:05:09.123")) << "unchanged";
    EXPECT_EQ(pref(backup_keys::lastAutoAt), QStringLiteral("2025-03-02T14:05:09.123"));
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].level, LogLevel::Error);
    EXPECT_EQ(log.entries[0].message, QStringLiteral("Mirror backup failed: ") + broken);

    // Passing an empty folder switches the mirror off by removing the stored key, not by saving an
    // empty text.
    service().setMirrorFolder(QString());
    EXPECT_FALSE(service().mirrorFolder().has_value());
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(backup_keys::mirrorFolder)));
}

// Follows one restore from end to end: the present state is saved as a safety copy, the company
// file is replaced, then the preferences are replaced except those bound to the device.
TEST_F(BackupServiceTest, RestoreBringsBackTheCompanyDataAndThePreferences) {
    LedgerFixture ledger(*db);
    const QString cash = ledger.account(QStringLiteral("1100"), QStringLiteral("asset"));
    const QString sales = ledger.account(QStringLiteral("4000"), QStringLiteral("revenue"));
    ledger.entry(atNoon(2025, 2, 1), QStringLiteral("posted"), {{cash, 150.0, 0}, {sales, 0, 150.0}});
    prefs.setInt(QStringLiteral("pin_failures_owner"), 3);
    prefs.setDouble(QStringLiteral("text_scale"), 2.0);
    prefs.setString(QStringLiteral("offline_app_pin"), QStringLiteral("hash:1234"));
    prefs.setStringList(QStringLiteral("recent"), {QStringLiteral("x")});

    const QString chosen = home.dir.filePath(QStringLiteral("chosen"));
    const QString backup = service().backupToFolder(chosen);
    // The test has not made the folder, and the name has no suffix, which sets such a file apart
    // from the _auto and _before_restore ones.
    EXPECT_EQ(backup, QDir(chosen).filePath(QStringLiteral("tamvoria_2025-03-01_14-05-09.tamvoria")));
    EXPECT_EQ(pref(backup_keys::lastAt), QStringLiteral("2025-03-01T14:05:09.123"));
    // A backup to a chosen folder counts as an external copy, unlike an automatic one.
    EXPECT_EQ(pref(backup_keys::lastExternalAt), QStringLiteral("2025-03-01T14:05:09.123"));
    // The balance is taken from the live database rather than written as a number, so the test
    // does not depend on which side of an entry counts as positive.
    const double balanceAtBackup = db->calculateAccountBalance(cash);

    // Later work on the device: a new entry, changed and new preferences.
    clock.advanceSecs(3600);
    ledger.entry(atNoon(2025, 2, 2), QStringLiteral("posted"), {{cash, 50.0, 0}, {sales, 0, 50.0}});
    // Each of these changes probes one rule: a key removed since the backup must return, a key
    // added since must go, and the two device-bound keys must keep their new values.
    prefs.remove(QStringLiteral("pin_failures_owner"));
    prefs.setString(QStringLiteral("added_later"), QStringLiteral("gone after the restore"));
    prefs.setInt(QStringLiteral("cloud_last_sync_time"), 5);
    prefs.setBool(QStringLiteral("viewer_mode"), false);

    // The company file is replaced under db, so the checks that follow read through newly opened
    // handles. The hour added above is why the safety copy is named 15-05-09.
    const QString safety = service().restore(BackupService::inspect(backup));
    EXPECT_EQ(
        safety,
        QDir(autoFolder()).filePath(QStringLiteral("tamvoria_2025-03-01_15-05-09_before_restore.tamvoria")));

    // The safety copy holds the day's later work, preferences included.
    const BackupInfo kept = BackupService::inspect(safety);
    EXPECT_TRUE(kept.meta["preferences"].contains("added_later"));
    {
        SqliteConnection c(safety, SqliteConnection::Mode::ReadOnly);
        // Two transactions, the one before the backup and the one after it, prove that the copy
        // was taken before the file was replaced.
        EXPECT_EQ(c.select(QStringLiteral("SELECT COUNT(*) FROM transactions")).at(0).at(0).toInt(), 2);
    }

    // The live file is the backup again.
    auto reopened = AppDatabase::forPath(dbPath());
    EXPECT_EQ(count(*reopened, QStringLiteral("transactions")), 1);
    EXPECT_DOUBLE_EQ(reopened->calculateAccountBalance(cash), balanceAtBackup);
    reopened.reset();

    // Preferences: the backup's, each by its kind; device-bound keys untouched.
    EXPECT_EQ(prefs.value(QStringLiteral("pin_failures_owner")), PreferenceValue(qint64(3)));
    EXPECT_EQ(prefs.value(QStringLiteral("text_scale")), PreferenceValue(2.0));
    EXPECT_EQ(prefs.getString(QStringLiteral("offline_app_pin")), QStringLiteral("hash:1234"));
    EXPECT_EQ(prefs.getStringList(QStringLiteral("recent")), QStringList{QStringLiteral("x")});
    EXPECT_FALSE(prefs.contains(QStringLiteral("added_later")));
    // Both keys were set after the backup was made, so their survival shows that a restore neither
    // overwrites nor removes device-bound keys.
    EXPECT_EQ(prefs.getInt(QStringLiteral("cloud_last_sync_time")), 5);
    EXPECT_EQ(prefs.getBool(QStringLiteral("viewer_mode")), false);
    // Still the time of the chosen-folder backup: the safety copy at 15:05:09 does not count as a
    // backup here.
    EXPECT_EQ(pref(backup_keys::lastAt), QStringLiteral("2025-03-01T14:05:09.123"));
    // The request to align the company is for backups that carry no preferences; this one did.
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(backup_keys::alignTenantOnStart)));
}

TEST_F(BackupServiceTest, RestoreOfPreferenceValuesByLetter) {
    const QString path = home.dir.filePath(QStringLiteral("crafted.tamvoria"));
    // Three of these entries are restored and three are dropped without failing the restore: an
    // unknown letter, a value that does not fit its letter, and a device-bound key that the file
    // should not have been carrying.
    writeBackup(*db, path,
                Json{{"format", 1},
                     {"preferences",
                      {{"int_from_real", {{"t", "i"}, {"v", 3.0}}},
                       {"real_from_int", {{"t", "d"}, {"v", 2}}},
                       {"unknown_letter", {{"t", "x"}, {"v", 1}}},
                       {"wrong_value", {{"t", "b"}, {"v", "yes"}}},
                       {"cloud_api_token", {{"t", "s"}, {"v", "from another device"}}},
                       {"list", {{"t", "l"}, {"v", {"a", "b"}}}}}}});
    prefs.setString(QStringLiteral("old"), QStringLiteral("removed"));
    // Without a safety copy there is no path to return, so the result is empty.
    EXPECT_EQ(service().restore(BackupService::inspect(path), {.keepSafetyCopy = false}), QString());
    EXPECT_FALSE(QFileInfo::exists(autoFolder())) << "no safety copy, no folder";
    // Comparing the full key list also proves that "old" was removed, because the backup does not
    // hold it, and that the restore left no keys of its own.
    EXPECT_EQ(prefs.keys(), (QStringList{QStringLiteral("int_from_real"), QStringLiteral("list"),
                                         QStringLiteral("real_from_int")}));
    // The letter decides the kind, not the way JSON wrote the number: 3.0 under i comes back as
    // the integer 3, and 2 under d as the double 2.0.
    EXPECT_EQ(prefs.value(QStringLiteral("int_from_real")), PreferenceValue(qint64(3)));
    EXPECT_EQ(prefs.value(QStringLiteral("real_from_int")), PreferenceValue(2.0));
}

// A backup without a preferences member must not be read as one with an empty set, which would
// wipe the device's own. The keys stay and a flag is left for the next start.
TEST_F(BackupServiceTest, RestoreWithoutPreferencesOnlyAsksToAlignTheCompany) {
    const QString path = home.dir.filePath(QStringLiteral("old.tamvoria"));
    writeBackup(*db, path, Json{{"format", 1}, {"createdAt", "2024-01-01T00:00:00.000"}});
    prefs.setString(QStringLiteral("app_locale"), QStringLiteral("en"));
    service().restore(BackupService::inspect(path));
    EXPECT_EQ(prefs.getBool(QString::fromLatin1(backup_keys::alignTenantOnStart)), true);
    EXPECT_EQ(prefs.getString(QStringLiteral("app_locale")), QStringLiteral("en"));
    // The two keys are app_locale and the flag, so the safety copy, which is made by default, left
    // no stamp either.
    EXPECT_EQ(prefs.keys().size(), 2);
}

// Checks two points of failure: before anything is touched, and in the middle of the swap, when
// the database handle has already been closed.
TEST_F(BackupServiceTest, FailedRestoreLeavesTheDatabaseAsItWasAndUsable) {
    // This setting marks which file is being read: the backup holds "backup", the working database
    // "live".
    db->setSetting(QStringLiteral("who"), QStringLiteral("backup"));
    const QString path = service().backupToFolder(home.dir.filePath(QStringLiteral("chosen")));
    db->setSetting(QStringLiteral("who"), QStringLiteral("live"));
    // The file can change between inspection and restore, so a BackupInfo does not prove that its
    // file still exists; restore has to check again.
    const BackupInfo info = BackupService::inspect(path);
    prefs.setString(QStringLiteral("app_locale"), QStringLiteral("en"));

    // The file went away after it was inspected: refused before anything is touched.
    ASSERT_TRUE(QFile::rename(path, path + QStringLiteral(".moved")));
    try {
        service().restore(info);
        ADD_FAILURE() << "restored a missing file";
    } catch (const BackupFormatError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("ملف النسخة الاحتياطية غير موجود"));
    }
    EXPECT_FALSE(QFileInfo::exists(autoFolder())) << "no safety copy either";
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".moved"), path));

    // The swap itself fails after the handle was closed (its staging name is taken).
    ASSERT_TRUE(QDir().mkpath(dbPath() + QStringLiteral(".restoring/blocked")));
    EXPECT_ANY_THROW(service().restore(info));
    // Reads through the same handle that was given to the service, without reopening it in the
    // test.
    EXPECT_EQ(db->getSetting(QStringLiteral("who")), QStringLiteral("live"))
        << "the handle opens the old file again";
    // This key was set after the backup, so applying the backup's preferences would have removed
    // it. Its presence shows that they are not applied when the swap fails.
    EXPECT_EQ(prefs.getString(QStringLiteral("app_locale")), QStringLiteral("en"));
    QDir(dbPath() + QStringLiteral(".restoring")).removeRecursively();
}

// The reminder looks at the later of two times, the last external copy and the last cloud upload,
// and is due when more than 7 days have passed since it.
TEST_F(BackupServiceTest, ReminderToCopyDataOffTheMachine) {
    const auto remind = [&] { return service().needsExternalBackupReminder(); };
    EXPECT_TRUE(remind()) << "never copied anywhere";

    prefs.setString(QString::fromLatin1(backup_keys::lastExternalAt),
                    QStringLiteral("2025-02-01T14:05:09.123"));
    EXPECT_TRUE(remind()) << "a month ago";
    // The cloud time is stored as milliseconds since the epoch, the external time as text, so the
    // service has to read both forms before comparing them.
    prefs.setInt(QString::fromLatin1(backup_keys::cloudLastBackupTime),
                 clock.now().addDays(-3).toMSecsSinceEpoch());
    EXPECT_FALSE(remind()) << "the cloud upload three days ago counts";

    prefs.remove(QString::fromLatin1(backup_keys::cloudLastBackupTime));
    prefs.setString(QString::fromLatin1(backup_keys::lastExternalAt),
                    QStringLiteral("2025-02-22T14:05:09.123"));
    // From 22 February to 1 March 2025, at the same time of day, is exactly 7 days, which is still
    // within the limit.
    EXPECT_FALSE(remind()) << "exactly 7 days";
    clock.advanceSecs(1);
    EXPECT_TRUE(remind()) << "7 days and a second";
    EXPECT_EQ(service().lastExternalBackupAt(), at(2025, 2, 22, 14, 5, 9, 123));
    // An external stamp alone does not stand in for the general last-backup time, which has its
    // own key.
    EXPECT_FALSE(service().lastBackupAt().has_value());
}

// A company file marked read-only (or in a folder that is) is copied out
// without a byte of it changing, as a backup and as a data package.
TEST_F(BackupServiceTest, AReadOnlyCompanyIsBackedUpWithoutWritingIt) {
    fillTransferTables(*db);
    const qint64 invoices = count(*db, QStringLiteral("invoices"));
    // Guards the comparisons below: with no invoices, a backup that lost them would still match.
    ASSERT_GT(invoices, 0);
    // The writable handle is closed before the rights change, because a file that is already open
    // keeps the access it was opened with.
    db->close();
    db.reset();
    for (const ReadOnlyMark& c : readOnlyMarks(dbPath())) {
        SCOPED_TRACE(c.what);
        const QString chosen = home.dir.filePath(QStringLiteral("usb-") + QString::fromLatin1(c.what));
        ASSERT_TRUE(QFile::setPermissions(c.path, c.marked));
        // Taken after the mark is set and before the read-only handle opens, so opening, reading
        // and closing are all covered by the comparison at the end.
        const QByteArray before = readBytes(dbPath());
        {
            auto reader = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
            BackupService backups(*reader, prefs, clock);
            const QString local = backups.backupToFolder(chosen);
            EXPECT_EQ(BackupService::inspect(local).invoiceCount, invoices);
            // Force is needed because the preferences are shared between the rounds: the second
            // starts one second after the first stamped its automatic backup.
            const auto automatic = backups.runAutoBackupIfDue(AutoBackupOptions{.force = true});
            ASSERT_TRUE(automatic.has_value());
            EXPECT_EQ(BackupService::inspect(*automatic).invoiceCount, invoices);
            const QString package = DataTransferService::writeDataPackage(
                *reader, QDir(chosen).filePath(QStringLiteral("package.json")), std::nullopt, clock);
            EXPECT_GT(QFileInfo(package).size(), 0);
            // The handle still refuses writes of its own.
            EXPECT_THROW(reader->setSetting(QStringLiteral("k"), QStringLiteral("v")), std::exception);
            reader->close();
        }
        // Rights are given back before the next round, which sets its own mark.
        QFile::setPermissions(c.path, kWritableRights);
        EXPECT_EQ(readBytes(dbPath()), before);
        // File names stop at the second, so without this step the next round's automatic backup
        // would have the same name as this one's.
        clock.advanceSecs(1);
    }
    // Leaves the fixture with an open, writable database, as it was at the start.
    db = AppDatabase::forPath(dbPath());
}

// A company that cannot be written refuses a restore, and any safety copy
// taken for one, before a byte is written anywhere: the file stays as it is,
// no copy lands in the backups folder, the preferences stay the device's.
// Also where the system would let the file be replaced (a folder that takes
// writes, or an administrator's account).
TEST_F(BackupServiceTest, ARestoreOverAReadOnlyCompanyIsRefusedBeforeAnythingIsWritten) {
    db->setSetting(QStringLiteral("who"), QStringLiteral("live"));
    // The backup is valid and made while the company is still writable, so the refusals below can
    // come only from the read-only mark.
    const BackupInfo backup =
        BackupService::inspect(service().backupToFolder(home.dir.filePath(QStringLiteral("chosen"))));
    db->close();
    db.reset();
    prefs.setString(QStringLiteral("app_locale"), QStringLiteral("en"));
    // Recorded after the backup has stamped its times and app_locale is set, so a refused restore
    // must leave exactly these keys.
    const QStringList prefsBefore = prefs.keys();
    for (const ReadOnlyMark& c : readOnlyMarks(dbPath())) {
        // Running without a safety copy as well shows that the refusal belongs to the restore
        // itself and is not a side effect of failing to write that copy.
        for (const bool keepSafetyCopy : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (keepSafetyCopy ? " with a safety copy" : " without"));
            QDir(autoFolder()).removeRecursively();
            ASSERT_TRUE(QFile::setPermissions(c.path, c.marked));
            const QByteArray before = readBytes(dbPath());
            {
                auto reader = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
                BackupService backups(*reader, prefs, clock);
                try {
                    backups.restore(backup, {.keepSafetyCopy = keepSafetyCopy});
                    ADD_FAILURE() << "restored over a read-only company";
                } catch (const AppMessageError& e) {
                    // The message names what is marked, the file or its folder, so the user knows
                    // which rights to change.
                    EXPECT_EQ(e.appMessage().in(QStringLiteral("en")),
                              std::string_view(c.what) == "file"
                                  ? QStringLiteral("No change can be saved: the company file is read-only.")
                                  : QStringLiteral("No change can be saved: the company file's folder is read-only."));
                }
                // The safety copy is also asked for directly, outside a restore, and must be
                // refused in the same way.
                EXPECT_THROW(backups.writeSafetyCopy(QString::fromLatin1(safety_copy_tags::beforeDeleteAll)),
                             AppMessageError);
                EXPECT_EQ(reader->getSetting(QStringLiteral("who")), QStringLiteral("live"));
                reader->close();
            }
            // The rights are restored before the checks and the next round, and the folder check
            // below relies on the removal at the top of the loop.
            ASSERT_TRUE(QFile::setPermissions(c.path, kWritableRights));
            EXPECT_EQ(readBytes(dbPath()), before);
            EXPECT_FALSE(QFileInfo::exists(autoFolder())) << "no safety copy was written";
            EXPECT_EQ(prefs.keys(), prefsBefore);
            EXPECT_FALSE(prefs.contains(QString::fromLatin1(backup_keys::alignTenantOnStart)));
        }
    }
    db = AppDatabase::forPath(dbPath());
}

// What a shipped build keeps of every refusal: its console logger is silent,
// so the trace holds each one with its reason, and nothing the refused file
// or folder holds.
TEST_F(BackupServiceTest, EveryRefusalIsKeptInTheTraceWithItsReason) {
    // The logger switch is static and returns its former state, which is put back at the end so
    // that other tests keep their logging.
    const bool wasLogging = AppLogger::setEnabled(false);
    const QString locked = home.dir.filePath(QStringLiteral("locked"));
    ASSERT_TRUE(QDir().mkpath(locked));
    const QString junk = home.dir.filePath(QStringLiteral("notes.tamvoria"));
    // The loop below searches the trace for this wording, to prove that a refusal does not copy
    // the content of the refused file.
    writeBytes(junk, "secret-looking text that is no backup");
    const QString package = home.dir.filePath(QStringLiteral("package.json"));
    // A count of -3 is a whole number but lies below the allowed range, so the refusal must name
    // the member and its limits.
    writeBytes(package, R"({"type":"tamvoria-data-package","counts":{"contacts":-3}})");
    const BackupInfo backup =
        BackupService::inspect(service().backupToFolder(home.dir.filePath(QStringLiteral("chosen"))));
    const struct {
        const char* name;
        std::function<void()> refused;
        QString entry; // the head line and the details line
    } cases[] = {
        {"a folder that cannot be written",
         [&] {
             // Reading and entering the folder stay allowed and writing is taken away, so the
             // refusal is about writing alone. The case gives the rights back itself.
             ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
             EXPECT_THROW(service().backupToFolder(locked), FolderNotWritableError);
             ASSERT_TRUE(QFile::setPermissions(locked, kWritableRights));
         },
         QStringLiteral("[WARN] [backup.folder] Backup to a folder refused\ndetails: {\"folder\":\"%1\","
                        "\"reason\":\"the folder cannot be written\"}\n")
             .arg(locked)},
        {"a file that is no backup",
         [&] { EXPECT_THROW(service().restore(BackupInfo{.path = junk}), BackupFormatError); },
         QStringLiteral("[WARN] [backup.restore] Restore refused\ndetails: {\"backupPath\":\"%1\","
                        "\"reason\":\"الملف ليس نسخة احتياطية صالحة\"}\n")
             .arg(junk)},
        {"a read-only company",
         [&] {
             ASSERT_TRUE(QFile::setPermissions(dbPath(), QFileDevice::ReadOwner));
             EXPECT_THROW(service().restore(backup), AppMessageError);
             ASSERT_TRUE(QFile::setPermissions(dbPath(), kWritableRights));
         },
         QStringLiteral("[WARN] [backup.restore] Restore refused\ndetails: {\"backupPath\":\"%1\","
                        "\"reason\":\"لا يمكن حفظ أي تغيير: ملف الشركة للقراءة فقط.\"}\n")
             .arg(backup.path)},
        {"a package member of the wrong kind",
         [&] { EXPECT_FALSE(DataTransferService::inspectImportSource(package).canImport); },
         QStringLiteral("[WARN] [data_transfer.import] Data package refused\ndetails: {\"reason\":"
                        "\"counts.contacts is not a whole number from 0 to 9007199254740992\"}\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with no trace file, so a matching entry cannot be left over from the
        // case before.
        QFile::remove(BackupTraceService::getLogFilePath());
        c.refused();
        EXPECT_TRUE(traceLogText().contains(c.entry)) << traceLogText().toStdString();
        EXPECT_FALSE(traceLogText().contains(QStringLiteral("secret-looking")));
    }
    AppLogger::setEnabled(wasLogging);
}

// Nobody waits on the automatic backup: a failure is recorded where its state
// is read and in the trace, until the next one succeeds. A stop by quitting
// is no failure.
TEST_F(BackupServiceTest, AFailedAutomaticBackupIsRecordedUntilOneSucceeds) {
    // The folder's place is taken by a file: no account may write there.
    QDir().mkpath(QFileInfo(autoFolder()).absolutePath());
    writeBytes(autoFolder(), "not a folder");
    EXPECT_ANY_THROW(service().runAutoBackupIfDue());
    // The stored failure time is the moment of the attempt, read back through a new service and
    // therefore from the preferences.
    EXPECT_EQ(service().lastAutoBackupFailedAt(), clock.now());
    EXPECT_EQ(service().lastAutoBackupFailureReason(),
              QStringLiteral("السبب: لا يمكن الكتابة في مجلد النسخ التلقائية."));
    // A failed run does not stamp lastAutoAt, so the backup stays due and the next call tries
    // again without force.
    EXPECT_FALSE(service().lastAutoBackupAt().has_value());
    EXPECT_TRUE(traceLogText().contains(QStringLiteral("[ERROR] [backup.auto] Automatic backup failed")))
        << traceLogText().toStdString();

    QFile::remove(autoFolder());
    // Moves the clock away from the recorded failure, so that a cancelled run which wrongly
    // recorded itself would show a different time.
    clock.advanceSecs(60);
    // A progress callback that returns false stops the backup, which ends in BackupCancelled.
    EXPECT_THROW(service().runAutoBackupIfDue({.progress = [](double) { return false; }}), BackupCancelled);
    EXPECT_EQ(service().lastAutoBackupFailedAt(), clock.now().addSecs(-60)) << "a stop is no failure";
    // This success clears both the failure time and its reason.
    ASSERT_TRUE(service().runAutoBackupIfDue().has_value());
    EXPECT_FALSE(service().lastAutoBackupFailedAt().has_value());
    EXPECT_FALSE(service().lastAutoBackupFailureReason().has_value());
}

// Why the automatic backup failed, in a sentence the backup card shows: a
// folder that takes no new files (above), a full disk, or anything else (its
// words are in the trace). A folder is judged by its owner's mark, as the
// company file is.
TEST_F(BackupServiceTest, AFailedAutomaticBackupKeepsItsReason) {
    // The automatic folder does not exist yet in this test, so whether it can be written is judged
    // by the folder that would hold it.
    const QString documents = QFileInfo(autoFolder()).absolutePath();
    QDir().mkpath(documents);
    ASSERT_TRUE(QFile::setPermissions(documents, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // The error says the disk is full, yet the answer is "folder": the folder's rights are checked
    // before the error code.
    EXPECT_EQ(backupFailureKind(std::make_exception_ptr(DatabaseError(SQLITE_FULL, QStringLiteral("full"))),
                                autoFolder()),
              QStringLiteral("folder"));
    ASSERT_TRUE(QFile::setPermissions(documents, kWritableRights));

    // Opening this handle does not fail although the file is missing; the error comes when the
    // backup tries to read. It is neither a folder nor a disk problem, so the general sentence is
    // expected.
    auto missing = AppDatabase::forPath(home.dir.filePath(QStringLiteral("gone/pellwick.db")), /*readOnly=*/true);
    BackupService backups(*missing, prefs, clock);
    EXPECT_ANY_THROW(backups.runAutoBackupIfDue(AutoBackupOptions{.force = true}));
    EXPECT_EQ(service().lastAutoBackupFailureReason(),
              QStringLiteral("السبب: خطأ غير متوقع أثناء النسخ، والتفاصيل في سجل التطبيق."));

    // The same error as above, now with a writable folder, is reported as a full disk.
    EXPECT_EQ(backupFailureKind(std::make_exception_ptr(DatabaseError(SQLITE_FULL, QStringLiteral("full"))),
                                documents),
              QStringLiteral("full"));
    // The preference holds a short code, and the sentence is made when it is read, so a code set
    // by hand is enough to test the wording.
    prefs.setString(QString::fromLatin1(backup_keys::lastAutoFailedReason), QStringLiteral("full"));
    EXPECT_EQ(service().lastAutoBackupFailureReason(), QStringLiteral("السبب: القرص ممتلئ."));
}

// Folders made for a backup that then fails are removed again, and no backup time is stamped.
TEST_F(BackupServiceTest, AFailedBackupLeavesNoEmptyFolderBehind) {
    auto missing = AppDatabase::forPath(home.dir.filePath(QStringLiteral("gone/pellwick.db")), /*readOnly=*/true);
    BackupService backups(*missing, prefs, clock);
    EXPECT_ANY_THROW(backups.runAutoBackupIfDue(AutoBackupOptions{.force = true}));
    EXPECT_FALSE(QFileInfo::exists(autoFolder()));
    const QString chosen = home.dir.filePath(QStringLiteral("new/backups"));
    EXPECT_ANY_THROW(backups.backupToFolder(chosen));
    // Checks the upper of the two new folders, so removing just the innermost one would not be
    // enough.
    EXPECT_FALSE(QFileInfo::exists(home.dir.filePath(QStringLiteral("new"))));
    EXPECT_FALSE(pref(backup_keys::lastAt).has_value());

    // A folder that was there before, with anything in it, stays.
    ASSERT_TRUE(QDir().mkpath(autoFolder()));
    EXPECT_ANY_THROW(backups.runAutoBackupIfDue(AutoBackupOptions{.force = true}));
    // The folder is empty, yet it stays: what counts is that it existed before the call, not
    // whether it holds files.
    EXPECT_TRUE(QFileInfo::exists(autoFolder()));
}

} // namespace backup_service_tests
} // namespace tamvoria::test
