// invoices: the header of one sales invoice, purchase invoice or sales return
// of a company; its lines live in invoice_lines. Amounts are in the invoice
// currency; the header figures, the status and the insurance split follow the
// invoice rules (tables/invoice_rules.h), which the table itself does not check.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Invoice {
    QString id;
    QString tenantId;
    std::optional<QString> contactId;
    std::optional<QString> insurerContactId;
    QString invoiceNumber;
    QString invoiceType;
    QDateTime invoiceDate;
    std::optional<QDateTime> dueDate;
    double subtotal = 0.0;
    double taxAmount = 0.0;
    double discountAmount = 0.0;
    double totalAmount = 0.0;
    double paidAmount = 0.0;
    std::optional<double> insuranceCoveragePercent;
    std::optional<double> insuranceCoverageAmount;
    std::optional<double> patientCopayAmount;
    QString currency = QStringLiteral("SDG");
    std::optional<double> exchangeRate;
    QString status = QStringLiteral("draft");
    std::optional<QString> claimReference;
    std::optional<QString> notes;
    std::optional<QString> transactionId;
    std::optional<QString> debtId;
    std::optional<QString> insurerDebtId;
    std::optional<QString> returnOfInvoiceId;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Invoice&) const = default;
};

using InvoicesTable = Table<Invoice>;
using InvoicesCompanion = Companion<Invoice>;

} // namespace tamvoria
