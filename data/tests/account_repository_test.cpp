// The chart of accounts: code ranges and the next-code suggestion, the
// classification kept in step with the account type on create and update, the
// company check, search, and writes refused by the table's keys.
#include "database/database_errors.h"
#include "ledger_fixture.h"
#include "repositories/account_repository.h"
#include "test_support.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::at;

namespace {

// Exercises the account repository against a test database, with a clock that moves when a test
// tells it to. The fixture's helpers create accounts with predictable names, and the tests then
// compare what the repository returns with what the database holds. Company "t1" is the usual
// owner, while "t2" serves to show that codes, lists and lookups stay apart between companies.
// Deleted accounts are made by setting deletedAt directly through the table, not through the
// repository.
class LedgerAccountsChart : public tamvoria::test::DbTest {
  protected:
    // The base set-up comes first because the repository is built on its database. The repository
    // also gets the fixture's clock, so advancing that clock in a test changes the times it
    // writes.
    void SetUp() override {
        DbTest::SetUp();
        repo = std::make_unique<AccountRepository>(*db, clock);
    }

    // The result is dereferenced without a check, so the code must be that of an account type
    // already in the database.
    qint64 typeId(const char* code) {
        return db->accountTypes()
            .selectOne(QStringLiteral("WHERE code = ?"), {QString::fromLatin1(code)})
            ->id;
    }

    // Values left out get fixed forms that later tests rely on: code "1100" gives the English name
    // "Account 1100", the matching Arabic name and the description "note". An empty nameEn counts
    // as left out.
    Account create(const char* type, const QString& code,
                   std::optional<QString> classification = std::nullopt,
                   const QString& tenant = QStringLiteral("t1"), const QString& nameEn = {}) {
        return repo->createAccount({.accountTypeId = typeId(type),
                                    .code = code,
                                    .nameAr = QStringLiteral(u"حساب ") + code,
                                    .nameEn = nameEn.isEmpty() ? QStringLiteral("Account ") + code : nameEn,
                                    .tenantId = tenant,
                                    .classification = std::move(classification),
                                    .description = QStringLiteral("note")});
    }

    // Keeps the order of the input, so comparing the result also checks the sorting of a list.
    QStringList codesOf(const std::vector<Account>& accounts) {
        QStringList codes;
        for (const auto& a : accounts)
            codes << a.code;
        return codes;
    }

    // Declared before the repository, so it is destroyed after it. It stands still between
    // explicit advances, which lets tests compare timestamps for equality.
    FixedClock clock{at(2024, 6, 1, 9, 30)};
    std::unique_ptr<AccountRepository> repo;
};

} // namespace

// Classification splits the range for assets and liabilities alone, and a value other than
// "non_current" gives the lower half, as "x" does here. Types are matched by exact case, and an
// unknown or empty one gets the expense range, so "Asset" yields 5000 to 5999.
TEST(LedgerAccountsCodeRange, RangesFollowTypeAndClassification) {
    const std::optional<QString> none;
    const std::optional<QString> nonCurrent = QStringLiteral("non_current");
    const std::optional<QString> current = QStringLiteral("current");
    const struct {
        const char* type;
        std::optional<QString> classification;
        int lowest, highest;
    } cases[] = {
        {"asset", none, 1000, 1499},
        {"asset", current, 1000, 1499},
        {"asset", QStringLiteral("x"), 1000, 1499},
        {"asset", nonCurrent, 1500, 1999},
        {"liability", none, 2000, 2499},
        {"liability", nonCurrent, 2500, 2999},
        {"equity", nonCurrent, 3000, 3999},
        {"revenue", none, 4000, 4999},
        {"expense", nonCurrent, 5000, 5999},
        {"Asset", none, 5000, 5999},
        {"", none, 5000, 5999},
    };
    for (const auto& c : cases) {
        const auto [lowest, highest] = accountCodeRange(QString::fromLatin1(c.type), c.classification);
        EXPECT_EQ(lowest, c.lowest) << c.type;
        EXPECT_EQ(highest, c.highest) << c.type;
    }
    // These are the same two types whose ranges are split above; the check is case-sensitive too,
    // so "ASSET" has no classification.
    EXPECT_TRUE(accountTypeHasClassification(QStringLiteral("asset")));
    EXPECT_TRUE(accountTypeHasClassification(QStringLiteral("liability")));
    for (const char* other : {"equity", "revenue", "expense", "ASSET", ""})
        EXPECT_FALSE(accountTypeHasClassification(QString::fromLatin1(other))) << other;
}

// The suggestion is the highest counted code in the range plus ten: with 1400 as the highest
// current asset, it is 1410.
TEST_F(LedgerAccountsChart, SuggestedCodeStaysInsideTheRange) {
    for (const char* code : {"1100", "1110", "1200", "1250", "1400", "1510"})
        create("asset", QString::fromLatin1(code));
    // Codes that are not whole numbers, deleted accounts and other companies do not count.
    create("asset", QStringLiteral("1450.5"));
    // Each code that must not count is above 1400. Were 1470 counted, for example, the suggestion
    // would be 1480 instead of 1410.
    create("asset", QStringLiteral("14A0"));
    create("asset", QStringLiteral(" 1460"));
    // Created live and then marked deleted, because the create request used here carries no
    // deletion time.
    const Account deleted = create("asset", QStringLiteral("1470"));
    db->accounts().update(AccountsCompanion().set(&Account::deletedAt, atNoon(2024, 5, 1)),
                          QStringLiteral("id = ?"), {deleted.id});
    create("asset", QStringLiteral("1480"), std::nullopt, QStringLiteral("t2"));
    create("liability", QStringLiteral("2100"));

    const std::optional<QString> nonCurrent = QStringLiteral("non_current");
    const struct {
        const char* type;
        std::optional<QString> classification;
        const char* expected;
    } cases[] = {
        {"asset", std::nullopt, "1410"}, // 1510 lies in the non-current range
        {"asset", nonCurrent, "1520"},     {"liability", std::nullopt, "2110"},
        {"liability", nonCurrent, "2500"}, // empty range: its lowest code
        {"equity", std::nullopt, "3000"},  {"expense", nonCurrent, "5010"}, // 5000 belongs to the system
    };
    for (const auto& c : cases)
        EXPECT_EQ(repo->suggestNextCode(QStringLiteral("t1"), QString::fromLatin1(c.type), c.classification),
                  QString::fromLatin1(c.expected))
            << c.type;
    // For its own company, 1480 does count and leads to 1490, so the row ignored above was a valid
    // one.
    EXPECT_EQ(repo->suggestNextCode(QStringLiteral("t2"), QStringLiteral("asset"), std::nullopt),
              QStringLiteral("1490"));
}

// Ten above 1495 is 1505, which is past the end of the range at 1499. The search then goes down
// from the top: 1499 is free at first, and once it is taken the next suggestion is 1498.
TEST_F(LedgerAccountsChart, AtTheTopOfTheRangeTheSuggestionIsTheHighestFreeCode) {
    create("asset", QStringLiteral("1495"));
    EXPECT_EQ(repo->suggestNextCode(QStringLiteral("t1"), QStringLiteral("asset"), std::nullopt),
              QStringLiteral("1499"));
    create("asset", QStringLiteral("1499"));
    EXPECT_EQ(repo->suggestNextCode(QStringLiteral("t1"), QStringLiteral("asset"), std::nullopt),
              QStringLiteral("1498"));
}

// Accepting the suggestion must never make a new account the one the
// automatic postings name, nor fail on a code the company holds.
TEST_F(LedgerAccountsChart, TheSuggestionSkipsSystemCodesAndCodesInUse) {
    // Steps of ten continue until a code is neither a system code nor in use. From 1090 the steps
    // 1100 and 1110 are passed over, giving 1120. A deleted account doesn't raise the highest code
    // but still holds its own, so 1000 live and 1010 deleted give 1020.
    const struct {
        const char* type;
        QStringList live;
        QStringList deleted;
        const char* expected;
    } cases[] = {
        {"expense", {}, {}, "5010"},
        {"revenue", {}, {}, "4010"},
        {"expense", {QStringLiteral("5200")}, {}, "5220"},
        {"asset", {QStringLiteral("1090")}, {}, "1120"},
        {"asset", {QStringLiteral("1000")}, {QStringLiteral("1010")}, "1020"},
        {"expense", {QStringLiteral("5390")}, {}, "5400"},
    };
    int n = 0;
    for (const auto& c : cases) {
        // A company of its own for each case, "c1", "c2" and so on, keeps the codes of one case
        // from affecting the next.
        const QString company = QStringLiteral("c%1").arg(++n);
        for (const QString& code : c.live)
            create(c.type, code, std::nullopt, company);
        for (const QString& code : c.deleted)
            db->accounts().update(AccountsCompanion().set(&Account::deletedAt, atNoon(2024, 5, 1)),
                                  QStringLiteral("id = ?"), {create(c.type, code, std::nullopt, company).id});
        const QString suggested =
            repo->suggestNextCode(company, QString::fromLatin1(c.type), std::nullopt);
        EXPECT_EQ(suggested, QString::fromLatin1(c.expected)) << c.type << " " << n;
        // Checks the rule itself besides the expected number, so a wrong entry in the table of
        // cases can't hide a system code.
        EXPECT_FALSE(isSystemAccountCode(suggested));
    }
}

// For assets and liabilities "non_current" is kept and anything else, including a missing value or
// "NON_CURRENT", is stored as "current". The other types store null whatever was requested.
TEST_F(LedgerAccountsChart, CreateStoresTheRowWithTheClassificationOfItsType) {
    const std::optional<QString> none;
    const struct {
        const char* type;
        std::optional<QString> requested;
        std::optional<QString> stored;
    } cases[] = {
        {"asset", none, QStringLiteral("current")},
        {"asset", QStringLiteral("long-term"), QStringLiteral("current")},
        {"asset", QStringLiteral("non_current"), QStringLiteral("non_current")},
        {"liability", QStringLiteral("non_current"), QStringLiteral("non_current")},
        {"liability", QStringLiteral("NON_CURRENT"), QStringLiteral("current")},
        {"equity", QStringLiteral("current"), none},
        {"revenue", QStringLiteral("non_current"), none},
        {"expense", QStringLiteral("non_current"), none},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Codes from 7001 up are distinct within the company and lie outside the ranges of all the
        // types, so creating an account doesn't require its code to fit its type.
        const Account a = create(c.type, QString::number(7000 + ++n), c.requested);
        EXPECT_EQ(a.classification, c.stored) << c.type;
        // Reads the row again, since the returned account alone wouldn't prove what was stored.
        EXPECT_EQ(db->getAccountById(a.id)->classification, c.stored) << c.type;
    }

    const Account a = create("asset", QStringLiteral("1100"));
    // 36 characters is the length of a UUID written with hyphens and without braces.
    EXPECT_EQ(a.id.size(), 36);
    EXPECT_EQ(a.tenantId, QStringLiteral("t1"));
    EXPECT_EQ(a.accountTypeId, typeId("asset"));
    EXPECT_EQ(a.nameEn, QStringLiteral("Account 1100"));
    EXPECT_EQ(a.nameAr, QStringLiteral(u"حساب 1100"));
    EXPECT_EQ(a.description, QStringLiteral("note"));
    EXPECT_EQ(a.parentId, std::nullopt);
    EXPECT_EQ(a.level, 0);
    EXPECT_TRUE(a.isActive);
    EXPECT_FALSE(a.isSystem);
    EXPECT_FALSE(a.isHeader);
    EXPECT_FALSE(a.isSynced);
    EXPECT_EQ(a.serverVersion, 0);
    // Both times come from the injected clock, so a new account starts with equal creation and
    // update times.
    EXPECT_EQ(a.createdAt, clock.now());
    EXPECT_EQ(a.updatedAt, clock.now());
    EXPECT_EQ(a.deletedAt, std::nullopt);

    // A type id that matches no row keeps no classification; the account is still stored.
    const Account orphan = repo->createAccount({.accountTypeId = 99,
                                                .code = QStringLiteral("9000"),
                                                .nameEn = QStringLiteral("Orphan"),
                                                .tenantId = QStringLiteral("t1"),
                                                .classification = QStringLiteral("non_current")});
    EXPECT_EQ(orphan.classification, std::nullopt);
    // A name left out of the request is stored as null, not as an empty string.
    EXPECT_EQ(orphan.nameAr, std::nullopt);
}

// A code is unique within a company across account types, so an expense can't reuse the code of an
// asset. The same code in another company is accepted, which is why two rows remain at the end.
TEST_F(LedgerAccountsChart, CreateRefusedByTheTableWritesNothing) {
    create("asset", QStringLiteral("1100"));
    EXPECT_THROW(create("expense", QStringLiteral("1100")), DatabaseError);
    // The code has 21 characters and is refused for its length, with a different expected error
    // from the duplicate above.
    EXPECT_THROW(create("asset", QStringLiteral("123456789012345678901")), InvalidDataError);
    EXPECT_NO_THROW(create("asset", QStringLiteral("1100"), std::nullopt, QStringLiteral("t2")));
    EXPECT_EQ(db->accounts().select().size(), 2u);

    // Inside a caller's transaction that fails later, the created account goes too.
    EXPECT_THROW(db->transaction([&] {
        // This insert succeeds by itself; the exception after it must undo it, so creating an
        // account has to take part in the caller's transaction and not commit on its own.
        create("asset", QStringLiteral("1200"));
        throw AppException(QStringLiteral("later step failed"));
    }),
                 AppException);
    EXPECT_EQ(db->accounts().select().size(), 2u);
}

// An update request has no account type, so the classification is settled against the type already
// stored. Leaving it out keeps the present value, while giving an unknown one sets "current".
TEST_F(LedgerAccountsChart, UpdateKeepsTypeAndResolvesClassificationAgainstIt) {
    const Account loan = create("liability", QStringLiteral("2510"), QStringLiteral("non_current"));
    const Account capital = create("equity", QStringLiteral("3100"));
    const Account bank = create("asset", QStringLiteral("1110"));
    // Moves the time on by an hour so that an updated row can be told from a new one: createdAt
    // must stay and updatedAt must change.
    clock.advanceSecs(3600);

    // No classification given: the liability keeps "non_current"; description kept;
    // no Arabic name clears it.
    const Account l = repo->updateAccount({.code = QStringLiteral("2520"),
                                           .id = loan.id,
                                           .nameEn = QStringLiteral("Bank loan"),
                                           .tenantId = QStringLiteral("t1")});
    EXPECT_EQ(l.classification, QStringLiteral("non_current"));
    EXPECT_EQ(l.code, QStringLiteral("2520"));
    EXPECT_EQ(l.nameEn, QStringLiteral("Bank loan"));
    EXPECT_EQ(l.nameAr, std::nullopt);
    EXPECT_EQ(l.description, QStringLiteral("note"));
    EXPECT_EQ(l.accountTypeId, typeId("liability"));
    EXPECT_EQ(l.createdAt, loan.createdAt);
    EXPECT_EQ(l.updatedAt, clock.now());
    // Compares whole rows, which shows that the returned account equals the stored one in every
    // field.
    EXPECT_EQ(*db->getAccountById(loan.id), l);

    // Equity has no classification, so the requested "non_current" is dropped and null stays.
    const Account c = repo->updateAccount({.classification = QStringLiteral("non_current"),
                                           .code = capital.code,
                                           .description = QStringLiteral("owners"),
                                           .id = capital.id,
                                           .nameAr = QStringLiteral(u"رأس المال"),
                                           .nameEn = capital.nameEn});
    EXPECT_EQ(c.classification, std::nullopt);
    EXPECT_EQ(c.description, QStringLiteral("owners"));
    EXPECT_EQ(c.nameAr, QStringLiteral(u"رأس المال"));

    const Account b = repo->updateAccount({.classification = QStringLiteral("non_current"),
                                           .code = bank.code,
                                           .id = bank.id,
                                           .nameEn = bank.nameEn});
    EXPECT_EQ(b.classification, QStringLiteral("non_current"));
    // The asset was "non_current" a moment ago, so "other" replaces the old value with "current"
    // instead of leaving it alone.
    const Account b2 = repo->updateAccount(
        {.classification = QStringLiteral("other"), .code = bank.code, .id = bank.id, .nameEn = bank.nameEn});
    EXPECT_EQ(b2.classification, QStringLiteral("current"));

    // A synced row becomes unsynced again; its active flag and sync version stay.
    db->accounts().update(AccountsCompanion().set(&Account::isSynced, true).set(&Account::isActive, false),
                          QStringLiteral("id = ?"), {bank.id});
    const Account b3 = repo->updateAccount({.code = bank.code, .id = bank.id, .nameEn = bank.nameEn});
    EXPECT_FALSE(b3.isSynced);
    EXPECT_FALSE(b3.isActive);
}

// A read that names the wrong company throws, while a read of an unknown id returns no value. An
// update throws the same message in both cases.
TEST_F(LedgerAccountsChart, AnotherCompanysAccountIsNotFound) {
    const Account foreign = create("asset", QStringLiteral("1100"), std::nullopt, QStringLiteral("t2"));
    const QString notFound = QStringLiteral(u"الحساب غير موجود");
    auto messageOf = [](auto&& f) {
        try {
            f();
        } catch (const AppException& e) {
            return e.message();
        }
        // Reached when nothing was thrown; the null string differs from the expected message, so a
        // missing exception fails the comparison.
        return QString();
    };
    EXPECT_EQ(messageOf([&] { repo->getAccountById(foreign.id, QStringLiteral("t1")); }), notFound);
    EXPECT_EQ(messageOf([&] {
                  repo->updateAccount({.code = QStringLiteral("1111"),
                                       .id = foreign.id,
                                       .nameEn = QStringLiteral("x"),
                                       .tenantId = QStringLiteral("t1")});
              }),
              notFound);
    EXPECT_EQ(messageOf([&] {
                  repo->updateAccount({.code = QStringLiteral("1"),
                                       .id = QStringLiteral("nope"),
                                       .nameEn = QStringLiteral("x")});
              }),
              notFound);
    // The refused update asked for code 1111, so finding 1100 shows that the company check came
    // before any lasting write.
    EXPECT_EQ(db->getAccountById(foreign.id)->code, QStringLiteral("1100"));

    // Without a company argument the id alone decides, and the account of "t2" is returned.
    EXPECT_EQ(repo->getAccountById(foreign.id)->id, foreign.id);
    EXPECT_EQ(repo->getAccountById(foreign.id, QStringLiteral("t2"))->id, foreign.id);
    EXPECT_EQ(repo->getAccountById(QStringLiteral("nope"), QStringLiteral("t1")), std::nullopt);

    // Deleted rows are still read by id, but not listed.
    db->accounts().update(AccountsCompanion().set(&Account::deletedAt, atNoon(2024, 5, 1)),
                          QStringLiteral("id = ?"), {foreign.id});
    EXPECT_TRUE(repo->getAccountById(foreign.id).has_value());
    EXPECT_TRUE(repo->getAccounts(QStringLiteral("t2")).empty());
}

// The duplicate code is refused and the update has no partial effect: the English name sent with
// it isn't stored either.
TEST_F(LedgerAccountsChart, UpdateToACodeInUseIsRefused) {
    create("asset", QStringLiteral("1120"));
    const Account bank = create("asset", QStringLiteral("1130"));
    EXPECT_THROW(repo->updateAccount(
                     {.code = QStringLiteral("1120"), .id = bank.id, .nameEn = QStringLiteral("Bank")}),
                 DatabaseError);
    EXPECT_EQ(db->getAccountById(bank.id)->code, QStringLiteral("1130"));
    EXPECT_EQ(db->getAccountById(bank.id)->nameEn, QStringLiteral("Account 1130"));
}

// A search matches anywhere in a code or name and ignores the case of Latin letters, so "11" finds
// 1011 as well as 1100. Code 1101 of "t2" and the deleted 1130 would match both "cash" and "11",
// but must stay out.
TEST_F(LedgerAccountsChart, ListsAndSearchesTheCompanysLiveAccountsInCodeOrder) {
    create("asset", QStringLiteral("1100"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Cash"));
    create("asset", QStringLiteral("1120"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Petty Cash"));
    create("asset", QStringLiteral("1011"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Bank"));
    create("revenue", QStringLiteral("4100"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Sales"));
    create("asset", QStringLiteral("10000"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Cashbox"));
    create("asset", QStringLiteral("1101"), std::nullopt, QStringLiteral("t2"), QStringLiteral("Cash"));
    const Account gone = create("asset", QStringLiteral("1130"), std::nullopt, QStringLiteral("t1"),
                                QStringLiteral("Old cash"));
    db->accounts().update(AccountsCompanion().set(&Account::deletedAt, atNoon(2024, 5, 1)),
                          QStringLiteral("id = ?"), {gone.id});

    // Text order of codes, not numeric.
    EXPECT_EQ(codesOf(repo->getAccounts(QStringLiteral("t1"))),
              QStringList({"10000", "1011", "1100", "1120", "4100"}));
    // As a wildcard pattern "s_l" would match "Sales" and "c%" would match "Cash"; taken as typed
    // they match nothing. An empty query lists all live accounts of the company.
    const struct {
        const char* query;
        QStringList codes;
    } cases[] = {
        {"cash", {"10000", "1100", "1120"}},
        {"CASH", {"10000", "1100", "1120"}},
        {"11", {"1011", "1100", "1120"}},
        {"s_l", {}}, // "_" and "%" are plain characters
        {"c%", {}},
        {"", {"10000", "1011", "1100", "1120", "4100"}},
        {"nothing", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesOf(repo->searchAccounts(QStringLiteral("t1"), QString::fromLatin1(c.query))), c.codes)
            << c.query;
    // This text occurs in the Arabic name alone, so the match proves that this name is searched
    // too.
    EXPECT_EQ(codesOf(repo->searchAccounts(QStringLiteral("t1"), QStringLiteral(u"حساب 41"))),
              QStringList({"4100"}));

    QStringList typeCodes;
    for (const auto& t : repo->getAccountTypes())
        typeCodes << t.code;
    // The types come in this fixed order, which is not alphabetical.
    EXPECT_EQ(typeCodes, QStringList({"asset", "liability", "equity", "revenue", "expense"}));
}

// As a wildcard, "50%" would also find "Discount 500", and a lone "%" would find all three
// accounts. Each query must return the one account whose name contains the characters themselves.
TEST_F(LedgerAccountsChart, SearchTakesPercentAndUnderscoreAsTyped) {
    create("expense", QStringLiteral("5400"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Discount 50%"));
    create("expense", QStringLiteral("5410"), std::nullopt, QStringLiteral("t1"), QStringLiteral("Discount 500"));
    create("expense", QStringLiteral("5420"), std::nullopt, QStringLiteral("t1"), QStringLiteral("sales_tax"));
    EXPECT_EQ(codesOf(repo->searchAccounts(QStringLiteral("t1"), QStringLiteral("50%"))), QStringList({"5400"}));
    EXPECT_EQ(codesOf(repo->searchAccounts(QStringLiteral("t1"), QStringLiteral("s_t"))), QStringList({"5420"}));
    EXPECT_EQ(codesOf(repo->searchAccounts(QStringLiteral("t1"), QStringLiteral("%"))), QStringList({"5400"}));
}

// The automatic postings find the fixed accounts by code, so their codes stay;
// their names and descriptions change like any account's.
TEST_F(LedgerAccountsChart, AFixedAccountKeepsItsCode) {
    // 1100 is a system code and 1120 is not, so the two accounts show both sides of the rule.
    const Account cash = create("asset", QStringLiteral("1100"));
    const Account own = create("asset", QStringLiteral("1120"));
    try {
        repo->updateAccount({.code = QStringLiteral("1101"), .id = cash.id, .nameEn = QStringLiteral("Cash")});
        // Reached if the update doesn't throw. The try block is used so that the message can be
        // checked as well as the exception.
        ADD_FAILURE() << "a fixed account's code changed";
    } catch (const AppException& e) {
        EXPECT_EQ(e.message(), QStringLiteral(u"لا يمكن تغيير رقم حساب من حسابات النظام"));
    }
    EXPECT_EQ(db->getAccountById(cash.id)->code, QStringLiteral("1100"));

    // Sending the present code again isn't a change, so a fixed account can be renamed with a
    // request that repeats 1100.
    const Account renamed = repo->updateAccount({.code = QStringLiteral("1100"),
                                                 .id = cash.id,
                                                 .nameAr = QStringLiteral(u"الخزنة"),
                                                 .nameEn = QStringLiteral("Till")});
    EXPECT_EQ(renamed.nameAr, QStringLiteral(u"الخزنة"));
    EXPECT_EQ(renamed.code, QStringLiteral("1100"));
    EXPECT_EQ(repo->updateAccount({.code = QStringLiteral("1130"), .id = own.id, .nameEn = QStringLiteral("Own")})
                  .code,
              QStringLiteral("1130"));
    // 5390 is a system code that the suggestion test also uses as a starting point, where it
    // counts as the highest code and leads to 5400.
    EXPECT_TRUE(isSystemAccountCode(QStringLiteral("5390")));
    EXPECT_FALSE(isSystemAccountCode(QStringLiteral("1120")));
}
