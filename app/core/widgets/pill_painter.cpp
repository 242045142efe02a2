// Measuring and drawing a pill.
#include "core/widgets/pill_painter.h"

#include "core/theme/app_fonts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tamvoria {

namespace pill_painter_detail {

// Measures and draws a small rounded label in one colour. Measuring and drawing share one font and
// one set of paddings, so an area at least as large as the measured size shows the text uncut. The
// drawing step measures again itself, shrinks that size to the area, then places background, icon
// and text inside the resulting box.
constexpr int kPadX = 8;
constexpr int kPadY = 2;
constexpr int kIcon = 12;
constexpr int kIconGap = 3;

} // namespace pill_painter_detail

QFont pillFont() {
    QFont f = AppFonts::font(TextStyle::labelSmall);
    f.setPixelSize(10);
    f.setWeight(QFont::Bold);
    return f;
}

QSize pillSize(const Pill& pill) {
    using namespace pill_painter_detail;
    const QFontMetrics m(pillFont());
    // The gap counts only with an icon. A text 30 wide needs 30 + 3 + 0 + 16 = 49 pixels without
    // one and 64 with one.
    const int icon = pill.icon ? kIcon + kIconGap : 0;
    // A pixel or two over the advance: shaped Arabic may draw a little wider than it measures.
    return {m.horizontalAdvance(pill.text) + 3 + icon + 2 * kPadX, std::max(m.height(), kIcon) + 2 * kPadY};
}

QRect paintPill(QPainter* painter, const QRect& area, const Pill& pill, Qt::LayoutDirection direction) {
    using namespace pill_painter_detail;
    const QSize size = pillSize(pill);
    const int w = std::min(size.width(), area.width());
    const int h = std::min(size.height(), area.height());
    const int top = area.top() + (area.height() - h) / 2;
    // QRect::right() is the last pixel inside, hence the + 1: in an area from 0 to 99 a pill 40
    // wide starts at 99 - 40 + 1 = 60 and ends flush at 99.
    const QRect box =
        direction == Qt::RightToLeft ? QRect(area.right() - w + 1, top, w, h) : QRect(area.left(), top, w, h);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QColor fill = pill.color;
    fill.setAlphaF(0.1f);
    QPainterPath path;
    path.addRoundedRect(QRectF(box), h / 2.0, h / 2.0);
    painter->fillPath(path, fill);
    QRect inner = box.adjusted(kPadX, 0, -kPadX, 0);
    if (pill.icon) {
        const QRect icon = direction == Qt::RightToLeft
                               ? QRect(inner.right() - kIcon + 1, box.top() + (h - kIcon) / 2, kIcon, kIcon)
                               : QRect(inner.left(), box.top() + (h - kIcon) / 2, kIcon, kIcon);
        painter->drawPixmap(icon, AppIcons::pixmap(*pill.icon, kIcon, pill.color));
        if (direction == Qt::RightToLeft)
            inner.setRight(icon.left() - kIconGap);
        else
            inner.setLeft(icon.right() + 1 + kIconGap);
    }
    const QFont font = pillFont();
    painter->setFont(font);
    painter->setPen(pill.color);
    painter->drawText(inner, int(Qt::AlignCenter),
                      QFontMetrics(font).elidedText(pill.text, Qt::ElideRight, inner.width()));
    painter->restore();
    return box;
}

} // namespace tamvoria
