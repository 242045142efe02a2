// The posted totals a handle keeps: after postings, voids, reversals, a refused
// posting, rollbacks, another handle's write, a wipe and rows written by hand,
// every balance and per-account total equals a fresh read of the file to the
// bit, and the grouped SQL sums that the reports were built on.
#include "backup/database_backup/database_backup.h"
#include "database/ledger_calendar.h"
#include "database/posted_totals.h"
#include "database/shared_queries.h"
#include "database/text_index.h"
#include "ledger_posting_fixture.h"
#include "statement_log.h"
#include "services/fiscal_period_service.h"

using namespace tamvoria;
using namespace tamvoria::test;

// Named, as the test sources are compiled in batches.
namespace kept_totals_test {

QDateTime endOfDay(int y, int m, int d) {
    return at(y, m, d, 23, 59, 59, 999);
}

// The reference: the grouped sums of the posted lines, read with SQL.
QHash<QString, AccountTotals> totalsBySql(AppDatabase& db, const QString& tenant,
                                          const std::optional<QDateTime>& from, const QDateTime& to) {
    QString sql = QStringLiteral("SELECT l.account_id, SUM(l.debit), SUM(l.credit) FROM transaction_lines l "
                                 "JOIN transactions t ON t.id = l.transaction_id "
                                 "WHERE t.tenant_id = ? AND t.status = 'posted' AND t.transaction_date <= ?");
    SqlArgs args{tenant, to};
    if (from) {
        sql += QStringLiteral(" AND t.transaction_date >= ?");
        args.push_back(*from);
    }
    QHash<QString, AccountTotals> out;
    for (const auto& r : db.select(sql + QStringLiteral(" GROUP BY l.account_id"), args))
        out.insert(r.at(0).toText(), AccountTotals{r.at(2).toReal(), r.at(1).toReal()});
    return out;
}

struct Window {
    std::optional<QDateTime> from;
    QDateTime to;
};

// Day edges as the report screens give them, and bounds that cut days.
std::vector<Window> windows() {
    return {{std::nullopt, endOfDay(2025, 12, 31)},
            {at(2025, 3, 1), endOfDay(2025, 3, 31)},
            {std::nullopt, at(2025, 3, 10).addMSecs(-1)}, // an opening balance
            {at(2025, 3, 10, 11), at(2025, 3, 10, 13)},
            {at(2025, 2, 20, 23, 59, 59), at(2025, 3, 15, 10, 0)},
            {at(2025, 3, 12, 9), at(2025, 3, 12, 9)},
            {at(2025, 3, 12, 9), endOfDay(2025, 12, 31)}, // the month less the days before
            {at(2025, 3, 14), at(2025, 3, 13)},           // an empty window
            {at(2025, 3, 15, 10, 30, 0, 500), endOfDay(2025, 3, 15)}};
}

class KeptTotals : public LedgerPostingTest {
  protected:
    // For the test bodies, which live outside this namespace.
    static QDateTime endOfDay(int y, int m, int d) { return kept_totals_test::endOfDay(y, m, d); }
    static QHash<QString, AccountTotals> totalsBySql(AppDatabase& db, const QString& tenant,
                                                     const std::optional<QDateTime>& from,
                                                     const QDateTime& to) {
        return kept_totals_test::totalsBySql(db, tenant, from, to);
    }

    int wholeReads(AppDatabase& on) {
        return on.withConnection([&](SqliteConnection&) { return on.postedTotals().wholeLedgerReads(); });
    }
    bool kept(AppDatabase& on) {
        return on.withConnection([&](SqliteConnection&) { return on.postedTotals().isReady(); });
    }

    std::vector<BalanceBounds> balanceBounds() {
        return {{},
                {.asOf = at(2025, 3, 12, 9)},
                {.startDate = at(2025, 3, 1), .endDate = endOfDay(2025, 3, 14)},
                {.startDate = at(2025, 3, 10, 12, 0, 1)},
                {.asOf = endOfDay(2025, 3, 13), .endDate = at(2025, 3, 12, 8, 59, 59)}};
    }

    // Every question asked of `db` equals a fresh handle's answer to the bit
    // and the SQL reference to within floating noise.
    void expectSameAsFreshRead(const QString& tenant = QStringLiteral("t1")) {
        auto fresh = AppDatabase::forPath(dbPath());
        for (const Window& w : windows()) {
            const auto kept = db->getPostedAccountTotals(tenant, w.from, w.to);
            const auto reread = fresh->getPostedAccountTotals(tenant, w.from, w.to);
            const auto reference = totalsBySql(*db, tenant, w.from, w.to);
            ASSERT_EQ(kept.size(), reference.size()) << w.to.toString().toStdString();
            ASSERT_EQ(kept.size(), reread.size());
            for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
                ASSERT_TRUE(kept.contains(it.key()));
                EXPECT_EQ(kept[it.key()].debit, reread[it.key()].debit);
                EXPECT_EQ(kept[it.key()].credit, reread[it.key()].credit);
                EXPECT_NEAR(kept[it.key()].debit, it->debit, 1e-9) << it.key().toStdString();
                EXPECT_NEAR(kept[it.key()].credit, it->credit, 1e-9) << it.key().toStdString();
            }
        }
        for (const QString& account : {cash, bank, sales, rent}) {
            for (const BalanceBounds& b : balanceBounds())
                EXPECT_EQ(db->calculateAccountBalance(account, b),
                          fresh->calculateAccountBalance(account, b));
        }
    }
};

} // namespace kept_totals_test

using kept_totals_test::KeptTotals;

TEST_F(KeptTotals, FollowPostingsVoidsReversalsRefusalsAndRollbacksWithoutReadingAgain) {
    postedSale(100, atNoon(2025, 3, 10));
    expectSameAsFreshRead();
    ASSERT_TRUE(kept(*db));
    ASSERT_EQ(wholeReads(*db), 1);

    // A new day, a past day between days already kept, a draft voided, a draft left.
    const auto wrong = postedSale(40, at(2025, 3, 12, 9));
    postedSale(7.125, at(2025, 2, 20, 23, 59, 59));
    const auto draft = repo->createTransaction(entry({dr(rent, 60), cr(cash, 60)}, atNoon(2025, 3, 11)));
    repo->voidTransaction(draft.transaction.id);
    repo->createTransaction(entry({dr(rent, 30), cr(bank, 30)}, atNoon(2025, 3, 13)));
    repo->reverseTransaction(wrong.transaction.id, QStringLiteral("wrong amount")); // dated 03-15 10:30

    // A posting refused inside a closed period changes nothing.
    FiscalPeriodService periods(*db, clock);
    const auto february = periods.createPeriod(
        {QStringLiteral("t1"), QStringLiteral("February"), at(2025, 2, 1), at(2025, 2, 28)});
    periods.closePeriod(february.id);
    const auto late = repo->createTransaction(entry({dr(cash, 5), cr(sales, 5)}, atNoon(2025, 2, 14)));
    EXPECT_THROW(repo->postTransaction(late.transaction.id), TransactionValidationException);

    // A transaction rolled back whole, and a savepoint rolled back inside one that commits.
    EXPECT_THROW(db->transaction([&] {
        postedSale(900, atNoon(2025, 3, 14));
        throw AppException(QStringLiteral("cancelled"));
    }),
                 AppException);
    db->transaction([&] {
        postedSale(11, atNoon(2025, 3, 14));
        try {
            db->transaction([&] {
                postedSale(500, atNoon(2025, 3, 14));
                throw AppException(QStringLiteral("cancelled"));
            });
        } catch (const AppException&) {
        }
    });

    //                      cash: 100 + 40 + 7.125 - 40 + 11
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 118.125);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(sales), 118.125);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(rent), 0.0);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash, {.asOf = endOfDay(2025, 3, 14)}), 158.125);
    const auto march =
        db->getPostedAccountTotals(QStringLiteral("t1"), at(2025, 3, 1), endOfDay(2025, 3, 31));
    EXPECT_DOUBLE_EQ(march[cash].debit, 151.0);
    EXPECT_DOUBLE_EQ(march[cash].credit, 40.0);
    expectSameAsFreshRead();
    EXPECT_TRUE(kept(*db));
    EXPECT_EQ(wholeReads(*db), 1); // every change was followed, none read afresh
}

TEST_F(KeptTotals, AnotherHandlesWriteIsReadAfresh) {
    postedSale(100);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    {
        auto other = AppDatabase::forPath(dbPath());
        TransactionRepository otherRepo(*other, clock);
        const auto e = otherRepo.createTransaction(entry({dr(cash, 25), cr(sales, 25)}));
        otherRepo.postTransaction(e.transaction.id);
    }
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 125.0);
    EXPECT_EQ(wholeReads(*db), 2);
    postedSale(5); // and this handle's own postings are followed again
    expectSameAsFreshRead();
    EXPECT_EQ(wholeReads(*db), 2);
}

TEST_F(KeptTotals, QuestionsInsideATransactionSeeItsOwnWrites) {
    postedSale(100);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    EXPECT_THROW(db->transaction([&] {
        postedSale(20, atNoon(2025, 3, 11));
        EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 120.0);
        EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash, {.asOf = at(2025, 3, 11, 11)}), 100.0);
        // Late in a month the month is read less the days after the bound:
        // this transaction's postings on either side of it count as they lie.
        postedSale(5, atNoon(2025, 3, 28));
        EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash, {.asOf = at(2025, 3, 25)}), 120.0);
        EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash, {.startDate = at(2025, 3, 11, 12, 0, 1)}), 5.0);
        EXPECT_DOUBLE_EQ(
            db->getPostedAccountTotals(QStringLiteral("t1"), at(2025, 3, 11, 12), at(2025, 3, 11, 12))
                .value(cash)
                .debit,
            20.0);
        // A row written by hand is seen through SQL until the transaction ends.
        chart->entry(atNoon(2025, 3, 11), QStringLiteral("posted"), {{cash, 3, 0}, {sales, 0, 3}});
        EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 128.0);
        throw AppException(QStringLiteral("cancelled"));
    }),
                 AppException);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    EXPECT_EQ(wholeReads(*db), 1);
    expectSameAsFreshRead();
}

TEST_F(KeptTotals, WipeAndRowsWrittenByHandAreReadAfresh) {
    postedSale(100);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    chart->entry(atNoon(2025, 3, 11), QStringLiteral("posted"), {{cash, 3, 0}, {sales, 0, 3}});
    db->execute(QStringLiteral("UPDATE transactions SET status = 'posted' WHERE status = 'draft'"));
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 103.0);
    expectSameAsFreshRead();

    db->deleteAllData();
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 0.0);
    EXPECT_TRUE(
        db->getPostedAccountTotals(QStringLiteral("t1"), std::nullopt, endOfDay(2030, 1, 1)).isEmpty());
    EXPECT_EQ(wholeReads(*db), 3);
}

TEST_F(KeptTotals, LinesWrittenApartFromTheirEntriesAreJoinedById) {
    // Entries first, their lines afterwards in the opposite order, as an
    // import that copies table by table could leave them.
    std::vector<QString> entries;
    for (int d = 1; d <= 12; ++d)
        entries.push_back(
            chart->entry(atNoon(2025, 3, d), d % 4 ? QStringLiteral("posted") : QStringLiteral("draft"), {}));
    const auto addLines = [&](int i, double amount, const QString& suffix) {
        for (const auto& [account, debit, credit] :
             {std::tuple{cash, amount, 0.0}, std::tuple{sales, 0.0, amount}}) {
            TransactionLine l;
            l.id = entries[size_t(i)] + suffix + account;
            l.transactionId = entries[size_t(i)];
            l.accountId = account;
            l.debit = debit;
            l.credit = credit;
            db->transactionLines().insert(l);
        }
    };
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i)
        addLines(i, 10.0 + i, QStringLiteral("-a-"));
    addLines(5, 1.0, QStringLiteral("-b-")); // a day met again after later ones
    expectSameAsFreshRead();
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 10 * 9 + (0 + 1 + 2 + 4 + 5 + 6 + 8 + 9 + 10) + 1);
    EXPECT_TRUE(kept(*db));
}

TEST_F(KeptTotals, ARestoredFileIsReadAfresh) {
    postedSale(100);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    const QString copy = dir.filePath(QStringLiteral("copy.tamvoria"));
    writeBackup(*db, copy, {});
    postedSale(50);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 150.0);
    db->close();
    replaceDatabaseFile(copy, dbPath());
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
}

TEST_F(KeptTotals, RowsTheTotalsCannotHoldAreAnsweredBySql) {
    postedSale(100, atNoon(2025, 3, 10));
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    // A draft brought in with its date between two seconds, as a careless
    // import could leave it, then posted by the ledger.
    const QString draft =
        chart->entry(at(2025, 3, 11, 23, 59, 59), QStringLiteral("draft"), {{cash, 50, 0}, {sales, 0, 50}});
    db->execute(
        QStringLiteral("UPDATE transactions SET transaction_date = transaction_date + 0.5 WHERE id = ?"),
        {draft});
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 100.0);
    repo->postTransaction(draft);
    // Half a second before midnight comes after the last whole second of the day.
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(sales, {.asOf = endOfDay(2025, 3, 11)}), 100.0);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(sales, {.startDate = at(2025, 3, 12)}), 0.0);
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(sales, {.startDate = at(2025, 3, 11, 23, 59, 59)}), 50.0);
    // An amount kept as text.
    db->execute(QStringLiteral(
                    "UPDATE transaction_lines SET debit = '50 KWD' WHERE transaction_id = ? AND debit > 0"),
                {draft});
    EXPECT_DOUBLE_EQ(db->calculateAccountBalance(cash), 150.0); // SQL reads the text as 50
    expectSameAsFreshRead();
    EXPECT_FALSE(kept(*db));
}

TEST_F(KeptTotals, AnswersStayExactAcrossDaylightSavingAndAZoneChange) {
    ScopedTimeZone berlin("Europe/Berlin");
    // Summer time began at 02:00 on 2025-03-30: that day had 23 hours.
    for (const QDateTime& when :
         {at(2025, 3, 30, 0, 30), at(2025, 3, 30, 1, 59, 59), at(2025, 3, 30, 3, 0, 1),
          at(2025, 3, 30, 23, 59, 59), at(2025, 3, 31), at(2025, 3, 29, 23, 59, 59)})
        postedSale(1, when);
    const auto totals = [&](const QDateTime& from, const QDateTime& to) {
        return db->getPostedAccountTotals(QStringLiteral("t1"), from, to).value(cash).debit;
    };
    EXPECT_DOUBLE_EQ(totals(at(2025, 3, 30), endOfDay(2025, 3, 30)), 4.0);
    EXPECT_DOUBLE_EQ(totals(at(2025, 3, 30, 1), at(2025, 3, 30, 4)), 2.0);
    EXPECT_DOUBLE_EQ(totals(at(2025, 3, 29), endOfDay(2025, 3, 31)), 6.0);
    {
        // The shop's machine moves to a zone half an hour off: its midnights cut the hours kept.
        ScopedTimeZone kolkata("Asia/Kolkata");
        postedSale(2, at(2025, 3, 30, 4, 30));
        EXPECT_DOUBLE_EQ(
            totals(at(2025, 3, 30), endOfDay(2025, 3, 30)),
            totalsBySql(*db, QStringLiteral("t1"), at(2025, 3, 30), endOfDay(2025, 3, 30)).value(cash).debit);
        EXPECT_EQ(wholeReads(*db), 1);
    }
    expectSameAsFreshRead();
}

// A new handle reads one kept row per account and month, and the kept days and
// hours only inside the months a question's bounds cut, from the side of the
// bound that holds fewer of them.
TEST_F(KeptTotals, ANewHandleReadsTheMonthsAndOnlyTheDaysItsBoundsCut) {
    // A sale a day, at noon, for 400 days: 2024-01-01 to 2025-02-03.
    db->transaction([&] {
        for (int d = 0; d < 400; ++d)
            postedSale(1, atNoon(2024, 1, 1).addDays(d));
    });
    auto fresh = AppDatabase::forPath(dbPath());
    StatementLog log(*fresh);
    struct Question {
        const char* name;
        std::optional<QDateTime> from;
        QDateTime to;
        qint64 dayRows; // at most, over both accounts
        qint64 hourRows;
    };
    // Local midnights fall at 22:00 of the clock the sums are kept on.
    const std::vector<Question> questions = {
        {"everything (the months alone)", std::nullopt, endOfDay(2030, 1, 1), 0, 0},
        {"a month of the shop's calendar", at(2024, 7, 1), endOfDay(2024, 7, 31), 0, 0},
        {"from the middle of a month", at(2024, 6, 16), endOfDay(2030, 1, 1), 2 * 15, 0},
        {"to late in a month", std::nullopt, at(2024, 6, 27, 15, 30), 2 * 3, 2 * 24},
    };
    for (const Question& q : questions) {
        SCOPED_TRACE(q.name);
        log.clear();
        const auto totals = fresh->getPostedAccountTotals(QStringLiteral("t1"), q.from, q.to);
        const auto reference = totalsBySql(*fresh, QStringLiteral("t1"), q.from, q.to);
        ASSERT_EQ(totals.size(), reference.size());
        EXPECT_DOUBLE_EQ(totals.value(cash).debit, reference.value(cash).debit);
        EXPECT_DOUBLE_EQ(totals.value(sales).credit, reference.value(sales).credit);
        EXPECT_LE(log.rows(QStringLiteral("FROM \"posted_day_sums\"")), q.dayRows);
        EXPECT_LE(log.rows(QStringLiteral("FROM \"posted_hour_sums\"")), q.hourRows);
    }
    EXPECT_EQ(fresh->withConnection([&](SqliteConnection&) { return fresh->postedTotals().wholeLedgerReads(); }),
              1);
}

// The kept sums' months are SQLite's calendar months (its date functions make
// them in the triggers) from the year 1 to 9999, and days outside those years.
TEST(LedgerCalendarMonths, AreSqlitesMonthsInItsYearsAndDaysOutsideThem) {
    SqliteConnection sqlite(QStringLiteral(":memory:"), SqliteConnection::Mode::ReadWriteCreate);
    std::vector<qint64> seconds = {LedgerCalendar::kFirstMonthSecond, LedgerCalendar::kLastMonthSecond, 0, -1,
                                   951782399, 951782400, 4107542399}; // 2000-02-29, 2100-02-28
    for (qint64 s = LedgerCalendar::kFirstMonthSecond; s <= LedgerCalendar::kLastMonthSecond; s += 2311111)
        seconds.push_back(s);
    for (const qint64 s : seconds) {
        const qint64 sqliteMonth =
            sqlite.select(QStringLiteral("SELECT CAST(strftime('%s', ?, 'unixepoch', 'start of month') AS INTEGER)"),
                          {s})
                .at(0)
                .at(0)
                .toInt();
        ASSERT_EQ(LedgerCalendar::monthStart(s), sqliteMonth) << s;
        const qint64 next = LedgerCalendar::nextMonthStart(s);
        ASSERT_GT(next, s);
        ASSERT_EQ(LedgerCalendar::monthStart(next - 1), sqliteMonth) << s;
        if (next <= LedgerCalendar::kLastMonthSecond)
            ASSERT_EQ(LedgerCalendar::monthStart(next), next) << s;
    }
    for (const qint64 s : {LedgerCalendar::kFirstMonthSecond - 1, LedgerCalendar::kLastMonthSecond + 1,
                           qint64(9e15), qint64(-9e15)}) {
        const qint64 day = s - ((s % 86400) + 86400) % 86400;
        EXPECT_EQ(LedgerCalendar::monthStart(s), day) << s;
        EXPECT_EQ(LedgerCalendar::nextMonthStart(s), day + 86400) << s;
    }
}

TEST(TextIndex, NumbersKeysInOrderAndFindsThemAfterGrowing) {
    TextIndex index;
    std::vector<std::string> keys;
    for (int i = 0; i < 5000; ++i)
        keys.push_back(QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString());
    keys.push_back(""); // an empty key is a key like any other
    for (size_t i = 0; i < keys.size(); ++i)
        ASSERT_EQ(index.intern(keys[i]), static_cast<int>(i));
    EXPECT_EQ(index.intern(keys[42]), 42);
    EXPECT_EQ(index.size(), static_cast<int>(keys.size()));
    for (size_t i = 0; i < keys.size(); ++i) {
        ASSERT_EQ(index.find(keys[i]), static_cast<int>(i));
        ASSERT_EQ(index.key(static_cast<int>(i)), keys[i]);
    }
    EXPECT_EQ(index.find("not-a-key"), -1);
}
