// Line icons of the PDF actions (eye, printer, share, disk), drawn here so
// they look the same on every desktop, with or without an icon theme.
#pragma once

#include "core/services/pdf_service/pdf_actions_sheet.h"

#include <QColor>
#include <QIcon>

namespace tamvoria {

// In the text colour of the theme applied now: a dark theme gets light lines.
QIcon pdfActionIcon(PdfAction action);
QIcon pdfActionIcon(PdfAction action, const QColor& color);

} // namespace tamvoria
