// A database job's future finishes once: a reader that takes the answer
// empties the future, and the job's promise let go afterwards must not finish
// it a second time (its continuations would run again over nothing). A job
// dropped without running still ends its future, so no one waits for ever.
#include "database/job_promise.h"

#include <QFuture>

#include <gtest/gtest.h>

#include <memory>

using namespace tamvoria;

TEST(JobPromise, AnAnswerTakenBeforeThePromiseGoesRunsItsContinuationOnce) {
    auto promise = std::make_shared<JobPromise<QString>>();
    QFuture<QString> future = promise->future();
    int runs = 0;
    QFuture<void> continued = future.then([&](const QString&) { ++runs; });
    promise->addResult(QStringLiteral("sale"));
    promise->finish();
    EXPECT_EQ(QFuture<QString>(future).takeResult(), QStringLiteral("sale"));
    promise.reset();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(continued.isFinished());
}

TEST(JobPromise, AJobDroppedUnrunEndsItsFutureCancelled) {
    QFuture<int> answer;
    QFuture<void> done;
    {
        JobPromise<int> promise;
        answer = promise.future();
        JobPromise<void> nothing;
        done = nothing.future();
    }
    EXPECT_TRUE(answer.isFinished());
    EXPECT_TRUE(answer.isCanceled());
    EXPECT_EQ(answer.resultCount(), 0);
    EXPECT_TRUE(done.isFinished());
    EXPECT_TRUE(done.isCanceled());
}
