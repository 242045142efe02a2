// The payslips of one payroll run: one A5 page per employee with the
// employee's data, earnings, deductions, the net salary and two signature
// lines at the bottom. Amounts arrive formatted; the currency is appended.
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_theme.h"

namespace tamvoria {

namespace payslips_pdf_detail {

using namespace pdf;

// Builds one flow per employee and joins the resulting pages into a single display list. For each
// payslip, body() stacks the title, the employee rows, the two boxed sections and the net salary,
// while signatures() is handed over separately as the tail, which the paginator pins to the foot
// of the last page. Every amount goes through amountRow, so labels and values share one style and
// spacing. A separate flow is what makes each employee start on a fresh page.
BlockPtr amountRow(const QString& label, const QString& value, bool bold = false) {
    const PdfTextStyle style{kPdfDefaultTextSize, bold};
    return padded(labelValueRow(label, style, value, style), 1, 1);
}

// An empty list of pairs still gives the box with its heading and rule, so both sections appear on
// every payslip. The currency is joined here, not by the caller: "1,200" with "EGP" prints as
// "1,200 EGP".
BlockPtr section(const QString& heading, const std::vector<std::pair<QString, QString>>& pairs,
                 const QString& currency) {
    std::vector<ColumnChild> lines{
        {text(heading, {13, true})}, {gap(3)}, {rule(pdf_colours::kGrid, 1, 1)}, {gap(3)}};
    for (const auto& [label, amount] : pairs)
        lines.push_back({amountRow(label, amount + u' ' + currency)});
    return box(column(std::move(lines)),
               {.border = pdf_colours::kGrid, .radius = 6, .padding = QMarginsF(10, 8, 10, 8)});
}

std::vector<BlockPtr> body(const std::optional<QString>& companyName, const PayslipPdfData& p) {
    std::vector<BlockPtr> out{
        text(pdfGiven(companyName) ? *companyName : QStringLiteral("TAMVORIA"), {16, true}, Align::Center),
        text(pdfLabelled(QStringLiteral("قسيمة راتب — "), p.period), {13, true}, Align::Center), gap(8),
        amountRow(QStringLiteral("الموظف"), p.employeeName, true),
        amountRow(QStringLiteral("الكود"), p.employeeCode)};
    // A missing and an empty job title both drop the row, and the check is also what makes the
    // dereference valid.
    if (pdfGiven(p.jobTitle))
        out.push_back(amountRow(QStringLiteral("الوظيفة"), *p.jobTitle));
    out.push_back(amountRow(QStringLiteral("طريقة الصرف"), p.paymentMethodLabel));
    // Spaced so that a payslip with every row still ends on its one page.
    out.insert(out.end(), {gap(8), section(QStringLiteral("الاستحقاقات"), p.earnings, p.currency), gap(6),
                           section(QStringLiteral("الخصومات"), p.deductions, p.currency), gap(8)});
    out.push_back(box(amountRow(QStringLiteral("صافي الراتب"), p.netPay + u' ' + p.currency, true),
                      {.fill = QColor(0xE8, 0xF5, 0xE9), .padding = QMarginsF(10, 8, 10, 8)}));
    return out;
}

BlockPtr signatures() {
    const PdfTextStyle style{kPdfDefaultTextSize};
    return padded(labelValueRow(QStringLiteral("توقيع الموظف: ................"), style,
                                QStringLiteral("توقيع المحاسب: ................"), style),
                  8, 0);
}

} // namespace payslips_pdf_detail

PdfDisplayList layoutPayslipsPdf(const std::optional<QString>& companyName,
                                 const std::vector<PayslipPdfData>& payslips) {
    using namespace payslips_pdf_detail;
    PdfDisplayList document;
    for (size_t i = 0; i < payslips.size(); ++i) {
        // Gives this payslip its share of the overall progress: with 4 payslips, the second covers
        // 0.25 to 0.5. The casts come before the division, since integer division would give 0 for
        // every start. An empty run never gets here, so the divisor is not zero.
        const pdf_progress::Part part(double(i) / double(payslips.size()), double(i + 1) / double(payslips.size()));
        const FlowSpec flow{
            .setup = pdf_pages::a5(), .body = body(companyName, payslips[i]), .tail = signatures()};
        // Appends however many pages the flow returns, so a payslip too long for one page
        // continues on the next instead of losing rows.
        for (PdfPage& page : layoutFlow(flow))
            document.pages.push_back(std::move(page));
    }
    if (document.pages.empty()) // a run without lines still gives a valid, blank A5 document
        document.pages.push_back({pdf_pages::a5().size, {}});
    return document;
}

} // namespace tamvoria
