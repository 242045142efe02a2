// How the router builds the employee and payroll screens from a route's
// request: the id from the path, a way back to the screen below (or to the
// area's list when the screen was reached directly), and the language.
#pragma once

#include "presentation/router/routed_screen.h"

namespace tamvoria {

RoutedScreenFactory buildEmployeesScreen;
RoutedScreenFactory buildEmployeeFormScreen;
RoutedScreenFactory buildEmployeeDetailScreen;
RoutedScreenFactory buildPayrollRunsScreen;
RoutedScreenFactory buildPayrollRunDetailScreen;

} // namespace tamvoria
