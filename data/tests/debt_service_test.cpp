// Manual debts and payments: the entries they post (journal, date, lines,
// texts), the rate a foreign-currency debt is booked at, the exchange
// difference of a payment on the right side for receivables and payables,
// the 0.0001 tolerance on the amount, and refusals that leave nothing behind.
#include "parties_services_fixture.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// These tests go through the debt service, which writes the debt or payment and its ledger entry
// together. Each one reads the entry back by the transactionId on the returned row and checks its
// lines. The customer and vendor are made anew for each test, after the base SetUp has run.
class PartiesManualDebts : public PartiesServicesTest {
  protected:
    void SetUp() override {
        PartiesServicesTest::SetUp();
        customer = contact(QStringLiteral("Customer")).id;
        vendor = contact(QStringLiteral("Vendor"), QStringLiteral("vendor")).id;
    }
    // Rows of the tables a refused operation must leave untouched.
    std::vector<qint64> footprint() {
        // Only rows are counted, so a change inside an existing row goes unnoticed. Tests that
        // care about the debt itself check its remaining amount as well.
        std::vector<qint64> out;
        for (const char* t : {"transactions", "transaction_lines", "debts", "debt_payments", "audit_logs"})
            out.push_back(count(QString::fromLatin1(t)));
        return out;
    }
    QString customer, vendor;
};

} // namespace

TEST_F(PartiesManualDebts, AnOpeningBalanceIsBookedOnItsDate) {
    const Debt d = manualDebt(customer, 500, at(2026, 1, 10, 9));
    EXPECT_EQ(d.status, QStringLiteral("open"));
    EXPECT_EQ(d.originalAmount, 500);
    EXPECT_EQ(d.remainingAmount, 500);
    // A debt in SDG gets the rate 1.0 and not an empty one; an empty rate marks a debt that did
    // not come through this service.
    EXPECT_EQ(d.exchangeRate, 1.0);
    EXPECT_EQ(d.description, std::nullopt); // the default text is the entry's, not the debt's
    ASSERT_TRUE(d.transactionId.has_value());

    const Transaction e = entry(*d.transactionId);
    EXPECT_EQ(e.status, QStringLiteral("posted"));
    EXPECT_EQ(e.transactionDate, at(2026, 1, 10, 9));
    EXPECT_EQ(e.description, QStringLiteral("دين لنا"));
    EXPECT_EQ(e.reference, std::nullopt);
    EXPECT_EQ(journalCodeOf(e.id), QStringLiteral("GJ"));
    // A line reads account, debit, credit. What the customer owes is debited to 1200, and without
    // cash or bank behind it the other side goes to equity, 3900.
    EXPECT_EQ(linesOf(e.id), (std::vector<Line>{{"1200", 500, 0}, {"3900", 0, 500}}));
    EXPECT_EQ(lineTextsOf(e.id), (QStringList{"دين لنا", "دين لنا"}));
    EXPECT_EQ(auditRows(QStringLiteral("debt")).back().action, QStringLiteral("create"));

    // A payable described by the user, lent against the cash box.
    const Debt p = debtService->createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                            .contactId = vendor,
                                                            .debtType = QStringLiteral("payable"),
                                                            .amount = 120,
                                                            .currency = QStringLiteral("SDG"),
                                                            .debtDate = at(2026, 1, 11),
                                                            .description = QStringLiteral("Borrowed")},
                                                  .origin = DebtOrigin::cash});
    // The origin picks the account opposite the debt: cash uses 1100 where an opening balance uses
    // 3900. For a payable the sides turn, with the debt credited to 2000.
    EXPECT_EQ(linesOf(*p.transactionId), (std::vector<Line>{{"1100", 120, 0}, {"2000", 0, 120}}));
    EXPECT_EQ(entry(*p.transactionId).description, QStringLiteral("Borrowed"));
    EXPECT_EQ(toString(DebtOrigin::openingBalance), QStringLiteral("DebtOrigin.openingBalance"));
    EXPECT_EQ(toString(DebtOrigin::bank), QStringLiteral("DebtOrigin.bank"));
}

TEST_F(PartiesManualDebts, AForeignDebtIsBookedAtTheRateOfItsDay) {
    recordRate(QStringLiteral("USD"), 2.5, at(2026, 3, 1));
    // This later rate is the trap: the debt is dated 5 March, so the rate of 1 March applies.
    // Using the newest rate would book 1800 in place of 500.
    recordRate(QStringLiteral("USD"), 9.0, at(2026, 3, 10));
    const Debt d = debtService->createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                            .contactId = vendor,
                                                            .debtType = QStringLiteral("payable"),
                                                            .amount = 200,
                                                            .currency = QStringLiteral("USD"),
                                                            .debtDate = at(2026, 3, 5)},
                                                  .origin = DebtOrigin::bank});
    // The ledger is kept in SDG, so 200 USD at 2.5 is posted as 500.
    EXPECT_EQ(linesOf(*d.transactionId), (std::vector<Line>{{"1110", 500, 0}, {"2000", 0, 500}}));
    EXPECT_EQ(entry(*d.transactionId).description, QStringLiteral("دين علينا"));
    EXPECT_EQ(d.originalAmount, 200);
    EXPECT_EQ(d.remainingAmount, 200);
    // The debt row keeps its 200 USD and the rate it was booked at. Later payments need that rate
    // to clear the account at the same value.
    EXPECT_EQ(d.exchangeRate, 2.5);
    EXPECT_EQ(d.currency, QStringLiteral("USD"));
}

TEST_F(PartiesManualDebts, APartialAndAFullPaymentWithTheirEntries) {
    const Debt d = manualDebt(customer, 100, at(2026, 3, 1), QStringLiteral("receivable"),
                              QStringLiteral("SDG"), QStringLiteral("Fridge"));
    const DebtPayment first = debtService->recordManualPayment({.tenantId = QStringLiteral("t1"),
                                                                .debtId = d.id,
                                                                .amount = 40,
                                                                .paymentMethod = QStringLiteral("cash"),
                                                                .notes = QStringLiteral("first part")});
    EXPECT_EQ(first.notes, QStringLiteral("first part"));
    EXPECT_EQ(first.paymentDate, clock.now());
    EXPECT_EQ(debt(d.id).remainingAmount, 60);
    EXPECT_EQ(debt(d.id).status, QStringLiteral("partial"));
    ASSERT_TRUE(first.transactionId.has_value());
    const Transaction e1 = entry(*first.transactionId);
    // Collecting money goes to the CRJ journal, while the debt itself was posted in GJ.
    EXPECT_EQ(journalCodeOf(e1.id), QStringLiteral("CRJ"));
    EXPECT_EQ(e1.transactionDate, clock.now());
    // The text joins a fixed phrase with the description of the debt, so the entry can be
    // recognised without opening the debt.
    EXPECT_EQ(e1.description, QStringLiteral("تحصيل دين - Fridge"));
    EXPECT_EQ(e1.reference, std::nullopt);
    EXPECT_EQ(linesOf(e1.id), (std::vector<Line>{{"1100", 40, 0}, {"1200", 0, 40}}));

    clock.advanceSecs(3600);
    const DebtPayment second = pay(d.id, 60, QStringLiteral("mobile"));
    EXPECT_EQ(debt(d.id).remainingAmount, 0);
    EXPECT_EQ(debt(d.id).status, QStringLiteral("paid"));
    // A mobile payment lands in the bank account 1110, not in the cash box.
    EXPECT_EQ(linesOf(*second.transactionId), (std::vector<Line>{{"1110", 60, 0}, {"1200", 0, 60}}));

    // By hand: 100 owed against equity, 40 into the cash box, 60 into the bank.
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1200")), 0);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), 40);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1110")), 60);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("3900")), 100);

    const auto rows = auditRows(QStringLiteral("debt"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[2].action, QStringLiteral("payment"));
    EXPECT_EQ(rows[2].entityDescription, QStringLiteral("Payment of 60.0"));

    // Reversing a payment in the register gives the amount back to the debt;
    // its entry is left to the caller.
    debts->reversePayment(second.id);
    EXPECT_EQ(debt(d.id).remainingAmount, 60);
    EXPECT_EQ(debt(d.id).status, QStringLiteral("partial"));
    // The entry still counts in the ledger: 1200 stays at 0 while the debt row shows 60 owed. A
    // caller that reverses a payment has to reverse the entry too, or the two disagree.
    EXPECT_EQ(entry(*second.transactionId).status, QStringLiteral("posted"));
}

TEST_F(PartiesManualDebts, ExchangeDifferencesLandOnTheRightSide) {
    recordRate(QStringLiteral("USD"), 2.5, at(2026, 3, 1));
    const Debt receivable =
        manualDebt(customer, 200, at(2026, 3, 2), QStringLiteral("receivable"), QStringLiteral("USD"));
    const Debt payable =
        manualDebt(vendor, 200, at(2026, 3, 2), QStringLiteral("payable"), QStringLiteral("USD"));
    // The new rate comes after both debts are booked, and must not touch the 2.5 they carry.
    recordRate(QStringLiteral("USD"), 2.6, at(2026, 3, 15));

    // Today's rate 2.6 against the booked 2.5: receiving 100 gains 10, paying 100 loses 10.
    const DebtPayment in = pay(receivable.id, 100);
    // Cash comes in at today's value, 100 x 2.6 = 260, but 1200 is cleared at the booked value,
    // 100 x 2.5 = 250. The 10 between them is a gain, credited to 4900, and makes the entry
    // balance.
    EXPECT_EQ(linesOf(*in.transactionId),
              (std::vector<Line>{{"1100", 260, 0}, {"1200", 0, 250}, {"4900", 0, 10}}));
    EXPECT_EQ(lineTextsOf(*in.transactionId).back(), QStringLiteral("فروقات صرف USD - تحصيل دين"));
    const DebtPayment out = pay(payable.id, 100);
    // The same gap is a loss when paying: 2000 is cleared by 250, 260 leaves the cash box, and
    // 4900 is debited with 10.
    EXPECT_EQ(linesOf(*out.transactionId),
              (std::vector<Line>{{"2000", 250, 0}, {"1100", 0, 260}, {"4900", 10, 0}}));
    EXPECT_EQ(lineTextsOf(*out.transactionId).back(), QStringLiteral("فروقات صرف USD - سداد دين"));

    // The rate the user confirms wins over the stored one: at 2.4 the signs turn.
    const DebtPayment in2 = pay(receivable.id, 50, QStringLiteral("bank"), 2.4);
    // 50 x 2.4 brings in 120 against 125 cleared, so the receivable now loses 5; the payable below
    // gains the same 5.
    EXPECT_EQ(linesOf(*in2.transactionId),
              (std::vector<Line>{{"1110", 120, 0}, {"1200", 0, 125}, {"4900", 5, 0}}));
    const DebtPayment out2 = pay(payable.id, 50, QStringLiteral("cash"), 2.4);
    EXPECT_EQ(linesOf(*out2.transactionId),
              (std::vector<Line>{{"2000", 125, 0}, {"1100", 0, 120}, {"4900", 0, 5}}));

    // The debts shrink in their own currency.
    EXPECT_EQ(debt(receivable.id).remainingAmount, 50);
    EXPECT_EQ(debt(payable.id).remainingAmount, 50);
    // 4900 is revenue: +10 - 10 - 5 + 5.
    EXPECT_NEAR(balance(QStringLiteral("4900")), 0, 1e-9);
}

TEST_F(PartiesManualDebts, ADebtWithoutARateIsPaidAtFaceValue) {
    // A debt written before rates were kept: no rate, whatever its currency.
    const Debt old = debts->createDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                  .contactId = customer,
                                                  .debtType = QStringLiteral("receivable"),
                                                  .amount = 80,
                                                  .currency = QStringLiteral("EUR"),
                                                  .debtDate = at(2026, 2, 1)}});
    // The rate 7.0 is passed on purpose and must have no effect. With no booked rate there is
    // nothing to measure a difference against, so both sides take 30 and no line goes to 4900;
    // applying the rate would post 210.
    const DebtPayment p = pay(old.id, 30, QStringLiteral("cash"), 7.0);
    EXPECT_EQ(linesOf(*p.transactionId), (std::vector<Line>{{"1100", 30, 0}, {"1200", 0, 30}}));
}

TEST_F(PartiesManualDebts, TheAmountMayExceedTheRemainderByTheToleranceOnly) {
    const Debt d = manualDebt(customer, 100, at(2026, 3, 1));
    // The excess is 0.0002, above the tolerance of 0.0001, so the payment is refused before the
    // debt changes.
    EXPECT_EQ(messageOf<AppException>([&] { pay(d.id, 100.0002); }),
              QStringLiteral("المبلغ أكبر من المتبقي على الدين"));
    // An excess of 0.00005 is let through as rounding, and the remainder becomes 0 rather than
    // -0.00005.
    pay(d.id, 100.00005);
    EXPECT_EQ(debt(d.id).remainingAmount, 0);
    EXPECT_EQ(debt(d.id).status, QStringLiteral("paid"));
}

TEST_F(PartiesManualDebts, RefusalsLeaveNothingBehind) {
    const Debt d = manualDebt(customer, 100, at(2026, 3, 1));
    // The baseline is taken after the one valid debt, so any refusal that writes a row to these
    // tables shows up as a difference.
    const auto before = footprint();
    const auto debtWith = [&](double amount, const char* type, const char* currency) {
        // The inner lambda runs later from the table, when the parameters of the outer one are
        // gone, so it has to copy them; capturing by reference would leave them dangling.
        return [=, this] {
            manualDebt(customer, amount, at(2026, 3, 2), QString::fromLatin1(type),
                       QString::fromLatin1(currency));
        };
    };
    // Each case pairs a call with the exact message it must give. The GBP case fails because this
    // test records no rate for that currency, so the debt cannot be valued in SDG.
    const struct {
        std::function<void()> call;
        QString message;
    } refusals[] = {
        {debtWith(0, "receivable", "SDG"), QStringLiteral("المبلغ يجب أن يكون أكبر من صفر")},
        {debtWith(-5, "receivable", "SDG"), QStringLiteral("المبلغ يجب أن يكون أكبر من صفر")},
        {debtWith(5, "loan", "SDG"), QStringLiteral("نوع دين غير معروف: loan")},
        {debtWith(5, "receivable", "GBP"),
         QStringLiteral(
             "لا يوجد سعر صرف لـ GBP مقابل SDG. أدخل السعر من شاشة «أسعار الصرف» ثم أعد المحاولة.")},
        {[&] { pay(d.id, 0); }, QStringLiteral("المبلغ يجب أن يكون أكبر من صفر")},
        {[&] { pay(QStringLiteral("nope"), 5); }, QStringLiteral("الدين غير موجود")},
        {[&] {
             // A debt of another tenant gets the same message as an id that does not exist.
             debtService->recordManualPayment({.tenantId = QStringLiteral("t2"),
                                               .debtId = d.id,
                                               .amount = 5,
                                               .paymentMethod = QStringLiteral("cash")});
         },
         QStringLiteral("الدين غير موجود")},
    };
    for (const auto& r : refusals) {
        EXPECT_EQ(messageOf<AppException>(r.call), r.message);
        // Checking after each call ties a leftover row to the refusal that caused it, and the
        // message is printed to name the case.
        EXPECT_EQ(footprint(), before) << r.message.toStdString();
    }

    // A closed period refuses the entry: no debt, no entry, no audit row.
    closedPeriod(at(2026, 1, 1), at(2026, 3, 31, 23, 59, 59));
    // The count is taken again so that rows written while setting up the closed period belong to
    // the baseline.
    const auto closed = footprint();
    EXPECT_THROW(manualDebt(customer, 10, at(2026, 2, 1)), TransactionValidationException);
    // A payment is posted on the current date, which the closed period covers, so it is refused
    // just like the debt dated in February.
    EXPECT_THROW(pay(d.id, 10), TransactionValidationException);
    EXPECT_EQ(footprint(), closed);
    // The row counts would miss a lowered remainder, so the debt is read again.
    EXPECT_EQ(debt(d.id).remainingAmount, 100);
}

TEST_F(PartiesManualDebts, APaymentInsideACallersTransactionFallsWithIt) {
    const Debt d = manualDebt(customer, 100, at(2026, 3, 1));
    const auto before = footprint();
    // The payment finishes normally, and only then does the caller's step fail. If pay() committed
    // on its own, its rows would survive the throw.
    EXPECT_THROW(db->transaction([&] {
        pay(d.id, 30);
        throw AppException(QStringLiteral("later step failed"));
    }),
                 AppException);
    EXPECT_EQ(footprint(), before);
    EXPECT_EQ(debt(d.id).remainingAmount, 100);
    // The journal counter went back too: the next entry takes the number the
    // rolled-back one had.
    const DebtPayment p = pay(d.id, 30);
    // The debt's own entry took the first number, so this payment gets the second. A counter that
    // kept the rolled-back number would give JV-000003 and leave a gap.
    EXPECT_EQ(entry(*p.transactionId).transactionNumber, QStringLiteral("JV-000002"));
}
