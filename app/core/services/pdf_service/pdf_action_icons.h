// Line icons of the PDF actions (eye, printer, share, disk), drawn here so
// they look the same on every desktop, with or without an icon theme.
#pragma once

#include "core/services/pdf_service/pdf_actions_sheet.h"

#include <QIcon>

namespace tamvoria {

QIcon pdfActionIcon(PdfAction action);

} // namespace tamvoria
