// How the router builds the employee and payroll screens from a route's
// request: the id from the path, a way back to the screen below (or to the
// area's list when the screen was reached directly), and the language.
#pragma once

#include "presentation/router/route_pages.h"

namespace tamvoria {

QWidget* buildEmployeesScreen(const ScreenRequest& request, const RouteState& state,
                              const ScreenContext& context);
QWidget* buildEmployeeFormScreen(const ScreenRequest& request, const RouteState& state,
                                 const ScreenContext& context);
QWidget* buildEmployeeDetailScreen(const ScreenRequest& request, const RouteState& state,
                                   const ScreenContext& context);
QWidget* buildPayrollRunsScreen(const ScreenRequest& request, const RouteState& state,
                                const ScreenContext& context);
QWidget* buildPayrollRunDetailScreen(const ScreenRequest& request, const RouteState& state,
                                     const ScreenContext& context);

} // namespace tamvoria
