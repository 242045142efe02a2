// "✓" in a text drawn as the icon font's check: the shipped text font draws
// its own check mark as a thin stroke that reads as a square-root sign. The
// application style draws every widget text this way; text painted outside
// the style (a selectable label, a delegate) goes through the same drawing.
#pragma once

#include <QString>

class QPainter;
class QRect;

namespace tamvoria {

bool holdsCheckMark(const QString& text);

// Draws `text` in `rect` with the painter's font and pen as the style draws a
// widget's text (alignment, direction and wrapping from Qt::AlignmentFlag and
// Qt::TextFlag `flags`), each "✓" as the check in the pen's colour. The text
// is laid out as the plain text would be (the check keeps the glyph's room),
// so sizes and wrapping stay the same.
void drawTextWithCheckMarks(QPainter* painter, const QRect& rect, int flags, const QString& text);

} // namespace tamvoria
