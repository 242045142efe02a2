// The rules of the journal-entry form, apart from its widgets: how a typed
// amount reads (plain decimals only; anything else is 0), the totals and the
// balance test over every line, the lines that are stored, and how a stored
// amount shows in its field again.
#pragma once

#include "dao/transaction_dao.h"

#include <optional>
#include <vector>

namespace tamvoria {

// One line as the form holds it.
struct FormLine {
    std::optional<QString> accountId;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> description;

    bool operator==(const FormLine&) const = default;
};

// "." as the point, Western digits, an optional sign and exponent; empty or
// unreadable text (Arabic-Indic digits, "1,000") is 0.
double formAmount(const QString& text);
// As a person types it, at the currency's decimals: 100 -> "100.000" in
// dinars, "100.00" in pounds; 0 and below -> "".
QString formAmountText(double amount, const QString& currency);

double formTotalDebit(const std::vector<FormLine>& lines);
double formTotalCredit(const std::vector<FormLine>& lines);
// Over all lines: the totals differ by less than 0.001 and the debit is above 0.
bool formIsBalanced(const std::vector<FormLine>& lines);
// Lines with an account and an amount, in the form's order, texts as typed.
std::vector<TransactionLineInput> formEffectiveLines(const std::vector<FormLine>& lines);

} // namespace tamvoria
