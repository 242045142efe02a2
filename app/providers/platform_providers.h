// Platform seams screens take from the container, so a test container hands
// them recording fakes: the date pickers.
#pragma once

#include "core/platform/date_picker.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

// The process-wide date picker (the calendar dialogs) unless overridden.
extern const ValueProvider<DatePicker> datePickerProvider;

} // namespace tamvoria
