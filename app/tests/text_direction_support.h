// How a text a screen shows is ordered on screen once Qt's bidirectional
// layout has placed it: an Arabic text shown as written must read right to
// left in an English screen too.
#pragma once

#include <QApplication>
#include <QGlyphRun>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace tamvoria::test {

// The middle, across, of the glyphs of `part` (its first occurrence) when
// `text` is laid out as one left-to-right paragraph, as a painter on an
// English screen draws it.
inline double partCentreInEnglish(const QString& text, const QString& part) {
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(Qt::LeftToRight);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(4000);
    layout.endLayout();
    const int at = text.indexOf(part);
    EXPECT_GE(at, 0) << part.toStdString() << " in " << text.toStdString();
    QRectF glyphs;
    for (const QGlyphRun& run : line.glyphRuns(at, int(part.size())))
        glyphs = glyphs.united(run.boundingRect());
    return glyphs.center().x();
}

// Whether `first` stands to the right of `then`, as Arabic reads.
inline bool readsRightToLeftInEnglish(const QString& text, const QString& first, const QString& then) {
    return partCentreInEnglish(text, first) > partCentreInEnglish(text, then);
}

} // namespace tamvoria::test
