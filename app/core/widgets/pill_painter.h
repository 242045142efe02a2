// A pill: a short label (a status, a tag) in bold small type in its colour on
// a rounded background of the same colour at 10 % opacity, with an optional
// icon before the text. Drawn by item delegates (table cells, cards), where a
// widget per row would not do.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <optional>

class QPainter;

namespace tamvoria {

struct Pill {
    QString text;
    QColor color;
    std::optional<AppIcon> icon = std::nullopt;
};

// The font pills are written in: bold, 10 points.
QFont pillFont();
QSize pillSize(const Pill& pill);
// Draws the pill at the leading end of `area` (vertically centred, never wider
// than the area: the text is cut with an ellipsis); returns the rectangle drawn.
QRect paintPill(QPainter* painter, const QRect& area, const Pill& pill, Qt::LayoutDirection direction);

} // namespace tamvoria
