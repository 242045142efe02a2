// Insurance claims on a small pharmacy fixture: which invoices become claims,
// what the insurer and the patient still owe, the order, the sums per insurer,
// and the summary's loading state.
#include "providers/async_value.h"
#include "providers/insurance_claims.h"
#include "test_support.h"

namespace tamvoria::test {
namespace insurance_claims_tests {

// The shapes of the invoice list and the debt list rows.
struct InvoiceView {
    // claims() passes the address of this member on, so the fixture vector must not grow or shrink
    // while buildInsuranceClaims reads it.
    Invoice invoice;
    std::optional<Contact> contact;
};
struct DebtView {
    Debt debt;
    std::optional<Contact> contact;
};

Contact contact(const QString& id, const QString& name, std::optional<QString> nameAr = std::nullopt) {
    Contact c;
    c.id = id;
    c.name = name;
    c.nameAr = std::move(nameAr);
    return c;
}

// The tests set just the id, which an invoice refers to, and the amount still owed. The debt is a
// receivable, whether the patient or the insurer owes it.
DebtView debt(const QString& id, double remaining) {
    DebtView d;
    d.debt.id = id;
    d.debt.debtType = QStringLiteral("receivable");
    d.debt.remainingAmount = remaining;
    return d;
}

// One row of the fixture table below. The rows are filled by position, and several neighbouring
// fields share a type, so swapping two of them would still compile and quietly change the cases.
struct Sale {
    QString id;
    QString type;
    std::optional<QString> insurer;
    // Day of March 2025. Different days among the four insured sales give newest first one
    // possible answer.
    int day;
    std::optional<double> coverage;
    std::optional<QString> patientDebt;
    std::optional<QString> insurerDebt;
    std::optional<Contact> customer;
};

class InsuranceClaimsTest : public ::testing::Test {
  protected:
    // Four of the eight rows should become claims: the two open ones, the settled one and the tiny
    // one. The others each break one condition: a return, a purchase, an insurer id of spaces and
    // no insurer at all. Both "sales" and "sale" count as a sale.
    InsuranceClaimsTest() {
        const Contact patient = contact(QStringLiteral("c1"), QStringLiteral("Ali"), QStringLiteral("علي"));
        const Sale sales[] = {
            {QStringLiteral("open-old"), QStringLiteral("sales"), QStringLiteral("ins1"), 1, 300,
             QStringLiteral("d-p1"), QStringLiteral("d-i1"), patient},
            {QStringLiteral("open-new"), QStringLiteral("sale"), QStringLiteral("ins2"), 3, 80, std::nullopt,
             QStringLiteral("d-i2"), std::nullopt},
            {QStringLiteral("settled-new"), QStringLiteral("sales"), QStringLiteral("ins1"), 4, 200,
             std::nullopt, QStringLiteral("d-i3"), patient},
            {QStringLiteral("tiny"), QStringLiteral("sales"), QStringLiteral("gone"), 2, std::nullopt,
             std::nullopt, QStringLiteral("d-i4"), patient},
            {QStringLiteral("return"), QStringLiteral("sales_return"), QStringLiteral("ins1"), 5, 10,
             std::nullopt, std::nullopt, patient},
            {QStringLiteral("purchase"), QStringLiteral("purchase"), QStringLiteral("ins1"), 5, 10,
             std::nullopt, std::nullopt, patient},
            {QStringLiteral("blank"), QStringLiteral("sales"), QStringLiteral("   "), 5, 10, std::nullopt,
             std::nullopt, patient},
            {QStringLiteral("plain"), QStringLiteral("sales"), std::nullopt, 5, std::nullopt, std::nullopt,
             std::nullopt, patient},
        };
        for (const Sale& s : sales) {
            InvoiceView v;
            v.invoice.id = s.id;
            // The number differs from the id, so a row that showed the id in its place would fail
            // the check on INV-open-old.
            v.invoice.invoiceNumber = QStringLiteral("INV-") + s.id;
            v.invoice.invoiceType = s.type;
            v.invoice.invoiceDate = at(2025, 3, s.day, 10);
            v.invoice.insurerContactId = s.insurer;
            v.invoice.insuranceCoverageAmount = s.coverage;
            // An invoice may carry two debts, one for the patient's share and one for the
            // insurer's. They are looked up separately, so open-old yields 50 from d-p1 and 250
            // from d-i1.
            v.invoice.debtId = s.patientDebt;
            v.invoice.insurerDebtId = s.insurerDebt;
            v.contact = s.customer;
            invoices.push_back(v);
        }
        debts = {debt(QStringLiteral("d-p1"), 50), debt(QStringLiteral("d-i1"), 250),
                 debt(QStringLiteral("d-i2"), 80), debt(QStringLiteral("d-i3"), 0),
                 debt(QStringLiteral("d-i4"), 0.00005)};
        // ins1's Arabic name is blank, so its name shows; "gone" is no active contact.
        contacts = {contact(QStringLiteral("ins1"), QStringLiteral(" Nile Insurance "), QStringLiteral("  ")),
                    contact(QStringLiteral("ins2"), QStringLiteral("Blue"), QStringLiteral("التأمين الأزرق")),
                    patient};
    }

    // Builds the pointer lists that the function takes from the fixture's own vectors. Nothing is
    // copied, so these vectors must outlive the call. A missing customer goes in as a null
    // pointer.
    std::vector<InsuranceClaimRow> claims() {
        std::vector<InsuranceInvoiceInput> in;
        for (const InvoiceView& v : invoices)
            in.push_back({&v.invoice, v.contact ? &*v.contact : nullptr});
        std::vector<const Debt*> open;
        for (const DebtView& d : debts)
            open.push_back(&d.debt);
        std::vector<const Contact*> known;
        for (const Contact& c : contacts)
            known.push_back(&c);
        return buildInsuranceClaims(in, open, known);
    }

    std::vector<InvoiceView> invoices;
    std::vector<DebtView> debts;
    std::vector<Contact> contacts;
};

TEST_F(InsuranceClaimsTest, InsuredSalesBecomeClaimsOpenFirstThenNewestFirst) {
    const auto rows = claims();
    std::vector<QString> ids;
    for (const auto& r : rows)
        ids.push_back(r.invoiceId);
    // By date alone settled-new (day 4) would lead. Being open comes first, so day 3 and day 1
    // stand ahead of it, and within the settled pair day 4 precedes day 2.
    EXPECT_EQ(ids, (std::vector<QString>{QStringLiteral("open-new"), QStringLiteral("open-old"),
                                         QStringLiteral("settled-new"), QStringLiteral("tiny")}));

    const auto& openNew = rows[0];
    EXPECT_EQ(openNew.patientName, QStringLiteral("غير معروف")); // no customer
    EXPECT_EQ(openNew.insurerName, QStringLiteral("التأمين الأزرق"));
    EXPECT_DOUBLE_EQ(openNew.insurerRemaining, 80);
    EXPECT_DOUBLE_EQ(openNew.patientRemaining, 0); // no patient debt

    const auto& openOld = rows[1];
    EXPECT_EQ(openOld.patientName, QStringLiteral("علي"));
    EXPECT_EQ(openOld.insurerName, QStringLiteral("Nile Insurance"));
    EXPECT_EQ(openOld.invoiceNumber, QStringLiteral("INV-open-old"));
    EXPECT_DOUBLE_EQ(openOld.coverageAmount, 300);
    EXPECT_DOUBLE_EQ(openOld.insurerRemaining, 250);
    EXPECT_DOUBLE_EQ(openOld.patientRemaining, 50);

    EXPECT_FALSE(rows[2].isOpen()); // fully collected
    EXPECT_FALSE(rows[3].isOpen()); // 0.00005 left counts as settled
    // The insurer id "gone" matches no contact, yet the claim stays in the list under the unknown
    // name. Its missing coverage amount reads as 0.
    EXPECT_EQ(rows[3].insurerName, QStringLiteral("غير معروف"));
    EXPECT_DOUBLE_EQ(rows[3].coverageAmount, 0);
}

TEST_F(InsuranceClaimsTest, TheSummaryCountsSumsAndRanksInsurers) {
    // Coverage is 80 + 300 + 200 + 0 = 580. The insurers owe 80 + 250 + 0 + 0.00005: the tiny rest
    // is still summed although its claim does not count as open.
    const auto summary = summarizeInsuranceClaims(claims());
    EXPECT_EQ(summary.claimCount, 4);
    EXPECT_EQ(summary.openClaimCount, 2);
    EXPECT_EQ(summary.insurerCount, 3);
    EXPECT_DOUBLE_EQ(summary.totalCoverage, 580);
    EXPECT_DOUBLE_EQ(summary.totalInsurerRemaining, 330.00005);
    EXPECT_DOUBLE_EQ(summary.totalPatientRemaining, 50);
    ASSERT_EQ(summary.insurers.size(), 3u);
    // Insurers are ranked by what they still owe. ins1 has two claims, 250 and 0, which add up to
    // 250, ahead of ins2 with 80 and the unknown one with 0.00005.
    EXPECT_EQ(summary.insurers[0],
              (InsuranceInsurerSummary{QStringLiteral("ins1"), QStringLiteral("Nile Insurance"), 250}));
    EXPECT_EQ(summary.insurers[1].insurerId, QStringLiteral("ins2"));
    EXPECT_EQ(summary.insurers[2].insurerName, QStringLiteral("غير معروف"));

    // No claims at all gives zeros and an empty ranking, not an error.
    const auto none = summarizeInsuranceClaims({});
    EXPECT_EQ(none.claimCount, 0);
    EXPECT_EQ(none.insurerCount, 0);
    EXPECT_DOUBLE_EQ(none.totalCoverage, 0);
    EXPECT_TRUE(none.insurers.empty());
}

TEST_F(InsuranceClaimsTest, TheSummaryPassesTheClaimsStatesThrough) {
    // A default AsyncValue is loading and holds no rows. Mapping it must keep that state rather
    // than report a summary of zeros, which would look like a pharmacy without claims.
    EXPECT_TRUE(AsyncValue<std::vector<InsuranceClaimRow>>().map(summarizeInsuranceClaims).isLoading());
}

// Each candidate is trimmed before it is judged, so a name made of spaces falls through to the
// next one, and the name that is shown loses its outer spaces.
TEST(InsuranceContactName, FallsBackFromArabicToNameToUnknown) {
    EXPECT_EQ(resolveInsuranceContactName(nullptr), QStringLiteral("غير معروف"));
    const Contact both = contact(QStringLiteral("a"), QStringLiteral("Name"), QStringLiteral(" اسم "));
    EXPECT_EQ(resolveInsuranceContactName(&both), QStringLiteral("اسم"));
    const Contact blank = contact(QStringLiteral("b"), QStringLiteral("  "), QStringLiteral(" "));
    EXPECT_EQ(resolveInsuranceContactName(&blank), QStringLiteral("غير معروف"));
}

} // namespace insurance_claims_tests
} // namespace tamvoria::test
