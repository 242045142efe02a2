// tenants: one company of the database file, with its names, logo, contact data,
// legal numbers, country and base currency (`currency`). Every business row of
// the other tables carries this row's id as its tenant id. Saved through an
// insert that updates the present values when the id exists already.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Tenant {
    QString id;
    QString companyName;
    std::optional<QString> companyNameAr;
    std::optional<QString> logoPath;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> address;
    std::optional<QString> city;
    QString country = QStringLiteral("Sudan");
    std::optional<QString> taxNumber;
    std::optional<QString> commercialRegister;
    QString currency = QStringLiteral("SDG");
    std::optional<QString> website;
    std::optional<QString> industry;
    QDateTime createdAt;
    QDateTime updatedAt;

    static const TableSchema& schema();
    bool operator==(const Tenant&) const = default;
};

using TenantsTable = Table<Tenant>;
using TenantsCompanion = Companion<Tenant>;

} // namespace tamvoria
