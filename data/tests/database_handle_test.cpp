// The handle under pressure: readers beside another connection's write, closing
// inside a transaction, shutting down from inside its own jobs, watches that go
// away with work queued, read-only opening and files it must refuse.
#include "database/database_errors.h"
#include "database/file_access.h"
#include "database/watch_query.h"
#include "ledger_posting_fixture.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <future>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Holds the worker of a handle until released, so tests can queue work behind it.
class WorkerGate {
  public:
    // Queues a job that blocks on the promise, so later jobs of this handle wait behind it. The
    // job holds its own shared future, which stays copyable along with the closure.
    explicit WorkerGate(AppDatabase& db) {
        _done = db.run([opened = _opened.get_future().share()] { opened.wait(); });
    }
    // Opens the gate when a test leaves early too; otherwise the worker would stay blocked.
    ~WorkerGate() { open(); }
    void open() {
        // open() runs again from the destructor, and a second set_value() would throw, so the
        // exchange lets just the first call through.
        if (!_isOpen.exchange(true))
            _opened.set_value();
        // Waits for the blocking job itself to end, so the promise is not destroyed while the job
        // may still be waiting on it.
        _done.waitForFinished();
    }

  private:
    std::promise<void> _opened;
    std::atomic<bool> _isOpen{false};
    QFuture<void> _done;
};

} // namespace

TEST_F(LedgerPostingTest, ReadersDoNotWaitForAnotherConnectionsWrite) {
    const auto posted = postedSale(25);
    db->setSetting(QStringLiteral("company"), QStringLiteral("متجر"));
    // Closes the fixture's handle, so that the write below comes from a separate connection.
    db->close();

    SqliteConnection writer(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
    // IMMEDIATE takes the write lock at once instead of at the first write, so the lock is held
    // before the reader opens.
    writer.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    writer.execute(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('pending', 'x')"));

    // A fresh handle opens, reads a setting and a whole journal entry while the write is open.
    auto reader = AppDatabase::forPath(dbPath());
    EXPECT_EQ(reader->getSetting(QStringLiteral("company")), QStringLiteral("متجر"));
    TransactionRepository readerRepo(*reader, clock);
    const auto entry = readerRepo.getTransactionById(posted.transaction.id);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->lines.size(), 2u);
    EXPECT_FALSE(readerRepo.systemSourceOf(posted.transaction.id).has_value());

    writer.executeScript(QStringLiteral("COMMIT"));
    // The same reader sees the row once it is committed, so it is not held to the state it first
    // read.
    EXPECT_EQ(reader->getSetting(QStringLiteral("pending")), QStringLiteral("x"));
}

TEST_F(DbTest, CloseInsideATransactionIsRefusedAndTheTransactionEnds) {
    db->transaction([&] {
        db->setSetting(QStringLiteral("kept"), QStringLiteral("1"));
        // Caught inside the callback, so the transaction carries on, and the next write shows the
        // handle is still usable.
        EXPECT_THROW(db->close(), DatabaseError);
        db->setSetting(QStringLiteral("after"), QStringLiteral("1"));
    });
    EXPECT_EQ(db->getSetting(QStringLiteral("kept")), QStringLiteral("1"));
    EXPECT_EQ(db->getSetting(QStringLiteral("after")), QStringLiteral("1"));

    // Left uncaught, the refusal rolls the transaction back like any other failure.
    EXPECT_THROW(db->transaction([&] {
        db->setSetting(QStringLiteral("lost"), QStringLiteral("1"));
        // Here the exception leaves the callback, which is what undoes the write before it.
        db->close();
    }),
                 DatabaseError);
    EXPECT_FALSE(db->getSetting(QStringLiteral("lost")).has_value());
    db->close(); // outside a transaction it closes
    // Closing is not final: the next read opens the file again.
    EXPECT_EQ(db->getSetting(QStringLiteral("kept")), QStringLiteral("1"));
}

TEST_F(DbTest, AJobMayWaitOnAnotherRunOfItsOwnHandle) {
    // The outer job blocks on the result of the inner one. If the inner one were queued behind it
    // on the same worker, both would wait forever. The inner query gives 2, and adding 1 makes 3.
    auto outer = db->run([this] {
        return db->run([this] { return db->select(QStringLiteral("SELECT 2")); })
                   .result()
                   .at(0)
                   .at(0)
                   .toInt() +
               1;
    });
    EXPECT_EQ(outer.result(), 3);
}

TEST_F(DbTest, TheLastOwnerMayLetGoFromInsideAJob) {
    // Lets go of the fixture's handle, so that the test works with an owner of its own.
    db.reset();
    std::shared_ptr<AppDatabase> owner = AppDatabase::forPath(dbPath());
    // The owner moves into the job below, so the test needs a plain pointer to queue more work. It
    // stays valid while the gated job holds the owner.
    AppDatabase* handle = owner.get();
    handle->setSetting(QStringLiteral("k"), QStringLiteral("v"));

    std::promise<void> release;
    // The lambda is mutable because it resets the owner it captured.
    auto last = handle->run([owner = std::move(owner), gate = release.get_future().share()]() mutable {
        // Holds the job until the second one is queued; without the gate the handle could be gone
        // before that call to run().
        gate.wait();
        // Copied out before the reset, since the handle cannot be read afterwards.
        const QString value = *owner->getSetting(QStringLiteral("k"));
        owner.reset(); // the handle is destroyed on its own worker
        return value;
    });
    auto queued = handle->run([] { return 1; }); // behind the job that ends the handle
    release.set_value();

    EXPECT_EQ(last.result(), QStringLiteral("v"));
    EXPECT_THROW(queued.waitForFinished(), DatabaseError); // abandoned, not left waiting
}

TEST(DbWorkerTest, WorkAfterStopIsRefusedNotLeftWaiting) {
    DbWorker worker;
    bool ran = false;
    ASSERT_TRUE(worker.post([&] { ran = true; }));
    // stop() returns after the accepted job has run, which is why the plain bool can be read on
    // the next line.
    worker.stop(); // the queued job still runs
    EXPECT_TRUE(ran);
    bool abandoned = false;
    // The second callback is for work that was accepted and then dropped. A refusal is told by the
    // return value instead.
    EXPECT_FALSE(worker.post([] {}, [&] { abandoned = true; }));
    EXPECT_FALSE(abandoned); // refused outright, nothing was queued
    // This call does not report a refusal through a return value as post() does, so it throws.
    EXPECT_THROW(worker.postAndWait([] {}), DatabaseError);
}

TEST_F(DbTest, AWatchGoneBeforeItsQueuedRunSkipsIt) {
    // Atomic because the query would count on the worker while the test reads here.
    std::atomic<int> runs{0};
    {
        WorkerGate gate(*db);
        // A raw pointer, so the watch can be deleted at a chosen moment: after its run is queued
        // and before the gate opens.
        auto* watch = new QueryWatch<int>(*db, {QStringLiteral("app_settings")}, [&runs] { return ++runs; });
        processEvents(); // the first run is now queued behind the gate
        delete watch;
        gate.open();
    }
    // This read queues behind the watch's run, so once it returns that run has had its turn. The
    // events processed next would deliver anything it left.
    db->select(QStringLiteral("SELECT 1")); // everything queued has been through the worker
    processEvents();
    EXPECT_EQ(runs.load(), 0);
}

TEST_F(DbTest, AReadOnlyHandleNeverCreatesACompanyFile) {
    // The folder does not exist either, so creating the file would mean creating the folder too.
    const QString missing = dir.filePath(QStringLiteral("viewer/pellwick.db"));
    auto viewer = AppDatabase::forPath(missing, /*readOnly=*/true);
    try {
        // The failure is expected here and not from forPath(), because the file is opened on first
        // use.
        viewer->getSetting(QStringLiteral("k"));
        ADD_FAILURE() << "opened a missing file";
    } catch (const AppException& e) {
        // Compares just the start of the message, so the text after it may vary.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("ملف قاعدة البيانات غير موجود"))) << e.what();
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(DbTest, ACompanyFileWithANegativeVersionIsRefusedUntouched) {
    db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    db->execute(QStringLiteral("PRAGMA user_version = -1"));
    db->close();
    db.reset();
    // Taken after the handle is closed and released, so the bytes are those of a file at rest.
    const QByteArray before = fileBytes(dbPath());

    auto again = AppDatabase::forPath(dbPath());
    try {
        again->getSetting(QStringLiteral("k"));
        ADD_FAILURE() << "opened a file with a negative version";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("ملف قاعدة البيانات تالف أو ليس من هذا التطبيق، ولا يمكن فتحه."));
    }
    again.reset();
    EXPECT_EQ(fileBytes(dbPath()), before);
    // The file keeps its version of -1, with which a handle refuses to open it.
    checkIntegrityAtEnd = false;
}

TEST_F(DbTest, AFileMarkedReadOnlyIsReadAsItIsAndNeverWritten) {
    db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    db->close();
    db.reset();
    const QString folder = dir.path();
    // Gives write access back between cases, because the next one has to change the journal mode
    // in the same file.
    const auto restoreRights = [&] {
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    };
    const struct {
        const char* what;
        bool fileReadOnly;
        bool writeAheadLog; // no -wal or -shm file is left once the last writer closed
        DatabaseFileAccess expected;
    } cases[] = {{"file", true, false, DatabaseFileAccess::readOnlyFile},
                 {"folder", false, false, DatabaseFileAccess::readOnlyFolder},
                 {"file, write-ahead log", true, true, DatabaseFileAccess::readOnlyFile},
                 {"folder, write-ahead log", false, true, DatabaseFileAccess::readOnlyFolder}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary connection closes at the end of this statement. The journal mode is stored
        // in the file, so it has to be set while the file can still be written.
        SqliteConnection(dbPath(), SqliteConnection::Mode::ReadWriteCreate)
            .executeScript(c.writeAheadLog ? QStringLiteral("PRAGMA journal_mode = WAL")
                                           : QStringLiteral("PRAGMA journal_mode = DELETE"));
        if (c.fileReadOnly)
            QFile::setPermissions(dbPath(), QFileDevice::ReadOwner);
        else
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(databaseFileAccess(dbPath()), c.expected);
        const QByteArray before = fileBytes(dbPath());
        {
            auto reader = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
            EXPECT_EQ(reader->getSetting(QStringLiteral("k")), QStringLiteral("v"));
            EXPECT_THROW(reader->setSetting(QStringLiteral("k"), QStringLiteral("w")), std::exception);
            reader->close();
        }
        EXPECT_EQ(fileBytes(dbPath()), before);
        // In the cases with a read-only file the folder is still writable, so side files could
        // appear there.
        EXPECT_EQ(
            QDir(folder)
                .entryList({QStringLiteral("*-journal"), QStringLiteral("*-wal"), QStringLiteral("*-shm")})
                .size(),
            0);
        restoreRights();
    }
    EXPECT_EQ(databaseFileAccess(dbPath()), DatabaseFileAccess::writable);
    EXPECT_EQ(databaseFileAccess(dir.filePath(QStringLiteral("none.db"))), DatabaseFileAccess::missing);

    // A folder name with a blank, Arabic letters and URL signs reads the same.
    const QString odd = dir.filePath(QStringLiteral("ملف الشركة #1?%20/pellwick.db"));
    // The folder has to exist first, because copying does not create it.
    QDir().mkpath(QFileInfo(odd).absolutePath());
    QFile::copy(dbPath(), odd);
    QFile::setPermissions(odd, QFileDevice::ReadOwner);
    {
        auto reader = AppDatabase::forPath(odd, /*readOnly=*/true);
        EXPECT_EQ(reader->getSetting(QStringLiteral("k")), QStringLiteral("v"));
    }

    // An older file cannot be brought up to date without writing: refused, untouched.
    {
        auto writer = AppDatabase::forPath(dbPath());
        // Set after this handle has opened the file, and followed by a close, so the lower version
        // is what the next handle finds.
        writer->execute(QStringLiteral("PRAGMA user_version = 21"));
        writer->close();
    }
    QFile::setPermissions(dbPath(), QFileDevice::ReadOwner);
    const QByteArray before = fileBytes(dbPath());
    auto reader = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
    EXPECT_THROW(reader->getSetting(QStringLiteral("k")), AppException);
    reader.reset();
    EXPECT_EQ(fileBytes(dbPath()), before);
    // Returns the rights, so the fixture can clean up its folder.
    restoreRights();
    checkIntegrityAtEnd = false;
}
