// The two money dialogs of the employee detail: a new salary advance (amount,
// monthly instalment, cash or bank) and the end-of-service settlement (the
// full entitlement, the provision built up, the advances kept back, the
// amount paid, cash or bank). Amounts are read with the shared decimal
// reader; text that does not read as a number is refused under its field and
// the dialog stays open. Each answers none when cancelled or closed.
#pragma once

#include "services/payroll_service.h"

#include <QFuture>
#include <QLocale>

#include <optional>

class QWidget;

namespace tamvoria {

// A blank advance amount gives 0 (the service refuses it); a blank
// instalment gives 0, which deducts the whole balance each month.
QFuture<std::optional<NewAdvance>> askNewAdvance(QWidget* over, const QLocale& locale);

struct SettlementFigures {
    double entitlement = 0.0;
    double provision = 0.0;
    double outstandingAdvances = 0.0;
    QString currency;
};
// The amount field opens on the entitlement with exactly three decimals; a
// blank amount is refused (a typed 0 is an answer).
QFuture<std::optional<EndOfServicePayout>> askEndOfServicePayout(QWidget* over, const QLocale& locale,
                                                                 const SettlementFigures& figures);

// The field's amount: blank gives `blank`, text that does not read gives none.
std::optional<double> readDialogAmount(const QString& text, std::optional<double> blank);

} // namespace tamvoria
