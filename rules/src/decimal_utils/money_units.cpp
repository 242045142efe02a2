// The decimals of the built-in currencies and the rounding to them.
#include "decimal_utils/money_units.h"

#include "decimal_utils/rounding.h"

#include <cmath>

namespace tamvoria {

int currencyDecimals(const QString& code) {
    // The Kuwaiti dinar is divided into 1,000 fils; every other currency of
    // the table, and any unknown code, into 100.
    return code == u"KWD" ? 3 : 2;
}

double toCurrencyUnit(double amount, int decimals) {
    // + 0.0 turns a negative zero (-0.001 rounded) into 0, so no "-0" is shown.
    return roundTo(amount, decimals) + 0.0;
}

double halfCurrencyUnit(int decimals) {
    return 0.5 * std::pow(10.0, -decimals);
}

} // namespace tamvoria
