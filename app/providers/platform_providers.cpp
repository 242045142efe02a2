// Definitions of the platform seams' providers.
#include "providers/platform_providers.h"

namespace tamvoria {

// Hands out the addresses of application-wide objects that live outside the container, so they
// must outlast whatever still uses them.
const ValueProvider<DatePicker> datePickerProvider{"datePickerProvider",
                                                   [](ProviderRef&) { return &appDatePicker(); }};

const ValueProvider<PackageInfoSource> packageInfoSourceProvider{
    "packageInfoSourceProvider", [](ProviderRef&) { return &appPackageInfo(); }};

} // namespace tamvoria
