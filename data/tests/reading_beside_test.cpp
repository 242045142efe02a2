// The handle's reading connection: a read beside the worker holds up no write,
// sees what was committed before it was issued and one snapshot throughout,
// refuses to write, hands what only the worker keeps back to the worker, and
// goes away with the connection it reads beside.
#include "database/database_errors.h"
#include "test_support.h"

#include <QFile>
#include <QThread>

#include <chrono>
#include <future>
#include <thread>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// A read that holds its snapshot open until released.
struct HeldRead {
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
};

class ReadingBesideTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        db->setSetting(QStringLiteral("till"), QStringLiteral("open"));
    }
    QString setting(const QString& key) {
        return db->runRead([this, key] { return db->getSetting(key).value_or(QString()); }).result();
    }
};

} // namespace

TEST_F(ReadingBesideTest, AWriteDoesNotWaitForAReadStillRunning) {
    ASSERT_TRUE(db->readsBeside());
    HeldRead held;
    auto entered = held.entered.get_future();
    QFuture<QString> read = db->runRead([&] {
        const QString before = db->getSetting(QStringLiteral("sale")).value_or(QStringLiteral("none"));
        held.entered.set_value();
        held.released.wait();
        // The same snapshot to the end of the read.
        return before + u'/' + db->getSetting(QStringLiteral("sale")).value_or(QStringLiteral("none"));
    });
    entered.wait();

    // Both the synchronous API and a job on the worker finish while the read is held.
    db->setSetting(QStringLiteral("sale"), QStringLiteral("1"));
    db->run([this] { db->setSetting(QStringLiteral("sale"), QStringLiteral("2")); }).waitForFinished();
    EXPECT_FALSE(read.isFinished());

    held.release.set_value();
    EXPECT_EQ(read.result(), QStringLiteral("none/none"));
    EXPECT_EQ(setting(QStringLiteral("sale")), QStringLiteral("2"));
}

TEST_F(ReadingBesideTest, AReadSeesEveryWriteCommittedBeforeItWasIssued) {
    for (int i = 0; i < 20; ++i) {
        const QString value = QString::number(i);
        db->run([this, value] {
              db->transaction([&] { db->setSetting(QStringLiteral("count"), value); });
          }).waitForFinished();
        EXPECT_EQ(setting(QStringLiteral("count")), value);
    }
    // A transaction inside a read is a savepoint of it, and reads as well.
    const auto nested = db->runRead([this] {
        return db->readTransaction([&] { return db->getSetting(QStringLiteral("count")); });
    });
    EXPECT_EQ(nested.result(), QStringLiteral("19"));
}

TEST_F(ReadingBesideTest, AReadCannotWriteAndWhatOnlyTheWorkerKeepsIsReadThere) {
    const struct {
        const char* what;
        std::function<void(AppDatabase&)> write;
    } writes[] = {
        {"setting", [](AppDatabase& d) { d.setSetting(QStringLiteral("till"), QStringLiteral("closed")); }},
        {"statement",
         [](AppDatabase& d) { d.execute(QStringLiteral("DELETE FROM app_settings"), {}, {"app_settings"}); }},
        {"transaction",
         [](AppDatabase& d) {
             d.transaction([&] { d.setSetting(QStringLiteral("till"), QStringLiteral("closed")); });
         }},
        {"insert",
         [](AppDatabase& d) {
             d.insertReturningId(QStringLiteral("INSERT INTO app_settings (key, value) VALUES ('x', 'y')"), {});
         }},
        {"mark", [](AppDatabase& d) { d.markChanged(QStringLiteral("app_settings")); }},
        {"close", [](AppDatabase& d) { d.close(); }},
    };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.what);
        auto attempt = db->runRead([this, write = w.write] { write(*db); });
        EXPECT_THROW(attempt.waitForFinished(), DatabaseError);
        EXPECT_EQ(setting(QStringLiteral("till")), QStringLiteral("open"));
    }

    // The write stamps are the worker's: the read runs again there and answers.
    const auto stamp = db->runRead([this] { return db->writeStamp(QStringLiteral("app_settings")); });
    EXPECT_EQ(stamp.result(), db->withConnection([this](SqliteConnection&) {
        return db->writeStamp(QStringLiteral("app_settings"));
    }));

    // So are the ledger's kept sums behind the dashboard's totals and balances:
    // the worker changes them with every posting.
    const QThread* worker = db->run([] { return QThread::currentThread(); }).result();
    const auto totalsRead = db->runRead([this] {
        db->getPostedAccountTotals(QStringLiteral("tenant"), std::nullopt, QDateTime::currentDateTime());
        return QThread::currentThread();
    });
    EXPECT_EQ(totalsRead.result(), worker);
}

TEST_F(ReadingBesideTest, TheReadingConnectionClosesWithTheHandlesConnection) {
    EXPECT_EQ(setting(QStringLiteral("till")), QStringLiteral("open"));
    // A read still queued when the handle closes runs first, on the old file.
    HeldRead held;
    auto entered = held.entered.get_future();
    auto first = db->runRead([&] {
        held.entered.set_value();
        held.released.wait();
        return db->getSetting(QStringLiteral("till")).value_or(QString());
    });
    auto queued = db->runRead([this] { return db->getSetting(QStringLiteral("till")).value_or(QString()); });
    entered.wait();
    auto closing = std::async(std::launch::async, [this] { db->close(); });
    held.release.set_value();
    closing.get();
    EXPECT_EQ(first.result(), QStringLiteral("open"));
    EXPECT_EQ(queued.result(), QStringLiteral("open"));
    // No connection was left on the file: the last one to close took it off the log.
    EXPECT_FALSE(QFile::exists(dbPath() + QStringLiteral("-wal")));

    // Opened again, reads go beside once more and see the file as it is now.
    db->setSetting(QStringLiteral("till"), QStringLiteral("reopened"));
    EXPECT_TRUE(db->readsBeside());
    EXPECT_EQ(setting(QStringLiteral("till")), QStringLiteral("reopened"));
}

TEST_F(ReadingBesideTest, TheLastOwnerMayLetGoFromInsideARead) {
    db.reset();
    std::shared_ptr<AppDatabase> owner = AppDatabase::forPath(dbPath());
    AppDatabase* handle = owner.get();
    handle->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    ASSERT_TRUE(handle->readsBeside());

    std::promise<void> release;
    auto last = handle->runRead([owner = std::move(owner), gate = release.get_future().share()]() mutable {
        gate.wait();
        return *owner->getSetting(QStringLiteral("k"));
    });
    release.set_value();
    // The job's copy of the owner goes with the job, on the reading thread.
    EXPECT_EQ(last.result(), QStringLiteral("v"));
    for (int i = 0; i < 1000 && AppDatabase::liveHandles() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(AppDatabase::liveHandles(), 0);
}

TEST_F(ReadingBesideTest, AReadOnlyHandleReadsOnItsWorker) {
    db->close();
    // A viewer's handle on a writable file, and one on a file marked read-only.
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "marked read-only" : "viewer");
        if (marked)
            QFile::setPermissions(dbPath(), QFileDevice::ReadOwner);
        auto viewer = AppDatabase::forPath(dbPath(), true);
        EXPECT_EQ(viewer->runRead([&] { return viewer->getSetting(QStringLiteral("till")); }).result(),
                  QStringLiteral("open"));
        EXPECT_FALSE(viewer->readsBeside());
    }
    QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
