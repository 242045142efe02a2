// Definitions of the counter's providers. Neither watches anything, so
// neither is ever rebuilt while the container lives.
#include "providers/pos_provider.h"

#include "decimal_utils/money_units.h"
#include "providers/startup_providers.h"

namespace tamvoria {

const NotifierProvider<PosCartNotifier> posCartProvider{
    "posCartProvider", [](ProviderRef& ref) {
        auto cart = std::make_unique<PosCartNotifier>();
        // The cart keeps its figures to the company currency the sale's
        // invoice is stored in; it listens rather than watches, so a new
        // currency never throws the cart away.
        cart->followCurrency(ref.container().listen(
            companyCurrencyProvider,
            [notifier = cart.get()](const AsyncValue<QString>& currency) {
                if (currency.hasValue())
                    notifier->setCurrencyDecimals(currencyDecimals(currency.value()));
            },
            true));
        return cart;
    }};

const ValueProvider<PosSaleProcessor> posSaleProcessorProvider{
    "posSaleProcessorProvider",
    [](ProviderRef& ref) { return std::make_shared<PosSaleProcessor>(ref.container()); }};

} // namespace tamvoria
