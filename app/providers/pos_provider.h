// The counter's entries in the provider container: the one cart, which lives
// as long as the container (leaving the counter and coming back finds it as
// it was), and the sale processor that writes it.
#pragma once

#include "providers/pos/pos_cart_notifier.h"
#include "providers/pos/pos_sale_processor.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

extern const NotifierProvider<PosCartNotifier> posCartProvider;
extern const ValueProvider<PosSaleProcessor> posSaleProcessorProvider;

} // namespace tamvoria
