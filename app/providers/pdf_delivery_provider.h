// Where finished PDF documents go: the platform's folders, print dialog and
// sharing. The product's platform unless the container is given another (the
// tests' recording platform).
#pragma once

#include "core/services/pdf_service/pdf_delivery_platform.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

extern const ValueProvider<PdfDeliveryPlatform> pdfDeliveryPlatformProvider;

} // namespace tamvoria
