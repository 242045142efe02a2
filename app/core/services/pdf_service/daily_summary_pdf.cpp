// The summary of one business day under the company's name: revenue, expenses
// and the net result as figure cards, the money into and out of the till and
// the bank that day with its difference, and the day's transactions. Meant for
// one A4 page; a long day continues on further pages rather than being cut,
// the shared footer at the foot of every page.
#include "core/services/pdf_service/pdf_documents.h"

#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_shared_pieces.h"
#include "core/services/pdf_service/pdf_table.h"
#include "core/services/pdf_service/pdf_theme.h"

#include <cmath>

namespace tamvoria {

namespace daily_summary_pdf_detail {

using namespace pdf;

// Stacks the day's blocks from top to bottom and lets layoutFlow() set them on pages.
// layoutDailySummaryPdf() decides which parts appear: the cash cards only when a collected or paid
// figure is present, and either the transactions table or a note. Two figures are worked out here,
// the day's result and the net cash movement; the other amounts are printed as supplied. The sign
// of a net figure chooses its colour, and for the day's result its title too.
BlockPtr headerBox(const DailySummaryPdfInput& in) {
    return box(column({{text(pdfCompanyTitle(in.companyNameAr, in.companyName),
                             {24, true, QColor(0x1B, 0x5E, 0x20)}, Align::Center)},
                       {gap(8)},
                       {text(QStringLiteral("الكشف اليومي"), {20, true}, Align::Center)},
                       {text(pdfDate(in.date), {14}, Align::Center)}}),
               {.fill = QColor(0xE8, 0xF5, 0xE9), .radius = 8, .padding = QMarginsF(16, 16, 16, 16)});
}

BlockPtr resultCards(const DailySummaryPdfInput& in) {
    // Revenue 500 and expenses 620 give -120, shown as a loss of 120: the title carries the sign,
    // so the amount is printed without it. Exactly zero counts as profit.
    const double net = in.revenue - in.expenses;
    // Captures the input by reference, which is fine because the lambda is used only within this
    // call.
    const auto card = [&in](const QString& title, double amount, const QColor& colour) {
        return summaryCard(title, amount, in.decimals, in.currencySymbol, colour);
    };
    BlockPtr result = net >= 0
                          ? card(QStringLiteral("صافي الربح"), net, QColor(0x21, 0x96, 0xF3))
                          : card(QStringLiteral("صافي الخسارة"), std::fabs(net), QColor(0xFF, 0x98, 0x00));
    return cardRow({card(QStringLiteral("الإيرادات"), in.revenue, pdf_colours::kGreen),
                    card(QStringLiteral("المصروفات شاملة تكلفة البضاعة"), in.expenses, pdf_colours::kRed),
                    result},
                   16);
}

// A missing side gets no card but counts as 0 in the net. Collected 300 with nothing given for
// paid makes two cards, 300 and net 300; collected 300 and paid 450 make three, the last with -150
// in red.
BlockPtr debtCards(const DailySummaryPdfInput& in) {
    const auto card = [&in](const QString& title, double amount, const QColor& colour) {
        return summaryCard(title, amount, in.decimals, in.currencySymbol, colour);
    };
    std::vector<BlockPtr> cards;
    // Tests whether a figure is present, not its size, so a collected amount of 0 still gets its
    // card.
    if (in.debtsCollected)
        cards.push_back(card(QStringLiteral("تم تحصيله"), *in.debtsCollected, QColor(0x00, 0x96, 0x88)));
    if (in.debtsPaid)
        cards.push_back(card(QStringLiteral("تم سداده"), *in.debtsPaid, QColor(0x9C, 0x27, 0xB0)));
    // What the till and the bank hold more at the end of the day, or less.
    const double net = in.debtsCollected.value_or(0.0) - in.debtsPaid.value_or(0.0);
    // Always added, and last. Unlike the loss in resultCards(), a negative net keeps its sign
    // here, as the title is the same in both cases.
    cards.push_back(
        card(QStringLiteral("صافي حركة النقدية"), net, net >= 0 ? pdf_colours::kGreen : pdf_colours::kRed));
    return cardRow(std::move(cards), 16);
}

BlockPtr transactionsTable(const std::vector<TransactionPdfData>& transactions, int decimals) {
    // Three weights for three columns, the description having twice the weight of the account and
    // the amount.
    GridSpec grid{.weights = {4, 2, 2}};
    GridRow header{.fill = QColor(0xEE, 0xEE, 0xEE)};
    for (const char* title : {"الوصف", "الحساب", "المبلغ"})
        header.cells.push_back(tableCell(QString::fromUtf8(title), true));
    grid.header.push_back(std::move(header));
    grid.rows.reserve(transactions.size());
    for (const TransactionPdfData& t : transactions) {
        const QString number = pdfAmount(t.amount, decimals);
        // A voided transaction, or one that moves no money, is listed with its amount but without
        // a sign, so that it does not read as money in or out.
        const bool signless = t.voided || !t.movesMoney;
        // The sign comes from isIncome and not from the amount: 25 is printed with a plus as
        // income and with a minus otherwise.
        const QString amount = signless ? number : (t.isIncome ? u'+' : u'-') + number;
        // Follows the same choice as the sign: grey without one, green for income, red for the
        // rest. A change to one has to be made to the other.
        const PdfTextStyle style{11, true,
                                 signless     ? pdf_colours::kSecondaryGrey
                                 : t.isIncome ? pdf_colours::kMoneyInGreen
                                              : pdf_colours::kMoneyOutRed};
        grid.rows.push_back({{tableCell(t.description), tableCell(t.kindLabel), tableCell(amount, style)}});
    }
    return table(std::move(grid));
}

} // namespace daily_summary_pdf_detail

PdfDisplayList layoutDailySummaryPdf(const DailySummaryPdfInput& in) {
    using namespace daily_summary_pdf_detail;
    // No spacing is set on this flow, so the distances between blocks are the gap() entries in the
    // body.
    FlowSpec flow{.setup = pdf_pages::a4()};
    flow.body = {headerBox(in), gap(24), resultCards(in)};
    // The gap is added together with the cards, so a day without these figures does not leave a
    // double space.
    if (in.debtsCollected || in.debtsPaid) {
        flow.body.push_back(gap(16));
        flow.body.push_back(debtCards(in));
    }
    flow.body.push_back(gap(24));
    if (!in.transactions.empty()) {
        // The number in brackets counts the whole list, voided transactions included.
        flow.body.push_back(
            text(QStringLiteral("المعاملات (") + QString::number(in.transactions.size()) + u')', {16, true}));
        flow.body.push_back(gap(12));
        flow.body.push_back(transactionsTable(in.transactions, in.decimals));
    } else {
        flow.body.push_back(
            emptyListNote(QStringLiteral("لا توجد معاملات في هذا اليوم"), pdf_colours::kSecondaryGrey));
    }
    // The footer must be part of the flow before layoutFlow() runs on the next line.
    footerOnEveryPage(flow, FooterFor::owner);
    return {layoutFlow(flow)};
}

} // namespace tamvoria
