// friendlyError: one Arabic sentence for any error, for a message bar or a
// dialog. Errors the services raise already carry their Arabic sentence and
// pass through; everything else gets a sentence by kind or a generic one.
#pragma once

#include <QString>

#include <exception>

namespace tamvoria {

QString friendlyError(const std::exception& error);
// Anything thrown, or no error at all (the generic sentence).
QString friendlyError(const std::exception_ptr& error);

} // namespace tamvoria
