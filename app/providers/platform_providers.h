// Platform seams screens take from the container, so a test container hands
// them recording fakes: the date pickers and the package information.
#pragma once

#include "core/platform/date_picker.h"
#include "core/platform/package_info.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

// The process-wide date picker (the calendar dialogs) unless overridden.
extern const ValueProvider<DatePicker> datePickerProvider;
// The application's version and build number (the build's own unless overridden).
extern const ValueProvider<PackageInfoSource> packageInfoSourceProvider;

} // namespace tamvoria
