// The pending restore at start-up: a good file swapped in with a safety copy
// and trace entries, a bad one refused with the live file untouched, and the
// cases without metadata or without a live file.
#include "backup_test_support.h"
#include "core/services/pending_database_restore_service.h"

#include <QDir>
#include <QFileInfo>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace pending_restore_tests {

using Json = nlohmann::ordered_json;
using PDRS = PendingDatabaseRestoreService;

// Runs the start-up swap of a pending company file against real files and judges it by what is
// left on disk. A test lays out a live file, a pending file and sometimes metadata or SQLite side
// files, calls applyPendingRestoreIfAny, and then reads the "who" setting to learn which database
// now stands at a path. The fixed clock makes the safety copy's name predictable, and the trace
// log shows what the call reported. Raw SQLite connections are used where a test needs a state
// that AppDatabase would not leave, or must look at a file without changing it.
class PendingRestoreTest : public ::testing::Test {
  protected:
    QString live() const { return home.dir.filePath(QStringLiteral("docs/pellwick.db")); }
    QString backupsFolder() const { return home.dir.filePath(QStringLiteral("docs/backups")); }

    // A company file at `path` whose setting "who" says which one it is.
    static void companyFile(const QString& path, const QString& who) {
        // The handle is local, so it is gone before the test goes on to swap or compare the file.
        auto db = AppDatabase::forPath(path);
        db->setSetting(QStringLiteral("who"), who);
    }
    static std::optional<QString> who(const QString& path) {
        auto db = AppDatabase::forPath(path);
        return db->getSetting(QStringLiteral("who"));
    }
    // The details of each trace entry, in order.
    static std::vector<Json> traceDetails() {
        std::vector<Json> out;
        // The nine characters of the prefix are cut off. parse throws on text that is not JSON, so
        // a malformed entry fails the test.
        for (const QString& line : traceLogText().split(u'\n'))
            if (line.startsWith(QStringLiteral("details: ")))
                out.push_back(Json::parse(line.mid(9).toStdString()));
        return out;
    }

    ScopedHome home;
    FixedClock clock{at(2025, 3, 1, 14, 5, 9, 123)};
};

TEST_F(PendingRestoreTest, NothingPendingTouchesNothing) {
    companyFile(live(), QStringLiteral("live"));
    EXPECT_FALSE(PDRS::applyPendingRestoreIfAny(live(), clock));
    // With nothing pending, the call must return before it makes the backups folder or writes a
    // trace entry.
    EXPECT_FALSE(QFileInfo::exists(backupsFolder()));
    EXPECT_FALSE(QFileInfo::exists(BackupTraceService::getLogFilePath()));
}

TEST_F(PendingRestoreTest, AppliesThePendingFileWithASafetyCopy) {
    companyFile(live(), QStringLiteral("live"));
    companyFile(PDRS::pendingPath(live()), QStringLiteral("pending"));
    writeBytes(PDRS::metadataPath(live()), R"({"source":"cloud","backupId":"b-7"})");
    // A side file left by the old database must not be applied to the new one.
    writeBytes(live() + QStringLiteral("-wal"), QByteArray(4096, '\x7f'));

    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));

    EXPECT_EQ(who(live()), QStringLiteral("pending"));
    EXPECT_FALSE(QFileInfo::exists(PDRS::pendingPath(live())));
    EXPECT_FALSE(QFileInfo::exists(PDRS::metadataPath(live())));
    EXPECT_FALSE(QFileInfo::exists(live() + QStringLiteral("-wal")));
    const QString safety =
        QDir(backupsFolder()).filePath(QStringLiteral("tamvoria_pre_restore_startup_2025-03-01T14-05-09.db"));
    // The expected name is spelt out above from the clock's 14:05:09.123, without the
    // milliseconds. Later tests take the path from this function instead.
    EXPECT_EQ(PDRS::createStartupSafetyBackupPath(live(), clock), safety);
    EXPECT_EQ(who(safety), QStringLiteral("live")) << "a consistent copy of the database that was replaced";

    const QString log = traceLogText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("[INFO] [database_restore.startup] Applying pending restore on startup")));
    EXPECT_TRUE(log.contains(
        QStringLiteral("[INFO] [database_restore.startup] Pending restore applied successfully on startup")));
    const auto details = traceDetails();
    // One entry announces the restore and one reports its success. The count is asserted because
    // both are indexed below.
    ASSERT_EQ(details.size(), 2u);
    const Json metadata = Json{{"source", "cloud"}, {"backupId", "b-7"}};
    // Json is the ordered kind, so this comparison also fixes the order of the keys.
    EXPECT_EQ(details[0], (Json{{"livePath", live().toStdString()},
                                {"pendingPath", PDRS::pendingPath(live()).toStdString()},
                                {"metadata", metadata}}));
    EXPECT_EQ(details[1], (Json{{"livePath", live().toStdString()},
                                {"safetyBackupPath", safety.toStdString()},
                                {"metadata", metadata}}));

    // A second swap in the same second replaces the safety copy of the first.
    companyFile(PDRS::pendingPath(live()), QStringLiteral("third"));
    // The clock stands still, so both swaps give the safety copy the same name. The file replaced
    // this time is the one that says "pending", so the copy must now say that, and one file
    // remains in the folder.
    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(safety), QStringLiteral("pending"));
    EXPECT_EQ(QDir(backupsFolder()).entryList(QDir::Files).size(), 1);
}

TEST_F(PendingRestoreTest, SafetyCopyOfALiveFileLeftMidTransaction) {
    // The live file as a crash left it: pages of an uncommitted write already
    // in the file, their old contents in the journal beside it.
    const QString crashed = home.dir.filePath(QStringLiteral("crash/pellwick.db"));
    companyFile(crashed, QStringLiteral("live"));
    {
        SqliteConnection c(crashed, SqliteConnection::Mode::ReadWriteCreate);
        c.executeScript(QStringLiteral("BEGIN"));
        // 300 values of 200 characters are some 60,000 bytes, far more than two pages of SQLite's
        // usual 4096 bytes can hold.
        for (int i = 0; i < 300; ++i)
            c.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES (?, ?)"),
                      {QStringLiteral("k%1").arg(i), QString(200, u'x')});
        // The rows are committed first so that the next transaction has old contents to journal.
        // With a cache of two pages SQLite has to write changed pages into the file before any
        // commit, and the last BEGIN keeps the update open.
        c.executeScript(QStringLiteral("COMMIT; PRAGMA cache_size = 2; BEGIN"));
        c.execute(QStringLiteral("UPDATE app_settings SET value = 'uncommitted'"));
        ASSERT_TRUE(QFileInfo(crashed + QStringLiteral("-journal")).size() > 0);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(live()).absolutePath()));
        // Both copies are taken while the transaction is open, since the ROLLBACK below undoes the
        // write and ends the journal. SQLite finds a journal by the database's name, so the copy
        // takes the live file's name.
        ASSERT_TRUE(QFile::copy(crashed, live()));
        ASSERT_TRUE(QFile::copy(crashed + QStringLiteral("-journal"), live() + QStringLiteral("-journal")));
        c.executeScript(QStringLiteral("ROLLBACK"));
    }
    {
        // The file alone holds part of the uncommitted write: a byte copy would keep it.
        const QString bytes = home.dir.filePath(QStringLiteral("crash/bytes.db"));
        // The look inside uses another copy, without the journal. Opening the live path itself
        // could make SQLite roll the write back and so destroy the state under test.
        ASSERT_TRUE(QFile::copy(live(), bytes));
        SqliteConnection raw(bytes, SqliteConnection::Mode::ReadOnly);
        ASSERT_GT(raw.select(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE value = 'uncommitted'"))
                      .at(0)
                      .at(0)
                      .toInt(),
                  0);
    }
    companyFile(PDRS::pendingPath(live()), QStringLiteral("pending"));

    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(live()), QStringLiteral("pending"));
    // A journal left here could be rolled back into the new file, putting pages of the old
    // database over it.
    EXPECT_FALSE(QFileInfo::exists(live() + QStringLiteral("-journal")));
    const QString safety = PDRS::createStartupSafetyBackupPath(live(), clock);
    EXPECT_EQ(QDir(backupsFolder()).entryList(QDir::Files), QStringList{QFileInfo(safety).fileName()})
        << "no journal beside the consistent copy";
    EXPECT_EQ(who(safety), QStringLiteral("live")) << "the interrupted write rolled back in the copy";
    SqliteConnection check(safety, SqliteConnection::Mode::ReadOnly);
    EXPECT_EQ(check.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
              QStringLiteral("ok"));
    EXPECT_EQ(check.select(QStringLiteral("SELECT COUNT(*) FROM app_settings WHERE value = 'uncommitted'"))
                  .at(0)
                  .at(0)
                  .toInt(),
              0);
}

TEST_F(PendingRestoreTest, BothFilesLeftWithTheirLogsSwapWithTheirSideFiles) {
    // What a power cut leaves of a file a handle had open: the file with its
    // log and shared-memory index, the last writes only in the log.
    const auto crashImage = [&](const QString& target, const QString& who, const QString& lastSale) {
        const QString scratch = home.dir.filePath(QStringLiteral("open/") + who + QStringLiteral(".db"));
        auto db = AppDatabase::forPath(scratch);
        // An hour is far longer than the test runs, so nothing that waits for this delay comes
        // between the last write and the copies.
        db->setJournalSettings({.idleDelay = std::chrono::hours(1)});
        db->setSetting(QStringLiteral("who"), who);
        // The checkpoint moves "who" into the main file, and the setting written after it stays in
        // the log. The files are copied while the handle is open, because SQLite folds the log
        // into the file and removes it when the last connection closes.
        db->checkpoint();
        db->setSetting(lastSale, QStringLiteral("in the log only"));
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        for (const char* suffix : {"", "-wal", "-shm"}) {
            // QFile::copy does not overwrite, so an earlier target has to go first. The empty
            // suffix stands for the database file itself.
            QFile::remove(target + QString::fromLatin1(suffix));
            ASSERT_TRUE(QFile::copy(scratch + QString::fromLatin1(suffix), target + QString::fromLatin1(suffix)))
                << suffix;
        }
    };
    crashImage(live(), QStringLiteral("live"), QStringLiteral("live-sale"));
    crashImage(PDRS::pendingPath(live()), QStringLiteral("pending"), QStringLiteral("pending-sale"));

    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));

    for (const QString& path : {live(), PDRS::pendingPath(live())})
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(path + QString::fromLatin1(suffix))) << path.toStdString() << suffix;
    EXPECT_FALSE(QFileInfo::exists(PDRS::pendingPath(live())));
    {
        // The file alone, as the swap left it, carries the pending file's logged sale.
        SqliteConnection alone(live(), SqliteConnection::Mode::ReadOnly);
        // The loop above found no log beside the live file, so a row found here must be in the
        // main file. This is read before who() opens the file through AppDatabase.
        EXPECT_EQ(alone.select(QStringLiteral("SELECT value FROM app_settings WHERE key = 'pending-sale'")).size(),
                  1u);
    }
    EXPECT_EQ(who(live()), QStringLiteral("pending"));
    const QString safety = PDRS::createStartupSafetyBackupPath(live(), clock);
    // Read-only, so that looking at the safety copy does not change it.
    auto kept = AppDatabase::forPath(safety, /*readOnly=*/true);
    EXPECT_EQ(kept->getSetting(QStringLiteral("who")), QStringLiteral("live"));
    EXPECT_EQ(kept->getSetting(QStringLiteral("live-sale")), QStringLiteral("in the log only"))
        << "the replaced file's logged sale is in its safety copy";
}

TEST_F(PendingRestoreTest, ALiveFileSQLiteCannotReadIsKeptByteForByte) {
    // Restoring is what a damaged database needs most; its bytes are still kept.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(live()).absolutePath()));
    // SQLite's header text is these 15 characters and a zero byte. Here the sixteenth byte is
    // 0x13, so the file looks like a database at first sight but cannot be opened as one.
    const QByteArray damaged = QByteArray("SQLite format 3") + QByteArray(5000, '\x13');
    writeBytes(live(), damaged);
    writeBytes(live() + QStringLiteral("-wal"), "log bytes");
    companyFile(PDRS::pendingPath(live()), QStringLiteral("pending"));

    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(live()), QStringLiteral("pending"));
    const QString safety = PDRS::createStartupSafetyBackupPath(live(), clock);
    EXPECT_EQ(readBytes(safety), damaged);
    // The log is kept under the safety copy's own name, so the pair still belongs together for a
    // later attempt at recovery.
    EXPECT_EQ(readBytes(safety + QStringLiteral("-wal")), QByteArray("log bytes"));
    EXPECT_FALSE(QFileInfo::exists(live() + QStringLiteral("-wal")));
}

TEST_F(PendingRestoreTest, MetadataThatIsNotAnObjectAndNoLiveFile) {
    companyFile(PDRS::pendingPath(live()), QStringLiteral("pending"));
    // Valid JSON, but an array. It must not stop the restore; the trace gives null for the
    // metadata, and the file is removed like any other.
    writeBytes(PDRS::metadataPath(live()), "[1, 2, 3]");
    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(live()), QStringLiteral("pending"));
    EXPECT_FALSE(QFileInfo::exists(PDRS::metadataPath(live())));
    // entryList is also empty when the folder does not exist, so this holds whether or not the
    // folder was made.
    EXPECT_TRUE(QDir(backupsFolder()).entryList(QDir::Files).isEmpty()) << "nothing to keep";
    const auto details = traceDetails();
    ASSERT_EQ(details.size(), 2u);
    EXPECT_TRUE(details[0]["metadata"].is_null());
    EXPECT_TRUE(details[1]["metadata"].is_null());
    // The key is present although no copy was made; its value is not checked here.
    EXPECT_TRUE(details[1].contains("safetyBackupPath"));
}

TEST_F(PendingRestoreTest, ABadPendingFileIsRefusedAndTheLiveFileStays) {
    companyFile(live(), QStringLiteral("live"));
    const QByteArray liveBytes = readBytes(live());
    writeBytes(PDRS::pendingPath(live()), QByteArray(8192, 'z'));

    EXPECT_FALSE(PDRS::applyPendingRestoreIfAny(live(), clock));
    // Compared byte for byte, and before who() opens the file, so that even a harmless write by
    // the refused restore would show.
    EXPECT_EQ(readBytes(live()), liveBytes);
    EXPECT_TRUE(QFileInfo::exists(PDRS::pendingPath(live()))) << "kept for the next start";
    // The refusal leaves no safety copy behind, so repeated starts with the same bad file do not
    // fill the folder.
    EXPECT_TRUE(QDir(backupsFolder()).entryList(QDir::Files).isEmpty());
    const QString log = traceLogText();
    EXPECT_TRUE(log.contains(
        QStringLiteral("[ERROR] [database_restore.startup] Pending restore failed during startup\n")));
    EXPECT_TRUE(log.contains(QStringLiteral("error: الملف ليس نسخة احتياطية صالحة\n")));

    // A company file from a newer version is refused the same way.
    companyFile(PDRS::pendingPath(live()) + QStringLiteral(".new"), QStringLiteral("newer"));
    {
        SqliteConnection c(PDRS::pendingPath(live()) + QStringLiteral(".new"),
                           SqliteConnection::Mode::ReadWriteCreate);
        // The number has to stay above the newest schema version the program accepts, or this file
        // would no longer be refused.
        c.executeScript(QStringLiteral("PRAGMA user_version = 23"));
    }
    // The first bad file was kept, and QFile::rename does not replace an existing file, so it is
    // removed before the newer one takes its place.
    QFile::remove(PDRS::pendingPath(live()));
    ASSERT_TRUE(QFile::rename(PDRS::pendingPath(live()) + QStringLiteral(".new"), PDRS::pendingPath(live())));
    EXPECT_FALSE(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(live()), QStringLiteral("live"));
}

TEST_F(PendingRestoreTest, AFolderThatCannotBeMadeReachesTheCaller) {
    companyFile(live(), QStringLiteral("live"));
    companyFile(PDRS::pendingPath(live()), QStringLiteral("pending"));
    writeBytes(backupsFolder(), "a file where the folder should be");
    // A bad pending file gives false, but a backups folder that cannot be made throws. The live
    // file must still be in place then, as no copy of it could be kept.
    EXPECT_ANY_THROW(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(live()), QStringLiteral("live"));
}

TEST_F(PendingRestoreTest, AFileMarkedReadOnlyKeepsItsPendingRestoreForALaterStart) {
    companyFile(live(), QStringLiteral("live"));
    companyFile(PDRS::pendingPath(live()), QStringLiteral("pending"));
    for (const ReadOnlyMark& c : readOnlyMarks(live())) {
        SCOPED_TRACE(c.what);
        const QByteArray liveBytes = readBytes(live());
        ASSERT_TRUE(QFile::setPermissions(c.path, c.marked));
        EXPECT_TRUE(PDRS::isHeld(live()));
        EXPECT_FALSE(PDRS::applyPendingRestoreIfAny(live(), clock));
        // The rights are given back before the checks, so the next case starts from a writable
        // file.
        QFile::setPermissions(c.path, kWritableRights);
        EXPECT_EQ(readBytes(live()), liveBytes);
        EXPECT_TRUE(QFileInfo::exists(PDRS::pendingPath(live()))) << "kept for a later start";
        // The hold is decided before any safety copy is begun, so not even the folder appears.
        EXPECT_FALSE(QFileInfo::exists(backupsFolder()));
    }
    EXPECT_TRUE(traceLogText().contains(QStringLiteral(
        "[WARN] [database_restore.startup] Pending restore held: the company file cannot be written")));

    // Once the file may be written again, the next start applies it.
    EXPECT_FALSE(PDRS::isHeld(live()));
    EXPECT_TRUE(PDRS::applyPendingRestoreIfAny(live(), clock));
    EXPECT_EQ(who(live()), QStringLiteral("pending"));
}

} // namespace pending_restore_tests
} // namespace tamvoria::test
