// The notes a counter sale stores on its invoice and prints on its receipt:
// where it came from, how it was paid, the cash handed over and back, the cart
// discount and the insurance split.
#pragma once

#include "providers/pos/pos_cart_state.h"

namespace tamvoria {

// "نقداً", "بطاقة", "بنكك", "آجل"; any other code as it is.
QString posPaymentMethodLabel(const QString& code);

// One line per fact, each ended by a line break. The cash handed over and
// back and the insurance split are written at the currency's decimals, the
// change worked out against the amount due at them, as the checkout shows it.
QString buildSaleNotes(const PosCartState& cart, int currencyDecimals);

} // namespace tamvoria
