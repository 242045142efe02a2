// The banknote amounts a customer is likely to hand over for a total, shown by
// the checkout as one-tap buttons for the amount received.
#pragma once

#include <vector>

namespace tamvoria {

// At most three amounts above the total, ascending; empty for a total not above 0.
std::vector<double> quickCashAmounts(double total);

} // namespace tamvoria
