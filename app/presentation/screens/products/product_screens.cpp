// Building the product screens from their route requests.
#include "presentation/screens/products/product_screens.h"

#include "presentation/screens/products/product_form_screen.h"
#include "presentation/screens/products/products_screen.h"

namespace tamvoria {

// Creates a new screen for each request and passes it no parent, so placing it is left to the
// caller. Only the form reads the request.
QWidget* buildProductsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new ProductsScreen(context);
}

QWidget* buildProductFormScreen(const ScreenRequest& request, const RouteState&,
                                const ScreenContext& context) {
    // Only validity is tested: an empty but present id is still passed on as an id.
    const QVariant id = request.argument(QStringLiteral("productId"));
    return new ProductFormScreen(context,
                                 id.isValid() ? std::optional<QString>(id.toString()) : std::nullopt);
}

} // namespace tamvoria
