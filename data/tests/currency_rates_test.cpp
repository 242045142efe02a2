// Exchange rates: the order in which rateFor answers (base currency, the
// caller's rate, the direct pair, the inverse pair, the error), the base
// currency of a company, and the rate register of the exchange-rate screens.
#include "database/database_errors.h"
#include "ledger_fixture.h"
#include "repositories/currency_repository.h"
#include "services/currency_rates.h"
#include "tables/tenants.h"
#include "test_support.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::at;

namespace {

class LedgerAccountsRates : public tamvoria::test::DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        saveTenant("t1", "SDG");
        rates = std::make_unique<CurrencyRates>(*db);
        repo = std::make_unique<CurrencyRepository>(*db, clock);
    }
    void saveTenant(const char* id, const char* currency) {
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, QString::fromLatin1(id))
                           .set(&Tenant::companyName, QString::fromLatin1(id))
                           .set(&Tenant::currency, QString::fromLatin1(currency))
                           .set(&Tenant::createdAt, atNoon(2024, 1, 1))
                           .set(&Tenant::updatedAt, atNoon(2024, 1, 1)));
    }
    // Recorded through the repository; the clock stamps created_at, one second later each time.
    ExchangeRate record(const char* from, const char* to, double rate, const QDateTime& effective,
                        const char* tenant = "t1") {
        clock.advanceSecs(1);
        return repo->recordRate({.effectiveDate = effective,
                                 .fromCurrency = QString::fromLatin1(from),
                                 .tenantId = QString::fromLatin1(tenant),
                                 .toCurrency = QString::fromLatin1(to),
                                 .rate = rate});
    }
    double usd(const QDateTime& day, std::optional<double> preferred = std::nullopt) {
        return rates->rateFor(QStringLiteral("t1"), QStringLiteral("USD"), day, preferred);
    }
    void softDelete(const QString& id) {
        db->exchangeRates().update(ExchangeRatesCompanion().set(&ExchangeRate::deletedAt, atNoon(2024, 2, 1)),
                                   QStringLiteral("id = ?"), {id});
    }

    FixedClock clock{at(2024, 1, 1, 8, 0)};
    std::unique_ptr<CurrencyRates> rates;
    std::unique_ptr<CurrencyRepository> repo;
};

QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const AppException& e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST_F(LedgerAccountsRates, TheRateInForceOnTheDayWinsThenTheLatestOverall) {
    record("USD", "SDG", 600, at(2024, 3, 1, 0, 0));
    record("USD", "SDG", 650, at(2024, 3, 10, 0, 0));
    const struct {
        QDateTime day;
        double rate;
    } cases[] = {
        {atNoon(2024, 3, 5), 600},
        {at(2024, 3, 10, 18, 0), 650},
        {at(2024, 3, 9, 23, 59, 59), 600},
        {atNoon(2024, 2, 20), 650}, // before every rate: the latest overall
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(usd(c.day), c.rate) << c.day.toString(Qt::ISODate).toStdString();

    // The later recording wins between two rows of the same effective date.
    record("USD", "SDG", 655, at(2024, 3, 10, 0, 0));
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 12)), 655);
    // A deleted row is skipped.
    softDelete(record("USD", "SDG", 700, at(2024, 3, 11, 0, 0)).id);
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 12)), 655);
}

TEST_F(LedgerAccountsRates, AnswersComeInTheirOrder) {
    // Base currency: 1 without any rate.
    EXPECT_DOUBLE_EQ(rates->rateFor(QStringLiteral("t1"), QStringLiteral("SDG"), atNoon(2024, 3, 5)), 1.0);

    // Only the inverse pair: its reciprocal.
    record("SDG", "USD", 0.002, at(2024, 3, 1, 0, 0));
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 5)), 500);

    // The direct pair is asked before the inverse one.
    record("USD", "SDG", 600, at(2024, 3, 1, 0, 0));
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 5)), 600);

    // The caller's own rate comes first when above zero; 0 or below is no rate.
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 5), 610), 610);
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 5), 0.0), 600);
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 5), -5.0), 600);

    // A direct rate of zero in force on the day counts as missing: the inverse answers.
    record("USD", "SDG", 0.0, at(2024, 3, 4, 0, 0));
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 5)), 500);
    EXPECT_DOUBLE_EQ(usd(atNoon(2024, 3, 3)), 600);
}

TEST_F(LedgerAccountsRates, NoUsableRateNamesBothCurrencies) {
    saveTenant("t2", "SDG");
    record("USD", "SDG", 600, at(2024, 3, 1, 0, 0), "t2"); // another company's rate is never used
    record("SDG", "USD", -1, at(2024, 3, 1, 0, 0));        // a negative rate counts as missing
    EXPECT_EQ(errorOf([&] { usd(atNoon(2024, 3, 5)); }),
              QStringLiteral(
                  u"لا يوجد سعر صرف لـ USD مقابل SDG. أدخل السعر من شاشة «أسعار الصرف» ثم أعد المحاولة."));
    EXPECT_DOUBLE_EQ(rates->rateFor(QStringLiteral("t2"), QStringLiteral("USD"), atNoon(2024, 3, 5)), 600);
}

TEST_F(LedgerAccountsRates, BaseCurrencyIsTheCompanysElseTheCurrentCompanysElseSdg) {
    saveTenant("t2", "USD");
    EXPECT_EQ(rates->baseCurrency(QStringLiteral("t2")), QStringLiteral("USD"));
    EXPECT_EQ(rates->baseCurrency(QStringLiteral("t1")), QStringLiteral("SDG"));
    db->setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("t2"));
    EXPECT_EQ(rates->baseCurrency(QStringLiteral("unknown")), QStringLiteral("USD"));

    // A company keeping its books in USD converts SDG through the USD -> SDG rows.
    record("USD", "SDG", 500, at(2024, 3, 1, 0, 0), "t2");
    EXPECT_DOUBLE_EQ(rates->rateFor(QStringLiteral("t2"), QStringLiteral("SDG"), atNoon(2024, 3, 5)),
                     1.0 / 500);
    EXPECT_DOUBLE_EQ(rates->rateFor(QStringLiteral("t2"), QStringLiteral("USD"), atNoon(2024, 3, 5)), 1.0);

    db->tenants().deleteWhere();
    EXPECT_EQ(rates->baseCurrency(QStringLiteral("t1")), QStringLiteral("SDG"));
}

TEST_F(LedgerAccountsRates, RegisterRecordsAndListsRates) {
    clock.set(at(2024, 3, 20, 14, 30));
    const ExchangeRate r = repo->recordRate({.effectiveDate = at(2024, 3, 20, 0, 0),
                                             .fromCurrency = QStringLiteral("USD"),
                                             .notes = QStringLiteral("bank board"),
                                             .tenantId = QStringLiteral("t1"),
                                             .toCurrency = QStringLiteral("SDG"),
                                             .rate = 601.5});
    EXPECT_EQ(r.id.size(), 36);
    EXPECT_EQ(r.source, QStringLiteral("manual"));
    EXPECT_EQ(r.notes, QStringLiteral("bank board"));
    EXPECT_EQ(r.createdAt, at(2024, 3, 20, 14, 30));
    EXPECT_EQ(r.effectiveDate, at(2024, 3, 20, 0, 0));
    EXPECT_DOUBLE_EQ(r.rate, 601.5);
    EXPECT_EQ(r.deletedAt, std::nullopt);
    EXPECT_FALSE(r.isSynced);

    // The latest effective date wins for getLatestRate, deleted and future rows included.
    softDelete(record("USD", "SDG", 700, at(2030, 1, 1, 0, 0)).id);
    EXPECT_EQ(repo->getLatestRate(QStringLiteral("t1"), QStringLiteral("USD"), QStringLiteral("SDG")), 700.0);
    EXPECT_EQ(repo->getLatestRate(QStringLiteral("t1"), QStringLiteral("EUR"), QStringLiteral("SDG")),
              std::nullopt);
    EXPECT_EQ(repo->getLatestRate(QStringLiteral("t2"), QStringLiteral("USD"), QStringLiteral("SDG")),
              std::nullopt);

    // The day runs from local 00:00 up to, not including, the next 00:00.
    const QString midnight = record("EUR", "SDG", 650, at(2024, 3, 21, 0, 0)).id;
    const QString evening = record("EUR", "SDG", 651, at(2024, 3, 21, 23, 59, 59)).id;
    record("EUR", "SDG", 652, at(2024, 3, 22, 0, 0));
    softDelete(record("GBP", "SDG", 800, at(2024, 3, 21, 12, 0)).id);
    QStringList ids;
    for (const auto& row : repo->getRatesForDate(QStringLiteral("t1"), at(2024, 3, 21, 15, 0)))
        ids << row.id;
    EXPECT_EQ(ids, QStringList({evening, midnight}));

    // History: at most 50 rows of the pair, latest effective date first.
    for (int i = 0; i < 55; ++i)
        record("AED", "SDG", 160 + i, at(2024, 1, 1, 0, 0).addDays(i));
    const auto history =
        repo->getRateHistory(QStringLiteral("AED"), QStringLiteral("SDG"), QStringLiteral("t1"));
    ASSERT_EQ(history.size(), 50u);
    EXPECT_DOUBLE_EQ(history.front().rate, 214);
    EXPECT_DOUBLE_EQ(history.back().rate, 165);
    EXPECT_EQ(repo->getRateHistory(QStringLiteral("USD"), QStringLiteral("SDG"), QStringLiteral("t1")).size(),
              2u);
}

TEST_F(LedgerAccountsRates, WatchedCurrenciesArriveAtOnceAndAfterEachChange) {
    auto codesOf = [](const std::vector<Currency>& list) {
        QStringList codes;
        for (const auto& c : list)
            codes << c.code;
        return codes;
    };
    const auto seeded = repo->getActiveCurrencies();
    ASSERT_GE(seeded.size(), 2u);
    EXPECT_TRUE(std::is_sorted(seeded.begin(), seeded.end(), [](const Currency& a, const Currency& b) {
        return a.displayOrder < b.displayOrder;
    }));

    const auto watch = repo->watchCurrencies();
    QSignalSpy updated(watch.get(), &QueryWatchBase::updated);
    // A fast first read can be delivered before the spy exists.
    if (!watch->latest()) {
        ASSERT_TRUE(updated.wait(2000));
    }
    ASSERT_TRUE(watch->latest().has_value());
    EXPECT_EQ(codesOf(*watch->latest()), codesOf(seeded));

    const QString dropped = seeded.front().code;
    db->currencies().update(CurrenciesCompanion().set(&Currency::isActive, false), QStringLiteral("code = ?"),
                            {dropped});
    ASSERT_TRUE(updated.wait(2000));
    QStringList expected = codesOf(seeded);
    expected.removeFirst();
    EXPECT_EQ(codesOf(*watch->latest()), expected);

    // A write to another table sends nothing.
    const int before = updated.count();
    record("USD", "SDG", 600, at(2024, 3, 1, 0, 0));
    EXPECT_FALSE(updated.wait(200));
    EXPECT_EQ(updated.count(), before);
}
