// Building the product screens from their route requests.
#include "presentation/screens/products/product_screens.h"

#include "presentation/screens/products/product_form_screen.h"

namespace tamvoria {

QWidget* buildProductFormScreen(const ScreenRequest& request, const RouteState&, const ScreenContext& context) {
    const QVariant id = request.argument(QStringLiteral("productId"));
    return new ProductFormScreen(context, id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
}

} // namespace tamvoria
