// Signed balances: the normal side decides the sign, and balances that round
// to zero at 3 decimals are left out.
#include "accounting_reports/account_balance.h"

#include "report_fixtures.h"

#include <gtest/gtest.h>

using namespace tamvoria;
using report_fixtures::account;

TEST(SignedBalances, SignFollowsTheNormalSideAndZeroIsLeftOut) {
    // Debit-normal rows expect debit minus credit, the others credit minus debit, so 0 against 50
    // gives -50 when debit-normal. 0.1 + 0.2 against 0.3 leaves a tiny binary remainder, so zero
    // has to be judged after rounding. 30.0625 - 10 = 20.0625 is exact in binary, a true tie that
    // must round up to 20.063; half-to-even would give 20.062.
    const struct {
        bool debitNormal;
        double debit;
        double credit;
        std::optional<double> balance; // nothing: not listed
    } cases[] = {
        {true, 100, 100, std::nullopt},
        {true, 0.0004, 0, std::nullopt},
        {false, 0, 0.0004, std::nullopt},
        {true, 0.1 + 0.2, 0.3, std::nullopt},
        {true, 0, 0, std::nullopt},
        {true, 0.0006, 0, 0.001},
        {false, 0, 0.0006, 0.001},
        {true, 0, 50, -50},
        {false, 20, 0, -20},
        {true, 250.1234, 50, 200.123},
        {false, 10, 30.0625, 20.063},
    };
    for (const auto& c : cases) {
        const auto result = signedBalances({account("1100", "asset", c.debitNormal, c.debit, c.credit)});
        if (!c.balance) {
            // The row's amounts are printed because every case fails at the same line.
            EXPECT_TRUE(result.empty()) << c.debit << " / " << c.credit;
            continue;
        }
        // Fatal on purpose: with an empty result, result[0] below would read out of bounds.
        ASSERT_EQ(result.size(), 1u) << c.debit << " / " << c.credit;
        // Exact comparison of doubles: the rounded balance must be the very double the literal
        // gives, not merely close to it.
        EXPECT_EQ(result[0].balance, *c.balance) << c.debit << " / " << c.credit;
    }
}

TEST(SignedBalances, KeepsOrderAndAccountColumns) {
    // The middle account nets to 5 - 5 = 0 and drops out, so result[1] is account 9999.
    const auto result = signedBalances({
        account("1100", "asset", true, 10, 0, nullptr, "نقدية"),
        account("1200", "asset", true, 5, 5),
        account("9999", nullptr, false, 0, 7, "non_current"),
    });
    ASSERT_EQ(result.size(), 2u);
    EXPECT_EQ(result[0].account.code, "1100");
    EXPECT_EQ(result[0].account.nameAr, QString::fromUtf8("نقدية"));
    EXPECT_EQ(result[0].typeCode, QString("asset"));
    EXPECT_EQ(result[1].account.id, "id-9999");
    EXPECT_FALSE(result[1].typeCode.has_value());
    EXPECT_EQ(result[1].account.classification, QString("non_current"));
    EXPECT_EQ(result[1].balance, 7);
}

TEST(SignedBalances, OnlyDebitIsDebitNormal) {
    EXPECT_TRUE(isDebitNormalBalance(QString("debit")));
    EXPECT_FALSE(isDebitNormalBalance(QString("credit")));
    // The match is case-sensitive.
    EXPECT_FALSE(isDebitNormalBalance(QString("Debit")));
    EXPECT_FALSE(isDebitNormalBalance(std::nullopt)) << "an account whose type is missing is credit-normal";
}
