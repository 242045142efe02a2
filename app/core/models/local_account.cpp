// JSON form of the local account records.
#include "core/models/local_account.h"

#include "database/database_errors.h"

#include <QRegularExpression>
#include <QTimeZone>

#include <nlohmann/json.hpp>

namespace tamvoria {

namespace local_account_detail {

using Json = nlohmann::ordered_json;

// An unset value becomes JSON null, so its key is still written; readText turns that null back
// into none, while an empty string stays an empty string.
nlohmann::ordered_json optionalText(const std::optional<QString>& v) {
    return v ? Json(v->toStdString()) : Json(nullptr);
}

// An absent or null key gives none; a value that is not a string is an error.
std::optional<QString> readText(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw AppException(QStringLiteral("\"%1\" is not a string").arg(QString::fromLatin1(key)));
    return QString::fromStdString(it->get<std::string>());
}

// The fallback stands in only for an absent or null key: an empty string in the record is kept,
// and a value of another type still throws from readText.
QString textOr(const Json& json, const char* key, const QString& fallback = QString()) {
    return readText(json, key).value_or(fallback);
}

// Takes only JSON true or false; 1 or "true" throws. None lets each caller choose its own default
// with value_or.
std::optional<bool> readBool(const Json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_boolean())
        throw AppException(QStringLiteral("\"%1\" is not a boolean").arg(QString::fromLatin1(key)));
    return it->get<bool>();
}

// The value's text form parsed as a date; a number or other value is read by its text too.
PreciseDateTime readCreatedAt(const Json& json, const QDateTime& now) {
    const auto it = json.find("created_at");
    if (it == json.end() || it->is_null())
        return {now};
    // dump() gives a non-string as its JSON text, so the number 1700000000 fails the date pattern
    // and the result is `now`. Unlike the other readers, this one doesn't throw on a wrong type.
    const QString text = QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
    return parsePreciseAccountDateTime(text).value_or(PreciseDateTime{now});
}

// Must run before the key lookups: find() on an array or other non-object gives end(), so such a
// value would pass as a record made of defaults.
void requireObject(const Json& json) {
    if (!json.is_object())
        throw AppException(QStringLiteral("The account record is not a JSON object"));
}

// The record's creation time in both its parts, as readCreatedAt finds it.
template <class Record> void readCreatedInto(Record& record, const Json& json, const QDateTime& now) {
    const PreciseDateTime created = readCreatedAt(json, now);
    record.createdAt = created.at;
    record.createdAtMicros = created.extraMicros;
}

template <class Record> std::string createdAtText(const Record& record) {
    return accountDateTimeText(record.createdAt, record.createdAtMicros).toStdString();
}

} // namespace local_account_detail

// Writes local time with no offset, the form that parsePreciseAccountDateTime reads back as local
// time.
QString accountDateTimeText(const QDateTime& at, int extraMicros) {
    const QString text = at.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    if (extraMicros <= 0 || extraMicros > 999)
        return text;
    // Padded to three digits to keep its place after the milliseconds: .123 and 7 give .123007,
    // where .1237 would read back as 700 extra microseconds.
    return text + QStringLiteral("%1").arg(extraMicros, 3, 10, QChar(u'0'));
}

std::optional<QDateTime> parseAccountDateTime(const QString& text) {
    const auto precise = parsePreciseAccountDateTime(text);
    return precise ? std::optional<QDateTime>(precise->at) : std::nullopt;
}

std::optional<PreciseDateTime> parsePreciseAccountDateTime(const QString& text) {
    // Groups 1 to 3 are the date, 4 to 6 the time, 7 the fraction, 8 the zone. A part left out
    // captures nothing and toInt() makes it 0, so a bare date means midnight. A zone needs at
    // least an hour before it.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-(\d\d)-(\d\d)(?:[T ](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?\s*(Z|z|[+-]\d\d(?::?\d\d)?)?)?$)"));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The zeros fill up short fractions: "5" gives 500 ms and 0 extra, "1234567" gives 123 ms and
    // 456 extra, the seventh digit being dropped.
    const QString fraction = m.captured(7) + QStringLiteral("000000");
    const int ms = fraction.left(3).toInt();
    const int extraMicros = fraction.mid(3, 3).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    // The pattern checks only digit counts; month 13 or hour 24 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QString zone = m.captured(8);
    if (zone.isEmpty())
        return PreciseDateTime{QDateTime(date, time, Qt::LocalTime), extraMicros};
    int offsetSecs = 0;
    if (zone != QStringLiteral("Z") && zone != QStringLiteral("z")) {
        // "+05:30" becomes "0530", so 5 * 3600 + 30 * 60 = 19800 seconds; "+03" has no minute
        // digits, which count as 0.
        const QString digits = zone.mid(1).remove(u':');
        offsetSecs = digits.left(2).toInt() * 3600 + digits.mid(2).toInt() * 60;
        if (zone.startsWith(u'-'))
            offsetSecs = -offsetSecs;
    }
    return PreciseDateTime{QDateTime(date, time, QTimeZone(offsetSecs)).toLocalTime(), extraMicros};
}

nlohmann::ordered_json ApiUser::toJson() const {
    using namespace local_account_detail;
    // ordered_json keeps insertion order, so the order of these assignments is the key order in
    // the text.
    Json j = Json::object();
    j["id"] = id.toStdString();
    j["tenant_id"] = tenantId.toStdString();
    j["email"] = email.toStdString();
    j["full_name"] = fullName.toStdString();
    j["phone"] = optionalText(phone);
    j["role"] = role.toStdString();
    j["is_active"] = isActive;
    j["is_verified"] = isVerified;
    j["created_at"] = createdAtText(*this);
    return j;
}

ApiUser ApiUser::fromJson(const nlohmann::ordered_json& json, const QDateTime& now) {
    using namespace local_account_detail;
    requireObject(json);
    ApiUser u;
    u.id = textOr(json, "id");
    u.tenantId = textOr(json, "tenant_id");
    u.email = textOr(json, "email");
    u.fullName = textOr(json, "full_name");
    u.phone = readText(json, "phone");
    // An account without these keys reads as an active, unverified "user".
    u.role = textOr(json, "role", QStringLiteral("user"));
    u.isActive = readBool(json, "is_active").value_or(true);
    u.isVerified = readBool(json, "is_verified").value_or(false);
    readCreatedInto(u, json, now);
    return u;
}

nlohmann::ordered_json ApiTenant::toJson() const {
    using namespace local_account_detail;
    Json j = Json::object();
    j["id"] = id.toStdString();
    j["name"] = name.toStdString();
    j["name_ar"] = optionalText(nameAr);
    j["currency_code"] = currencyCode.toStdString();
    j["is_active"] = isActive;
    j["created_at"] = createdAtText(*this);
    return j;
}

// `now` becomes the creation time when created_at is absent, null or unreadable; a wrong type in
// another field throws, and no partial record is returned.
ApiTenant ApiTenant::fromJson(const nlohmann::ordered_json& json, const QDateTime& now) {
    using namespace local_account_detail;
    requireObject(json);
    ApiTenant t;
    t.id = textOr(json, "id");
    t.name = textOr(json, "name");
    t.nameAr = readText(json, "name_ar");
    t.currencyCode = textOr(json, "currency_code", QStringLiteral("SDG"));
    t.isActive = readBool(json, "is_active").value_or(true);
    readCreatedInto(t, json, now);
    return t;
}

} // namespace tamvoria
