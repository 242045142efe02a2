// The UI-thread database check: which synchronous calls it catches (during an
// event, from the test body under the strict scope) and which it lets pass
// (run(), the test body's own calls, a worker thread's calls).
#include "provider_test_support.h"
#include "ui_thread_check.h"

#include <gtest/gtest-spi.h>

#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria::test {
namespace {

class UiThreadCheckTest : public DbTest {
  protected:
    void selectOne() { db->select(QStringLiteral("SELECT 1")); }
    // Runs f as a queued call delivered to `receiver`, and waits for it.
    void deliver(const std::function<void()>& f) {
        bool done = false;
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                f();
                done = true;
            },
            Qt::QueuedConnection);
        ASSERT_TRUE(waitUntil([&] { return done; }));
    }
    QObject receiver;
};

TEST_F(UiThreadCheckTest, CatchesCallsMadeWhileAnEventIsDeliveredAndNothingElse) {
    receiver.setObjectName(QStringLiteral("saveButton"));
    UiThreadDatabaseCheck check(UiThreadDatabaseCheck::Scope::events, false);

    selectOne(); // the test body seeding or checking rows
    deliver([&] { db->run([] { return 1; }); });
    QtConcurrent::run([&] { selectOne(); }).waitForFinished();
    EXPECT_TRUE(check.calls().empty());

    deliver([&] { selectOne(); });
    deliver([&] { db->transaction([] {}); });
    QTimer::singleShot(0, &receiver, [&] { db->setSetting(QStringLiteral("k"), QStringLiteral("v")); });
    ASSERT_TRUE(waitUntil([&] { return check.calls().size() == 3; }));
    EXPECT_EQ(check.calls()[0], "while delivering MetaCall to QObject 'saveButton'");
    EXPECT_EQ(check.calls()[2].rfind("while delivering ", 0), 0u);
}

TEST_F(UiThreadCheckTest, TheStrictScopeCatchesTheTestBodyOutsideAllowedBlocks) {
    UiThreadDatabaseCheck check(UiThreadDatabaseCheck::Scope::everything, false);
    selectOne();
    {
        AllowDatabaseOnUiThread allowed;
        selectOne();
        deliver([&] { selectOne(); }); // events inside an allowed block are still checked
    }
    ASSERT_EQ(check.calls().size(), 2u);
    EXPECT_EQ(check.calls()[0], "from the test body");
    EXPECT_EQ(check.calls()[1].rfind("while delivering MetaCall", 0), 0u);
}

TEST_F(UiThreadCheckTest, ACaughtCallFailsTheTestWithItsCallStackAndTheCheckEndsWithItsScope) {
    EXPECT_NONFATAL_FAILURE(
        {
            UiThreadDatabaseCheck check;
            deliver([&] { selectOne(); });
        },
        "Synchronous database call on the UI thread while delivering MetaCall");
    UiThreadDatabaseCheck outer(UiThreadDatabaseCheck::Scope::events, false);
    {
        UiThreadDatabaseCheck inner(UiThreadDatabaseCheck::Scope::events, false);
        deliver([&] { selectOne(); });
        EXPECT_EQ(inner.calls().size(), 1u);
    }
    deliver([&] { selectOne(); });
    EXPECT_EQ(outer.calls().size(), 1u) << "the outer check is back once the inner one ends";
}

} // namespace
} // namespace tamvoria::test
