// The currency table and the money formatters.
#include "core/config/currencies.h"

#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/double_text.h"
#include "decimal_utils/money_units.h"

#include <algorithm>
#include <cmath>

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
    // The decimals come from the money rules, which invoices and shifts round to.
    const auto entry = [](const char16_t* code, const char* nameAr, const char* nameEn, const char* symbol) {
        const QString c = QString::fromUtf16(code);
        return AppCurrency{c, QString::fromUtf8(nameAr), QString::fromUtf8(nameEn), QString::fromUtf8(symbol),
                           currencyDecimals(c)};
    };
    static const std::vector<AppCurrency> table = {
        entry(u"SDG", "جنيه سوداني", "Sudanese Pound", "ج.س"),
        entry(u"KWD", "دينار كويتي", "Kuwaiti Dinar", "د.ك"),
        entry(u"USD", "دولار أمريكي", "US Dollar", "$"),
        entry(u"EUR", "يورو", "Euro", "€"),
        entry(u"SAR", "ريال سعودي", "Saudi Riyal", "ر.س"),
        entry(u"AED", "درهم إماراتي", "UAE Dirham", "د.إ"),
        entry(u"EGP", "جنيه مصري", "Egyptian Pound", "ج.م"),
    };
    return table;
}

AppCurrency currencyFor(const QString& code) {
    for (const AppCurrency& c : appCurrencies())
        if (c.code == code)
            return c;
    return AppCurrency{code, code, code, code, currencyDecimals(code)};
}

QString formatMoney(const QString& code, double amount) {
    // Grouping and the decimal point of English whatever the user's language,
    // so amounts read the same in Arabic and English screens.
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    const int decimals = currencyFor(code).decimals;
    // A rest below the smallest unit is no money: "-0.000" would read as a
    // debt or a loss that is not there.
    const double shown = std::abs(amount) < halfCurrencyUnit(decimals) ? 0.0 : amount;
    return english.toString(shown, 'f', decimals);
}

QString moneyAsTyped(const QString& code, double amount) {
    const QString fixed = formatFixedNumber(amount, currencyFor(code).decimals);
    bool ok = false;
    const double read = fixed.toDouble(&ok);
    // What is left of a difference or a sum in binary (0.3 - 0.1 is
    // 0.19999999999999998) is no digit anybody recorded.
    const bool same = ok && std::abs(read - amount) <= 1e-9 * std::max(1.0, std::abs(amount));
    return same ? fixed : doubleToText(amount);
}

QString numberAsTyped(double value) {
    if (std::isfinite(value) && value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return doubleToText(value);
}

QString exchangeRateFigure(double rate) {
    return formatGroupedNumber(rate, 4, 2);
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

QString currencySymbolIn(const QLocale& locale, const QString& code) {
    return symbolInLanguage(locale, currencyFor(code).symbol);
}

QString formatMoneyWithSymbol(const QLocale& locale, const QString& code, double amount) {
    return formatMoney(code, amount) + u' ' + currencySymbolIn(locale, code);
}

QString moneyOnScreen(const QLocale& locale, const QString& code, double amount) {
    return ltrIsolated(formatMoneyWithSymbol(locale, code, amount));
}

} // namespace tamvoria
