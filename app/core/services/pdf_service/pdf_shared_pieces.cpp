// The shared footer, cells, cards and lines of the documents, and the two
// rules of every company header: which texts count as given, and the title.
#include "core/services/pdf_service/pdf_shared_pieces.h"

#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_theme.h"

namespace tamvoria::pdf {

// Composes small blocks from the layout primitives and holds the rules for company names. Each
// piece depends only on its arguments, so calls may come in any order. footerOnEveryPage hangs the
// result of sharedFooter on a flow, and the table cell overloads meet in one place. pdfGiven
// decides for both the title and the subtitle whether a name is there, so the two cannot disagree
// about it.
BlockPtr sharedFooter(FooterFor document) {
    std::vector<ColumnChild> lines{{rule(pdf_colours::kLightRule, 1.0, 1.0)}, {gap(16)}};
    // The owner's footer ends up with three children (rule, gap, generated-by line), the other two
    // kinds with five.
    if (document != FooterFor::owner) {
        lines.push_back({text(QStringLiteral("شكراً لتعاملكم معنا"), {14, true, pdf_colours::kBrandBlue},
                              Align::Center)});
        lines.push_back({gap(4)});
    }
    lines.push_back({text(document == FooterFor::invoice
                              ? QStringLiteral("تم إنشاء هذه الفاتورة بواسطة تطبيق TAMVORIA")
                              : QStringLiteral("تم إنشاء هذا المستند بواسطة تطبيق TAMVORIA"),
                          {10, false, pdf_colours::kSecondaryGrey}, Align::Center)});
    return column(std::move(lines));
}

void footerOnEveryPage(FlowSpec& flow, FooterFor document) {
    // Built once and captured by value, so the callback stays valid after this function returns
    // and hands out the same block on each call, whatever its two arguments are.
    const BlockPtr footer = sharedFooter(document);
    flow.footer = [footer](int, int) { return footer; };
    flow.footerGap = 12;
}

BlockPtr tableCell(const QString& content, bool isHeader) {
    // The argument is a PdfTextStyle, so this picks the overload below, which alone sets the
    // centring and the padding.
    return tableCell(content, isHeader ? PdfTextStyle{12, true} : PdfTextStyle{11, false});
}

BlockPtr tableCell(const QString& content, const PdfTextStyle& style) {
    return box(text(content, style, Align::Center), {.padding = QMarginsF(8, 8, 8, 8)});
}

BlockPtr summaryCard(const QString& title, double amount, int decimals, const QString& subtitle,
                     const QColor& colour) {
    // Texts and border keep the full colour while the fill comes from pdfCardFill: a lightness of
    // 0.5 becomes 0.7, and from about 0.72 upwards the fill is plain white.
    return box(column({
                   {text(title, {12, false, colour}, Align::Center)},
                   {gap(4)},
                   {text(pdfAmount(amount, decimals), {16, true, colour}, Align::Center)},
                   {text(subtitle, {10, false, colour}, Align::Center)},
               }),
               {.fill = pdfCardFill(colour),
                .border = colour,
                .borderWidth = 1.0,
                .radius = 8,
                .padding = QMarginsF(12, 12, 12, 12)});
}

BlockPtr cardRow(std::vector<BlockPtr> cards, double spacing) {
    std::vector<RowChild> children;
    // Giving each child the same 1.0 is what makes the cards equally wide. The blocks are moved
    // out of the by-value parameter.
    for (BlockPtr& card : cards)
        children.push_back({std::move(card), 1.0});
    return row(std::move(children), spacing);
}

BlockPtr labelValueRow(const QString& label, const PdfTextStyle& labelStyle, const QString& value,
                       const PdfTextStyle& valueStyle) {
    // Unlike the cards of cardRow, neither child gets a weight, which leaves the spare width to
    // lie between label and value.
    return row({{text(label, labelStyle, Align::Start)}, {text(value, valueStyle, Align::End)}}, 8.0,
               RowJustify::SpaceBetween);
}

BlockPtr emptyListNote(const QString& content, const QColor& colour) {
    return padded(text(content, {kPdfDefaultTextSize, false, colour}, Align::Center), 24, 24);
}

BlockPtr padded(BlockPtr block, double top, double bottom) {
    return box(std::move(block), {.padding = QMarginsF(0, top, 0, bottom)});
}

} // namespace tamvoria::pdf

namespace tamvoria {

bool pdfGiven(const std::optional<QString>& text) {
    // Presence is tested before the text is read. Only the length counts, so a text of one space
    // is given.
    return text && !text->isEmpty();
}

QString pdfCompanyTitle(const std::optional<QString>& nameAr, const std::optional<QString>& name) {
    // The Arabic name wins, then the other name, then the fixed one, so the title is never empty.
    return pdfGiven(nameAr) ? *nameAr : pdfGiven(name) ? *name : QStringLiteral("تامفوريا");
}

std::optional<QString> pdfCompanySubtitle(const std::optional<QString>& nameAr,
                                          const std::optional<QString>& name) {
    // A subtitle needs both names, since with only one the title already shows it. Names are
    // compared trimmed: "ABC" and "ABC " count as the same and give no subtitle.
    if (!pdfGiven(nameAr) || !pdfGiven(name) || name->trimmed() == nameAr->trimmed())
        return std::nullopt;
    return name;
}

} // namespace tamvoria
