// Definitions of the platform seams' providers.
#include "providers/platform_providers.h"

namespace tamvoria {

const ValueProvider<DatePicker> datePickerProvider{"datePickerProvider",
                                                   [](ProviderRef&) { return &appDatePicker(); }};

} // namespace tamvoria
