// The 80 mm point-of-sale receipt: one narrow page whose height follows the
// items, notes and insurer, and grows further when the content needs it (a
// description that wraps onto several lines is never cut).
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_theme.h"
#include "decimal_utils/money_units.h"

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace pos_receipt_pdf_detail {

using namespace pdf;

// Lays the receipt out as one flat list of blocks followed by a closing piece. body calls the add
// helpers, which append to the same vector, so the order of calls is the order on paper.
// layoutPosReceiptPdf then measures body and closing, compares that with the height from
// posReceiptRuleHeight, and gives the page the larger one before running the flow. Figures are
// printed as they come in the input; nothing is summed or checked here.
const QColor kDividerGrey{0x9E, 0x9E, 0x9E};

BlockPtr divider() {
    return rule(kDividerGrey, 0.6, 1.0);
}

BlockPtr centred(const QString& content, double size, bool bold = false) {
    return text(content, {size, bold}, Align::Center);
}

// Label and value share one style. The padding of 2 on both sides puts 4 points between
// neighbouring rows, and the currency decides the decimals.
BlockPtr totalRow(const QString& label, double amount, const QString& currency, bool isTotal = false) {
    const PdfTextStyle style = isTotal ? PdfTextStyle{10, true} : PdfTextStyle{8, false};
    return padded(
        labelValueRow(label, style, pdfDisplayCurrency(currency, amount, currencyDecimals(currency)), style),
        2, 2);
}

// The match is exact and case-sensitive. An unknown code is returned unchanged, so it still shows
// on the receipt instead of leaving the label without a value.
QString paymentLabel(const QString& code) {
    if (code == u"cash")
        return QStringLiteral("نقدي");
    if (code == u"card")
        return QStringLiteral("بطاقة");
    if (code == u"bank")
        return QStringLiteral("تحويل بنكي");
    if (code == u"credit")
        return QStringLiteral("آجل");
    return code;
}

void addHeader(std::vector<BlockPtr>& out, const PosReceiptPdfInput& in) {
    out.push_back(centred(pdfCompanyTitle(in.businessNameAr, in.businessName), 16, true));
    if (const auto second = pdfCompanySubtitle(in.businessNameAr, in.businessName))
        out.push_back(centred(*second, 8));
    if (pdfGiven(in.businessPhone))
        out.push_back(centred(*in.businessPhone, 8));
    // A name of spaces only counts as missing and gives way to the fixed walk-in text; otherwise
    // the trimmed name is printed.
    const QString customer = in.customerName && !in.customerName->trimmed().isEmpty()
                                 ? in.customerName->trimmed()
                                 : QStringLiteral("عميل نقدي");
    out.insert(out.end(),
               {gap(6), centred(QStringLiteral("إيصال نقطة بيع"), 12, true), gap(4),
                centred(pdfLabelled(QStringLiteral("رقم الفاتورة: "), in.invoiceNumber), 9),
                centred(pdfReceiptDateTime(in.date), 8), centred(pdfLabelled(QStringLiteral("العميل: "), customer), 8),
                centred(pdfLabelled(QStringLiteral("الدفع: "), paymentLabel(in.paymentMethod)), 8)});
}

void addItems(std::vector<BlockPtr>& out, const std::vector<InvoiceItemData>& items, int decimals) {
    for (const InvoiceItemData& item : items) {
        // The unit price uses the same decimals as the line total. The total is taken from the
        // item, not multiplied out from this text.
        const QString quantityTimesPrice =
            pdfQuantityWithUnit(item) + QStringLiteral(" x ") + pdfAmount(item.unitPrice, decimals);
        out.push_back(text(item.description, {9, true}));
        out.push_back(gap(2));
        out.push_back(labelValueRow(quantityTimesPrice, {8}, pdfAmount(item.lineTotal, decimals), {8}));
        out.push_back(gap(6));
    }
}

// Dereferences insurerName without a test, so call it only when the name is present, as body does
// through pdfGiven.
void addInsurance(std::vector<BlockPtr>& out, const PosReceiptPdfInput& in) {
    const PdfTextStyle small{8};
    out.insert(out.end(),
               {divider(), gap(4), text(QStringLiteral("التأمين"), {9, true}), gap(2),
                padded(labelValueRow(QStringLiteral("شركة التأمين"), small, *in.insurerName, small), 2, 2),
                gap(2)});
    // Coverage and copay appear whenever they are present, even at 0, unlike discount and tax,
    // which need a value above 0.
    if (in.insuranceCoverage)
        out.push_back(totalRow(QStringLiteral("تغطية التأمين"), *in.insuranceCoverage, in.currency));
    if (in.patientCopay)
        out.push_back(totalRow(QStringLiteral("مساهمة المريض"), *in.patientCopay, in.currency));
    if (in.claimReference && !in.claimReference->trimmed().isEmpty())
        out.push_back(padded(text(pdfLabelled(QStringLiteral("مرجع: "), *in.claimReference), {7}), 2, 0));
    out.push_back(gap(4));
}

std::vector<BlockPtr> body(const PosReceiptPdfInput& in) {
    std::vector<BlockPtr> out;
    addHeader(out, in);
    out.insert(out.end(), {gap(8), divider(), gap(6)});
    addItems(out, in.items, currencyDecimals(in.currency));
    out.insert(out.end(), {divider(), gap(6)});
    out.push_back(totalRow(QStringLiteral("المجموع الفرعي"), in.subtotal, in.currency));
    // The discount arrives as a positive number and is negated for display: 5 is passed on as -5.
    // At 0 or below the row is left out.
    if (in.discount > 0)
        out.push_back(totalRow(QStringLiteral("الخصم"), -in.discount, in.currency));
    if (in.tax > 0)
        out.push_back(totalRow(QStringLiteral("الضريبة"), in.tax, in.currency));
    out.push_back(totalRow(QStringLiteral("الإجمالي"), in.total, in.currency, true));
    if (pdfGiven(in.insurerName))
        addInsurance(out, in);
    // Presence is tested before the value is read. An exact payment, with change of 0, therefore
    // prints no change row.
    if (in.amountReceived && *in.amountReceived > 0)
        out.push_back(totalRow(QStringLiteral("المستلم"), *in.amountReceived, in.currency));
    if (in.change && *in.change > 0)
        out.push_back(totalRow(QStringLiteral("الباقي"), *in.change, in.currency));
    // Notes of spaces only bring neither divider nor heading.
    if (in.notes && !in.notes->trimmed().isEmpty())
        out.insert(out.end(), {gap(8), divider(), gap(6), text(QStringLiteral("ملاحظات"), {9, true}), gap(4),
                               text(in.notes->trimmed(), {8})});
    return out;
}

// Kept apart from body because it becomes the flow's tail, and its height is added separately when
// the page is sized.
BlockPtr closing() {
    return column(
        {{gap(8)}, {divider()}, {gap(6)}, {centred(QStringLiteral("شكراً لتعاملكم معنا"), 9, true)}});
}

} // namespace pos_receipt_pdf_detail

// A height from counts alone, without measuring any text. Three items with notes and an insurer
// give 36 + 145 + 18 + 30 = 229 mm, about 649 points. It acts as a lower bound for the page.
double posReceiptRuleHeight(const PosReceiptPdfInput& in) {
    double mm = 12.0 * double(in.items.size()) + 145.0;
    if (in.notes && !in.notes->isEmpty())
        mm += 18.0;
    if (pdfGiven(in.insurerName))
        mm += 30.0;
    return mm * pdf_pages::kPointsPerMm;
}

PdfDisplayList layoutPosReceiptPdf(const PosReceiptPdfInput& in) {
    using namespace pos_receipt_pdf_detail;
    pdf::FlowSpec flow{.body = body(in), .tail = closing()};
    // The height of 0 does no harm, as only the margins and the content width are read from the
    // probe: 80 mm less two margins of 6 mm leaves 68 mm, about 193 points.
    const PdfPageSetup probe = pdf_pages::roll80(0);
    const double width = probe.contentWidth();
    // Measured at the width the final page will have, so texts wrap the same way in both. If 700.3
    // points are needed where the rule gives 649, the page becomes 701 + 1 = 702 high.
    const double needed = probe.margins.top() + probe.margins.bottom() + stackedHeight(flow.body, 0, width) +
                          flow.tail->height(width);
    // A point of slack keeps rounding from pushing the closing line onto a second page.
    flow.setup = pdf_pages::roll80(std::max(posReceiptRuleHeight(in), std::ceil(needed) + 1.0));
    // The page setup must be in place by now, since it could only be chosen after the blocks in
    // the flow were measured.
    return {layoutFlow(flow)};
}

} // namespace tamvoria
