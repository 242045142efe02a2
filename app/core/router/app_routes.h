// The application's route table: four routes outside the shell, then the
// routes the main shell wraps. buildMainRoutes also feeds the router of every
// desktop workspace tab, so each tab can open any routed screen.
#pragma once

#include "core/router/route_definition.h"

namespace tamvoria {

// The shell's route tree, a fresh copy on every call.
std::vector<RouteDef> buildMainRoutes();
// "/splash", "/login", "/register" and "/profile-picker", in this order.
std::vector<RouteDef> buildOutsideShellRoutes();
// Both, as the application's router uses them.
RouteTable buildAppRoutes();

// What the routes read from the query or the extra object.
// The invoice list's first tab: 1 (sales) for "sales" or "sale", 2 (purchases)
// for "purchase" or "purchases", 0 (all) for anything else or nothing.
int invoicesInitialTab(const std::optional<QString>& type);

} // namespace tamvoria
