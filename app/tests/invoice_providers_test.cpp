// The invoice providers over a temporary database: the invoice list follows a
// sale and not an unrelated write while its figures follow every write, a look-up
// by id stays inside the company, the insurance claims follow an insured sale and
// its collection, a profile switch rebuilds the services but not the repository,
// and without a company every value is empty and nothing is built.
#include "provider_test_support.h"
#include "providers/invoice_providers.h"
#include "repositories/contact_repository.h"
#include "services/collection_service.h"
#include "services/invoice_service.h"
#include "tables/local_profiles.h"

namespace tamvoria::test {
namespace invoice_providers_tests {

// Runs real sales, payments and collections against a test container and checks what the invoice
// providers make of them. Contacts and sales go in through the repository and services the
// container hands out, and results are read back through providers of the same container, so a
// write reaches an assertion only by way of the providers' own updates. Values arrive
// asynchronously, which is why most checks wait for a condition before reading. Two companies
// share the database: "t1", whose data the providers show, and "t2", whose rows must stay out of
// it.
class InvoiceProvidersTest : public ContainerTest {
  protected:
    AppDatabase& database() { return c().read(databaseProvider); }
    // Looked up on each call rather than kept, because a change of the active profile replaces the
    // service instance.
    InvoiceService& invoices() { return c().read(invoiceServiceProvider); }

    Contact contact(const QString& name, const QString& type = QStringLiteral("customer"),
                    const QString& tenant = QStringLiteral("t1")) {
        // The tenant given here also decides where later sales land, since sell() takes its
        // company from the contact.
        return c()
            .read(contactRepositoryProvider)
            .createContact({.tenantId = tenant, .name = name, .contactType = type});
    }
    // A posted sale of free-text lines (no stock), one per price.
    Invoice sell(const Contact& customer, std::vector<double> prices,
                 std::optional<InsuranceSaleInput> insurance = std::nullopt) {
        std::vector<InvoiceLineInput> lines;
        for (double price : prices)
            lines.push_back({.description = QStringLiteral("item"), .quantity = 1, .unitPrice = price});
        // The sale is booked under the customer's own tenant, so selling to a "t2" contact makes a
        // "t2" invoice. No payment is passed, so the whole amount starts out as owed.
        return invoices().createSalesInvoice({.customerId = customer.id,
                                              .currency = QStringLiteral("SDG"),
                                              .insurance = std::move(insurance),
                                              .invoiceDate = clock.now(),
                                              .lines = std::move(lines),
                                              .tenantId = customer.tenantId});
    }
};

TEST_F(InvoiceProvidersTest, TheListFollowsASaleAndNotAnUnrelatedWrite) {
    const Contact amna = contact(QStringLiteral("Amna"));
    int published = 0;
    // Notifications that are still loading are left out of the count, so it rises only when the
    // list answers.
    auto list = c().listen(invoicesProvider, [&](const AsyncValue<std::vector<InvoiceWithDetails>>& v) {
        if (!v.isLoading())
            ++published;
    });
    auto stats = c().listen(invoiceStatsProvider, [](const AsyncValue<InvoiceStats>&) {});
    // Waits for a finished value equal to the expected one. Fields an expected value leaves out
    // keep their defaults.
    const auto statsAre = [&](const InvoiceStats& expected) {
        return waitUntil([&] {
            const auto& v = c().read(invoiceStatsProvider);
            return !v.isLoading() && v.hasValue() && v.value() == expected;
        });
    };
    // The first value has to be there before value() is read below.
    ASSERT_TRUE(waitUntil([&] { return c().read(invoicesProvider).hasValue(); }));
    EXPECT_TRUE(c().read(invoicesProvider).value().empty());
    ASSERT_TRUE(statsAre(InvoiceStats()));

    // 30 + 70 sold on credit; another company's sale counts nowhere here.
    const Invoice sold = sell(amna, {30, 70});
    // Were this sale let in, the list would hold two rows and the sales total would be 600 instead
    // of 100.
    sell(contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2")), {500});
    ASSERT_TRUE(waitUntil([&] { return c().read(invoicesProvider).value().size() == 1; }));
    // This refers into the provider's current value, so it is used up before the next wait, during
    // which a newer list could take its place.
    const InvoiceWithDetails& row = c().read(invoicesProvider).value().front();
    EXPECT_EQ(row.invoice.id, sold.id);
    ASSERT_TRUE(row.contact.has_value());
    EXPECT_EQ(row.contact->name, QStringLiteral("Amna"));
    ASSERT_TRUE(statsAre({.salesTotal = 100, .salesOutstanding = 100}));

    drain(); // the list's last run for the other company's sale
    // Taken after the drain; a late run for the earlier sales would otherwise look like an effect
    // of the settings write.
    const int beforeUnrelated = published;
    database().setSetting(QStringLiteral("unrelated"), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return c().read(dataRevisionProvider).hasValue(); }));
    drain(); // every run the write sets off has answered
    EXPECT_EQ(published, beforeUnrelated);

    // 40 paid: the list shows the new status and the figures what is still owed.
    invoices().recordPayment(sold.id, QStringLiteral("cash"), QStringLiteral("t1"), 40);
    // The payment lowers only what is owed, 100 - 40 = 60; the sales total stays 100.
    ASSERT_TRUE(statsAre({.salesTotal = 100, .salesOutstanding = 60}));
    ASSERT_TRUE(waitUntil([&] {
        return c().read(invoicesProvider).value().front().invoice.status == QStringLiteral("partial");
    }));
    // Shows that the counter does move for a relevant write, which gives the unchanged count above
    // its meaning.
    EXPECT_TRUE(waitUntil([&] { return published > beforeUnrelated; }));
}

TEST_F(InvoiceProvidersTest, ALookUpByIdStaysInsideTheCompany) {
    const Invoice own = sell(contact(QStringLiteral("Amna")), {10, 20, 30});
    const Invoice other =
        sell(contact(QStringLiteral("Elsewhere"), QStringLiteral("customer"), QStringLiteral("t2")), {5});

    // Kept as a copy, so it stays usable after the look-up itself has been dropped.
    const auto mine = settled(c(), invoiceWithLinesProvider(own.id)).value();
    ASSERT_TRUE(mine.has_value());
    EXPECT_EQ(mine->invoice.totalAmount, 60);
    EXPECT_EQ(mine->lines.size(), 3u);
    ASSERT_TRUE(mine->contact.has_value());
    EXPECT_EQ(mine->contact->name, QStringLiteral("Amna"));

    // value() unwraps the finished look-up and the empty optional is its answer: another company's
    // invoice gives the same result as an id that does not exist, not an error.
    EXPECT_EQ(settled(c(), invoiceWithLinesProvider(other.id)).value(), std::nullopt);
    EXPECT_EQ(settled(c(), invoiceWithLinesProvider(QStringLiteral("nowhere"))).value(), std::nullopt);
    // Nothing observes the look-ups any more: they are gone.
    pump();
    EXPECT_FALSE(c().contains(invoiceWithLinesProvider(own.id)));
}

TEST_F(InvoiceProvidersTest, ClaimsFollowAnInsuredSaleAndItsCollection) {
    const Contact patient = contact(QStringLiteral("Patient"));
    const Contact insurer = contact(QStringLiteral("Shiekan Insurance"), QStringLiteral("insurer"));
    auto claims = c().listen(insuranceClaimsProvider, [](const auto&) {});
    auto summary = c().listen(insuranceClaimsSummaryProvider, [](const auto&) {});
    // Before the three lists arrive both are loading.
    EXPECT_TRUE(c().read(insuranceClaimsProvider).isLoading());
    // Both loading checks come before any wait, which would give the lists time to arrive.
    EXPECT_TRUE(c().read(insuranceClaimsSummaryProvider).isLoading());

    // 200 sold, 80 % insured: the insurer owes 160, the patient 40.
    const Invoice sold = sell(patient, {200}, InsuranceSaleInput{insurer.id, 80, QStringLiteral("CLM-7")});
    sell(patient, {15}); // an ordinary sale is no claim
    // Requires exactly one claim as well as the amount, so the ordinary sale of 15 turning up as a
    // claim would fail here too.
    const auto claimIs = [&](double insurerRemaining) {
        return waitUntil([&] {
            const auto& v = c().read(insuranceClaimsProvider);
            return v.hasValue() && v.value().size() == 1 &&
                   v.value().front().insurerRemaining == insurerRemaining;
        });
    };
    ASSERT_TRUE(claimIs(160));
    // A copy, so the checks below do not depend on the provider keeping this list.
    const InsuranceClaimRow claim = c().read(insuranceClaimsProvider).value().front();
    EXPECT_EQ(claim.invoiceId, sold.id);
    EXPECT_EQ(claim.patientName, QStringLiteral("Patient"));
    EXPECT_EQ(claim.insurerName, QStringLiteral("Shiekan Insurance"));
    EXPECT_EQ(claim.claimReference, QStringLiteral("CLM-7"));
    // 200 x 80 / 100 = 160 is covered, which leaves the patient 200 - 160 = 40.
    EXPECT_DOUBLE_EQ(claim.coverageAmount, 160);
    EXPECT_DOUBLE_EQ(claim.patientRemaining, 40);
    ASSERT_TRUE(waitUntil([&] { return c().read(insuranceClaimsSummaryProvider).hasValue(); }));
    {
        // The reference is confined to this block because the collection that follows changes the
        // summary.
        const InsuranceClaimsSummary& s = c().read(insuranceClaimsSummaryProvider).value();
        EXPECT_EQ(std::tie(s.claimCount, s.openClaimCount, s.insurerCount), std::make_tuple(1, 1, 1));
        EXPECT_DOUBLE_EQ(s.totalInsurerRemaining, 160);
        EXPECT_DOUBLE_EQ(s.totalPatientRemaining, 40);
    }

    // The insurer pays the claim in full: it stays listed, settled.
    c().read(collectionServiceProvider)
        .collect({.tenantId = QStringLiteral("t1"),
                  .contactId = insurer.id,
                  .debtType = QStringLiteral("receivable"),
                  .amount = 160,
                  .paymentMethod = QStringLiteral("cash")});
    // 160 - 160 = 0, and the claim must still be the single row in the list.
    ASSERT_TRUE(claimIs(0));
    EXPECT_FALSE(c().read(insuranceClaimsProvider).value().front().isOpen());
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(insuranceClaimsSummaryProvider);
        return v.hasValue() && v.value().openClaimCount == 0;
    }));
    // Coverage is the insured share of the sale, not the debt, so it remains 160 after the insurer
    // has paid.
    EXPECT_DOUBLE_EQ(c().read(insuranceClaimsSummaryProvider).value().totalCoverage, 160);
}

TEST_F(InvoiceProvidersTest, AProfileSwitchRebuildsTheServicesButNotTheRepository) {
    // Only the addresses are compared after the switch; the old services are not used through
    // these pointers.
    const InvoiceRepository* repository = &c().read(invoiceRepositoryProvider);
    const InvoiceService* service = &c().read(invoiceServiceProvider);
    const CollectionService* collections = &c().read(collectionServiceProvider);
    LocalProfile cashier;
    cashier.id = QStringLiteral("p1");
    // The profile belongs to the same company as before, so the switch changes who is working and
    // not whose data is shown.
    cashier.tenantId = QStringLiteral("t1");
    cashier.role = QStringLiteral("cashier");
    setState(c(), activeProfileProvider, std::optional(cashier));
    EXPECT_EQ(&c().read(invoiceRepositoryProvider), repository);
    EXPECT_NE(&c().read(invoiceServiceProvider), service);
    EXPECT_NE(&c().read(collectionServiceProvider), collections);
}

TEST_F(InvoiceProvidersTest, WithoutACompanyEveryValueIsEmptyAndNothingIsBuilt) {
    // The account has to be gone before make(), so that everything read below starts without a
    // company.
    accounts.deleteAccount();
    make();
    // Read without a wait: the empty list and figures must be there at once, while the claims
    // further down are waited for.
    EXPECT_TRUE(c().read(invoicesProvider).value().empty());
    EXPECT_EQ(c().read(invoiceStatsProvider).value(), InvoiceStats());
    EXPECT_EQ(settled(c(), invoiceWithLinesProvider(QStringLiteral("i"))).value(), std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return c().read(insuranceClaimsProvider).hasValue(); }));
    EXPECT_TRUE(c().read(insuranceClaimsProvider).value().empty());
    const InsuranceClaimsSummary& summary = c().read(insuranceClaimsSummaryProvider).value();
    EXPECT_EQ(std::tie(summary.claimCount, summary.insurerCount), std::make_tuple(0, 0));
    EXPECT_TRUE(summary.insurers.empty());
    // Checked last, after every read above has had its chance to build something; contains() only
    // asks whether a provider exists, where read() would create it.
    for (const bool built : {c().contains(invoiceRepositoryProvider), c().contains(invoiceServiceProvider),
                             c().contains(contactRepositoryProvider), c().contains(debtRepositoryProvider)})
        EXPECT_FALSE(built);
}

} // namespace invoice_providers_tests
} // namespace tamvoria::test
