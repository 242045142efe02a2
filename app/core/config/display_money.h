// An amount as the lists show it, with the currency's symbol as the
// interface language shows it.
#pragma once

#include "core/config/currencies.h"
#include "decimal_utils/display_number.h"

namespace tamvoria {

// formatDisplayCurrency (at most two decimals, no grouping), then the
// currency's symbol as the language shows it: "500 ج.س" in Arabic, "500 SDG"
// in English, "12.5 $" in both.
inline QString formatDisplayMoney(const QLocale& locale, const QString& code, double amount) {
    return formatDisplayCurrency(symbolInLanguage(locale, currencyFor(code).symbol), amount);
}

} // namespace tamvoria
