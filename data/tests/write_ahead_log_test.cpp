// The write-ahead log of an open company file: closed, the file stands alone
// in the rollback journal; the log reaches the file when the commits pause
// or it has grown long (on a thread of its own), as part of a commit only when
// it has grown far too long, and a commit never waits for that checkpoint's
// syncs otherwise; handles opened
// while another connection writes wait and join the log; read-only handles
// and backup copies open in a folder nothing may be written to, and a
// read-only file shows the commits its stopped writer left in the log.
#include "backup/database_backup/database_backup.h"
#include "database/file_access.h"
#include "slow_sync_vfs.h"
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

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
    // A checkpoint of the quiet spell may be writing the file while it is
    // copied: such a torn copy is no answer, and a caller that waits looks again.
    try {
        SqliteConnection c(copy, SqliteConnection::Mode::ReadOnly);
        for (const auto& r : c.select(QStringLiteral("SELECT key FROM app_settings WHERE key LIKE 'sale-%' "
                                                     "ORDER BY key")))
            keys << r.at(0).toText();
    } catch (const std::exception&) {
        return {QStringLiteral("<torn copy>")};
    }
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
        std::optional<bool> inFileAtCommit; // none: not looked at
        bool inFileLater;
    };
    const Case cases[] = {
        {"long idle delay", {.idleCheckpointPages = 1, .forcedCheckpointPages = 1 << 20, .idleDelay = 1h}, false,
         false},
        // A loaded machine may let the short spell pass before the file is
        // looked at; the long delay above shows the commit alone leaves it.
        {"short idle delay", {.idleCheckpointPages = 1, .forcedCheckpointPages = 1 << 20, .idleDelay = 250ms},
         std::nullopt, true},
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
        if (c.inFileAtCommit)
            EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), *c.inFileAtCommit ? 30 : before.size());
        if (c.inFileLater)
            EXPECT_TRUE(waitFor([&] { return rowsInTheFileAlone(path, scratch).size() == 30; }));
        else
            EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), 0);
        // A checkpoint asked for by name moves it in any case.
        EXPECT_TRUE(handle->checkpoint().complete);
        EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), 30);
    }
}

// The quiet-spell checkpoint syncs the company file, which on a busy disk
// takes hundreds of milliseconds: a sale meanwhile commits without waiting for
// it, and closing the handle (or letting it go, as quitting does) meanwhile
// waits for that sync and leaves the file whole, on the rollback journal and
// without side files. Each case on its own file.
TEST(LogCheckpointTest, ASaleDuringTheCheckpointsSyncCommitsAndClosingMeanwhileLeavesTheFileWhole) {
    using namespace std::chrono_literals;
    constexpr auto kSync = 1500ms;
    enum class End { kept, closed, destroyed };
    struct Case {
        const char* name;
        End end;
    };
    const Case cases[] = {{"a sale meanwhile", End::kept},
                          {"closed meanwhile", End::closed},
                          {"let go meanwhile", End::destroyed}};
    QTemporaryDir dir(tempRoot());
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QStringLiteral("case%1/pellwick.db").arg(++n));
        const QString scratch = dir.filePath(QStringLiteral("case%1/scratch").arg(n));
        SlowDatabaseSyncs syncs;
        auto handle = AppDatabase::forPath(path);
        handle->setJournalSettings({.idleCheckpointPages = 1, .forcedCheckpointPages = 1 << 20, .idleDelay = 50ms});
        handle->getSetting(QStringLiteral("open"));
        // The sale's case holds the sync until the sale is in: a sale that
        // waited for it would find it let go only when the sync gave up.
        if (c.end == End::kept)
            syncs.hold();
        else
            syncs.setDelay(kSync);
        handle->transaction([&] {
            for (int i = 0; i < 30; ++i)
                handle->setSetting(QStringLiteral("sale-%1").arg(i, 2, 10, QChar(u'0')), QString(2000, u'y'));
        });
        ASSERT_TRUE(waitFor([&] { return syncs.underWay(); })) << "the checkpoint reached its sync";
        if (c.end == End::kept) {
            handle->setSetting(QStringLiteral("sale-30"), QStringLiteral("during"));
            EXPECT_TRUE(syncs.underWay());
            EXPECT_EQ(syncs.gaveUp(), 0) << "the sale waited for the checkpoint's sync";
            EXPECT_TRUE(waitFor([&] { return rowsInTheFileAlone(path, scratch).size() >= 30; }));
            syncs.letGo();
            handle.reset();
        } else {
            if (c.end == End::closed)
                handle->close();
            else
                handle.reset();
            EXPECT_FALSE(syncs.underWay()) << "closing went on before the sync ended";
            syncs.setDelay(0ms);
            handle.reset();
        }
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(hasSideFile(path, suffix)) << suffix;
        EXPECT_EQ(headerJournal(path), 1) << "back on the rollback journal";
        EXPECT_EQ(rowsInTheFileAlone(path, scratch).size(), c.end == End::kept ? 31 : 30);
        SqliteConnection alone(path, SqliteConnection::Mode::ReadOnly);
        EXPECT_EQ(alone.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));
    }
}

// Sales one after another with no quiet spell between them (the idle delay
// never passes) still get the log copied once it passes the busy size, and
// none of them waits for that checkpoint's slow sync of the company file.
TEST(LogCheckpointTest, SalesWithNoPauseGetTheLogCopiedWithoutOneWaitingForTheCheckpoint) {
    using namespace std::chrono_literals;
    QTemporaryDir dir(tempRoot());
    const QString path = dir.filePath(QStringLiteral("pellwick.db"));
    const QString scratch = dir.filePath(QStringLiteral("scratch"));
    SlowDatabaseSyncs syncs;
    auto handle = AppDatabase::forPath(path);
    handle->setJournalSettings(
        {.idleCheckpointPages = 1, .busyCheckpointPages = 8, .forcedCheckpointPages = 1 << 20, .idleDelay = 1h});
    handle->getSetting(QStringLiteral("open"));
    // The checkpoint's sync is held until every sale is in: a sale that
    // waited for it would find it let go only when the sync gave up.
    syncs.hold();
    constexpr int kSales = 4, kRows = 10;
    for (int sale = 0; sale < kSales; ++sale) {
        handle->transaction([&] {
            for (int i = 0; i < kRows; ++i)
                handle->setSetting(QStringLiteral("sale-%1-%2").arg(sale).arg(i), QString(2000, u'y'));
        });
        EXPECT_EQ(syncs.gaveUp(), 0) << "sale " << sale << " waited for the checkpoint";
    }
    EXPECT_TRUE(waitFor([&] { return syncs.underWay(); })) << "the checkpoint started without a quiet spell";
    EXPECT_EQ(syncs.gaveUp(), 0);
    syncs.letGo();
    EXPECT_TRUE(waitFor([&] { return rowsInTheFileAlone(path, scratch).size() == kSales * kRows; }));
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

// Handles opened while another connection writes the file in its rollback
// journal wait for that write, then all run on the log with its settings;
// the last one to close leaves the file on the rollback journal, whole.
TEST_F(DbTest, HandlesOpenedDuringAnotherWriteAllRunOnTheLogAndTheLastOneOutLeavesIt) {
    db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    db->close();
    ASSERT_EQ(headerJournal(dbPath()), 1);
    SqliteConnection writer(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
    writer.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    writer.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('w', '1')"));

    std::vector<std::unique_ptr<AppDatabase>> handles;
    for (int i = 0; i < 3; ++i)
        handles.push_back(AppDatabase::forPath(dbPath()));
    std::vector<std::thread> opening;
    for (auto& h : handles)
        opening.emplace_back([&h] { h->setSetting(QStringLiteral("opened"), QStringLiteral("1")); });
    QThread::msleep(300);
    writer.executeScript(QStringLiteral("COMMIT"));
    for (auto& t : opening)
        t.join();

    for (auto& h : handles) {
        EXPECT_EQ(h->journalMode(), JournalMode::writeAheadLog);
        EXPECT_EQ(h->select(QStringLiteral("PRAGMA synchronous")).at(0).at(0).toInt(), 2);
        EXPECT_EQ(h->getSetting(QStringLiteral("w")), QStringLiteral("1"));
    }
    EXPECT_EQ(headerJournal(dbPath()), 2);
    for (auto& h : handles)
        h->close();
    EXPECT_EQ(headerJournal(dbPath()), 1) << "the last one out returns the file to the rollback journal";
    EXPECT_FALSE(hasSideFile(dbPath(), "-wal"));
    db = AppDatabase::forPath(dbPath());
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

TEST_F(DbTest, AReadOnlyFileShowsTheCommitsItsStoppedWriterLeftInTheLog) {
    const QString scratch = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", scratch.toUtf8());
    for (int i = 0; i < 30; ++i)
        db->transaction([&] { db->setSetting(QStringLiteral("sale-%1").arg(i, 2, 10, QChar(u'0')), QStringLiteral("x")); });
    ASSERT_TRUE(logHoldsChanges(dbPath()));

    const struct {
        const char* what;
        bool folderReadOnly;
    } cases[] = {{"file read-only", false}, {"folder read-only", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The state a till killed after its sales leaves: the file and its log
        // as they are while the writer is still open.
        const QString folder = dir.filePath(QString::fromLatin1(c.folderReadOnly ? "stopped-folder" : "stopped-file"));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString company = QDir(folder).filePath(QStringLiteral("pellwick.db"));
        ASSERT_TRUE(QFile::copy(dbPath(), company));
        ASSERT_TRUE(QFile::copy(dbPath() + QStringLiteral("-wal"), company + QStringLiteral("-wal")));
        ASSERT_LT(rowsInTheFileAlone(company, dir.filePath(QStringLiteral("alone"))).size(), 30);
        QFile::setPermissions(company, QFileDevice::ReadOwner);
        QFile::setPermissions(company + QStringLiteral("-wal"), QFileDevice::ReadOwner);
        if (c.folderReadOnly)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        const QByteArray fileBefore = fileBytes(company);
        const QByteArray logBefore = fileBytes(company + QStringLiteral("-wal"));
        const QStringList before = folderState(folder);

        auto reader = AppDatabase::forPath(company, /*readOnly=*/true);
        EXPECT_EQ(reader->select(QStringLiteral("SELECT count(*) FROM app_settings WHERE key LIKE 'sale-%'"))
                      .at(0)
                      .at(0)
                      .toInt(),
                  30);
        EXPECT_TRUE(reader->readsLogCopy());
        EXPECT_THROW(reader->setSetting(QStringLiteral("no"), QStringLiteral("1")), DatabaseError);
        EXPECT_EQ(reader->select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
                  QStringLiteral("ok"));
        reader->close();
        reader.reset();

        EXPECT_EQ(fileBytes(company), fileBefore);
        EXPECT_EQ(fileBytes(company + QStringLiteral("-wal")), logBefore);
        EXPECT_EQ(folderState(folder), before);
        EXPECT_TRUE(QDir(scratch).isEmpty()) << "the private copy goes with the connection";
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    qputenv("TMPDIR", oldTmp);
}
