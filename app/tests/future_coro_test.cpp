// Coroutines over futures: results and errors arrive in the returned future,
// a coroutine of an object destroyed while it waits never resumes, and a
// future that ends without a result can stand for a default one.
#include "cloud_test_support.h"
#include "core/utils/future_coro.h"

#include <QCoreApplication>
#include <QObject>
#include <QPromise>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tamvoria::test {
namespace {

class Waiter : public QObject {
  public:
    explicit Waiter(int* resumed) : _resumed(resumed) {}

    QFuture<int> doubled(QFuture<int> input) {
        const int value = co_await input;
        ++*_resumed;
        co_return value * 2;
    }

  private:
    int* _resumed;
};

QFuture<int> tripledOutsideAnyObject(QFuture<int> input) {
    const int value = co_await input;
    co_return value * 3;
}

TEST(FutureCoroTest, ResultsAndErrorsArriveInTheReturnedFuture) {
    int resumed = 0;
    Waiter waiter(&resumed);
    QPromise<int> source;
    source.start();
    QFuture<int> result = waiter.doubled(source.future());
    EXPECT_FALSE(result.isFinished());
    source.addResult(21);
    source.finish();
    EXPECT_EQ(await(result), 42);
    EXPECT_EQ(resumed, 1);

    QFuture<int> free = tripledOutsideAnyObject(QtFuture::makeReadyFuture(5));
    EXPECT_EQ(await(free), 15);

    QPromise<int> failing;
    failing.start();
    QFuture<int> failed = waiter.doubled(failing.future());
    failing.setException(std::make_exception_ptr(AppException(QStringLiteral("boom"))));
    failing.finish();
    EXPECT_EQ(awaitError<AppException>(failed).message(), QStringLiteral("boom"));
}

TEST(FutureCoroTest, AnObjectDestroyedWhileItsCoroutineWaitsIsNeverResumed) {
    int resumed = 0;
    auto waiter = std::make_unique<Waiter>(&resumed);
    QPromise<int> source;
    source.start();
    QFuture<int> result = waiter->doubled(source.future());
    waiter.reset();
    // The abandoned coroutine's own future ends without a result.
    EXPECT_TRUE(result.isFinished());
    EXPECT_THROW(future_coro::resultOf(result), future_coro::CancelledError);

    source.addResult(1);
    source.finish();
    // A resumption would be posted as the source finishes: whatever is posted after it comes later.
    bool delivered = false;
    QMetaObject::invokeMethod(
        qApp, [&] { delivered = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(QTest::qWaitFor([&] { return delivered; }));
    EXPECT_EQ(resumed, 0);
}

TEST(FutureCoroTest, AFutureEndingWithoutAResultGivesTheDefaultAndAnErrorStillRaises) {
    auto unanswered = std::make_unique<QPromise<int>>();
    unanswered->start();
    QFuture<int> asked = future_coro::resultOr(unanswered->future(), -1);
    EXPECT_FALSE(asked.isFinished());
    unanswered.reset(); // as a dialog destroyed before its answer
    EXPECT_EQ(await(asked), -1);

    QPromise<int> answered;
    answered.start();
    QFuture<int> kept = future_coro::resultOr(answered.future(), -1);
    answered.addResult(1);
    answered.finish();
    EXPECT_EQ(await(kept), 1);

    QPromise<int> failing;
    failing.start();
    QFuture<int> failed = future_coro::resultOr(failing.future(), -1);
    failing.setException(std::make_exception_ptr(AppException(QStringLiteral("boom"))));
    failing.finish();
    EXPECT_EQ(awaitError<AppException>(failed).message(), QStringLiteral("boom"));
}

} // namespace
} // namespace tamvoria::test
