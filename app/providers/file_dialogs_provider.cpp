// The product's file dialogs provider.
#include "providers/file_dialogs_provider.h"

#include "core/platform/qt_file_dialogs.h"

#include <QApplication>

namespace tamvoria {

// Supplies the file dialogs through the container; the active window is looked up when the
// provider builds, and becomes the dialogs' parent argument.
const ValueProvider<FileDialogs> fileDialogsProvider{
    "fileDialogsProvider", [](ProviderRef&) -> std::shared_ptr<FileDialogs> {
        return std::make_shared<QtFileDialogs>(QApplication::activeWindow());
    }};

} // namespace tamvoria
