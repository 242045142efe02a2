// bank_transactions: the register of verified Bankak transfers of one company.
// Its unique key (tenant, reference number) is what stops one transfer from
// being counted twice; the money itself is booked as an invoice or debt payment.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct BankTransaction {
    QString id;
    QString tenantId;
    std::optional<QString> invoiceId;
    std::optional<QString> debtId;
    QString referenceNumber;
    double amount = 0.0;
    QString currency = QStringLiteral("SDG");
    std::optional<QString> senderName;
    std::optional<QString> senderPhone;
    std::optional<QString> receiverName;
    std::optional<QString> receiverPhone;
    std::optional<QDateTime> transactionDate;
    std::optional<QString> extractedText;
    std::optional<QString> imageHash;
    QString verificationMethod = QStringLiteral("ocr");
    QString status = QStringLiteral("pending");
    std::optional<QString> notes;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    std::optional<QDateTime> verifiedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const BankTransaction&) const = default;
};

using BankTransactionsTable = Table<BankTransaction>;
using BankTransactionsCompanion = Companion<BankTransaction>;

} // namespace tamvoria
