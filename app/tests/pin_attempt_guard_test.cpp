// The PIN lock-out under a pinned clock: counts, growing locks up to 900 s,
// wait texts, the check order of a submission, and concurrent submissions.
#include "app_test_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/pin_attempt_guard.h"

#include <QtConcurrent>

namespace tamvoria::test {
namespace pin_guard_tests {

using namespace std::chrono_literals;
using Ms = std::chrono::milliseconds;

// Runs a PinAttemptGuard against an in-memory preference store and a clock that moves when a test
// moves it, so locks of up to 900 s are checked without waiting. The guard keeps a failure count
// and a lock end per key in the store, and the tests read these entries directly beside the
// guard's answers. recordFailure, remainingLock and recordSuccess are driven one by one first,
// then check, which ties them around a verifier callback. The last test shares one store between
// many guards on worker threads.
const QString kWrongPin = QStringLiteral("رمز PIN غير صحيح");

QString waitSeconds(int s) {
    return QStringLiteral("محاولات كثيرة خاطئة. انتظر %1 ثانية ثم حاول مرة أخرى.").arg(s);
}
QString waitMinutes(int m) {
    return QStringLiteral("محاولات كثيرة خاطئة. انتظر %1 دقيقة ثم حاول مرة أخرى.").arg(m);
}

class PinAttemptGuardTest : public ::testing::Test {
  protected:
    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 3, 1, 9)};
    PinAttemptGuard guard{prefs, clock};
};

TEST_F(PinAttemptGuardTest, LocksFromTheFifthWrongPinDoublingUpTo900Seconds) {
    const QString key = QStringLiteral("profile_a");
    // Each wrong PIN after the previous lock has run out: the count is kept across locks.
    const std::optional<Ms> expected[] = {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 30s,  60s,
                                          120s,         240s,         480s,         900s,         900s, 900s};
    for (size_t i = 0; i < std::size(expected); ++i) {
        // The clock moves by exactly what is left, so the next check also proves that a lock is
        // over at its end instant. The locks are whole seconds, so the cast to seconds cuts
        // nothing off.
        if (const auto left = guard.remainingLock(key))
            clock.advanceSecs(std::chrono::duration_cast<std::chrono::seconds>(*left).count());
        EXPECT_EQ(guard.remainingLock(key), std::nullopt) << i;
        EXPECT_EQ(guard.recordFailure(key), expected[i]) << "wrong PIN " << i + 1;
        EXPECT_EQ(prefs.getInt(QStringLiteral("pin_failures_profile_a")), qint64(i + 1));
    }
    // No time has passed since the twelfth failure, so the stored end, in milliseconds since the
    // epoch, is exactly 900 s from now.
    EXPECT_EQ(prefs.getInt(QStringLiteral("pin_locked_until_profile_a")),
              clock.now().toMSecsSinceEpoch() + 900'000);
    EXPECT_EQ(guard.remainingLock(key), Ms(900s));
    EXPECT_EQ(PinAttemptGuard::waitMessage(*guard.remainingLock(key)), waitMinutes(16));
}

// The expected texts fit whole seconds plus one, turning to minutes rounded up once that reaches
// 60. 58.2 s gives 59 seconds, 59 s gives 60 and so 1 minute, and 900 s gives 901 and so 16
// minutes.
TEST_F(PinAttemptGuardTest, WaitTexts) {
    const struct {
        Ms remaining;
        QString text;
    } cases[] = {
        {30s, waitSeconds(31)},  {58'200ms, waitSeconds(59)}, {59'500ms, waitMinutes(1)},
        {59s, waitMinutes(1)},   {1ms, waitSeconds(1)},       {119s, waitMinutes(2)},
        {900s, waitMinutes(16)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PinAttemptGuard::waitMessage(c.remaining), c.text) << c.remaining.count();
}

TEST_F(PinAttemptGuardTest, RemainingLockCountsDownAndRunsOut) {
    const QString key = QStringLiteral("app");
    for (int i = 0; i < 5; ++i)
        guard.recordFailure(key);
    // The lock of 30,000 ms has 1 ms left here, and the next step uses that up. Expiry must not
    // round the last millisecond away.
    clock.set(clock.now().addMSecs(29'999));
    EXPECT_EQ(guard.remainingLock(key), Ms(1));
    clock.set(clock.now().addMSecs(1));
    EXPECT_EQ(guard.remainingLock(key), std::nullopt);
    EXPECT_TRUE(prefs.contains(QStringLiteral("pin_locked_until_app"))) << "kept until the next success";
}

TEST_F(PinAttemptGuardTest, AClockSetBackDoesNotLockForLongerThanTheLongestLock) {
    const QString key = QStringLiteral("app");
    for (int i = 0; i < 5; ++i)
        guard.recordFailure(key);
    // One day back puts the stored end 86,430 s ahead. The answer is capped at kLongestLock, not
    // taken as the plain difference.
    clock.advanceSecs(-86'400);
    EXPECT_EQ(guard.remainingLock(key), PinAttemptGuard::kLongestLock);
}

TEST_F(PinAttemptGuardTest, SubmissionsInTheLockOutOrder) {
    const QString key = QStringLiteral("profile_a");
    int verifications = 0;
    const auto submit = [&](bool right) {
        return guard.check(key, [&] {
            ++verifications;
            return right;
        });
    };
    for (int i = 0; i < 4; ++i) {
        const PinCheckResult r = submit(false);
        EXPECT_FALSE(r.accepted);
        EXPECT_EQ(r.message, kWrongPin);
    }
    // The failure that starts the lock already answers with the wait text, not with the wrong PIN
    // text of the first four.
    EXPECT_EQ(submit(false).message, waitSeconds(31)) << "the fifth wrong PIN starts a lock";

    // During the lock even the right PIN is not looked at.
    verifications = 0;
    clock.advanceSecs(10);
    // 10 of the 30 s are gone, so 20 s remain and the text says 21.
    const PinCheckResult locked = submit(true);
    EXPECT_FALSE(locked.accepted);
    EXPECT_EQ(locked.message, waitSeconds(21));
    EXPECT_EQ(verifications, 0);

    // After the lock the right PIN clears count and lock.
    clock.advanceSecs(20);
    const PinCheckResult right = submit(true);
    EXPECT_TRUE(right.accepted);
    EXPECT_TRUE(right.message.isEmpty());
    EXPECT_FALSE(prefs.contains(QStringLiteral("pin_failures_profile_a")));
    EXPECT_FALSE(prefs.contains(QStringLiteral("pin_locked_until_profile_a")));
}

TEST_F(PinAttemptGuardTest, KeysCountAndLockApart) {
    for (int i = 0; i < 5; ++i)
        guard.recordFailure(QStringLiteral("profile_a"));
    EXPECT_TRUE(guard.remainingLock(QStringLiteral("profile_a")));
    EXPECT_EQ(guard.remainingLock(QStringLiteral("profile_b")), std::nullopt);
    // This is the first failure of profile_b, so it starts no lock, and the success after it must
    // leave the count of profile_a at 5.
    EXPECT_EQ(guard.recordFailure(QStringLiteral("profile_b")), std::nullopt);
    guard.recordSuccess(QStringLiteral("profile_b"));
    EXPECT_EQ(prefs.getInt(QStringLiteral("pin_failures_profile_a")), 5);
}

TEST_F(PinAttemptGuardTest, QuickSubmitsFromManyThreadsNeitherPassALockNorLoseACount) {
    const QString key = QStringLiteral("profile_a");
    for (int i = 0; i < 4; ++i)
        guard.recordFailure(key);
    // Twenty wrong PINs at once, each from its own guard object on a worker:
    // exactly one of them is the fifth and verified; the others meet its lock.
    std::atomic<int> verified{0};
    QList<QFuture<PinCheckResult>> submits;
    for (int i = 0; i < 20; ++i)
        submits << QtConcurrent::run([&] {
            // The guards share nothing but the store and the clock, so taking turns has to work
            // across guard objects, not just within one.
            PinAttemptGuard own(prefs, clock);
            return own.check(key, [&] {
                ++verified;
                // Holds the verification open while other submissions arrive. If the lock were
                // tested before and the failure counted after without mutual exclusion, several
                // would be verified.
                std::this_thread::sleep_for(2ms);
                return false;
            });
        });
    int waits = 0;
    for (auto& f : submits)
        waits += f.result().message.startsWith(QStringLiteral("محاولات كثيرة")) ? 1 : 0;
    EXPECT_EQ(verified.load(), 1);
    // The verified submission is among the 20, because its own failure starts the lock and returns
    // the wait text.
    EXPECT_EQ(waits, 20);
    EXPECT_EQ(prefs.getInt(QStringLiteral("pin_failures_profile_a")), 5);
}

} // namespace pin_guard_tests
} // namespace tamvoria::test
