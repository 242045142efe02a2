// Painting of the display list. The writer works at 72 dots per inch so one
// device unit is one PDF point, as in the layout. PDF page boxes are whole
// points, so a page size is rounded to the nearest point.
#include "core/services/pdf_service/pdf_painter.h"

#include "core/services/pdf_service/pdf_progress.h"
#include "core/services/pdf_service/pdf_text.h"
#include "database/database_errors.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

namespace tamvoria {

namespace pdf_painter_detail {

// ExactMatch keeps the size as given, where a fuzzy match could snap it to a nearby standard
// format.
QPageSize pageSizeOf(const PdfPage& page) {
    return QPageSize(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch);
}

// The paragraph is laid out again against the painter's own device, so its line breaks follow the
// metrics of the PDF writer.
void paintText(QPainter& painter, const PdfTextItem& item) {
    const auto layout =
        layoutPdfParagraph(item.text, item.style, item.rect.width(), item.align, painter.device());
    painter.setPen(item.style.colour);
    layout->draw(&painter, item.rect.topLeft());
}

// Pen and brush persist in the painter from item to item, so a missing stroke or fill must be set
// to none explicitly or the previous item's would show.
void paintRect(QPainter& painter, const PdfRectItem& item) {
    painter.setPen(item.stroke ? QPen(*item.stroke, item.strokeWidth) : QPen(Qt::NoPen));
    painter.setBrush(item.fill ? QBrush(*item.fill) : QBrush(Qt::NoBrush));
    if (item.radius > 0)
        painter.drawRoundedRect(item.rect, item.radius, item.radius);
    else
        painter.drawRect(item.rect);
}

void paintLine(QPainter& painter, const PdfLineItem& item) {
    QPen pen(item.colour, item.width);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(item.from, item.to);
}

void paintPage(QPainter& painter, const PdfPage& page) {
    // Items are painted in list order and later ones cover earlier ones, so a background has to
    // come before its text.
    for (const PdfItem& item : page.items) {
        if (const auto* t = std::get_if<PdfTextItem>(&item))
            paintText(painter, *t);
        else if (const auto* r = std::get_if<PdfRectItem>(&item))
            paintRect(painter, *r);
        else if (const auto* l = std::get_if<PdfLineItem>(&item))
            paintLine(painter, *l);
        else if (const auto* i = std::get_if<PdfImageItem>(&item))
            painter.drawImage(i->rect, i->image);
    }
}

} // namespace pdf_painter_detail

QByteArray renderPdf(const PdfDisplayList& document) {
    using namespace pdf_painter_detail;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(72);
        writer.setCreator(QStringLiteral("TAMVORIA"));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // The size must be set before begin, which opens the first page. A document without pages
        // skips this and the loop.
        if (!document.pages.empty())
            writer.setPageSize(pageSizeOf(document.pages.front()));
        QPainter painter;
        if (!painter.begin(&writer))
            throw AppException(QStringLiteral("تعذر إنشاء ملف PDF"));
        painter.setRenderHint(QPainter::Antialiasing);
        for (size_t i = 0; i < document.pages.size(); ++i) {
            // Counts the pages already finished, so four pages report 0, 1/4, 1/2 and 3/4 of the
            // painting share. A cancelled job throws here, before the next page, and the partial
            // bytes are dropped.
            pdf_progress::step(i, document.pages.size());
            if (i > 0) {
                // A new size applies from the next page on, so it is set before newPage.
                writer.setPageSize(pageSizeOf(document.pages[i]));
                writer.newPage();
            }
            paintPage(painter, document.pages[i]);
        }
        // Ending the painter completes the PDF in the buffer; the bytes are not a whole file
        // before this.
        painter.end();
    }
    return bytes;
}

} // namespace tamvoria
