// PinAttemptGuard: slows down guessing of PINs. Per key ("profile_" + id, or
// "app") it counts wrong PINs in a row in the preference store and, from the
// fifth, locks the key for 30 s, doubling per further wrong PIN up to 900 s.
// Counts and locks survive a restart. A lock does not reset the count; only a
// right PIN clears both.
//
// check() is the one way a PIN submission goes through: the lock is looked at
// before the PIN is verified, and the verdict is recorded before the next
// submission (of any guard in the process) may start, so two quick submits
// can neither both pass a lock nor lose a count.
#pragma once

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace tamvoria {

class Clock;
class PreferenceStore;

struct PinCheckResult {
    bool accepted = false;
    // Why it was refused: the wait text of a lock, or "رمز PIN غير صحيح". Empty when accepted.
    QString message;
    // During a lock, the wait the message tells of: a screen words it in its own language.
    std::optional<std::chrono::milliseconds> wait = std::nullopt;
};

class PinAttemptGuard {
  public:
    using Duration = std::chrono::milliseconds;

    PinAttemptGuard(PreferenceStore& store, const Clock& clock);

    // During a lock: refused with the wait text; verifyPin is not called.
    // Otherwise verifyPin decides; a right PIN clears the key, a wrong one
    // counts and may start a lock, whose wait text is then the message.
    // verifyPin runs under the guard's lock and must not call the guard.
    PinCheckResult check(const QString& key, const std::function<bool()>& verifyPin);

    // The lock that now applies, or none.
    std::optional<Duration> recordFailure(const QString& key);
    void recordSuccess(const QString& key);
    // Time left of the stored lock, none when it has run out. Never more than
    // the longest lock, so a clock set back does not lock the key for days.
    std::optional<Duration> remainingLock(const QString& key) const;

    // "محاولات كثيرة خاطئة. انتظر 31 ثانية ثم حاول مرة أخرى." (seconds cut, plus
    // one; whole minutes rounded up from 60 s); "en" gives it in English.
    static QString waitMessage(Duration remaining, const QString& languageCode = QStringLiteral("ar"));

    static constexpr Duration kLongestLock{900'000};

  private:
    std::optional<Duration> recordFailureLocked(const QString& key);
    void recordSuccessLocked(const QString& key);
    std::optional<Duration> remainingLockLocked(const QString& key) const;

    PreferenceStore& _store;
    const Clock& _clock;
};

} // namespace tamvoria
