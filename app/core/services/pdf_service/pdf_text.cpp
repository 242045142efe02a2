// Paragraph layout with QTextLayout at 72 dots per inch, so one device unit is
// one PDF point, with design metrics so widths do not depend on hinting.
// Alignment is absolute: the layout has already decided which edge a text
// keeps to, whatever its reading order.
#include "core/services/pdf_service/pdf_text.h"

#include "core/services/pdf_service/pdf_fonts.h"
#include "core/utils/bidi_text.h"

#include <QImage>

#include <algorithm>

namespace tamvoria {

namespace pdf_text_detail {

// A device of 72 dots per inch for measuring off any painter; one per thread,
// as paint devices are not shared between threads.
QPaintDevice* pointsDevice() {
    thread_local QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835); // 72.009 dpi, reported as 72
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

Qt::Alignment qtAlignment(PdfTextAlign align) {
    switch (align) {
    case PdfTextAlign::Left:
        return Qt::AlignLeft | Qt::AlignAbsolute;
    case PdfTextAlign::Center:
        return Qt::AlignHCenter;
    case PdfTextAlign::Right:
        break;
    }
    return Qt::AlignRight | Qt::AlignAbsolute;
}

// The page is right to left, but a paragraph's own reading order follows its
// first strong letter: "1500 SDG", "-50 SDG" and "2 x 250" read left to right
// as written, while any text that opens with an Arabic word reads right to
// left. Without letters, Arabic-Indic digits (dates) read right to left and
// Western ones (signed amounts such as "+150") left to right.
Qt::LayoutDirection paragraphDirection(const QString& text) {
    if (const auto strong = firstStrongDirection(text))
        return *strong;
    const bool arabicDigits =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.direction() == QChar::DirAN; });
    return arabicDigits ? Qt::RightToLeft : Qt::LeftToRight;
}

QString withLineSeparators(QString text) {
    text.replace(QStringLiteral("\r\n"), QString(QChar::LineSeparator));
    text.replace(u'\n', QChar::LineSeparator);
    text.replace(u'\r', QChar::LineSeparator);
    return text;
}

std::unique_ptr<QTextLayout> layoutWrapped(const QString& text, const PdfTextStyle& style, double width,
                                           PdfTextAlign align, QPaintDevice* device, QTextOption::WrapMode wrap) {
    auto layout = std::make_unique<QTextLayout>(
        withLineSeparators(text), PdfFonts::font(style.size, style.bold), device ? device : pointsDevice());
    QTextOption option(qtAlignment(align));
    option.setTextDirection(paragraphDirection(text));
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    double y = 0.0;
    for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
        line.setLineWidth(std::max(width, 0.0));
        line.setPosition(QPointF(0.0, y));
        y += line.height();
    }
    layout->endLayout();
    return layout;
}

} // namespace pdf_text_detail

std::unique_ptr<QTextLayout> layoutPdfParagraph(const QString& text, const PdfTextStyle& style, double width,
                                                PdfTextAlign align, QPaintDevice* device) {
    return pdf_text_detail::layoutWrapped(text, style, width, align, device,
                                          QTextOption::WrapAtWordBoundaryOrAnywhere);
}

PdfTextMetrics measurePdfText(const QString& text, const PdfTextStyle& style, double width) {
    const auto layout = layoutPdfParagraph(text, style, width, PdfTextAlign::Right);
    PdfTextMetrics metrics;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        metrics.height += line.height();
        metrics.naturalWidth = std::max(metrics.naturalWidth, line.naturalTextWidth());
    }
    return metrics;
}

// Laid out at no width breaking at word boundaries only, every line holds
// one word, as the line breaker sees words ("2026/12/18" and "INV-2026-1"
// are one each).
double longestPdfWordWidth(const QString& text, const PdfTextStyle& style) {
    const auto layout =
        pdf_text_detail::layoutWrapped(text, style, 0.0, PdfTextAlign::Right, nullptr, QTextOption::WordWrap);
    double widest = 0.0;
    for (int i = 0; i < layout->lineCount(); ++i)
        widest = std::max(widest, layout->lineAt(i).naturalTextWidth());
    return widest;
}

} // namespace tamvoria
