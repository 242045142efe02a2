// The row the system writes for a transfer it has verified. Rows are never
// updated afterwards; the scanned-receipt columns stay empty because the
// desktop system reads no receipt images.
#pragma once

#include "tables/bank_transactions.h"

#include <QStringView>

namespace tamvoria {

namespace transfer_status {
inline constexpr QStringView pending = u"pending";
inline constexpr QStringView verified = u"verified";
} // namespace transfer_status

struct VerifiedTransfer {
    QString tenantId;
    QString referenceNumber; // stored exactly as given: the unique key compares texts exactly
    double amount = 0.0;
    std::optional<QString> invoiceId;
    std::optional<QString> debtId;
    std::optional<QString> notes;
};

// Currency "SDG", method "manual", status "verified", created and updated both
// `now`; verified_at stays empty, also for a verified row.
BankTransaction verifiedTransferRow(const QString& id, const VerifiedTransfer& transfer,
                                    const QDateTime& now);

} // namespace tamvoria
