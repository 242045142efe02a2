// The currency table and the money formatters.
#include "core/config/currencies.h"

#include "core/localization/app_text.h"

#include <algorithm>

#include <QLocale>

namespace tamvoria {

QString AppCurrency::labelAr() const {
    return nameAr + QStringLiteral(" (") + code + u')';
}

QString AppCurrency::label(const QLocale& locale) const {
    return languageCode(locale) == QStringLiteral("en") ? nameEn + QStringLiteral(" (") + code + u')'
                                                        : labelAr();
}

const std::vector<AppCurrency>& appCurrencies() {
    static const std::vector<AppCurrency> table = {
        {QStringLiteral("SDG"), QStringLiteral("جنيه سوداني"), QStringLiteral("Sudanese Pound"),
         QStringLiteral("ج.س"), 2},
        {QStringLiteral("KWD"), QStringLiteral("دينار كويتي"), QStringLiteral("Kuwaiti Dinar"),
         QStringLiteral("د.ك"), 3},
        {QStringLiteral("USD"), QStringLiteral("دولار أمريكي"), QStringLiteral("US Dollar"),
         QStringLiteral("$"), 2},
        {QStringLiteral("EUR"), QStringLiteral("يورو"), QStringLiteral("Euro"), QStringLiteral("€"), 2},
        {QStringLiteral("SAR"), QStringLiteral("ريال سعودي"), QStringLiteral("Saudi Riyal"),
         QStringLiteral("ر.س"), 2},
        {QStringLiteral("AED"), QStringLiteral("درهم إماراتي"), QStringLiteral("UAE Dirham"),
         QStringLiteral("د.إ"), 2},
        {QStringLiteral("EGP"), QStringLiteral("جنيه مصري"), QStringLiteral("Egyptian Pound"),
         QStringLiteral("ج.م"), 2},
    };
    return table;
}

AppCurrency currencyFor(const QString& code) {
    for (const AppCurrency& c : appCurrencies())
        if (c.code == code)
            return c;
    return AppCurrency{code, code, code, code, 2};
}

QString formatMoney(const QString& code, double amount) {
    // Grouping and the decimal point of English whatever the user's language,
    // so amounts read the same in Arabic and English screens.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(amount, 'f', currencyFor(code).decimals);
}

QString formatMoneyWithSymbol(const QString& code, double amount) {
    return formatMoney(code, amount) + u' ' + currencyFor(code).symbol;
}

QString symbolInLanguage(const QLocale& locale, const QString& symbol) {
    if (languageCode(locale) != QStringLiteral("en"))
        return symbol;
    for (const AppCurrency& c : appCurrencies())
        if (c.symbol == symbol && symbol != c.code)
            return std::any_of(symbol.begin(), symbol.end(),
                               [](QChar ch) { return ch.script() == QChar::Script_Arabic; })
                       ? c.code
                       : symbol;
    return symbol;
}

QString formatMoneyWithSymbol(const QLocale& locale, const QString& code, double amount) {
    return formatMoney(code, amount) + u' ' + symbolInLanguage(locale, currencyFor(code).symbol);
}

} // namespace tamvoria
