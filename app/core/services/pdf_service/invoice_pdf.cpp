// The A4 invoice: header band with logo and company, customer box, items
// table, totals against the left edge, notes, and the shared footer on every
// page. It shows the figures it is given and computes none.
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_flowing_text.h"
#include "core/services/pdf_service/pdf_logo.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_table.h"
#include "core/services/pdf_service/pdf_theme.h"
#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"
#include "tables/invoice_lines.h"

#include <algorithm>

namespace tamvoria {

namespace invoice_pdf_detail {

using namespace pdf;

// Sets a finished invoice on pages and also offers the steps that prepare its figures.
// invoiceItemsFromLines() turns stored lines into printable items, printedTotals() derives
// subtotal, tax, total and discount from such items, and layoutInvoicePdf() prints what its input
// holds without checking that the totals match the items. The layout takes its decimals from the
// currency, so the preparing calls should be given the same number, or the printed figures may no
// longer add up.
const QColor kBandFill{0xE3, 0xF2, 0xFD};
const QColor kTitleBlue{0x0D, 0x47, 0xA1};
const QColor kUnpaidOrange{0xFF, 0x98, 0x00};
const QColor kTableHeaderFill{0xBB, 0xDE, 0xFB};
const QColor kNotesFill{0xFF, 0xFD, 0xE7};
const QColor kNotesBorder{0xFF, 0xF5, 0x9D};

// Only the title line is certain; subtitle, phone, address and tax number each add a line when
// given, so a sparse company record leaves no blank lines.
BlockPtr companyLines(const InvoicePdfInput& in) {
    std::vector<ColumnChild> lines{
        {text(pdfCompanyTitle(in.companyNameAr, in.companyName), {22, true, kTitleBlue})}};
    if (const auto second = pdfCompanySubtitle(in.companyNameAr, in.companyName))
        lines.push_back({text(*second, {10, false, pdf_colours::kDarkerGrey})});
    if (pdfGiven(in.companyPhone))
        lines.push_back(
            {text(pdfLabelled(QStringLiteral("هاتف: "), *in.companyPhone), {10, false, pdf_colours::kDarkerGrey})});
    if (pdfGiven(in.companyAddress))
        lines.push_back({text(*in.companyAddress, {10, false, pdf_colours::kSecondaryGrey})});
    if (pdfGiven(in.taxNumber))
        lines.push_back({text(pdfLabelled(QStringLiteral("الرقم الضريبي: "), *in.taxNumber),
                              {9, false, pdf_colours::kSecondaryGrey})});
    return column(std::move(lines));
}

// Align::End appears twice per line: once for the words within their block and once for the block
// within the column.
BlockPtr invoiceLines(const InvoicePdfInput& in) {
    const QString paid = in.isPaid ? QStringLiteral("مدفوعة") : QStringLiteral("غير مدفوعة");
    // shrinkToContent keeps the coloured fill around the words instead of across the column.
    BlockPtr badge = box(text(paid, {12, false, Qt::white}, Align::Center),
                         {.fill = in.isPaid ? pdf_colours::kGreen : kUnpaidOrange,
                          .radius = 4,
                          .padding = QMarginsF(8, 3, 8, 3),
                          .shrinkToContent = true});
    const PdfTextStyle plain{kPdfDefaultTextSize};
    return column({
        {text(QStringLiteral("فاتورة"), {28, true, pdf_colours::kBrandBlue}, Align::End), Align::End},
        {gap(4), Align::End},
        {text(pdfLabelled(QStringLiteral("رقم: "), in.invoiceNumber), plain, Align::End), Align::End},
        {text(pdfLabelled(QStringLiteral("التاريخ: "), pdfDate(in.date.date())), plain, Align::End), Align::End},
        {gap(8), Align::End},
        {badge, Align::End},
    });
}

BlockPtr headerBand(const InvoicePdfInput& in) {
    std::vector<RowChild> first;
    // The logo is optional: when none is loaded, the company lines simply come first in the row.
    if (const auto logo = loadPdfLogo(in.logoPath))
        first.push_back({picture(*logo, QSizeF(70, 70))});
    first.push_back({companyLines(in)});
    // Logo and company sit in an inner row, so SpaceBetween parts two groups only. As three
    // children of one row, the company lines would drift to the middle, away from the logo.
    return box(row({{row(std::move(first), 12)}, {invoiceLines(in)}}, 12, RowJustify::SpaceBetween),
               {.fill = kBandFill, .radius = 8, .padding = QMarginsF(16, 16, 16, 16)});
}

BlockPtr customerBox(const InvoicePdfInput& in) {
    const PdfTextStyle plain{kPdfDefaultTextSize};
    std::vector<RowChild> parts{{text(QStringLiteral("العميل: "), {kPdfDefaultTextSize, true})},
                                {text(in.customerName, plain)}};
    // The separator is added together with the phone, so a customer without one leaves no trailing
    // bar.
    if (pdfGiven(in.customerPhone)) {
        parts.push_back({text(QStringLiteral("  |  "), plain)});
        parts.push_back({text(pdfLabelled(QStringLiteral("هاتف: "), *in.customerPhone), plain)});
    }
    return box(row(std::move(parts), 4),
               {.border = pdf_colours::kLightRule, .radius = 8, .padding = QMarginsF(12, 12, 12, 12)});
}

BlockPtr itemsTable(const std::vector<InvoiceItemData>& items, int decimals) {
    // Five weights for the five titles below; the item description gets the most room.
    GridSpec grid{.weights = {1, 4, 2, 2, 2}};
    GridRow header{.fill = kTableHeaderFill};
    for (const char* title : {"#", "الصنف", "الكمية", "السعر", "المجموع"})
        header.cells.push_back(tableCell(QString::fromUtf8(title), true));
    grid.header.push_back(std::move(header));
    grid.rows.reserve(items.size());
    // Raised before it is printed, so the rows are numbered from 1 in the order of the items.
    int position = 0;
    for (const InvoiceItemData& item : items) {
        grid.rows.push_back(
            {{tableCell(QString::number(++position)), tableCell(item.description),
              tableCell(pdfQuantityWithUnit(item)), tableCell(pdfAmount(item.unitPrice, decimals)),
              tableCell(pdfAmount(item.lineTotal, decimals))}});
    }
    return table(std::move(grid));
}

// Each line looks up the decimals of its own currency argument, the same rule that
// layoutInvoicePdf() applies to the items table.
BlockPtr totalLine(const QString& label, const QString& currency, double amount,
                   const PdfTextStyle& labelStyle, const PdfTextStyle& amountStyle) {
    return padded(labelValueRow(label, labelStyle,
                                pdfDisplayCurrency(currency, amount, currencyDecimals(currency)),
                                amountStyle),
                  4, 4);
}

BlockPtr totalsSection(const InvoicePdfInput& in) {
    const PdfTextStyle plain{12};
    std::vector<ColumnChild> lines{
        {totalLine(QStringLiteral("المجموع الفرعي"), in.currency, in.subtotal, plain, plain)}};
    // The discount arrives as a positive figure and is printed negated: 5 appears as -5 in red. At
    // zero the line is left out.
    if (in.discount > 0)
        lines.push_back({totalLine(QStringLiteral("الخصم"), in.currency, -in.discount, plain,
                                   {12, false, pdf_colours::kRed})});
    // An invoice without tax shows no tax line; subtotal and total are printed in any case.
    if (in.tax > 0)
        lines.push_back({totalLine(QStringLiteral("الضريبة"), in.currency, in.tax, plain, plain)});
    lines.push_back({rule(pdf_colours::kGrid, 1, 1)});
    lines.push_back({totalLine(QStringLiteral("الإجمالي"), in.currency, in.total, {14, true},
                               {14, true, pdf_colours::kBrandBlue})});
    // The fixed width keeps labels and amounts close together, and the outer column moves the
    // whole box to the end side, which is the left in this right-to-left layout.
    BlockPtr totals = box(column(std::move(lines)), {.width = 200});
    return column({{totals, Align::End}});
}

// Starts under the totals and goes on to the next page line by line.
BlockPtr notesSection(const QString& notes) {
    // The heading and its gap are passed apart from the notes, which are the part that may break
    // across pages.
    return flowingText(
        {{text(QStringLiteral("ملاحظات:"), {kPdfDefaultTextSize, true})}, {gap(4)}}, notes,
        {kPdfDefaultTextSize},
        {.fill = kNotesFill, .border = kNotesBorder, .radius = 8, .padding = QMarginsF(12, 12, 12, 12)});
}

} // namespace invoice_pdf_detail

std::vector<InvoiceItemData> invoiceItemsFromLines(const std::vector<InvoiceLine>& lines, int decimals,
                                                   const std::function<QString(const QString&)>& unitLabel) {
    std::vector<InvoiceItemData> items;
    items.reserve(lines.size());
    for (const InvoiceLine& line : lines) {
        // A packaging unit is in the description already ("Soap (Box)"); a
        // sale unit (strip, box, tablet) is named after the quantity.
        QString unit;
        // A line with unitName set gets no unit here, or it would be named twice. An empty
        // std::function raises when called, so without a unitLabel the stored sale unit is printed
        // as it is.
        if (!line.unitName && line.saleUnit && !line.saleUnit->isEmpty())
            unit = unitLabel ? unitLabel(*line.saleUnit) : *line.saleUnit;
        // Rounded here so that the line total is the figure the reader sees: 3 at 1.333 with two
        // decimals is 3.999 and becomes 4.00.
        items.push_back({line.description, line.quantity, line.unitPrice,
                         roundTo(line.quantity * line.unitPrice, decimals), unit});
    }
    return items;
}

// Items of 10.00 and 5.50 give a subtotal of 15.50; with tax 1.55 and total 16.05 the discount is
// 15.50 + 1.55 - 16.05 = 1.00. The printed column then adds up by hand.
PrintedTotals printedTotals(const std::vector<InvoiceItemData>& items, double tax, double total, int decimals) {
    // Each figure as printed; the discount is what lies between them, so a
    // rounding cent never shows up as a gap the reader cannot explain.
    PrintedTotals out;
    // Each line total is rounded before it is added, so the subtotal is the sum of the printed
    // figures and not of hidden fractions.
    for (const InvoiceItemData& item : items)
        out.subtotal += roundTo(item.lineTotal, decimals);
    // Adding doubles leaves tiny remainders, as 0.1 + 0.2 does, and this second rounding removes
    // them.
    out.subtotal = roundTo(out.subtotal, decimals);
    out.tax = roundTo(tax, decimals);
    out.total = roundTo(total, decimals);
    // Never below zero: subtotal 10.00 without tax against a total of 10.50 gives 0 and not -0.50,
    // and totalsSection() then prints no discount line.
    out.discount = std::max(0.0, roundTo(out.subtotal + out.tax - out.total, decimals));
    return out;
}

QString pdfQuantityWithUnit(const InvoiceItemData& item) {
    const QString quantity = pdfDisplayNumber(item.quantity, 4);
    // The space belongs to the unit, so a quantity without one has nothing trailing.
    return item.unit.isEmpty() ? quantity : quantity + u' ' + item.unit;
}

// The spacing of 20 separates the blocks, so the body needs no gap() entries.
PdfDisplayList layoutInvoicePdf(const InvoicePdfInput& in) {
    using namespace invoice_pdf_detail;
    FlowSpec flow{.setup = pdf_pages::a4(), .spacing = 20};
    flow.body = {headerBand(in), customerBox(in), itemsTable(in.items, currencyDecimals(in.currency)),
                 totalsSection(in)};
    // Notes go last because they may run on to further pages, and nothing then has to follow them.
    if (in.notes && !in.notes->isEmpty())
        flow.body.push_back(notesSection(*in.notes));
    // The footer goes in after the optional notes and before the flow is laid out.
    footerOnEveryPage(flow, FooterFor::invoice);
    return {layoutFlow(flow)};
}

} // namespace tamvoria
