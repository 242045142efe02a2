// The stock screens' builders: each takes its record's id from the route.
#include "presentation/screens/stock/stock_screens.h"

#include "presentation/screens/stock/expiry_report_screen.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/screens/stock/stock_count_detail_screen.h"
#include "presentation/screens/stock/stock_counts_screen.h"
#include "presentation/screens/stock/warehouse_screens.h"

namespace tamvoria {

// Turns route requests into stock screens, one function for each route page. A screen about one
// record gets its id as text from the request's named argument, and the list and report screens
// need only the context. The route state is not used here. No parent is passed to the new screens,
// so the caller takes over the widget it gets back.
QWidget* buildProductDetailScreen(const ScreenRequest& request, const RouteState&,
                                  const ScreenContext& context) {
    return new ProductDetailScreen(context, request.argument(QStringLiteral("productId")).toString());
}

QWidget* buildStockCountsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new StockCountsScreen(context);
}

QWidget* buildStockCountDetailScreen(const ScreenRequest& request, const RouteState&,
                                     const ScreenContext& context) {
    return new StockCountDetailScreen(context, request.argument(QStringLiteral("countId")).toString());
}

QWidget* buildWarehousesScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new WarehousesScreen(context);
}

// No id (std::nullopt) is what makes the form one for a new warehouse; the edit builder opens the
// same form class with an id.
QWidget* buildNewWarehouseScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new WarehouseFormScreen(context, std::nullopt);
}

// The argument name must match the one the route supplies, here warehouseId, as in the detail
// builder.
QWidget* buildEditWarehouseScreen(const ScreenRequest& request, const RouteState&,
                                  const ScreenContext& context) {
    return new WarehouseFormScreen(context, request.argument(QStringLiteral("warehouseId")).toString());
}

QWidget* buildWarehouseDetailScreen(const ScreenRequest& request, const RouteState&,
                                    const ScreenContext& context) {
    return new WarehouseDetailScreen(context, request.argument(QStringLiteral("warehouseId")).toString());
}

QWidget* buildExpiryReportScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new ExpiryReportScreen(context);
}

} // namespace tamvoria
