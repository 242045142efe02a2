// Conversions between the stored SQLite affinities and the column kinds.
#include "database/value.h"

#include <QHash>

#include <array>
#include <cmath>
#include <cstdlib>

namespace tamvoria {

namespace {

// Local-time conversions kept for the values that come again. Each one of Qt
// costs the C library's local-time work (for a date after its zone's last
// change of rules, glibc parses the zone's rule text anew every time), and
// one sale converts the same few moments dozens of times: its own time
// stamped on every row, the stamps of the rows it reads. A kept conversion is
// Qt's own answer for the very same value; all are dropped when TZ, the
// setting the C library converts by, changes. Per thread, so no lock.
class LocalTimeMemo {
  public:
    static LocalTimeMemo& current() {
        thread_local LocalTimeMemo memo;
        memo.dropOnZoneChange();
        return memo;
    }

    qint64 storedSeconds(const QDateTime& v) {
        const QDate date = v.date(); // a local time keeps its wall-clock date and time:
        const QTime time = v.time(); // neither converts
        for (const auto& [kept, seconds] : _toSeconds)
            // Equal statuses (the daylight-saving flag included) make == compare
            // wall clocks too; it settles the hour a change of rules repeats.
            if (kept.date() == date && kept.time() == time && kept == v)
                return seconds;
        const qint64 seconds = v.toMSecsSinceEpoch() / 1000;
        _toSeconds[_nextToSeconds] = {v, seconds};
        _nextToSeconds = (_nextToSeconds + 1) % _toSeconds.size();
        return seconds;
    }

    QDateTime fromSeconds(qint64 seconds) {
        Made& slot = _fromSeconds[size_t(seconds) % _fromSeconds.size()];
        if (!slot.value.isValid() || slot.seconds != seconds)
            slot = {seconds, QDateTime::fromSecsSinceEpoch(seconds)};
        return slot.value;
    }

  private:
    struct Made {
        qint64 seconds = 0;
        QDateTime value;
    };

    void dropOnZoneChange() {
        const char* zone = std::getenv("TZ");
        if ((zone != nullptr) == _zoneSet && (!zone || _zone == zone))
            return;
        *this = LocalTimeMemo();
        _zoneSet = zone != nullptr;
        _zone = zone;
    }

    bool _zoneSet = false;
    QByteArray _zone;
    std::array<std::pair<QDateTime, qint64>, 4> _toSeconds;
    size_t _nextToSeconds = 0;
    std::array<Made, 16> _fromSeconds;
};

} // namespace

qint64 toStoredSeconds(const QDateTime& v) {
    // Other kinds convert without the C library.
    if (v.timeSpec() != Qt::LocalTime || !v.isValid())
        return v.toMSecsSinceEpoch() / 1000;
    return LocalTimeMemo::current().storedSeconds(v);
}

QDateTime fromStoredSeconds(qint64 seconds) {
    return LocalTimeMemo::current().fromSeconds(seconds);
}

qint64 Value::toInt() const {
    return std::visit(
        [](const auto& x) -> qint64 {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return 0;
            else if constexpr (std::is_same_v<T, bool>)
                return x ? 1 : 0;
            else if constexpr (std::is_same_v<T, qint64>)
                return x;
            else if constexpr (std::is_same_v<T, double>)
                return std::isfinite(x) ? static_cast<qint64>(x) : 0;
            else if constexpr (std::is_same_v<T, QString>) {
                // SQLite's own text-to-integer reading: leading digits count.
                qsizetype i = 0;
                const auto s = x.trimmed();
                bool neg = false;
                if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
                    neg = s[i++] == u'-';
                qint64 r = 0;
                while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
                    r = r * 10 + (s[i++].unicode() - '0');
                return neg ? -r : r;
            } else
                return x.toSecsSinceEpoch();
        },
        _v);
}

double Value::toReal() const {
    switch (_v.index()) {
    case 2:
        return static_cast<double>(std::get<qint64>(_v));
    case 3:
        return std::get<double>(_v);
    case 4:
        return std::get<QString>(_v).trimmed().toDouble();
    default:
        return static_cast<double>(toInt());
    }
}

bool Value::toBool() const {
    if (isBool())
        return std::get<bool>(_v);
    if (isReal())
        return std::get<double>(_v) != 0.0;
    return toInt() != 0;
}

QString Value::toText() const {
    return std::visit(
        [](const auto& x) -> QString {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return {};
            else if constexpr (std::is_same_v<T, bool>)
                return x ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, qint64>)
                return QString::number(x);
            else if constexpr (std::is_same_v<T, double>)
                return QString::number(x, 'g', 17);
            else if constexpr (std::is_same_v<T, QString>)
                return x;
            else
                return QString::number(x.toSecsSinceEpoch());
        },
        _v);
}

QDateTime Value::toDateTime() const {
    if (isNull())
        return {};
    if (isDateTime())
        return std::get<QDateTime>(_v);
    return fromStoredSeconds(toInt());
}

size_t qHash(const Value& v, size_t seed) {
    return std::visit(
        [seed](const auto& x) -> size_t {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return seed;
            else if constexpr (std::is_same_v<T, QDateTime>)
                return ::qHash(x.toMSecsSinceEpoch(), seed);
            else
                return ::qHash(x, seed);
        },
        v.storage());
}

} // namespace tamvoria
