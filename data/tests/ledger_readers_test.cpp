// The readers over the ledger tables: which exchange rate applies on a day, the
// rates of a day, pages and counts of the audit log, and the indexes they use.
#include "ledger_tables_fixture.h"

#include "database/schema_indexes.h"
#include "repositories/audit_log_reader.h"
#include "repositories/exchange_rate_lookup.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Built without a time zone, so the value is in the zone in force when it is used. Tests that
// switch zones must do so before calling this.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

class LedgerTablesExchangeRates : public tamvoria::test::LedgerDbTest {
  protected:
    // One recorded rate; ids count up so a test can name the row it expects.
    QString record(const char* from, const char* to, double rate, const QDateTime& effective,
                   const QDateTime& created = local(2025, 1, 1), const char* tenant = "t1",
                   std::optional<QDateTime> deleted = std::nullopt) {
        // Ids run r1, r2 and so on in insertion order, starting again for each test because
        // googletest builds a new fixture object each time.
        const QString id = QStringLiteral("r%1").arg(++_count);
        // Rows go straight into the table, so a test can choose creation and deletion times
        // freely.
        db->table<ExchangeRate>().insert(ExchangeRatesCompanion()
                                             .set(&ExchangeRate::id, id)
                                             .set(&ExchangeRate::tenantId, QString::fromLatin1(tenant))
                                             .set(&ExchangeRate::fromCurrency, QString::fromLatin1(from))
                                             .set(&ExchangeRate::toCurrency, QString::fromLatin1(to))
                                             .set(&ExchangeRate::rate, rate)
                                             .set(&ExchangeRate::effectiveDate, effective)
                                             .set(&ExchangeRate::createdAt, created)
                                             .set(&ExchangeRate::deletedAt, deleted));
        return id;
    }
    // An empty result means that no rate was found, which keeps that case apart from any recorded
    // number.
    std::optional<double> usdToSdg(const QDateTime& day, const char* tenant = "t1") {
        const auto row =
            rateOnDay(*db, QString::fromLatin1(tenant), QStringLiteral("USD"), QStringLiteral("SDG"), day);
        return row ? std::optional<double>(row->rate) : std::nullopt;
    }
    // Keeps the reader's order, so comparing the lists checks sorting as well as membership. It
    // reads company t1 alone.
    QStringList idsOfDay(const QDateTime& day) {
        QStringList ids;
        for (const auto& r : ratesOfDay(*db, QStringLiteral("t1"), day))
            ids << r.id;
        return ids;
    }

  private:
    int _count = 0;
};

class LedgerTablesAuditLog : public tamvoria::test::LedgerDbTest {
  protected:
    // Returns the id the database assigns. In an empty table these count up from 1 in call order,
    // which is what the numbers beside the calls below rely on, so inserting a call shifts the
    // later ones.
    qint64 log(const char* tenant, const char* action, const char* entityType, const QDateTime& created) {
        return db->table<AuditLog>().insert(AuditLogsCompanion()
                                                .set(&AuditLog::tenantId, QString::fromLatin1(tenant))
                                                .set(&AuditLog::action, QString::fromLatin1(action))
                                                .set(&AuditLog::entityType, QString::fromLatin1(entityType))
                                                .set(&AuditLog::entityId, QStringLiteral("x"))
                                                .set(&AuditLog::createdAt, created));
    }
    // Ids in the order the reader returns them, so the comparisons also check the sorting.
    std::vector<qint64> ids(const AuditLogQuery& query) {
        std::vector<qint64> out;
        for (const auto& row : readAuditLogs(*db, query))
            out.push_back(row.id);
        return out;
    }
    static AuditLogQuery forTenant(const char* tenant, qint64 limit = 50, qint64 offset = 0) {
        AuditLogQuery q;
        q.tenantId = QString::fromLatin1(tenant);
        q.limit = limit;
        q.offset = offset;
        return q;
    }
};

} // namespace

TEST_F(LedgerTablesExchangeRates, TheLatestRateEffectiveByTheEndOfTheDayApplies) {
    record("USD", "SDG", 600, local(2025, 3, 1));
    record("USD", "SDG", 650, local(2025, 3, 10, 9, 0));
    // The time of day in the argument is irrelevant: on 10 March both 00:00 and 18:00 give 650,
    // although that rate starts at 9:00. On 9 March even 23:59:59 gives 600.
    const struct {
        QDateTime day;
        double rate;
    } cases[] = {
        {local(2025, 3, 5, 12), 600},
        {local(2025, 3, 9, 23, 59, 59), 600},
        {local(2025, 3, 10, 0, 0), 650}, // effective later that day still counts for the whole day
        {local(2025, 3, 10, 18, 0), 650},
        {local(2025, 2, 1), 650}, // before the first rate: the latest rate overall
        {local(2026, 1, 1), 650},
    };
    // The optional is compared directly, so a missing rate fails the check instead of being
    // dereferenced.
    for (const auto& c : cases)
        EXPECT_EQ(usdToSdg(c.day), c.rate) << c.day.toString(Qt::ISODate).toStdString();
}

TEST_F(LedgerTablesExchangeRates, TiesAndSkippedRows) {
    // Same effective time: the later recording wins, whatever the insert order.
    record("USD", "SDG", 610, local(2025, 3, 1, 8), local(2025, 3, 1, 9));
    record("USD", "SDG", 605, local(2025, 3, 1, 8), local(2025, 3, 1, 8, 30));
    EXPECT_EQ(usdToSdg(local(2025, 3, 2)), 610);

    // A deleted row is skipped even when it is the newest; so is it in the fallback.
    record("USD", "SDG", 999, local(2025, 3, 2), local(2025, 3, 2), "t1", local(2025, 3, 3));
    // The 999 row was deleted on 3 March, after the day asked for, and is hidden all the same:
    // deletion does not depend on the day.
    EXPECT_EQ(usdToSdg(local(2025, 3, 2)), 610);
    record("USD", "SDG", 998, local(2025, 6, 1), local(2025, 6, 1), "t1", local(2025, 6, 1));
    // 1 January lies before all the rates, so this takes the fallback. The deleted June row would
    // be the latest overall; the newest live one is 610.
    EXPECT_EQ(usdToSdg(local(2025, 1, 1)), 610);

    // Another company's rows and the reverse pair are never taken.
    record("USD", "SDG", 700, local(2025, 3, 2), local(2025, 3, 2), "t2");
    record("SDG", "USD", 0.002, local(2025, 3, 2));
    // The 700 of t2 is effective a day later than 610 and would win if the company were not part
    // of the search.
    EXPECT_EQ(usdToSdg(local(2025, 3, 2)), 610);
    EXPECT_EQ(usdToSdg(local(2025, 3, 2), "t2"), 700);
    // The fallback to the latest rate stays within the company too, so one without rates gets
    // nothing.
    EXPECT_EQ(usdToSdg(local(2025, 3, 2), "t3"), std::nullopt);
    // The reverse pair is answered from its own recorded row: 0.002, not 1 / 610, which is about
    // 0.0016.
    const auto reverse =
        rateOnDay(*db, QStringLiteral("t1"), QStringLiteral("SDG"), QStringLiteral("USD"), local(2025, 3, 2));
    ASSERT_TRUE(reverse.has_value());
    EXPECT_EQ(reverse->rate, 0.002);
}

TEST_F(LedgerTablesExchangeRates, RatesOfADayRunFromMidnightForOneDay) {
    // One second before the day starts, so it must be left out.
    record("USD", "SDG", 1, local(2025, 3, 9, 23, 59, 59));
    const QString midnight = record("USD", "SDG", 2, local(2025, 3, 10));
    const QString evening = record("EUR", "SDG", 3, local(2025, 3, 10, 20));
    // Same effective time as the row before it but recorded later: 10 March 21:00 against the
    // default 1 January.
    const QString evening2 = record("USD", "SDG", 4, local(2025, 3, 10, 20), local(2025, 3, 10, 21));
    // Midnight of the next day is already outside: the day includes its start and excludes its
    // end.
    record("USD", "SDG", 5, local(2025, 3, 11));
    record("USD", "SDG", 6, local(2025, 3, 10, 12), local(2025, 3, 10), "t1", local(2025, 3, 10));
    record("USD", "SDG", 7, local(2025, 3, 10, 12), local(2025, 3, 10), "t2");
    // Latest effective time first, then latest recording: r4 and r3 share 20:00 and r4 was
    // recorded later, then r2 at midnight. The 15:30 passed in does not cut off the 20:00 rows.
    EXPECT_EQ(idsOfDay(local(2025, 3, 10, 15, 30)), (QStringList{evening2, evening, midnight}));
    // There is no fallback here, unlike the look-up of a single pair: a day without rates gives an
    // empty list.
    EXPECT_TRUE(idsOfDay(local(2025, 3, 12)).isEmpty());
}

TEST_F(LedgerTablesExchangeRates, DayBoundsAcrossAClockChange) {
    // Has to come before the first local() call, since those values follow the current zone.
    tamvoria::test::ScopedTimeZone zone("Europe/Berlin");
    // 2024-03-31 has 23 hours there and 2024-10-27 has 25: the day ends at the
    // next local midnight either way, not 86,400 seconds after its start.
    record("USD", "SDG", 1, local(2024, 4, 1, 0, 30));
    const QString early = record("USD", "SDG", 3, local(2024, 3, 31, 0, 0));
    // Counting 86,400 seconds from midnight would end the day at 01:00 on 1 April and wrongly take
    // in the 00:30 row.
    EXPECT_EQ(idsOfDay(local(2024, 3, 31, 12)), (QStringList{early}));
    // Here 86,400 seconds would end the day at 23:00, an hour short, and this row at 23:30 would
    // be lost.
    const QString lateAutumn = record("USD", "SDG", 4, local(2024, 10, 27, 23, 30));
    record("USD", "SDG", 5, local(2024, 10, 28, 0, 0));
    EXPECT_EQ(idsOfDay(local(2024, 10, 27, 9)), (QStringList{lateAutumn}));
    // The pair look-up ends at 23:59:59 local of the day.
    EXPECT_EQ(usdToSdg(local(2024, 3, 31, 12)), 3);
}

TEST_F(LedgerTablesAuditLog, PagesNeverRepeatOrSkipRowsOfTheSameSecond) {
    const QDateTime t = local(2025, 5, 1, 10);
    log("t1", "create", "contact", t);             // 1
    log("t1", "create", "invoice", t.addSecs(-5)); // 2
    log("t1", "update", "contact", t);             // 3
    log("t2", "create", "contact", t);             // 4, another company
    log("t1", "delete", "contact", t.addSecs(1));  // 5
    log("t1", "payment", "invoice", t);            // 6
    log("t1", "update", "product", t.addSecs(-5)); // 7
    log("t1", "create", "product", t.addSecs(1));  // 8
    // Sorted by time and then by id, both descending: 8 and 5 at one second after t, then 6, 3 and
    // 1 at t, then 7 and 2. Without the id the order within a second would be open and pages could
    // overlap.
    const std::vector<qint64> newestFirst{8, 5, 6, 3, 1, 7, 2};
    EXPECT_EQ(ids(forTenant("t1")), newestFirst);

    std::vector<qint64> paged;
    // Offsets 0, 3 and 6 give pages of 3, 3 and 1 rows.
    for (qint64 offset = 0; offset < 8; offset += 3) {
        const auto page = ids(forTenant("t1", 3, offset));
        paged.insert(paged.end(), page.begin(), page.end());
    }
    EXPECT_EQ(paged, newestFirst);
    // The same pages, each found after the last row of the one before.
    std::vector<qint64> keyed;
    // No bound on the first round; an empty page ends the loop. The pages are 8 5 6, then 3 1 7,
    // then 2. The first break falls between 6 and 3, which share a second, so the key needs the id
    // as well as the time.
    for (std::optional<AuditLog> last;;) {
        AuditLogQuery q = forTenant("t1", 3, 0);
        if (last)
            q.before = std::pair(last->createdAt, last->id);
        const auto page = readAuditLogs(*db, q);
        if (page.empty())
            break;
        for (const AuditLog& row : page)
            keyed.push_back(row.id);
        // The last row of a page is its oldest, and the next page starts strictly below it.
        last = page.back();
    }
    EXPECT_EQ(keyed, newestFirst);
    // Read back up, each page the rows just above the first of the one below,
    // newest first; and the rows counted down to each row are those above it and itself.
    std::vector<qint64> upwards;
    // Offset 6 of seven rows is the oldest one, id 2. From there the pages are 3 1 7 and then 8 5
    // 6: the rows nearest above the key, not the newest of the log.
    for (std::optional<AuditLog> first = readAuditLogs(*db, forTenant("t1", 1, 6)).at(0);;) {
        AuditLogQuery q = forTenant("t1", 3, 0);
        q.after = std::pair(first->createdAt, first->id);
        const auto page = readAuditLogs(*db, q);
        if (page.empty())
            break;
        // Walking the page backwards while inserting at the front keeps it newest first: 7, then
        // 1, then 3 ends as 3 1 7.
        for (auto row = page.rbegin(); row != page.rend(); ++row)
            upwards.insert(upwards.begin(), row->id);
        first = page.front();
    }
    // The bound is exclusive, so the starting row 2 is missing from the result.
    EXPECT_EQ(upwards, std::vector<qint64>(newestFirst.begin(), newestFirst.end() - 1));
    for (size_t i = 0; i < newestFirst.size(); ++i) {
        const AuditLog row = readAuditLogs(*db, forTenant("t1", 1, qint64(i))).at(0);
        // The count includes the row itself: row 8 at index 0 gives 1, and row 6 at index 2 gives
        // 3, although 3 and 1 share its second.
        EXPECT_EQ(countAuditLogsThrough(*db, forTenant("t1"), {row.createdAt, row.id}), qint64(i + 1)) << i;
    }
    // An offset equal to the number of rows, or far past it, gives an empty page and no error.
    EXPECT_TRUE(ids(forTenant("t1", 3, 7)).empty());
    EXPECT_TRUE(ids(forTenant("t1", 3, 100)).empty());
    EXPECT_TRUE(ids(forTenant("t9")).empty());

    EXPECT_EQ(countAuditLogs(*db, QStringLiteral("t1")), 7);
    EXPECT_EQ(countAuditLogs(*db, QStringLiteral("t2")), 1);
    EXPECT_EQ(countAuditLogs(*db, QStringLiteral("t9")), 0);
    // Once the other company's row is gone, the whole table is t1's (counted
    // without reading the rows), and t9 still has none.
    db->execute(QStringLiteral("DELETE FROM audit_logs WHERE tenant_id = 't2'"));
    EXPECT_EQ(countAuditLogs(*db, QStringLiteral("t1")), 7);
    EXPECT_EQ(countAuditLogs(*db, QStringLiteral("t9")), 0);
}

TEST_F(LedgerTablesAuditLog, FiltersNarrowThePage) {
    const QDateTime t = local(2025, 5, 1, 10);
    log("t1", "create", "contact", t.addSecs(-60)); // 1
    log("t1", "payment", "invoice", t);             // 2
    log("t1", "create", "invoice", t);              // 3
    log("t1", "create", "contact", t.addSecs(60));  // 4
    log("t2", "create", "contact", t);              // 5

    // A null pointer or an empty optional leaves that filter unset, so each call below shows just
    // the filters it tests.
    const auto query = [&](std::optional<QDateTime> from, std::optional<QDateTime> to, const char* action,
                           const char* entityType) {
        AuditLogQuery q;
        q.tenantId = QStringLiteral("t1");
        q.from = from;
        q.to = to;
        if (action)
            q.action = QString::fromLatin1(action);
        if (entityType)
            q.entityType = QString::fromLatin1(entityType);
        return ids(q);
    };
    using Ids = std::vector<qint64>;
    EXPECT_EQ(query(t, t, nullptr, nullptr), (Ids{3, 2}));               // both ends inclusive
    EXPECT_EQ(query(t.addMSecs(900), t, nullptr, nullptr), (Ids{3, 2})); // fractions do not count
    EXPECT_EQ(query(t, std::nullopt, nullptr, nullptr), (Ids{4, 3, 2}));
    EXPECT_EQ(query(std::nullopt, t.addSecs(-1), nullptr, nullptr), (Ids{1}));
    EXPECT_EQ(query(std::nullopt, std::nullopt, "create", nullptr), (Ids{4, 3, 1}));
    EXPECT_EQ(query(std::nullopt, std::nullopt, "create", "contact"), (Ids{4, 1}));
    EXPECT_EQ(query(t, std::nullopt, nullptr, "contact"), (Ids{4}));
    EXPECT_EQ(countAuditLogs(*db, QStringLiteral("t1")), 4); // filters never narrow the count
    // Rows asked again by id keep to the company and the filters.
    AuditLogQuery creates;
    creates.tenantId = QStringLiteral("t1");
    creates.action = QStringLiteral("create");
    std::vector<qint64> again;
    // Id 2 is a payment and 5 belongs to t2, so both drop out. The rest come newest first, not in
    // the order asked.
    for (const AuditLog& row : readAuditLogsById(*db, creates, {1, 2, 3, 5}))
        again.push_back(row.id);
    EXPECT_EQ(again, (std::vector<qint64>{3, 1}));
    // An empty id list means no rows; it must not be taken as no restriction.
    EXPECT_TRUE(readAuditLogsById(*db, creates, {}).empty());

    // The order for t1 is 4, 3, 2, 1, so offset 3 with limit 1 picks the oldest row. The lambda is
    // called on the spot to fill the query.
    const AuditLog first = readAuditLogs(*db,
                                         [] {
                                             AuditLogQuery q;
                                             q.tenantId = QStringLiteral("t1");
                                             q.limit = 1;
                                             q.offset = 3;
                                             return q;
                                         }())
                               .at(0);
    EXPECT_EQ(first.id, 1);
    // log() sets no user, so this is the default of the column or model; the old value and
    // metadata stay empty likewise.
    EXPECT_EQ(first.userId, QStringLiteral("system"));
    EXPECT_FALSE(first.oldValue.has_value());
    EXPECT_FALSE(first.metadata.has_value());
}

TEST_F(LedgerTablesAuditLog, FullPagesOfALargeLogComeFromTheIndex) {
    // The indexes have to exist before the plans are read, since SQLite can name only those it
    // has.
    for (const QString& statement : schemaIndexStatements()) {
        db->execute(statement);
        db->execute(statement); // safe to run at every opening
    }
    // Every filter the screen offers, alone and together, with and without a
    // period, from the start and after a row: an index gives the rows in order.
    for (const bool entity : {false, true})
        for (const bool action : {false, true})
            for (const bool period : {false, true})
                for (const bool after : {false, true}) {
                    // A page is reached either by offset or by a row key, so the offset is 0 when
                    // a key is given.
                    AuditLogQuery q = forTenant("t1", 50, after ? 0 : 50);
                    if (entity)
                        q.entityType = QStringLiteral("invoice");
                    if (action)
                        q.action = QStringLiteral("create");
                    if (period) {
                        q.from = local(2025, 1, 1);
                        q.to = local(2025, 2, 1);
                    }
                    if (after)
                        q.before = std::pair(local(2025, 1, 20), qint64(77));
                    const AuditLogSelect select = auditLogSelect(q);
                    // SQLite describes each step of a plan in its detail column; joined together,
                    // one search covers them all.
                    QString plan;
                    for (const auto& row :
                         db->select(QStringLiteral("EXPLAIN QUERY PLAN ") + select.sql, select.args))
                        plan += row[QStringLiteral("detail")].toText() + u'\n';
                    // The equality filters alone choose the index. Period and row key restrict the
                    // creation time and so change nothing here. None of these names is contained
                    // in another once the prefix is added, so the substring test cannot mistake
                    // one index for another.
                    const QString wanted = entity && action ? QStringLiteral("tenant_entity_action_created")
                                           : entity         ? QStringLiteral("tenant_entity_created")
                                           : action         ? QStringLiteral("tenant_action_created")
                                                            : QStringLiteral("tenant_created");
                    EXPECT_TRUE(plan.contains(QStringLiteral("idx_audit_logs_") + wanted))
                        << plan.toStdString();
                    // SQLite reports a temporary B-tree when it has to sort separately. Its
                    // absence means the index already delivers the rows in order.
                    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << plan.toStdString();
                }

    // 120 rows, several per second: a page of 50 after 50 is rows 51 to 100.
    db->transaction([&] {
        // Integer division puts three rows in each second: ids 1 to 3 in second 0, ids 4 to 6 in
        // second 1.
        for (int i = 0; i < 120; ++i)
            log("t1", "create", "invoice", local(2025, 1, 10).addSecs(i / 3));
    });
    // Newest first, the offset skips ids 120 to 71 and the page holds 70 to 21. Both edges cut
    // through a second: ids 70 to 72 share one, as do 19 to 21, so the id has to settle the order
    // there.
    const auto page = ids(forTenant("t1", 50, 50));
    ASSERT_EQ(page.size(), 50u);
    EXPECT_EQ(page.front(), 70);
    EXPECT_EQ(page.back(), 21);
}
