// The dashboard's state holder over a source that answers when told: a load
// publishes its figures and time, a failure keeps the last good figures and
// sets the error (cleared by the next load), no company loads nothing, and of
// two overlapping loads the newer decides the figures whatever order their
// answers come in, with the loading flag on until it ends.
#include "dashboard_test_support.h"
#include "provider_test_support.h"

#include "core/clock.h"

namespace tamvoria::test {
namespace {

class DashboardStateTest : public ::testing::Test {
  protected:
    FixedClock clock{at(2025, 3, 10, 9)};
    FakeDashboardSource source;
};

TEST_F(DashboardStateTest, ALoadPublishesItsFiguresAndTime) {
    DashboardNotifier notifier(source, QStringLiteral("t1"), clock);
    int changes = 0;
    QObject::connect(&notifier, &DashboardNotifier::changed, [&] { ++changes; });
    // Construction starts the first load with the loading flag.
    ASSERT_EQ(source.tenants, std::vector<QString>{QStringLiteral("t1")});
    EXPECT_TRUE(notifier.state().isLoading);
    EXPECT_FALSE(notifier.state().stats);

    QFuture<void> second = notifier.loadDashboard();
    source.answer(1, figuresWithRevenue(700));
    pump();
    EXPECT_TRUE(second.isFinished());
    const DashboardState& s = notifier.state();
    EXPECT_FALSE(s.isLoading);
    ASSERT_TRUE(s.stats);
    EXPECT_EQ(s.stats->revenue, 700);
    EXPECT_EQ(s.chartData.size(), 1u);
    EXPECT_EQ(s.expenses.size(), 1u);
    EXPECT_EQ(s.transactions.size(), 1u);
    EXPECT_EQ(s.lastRefresh, clock.now());
    EXPECT_FALSE(s.error);
    EXPECT_GE(changes, 2);
}

TEST_F(DashboardStateTest, AFailureAfterASuccessKeepsTheFiguresAndTheNextLoadClearsTheError) {
    DashboardNotifier notifier(source, QStringLiteral("t1"), clock);
    source.answer(0, figuresWithRevenue(700));
    pump();
    const QDateTime firstRefresh = clock.now();
    clock.advanceSecs(600);

    QFuture<void> failing = notifier.loadDashboard();
    source.fail(1, QStringLiteral("disk I/O error"));
    pump();
    EXPECT_TRUE(failing.isFinished());
    const DashboardState& s = notifier.state();
    EXPECT_FALSE(s.isLoading);
    EXPECT_EQ(s.error, QStringLiteral("disk I/O error"));
    ASSERT_TRUE(s.stats);
    EXPECT_EQ(s.stats->revenue, 700);
    EXPECT_EQ(s.chartData.size(), 1u);
    EXPECT_EQ(s.lastRefresh, firstRefresh);

    notifier.loadDashboard();
    EXPECT_TRUE(notifier.state().isLoading);
    EXPECT_FALSE(notifier.state().error);
    EXPECT_EQ(notifier.state().stats->revenue, 700);
}

TEST_F(DashboardStateTest, WithoutACompanyNothingLoads) {
    DashboardNotifier notifier(source, std::nullopt, clock);
    QFuture<void> load = notifier.loadDashboard();
    EXPECT_TRUE(load.isFinished());
    EXPECT_TRUE(source.tenants.empty());
    EXPECT_FALSE(notifier.state().isLoading);
    EXPECT_FALSE(notifier.state().stats);
    EXPECT_TRUE(notifier.state().chartData.empty());
    EXPECT_TRUE(notifier.state().transactions.empty());
}

TEST_F(DashboardStateTest, TheNewerLoadDecidesWhateverOrderTheAnswersComeIn) {
    for (const bool newerFirst : {true, false}) {
        FakeDashboardSource answers;
        DashboardNotifier notifier(answers, QStringLiteral("t1"), clock);
        QFuture<void> older = notifier.loadDashboard(); // load 1; load 0 came with the holder
        QFuture<void> newer = notifier.loadDashboard(); // load 2: after a sale
        answers.answer(0, figuresWithRevenue(100));
        pump();
        EXPECT_TRUE(notifier.state().isLoading) << newerFirst;
        if (newerFirst) {
            answers.answer(2, figuresWithRevenue(300));
            pump();
            EXPECT_FALSE(notifier.state().isLoading);
            answers.answer(1, figuresWithRevenue(200));
        } else {
            answers.answer(1, figuresWithRevenue(200));
            pump();
            // An overtaken load ends nothing: the flag stays until the newest ends.
            EXPECT_TRUE(notifier.state().isLoading);
            EXPECT_FALSE(notifier.state().stats);
            EXPECT_FALSE(older.isFinished());
            answers.answer(2, figuresWithRevenue(300));
        }
        pump();
        EXPECT_FALSE(notifier.state().isLoading);
        ASSERT_TRUE(notifier.state().stats);
        EXPECT_EQ(notifier.state().stats->revenue, 300) << newerFirst;
        EXPECT_TRUE(older.isFinished());
        EXPECT_TRUE(newer.isFinished());
    }
}

TEST_F(DashboardStateTest, CopiesClearTheErrorUnlessGivenOne) {
    DashboardState s;
    s.error = QStringLiteral("old");
    s.stats = DashboardStats{};
    s.lastRefresh = clock.now();
    const DashboardState loading = s.copyWith(true);
    EXPECT_TRUE(loading.isLoading);
    EXPECT_FALSE(loading.error);
    EXPECT_TRUE(loading.stats);
    EXPECT_EQ(loading.lastRefresh, clock.now());
    EXPECT_EQ(s.copyWith(false, {.error = QStringLiteral("new")}).error, QStringLiteral("new"));
}

} // namespace
} // namespace tamvoria::test
