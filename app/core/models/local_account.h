// The device's local account: the user and the company (tenant) records that
// the preference store keeps as JSON. toJson writes every key in a fixed order,
// nulls included; fromJson ignores unknown keys and fills absent ones with
// their defaults, and raises on a value of the wrong JSON type.
#pragma once

#include <QDateTime>
#include <QString>

#include <nlohmann/json_fwd.hpp>

#include <optional>

namespace tamvoria {

struct ApiUser {
    QString id;
    QString tenantId;
    QString email;
    QString fullName;
    std::optional<QString> phone;
    QString role = QStringLiteral("user");
    bool isActive = true;
    bool isVerified = false;
    QDateTime createdAt;
    int createdAtMicros = 0; // the microseconds beyond createdAt's milliseconds (0-999)

    bool operator==(const ApiUser&) const = default;

    nlohmann::ordered_json toJson() const;
    // now: createdAt when the key is absent, null or not a date.
    static ApiUser fromJson(const nlohmann::ordered_json& json, const QDateTime& now);
};

struct ApiTenant {
    QString id;
    QString name;
    std::optional<QString> nameAr;
    QString currencyCode = QStringLiteral("SDG");
    bool isActive = true;
    QDateTime createdAt;
    int createdAtMicros = 0; // the microseconds beyond createdAt's milliseconds (0-999)

    bool operator==(const ApiTenant&) const = default;

    nlohmann::ordered_json toJson() const;
    static ApiTenant fromJson(const nlohmann::ordered_json& json, const QDateTime& now);
};

// A local date-time as the account JSON writes it: ISO-8601 without a zone,
// with three fractional digits ("2025-03-01T09:05:00.250"), or six when
// extraMicros (the microseconds beyond the milliseconds, which QDateTime
// cannot hold) is not zero ("2025-03-01T09:05:00.250001").
QString accountDateTimeText(const QDateTime& at, int extraMicros = 0);
// ISO-8601 date or date-time text, with "T" or a blank between date and time,
// any number of fractional digits and an optional "Z" or offset; as local time.
std::optional<QDateTime> parseAccountDateTime(const QString& text);

// A parsed date-time with the microseconds beyond its milliseconds, so that
// writing it again gives back the text that was read.
struct PreciseDateTime {
    QDateTime at;
    int extraMicros = 0;
};
std::optional<PreciseDateTime> parsePreciseAccountDateTime(const QString& text);

} // namespace tamvoria
