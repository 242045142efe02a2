// A job's answer reaches a context object on the UI thread only: the worker
// that ends the job never looks at the context, so a context deleted while
// the answer is on its way is never reached after it is gone.
#include "core/ui_thread_future.h"
#include "database/database_errors.h"
#include "test_support.h"

#include <QPointer>
#include <QPromise>
#include <QTest>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Stops the thread that moves it, when that is not the UI thread, until the
// test lets it go: the worker is held at the moment it hands a continuation
// on, after it has looked whether the continuation's context is alive.
struct HandOffGate {
    std::mutex mutex;
    std::condition_variable changed;
    int held = 0;     // times a worker stopped here
    int released = 0; // times the test let it go

    void holdIfOffUiThread() {
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            return;
        std::unique_lock lock(mutex);
        const int turn = ++held;
        changed.notify_all();
        changed.wait(lock, [&] { return released >= turn; });
    }
    int heldCount() {
        std::lock_guard lock(mutex);
        return held;
    }
    void releaseOne() {
        std::lock_guard lock(mutex);
        ++released;
        changed.notify_all();
    }
};

struct MovedThroughGate {
    std::shared_ptr<HandOffGate> gate;
    explicit MovedThroughGate(std::shared_ptr<HandOffGate> g) : gate(std::move(g)) {}
    MovedThroughGate(MovedThroughGate&& other) noexcept : gate(std::move(other.gate)) {
        if (gate)
            gate->holdIfOffUiThread();
    }
    MovedThroughGate(const MovedThroughGate& other) : gate(other.gate) {
        if (gate)
            gate->holdIfOffUiThread();
    }
};

} // namespace

// The continuation is carried by the worker (when it is carried there at all)
// through every hand-off it makes; at each one the context is deleted on this
// thread before the worker goes on. The continuation runs once, here, while
// its context lives, or not at all.
TEST_F(DbTest, AContextDeletedWhileItsAnswerIsOnTheWayIsNeverReached) {
    for (const int deleteAtHandOff : {1, 2, 3}) {
        auto gate = std::make_shared<HandOffGate>();
        auto* context = new QObject();
        QPointer<QObject> alive(context);
        std::atomic<bool> go{false};
        QFuture<int> job = db->run([&go] {
            while (!go.load())
                QThread::yieldCurrentThread();
            return 7;
        });
        int ran = 0;
        bool contextAliveWhenRun = false;
        QFuture<void> after =
            onUiThread(job).then(context, [&, carried = MovedThroughGate(gate)](int answer) {
                ++ran;
                contextAliveWhenRun = !alive.isNull() && answer == 7;
            });
        go = true;
        int handled = 0;
        for (;;) {
            // Until the worker stops at a hand-off, or the chain has ended here.
            QTest::qWaitFor([&] { return gate->heldCount() > handled || after.isFinished(); }, 5000);
            if (gate->heldCount() <= handled)
                break;
            ++handled;
            if (handled == deleteAtHandOff)
                delete context;
            gate->releaseOne();
        }
        EXPECT_TRUE(after.isFinished()) << deleteAtHandOff;
        job.waitForFinished();
        processEvents();
        processEvents();
        if (alive)
            delete context;
        EXPECT_LE(ran, 1) << deleteAtHandOff;
        if (ran)
            EXPECT_TRUE(contextAliveWhenRun) << deleteAtHandOff;
    }
}

// Errors and cancellation pass through to the continuation as they were.
TEST_F(DbTest, AnAnswerHandedToTheUiThreadKeepsItsErrorOrItsCancellation) {
    QObject context;
    QString failure;
    QFuture<void> failed =
        onUiThread(db->run([]() -> int { throw AppException(QStringLiteral("refused")); }))
            .then(&context, [](int) {})
            .onFailed(&context, [&](const AppException& e) { failure = QString::fromUtf8(e.what()); });
    QTest::qWaitFor([&] { return failed.isFinished(); }, 5000);
    EXPECT_EQ(failure, QStringLiteral("refused"));

    QFuture<int> cancelled = QtFuture::makeReadyFuture(1);
    {
        QPromise<int> unanswered;
        cancelled = unanswered.future();
        unanswered.start();
    } // destroyed unfinished: the future ends cancelled
    bool ran = false;
    QFuture<void> skipped = onUiThread(cancelled).then(&context, [&](int) { ran = true; });
    QTest::qWaitFor([&] { return skipped.isFinished(); }, 5000);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(skipped.isCanceled());

    int answer = 0;
    QFuture<void> ready = onUiThread(QtFuture::makeReadyFuture(5)).then(&context, [&](int v) { answer = v; });
    EXPECT_TRUE(ready.isFinished()); // handed on at once, as Qt does for a finished future
    EXPECT_EQ(answer, 5);
}

// The answer is read, not taken: the future keeps it for its other readers (a
// source that gives every caller the same future, a caller that reads it again).
TEST_F(DbTest, AnAnswerHandedToTheUiThreadStaysInItsFuture) {
    QObject context;
    QPromise<QString> source;
    QFuture<QString> shared = source.future();
    source.start();
    QString first;
    QFuture<void> handed = onUiThread(shared).then(&context, [&](const QString& v) { first = v; });
    QThread* worker = QThread::create([&source] {
        source.addResult(QStringLiteral("1.4.0"));
        source.finish();
    });
    worker->start();
    QTest::qWaitFor([&] { return handed.isFinished(); }, 5000);
    worker->wait();
    delete worker;
    EXPECT_EQ(first, QStringLiteral("1.4.0"));
    ASSERT_EQ(shared.resultCount(), 1);
    EXPECT_EQ(shared.result(), QStringLiteral("1.4.0"));
    // A reader that comes after the answer gets it at once.
    QString late;
    onUiThread(shared).then(&context, [&](const QString& v) { late = v; });
    EXPECT_EQ(late, QStringLiteral("1.4.0"));
}
