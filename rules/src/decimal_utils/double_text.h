// Text of a double as the row and change-set text forms write it: the shortest
// digits that read back to the same value, always with a decimal point for
// integral values ("1.0"), exponent form only for very large or small magnitudes.
#pragma once

#include <QString>

namespace tamvoria {

// 1.0 -> "1.0", 0.1 -> "0.1", -0.0 -> "-0.0", 1e21 -> "1e+21", 1.5e-7 -> "1.5e-7",
// NaN -> "NaN", infinities -> "Infinity" / "-Infinity".
QString doubleToText(double value);

} // namespace tamvoria
