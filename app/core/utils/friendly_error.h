// friendlyError: one sentence for any error, for a message bar or a dialog,
// in the interface's language (the application's default locale). Errors the
// services raise already carry their Arabic sentence and pass through (in
// English as the text table gives them), those worded as a message with its
// arguments are looked up before they are filled; the ledger's own English refusals
// are said in the interface's words; everything else gets a sentence by kind
// or a generic one.
#pragma once

#include <QString>

#include <exception>

namespace tamvoria {

QString friendlyError(const std::exception& error);
// Anything thrown, or no error at all (the generic sentence).
QString friendlyError(const std::exception_ptr& error);

} // namespace tamvoria
