// The report of open debts of one direction: what others owe the shop
// ("receivable", green) or what it owes (any other type, red). Meant for one
// A4 page; a longer list continues on further pages rather than being cut,
// the shared footer at the foot of every page.
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_table.h"
#include "core/services/pdf_service/pdf_theme.h"

namespace tamvoria {

namespace debts_report_pdf_detail {

using namespace pdf;

// Sets out a list of debts whose look depends on one choice, whether the type is "receivable".
// tonesFor() turns that choice into the four colours shared by the header, the total and the
// table, and layoutDebtsReportPdf() picks the heading to match. The total is printed as supplied
// and not added up from the list, so the caller has to keep the two in agreement.
struct Tones {
    QColor headerFill;
    QColor brand;
    QColor tableHeader;
    QColor total;
};

// The values are matched to the fields of Tones by position: header fill, brand, table header,
// total. All four are colours, so a swapped pair would still compile.
Tones tonesFor(bool receivable) {
    if (receivable)
        return {QColor(0xE8, 0xF5, 0xE9), QColor(0x1B, 0x5E, 0x20), QColor(0xC8, 0xE6, 0xC9),
                pdf_colours::kMoneyInGreen};
    return {QColor(0xFF, 0xEB, 0xEE), QColor(0xB7, 0x1C, 0x1C), QColor(0xFF, 0xCD, 0xD2),
            pdf_colours::kMoneyOutRed};
}

// The comparison is exact, including case. A code outside these four is printed as it stands, so
// an unfamiliar status shows up in the table instead of an empty cell.
QString statusLabel(const QString& code) {
    if (code == u"open")
        return QStringLiteral("مفتوح");
    if (code == u"partial")
        return QStringLiteral("جزئي");
    if (code == u"paid")
        return QStringLiteral("مسدد");
    if (code == u"cancelled")
        return QStringLiteral("ملغي");
    return code;
}

BlockPtr debtsTable(const std::vector<DebtPdfData>& debts, int decimals, const Tones& tones) {
    // One weight per column in the order of the titles; the contact is the widest and the status
    // the narrowest.
    GridSpec grid{.weights = {3, 2, 2, 2, 1}};
    GridRow header{.fill = tones.tableHeader};
    for (const char* title : {"جهة الاتصال", "المبلغ الأصلي", "المتبقي", "تاريخ الاستحقاق", "الحالة"})
        header.cells.push_back(tableCell(QString::fromUtf8(title), true));
    grid.header.push_back(std::move(header));
    grid.rows.reserve(debts.size());
    // Original and remaining amounts stand side by side, so a part payment can be read from the
    // row: 100 and 40 mean 60 is settled. A debt without a due date gets a dash.
    for (const DebtPdfData& d : debts)
        grid.rows.push_back({{tableCell(d.contactName), tableCell(pdfAmount(d.debtAmount, decimals)),
                              tableCell(pdfAmount(d.remainingAmount, decimals)),
                              tableCell(d.dueDate ? pdfDate(*d.dueDate) : QStringLiteral("-")),
                              tableCell(statusLabel(d.status))}});
    return table(std::move(grid));
}

} // namespace debts_report_pdf_detail

PdfDisplayList layoutDebtsReportPdf(const DebtsReportPdfInput& in, const QDate& today) {
    using namespace debts_report_pdf_detail;
    // An exact match decides words and colours together: "Receivable" with a capital would already
    // give the red report.
    const bool receivable = in.type == u"receivable";
    const Tones tones = tonesFor(receivable);
    const BlockPtr header =
        box(column({{text(QStringLiteral("TAMVORIA"), {24, true, tones.brand}, Align::Center)},
                    {gap(8)},
                    {text(receivable ? QStringLiteral("تقرير الديون المستحقة لك")
                                     : QStringLiteral("تقرير الديون المستحقة عليك"),
                          {20, true}, Align::Center)},
                    {text(pdfDate(today), {12}, Align::Center)}}),
            {.fill = tones.headerFill, .radius = 8, .padding = QMarginsF(16, 16, 16, 16)});
    const BlockPtr totalBox = box(
        labelValueRow(QStringLiteral("إجمالي الديون:"), {16, true},
                      pdfDisplayCurrency(in.currencySymbol, in.total, in.decimals), {18, true, tones.total}),
        {.fill = QColor(0xF5, 0xF5, 0xF5), .radius = 8, .padding = QMarginsF(16, 16, 16, 16)});

    // The flow has no spacing of its own; the gap() entries below separate the blocks.
    FlowSpec flow{.setup = pdf_pages::a4()};
    // The count comes from the list itself, so three debts give (3), and an empty list gives (0)
    // above the note.
    flow.body = {header,
                 gap(16),
                 totalBox,
                 gap(16),
                 text(QStringLiteral("قائمة الديون (") + QString::number(in.debts.size()) + u')', {14, true}),
                 gap(8)};
    if (!in.debts.empty())
        flow.body.push_back(debtsTable(in.debts, in.decimals, tones));
    else
        flow.body.push_back(emptyListNote(QStringLiteral("لا توجد ديون"), pdf_colours::kSecondaryGrey));
    // Added once the body is complete and before layoutFlow() reads the flow.
    footerOnEveryPage(flow, FooterFor::owner);
    return {layoutFlow(flow)};
}

} // namespace tamvoria
