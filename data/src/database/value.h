// A single SQL value as the data layer passes it around: bound to statements,
// read back from results, held by change sets. The typed alternatives (bool,
// date-time) let text and JSON forms print a value the way its column kind asks.
#pragma once

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

namespace tamvoria {

class Value {
  public:
    using Storage = std::variant<std::monostate, bool, qint64, double, QString, QDateTime>;

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool v) : _v(v) {}
    Value(int v) : _v(static_cast<qint64>(v)) {}
    Value(qint64 v) : _v(v) {}
    Value(double v) : _v(v) {}
    Value(const QString& v) : _v(v) {}
    Value(const char16_t* v) : _v(QString::fromUtf16(v)) {}
    Value(const char* v) : _v(QString::fromUtf8(v)) {}
    Value(const QDateTime& v) : _v(v.isValid() ? Storage(v) : Storage()) {}
    template <class T> Value(const std::optional<T>& v) {
        if (v)
            *this = Value(*v);
    }

    bool isNull() const { return std::holds_alternative<std::monostate>(_v); }
    bool isBool() const { return std::holds_alternative<bool>(_v); }
    bool isInt() const { return std::holds_alternative<qint64>(_v); }
    bool isReal() const { return std::holds_alternative<double>(_v); }
    bool isText() const { return std::holds_alternative<QString>(_v); }
    bool isDateTime() const { return std::holds_alternative<QDateTime>(_v); }

    // Lenient readers: SQLite gives whatever affinity it stored; these convert
    // the way the column kinds read values back.
    qint64 toInt() const;
    double toReal() const;
    bool toBool() const;
    QString toText() const;
    QDateTime toDateTime() const; // whole seconds read back as local time

    const Storage& storage() const { return _v; }

    bool operator==(const Value& o) const { return _v == o._v; }

  private:
    Storage _v;
};

size_t qHash(const Value& v, size_t seed = 0);

// The whole seconds a date-time is stored and compared as (the fraction is cut off).
qint64 toStoredSeconds(const QDateTime& v);
// The local date-time stored as these seconds.
QDateTime fromStoredSeconds(qint64 seconds);

} // namespace tamvoria
