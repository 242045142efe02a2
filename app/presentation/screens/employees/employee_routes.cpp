// The route factories of the employee and payroll screens.
#include "presentation/screens/employees/employee_routes.h"

#include "presentation/screens/employees/employee_detail_screen.h"
#include "presentation/screens/employees/employee_form_screen.h"
#include "presentation/screens/employees/employees_screen.h"
#include "presentation/screens/employees/payroll_run_detail_screen.h"
#include "presentation/screens/employees/payroll_runs_screen.h"

#include <QPointer>

#include <memory>

namespace tamvoria {

namespace {

// Opens over the current screen; closing goes back, or to `fallback` when
// nothing lies below (a location typed or restored on its own). The screen
// closes itself only while it is in front: a save that ends after the owner
// went elsewhere leaves the page that took its place.
struct EmployeePage {
    QPointer<QWidget> screen;
};

ScreenNavigation employeeNavigation(const ScreenContext& context, const QString& fallback,
                                    const std::shared_ptr<EmployeePage>& page) {
    AppRouter* router = &context.router;
    return {.push = [router](const QString& location) { router->push(location); },
            .close = [router, fallback, page] { router->leave(page->screen, fallback); },
            .canGoBack = router->canPop()};
}

template <class Screen, class... Arguments>
QWidget* employeeScreen(const ScreenContext& context, const QString& fallback, Arguments&&... arguments) {
    auto page = std::make_shared<EmployeePage>();
    auto* screen = new Screen(context.container, employeeNavigation(context, fallback, page), context.locale,
                              std::forward<Arguments>(arguments)...);
    page->screen = screen;
    return screen;
}

QString idArgument(const ScreenRequest& request, const char* name) {
    return request.argument(QString::fromLatin1(name)).toString();
}

} // namespace

QWidget* buildEmployeesScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return employeeScreen<EmployeesScreen>(context, QStringLiteral("/"));
}

QWidget* buildEmployeeFormScreen(const ScreenRequest& request, const RouteState&,
                                 const ScreenContext& context) {
    const QString id = idArgument(request, "employeeId");
    return employeeScreen<EmployeeFormScreen>(context, QStringLiteral("/employees"),
                                              id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

QWidget* buildEmployeeDetailScreen(const ScreenRequest& request, const RouteState&,
                                   const ScreenContext& context) {
    return employeeScreen<EmployeeDetailScreen>(context, QStringLiteral("/employees"),
                                                idArgument(request, "employeeId"));
}

QWidget* buildPayrollRunsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return employeeScreen<PayrollRunsScreen>(context, QStringLiteral("/employees"));
}

QWidget* buildPayrollRunDetailScreen(const ScreenRequest& request, const RouteState&,
                                     const ScreenContext& context) {
    return employeeScreen<PayrollRunDetailScreen>(context, QStringLiteral("/payroll"),
                                                  idArgument(request, "runId"));
}

} // namespace tamvoria
