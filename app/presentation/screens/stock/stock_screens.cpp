// The stock screens' builders: each takes its record's id from the route.
#include "presentation/screens/stock/stock_screens.h"

#include "presentation/screens/stock/product_detail_screen.h"

namespace tamvoria {

QWidget* buildProductDetailScreen(const ScreenRequest& request, const RouteState&,
                                  const ScreenContext& context) {
    return new ProductDetailScreen(context, request.argument(QStringLiteral("productId")).toString());
}

} // namespace tamvoria
