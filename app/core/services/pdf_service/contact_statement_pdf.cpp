// The statement of one contact on A4 pages that continue as long as needed:
// header box on the first page, the two balance cards, the table of dated
// debts and payments, and the shared footer on every page.
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_table.h"
#include "core/services/pdf_service/pdf_theme.h"
#include "decimal_utils/money_units.h"

namespace tamvoria {

namespace contact_statement_pdf_detail {

using namespace pdf;

// Turns the balances and entries it is given into blocks, which layoutFlow() then sets on pages.
// layoutContactStatementPdf() derives the number of decimals from the currency once and hands it
// to both cards and the table, so their amounts share one precision. Entries are printed in the
// order supplied, and their running balance is taken as given rather than added up here. The
// caller therefore has to sort them and work out the balances beforehand.
const QColor kHeaderFill{0xE8, 0xEA, 0xF6};
const QColor kTitleIndigo{0x1A, 0x23, 0x7E};
const QColor kTableHeaderFill{0xC5, 0xCA, 0xE9};

BlockPtr headerBox(const ContactStatementPdfInput& in, const QDate& today) {
    const QString title = pdfCompanyTitle(in.companyNameAr, in.companyName);
    const PdfTextStyle plain{kPdfDefaultTextSize};
    std::vector<ColumnChild> lines{{text(title, {22, true, kTitleIndigo}, Align::Center)}};
    // The separate company name line needs both names; with just one, the title line above stands
    // alone.
    if (pdfGiven(in.companyName) && pdfGiven(in.companyNameAr))
        lines.push_back({text(*in.companyName, {10}, Align::Center)});
    lines.push_back({gap(8)});
    lines.push_back({text(QStringLiteral("كشف حساب جهة اتصال"), {18, true}, Align::Center)});
    lines.push_back({gap(6)});
    lines.push_back({text(pdfLabelled(QStringLiteral("الاسم: "), in.contactName), plain, Align::Center)});
    // A phone number of spaces alone counts as missing, so the label does not appear without a
    // number.
    if (in.contactPhone && !in.contactPhone->trimmed().isEmpty())
        lines.push_back({text(pdfLabelled(QStringLiteral("الهاتف: "), *in.contactPhone), plain, Align::Center)});
    lines.push_back({text(pdfLabelled(QStringLiteral("تاريخ الطباعة: "), pdfDate(today)), {10}, Align::Center)});
    return box(column(std::move(lines)),
               {.fill = kHeaderFill, .radius = 8, .padding = QMarginsF(16, 16, 16, 16)});
}

// Debit and credit read "-" when exactly zero.
QString amountOrDash(double amount, int decimals) {
    // Compares the unrounded value: 0.001 is not zero and is formatted as an amount, whatever the
    // decimals. Negative zero equals 0.0 and gives the dash as well.
    return amount == 0.0 ? QStringLiteral("-") : pdfAmount(amount, decimals);
}

BlockPtr entriesTable(const std::vector<ContactStatementPdfEntry>& entries, int decimals) {
    // One weight per column, in the order of the titles below; the description has twice the
    // weight of the others. A new column needs a weight, a title and a cell in each row.
    GridSpec grid{.weights = {2, 4, 2, 2, 2, 2}};
    GridRow header{.fill = kTableHeaderFill};
    // The titles are UTF-8 bytes, so they need fromUtf8(); a Latin-1 conversion would garble the
    // Arabic.
    for (const char* title : {"التاريخ", "البيان", "المرجع", "مدين", "دائن", "الرصيد"})
        header.cells.push_back(tableCell(QString::fromUtf8(title), true));
    grid.header.push_back(std::move(header));
    grid.rows.reserve(entries.size());
    // Only debit and credit go through amountOrDash(). An entry with debit 50, credit 0 and
    // balance 0 shows a dash for the credit but a formatted zero for the balance, because a
    // settled balance is information in itself.
    for (const ContactStatementPdfEntry& e : entries)
        grid.rows.push_back(
            {{tableCell(pdfDate(e.date.date())), tableCell(e.description), tableCell(e.reference),
              tableCell(amountOrDash(e.debit, decimals)), tableCell(amountOrDash(e.credit, decimals)),
              tableCell(pdfAmount(e.balance, decimals))}});
    return table(std::move(grid));
}

} // namespace contact_statement_pdf_detail

// The print date is passed in, so the same input and date describe the same statement without a
// clock being read.
PdfDisplayList layoutContactStatementPdf(const ContactStatementPdfInput& in, const QDate& today) {
    using namespace contact_statement_pdf_detail;
    const int decimals = currencyDecimals(in.currency);
    FlowSpec flow{.setup = pdf_pages::a4(), .spacing = 20};
    flow.body = {headerBox(in, today),
                 cardRow(
                     // The screen's words: what the contact owes is "عليه", what is owed to them "له".
                     {summaryCard(QStringLiteral("عليه (مدين)"), in.receivableBalance, decimals, in.currency,
                                  pdf_colours::kGreen),
                      summaryCard(QStringLiteral("له (دائن)"), in.payableBalance, decimals, in.currency,
                                  pdf_colours::kRed)},
                     12)};
    // An empty statement gets a sentence in place of a table that would have titles and no rows.
    if (!in.entries.empty())
        flow.body.push_back(entriesTable(in.entries, decimals));
    else
        flow.body.push_back(emptyListNote(QStringLiteral("لا توجد حركات في كشف الحساب")));
    // Has to come before layoutFlow(), which works from the flow as it stands at that moment.
    footerOnEveryPage(flow, FooterFor::customer);
    return {layoutFlow(flow)};
}

} // namespace tamvoria
