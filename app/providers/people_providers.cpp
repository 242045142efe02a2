// Definitions of the employee, payroll and cash-shift providers.
#include "providers/people_providers.h"

#include "providers/tenant_scope.h"
#include "services/shift_service.h"

namespace tamvoria {

// Answers the screens' questions about staff, payroll and the till through two helpers that pass
// in the signed-in company's id. The two lists give followTenantList a watch query to follow. The
// rest give queryForTenant a fallback value and a query, and are marked autoDispose. Lookups by id
// carry no tenant, so the row's company is compared before a result leaves.
const StreamProvider<std::vector<Employee>> employeesProvider{
    "employeesProvider", [](ProviderRef& ref, StreamSink<std::vector<Employee>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(employeeRepositoryProvider).watchEmployees(tenantId);
        });
    }};

const StreamProvider<std::vector<PayrollRun>> payrollRunsProvider{
    "payrollRunsProvider", [](ProviderRef& ref, StreamSink<std::vector<PayrollRun>>& sink) {
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(payrollServiceProvider).watchRuns(tenantId);
        });
    }};

const FutureProvider<std::optional<CashShift>> openShiftProvider{
    "openShiftProvider",
    [](ProviderRef& ref) {
        return queryForTenant(
            ref, shiftServiceProvider, std::optional<CashShift>(),
            [](ShiftService& shifts, const QString& tenantId) { return shifts.openShift(tenantId); });
    },
    Lifetime::autoDispose};

const FutureProvider<bool> payrollEosEnabledProvider{
    "payrollEosEnabledProvider",
    [](ProviderRef& ref) {
        // The third argument is the result without a company. A default bool would be false and
        // show the switch as off, so true is written out.
        return queryForTenant(ref, payrollServiceProvider, true,
                              [](PayrollService& payroll, const QString& tenantId) {
                                  return payroll.isEndOfServiceEnabled(tenantId);
                              });
    },
    Lifetime::autoDispose};

const FutureFamily<std::optional<PayrollRunView>, QString> payrollRunProvider{
    "payrollRunProvider",
    [](ProviderRef& ref, const QString& id) {
        return queryForTenant(
            ref, payrollServiceProvider, std::optional<PayrollRunView>(),
            [id](PayrollService& payroll, const QString& tenantId) -> std::optional<PayrollRunView> {
                auto run = payroll.getRun(id);
                // The company is read from the nested run. Another company's run ends as none,
                // just like an unknown id, so its figures never reach the caller.
                if (!run || run->run.tenantId != tenantId)
                    return std::nullopt;
                return run;
            });
    },
    Lifetime::autoDispose};

const FutureFamily<std::optional<Employee>, QString> employeeProvider{
    "employeeProvider",
    [](ProviderRef& ref, const QString& id) {
        return queryForTenant(ref, employeeRepositoryProvider, std::optional<Employee>(),
                              [id](EmployeeRepository& employees, const QString& tenantId) {
                                  // ownRow passes the employee through only if it belongs to this
                                  // tenant, which getEmployee is not told.
                                  return ownRow(employees.getEmployee(id), tenantId);
                              });
    },
    Lifetime::autoDispose};

const FutureFamily<std::vector<EmployeeAdvance>, QString> employeeAdvancesProvider{
    "employeeAdvancesProvider",
    [](ProviderRef& ref, const QString& id) {
        return queryForTenant(ref, employeeRepositoryProvider, std::vector<EmployeeAdvance>(),
                              [id](EmployeeRepository& employees, const QString& tenantId) {
                                  // The employee is loaded only for the owner check and then
                                  // dropped. An empty list can therefore mean a foreign or unknown
                                  // employee as well as one without advances.
                                  if (!ownRow(employees.getEmployee(id), tenantId))
                                      return std::vector<EmployeeAdvance>();
                                  return employees.getAdvances(id);
                              });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
