/*
 * Answers two questions for the services: which write rights the acting user has, with a null
 * audit service meaning all, and whether those rights reach beyond sales.
 */
#include "services/staff_rights.h"

#include "database/database_errors.h"
#include "services/audit_service.h"

namespace tamvoria {

WriteRights writeRightsOf(const AuditService* actor) {
    return actor ? actor->writeRights() : WriteRights::all;
}

void requireStockAndPayablesRights(WriteRights rights) {
    if (rights == WriteRights::sales)
        throw AppException(
            QStringLiteral("صلاحية الكاشير تقتصر على البيع والمرتجعات؛ المشتريات وحركات المخزون "
                           "وحسابات الموردين للمالك أو المحاسب."));
}

} // namespace tamvoria
