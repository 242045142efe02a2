// What a laid-out document is before it becomes PDF bytes: pages of positioned
// texts, boxes, lines and pictures in PDF points from the page's top-left corner.
// Tests read layouts from here; the painter turns the same list into the file.
#pragma once

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace tamvoria {

struct PdfTextStyle {
    double size = 11.0;
    bool bold = false;
    QColor colour = Qt::black;

    bool operator==(const PdfTextStyle&) const = default;
};

// Where a text sits between the edges of its rectangle; absolute, so the
// right-to-left pages have already turned "start" into Right.
enum class PdfTextAlign { Left, Center, Right };

// A right-to-left paragraph wrapped to the rectangle's width, from its top.
struct PdfTextItem {
    QRectF rect;
    QString text;
    PdfTextStyle style;
    PdfTextAlign align = PdfTextAlign::Right;
};

struct PdfRectItem {
    QRectF rect;
    std::optional<QColor> fill;
    std::optional<QColor> stroke;
    double strokeWidth = 0.0;
    double radius = 0.0;
};

struct PdfLineItem {
    QPointF from;
    QPointF to;
    QColor colour;
    double width = 1.0;
};

// Drawn fitted into the rectangle, its proportions kept, centred.
struct PdfImageItem {
    QRectF rect;
    QImage image;
};

using PdfItem = std::variant<PdfTextItem, PdfRectItem, PdfLineItem, PdfImageItem>;

struct PdfPage {
    QSizeF size; // points
    std::vector<PdfItem> items;
};

struct PdfDisplayList {
    std::vector<PdfPage> pages;
};

} // namespace tamvoria
