// The file dialogs the screens open (save, folder, open), through the
// container so that tests answer them with a recording fake.
#pragma once

#include "core/platform/file_dialogs.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

// Qt's dialogs, over the active window, unless overridden.
extern const ValueProvider<FileDialogs> fileDialogsProvider;

} // namespace tamvoria
