// Counting wrong PINs and the lock-out arithmetic. One process-wide mutex
// serialises every check and record, whichever guard object or thread runs it.
#include "core/services/pin_attempt_guard.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/platform/preference_store.h"

#include <QMutex>

#include <algorithm>

namespace tamvoria {

namespace pin_guard_detail {

// Keeps two stored numbers per key, a count of wrong PINs and the time a lock ends, and derives
// each verdict from them. The public methods take the one mutex and pass the work to the helpers
// ending in Locked, which expect it to be held already. QMutex is not recursive, so a helper
// calling a public method would deadlock. A submission runs in a fixed order: stored lock, PIN
// verification, then recording the outcome.
QMutex& guardMutex() {
    static QMutex m;
    return m;
}

// Count and lock end share the caller's key and differ only in prefix: "app" gives
// "pin_failures_app" and "pin_locked_until_app". With a changed prefix, counts already stored
// would no longer be found.
QString failKey(const QString& key) {
    return QStringLiteral("pin_failures_") + key;
}

QString untilKey(const QString& key) {
    return QStringLiteral("pin_locked_until_") + key;
}

constexpr qint64 kFailuresBeforeLock = 5;
constexpr qint64 kFirstLockMs = 30'000;
constexpr qint64 kMaxDoublings = 10;

} // namespace pin_guard_detail

// Both are held by reference, so the store and the clock must outlive the guard.
PinAttemptGuard::PinAttemptGuard(PreferenceStore& store, const Clock& clock) : _store(store), _clock(clock) {}

PinCheckResult PinAttemptGuard::check(const QString& key, const std::function<bool()>& verifyPin) {
    QMutexLocker lock(&pin_guard_detail::guardMutex());
    // Returning here leaves the count alone, so submissions during a lock do not lengthen it.
    if (const auto remaining = remainingLockLocked(key))
        return PinCheckResult{.accepted = false, .message = waitMessage(*remaining), .wait = *remaining};
    // If verifyPin throws, the mutex is released and nothing is recorded.
    if (verifyPin()) {
        recordSuccessLocked(key);
        return PinCheckResult{.accepted = true, .message = {}};
    }
    if (const auto lockFor = recordFailureLocked(key))
        return PinCheckResult{.accepted = false, .message = waitMessage(*lockFor), .wait = *lockFor};
    return PinCheckResult{.accepted = false, .message = QStringLiteral("رمز PIN غير صحيح")};
}

std::optional<PinAttemptGuard::Duration> PinAttemptGuard::recordFailure(const QString& key) {
    QMutexLocker lock(&pin_guard_detail::guardMutex());
    return recordFailureLocked(key);
}

void PinAttemptGuard::recordSuccess(const QString& key) {
    QMutexLocker lock(&pin_guard_detail::guardMutex());
    recordSuccessLocked(key);
}

std::optional<PinAttemptGuard::Duration> PinAttemptGuard::remainingLock(const QString& key) const {
    QMutexLocker lock(&pin_guard_detail::guardMutex());
    return remainingLockLocked(key);
}

std::optional<PinAttemptGuard::Duration> PinAttemptGuard::recordFailureLocked(const QString& key) {
    using namespace pin_guard_detail;
    // A missing or negative stored count is taken as 0, so this failure becomes the first.
    const qint64 failures = std::max<qint64>(_store.getInt(failKey(key)).value_or(0), 0) + 1;
    _store.setInt(failKey(key), failures);
    if (failures < kFailuresBeforeLock)
        return std::nullopt;
    // The fifth failure gives 0 doublings and 30 s, the sixth 60 s, the ninth 480 s; the tenth
    // would give 960 s and is cut to 900 s. Bounding the doublings keeps the shift small however
    // high the count climbs.
    const qint64 doublings = std::min(failures - kFailuresBeforeLock, kMaxDoublings);
    const Duration lockFor = std::min(Duration(kFirstLockMs << doublings), kLongestLock);
    _store.setInt(untilKey(key), _clock.now().toMSecsSinceEpoch() + lockFor.count());
    return lockFor;
}

void PinAttemptGuard::recordSuccessLocked(const QString& key) {
    _store.remove(pin_guard_detail::failKey(key));
    _store.remove(pin_guard_detail::untilKey(key));
}

std::optional<PinAttemptGuard::Duration> PinAttemptGuard::remainingLockLocked(const QString& key) const {
    const auto until = _store.getInt(pin_guard_detail::untilKey(key));
    if (!until)
        return std::nullopt;
    const Duration left(*until - _clock.now().toMSecsSinceEpoch());
    // A lock that has run out stays stored, as does the count, so after a 30 s lock the next wrong
    // PIN locks for 60 s.
    if (left <= Duration::zero())
        return std::nullopt;
    return std::min(left, kLongestLock);
}

QString PinAttemptGuard::waitMessage(Duration remaining, const QString& languageCode) {
    // 30 000 ms gives 31 seconds; 60 000 ms gives 61, which is shown as 2 minutes.
    const qint64 seconds = std::chrono::duration_cast<std::chrono::seconds>(remaining).count() + 1;
    if (seconds >= 60) {
        const qint64 minutes = (seconds + 59) / 60;
        return AppText::of(languageCode, QStringLiteral("محاولات كثيرة خاطئة. انتظر %1 دقيقة ثم حاول مرة أخرى."))
            .arg(minutes);
    }
    return AppText::of(languageCode, QStringLiteral("محاولات كثيرة خاطئة. انتظر %1 ثانية ثم حاول مرة أخرى."))
        .arg(seconds);
}

} // namespace tamvoria
