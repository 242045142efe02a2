// The local account's JSON form: exact keys in order, nulls, fraction digits,
// defaults for absent keys, unknown keys ignored, wrong types refused.
#include "app_test_support.h"
#include "core/models/local_account.h"

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace local_account_tests {

using Json = nlohmann::ordered_json;

// Checks how ApiUser and ApiTenant are written to JSON and read back, by comparing whole dumps,
// round trips, and partial, oddly dated or mistyped input. Each fromJson call takes kNow, which
// the reader uses when created_at is absent or unreadable. Because kNow is a fixed moment, that
// fallback can be checked by plain equality. The cases share nothing else and can run in any
// order.
const QDateTime kNow = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::LocalTime);

TEST(LocalAccountJsonTest, UserWritesEveryKeyInOrderWithNulls) {
    const ApiUser user{.id = QStringLiteral("u1"),
                       .tenantId = QStringLiteral("t1"),
                       .email = QString(),
                       .fullName = QStringLiteral("أحمد"),
                       .phone = std::nullopt,
                       .role = QStringLiteral("admin"),
                       .isActive = true,
                       .isVerified = true,
                       .createdAt = at(2025, 3, 1, 9, 5, 0, 250)};
    // Comparing one string also pins the key order. An empty email stays "" while a phone without
    // a value becomes null.
    EXPECT_EQ(user.toJson().dump(),
              "{\"id\":\"u1\",\"tenant_id\":\"t1\",\"email\":\"\",\"full_name\":\"أحمد\",\"phone\":null,"
              "\"role\":\"admin\",\"is_active\":true,\"is_verified\":true,"
              "\"created_at\":\"2025-03-01T09:05:00.250\"}");
    // kNow is 09:00 and the record 09:05:00.250, so a date lost on the way would show as a
    // difference.
    EXPECT_EQ(ApiUser::fromJson(user.toJson(), kNow), user);
}

TEST(LocalAccountJsonTest, TenantWritesEveryKeyInOrderWithNulls) {
    const ApiTenant tenant{.id = QStringLiteral("t1"),
                           .name = QStringLiteral("Amal"),
                           .nameAr = std::nullopt,
                           .currencyCode = QStringLiteral("USD"),
                           .isActive = false,
                           .createdAt = at(2024, 12, 31, 23, 59, 59)};
    // A whole second still gets three fraction digits: 23:59:59 is written as 23:59:59.000.
    EXPECT_EQ(tenant.toJson().dump(),
              "{\"id\":\"t1\",\"name\":\"Amal\",\"name_ar\":null,\"currency_code\":\"USD\","
              "\"is_active\":false,\"created_at\":\"2024-12-31T23:59:59.000\"}");
    EXPECT_EQ(ApiTenant::fromJson(tenant.toJson(), kNow), tenant);
    ApiTenant named = tenant;
    named.nameAr = QStringLiteral("الأمل");
    // This round trip goes through text, so the Arabic name must survive encoding and parsing as
    // well.
    EXPECT_EQ(ApiTenant::fromJson(Json::parse(named.toJson().dump()), kNow), named);
}

TEST(LocalAccountJsonTest, AbsentAndNullKeysTakeDefaults) {
    // A null role must act like a missing one and give "user"; the array under the unknown key
    // must not disturb the reading.
    const ApiUser user = ApiUser::fromJson(Json::parse(R"({"id":"u1","role":null,"extra":[1,2]})"), kNow);
    EXPECT_EQ(user.id, QStringLiteral("u1"));
    EXPECT_EQ(user.tenantId, QString());
    EXPECT_EQ(user.role, QStringLiteral("user"));
    EXPECT_TRUE(user.isActive);
    EXPECT_FALSE(user.isVerified);
    EXPECT_EQ(user.phone, std::nullopt);
    EXPECT_EQ(user.createdAt, kNow);

    const ApiTenant tenant = ApiTenant::fromJson(Json::parse(R"({"name":"X","unknown":{"a":1}})"), kNow);
    EXPECT_EQ(tenant.currencyCode, QStringLiteral("SDG"));
    EXPECT_EQ(tenant.nameAr, std::nullopt);
    EXPECT_TRUE(tenant.isActive);
}

TEST(LocalAccountJsonTest, CreatedAtReadsIsoFormsAndFallsBackToNow) {
    // Each json entry is a complete JSON value with its own quotes, so a bare number and null fit
    // the same table. 30 February has the right shape but is no real day, so it gives kNow. The
    // number gives kNow too, although other fields refuse a wrong type.
    const struct {
        const char* json;
        QDateTime expected;
    } cases[] = {
        {R"("2025-03-01T09:05:00.250")", at(2025, 3, 1, 9, 5, 0, 250)},
        {R"("2025-03-01T09:05:00.250123")", at(2025, 3, 1, 9, 5, 0, 250)},
        {R"("2025-03-01 09:05:00")", at(2025, 3, 1, 9, 5)},
        {R"("2025-03-01")", at(2025, 3, 1)},
        // Khartoum is UTC+2: a UTC time reads as the local one.
        {R"("2025-03-01T07:05:00Z")", at(2025, 3, 1, 9, 5)},
        {R"("2025-03-01T10:05:00+03:00")", at(2025, 3, 1, 9, 5)},
        {R"("not a date")", kNow},
        {R"("2025-02-30T00:00:00")", kNow},
        {R"(20250301)", kNow},
        {R"(null)", kNow},
    };
    for (const auto& c : cases) {
        const Json json = Json::parse(std::string(R"({"created_at":)") + c.json + "}");
        EXPECT_EQ(ApiUser::fromJson(json, kNow).createdAt, c.expected) << c.json;
    }
}

TEST(LocalAccountJsonTest, ARewriteGivesBackTheStoredFraction) {
    // QDateTime holds milliseconds only; the microseconds beyond them are kept
    // beside it, so saving a record that was read changes nothing.
    const struct {
        const char* stored;
        // Six digits come back only when microseconds remain beyond the milliseconds: .250123
        // stays as it is, while .000000 becomes .000 and .5 becomes .500.
        const char* written;
    } cases[] = {
        {"2025-03-01T09:05:09.000001", "2025-03-01T09:05:09.000001"},
        {"2025-03-01T09:05:09.250123", "2025-03-01T09:05:09.250123"},
        {"2025-03-01T09:05:09.999999", "2025-03-01T09:05:09.999999"},
        {"2025-03-01T09:05:09.000000", "2025-03-01T09:05:09.000"},
        {"2025-03-01T09:05:09.5", "2025-03-01T09:05:09.500"},
        {"2025-03-01T07:05:09.000001Z", "2025-03-01T09:05:09.000001"},
    };
    for (const auto& c : cases) {
        // The inner braces hold a string and a value, which the JSON library takes as one key of
        // an object.
        const Json json = Json{{"created_at", c.stored}};
        EXPECT_EQ(ApiUser::fromJson(json, kNow).toJson()["created_at"], c.written) << c.stored;
        EXPECT_EQ(ApiTenant::fromJson(json, kNow).toJson()["created_at"], c.written) << c.stored;
    }
    // The extra microsecond is not part of createdAt, which equals the plain second.
    EXPECT_EQ(ApiUser::fromJson(Json{{"created_at", "2025-03-01T09:05:09.000001"}}, kNow).createdAt,
              at(2025, 3, 1, 9, 5, 9));
}

TEST(LocalAccountJsonTest, WrongTypesAreRefused) {
    // All six texts are valid JSON, so the refusal comes from the types. The last two are no
    // objects at all, and 1 does not pass for true.
    for (const char* text : {R"({"id":5})", R"({"phone":true})", R"({"is_active":"yes"})",
                             R"({"is_verified":1})", R"([])", R"("text")"})
        EXPECT_THROW(ApiUser::fromJson(Json::parse(text), kNow), AppException) << text;
    EXPECT_THROW(ApiTenant::fromJson(Json::parse(R"({"currency_code":840})"), kNow), AppException);
}

} // namespace local_account_tests
} // namespace tamvoria::test
