// The product's PDF delivery platform.
#include "providers/pdf_delivery_provider.h"

#include "core/services/pdf_service/qt_pdf_delivery_platform.h"

namespace tamvoria {

// Builds the Qt delivery platform as a shared object typed by its interface, so callers depend on
// PdfDeliveryPlatform alone.
const ValueProvider<PdfDeliveryPlatform> pdfDeliveryPlatformProvider{
    "pdfDeliveryPlatformProvider", [](ProviderRef&) -> std::shared_ptr<PdfDeliveryPlatform> {
        return std::make_shared<QtPdfDeliveryPlatform>();
    }};

} // namespace tamvoria
