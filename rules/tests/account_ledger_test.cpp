// The statement of one account: opening balance, running balances rounded at
// each step, closing balance, and which description each row shows.
#include "accounting_reports/account_ledger.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

using namespace tamvoria;

namespace {

// The time zone is set here because day() builds QDateTime values in local time: SetUp runs before
// each test body, so dates made in a test fall in one known zone whatever the machine is set to.
class AccountLedgerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // This changes the environment of the whole process, and tzset() makes the C library read
        // the new value. It must come before the first local date of a test is built.
        setenv("TZ", "Africa/Khartoum", 1);
        tzset();
    }

    static QDateTime day(int d) { return QDateTime(QDate(2024, 3, d), QTime(10, 0)); }

    // The day also gives the transaction number, so line(0, 4, 5) is JV-5 on 5 March. Reference
    // and descriptions stay unset; tests that need them assign them afterwards.
    static LedgerLineInput line(double debit, double credit, int d = 1) {
        LedgerLineInput in;
        in.transactionNumber = QStringLiteral("JV-%1").arg(d);
        in.date = day(d);
        in.debit = debit;
        in.credit = credit;
        return in;
    }

    static std::vector<double> runningOf(const AccountLedger& ledger) {
        std::vector<double> out;
        for (const LedgerEntry& e : ledger.entries)
            out.push_back(e.runningBalance);
        return out;
    }
};

} // namespace

TEST_F(AccountLedgerTest, RunningBalanceOnTheNormalSide) {
    // With a debit-normal account, debits add and credits subtract: 0 + 100 = 100, 100 - 30.5 =
    // 69.5, 69.5 + 0.25 = 69.75. The closing balance is the last of these.
    const std::vector<LedgerLineInput> lines = {line(100, 0, 1), line(0, 30.5, 2), line(0.25, 0, 3)};
    const AccountLedger cash =
        buildAccountLedger("1100", "Cash", QString::fromUtf8("الصندوق"), true, 0, lines, std::nullopt);
    EXPECT_EQ(runningOf(cash), (std::vector<double>{100, 69.5, 69.75}));
    EXPECT_EQ(cash.closingBalance, 69.75);
    EXPECT_EQ(cash.accountNameAr, QString::fromUtf8("الصندوق"));

    // The same lines on a credit-normal account (the flag is false) give the mirrored signs, since
    // a debit now lowers the balance: 0 - 100 = -100, then -100 + 30.5 = -69.5.
    const AccountLedger payable =
        buildAccountLedger("2100", "Payables", std::nullopt, false, 0, lines, std::nullopt);
    EXPECT_EQ(runningOf(payable), (std::vector<double>{-100, -69.5, -69.75}));
    EXPECT_EQ(payable.accountNameAr, "");
}

TEST_F(AccountLedgerTest, RoundsEachStepFromTheUnroundedOpening) {
    const std::optional<QDateTime> from = day(1);
    // 10.0004 + 0.0004 = 10.0008 -> 10.001; from a rounded opening it would be 10.000.
    const AccountLedger ledger = buildAccountLedger("1100", "Cash", std::nullopt, true, 10.0004,
                                                    {line(0.0004, 0, 2), line(0.0004, 0, 3)}, from);
    // The opening is rounded for showing, while the first step still adds to the 10.0004 that was
    // passed in. Replacing the working value by the shown one would break the next check.
    EXPECT_EQ(ledger.openingBalance, 10.0);
    // The second step is 10.001 + 0.0004 = 10.0014, which rounds to 10.001 again.
    EXPECT_EQ(runningOf(ledger), (std::vector<double>{10.001, 10.001}))
        << "each later step continues from the rounded running balance";
    EXPECT_EQ(ledger.closingBalance, 10.001);
    EXPECT_EQ(ledger.entries[0].debit, 0.0004) << "amounts are shown as stored";
    EXPECT_EQ(ledger.fromDate, from);
}

TEST_F(AccountLedgerTest, WithoutEntriesClosesAtTheUnroundedOpening) {
    // With no rows there is no last running balance to close at, so the closing balance falls back
    // to the opening as passed, 10.0004, while openingBalance still shows the rounded 10.0.
    const AccountLedger ledger = buildAccountLedger("1100", "Cash", std::nullopt, true, 10.0004, {}, day(20));
    EXPECT_TRUE(ledger.entries.empty());
    EXPECT_EQ(ledger.openingBalance, 10.0);
    EXPECT_EQ(ledger.closingBalance, 10.0004);
}

TEST_F(AccountLedgerTest, WithoutAStartDateOpensAtZero) {
    // The 55 is ignored because without a start date no earlier period exists to carry forward:
    // the row runs 0 + 5 = 5, not 60. The same holds with no rows, where the closing is 0.
    const AccountLedger ledger =
        buildAccountLedger("1100", "Cash", std::nullopt, true, 55, {line(5, 0)}, std::nullopt);
    EXPECT_EQ(ledger.openingBalance, 0);
    EXPECT_EQ(runningOf(ledger), std::vector<double>{5});
    EXPECT_FALSE(ledger.fromDate.has_value());
    EXPECT_EQ(buildAccountLedger("1100", "Cash", std::nullopt, true, 55, {}, std::nullopt).closingBalance, 0);
}

TEST_F(AccountLedgerTest, DescriptionPrefersANonBlankEntryText) {
    // The entry's text wins when it has something besides white space, and is then shown
    // untrimmed. If it is blank, empty or absent the line's text is used, and if that is absent
    // too the result is an empty string.
    const struct {
        std::optional<QString> entry;
        std::optional<QString> line;
        const char* shown;
    } cases[] = {
        {QString("Sale INV-1"), QString("cash part"), "Sale INV-1"},
        {QString("  Sale  "), QString("cash part"), "  Sale  "},
        {QString("   "), QString("cash part"), "cash part"},
        {QString("\t\n"), std::nullopt, ""},
        {QString(""), QString("cash part"), "cash part"},
        {std::nullopt, QString("cash part"), "cash part"},
        {std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        LedgerLineInput in = line(1, 0);
        in.entryDescription = c.entry;
        in.lineDescription = c.line;
        const AccountLedger ledger =
            buildAccountLedger("1100", "Cash", std::nullopt, true, 0, {in}, std::nullopt);
        EXPECT_EQ(ledger.description(ledger.entries.at(0)), c.shown) << c.entry.value_or("<null>").toStdString();
    }
}

// The whole ledger decides from the note's UTF-8 as SQLite keeps it, mostly
// by its first character; it must say what the note's text says.
TEST_F(AccountLedgerTest, ANoteSaysNothingAlikeInUtf8AndAsText) {
    // The blank notes cover white space of one, two and three UTF-8 bytes (U+0020, U+00A0,
    // U+3000). U+200B is invisible but not white space in Unicode, and U+1F600 needs a surrogate
    // pair in UTF-16 and four bytes in UTF-8.
    const char16_t* notes[] = {u"", u" ", u"\t\n\r", u"\u00A0", u"\u3000\u2003 ", u"\u2028", u"\u0085",
                               u"Sale", u" Sale", u"\u00A0\u0628\u064A\u0639", u"\u0628\u064A\u0639 ",
                               u"\u200B", u"\U0001F600", u"\u00E9", u"\u20AC "};
    for (const char16_t* note : notes) {
        const QString text = QString::fromUtf16(note);
        EXPECT_EQ(saysNothing(QByteArrayView(text.toUtf8())), saysNothing(QStringView(text)))
            << text.toStdString();
    }
    // The loop proves agreement and would pass if both overloads were wrong alike, so these checks
    // fix the answers themselves. In both, the first character is a space, and the second decides.
    EXPECT_TRUE(saysNothing(QByteArrayView(QString::fromUtf16(u"\u3000\u00A0").toUtf8())));
    EXPECT_FALSE(saysNothing(QByteArrayView(QString::fromUtf16(u"\u3000\u0628").toUtf8())));
    // A malformed first character reads as the replacement character.
    EXPECT_FALSE(saysNothing(QByteArrayView("\xC0\xA0", 2)));
    // E2 80 begins three-byte spaces such as U+2003, but cut short it is not a space.
    EXPECT_FALSE(saysNothing(QByteArrayView("\xE2\x80", 2)));
    EXPECT_TRUE(saysNothing(QByteArrayView()));
}

TEST_F(AccountLedgerTest, RowsKeepTheGivenOrderAndEntryColumns) {
    // Both rows fall on the same day, so their dates cannot settle the order and the order passed
    // in has to survive. It also decides the running balances: 10, then 10 - 4 = 6.
    LedgerLineInput first = line(10, 0, 5);
    first.transactionNumber = std::nullopt;
    first.reference = QStringLiteral("INV-0007");
    LedgerLineInput second = line(0, 4, 5);
    second.transactionNumber = QStringLiteral("JV-000002");
    const AccountLedger ledger =
        buildAccountLedger("1100", "Cash", std::nullopt, true, 0, {first, second}, std::nullopt);
    ASSERT_EQ(ledger.entries.size(), 2u);
    // A missing number reads as an empty string, whereas a missing reference stays absent, so
    // callers can test for it.
    EXPECT_EQ(ledger.transactionNumber(ledger.entries[0]), "");
    EXPECT_EQ(ledger.reference(ledger.entries[0]), QString("INV-0007"));
    EXPECT_EQ(ledger.entries[0].date, day(5));
    EXPECT_EQ(ledger.transactionNumber(ledger.entries[1]), "JV-000002");
    EXPECT_FALSE(ledger.reference(ledger.entries[1]).has_value());
    EXPECT_EQ(ledger.entries[1].credit, 4);
    EXPECT_EQ(runningOf(ledger), (std::vector<double>{10, 6}));
}
