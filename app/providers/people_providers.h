// The list and detail providers over employees, payroll and the till: the
// employee list and one employee with their advances, payroll runs, the
// end-of-service switch and the open cash shift. Lists follow their watch
// query; the rest computes again after every committed write. Without a
// signed-in company each gives its empty result (the end-of-service switch is
// on); an id of another company's row gives none.
#pragma once

#include "providers/future_provider.h"
#include "services/payroll_service.h"
#include "tables/cash_shifts.h"

namespace tamvoria {

// The company's employees not marked deleted, by name.
extern const StreamProvider<std::vector<Employee>> employeesProvider;
// Newest period first.
extern const StreamProvider<std::vector<PayrollRun>> payrollRunsProvider;

// Dropped when no screen shows them.
extern const FutureProvider<std::optional<CashShift>> openShiftProvider;
extern const FutureProvider<bool> payrollEosEnabledProvider;
extern const FutureFamily<std::optional<PayrollRunView>, QString> payrollRunProvider;
extern const FutureFamily<std::optional<Employee>, QString> employeeProvider;
// Oldest first; empty for another company's employee.
extern const FutureFamily<std::vector<EmployeeAdvance>, QString> employeeAdvancesProvider;

} // namespace tamvoria
