// What the setup wizard writes once the local account exists: the company row
// with the chosen country and currency, the company as the current one, the
// product categories of its business type, and the workspace preset. It runs
// on after the wizard has left the screen.
#pragma once

#include "core/business/business_type.h"

#include <QDateTime>
#include <QString>

namespace tamvoria {

class AppDatabase;
class InventoryRepository;
class ProviderContainer;

// One row of the wizard's country table.
struct SetupCountry {
    QString nameAr;
    QString nameEn; // stored as the company's country
    QString currency;
};

// السودان, الكويت, السعودية, الإمارات, مصر, دولة أخرى: in display order.
const std::vector<SetupCountry>& setupCountries();

struct CompanySetup {
    QString tenantId;
    QString shopName; // trimmed; both names of the company
    SetupCountry country;
    BusinessType type = BusinessType::general;
    QDateTime now;
};

// The company row (insert, or update of the same id), "current_tenant_id" and
// the categories of the type in preset order, as one transaction: a failure
// leaves none of them. Runs on the database's worker.
void createCompanyRecords(AppDatabase& db, InventoryRepository& inventory, const CompanySetup& setup);

// After a successful account setup: the records above for the signed-in
// company, then the preset (full for an accountant, simple for the shop
// owner). The first failure stops the rest and is logged, never shown.
void finishCompanySetup(ProviderContainer& container, const QString& shopName, const SetupCountry& country,
                        BusinessType type, bool accountant);

} // namespace tamvoria
