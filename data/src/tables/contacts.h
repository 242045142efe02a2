// contacts: the business parties of one company (customers, vendors, parties
// that are both, insurers). Debts and invoices point here; the table itself
// checks no value domain, so type and price level texts are kept by the services.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Contact {
    QString id;
    QString tenantId;
    QString name;
    std::optional<QString> nameAr;
    QString contactType;
    std::optional<QString> code;
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> email;
    std::optional<QString> address;
    std::optional<QString> city;
    std::optional<QString> country;
    std::optional<QString> taxNumber;
    std::optional<QString> receivableAccountId;
    std::optional<QString> payableAccountId;
    double creditLimit = 0.0;
    qint64 paymentTermDays = 0;
    std::optional<double> defaultCoveragePercent;
    QString priceLevel = QStringLiteral("retail");
    std::optional<QString> notes;
    bool isActive = true;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> deletedAt;
    qint64 version = 1;
    bool isSynced = false;

    static const TableSchema& schema();
    bool operator==(const Contact&) const = default;
};

using ContactsTable = Table<Contact>;
using ContactsCompanion = Companion<Contact>;

} // namespace tamvoria
