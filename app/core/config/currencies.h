// The built-in currency table (names, symbol, decimal places) and the money
// texts the screens and documents show: English digits, thousands grouped by
// ",", exactly the currency's decimals. The database's own currency table with
// exchange rates is separate and not consulted here.
#pragma once

#include <QLocale>
#include <QString>

#include <vector>

namespace tamvoria {

struct AppCurrency {
    QString code;
    QString nameAr;
    QString nameEn;
    QString symbol;
    int decimals = 2;

    // "جنيه سوداني (SDG)"
    QString labelAr() const;
    // labelAr in Arabic; "Sudanese Pound (SDG)" in English.
    QString label(const QLocale& locale) const;
    bool operator==(const AppCurrency&) const = default;
};

// SDG, KWD, USD, EUR, SAR, AED, EGP in this order.
const std::vector<AppCurrency>& appCurrencies();
// The entry whose code matches exactly (letter case counts); otherwise an entry
// named and symbolised by the code itself, with 2 decimals.
AppCurrency currencyFor(const QString& code);
// 1234.5 in "KWD" -> "1,234.500".
QString formatMoney(const QString& code, double amount);
// An amount as a person types it into a field: the currency's decimals and
// no grouping ("1250.750" in KWD, "1000.00" in SDG). An amount finer than
// those decimals keeps its own digits, so a field left alone saves it as it
// was; the binary rest of a difference (0.19999999999999998) is not such a digit.
QString moneyAsTyped(const QString& code, double amount);
// A count, a factor or a percent as a person types it: whole numbers without
// decimals ("1", "5"), others as the shortest text that reads back the same
// ("2.5"). Money is moneyAsTyped.
QString numberAsTyped(double value);
// An exchange rate with the decimals it was recorded with, up to the four it
// is kept to (0.307, 3.6725), never fewer than two (600.00), thousands
// grouped: a dinar's rate keeps its fils.
QString exchangeRateFigure(double rate);
// formatMoney, a blank and the symbol: "0.00 $".
QString formatMoneyWithSymbol(const QString& code, double amount);
// A currency symbol as the interface language shows it. English shows no
// Arabic letters, so an Arabic symbol of the table reads as its currency's
// code there ("ج.س" -> "SDG"); any other symbol, and every symbol in Arabic,
// stays as it is.
QString symbolInLanguage(const QLocale& locale, const QString& symbol);
// The symbol of the currency of that code as the language shows it: the one
// label a figure in that currency carries ("ج.س" in Arabic, "SDG" in English).
QString currencySymbolIn(const QLocale& locale, const QString& code);
// formatMoneyWithSymbol with the symbol as the language shows it.
QString formatMoneyWithSymbol(const QLocale& locale, const QString& code, double amount);
// The same as a screen draws it: one left-to-right run, the figure, then its
// label to its right ("1,330.25 ج.س"), in an Arabic line or cell too, where
// the label would otherwise be drawn before the figure. Documents and files
// keep formatMoneyWithSymbol.
QString moneyOnScreen(const QLocale& locale, const QString& code, double amount);

} // namespace tamvoria
