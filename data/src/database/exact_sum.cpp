// Exact addition of amounts: integer thousandths for the amounts the ledger
// writes, 128-bit binary fixed point for anything else. The fixed point is kept
// as two 64-bit words so the code is the same on every compiler.
#include "database/exact_sum.h"

#include <bit>
#include <cmath>
#include <limits>

namespace tamvoria {

namespace {

constexpr double kExactSumLimit = 1099511627776.0; // 2^40

// 128-bit two's complement helpers on (high, low).
void exactAdd128(qint64& high, quint64& low, qint64 otherHigh, quint64 otherLow) {
    const quint64 sum = low + otherLow;
    const quint64 carry = sum < low ? 1 : 0;
    low = sum;
    high = static_cast<qint64>(static_cast<quint64>(high) + static_cast<quint64>(otherHigh) + carry);
}

void exactNegate128(qint64& high, quint64& low) {
    low = ~low + 1;
    high = static_cast<qint64>(~static_cast<quint64>(high) + (low == 0 ? 1 : 0));
}

// An unsigned 128-bit magnitude times 2^-64, rounded once to the nearest double.
double exactToDouble(quint64 high, quint64 low) {
    if (high == 0)
        return std::ldexp(static_cast<double>(low), -64);
    // Keep the top 64 significant bits and fold everything below into the last
    // bit, so the one conversion to double rounds as the whole number would.
    const int bits = 64 - std::countl_zero(high); // significant bits in high, 1..64
    quint64 top = bits == 64 ? high : (high << (64 - bits)) | (low >> bits);
    const quint64 dropped = bits == 64 ? low : low << (64 - bits);
    if (dropped != 0)
        top |= 1;
    return std::ldexp(static_cast<double>(top), bits - 64);
}

} // namespace

bool ExactSum::canHold(double amount) {
    return std::isfinite(amount) && std::fabs(amount) < kExactSumLimit;
}

void ExactSum::add(double amount) {
    // A whole number of thousandths is exactly the double nearest to k/1000.
    const double scaled = std::nearbyint(amount * 1000.0);
    if (scaled / 1000.0 == amount) {
        _thousandths += static_cast<qint64>(scaled);
        return;
    }
    // amount = mantissa * 2^(exponent - 53); in units of 2^-64 that is
    // mantissa * 2^(exponent + 11). Bits below 2^-64 (amounts under 2^-12)
    // are cut off, the same way whatever the order of adding.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(amount), &exponent);
    const quint64 mantissa = static_cast<quint64>(std::ldexp(fraction, 53));
    const int shift = exponent + 11;
    qint64 high = 0;
    quint64 low = 0;
    if (shift >= 64) {
        high = static_cast<qint64>(mantissa << (shift - 64));
    } else if (shift > 0) {
        low = mantissa << shift;
        high = static_cast<qint64>(mantissa >> (64 - shift));
    } else if (shift > -64) {
        low = mantissa >> -shift;
    }
    if (amount < 0)
        exactNegate128(high, low);
    exactAdd128(_restHigh, _restLow, high, low);
}

ExactSum ExactSum::ofThousandths(qint64 thousandths) {
    ExactSum sum;
    sum._thousandths = thousandths;
    return sum;
}

std::optional<qint64> ExactSum::thousandths() const {
    if (_restHigh != 0 || _restLow != 0)
        return std::nullopt;
    return _thousandths;
}

ExactSum& ExactSum::operator+=(const ExactSum& other) {
    _thousandths += other._thousandths;
    exactAdd128(_restHigh, _restLow, other._restHigh, other._restLow);
    return *this;
}

ExactSum& ExactSum::operator-=(const ExactSum& other) {
    _thousandths -= other._thousandths;
    qint64 high = other._restHigh;
    quint64 low = other._restLow;
    exactNegate128(high, low);
    exactAdd128(_restHigh, _restLow, high, low);
    return *this;
}

double ExactSum::value() const {
    const double whole = static_cast<double>(_thousandths) / 1000.0;
    if (_restHigh == 0 && _restLow == 0)
        return whole;
    qint64 high = _restHigh;
    quint64 low = _restLow;
    const bool negative = high < 0;
    if (negative)
        exactNegate128(high, low);
    const double rest = exactToDouble(static_cast<quint64>(high), low);
    return whole + (negative ? -rest : rest);
}

} // namespace tamvoria
