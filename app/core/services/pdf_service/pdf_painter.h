// Turns a laid-out document into PDF bytes with QPdfWriter: one PDF page per
// display page, at its size, with the two document fonts embedded.
#pragma once

#include "core/services/pdf_service/pdf_display_list.h"

#include <QByteArray>

namespace tamvoria {

// Throws an AppException when the writer cannot start.
QByteArray renderPdf(const PdfDisplayList& document);

} // namespace tamvoria
