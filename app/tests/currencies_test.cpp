// The currency table and money texts: English digits and grouping, each
// currency's decimals, and unknown codes.
#include "app_test_support.h"
#include "core/config/currencies.h"

namespace tamvoria::test {
namespace currencies_tests {

TEST(CurrenciesTest, TableAndLookup) {
    // ASSERT ends the test on a wrong count, so front() below never reads an empty table.
    ASSERT_EQ(appCurrencies().size(), 7u);
    EXPECT_EQ(appCurrencies().front().code, QStringLiteral("SDG"));
    EXPECT_EQ(currencyFor(QStringLiteral("SDG")).labelAr(), QStringLiteral("جنيه سوداني (SDG)"));
    EXPECT_EQ(currencyFor(QStringLiteral("KWD")).decimals, 3);
    EXPECT_EQ(currencyFor(QStringLiteral("AED")).symbol, QStringLiteral("د.إ"));
    // The match is case-sensitive: "sdg" misses "SDG" and gets the fallback, its own code in every
    // text field and 2 decimals.
    EXPECT_EQ(currencyFor(QStringLiteral("sdg")),
              (AppCurrency{QStringLiteral("sdg"), QStringLiteral("sdg"), QStringLiteral("sdg"),
                           QStringLiteral("sdg"), 2}));
    EXPECT_EQ(currencyFor(QString()), (AppCurrency{QString(), QString(), QString(), QString(), 2}));
}

TEST(CurrenciesTest, MoneyTexts) {
    // Rounding comes before grouping and sign: 999.999 carries to 1,000.00 and gains a comma,
    // while -0.0004 at three decimals becomes zero and loses its minus.
    const struct {
        const char* code;
        double amount;
        const char* text;
    } cases[] = {
        {"SDG", 1234.5, "1,234.50"},
        {"KWD", 1234.5, "1,234.500"},
        {"KWD", 0.125, "0.125"},
        {"USD", 0, "0.00"},
        {"USD", -1234567.891, "-1,234,567.89"},
        {"EUR", 999.999, "1,000.00"},
        {"XYZ", 1234.5, "1,234.50"},
        {"sdg", 12, "12.00"},
        {"EGP", 1e9, "1,000,000,000.00"},
        {"KWD", -0.0004, "0.000"},
        {"SDG", -0.004, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(formatMoney(QString::fromLatin1(c.code), c.amount), QString::fromLatin1(c.text)) << c.code;
    EXPECT_EQ(formatMoneyWithSymbol(QStringLiteral("USD"), 0), QStringLiteral("0.00 $"));
    EXPECT_EQ(formatMoneyWithSymbol(QStringLiteral("KWD"), 2.5), QStringLiteral("2.500 د.ك"));
    EXPECT_EQ(formatMoneyWithSymbol(QStringLiteral("sdg"), 3), QStringLiteral("3.00 sdg"));
}

// A figure put into a field reads as a person types it: money at its
// currency's decimals, finer digits kept, a difference's binary rest not;
// counts and percents without a point when whole.
TEST(CurrenciesTest, FiguresAsTyped) {
    // No grouping here, so 1000 gives "1000.00". 33.007 keeps a third digit beyond SDG's two, but
    // 0.1 + 0.2, stored as 0.30000000000000004, must still read "0.30".
    const struct {
        const char* code;
        double amount;
        const char* text;
    } money[] = {
        {"KWD", 12.75, "12.750"},   {"SDG", 12.75, "12.75"},
        {"KWD", 0, "0.000"},        {"SDG", 1000, "1000.00"},
        {"SDG", 33.007, "33.007"},  {"KWD", 0.3 - 0.1, "0.200"},
        {"SDG", 0.1 + 0.2, "0.30"}, {"KWD", 1250.75 - 0.125, "1250.625"},
    };
    for (const auto& c : money)
        EXPECT_EQ(moneyAsTyped(QString::fromLatin1(c.code), c.amount), QString::fromLatin1(c.text))
            << c.code << " " << c.text;
    // The first element names std::pair so that the list's type can be deduced; the bare braces
    // after it follow that type.
    for (const auto& [value, text] :
         {std::pair{1.0, "1"}, {5.0, "5"}, {2.5, "2.5"}, {0.0, "0"}, {12.125, "12.125"}})
        EXPECT_EQ(numberAsTyped(value), QString::fromLatin1(text));
}

TEST(CurrenciesTest, DigitsStayEnglishUnderAnArabicLocale) {
    // The default locale is shared by the whole process, so it is kept here and put back at the
    // end for later tests.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Sudan));
    // EXPECT carries on after a mismatch; an ASSERT would return before the locale is restored.
    EXPECT_EQ(formatMoney(QStringLiteral("SDG"), 1234.5), QStringLiteral("1,234.50"));
    QLocale::setDefault(before);
}

} // namespace currencies_tests
} // namespace tamvoria::test
