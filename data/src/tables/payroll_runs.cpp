// Declaration of payroll_runs. The unique period key is what makes one run per
// company and month hold even if the service's own check is bypassed.
#include "tables/payroll_runs.h"

namespace tamvoria {

const TableSchema& PayrollRun::schema() {
    static const TableSchema s =
        SchemaBuilder<PayrollRun>("payroll_runs", "PayrollRun", "PayrollRunsCompanion")
            .col(&PayrollRun::id, "id")
            .max(36)
            .col(&PayrollRun::tenantId, "tenant_id")
            .max(36)
            .col(&PayrollRun::runNumber, "run_number")
            .max(30)
            .col(&PayrollRun::periodYear, "period_year")
            .col(&PayrollRun::periodMonth, "period_month")
            .col(&PayrollRun::status, "status")
            .max(20)
            .def(QStringLiteral("draft"))
            .col(&PayrollRun::approvalTransactionId, "approval_transaction_id")
            .max(36)
            .col(&PayrollRun::paymentTransactionId, "payment_transaction_id")
            .max(36)
            .col(&PayrollRun::approvedAt, "approved_at")
            .col(&PayrollRun::paidAt, "paid_at")
            .col(&PayrollRun::notes, "notes")
            .stamps()
            .primaryKey({"id"})
            .unique({"tenant_id", "period_year", "period_month"})
            .build();
    return s;
}

} // namespace tamvoria
