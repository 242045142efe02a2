// Declaration of fiscal_periods.
#include "tables/fiscal_periods.h"

namespace tamvoria {

// Gives the table code the columns of a fiscal period, building them on the first call only. A new
// row starts as open through the column default, which matches the struct's initialiser.
const TableSchema& FiscalPeriod::schema() {
    // closed_at and closed_by have no default, so an open period can leave them empty.
    static const TableSchema s =
        SchemaBuilder<FiscalPeriod>("fiscal_periods", "FiscalPeriod", "FiscalPeriodsCompanion")
            .col(&FiscalPeriod::id, "id")
            .max(36)
            .col(&FiscalPeriod::tenantId, "tenant_id")
            .max(36)
            .col(&FiscalPeriod::name, "name")
            .max(100)
            .col(&FiscalPeriod::startDate, "start_date")
            .col(&FiscalPeriod::endDate, "end_date")
            .col(&FiscalPeriod::status, "status")
            .max(20)
            .def(QStringLiteral("open"))
            .col(&FiscalPeriod::closedAt, "closed_at")
            .col(&FiscalPeriod::closedBy, "closed_by")
            .max(36)
            .stamps()
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
