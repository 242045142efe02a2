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

// The form in which an operation number is stored and compared: surrounding
// white space trimmed and Arabic-Indic digits made ASCII. The unique key
// compares texts exactly, so one transfer typed two ways must meet it as one.
QString transferReferenceKey(const QString& referenceNumber);

struct VerifiedTransfer {
    QString tenantId;
    QString referenceNumber; // stored as its transferReferenceKey
    double amount = 0.0;
    std::optional<QString> invoiceId;
    std::optional<QString> debtId;
    std::optional<QString> notes;
    QString currency = QStringLiteral("SDG"); // the amount's
};

// Method "manual", status "verified", created and updated both
// `now`; verified_at stays empty, also for a verified row.
BankTransaction verifiedTransferRow(const QString& id, const VerifiedTransfer& transfer,
                                    const QDateTime& now);

} // namespace tamvoria
