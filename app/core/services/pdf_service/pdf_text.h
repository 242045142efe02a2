// Paragraphs of the right-to-left pages in the document fonts: one function lays a text out
// for both measuring and painting, so a text is wrapped the same way in the
// layout and in the file.
#pragma once

#include "core/services/pdf_service/pdf_display_list.h"

#include <QTextLayout>

#include <memory>

class QPaintDevice;

namespace tamvoria {

// `text` laid out at `width` points on `device` (a 72-dpi device when none):
// in the reading order of its first strong letter (right to left for Arabic),
// wrapped at word boundaries (inside a word when one word is
// wider than the line), line breaks kept, lines placed from y = 0.
std::unique_ptr<QTextLayout> layoutPdfParagraph(const QString& text, const PdfTextStyle& style, double width,
                                                PdfTextAlign align, QPaintDevice* device = nullptr);

struct PdfTextMetrics {
    double height = 0.0;       // all lines
    double naturalWidth = 0.0; // the widest line
};
PdfTextMetrics measurePdfText(const QString& text, const PdfTextStyle& style, double width);
// The width of the text's widest word: below it a word breaks inside itself.
double longestPdfWordWidth(const QString& text, const PdfTextStyle& style);

} // namespace tamvoria
