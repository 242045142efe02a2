// How an area declares the screens it builds for the router: each factory is
// given the route's request, its state and the screen's context.
#pragma once

#include "presentation/router/route_pages.h"

namespace tamvoria {

using RoutedScreenFactory = QWidget*(const ScreenRequest& request, const RouteState& state,
                                     const ScreenContext& context);

} // namespace tamvoria
