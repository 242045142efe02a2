// The route factories of the employee and payroll screens.
#include "presentation/screens/employees/employee_routes.h"

#include "presentation/screens/employees/employee_detail_screen.h"
#include "presentation/screens/employees/employee_form_screen.h"
#include "presentation/screens/employees/employees_screen.h"
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/screens/employees/payroll_runs_screen.h"

namespace tamvoria {

namespace {

// Opens over the current screen; closing goes back, or to `fallback` when
// nothing lies below (a location typed or restored on its own).
ScreenNavigation employeeNavigation(const ScreenContext& context, const QString& fallback) {
    AppRouter* router = &context.router;
    return {.push = [router](const QString& location) { router->push(location); },
            .close =
                [router, fallback] {
                    if (!router->canPop() || !router->pop())
                        router->go(fallback);
                },
            .canGoBack = router->canPop()};
}

QString idArgument(const ScreenRequest& request, const char* name) {
    return request.argument(QString::fromLatin1(name)).toString();
}

} // namespace

QWidget* buildEmployeesScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new EmployeesScreen(context.container, employeeNavigation(context, QStringLiteral("/")),
                               context.locale);
}

QWidget* buildEmployeeFormScreen(const ScreenRequest& request, const RouteState&,
                                 const ScreenContext& context) {
    const QString id = idArgument(request, "employeeId");
    return new EmployeeFormScreen(context.container,
                                  employeeNavigation(context, QStringLiteral("/employees")), context.locale,
                                  id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

QWidget* buildEmployeeDetailScreen(const ScreenRequest& request, const RouteState&,
                                   const ScreenContext& context) {
    return new EmployeeDetailScreen(context.container,
                                    employeeNavigation(context, QStringLiteral("/employees")), context.locale,
                                    idArgument(request, "employeeId"));
}

QWidget* buildPayrollRunsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new PayrollRunsScreen(context.container, employeeNavigation(context, QStringLiteral("/employees")),
                                 context.locale);
}

QWidget* buildPayrollRunDetailScreen(const ScreenRequest& request, const RouteState&,
                                     const ScreenContext& context) {
    return new PayrollRunDetailScreen(context.container,
                                      employeeNavigation(context, QStringLiteral("/payroll")), context.locale,
                                      idArgument(request, "runId"));
}

} // namespace tamvoria
