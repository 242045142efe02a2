// Building the stock screens from their route requests: the product detail,
// the stock counts and their sheet, the warehouses and the expiry report.
#pragma once

#include "presentation/router/route_pages.h"

class QWidget;

namespace tamvoria {

QWidget* buildProductDetailScreen(const ScreenRequest& request, const RouteState&,
                                  const ScreenContext& context);
QWidget* buildStockCountsScreen(const ScreenRequest& request, const RouteState&,
                                const ScreenContext& context);
QWidget* buildStockCountDetailScreen(const ScreenRequest& request, const RouteState&,
                                     const ScreenContext& context);
QWidget* buildWarehousesScreen(const ScreenRequest& request, const RouteState&, const ScreenContext& context);
QWidget* buildNewWarehouseScreen(const ScreenRequest& request, const RouteState&,
                                 const ScreenContext& context);
QWidget* buildEditWarehouseScreen(const ScreenRequest& request, const RouteState&,
                                  const ScreenContext& context);
QWidget* buildWarehouseDetailScreen(const ScreenRequest& request, const RouteState&,
                                    const ScreenContext& context);
QWidget* buildExpiryReportScreen(const ScreenRequest& request, const RouteState&,
                                 const ScreenContext& context);

} // namespace tamvoria
