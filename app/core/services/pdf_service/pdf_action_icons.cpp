// The icons are painted on a 24-unit grid and scaled to 48 pixels, so they
// stay sharp on high-density screens.
#include "core/services/pdf_service/pdf_action_icons.h"

#include "core/theme/themed_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace tamvoria {

namespace pdf_action_icons_detail {

// Paints each action's symbol as outlines on a transparent pixmap and wraps it in an icon. The
// draw functions set no pen, brush or scale of their own; they rely on pdfActionIcon having
// prepared the painter before it picks one of them.
void drawEye(QPainter& p) {
    QPainterPath lid;
    lid.moveTo(2, 12);
    // A quadratic curve reaches only halfway to its control point, so the lids peak at y 7 and 17,
    // not 2 and 22, leaving room for the circle from 8.5 to 15.5.
    lid.quadTo(12, 2, 22, 12);
    lid.quadTo(12, 22, 2, 12);
    p.drawPath(lid);
    p.drawEllipse(QPointF(12, 12), 3.5, 3.5);
}

void drawPrinter(QPainter& p) {
    p.drawRect(QRectF(7, 3, 10, 5));              // paper in
    p.drawRoundedRect(QRectF(3, 8, 18, 9), 2, 2); // body
    p.drawRect(QRectF(7, 14, 10, 7));             // paper out
    p.drawLine(QPointF(9, 17), QPointF(15, 17));
}

void drawShare(QPainter& p) {
    const QPointF a(18, 5), b(6, 12), c(18, 19);
    p.drawLine(a, b);
    p.drawLine(b, c);
    for (QPointF dot : {a, b, c})
        p.drawEllipse(dot, 2.6, 2.6);
}

void drawDisk(QPainter& p) {
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(17, 4);
    body.lineTo(20, 7);
    body.lineTo(20, 20);
    body.lineTo(4, 20);
    body.closeSubpath();
    p.drawPath(body);
    p.drawRect(QRectF(8, 4, 7, 5));
    p.drawRect(QRectF(7, 13, 10, 7));
}

} // namespace pdf_action_icons_detail

// The colour is painted into the pixels, so an icon made before a theme change keeps its old
// colour until it is requested again.
QIcon pdfActionIcon(PdfAction action) {
    return pdfActionIcon(action, iconToneColor(IconTone::onSurface));
}

QIcon pdfActionIcon(PdfAction action, const QColor& color) {
    using namespace pdf_action_icons_detail;
    QPixmap pixmap(48, 48);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Scales the pen as well: 1.6 units become 3.2 pixels.
    painter.scale(2.0, 2.0);
    painter.setPen(QPen(color, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    switch (action) {
    case PdfAction::Preview:
        drawEye(painter);
        break;
    case PdfAction::Print:
        drawPrinter(painter);
        break;
    case PdfAction::Share:
        drawShare(painter);
        break;
    case PdfAction::Save:
        drawDisk(painter);
        break;
    }
    // Painting must end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace tamvoria
