// Conversions between the stored SQLite affinities and the column kinds.
#include "database/value.h"

#include <QHash>

#include <cmath>

namespace tamvoria {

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
    return QDateTime::fromSecsSinceEpoch(toInt());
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
