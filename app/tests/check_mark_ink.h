// How a "✓" in a label's text is drawn: the ink the mark adds to the label,
// measured against the same label showing the text without it.
#pragma once

#include <QImage>
#include <QLabel>
#include <QRect>

#include <gtest/gtest.h>

#include <utility>

namespace tamvoria::test {

// Where `label` showing `text` differs from it showing `text` without its
// "✓" (the mark's ink, the rest of the line standing where it stood), and
// where the words of the second are. The label is shown at a 40-pixel font
// and at `size`.
inline std::pair<QRect, QRect> checkMarkInk(QLabel& label, const QString& text, QSize size) {
    QFont font = label.font();
    font.setPixelSize(40);
    label.setFont(font);
    label.setFixedSize(size);
    QImage pictures[2];
    label.setText(text);
    pictures[0] = label.grab().toImage();
    label.setText(QString(text).remove(QChar(0x2713)));
    pictures[1] = label.grab().toImage();
    const QRgb background = pictures[1].pixel(0, pictures[1].height() - 1);
    QRect mark;
    QRect words;
    for (int y = 0; y < pictures[0].height(); ++y)
        for (int x = 0; x < pictures[0].width(); ++x) {
            if (pictures[0].pixel(x, y) != pictures[1].pixel(x, y))
                mark |= QRect(x, y, 1, 1);
            if (pictures[1].pixel(x, y) != background)
                words |= QRect(x, y, 1, 1);
        }
    return {mark, words};
}

// The text font's own check mark is a thin stroke that reads as a
// square-root sign (taller than wide); a check is drawn wider than tall, no
// taller than the line's letters, after the words as they read (a wrapped
// line's mark may stand anywhere).
inline void expectDrawnAsCheck(QLabel& label, const QString& text, QSize size, bool wrapped = false) {
    const auto [ink, words] = checkMarkInk(label, text, size);
    ASSERT_FALSE(ink.isEmpty()) << text.toStdString();
    EXPECT_GT(ink.width(), ink.height()) << text.toStdString();
    EXPECT_LT(ink.height(), 40) << text.toStdString();
    if (label.layoutDirection() == Qt::RightToLeft)
        EXPECT_LT(ink.right(), words.left()) << text.toStdString();
    else if (!wrapped)
        EXPECT_GT(ink.left(), words.right()) << text.toStdString();
}

} // namespace tamvoria::test
