// The journal-entry form's rules.
#include "presentation/screens/accounts/transaction_form_rules.h"

#include "core/config/currencies.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"

#include <cmath>

namespace tamvoria {

namespace {
// Works out amounts, totals, balance and the lines to store from the form's texts and lines, and
// keeps no state. The totals and the balance test take in every line, while formEffectiveLines()
// leaves out lines without an account or a positive amount.
constexpr double kBalanceTolerance = 0.001;
} // namespace

double formAmount(const QString& text) {
    return tryParsePlainAmount(text).value_or(0.0);
}

QString formAmountText(double amount, const QString& currency) {
    return amount > 0 ? moneyAsTyped(currency, amount) : QString();
}

double formTotalDebit(const std::vector<FormLine>& lines) {
    double total = 0.0;
    for (const FormLine& line : lines)
        total += line.debit;
    return total;
}

double formTotalCredit(const std::vector<FormLine>& lines) {
    double total = 0.0;
    for (const FormLine& line : lines)
        total += line.credit;
    return total;
}

// The tolerance absorbs the rounding of doubles, as in 0.1 + 0.2 against 0.3. A blank form has a
// difference of 0 but still fails, because its debit is not above 0.
bool formIsBalanced(const std::vector<FormLine>& lines) {
    const double debit = formTotalDebit(lines);
    return std::fabs(debit - formTotalCredit(lines)) < kBalanceTolerance && debit > 0;
}

std::vector<TransactionLineInput> formEffectiveLines(const std::vector<FormLine>& lines) {
    std::vector<TransactionLineInput> out;
    for (const FormLine& line : lines)
        if (line.accountId && (line.debit > 0 || line.credit > 0))
            out.push_back({*line.accountId, line.debit, line.credit, line.description});
    return out;
}

} // namespace tamvoria
