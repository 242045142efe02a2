// The audit log service: who is written as the actor, how before and after
// values are stored, that a row belongs to the caller's transaction, and the
// pages and count read back.
#include "database/database_errors.h"
#include "ledger_fixture.h"
#include "services/audit_service.h"
#include "test_support.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::at;
using json = nlohmann::ordered_json;

namespace {

// The tests log through services built on the fixture's handle and clock, then read the rows back.
// As the clock moves only when a test sets it, the expected times are exact.
class LedgerAccountsAudit : public tamvoria::test::DbTest {
  protected:
    // The old value, new value and metadata stay unset unless a test fills them in. The arguments
    // are read as Latin-1, so pass ASCII.
    AuditLogEntry entry(const char* action, const char* tenant = "t1", const char* entityType = "contact") {
        return {.action = QString::fromLatin1(action),
                .entityDescription = QStringLiteral(u"عميل"),
                .entityId = QStringLiteral("c1"),
                .entityType = QString::fromLatin1(entityType),
                .tenantId = QString::fromLatin1(tenant)};
    }
    // Id order is the order of logging, which lets the tests address rows by index.
    std::vector<AuditLog> all() { return db->auditLogs().select(QStringLiteral("ORDER BY id")); }

    // The service reads the time at each log call, not when it is built: the paging test moves
    // this clock after building its service and expects the rows to follow.
    FixedClock clock{at(2024, 6, 1, 9, 0)};
};

} // namespace

TEST_F(LedgerAccountsAudit, RowCarriesActorValuesAndTime) {
    // Built without a profile id, the service writes "system" as the actor.
    AuditService noProfile(*db, clock);
    AuditService withProfile(*db, clock, QStringLiteral("profile-7"));

    noProfile.log(entry("create"));
    AuditLogEntry update = entry("update");
    // The ordered_json alias matters here: nlohmann's plain json sorts its keys and would put
    // "balance" before "name".
    update.oldValue = json{{"name", "Ali"}, {"balance", 12.0}};
    update.newValue = json{{"name", "علي"}, {"balance", 12.5}, {"tags", json::array({"a", nullptr})}};
    withProfile.log(update);

    const auto rows = all();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].userId, QStringLiteral("system"));
    EXPECT_EQ(rows[0].action, QStringLiteral("create"));
    EXPECT_EQ(rows[0].entityType, QStringLiteral("contact"));
    EXPECT_EQ(rows[0].entityId, QStringLiteral("c1"));
    EXPECT_EQ(rows[0].entityDescription, QStringLiteral(u"عميل"));
    EXPECT_EQ(rows[0].oldValue, std::nullopt); // SQL null, not the text "null"
    EXPECT_EQ(rows[0].newValue, std::nullopt);
    EXPECT_EQ(rows[0].metadata, std::nullopt);
    EXPECT_EQ(rows[0].createdAt, clock.now());
    // typeof gives the storage class: SQL NULL answers "null", while a stored JSON text null would
    // answer "text".
    EXPECT_EQ(
        db->select(QStringLiteral("SELECT typeof(old_value) FROM audit_logs WHERE id = ?"), {rows[0].id})
            .at(0)
            .at(0)
            .toText(),
        QStringLiteral("null"));

    EXPECT_EQ(rows[1].userId, QStringLiteral("profile-7"));
    // Key order as given, a whole real keeps its ".0".
    EXPECT_EQ(rows[1].oldValue, QStringLiteral(R"({"name":"Ali","balance":12.0})"));
    EXPECT_EQ(rows[1].newValue, QStringLiteral(u"{\"name\":\"علي\",\"balance\":12.5,\"tags\":[\"a\",null]}"));
}

TEST_F(LedgerAccountsAudit, RowBelongsToTheCallersTransaction) {
    AuditService audit(*db, clock);
    EXPECT_THROW(db->transaction([&] {
        audit.log(entry("create"));
        // The row is already written when this is thrown, so the empty table below shows a
        // rollback, not a skipped write.
        throw AppException(QStringLiteral("posting refused"));
    }),
                 AppException);
    EXPECT_TRUE(all().empty());

    // A refused audit row fails the caller's whole transaction, its other writes included.
    EXPECT_THROW(db->transaction([&] {
        db->setSetting(QStringLiteral("marker"), QStringLiteral("1"));
        // The action has 24 characters and is refused after the marker was written, so the missing
        // marker below proves the rollback.
        audit.log(entry("an_action_longer_than_20"));
    }),
                 InvalidDataError);
    EXPECT_EQ(db->getSetting(QStringLiteral("marker")), std::nullopt);

    AuditLogEntry bad = entry("update");
    // nlohmann checks UTF-8 when it dumps a string, not when it stores one. Building the value
    // therefore succeeds, and log() is what throws.
    bad.newValue = json{{"name", std::string("\xff\xfe")}}; // not UTF-8
    EXPECT_THROW(audit.log(bad), InvalidDataError);
    EXPECT_TRUE(all().empty());

    // The counterpart to the refusals above: with nothing thrown, the row commits with the
    // transaction.
    db->transaction([&] { audit.log(entry("create")); });
    EXPECT_EQ(all().size(), 1u);
}

TEST_F(LedgerAccountsAudit, PagesAreNewestFirstAndTheCountIgnoresFilters) {
    AuditService audit(*db, clock);
    // Rows 1..120, one second apart; every third one is a "delete" of a product.
    for (int i = 1; i <= 120; ++i) {
        // Row i is stamped i seconds after 08:00, so a row's time tells its number in the checks
        // below.
        clock.set(at(2024, 6, 1, 8, 0).addSecs(i));
        audit.log(i % 3 == 0 ? entry("delete", "t1", "product") : entry("create"));
    }
    // Same instant as row 60 of t1, so the exact-time query below would find two rows if it
    // ignored the tenant.
    clock.set(at(2024, 6, 1, 8, 0).addSecs(60));
    audit.log(entry("create", "t2"));

    auto timesOf = [](const std::vector<AuditLog>& rows) {
        std::vector<QDateTime> out;
        for (const auto& r : rows)
            out.push_back(r.createdAt);
        return out;
    };
    const auto page2 = audit.getLogs({.limit = 50, .tenantId = QStringLiteral("t1"), .offset = 50});
    ASSERT_EQ(page2.size(), 50u);
    // Newest first: the 51st newest is row 70, the 100th newest row 21.
    EXPECT_EQ(page2.front().createdAt, at(2024, 6, 1, 8, 0).addSecs(70));
    EXPECT_EQ(page2.back().createdAt, at(2024, 6, 1, 8, 0).addSecs(21));
    const auto times = timesOf(page2);
    // Walking backwards must give ascending times, which means the page itself descends.
    EXPECT_TRUE(std::is_sorted(times.rbegin(), times.rend()));

    const QDateTime instant = at(2024, 6, 1, 8, 0).addSecs(60);
    // Both bounds are inclusive: with from and to at second 60, row 60 is still found.
    const auto exact =
        audit.getLogs({.from = instant, .limit = 50, .tenantId = QStringLiteral("t1"), .to = instant});
    ASSERT_EQ(exact.size(), 1u);
    EXPECT_EQ(exact[0].createdAt, instant);
    EXPECT_EQ(exact[0].tenantId, QStringLiteral("t1"));

    // Of the 40 deletes (3, 6, ..., 120), the bound at second 31 drops the ten up to row 30. The
    // limit of 100 cuts nothing off.
    const auto deletes = audit.getLogs({.from = at(2024, 6, 1, 8, 0).addSecs(31),
                                        .limit = 100,
                                        .tenantId = QStringLiteral("t1"),
                                        .action = QStringLiteral("delete"),
                                        .entityType = QStringLiteral("product")});
    EXPECT_EQ(deletes.size(), 30u); // rows 33, 36, ..., 120
    for (const auto& r : deletes)
        EXPECT_EQ(r.action, QStringLiteral("delete"));
    // Filters must all match: the deletes were logged for products, so asking for deletes of
    // contacts finds none.
    EXPECT_TRUE(audit
                    .getLogs({.limit = 100,
                              .tenantId = QStringLiteral("t1"),
                              .action = QStringLiteral("delete"),
                              .entityType = QStringLiteral("contact")})
                    .empty());

    // The count takes in creates and deletes alike and is not capped by a page size.
    EXPECT_EQ(audit.getLogCount(QStringLiteral("t1")), 120);
    EXPECT_EQ(audit.getLogCount(QStringLiteral("t2")), 1);
    // An unknown tenant counts as 0 and is not an error.
    EXPECT_EQ(audit.getLogCount(QStringLiteral("none")), 0);
}
