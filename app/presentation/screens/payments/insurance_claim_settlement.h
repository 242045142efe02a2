// Recording an insurer's payment of a claim: the settlement dialog (amount
// prefilled with what remains at its stored precision, bank, cash or cheque),
// the checks against what remains, and the payment on the invoice's insurer
// debt on the database worker.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/insurance_claims.h"

#include <QFuture>

#include <optional>
#include <utility>
#include <variant>

namespace tamvoria {

struct ClaimSettlement {
    double amount = 0.0;
    QString method; // "bank", "cash" or "cheque"
};

// The dialog over `over`; none when it was not confirmed. The amount text is
// returned as typed for the caller's checks.
QFuture<std::optional<std::pair<QString, QString>>> askClaimSettlement(QWidget* over, QLocale locale,
                                                                       InsuranceClaimRow claim);

// The checks of a typed settlement: the refusal text (looked up), or the settlement.
std::variant<QString, ClaimSettlement> checkClaimSettlement(const QString& amountText, const QString& method,
                                                            const InsuranceClaimRow& claim,
                                                            const QLocale& locale);

// Writes the settlement on the worker: the current tenant, the invoice's
// insurer part, then the payment on its debt. Refusals raise with their text.
QFuture<void> writeClaimSettlement(ProviderContainer& container, InsuranceClaimRow claim,
                                   ClaimSettlement settlement);

} // namespace tamvoria
