// ExactSum: a sum of ledger amounts that carries no rounding error, so adding
// the same amounts in any order, or adding more and taking a part away again,
// gives the same bits. That is what lets kept totals grow one posting at a time
// and still equal a sum read afresh from the file.
//
// Amounts that are whole thousandths (every amount the ledger writes) add up
// as an integer count of thousandths; any other amount (rows brought in from
// outside) adds up in binary fixed point with 64 fraction bits.
#pragma once

#include <QtGlobal>

#include <optional>

namespace tamvoria {

class ExactSum {
  public:
    // Whether add() can take the amount: finite and below 2^40 (about 10^12)
    // in size, which leaves room for sums of millions of the largest amounts.
    static bool canHold(double amount);

    // Precondition: canHold(amount).
    void add(double amount);
    ExactSum& operator+=(const ExactSum& other);
    ExactSum& operator-=(const ExactSum& other);

    // A sum of whole thousandths, as the company file keeps them (kept_posted_sums.h).
    static ExactSum ofThousandths(qint64 thousandths);
    // The sum as a count of thousandths, when it holds nothing finer.
    std::optional<qint64> thousandths() const;

    // The sum rounded once to the nearest double (when it mixes both kinds of
    // amount, each part is rounded once and the two are added).
    double value() const;

    bool operator==(const ExactSum&) const = default;

  private:
    qint64 _thousandths = 0;
    // Two's complement 128-bit number in units of 2^-64.
    quint64 _restLow = 0;
    qint64 _restHigh = 0;
};

} // namespace tamvoria
