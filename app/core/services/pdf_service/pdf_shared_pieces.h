// Pieces several documents share: the closing footer, the table cell, the
// figure card and a row of equal cards, and the label-and-value line.
#pragma once

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_layout.h"

namespace tamvoria::pdf {

// Who a document is made for, which its closing lines follow: an invoice
// says it is one, any other document says "document"; only what goes to a
// customer thanks them.
enum class FooterFor { invoice, customer, owner };

// A light rule, then the thanks line (not on the owner's own documents) and
// the generated-by line, centred.
BlockPtr sharedFooter(FooterFor document);
// The shared footer at the foot of every page of a flowing document, with
// 12 points kept free above it: a reader of any one page sees whose it is.
void footerOnEveryPage(FlowSpec& flow, FooterFor document);

// Centred text with 8 points around it: bold 12 for headers, regular 11 otherwise.
BlockPtr tableCell(const QString& text, bool isHeader = false);
BlockPtr tableCell(const QString& text, const PdfTextStyle& style);

// Title, amount (at the currency's decimals, bold 16) and subtitle in
// `colour`, centred in a rounded box filled with the colour lightened.
BlockPtr summaryCard(const QString& title, double amount, int decimals, const QString& subtitle,
                     const QColor& colour);
// Cards of equal width side by side, the first on the right.
BlockPtr cardRow(std::vector<BlockPtr> cards, double spacing);

// The label at the start edge and the value at the end edge.
BlockPtr labelValueRow(const QString& label, const PdfTextStyle& labelStyle, const QString& value,
                       const PdfTextStyle& valueStyle);

// The centred line shown in place of an empty table, 24 points around it.
BlockPtr emptyListNote(const QString& text, const QColor& colour = Qt::black);

// The same block with `top` and `bottom` points of space around it.
BlockPtr padded(BlockPtr block, double top, double bottom);

} // namespace tamvoria::pdf
