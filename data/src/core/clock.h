// Where services take "now" from, so tests can pin time. Services hold a
// reference to a Clock; the product uses systemClock().
#pragma once

#include <QDateTime>
#include <QUuid>

namespace tamvoria {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0; // local time
};

class SystemClock final : public Clock {
  public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
};

// A clock that stands still until moved; for tests.
class FixedClock final : public Clock {
  public:
    explicit FixedClock(QDateTime at) : _at(std::move(at)) {}
    QDateTime now() const override { return _at; }
    void set(const QDateTime& at) { _at = at; }
    void advanceSecs(qint64 s) { _at = _at.addSecs(s); }

  private:
    QDateTime _at;
};

inline Clock& systemClock() {
    static SystemClock clock;
    return clock;
}

// A new random identifier for a business row: UUID version 4 text, 36 characters.
inline QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace tamvoria
