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
// `text` is laid out as one paragraph of `direction`, as a painter on a
// screen of that direction draws it.
inline double partCentre(const QString& text, const QString& part, Qt::LayoutDirection direction) {
    QTextLayout layout(text, QApplication::font());
    QTextOption option;
    option.setTextDirection(direction);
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

// The same on an English screen.
inline double partCentreInEnglish(const QString& text, const QString& part) {
    return partCentre(text, part, Qt::LeftToRight);
}

// Whether `first` stands to the right of `then`, as Arabic reads.
inline bool readsRightToLeftInEnglish(const QString& text, const QString& first, const QString& then) {
    return partCentreInEnglish(text, first) > partCentreInEnglish(text, then);
}

// Whether `first` stands to the left of `then` on an Arabic screen, as a
// code ("117-B2026") reads in its own order there.
inline bool readsLeftToRightInArabic(const QString& text, const QString& first, const QString& then) {
    return partCentre(text, first, Qt::RightToLeft) < partCentre(text, then, Qt::RightToLeft);
}

} // namespace tamvoria::test
