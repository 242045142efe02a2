// The write-ahead log of an open company file: closed, the file stands alone
// in the rollback journal; the log reaches the file when the handle is idle
// (or has grown too far), never as part of a commit otherwise; a file another
// connection is writing opens at once on the rollback journal; read-only
// handles and backup copies open in a folder nothing may be written to.
#include "backup/database_backup/database_backup.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

bool hasSideFile(const QString& path, const char* suffix) {
    return QFileInfo::exists(path + QString::fromLatin1(suffix));
}

// Byte 18 of the header: 1 for the rollback journal, 2 for the log.
int headerJournal(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    return int(f.read(20).at(18));
}

// The settings rows a file holds on its own, its log left aside: the file is
// copied alone to another folder and read there.
QStringList rowsInTheFileAlone(const QString& path, const QString& scratch) {
    QDir().mkpath(scratch);
    const QString copy = QDir(scratch).filePath(QStringLiteral("alone.db"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(copy + QString::fromLatin1(suffix));
    if (!QFile::copy(path, copy))
        return {QStringLiteral("<no copy>")};
    QStringList keys;
    SqliteConnection c(copy, SqliteConnection::Mode::ReadOnly);
    for (const auto& r : c.select(QStringLiteral("SELECT key FROM app_settings WHERE key LIKE 'sale-%' "
                                                 "ORDER BY key")))
        keys << r.at(0).toText();
    return keys;
}

template <class F> bool waitFor(F&& condition, int timeoutMs = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QThread::msleep(5);
    }
    return true;
}

// A file listing with sizes and modification times, to show nothing changed.
QStringList folderState(const QString& folder) {
    QStringList out;
    for (const QFileInfo& f : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        out << QStringLiteral("%1 %2 %3")
                   .arg(f.fileName())
                   .arg(f.size())
                   .arg(f.lastModified().toMSecsSinceEpoch());
    return out;
}

} // namespace

TEST_F(DbTest, AClosedCompanyFileStandsAloneWithoutSideFiles) {
    db->transaction([&] {
        for (int i = 0; i < 40; ++i)
            db->setSetting(QStringLiteral("sale-%1").arg(i, 2, 10, QChar(u'0')), QString(300, u'x'));
    });
    EXPECT_EQ(db->journalMode(), JournalMode::writeAheadLog);
    EXPECT_TRUE(hasSideFile(dbPath(), "-wal"));

    // While another handle has the file open, closing leaves the log to it.
    auto other = AppDatabase::forPath(dbPath());
    EXPECT_EQ(other->getSetting(QStringLiteral("sale-39")), QString(300, u'x'));
    db->close();
    EXPECT_TRUE(hasSideFile(dbPath(), "-wal"));
    other->setSetting(QStringLiteral("sale-40"), QStringLiteral("last"));
    other->close();

    for (const char* suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(hasSideFile(dbPath(), suffix)) << suffix;
    EXPECT_EQ(headerJournal(dbPath()), 1) << "back on the rollback journal";
    const QStringList alone = rowsInTheFileAlone(dbPath(), dir.filePath(QStringLiteral("elsewhere")));
    EXPECT_EQ(alone.size(), 41);
    EXPECT_EQ(alone.last(), QStringLiteral("sale-40"));
    SqliteConnection copy(dir.filePath(QStringLiteral("elsewhere/alone.db")), SqliteConnection::Mode::ReadOnly);
    EXPECT_EQ(copy.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));

    // Opened again, it takes the log again.
    EXPECT_EQ(db->getSetting(QStringLiteral("sale-40")), QStringLiteral("last"));
    EXPECT_EQ(db->journalMode(), JournalMode::writeAheadLog);
}

// When the log reaches the file: a commit leaves it in the log, an idle spell
// or a log past the forced size moves it. Each case on its own file.
TEST_F(DbTest, TheLogReachesTheFileWhenIdleOrTooLongNeverInsideAnOrdinaryCommit) {
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        JournalSettings settings;
        bool inFileAtCommit;
        bool inFileLater;
    };
    const Case cases[] = {
        {"long idle delay", {.idleCheckpointPages = 1, .forcedCheckpointPages = 1 << 20, .idleDelay = 1h}, false,
         false},
        {"short idle delay", {.idleCheckpointPages = 1, .forcedCheckpointPages = 1 << 20, .idleDelay = 250ms},
         false, true},
        {"log past the forced size", {.idleCheckpointPages = 1, .forcedCheckpointPages = 8, .idleDelay = 1h},
         true, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("case%1/pellwick.db").arg(++n));
        const QString scratch = dir.filePath(QStringLiteral("case%1/scratch").arg(n));
        auto handle = AppDatabase::forPath(path);
        handle->setJournalSettings(c.settings);
        handle->getSetting(QStringLiteral("open"));
        const QStringList before = rowsInTheFileAlone(path, scratch);
        handle->transaction([&] {
            for (int i = 0; i < 30; ++i)
                handle->setSetting(QStringLiteral("sale-%1").arg(i, 2, 10, QChar(u'0')), QString(2000, u'y'));
        });
        EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), c.inFileAtCommit ? 30 : before.size());
        if (c.inFileLater)
            EXPECT_TRUE(waitFor([&] { return rowsInTheFileAlone(path, scratch).size() == 30; }));
        else
            EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), 0);
        // A checkpoint asked for by name moves it in any case.
        EXPECT_TRUE(handle->checkpoint().complete);
        EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), 30);
    }
}

TEST(DbWorkerTest, IdleWorkWaitsForAQuietSpellAndStopsForANewJob) {
    using namespace std::chrono_literals;
    DbWorker worker;
    std::mutex m;
    std::condition_variable cv;
    int started = 0, interrupts = 0;
    bool holdUntilInterrupted = false;
    worker.setIdleWork(
        150ms,
        [&] {
            std::unique_lock lock(m);
            ++started;
            cv.notify_all();
            if (holdUntilInterrupted)
                cv.wait_for(lock, 5s, [&] { return interrupts > 0; });
        },
        [&] {
            std::lock_guard lock(m);
            ++interrupts;
            cv.notify_all();
        });
    const auto startedCount = [&] {
        std::lock_guard lock(m);
        return started;
    };

    // Jobs coming closer together than the delay hold the work off.
    worker.armIdle();
    for (int i = 0; i < 10; ++i) {
        worker.postAndWait([] {});
        QThread::msleep(10);
    }
    EXPECT_EQ(startedCount(), 0);
    ASSERT_TRUE(waitFor([&] { return startedCount() == 1; }));
    QThread::msleep(200);
    EXPECT_EQ(startedCount(), 1) << "once per arming";

    // A job posted while the work runs cuts it short and then runs.
    {
        std::lock_guard lock(m);
        holdUntilInterrupted = true;
    }
    worker.armIdle();
    ASSERT_TRUE(waitFor([&] { return startedCount() == 2; }));
    bool ran = false;
    worker.postAndWait([&] { ran = true; });
    EXPECT_TRUE(ran);
    std::lock_guard lock(m);
    EXPECT_EQ(interrupts, 1);
}

TEST_F(DbTest, AFileAnotherConnectionIsWritingOpensAtOnceOnTheRollbackJournal) {
    db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    db->close();
    SqliteConnection writer(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
    writer.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    writer.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('w', '1')"));

    QElapsedTimer timer;
    timer.start();
    auto handle = AppDatabase::forPath(dbPath());
    EXPECT_EQ(handle->getSetting(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_LT(timer.elapsed(), 2000) << "did not wait for the other write";
    EXPECT_EQ(handle->journalMode(), JournalMode::rollback);
    // The rollback journal's commit point is the journal's removal: the folder is synced too.
    EXPECT_EQ(handle->select(QStringLiteral("PRAGMA synchronous")).at(0).at(0).toInt(), 3);
    writer.executeScript(QStringLiteral("COMMIT"));
    EXPECT_EQ(handle->getSetting(QStringLiteral("w")), QStringLiteral("1"));
}

TEST_F(DbTest, ReadOnlyHandlesAndBackupCopiesOpenInAFolderNothingMayBeWrittenTo) {
    const QString folder = dir.filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(folder));
    db->transaction([&] {
        for (int i = 0; i < 20; ++i)
            db->setSetting(QStringLiteral("sale-%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("x"));
    });
    // The copy is taken while the last sales are still only in the log.
    ASSERT_TRUE(hasSideFile(dbPath(), "-wal"));
    const QString backup = QDir(folder).filePath(QStringLiteral("viewer.tamvoria"));
    writeBackup(*db, backup, {{"companyName", "متجر"}});
    db->close();
    const QString company = QDir(folder).filePath(QStringLiteral("pellwick.db"));
    ASSERT_TRUE(QFile::copy(dbPath(), company));
    ASSERT_TRUE(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                                  QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QStringList before = folderState(folder);

    for (const QString& path : {company, backup}) {
        SCOPED_TRACE(path.toStdString());
        auto viewer = AppDatabase::forPath(path, /*readOnly=*/true);
        EXPECT_EQ(viewer->select(QStringLiteral("SELECT count(*) FROM app_settings WHERE key LIKE 'sale-%'"))
                      .at(0)
                      .at(0)
                      .toInt(),
                  20);
        EXPECT_THROW(viewer->setSetting(QStringLiteral("no"), QStringLiteral("1")), DatabaseError);
        viewer->close();
    }
    // Nothing was created or written, so a folder the user may not write to serves as well.
    EXPECT_EQ(folderState(folder), before);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
