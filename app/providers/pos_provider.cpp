// Definitions of the counter's providers. Neither watches anything, so
// neither is ever rebuilt while the container lives.
#include "providers/pos_provider.h"

namespace tamvoria {

const NotifierProvider<PosCartNotifier> posCartProvider{
    "posCartProvider", [](ProviderRef&) { return std::make_unique<PosCartNotifier>(); }};

const ValueProvider<PosSaleProcessor> posSaleProcessorProvider{
    "posSaleProcessorProvider",
    [](ProviderRef& ref) { return std::make_shared<PosSaleProcessor>(ref.container()); }};

} // namespace tamvoria
