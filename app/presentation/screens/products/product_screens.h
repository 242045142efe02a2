// The product screens as the route pages build them: the arguments a route
// passes (the product id, if any) turned into the screen.
#pragma once

#include "presentation/router/route_pages.h"

namespace tamvoria {

QWidget* buildProductsScreen(const ScreenRequest& request, const RouteState& state,
                             const ScreenContext& context);
QWidget* buildProductFormScreen(const ScreenRequest& request, const RouteState& state,
                                const ScreenContext& context);

} // namespace tamvoria
