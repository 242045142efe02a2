// A generic report as one table on A4 pages with narrow margins: the company,
// title and subtitle on every page, the print time and "صفحة n من N" at the
// foot of every page. Number columns take one share of the width and sit at
// the left edge of their cells; the others take two and sit at the right.
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_table.h"
#include "core/services/pdf_service/pdf_theme.h"

#include <algorithm>

namespace tamvoria {

namespace table_report_pdf_detail {

using namespace pdf;

class ReportCells {
  public:
    explicit ReportCells(const std::vector<int>& numericColumns) : _numeric(numericColumns) {}

    BlockPtr cell(const QString& content, int columnIndex, bool bold = false) const {
        const bool numeric = std::find(_numeric.begin(), _numeric.end(), columnIndex) != _numeric.end();
        return box(text(content, {10, bold}, numeric ? Align::End : Align::Start),
                   {.padding = QMarginsF(6, 4, 6, 4)});
    }
    double weight(int columnIndex) const {
        return std::find(_numeric.begin(), _numeric.end(), columnIndex) != _numeric.end() ? 1.0 : 2.0;
    }

  private:
    const std::vector<int>& _numeric;
};

BlockPtr reportTable(const TableReportPdfInput& in) {
    const ReportCells cells(in.numericColumns);
    const int columns = int(in.headers.size());
    GridSpec grid{.gridWidth = 0.5};
    GridRow header{.fill = QColor(0xBB, 0xDE, 0xFB)};
    for (int c = 0; c < columns; ++c) {
        grid.weights.push_back(cells.weight(c));
        header.cells.push_back(cells.cell(in.headers[c], c, true));
    }
    grid.header.push_back(std::move(header));
    grid.rows.reserve(in.rows.size());
    for (const ReportPdfRow& r : in.rows) {
        GridRow row;
        if (r.highlight)
            row.fill = QColor(0xEE, 0xEE, 0xEE);
        row.cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.cells.push_back(cells.cell(c < int(r.cells.size()) ? r.cells[c] : QString(), c, r.bold));
        grid.rows.push_back(std::move(row));
    }
    return table(std::move(grid));
}

} // namespace table_report_pdf_detail

PdfDisplayList layoutTableReportPdf(const TableReportPdfInput& in, const QDateTime& printTime) {
    using namespace table_report_pdf_detail;
    const QString company = pdfGiven(in.companyName) ? *in.companyName : QStringLiteral("TAMVORIA");
    const BlockPtr header = column({{text(company, {18, true}, Align::Center)},
                                    {gap(4)},
                                    {text(in.title, {15, true}, Align::Center)},
                                    {text(in.subtitle, {11}, Align::Center)},
                                    {gap(10)}});
    const QString printed = pdfLabelled(QStringLiteral("طُبع في "), pdfPrintTime(printTime));
    const PdfTextStyle footerStyle{8, false, pdf_colours::kDarkerGrey};

    FlowSpec flow{.setup = pdf_pages::a4NarrowMargins(), .body = {reportTable(in)}, .footerGap = 8};
    flow.header = [header](int, int) { return header; };
    flow.footer = [printed, footerStyle](int page, int count) {
        return labelValueRow(printed, footerStyle,
                             QStringLiteral("صفحة ") + QString::number(page) + QStringLiteral(" من ") +
                                 QString::number(count),
                             footerStyle);
    };
    return {layoutFlow(flow)};
}

} // namespace tamvoria
