/*
 * Lays a text out with its check marks made transparent, then paints an icon pixmap over each gap
 * they leave. The hidden marks still take up their width, so line breaks and alignment do not
 * shift. The ranges that hide the marks serve again afterwards to find where the pixmaps go.
 * holdsCheckMark() lets a caller skip all this for a text without a mark.
 */
#include "core/theme/check_mark_text.h"

#include "core/theme/app_icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

namespace tamvoria {

namespace check_mark_text_detail {

constexpr QChar kCheck(0x2713);

} // namespace check_mark_text_detail

bool holdsCheckMark(const QString& text) {
    return text.contains(check_mark_text_detail::kCheck);
}

void drawTextWithCheckMarks(QPainter* painter, const QRect& rect, int flags, const QString& text) {
    using check_mark_text_detail::kCheck;
    painter->save();
    const QColor color = painter->pen().color();
    const Qt::LayoutDirection direction = flags & Qt::TextForceRightToLeft   ? Qt::RightToLeft
                                          : flags & Qt::TextForceLeftToRight ? Qt::LeftToRight
                                                                             : painter->layoutDirection();
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::Alignment(flags & Qt::AlignHorizontal_Mask));
    option.setWrapMode(flags & Qt::TextWordWrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    QString shown = text;
    // QTextLayout breaks a line at a line separator, not at a newline. One character replaces one,
    // so positions in the text stay the same.
    shown.replace(u'\n', QChar::LineSeparator);
    QTextLayout layout(shown, painter->font(), painter->device());
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> hidden;
    QTextCharFormat unseen;
    unseen.setForeground(Qt::transparent);
    for (qsizetype at = shown.indexOf(kCheck); at >= 0; at = shown.indexOf(kCheck, at + 1))
        hidden.append(QTextLayout::FormatRange{int(at), 1, unseen});
    layout.setFormats(hidden);
    const QFontMetricsF metrics(painter->font(), painter->device());
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        height += metrics.leading();
        line.setPosition(QPointF(0, height));
        height += line.height();
    }
    layout.endLayout();
    // With a rectangle 40 high and text 20 high, the text starts 20 down when aligned to the
    // bottom, 10 when centred and 0 otherwise.
    qreal top = rect.top();
    if (flags & Qt::AlignBottom)
        top = rect.top() + rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = rect.top() + (rect.height() - height) / 2;
    // Intersecting keeps a clip the caller has already set; the restore at the end undoes the
    // narrowing.
    if (!(flags & Qt::TextDontClip))
        painter->setClipRect(rect, Qt::IntersectClip);
    const QPointF origin(rect.left(), top);
    layout.draw(painter, origin);
    // Each mark centred where its glyph would stand, as tall as a capital.
    const int side = qRound(metrics.height() * 0.9);
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QPixmap mark = AppIcons::pixmap(AppIcon::check, side, color, ratio);
    for (const QTextLayout::FormatRange& range : hidden) {
        const QTextLine line = layout.lineForTextPosition(range.start);
        // The mean of the glyph's two edges is its middle in either direction: edges at 18 and 30,
        // or 30 and 18, both give 24.
        const qreal middle = (line.cursorToX(range.start) + line.cursorToX(range.start + 1)) / 2;
        const qreal centre = line.y() + line.ascent() - metrics.capHeight() / 2;
        painter->drawPixmap(origin + QPointF(middle - side / 2.0, centre - side / 2.0), mark);
    }
    painter->restore();
}

} // namespace tamvoria
