// The parties' providers over a temporary database: the contact list follows
// contact writes and no others, balances and totals follow debt writes, look-ups
// by id stay inside the company, and only exactly pending transfers are pending.
#include "provider_test_support.h"
#include "providers/party_providers.h"
#include "repositories/bank_transaction_repository.h"
#include "services/debt_service.h"

namespace tamvoria::test {
namespace party_providers_tests {

// Each helper writes through the container's own repository or service, the path the providers are
// meant to follow. Company t1 is the one under test and t2 is the other one, so a test names t2
// explicitly when it wants rows that must stay out.
class PartyProvidersTest : public ContainerTest {
  protected:
    AppDatabase& database() { return c().read(databaseProvider); }

    Contact contact(const QString& name, const QString& type = QStringLiteral("customer"),
                    const QString& tenant = QStringLiteral("t1")) {
        return c()
            .read(contactRepositoryProvider)
            .createContact({.tenantId = tenant, .name = name, .contactType = type});
    }
    // The company comes from the contact, not from a parameter, so a debt made for a t2 contact
    // lands in t2. The currency is the same for every debt made here, which lets the tests add
    // amounts without a rate.
    Debt debt(const Contact& who, double amount, const QString& type = QStringLiteral("receivable")) {
        return c()
            .read(debtServiceProvider)
            .createManualDebt({.terms = {.tenantId = who.tenantId,
                                         .contactId = who.id,
                                         .debtType = type,
                                         .amount = amount,
                                         .currency = QStringLiteral("SDG"),
                                         .debtDate = at(2025, 2, 20)}});
    }
    // Only the debt's id and company are read from d, so a copy taken before earlier payments
    // still works here.
    void pay(const Debt& d, double amount) {
        c().read(debtServiceProvider)
            .recordManualPayment({.tenantId = d.tenantId,
                                  .debtId = d.id,
                                  .amount = amount,
                                  .paymentMethod = QStringLiteral("cash")});
    }
};

TEST_F(PartyProvidersTest, TheContactListFollowsContactWritesAndNoOthers) {
    // Counts the states that are not loading, so a rerun adds one when it answers and nothing
    // while it is under way.
    int published = 0;
    auto sub = c().listen(contactsProvider, [&](const AsyncValue<std::vector<Contact>>& v) {
        if (!v.isLoading())
            ++published;
    });
    // Comparing addresses shows that the two names are one provider object, not two that happen to
    // give equal lists.
    EXPECT_EQ(&contactsProvider, &allContactsProvider);
    // The first, empty answer has to be in before any contact is written, or the count could not
    // tell it from an answer to a write.
    ASSERT_TRUE(waitUntil([&] { return published == 1; }));
    EXPECT_TRUE(c().read(contactsProvider).value().empty());

    // Written in reverse order of name, so Amna at the front further down comes from sorting and
    // not from the order of insertion.
    contact(QStringLiteral("Zeinab"));
    contact(QStringLiteral("Amna"));
    contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2"));
    ASSERT_TRUE(waitUntil([&] { return c().read(contactsProvider).value().size() == 2; }));
    EXPECT_EQ(c().read(contactsProvider).value().front().name, QStringLiteral("Amna"));
    drain(); // the list's last run for the other company's contact
    // Taken after the drain: a run still on its way would otherwise raise the count later and look
    // like an answer to the settings write.
    const int afterContacts = published;

    // A settings write moves the revision counter, and so the statistics, but not the list.
    auto stats = c().listen(contactStatsProvider, [](const AsyncValue<ContactStats>&) {});
    // The statistics must have settled on both contacts first, so that the settings write meets an
    // idle, fully loaded set of providers.
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(contactStatsProvider);
        return v.hasValue() && v.value().total == 2;
    }));
    database().setSetting(QStringLiteral("unrelated"), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return c().read(dataRevisionProvider).hasValue(); }));
    drain(); // every run the write sets off has answered
    EXPECT_EQ(published, afterContacts);
}

// Mona is of type "both" and must show under customers with both her balances, while Bakri, a
// vendor, counts in the totals but not in the customers' list. Receivables are 100 + 20 = 120 and
// payables 30 + 12.5 = 42.5; the 999 of t2 may appear in neither.
TEST_F(PartyProvidersTest, BalancesAndTotalsFollowDebtWrites) {
    const Contact zeinab = contact(QStringLiteral("Zeinab"));
    const Contact mona = contact(QStringLiteral("Mona"), QStringLiteral("both"));
    const Contact bakri = contact(QStringLiteral("Bakri"), QStringLiteral("vendor"));
    const Debt first = debt(zeinab, 100);
    debt(mona, 20);
    debt(mona, 30, QStringLiteral("payable"));
    debt(bakri, 12.5, QStringLiteral("payable"));
    debt(contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2")), 999);

    auto balances = c().listen(contactsWithBalanceProvider(QStringLiteral("customer")),
                               [](const AsyncValue<std::vector<ContactWithBalance>>&) {});
    auto totals = c().listen(debtTotalsProvider, [](const AsyncValue<DebtTotals>&) {});
    auto receivables = c().listen(debtsProvider(QStringLiteral("receivable")),
                                  [](const AsyncValue<std::vector<DebtWithContact>>&) {});
    // Reads the provider anew at each call and keeps its order, so the comparisons below also
    // check that Mona comes before Zeinab.
    const auto shown = [&] {
        std::vector<std::tuple<QString, double, double>> out;
        for (const auto& item : c().read(contactsWithBalanceProvider(QStringLiteral("customer"))).value())
            out.emplace_back(item.contact.name, item.receivableBalance, item.payableBalance);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return !c().read(debtTotalsProvider).isLoading(); }));
    ASSERT_TRUE(waitUntil([&] { return c().read(debtsProvider(QStringLiteral("receivable"))).hasValue(); }));
    EXPECT_EQ(shown(),
              (std::vector<std::tuple<QString, double, double>>{{"Mona", 20, 30}, {"Zeinab", 100, 0}}));
    EXPECT_DOUBLE_EQ(c().read(debtTotalsProvider).value().totalReceivables, 120);
    EXPECT_DOUBLE_EQ(c().read(debtTotalsProvider).value().totalPayables, 42.5);
    EXPECT_EQ(c().read(debtsProvider(QStringLiteral("receivable"))).value().size(), 2u);

    // Zeinab pays 25 of her 100: her balance and the totals follow.
    pay(first, 25);
    // 120 - 25 = 95, a whole number that a double holds exactly, so plain equality works as the
    // condition to wait for.
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(debtTotalsProvider);
        return !v.isLoading() && v.value().totalReceivables == 95;
    }));
    // The balances are a provider of their own and may answer later than the totals, hence a
    // second wait.
    ASSERT_TRUE(waitUntil(
        [&] { return !c().read(contactsWithBalanceProvider(QStringLiteral("customer"))).isLoading(); }));
    EXPECT_EQ(shown(),
              (std::vector<std::tuple<QString, double, double>>{{"Mona", 20, 30}, {"Zeinab", 75, 0}}));
    // Without a type the list is not narrowed: Zeinab, Mona and Bakri, but still not the contact
    // of t2.
    const auto all = settled(c(), contactsWithBalanceProvider(std::nullopt)).value();
    EXPECT_EQ(all.size(), 3u);
}

TEST_F(PartyProvidersTest, LookUpsByIdStayInsideTheCompany) {
    const Contact own = contact(QStringLiteral("Zeinab"));
    const Contact other =
        contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2"));
    debt(own, 40);
    debt(other, 70);

    const auto mine = settled(c(), contactWithBalanceProvider(own.id)).value();
    ASSERT_TRUE(mine.has_value());
    EXPECT_DOUBLE_EQ(mine->receivableBalance, 40);
    EXPECT_EQ(settled(c(), contactStatementProvider(own.id)).value().size(), 1u);

    // This contact exists and owes 70, yet the answer is the same as for an id nobody has, so a
    // caller cannot tell the two apart.
    EXPECT_EQ(settled(c(), contactWithBalanceProvider(other.id)).value(), std::nullopt);
    EXPECT_TRUE(settled(c(), contactStatementProvider(other.id)).value().empty());
    EXPECT_EQ(settled(c(), contactWithBalanceProvider(QStringLiteral("nobody"))).value(), std::nullopt);
}

TEST_F(PartyProvidersTest, OnlyExactlyPendingTransfersArePending) {
    BankTransactionRepository& transfers = c().read(bankTransactionRepositoryProvider);
    const char* references[] = {"100", "200", "300"};
    for (const char* reference : references)
        transfers.createTransaction({.amount = 50,
                                     .referenceNumber = QString::fromLatin1(reference),
                                     .tenantId = QStringLiteral("t1")});
    // Accepted transfers are stored verified; older rows may still wait.
    database().execute(
        QStringLiteral("UPDATE bank_transactions SET status = 'pending' WHERE reference_number = '100'"));
    // Differs from the first only in its capital letter, so a comparison that ignored case would
    // return two rows. The transfer 300 keeps the status it was created with and must stay out as
    // well.
    database().execute(
        QStringLiteral("UPDATE bank_transactions SET status = 'Pending' WHERE reference_number = '200'"));
    const auto pending = settled(c(), pendingBankTransactionsProvider).value();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending.front().referenceNumber, QStringLiteral("100"));
}

} // namespace party_providers_tests
} // namespace tamvoria::test
