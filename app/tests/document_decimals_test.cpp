// Every document at its currency's decimals, read back from the file: a
// dinar's fils on the receipt, the A4 invoice, the daily summary and its
// message, the contact statement and the debts report (the workbooks in
// excel_workbooks_test.cpp), the
// printed figures adding up to the printed totals; a two-decimal currency's
// documents as they always were ("1100.5", "0").
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/sharing_service.h"
#include "decimal_utils/money_units.h"
#include "decimal_utils/rounding.h"
#include "pdf_test_support.h"
#include "recording_share_platform.h"
#include "tables/invoice_lines.h"
#include "tables/invoices.h"

#include <cmath>

namespace tamvoria::test {
namespace document_decimals_tests {

// A printed figure in the currency's smallest units, for sums to the fil.
qint64 units(const QString& printed, int decimals) {
    bool ok = false;
    // The plus is taken off a copy, because remove edits the string in place; a minus stays, and
    // gives a negative count.
    const double value = QString(printed).remove(u'+').toDouble(&ok);
    EXPECT_TRUE(ok) << printed.toStdString();
    // A decimal such as 12.438 has no exact double, so the product may land a hair off the whole
    // number; rounding gives 12438 at three decimals, and sums can then be compared exactly.
    return qRound64(value * std::pow(10.0, decimals));
}

// Adds whole units, not doubles, so no binary remainder gathers along the way: "0.375", "12.500"
// and "1.250" at three decimals are 375 + 12500 + 1250 = 14125.
qint64 sumOf(const QStringList& printed, int decimals) {
    qint64 sum = 0;
    for (const QString& p : printed)
        sum += units(p, decimals);
    return sum;
}

// EXPECT rather than ASSERT, so that one run reports each missing text; a failure also prints the
// text read back, which shows what stands in the figure's place.
void expectAllIn(const PdfReadBack& pdf, const QStringList& texts, const QString& what) {
    for (const QString& t : texts)
        EXPECT_TRUE(pdf.hasText(t)) << what.toStdString() << ": " << t.toStdString() << "\n"
                                    << pdf.text().toStdString();
}

// The counterpart of expectAllIn. A text listed as gone must not be one the document rightly
// prints elsewhere, or a correct document would fail here.
void expectNoneIn(const PdfReadBack& pdf, const QStringList& texts, const QString& what) {
    for (const QString& t : texts)
        EXPECT_FALSE(pdf.hasText(t)) << what.toStdString() << ": " << t.toStdString();
}

// ---- the receipt and the A4 invoice ---------------------------------------------

// A sale as the till stores it, and every figure its documents print.
struct SaleCase {
    // Names the sale in failure messages, since several run through the same test.
    QString what;
    // Both the label printed after the totals and the key from which the number of decimals is
    // looked up.
    QString currency;
    std::vector<InvoiceItemData> items; // line totals at the currency's decimals
    // A sale that leaves this at zero leaves taxShown empty too, and the tax row is then not
    // looked for.
    double tax = 0.0;
    double total = 0.0; // what was charged
    // Unit prices as printed, one per item and in the items' order; the receipt test pairs the
    // first with the first item's quantity.
    QStringList prices;
    // Line totals as printed; together they must come to subtotalShown.
    QStringList lines;
    // Left empty where the sale has no such row: expectSalePrinted then skips the search and
    // counts the row as nothing in the sum.
    QString subtotalShown, discountShown, taxShown, totalShown; // the discount without its sign
    QStringList gone; // what the documents printed before they kept the fils
};

// One table serves the receipt and the A4 invoice, so both are held to the same figures. The
// discount is not among the inputs: it has to follow from the lines, the tax and the total. In the
// second sale 1.125 + 12.188 = 13.313, and with 12.438 charged and no tax, 0.875 is left as the
// discount.
const std::vector<SaleCase>& saleCases() {
    // In the dinar cases the gone texts are the same amounts rounded to two decimals, as 0.375 to
    // "0.38" or 14.125 to "14.13". In the pound case they are right amounts with padding zeros, as
    // "750.00" for "750". A new case has to keep its printed figures adding up: here 750 + 1100.5
    // + 92.53 = 1943.03.
    static const std::vector<SaleCase> cases = {
        {.what = QStringLiteral("three lines and tax in dinars"),
         .currency = QStringLiteral("KWD"),
         .items = {{QStringLiteral("ماء"), 3, 0.125, 0.375},
                   {QStringLiteral("أرز"), 1, 12.5, 12.5},
                   {QStringLiteral("صابون"), 1, 1.25, 1.25}},
         .tax = 0.625,
         .total = 14.75,
         .prices = {QStringLiteral("0.125"), QStringLiteral("12.500"), QStringLiteral("1.250")},
         .lines = {QStringLiteral("0.375"), QStringLiteral("12.500"), QStringLiteral("1.250")},
         .subtotalShown = QStringLiteral("14.125"),
         .taxShown = QStringLiteral("0.625"),
         .totalShown = QStringLiteral("14.750"),
         .gone = {QStringLiteral("0.38"), QStringLiteral("0.13"), QStringLiteral("14.13"),
                  QStringLiteral("0.63")}},
        {.what = QStringLiteral("a cart discount in dinars"),
         .currency = QStringLiteral("KWD"),
         .items = {{QStringLiteral("حليب"), 1, 1.125, 1.125}, {QStringLiteral("جبن"), 1, 12.188, 12.188}},
         .total = 12.438,
         .prices = {QStringLiteral("1.125"), QStringLiteral("12.188")},
         .lines = {QStringLiteral("1.125"), QStringLiteral("12.188")},
         .subtotalShown = QStringLiteral("13.313"),
         .discountShown = QStringLiteral("0.875"),
         .totalShown = QStringLiteral("12.438"),
         .gone = {QStringLiteral("12.44"), QStringLiteral("0.88"), QStringLiteral("1.13")}},
        {.what = QStringLiteral("one line of a fil's eighth"),
         .currency = QStringLiteral("KWD"),
         .items = {{QStringLiteral("ماء"), 1, 0.125, 0.125}},
         .total = 0.125,
         .prices = {QStringLiteral("0.125")},
         .lines = {QStringLiteral("0.125")},
         .subtotalShown = QStringLiteral("0.125"),
         .totalShown = QStringLiteral("0.125"),
         .gone = {QStringLiteral("0.13")}},
        {.what = QStringLiteral("pounds as always"),
         .currency = QStringLiteral("SDG"),
         .items = {{QStringLiteral("ماء"), 3, 250, 750}, {QStringLiteral("أرز"), 1, 1100.5, 1100.5}},
         .tax = 92.53,
         .total = 1943.03,
         .prices = {QStringLiteral("250"), QStringLiteral("1100.5")},
         .lines = {QStringLiteral("750"), QStringLiteral("1100.5")},
         .subtotalShown = QStringLiteral("1850.5"),
         .taxShown = QStringLiteral("92.53"),
         .totalShown = QStringLiteral("1943.03"),
         .gone = {QStringLiteral("1100.50"), QStringLiteral("750.00"), QStringLiteral("1850.500")}},
    };
    return cases;
}

// The figures of a sale printed in its currency, and that they add up: the
// lines to the subtotal, less the discount and with the tax to the total.
void expectSalePrinted(const PdfReadBack& pdf, const SaleCase& c, const QString& document) {
    const QString what = document + QStringLiteral(", ") + c.what;
    // The totals are looked for together with the currency code, so that a bare line figure of the
    // same value cannot stand in for them: in the one-line sale price, line, subtotal and total
    // are all "0.125".
    const QString label = QStringLiteral(" ") + c.currency;
    expectAllIn(pdf, c.prices + c.lines, what);
    expectAllIn(pdf, {c.subtotalShown + label, c.totalShown + label}, what);
    // With no tax the search text would shrink to the label alone, which the totals already
    // satisfy.
    if (!c.taxShown.isEmpty())
        expectAllIn(pdf, {c.taxShown + label}, what);
    // The table keeps the discount unsigned so that it can be subtracted below; on paper it
    // carries a minus.
    if (!c.discountShown.isEmpty())
        expectAllIn(pdf, {QStringLiteral("-") + c.discountShown + label}, what);
    expectNoneIn(pdf, c.gone, what);
    const int decimals = currencyDecimals(c.currency);
    // The first of two sums, taken from the expected texts, which the searches above tie to the
    // document. For the first sale 375 + 12500 + 1250 gives the subtotal's 14125.
    EXPECT_EQ(sumOf(c.lines, decimals), units(c.subtotalShown, decimals)) << what.toStdString();
    // An empty text is no number and would fail inside units, so a missing discount or tax counts
    // as zero.
    const qint64 discount = c.discountShown.isEmpty() ? 0 : units(c.discountShown, decimals);
    const qint64 tax = c.taxShown.isEmpty() ? 0 : units(c.taxShown, decimals);
    // The second sum, from subtotal to total: the cart discount case gives 13313 - 875 + 0 =
    // 12438, the first sale 14125 - 0 + 625 = 14750.
    EXPECT_EQ(units(c.subtotalShown, decimals) - discount + tax, units(c.totalShown, decimals))
        << what.toStdString();
}

TEST(DocumentDecimals, TheReceiptPrintsItsCurrencysDecimalsAndAddsUp) {
    for (const SaleCase& c : saleCases()) {
        // The four totals are left out here and filled in below, because they are derived from the
        // items and the amount charged.
        PosReceiptPdfInput in{.currency = c.currency,
                              .date = at(2026, 3, 1, 10),
                              .invoiceNumber = QStringLiteral("INV-2026-00001"),
                              .items = c.items,
                              .paymentMethod = QStringLiteral("cash")};
        // The step that settles the figures before anything is drawn: it gets the currency's
        // decimals along with the items, tax and total, and its subtotal and discount must fit the
        // charged total at that precision.
        const PrintedTotals printed = printedTotals(c.items, c.tax, c.total, currencyDecimals(c.currency));
        in.subtotal = printed.subtotal;
        in.discount = printed.discount;
        in.tax = printed.tax;
        in.total = printed.total;
        // The finished file is read back, so the check covers the text that ends up in the PDF and
        // not just the values passed in.
        const PdfReadBack pdf(PdfService::generatePosReceiptPdf(in));
        expectSalePrinted(pdf, c, QStringLiteral("receipt"));
        // Quantity times price as the line reads.
        EXPECT_TRUE(
            pdf.hasText(pdfDisplayNumber(c.items[0].quantity, 4) + QStringLiteral(" x ") + c.prices[0]))
            << c.what.toStdString();
    }
}

TEST(DocumentDecimals, TheA4InvoicePrintsItsCurrencysDecimalsAndAddsUp) {
    for (const SaleCase& c : saleCases()) {
        // The same sales as on the receipt, here with a customer's name; the totals again come
        // from printedTotals and not from the table.
        InvoicePdfInput in{.currency = c.currency,
                           .customerName = QStringLiteral("عميل"),
                           .date = at(2026, 3, 1, 10),
                           .invoiceNumber = QStringLiteral("INV-2026-00001"),
                           .items = c.items};
        // Using the same helper as the receipt means that one sale has one subtotal and one
        // discount, whichever document prints it.
        const PrintedTotals printed = printedTotals(c.items, c.tax, c.total, currencyDecimals(c.currency));
        in.subtotal = printed.subtotal;
        in.discount = printed.discount;
        in.tax = printed.tax;
        in.total = printed.total;
        expectSalePrinted(PdfReadBack(PdfService::generateInvoicePdf(in)), c, QStringLiteral("A4 invoice"));
    }
}

// The invoice's message to the customer carries the same figures.
TEST(DocumentDecimals, TheInvoiceMessageWritesItsCurrencysDecimals) {
    // Both texts are whole lines of the message, leading spaces and asterisks included, because
    // they are compared with entire lines.
    struct Case {
        QString currency;
        QString line;
        QString totalShown;
    };
    // One stored sale written in two currencies, where only the decimals differ. At three, 0.125
    // and 0.375 stay as they are and 14.75 gains a zero; at two they become 0.13 and 0.38, and
    // 14.75 stays.
    for (const Case& c : {Case{QStringLiteral("KWD"), QStringLiteral("  3 × 0.125 = 0.375 KWD"),
                               QStringLiteral("   *المجموع: 14.750 KWD*")},
                          Case{QStringLiteral("SDG"), QStringLiteral("  3 × 0.13 = 0.38 SDG"),
                               QStringLiteral("   *المجموع: 14.75 SDG*")}}) {
        Invoice invoice;
        invoice.invoiceNumber = QStringLiteral("INV-2026-00001");
        invoice.invoiceType = QStringLiteral("sales");
        invoice.invoiceDate = at(2026, 3, 1, 10);
        invoice.currency = c.currency;
        // The total does not follow from the single line of 0.375. This test looks at how figures
        // are written; the next one checks that they add up.
        invoice.totalAmount = 14.75;
        InvoiceLine water;
        water.description = QStringLiteral("ماء");
        water.quantity = 3;
        water.unitPrice = 0.125;
        water.lineTotal = 0.375;
        // Split into lines, since contains on a string list matches whole elements: a figure with
        // an extra digit or a different indent fails.
        const QStringList message =
            SharingService::_formatInvoiceMessage(invoice, {water}, std::nullopt).split(u'\n');
        EXPECT_TRUE(message.contains(c.line)) << message.join(u'\n').toStdString();
        EXPECT_TRUE(message.contains(c.totalShown)) << message.join(u'\n').toStdString();
    }
}

// The message as another application receives it (the text "نسخ النص"
// copies): each line at its quantity times its price, the discounts and the
// tax once under them, so that the lines less the discount with the tax come
// to the total, to the last digit of the currency. Each line below is the
// one the stored line total (its discount and tax in it) used to be written as.
TEST(DocumentDecimals, TheInvoiceMessageAddsUpToItsTotal) {
    // The expected lines stand beside linesGone, the same lines ending in the stored total.
    // Telling them apart matters because a stored total already holds the tax and discount that
    // the message writes again below.
    struct Case {
        QString currency;
        double discount, tax, total; // the second line's discount, the invoice's tax and total
        QStringList lines, linesGone;
        QString discountShown, taxShown, totalShown;
    };
    // In dinars the lines are 25 and 12.5, the discount 0.375 and the tax 5 % of 37.125, which is
    // 1.85625 and rounds to 1.856; so the total is 37.5 - 0.375 + 1.856 = 38.981. In pounds the
    // tax is 5 % of 37, or 1.85, and the total 37.5 - 0.5 + 1.85 = 38.85.
    const Case cases[] = {
        {QStringLiteral("KWD"),
         0.375,
         1.856,
         38.981,
         {QStringLiteral("  2 × 12.500 = 25.000 KWD"), QStringLiteral("  1 × 12.500 = 12.500 KWD")},
         {QStringLiteral("  2 × 12.500 = 26.250 KWD"), QStringLiteral("  1 × 12.500 = 12.731 KWD")},
         QStringLiteral("0.375"),
         QStringLiteral("1.856"),
         QStringLiteral("38.981")},
        {QStringLiteral("SDG"),
         0.5,
         1.85,
         38.85,
         {QStringLiteral("  2 × 12.5 = 25 SDG"), QStringLiteral("  1 × 12.5 = 12.5 SDG")},
         {QStringLiteral("  2 × 12.5 = 26.25 SDG"), QStringLiteral("  1 × 12.5 = 12.6 SDG")},
         QStringLiteral("0.5"),
         QStringLiteral("1.85"),
         QStringLiteral("38.85")},
    };
    for (const Case& c : cases) {
        const int decimals = currencyDecimals(c.currency);
        Invoice invoice;
        invoice.invoiceNumber = QStringLiteral("INV-2026-00002");
        invoice.invoiceType = QStringLiteral("sales");
        invoice.invoiceDate = at(2026, 3, 1, 10);
        invoice.currency = c.currency;
        // The invoice's discount is the same amount as the second line's, not a further one, so
        // the message has to subtract it a single time.
        invoice.discountAmount = c.discount;
        invoice.taxAmount = c.tax;
        invoice.totalAmount = c.total;
        // Both lines taxed at 5 %, their stored totals with the tax (and the discount) in them.
        const InvoiceLine rice{
            .description = QStringLiteral("أرز"), .quantity = 2, .unitPrice = 12.5, .taxPercent = 5, .lineTotal = 26.25};
        // For dinars the stored total is (12.5 - 0.375) x 1.05 = 12.73125, rounded to 12.731; for
        // pounds 12 x 1.05 = 12.6. These are the amounts linesGone refuses after the equals sign.
        const InvoiceLine oil{.description = QStringLiteral("زيت"),
                              .quantity = 1,
                              .unitPrice = 12.5,
                              .discountAmount = c.discount,
                              .taxPercent = 5,
                              .lineTotal = roundTo((12.5 - c.discount) * 1.05, decimals)};

        // Takes the place of the real share platform and keeps the text handed to it, so the
        // message is checked as sent.
        RecordingSharePlatform copied;
        // setPlatform hands back the platform it replaces, which must be kept in order to be put
        // back.
        SharePlatform* previous = SharingService::setPlatform(&copied);
        SharingService::shareInvoiceParts(invoice, {rice, oil}, std::nullopt);
        // Put back before the first ASSERT, which would leave the test at once: copied lives only
        // for this round of the loop, and the service would be left holding a pointer to it.
        SharingService::setPlatform(previous);
        // ASSERT, because front() on an empty list is undefined.
        ASSERT_EQ(copied.shared.size(), 1u);
        const QStringList message = copied.shared.front().first.split(u'\n');
        const std::string what = c.currency.toStdString() + "\n" + message.join(u'\n').toStdString();

        for (const QString& line : c.lines)
            EXPECT_TRUE(message.contains(line)) << line.toStdString() << "\n" << what;
        for (const QString& line : c.linesGone)
            EXPECT_FALSE(message.contains(line)) << line.toStdString() << "\n" << what;
        // Built from the expected figures, so each of the three rows below is matched as a whole
        // line, from its indent to the currency.
        const QString label = QStringLiteral(" ") + c.currency;
        const QString discountLine = QStringLiteral("   الخصم: -") + c.discountShown + label;
        const QString taxLine = QStringLiteral("   الضريبة: ") + c.taxShown + label;
        const QString totalLine = QStringLiteral("   *المجموع: ") + c.totalShown + label + u'*';
        for (const QString& line : {discountLine, taxLine, totalLine})
            EXPECT_TRUE(message.contains(line)) << line.toStdString() << "\n" << what;

        // What a customer adds up: every figure after "=" on a line, less the
        // discount, with the tax.
        qint64 lines = 0;
        // The spaced equals sign marks an item line; discount, tax and total are written with a
        // colon. From "  2 × 12.500 = 25.000 KWD" the part after the sign is "25.000 KWD", cut at
        // its first space to "25.000", which adds 25000.
        for (const QString& line : message)
            if (line.contains(QStringLiteral(" = ")))
                lines += units(line.section(QStringLiteral(" = "), 1).section(u' ', 0, 0), decimals);
        // For dinars 25000 + 12500 - 375 + 1856 = 38981. If the lines carried their stored totals,
        // tax and discount would be counted twice and the sum would miss.
        EXPECT_EQ(lines - units(c.discountShown, decimals) + units(c.taxShown, decimals),
                  units(c.totalShown, decimals))
            << what;
    }
}

// ---- the daily summary and its message ----------------------------------------

struct DayCase {
    QString what;
    // The summary is given the symbol to print and not a currency code, so the decimals have to
    // travel beside it.
    QString symbol;
    int decimals = 2;
    // The day's figures as passed in. They are independent of the transactions below and need not
    // be their sum.
    double revenue, expenses, collected, paid;
    std::vector<TransactionPdfData> transactions;
    // Net and net cash exist only as expected texts: the documents work them out from the four
    // figures above.
    QString revenueShown, expensesShown, netShown, collectedShown, paidShown, netCashShown;
    // The transactions' amounts with the sign their kind calls for: plus for income, minus for an
    // expense, none for a voided one.
    QStringList rows;
    QStringList gone;
};

TEST(DocumentDecimals, TheDailySummaryAndItsMessageKeepTheCurrencysDecimals) {
    // One row of each kind. The expense sets neither flag, which makes it the case that is to be
    // printed with a minus.
    const std::vector<TransactionPdfData> kwdRows = {
        {.description = QStringLiteral("بيع"), .amount = 12.438, .isIncome = true},
        {.description = QStringLiteral("مرتجع"), .amount = 1.125, .voided = true},
        {.description = QStringLiteral("مصروف"), .amount = 0.125}};
    const std::vector<TransactionPdfData> sdgRows = {
        {.description = QStringLiteral("بيع"), .amount = 12.5, .isIncome = true},
        {.description = QStringLiteral("مرتجع"), .amount = 1.1, .voided = true},
        {.description = QStringLiteral("مصروف"), .amount = 0.5}};
    // The values are given by position, so they must follow the order of DayCase's fields. Net is
    // 56.375 - 45.04 = 11.335 in dinars and 56.5 - 45.04 = 11.46 in pounds; net cash is 12.438 -
    // 9.158 = 3.280 and 12.5 - 9.2 = 3.3.
    const DayCase cases[] = {
        {QStringLiteral("a day in dinars"),
         QStringLiteral("د.ك"),
         3,
         56.375,
         45.04,
         12.438,
         9.158,
         kwdRows,
         QStringLiteral("56.375"),
         QStringLiteral("45.040"),
         QStringLiteral("11.335"),
         QStringLiteral("12.438"),
         QStringLiteral("9.158"),
         QStringLiteral("3.280"),
         {QStringLiteral("+12.438"), QStringLiteral("1.125"), QStringLiteral("-0.125")},
         {QStringLiteral("56.38"), QStringLiteral("11.34"), QStringLiteral("+12.44"),
          QStringLiteral("1.13")}},
        {QStringLiteral("a day in pounds as always"),
         QStringLiteral("ج.س"),
         2,
         56.5,
         45.04,
         12.5,
         9.2,
         sdgRows,
         QStringLiteral("56.5"),
         QStringLiteral("45.04"),
         QStringLiteral("11.46"),
         QStringLiteral("12.5"),
         QStringLiteral("9.2"),
         QStringLiteral("3.3"),
         {QStringLiteral("+12.5"), QStringLiteral("1.1"), QStringLiteral("-0.5")},
         {QStringLiteral("56.50"), QStringLiteral("3.30"), QStringLiteral("+12.50")}},
    };
    for (const DayCase& c : cases) {
        const DailySummaryPdfInput in{.currencySymbol = c.symbol,
                                      .decimals = c.decimals,
                                      .date = QDate(2026, 3, 1),
                                      .debtsCollected = c.collected,
                                      .debtsPaid = c.paid,
                                      .expenses = c.expenses,
                                      .revenue = c.revenue,
                                      .transactions = c.transactions};
        const PdfReadBack pdf(PdfService::generateDailySummaryPdf(in));
        expectAllIn(pdf,
                    QStringList{c.revenueShown, c.expensesShown, c.netShown, c.collectedShown, c.paidShown,
                                c.netCashShown} +
                        c.rows,
                    c.what);
        expectNoneIn(pdf, c.gone, c.what);
        // Checks that a reader subtracting the printed figures reaches the printed net: 56375 -
        // 45040 = 11335 in fils.
        EXPECT_EQ(units(c.revenueShown, c.decimals) - units(c.expensesShown, c.decimals),
                  units(c.netShown, c.decimals))
            << c.what.toStdString();
        EXPECT_EQ(units(c.collectedShown, c.decimals) - units(c.paidShown, c.decimals),
                  units(c.netCashShown, c.decimals))
            << c.what.toStdString();

        // The message is formatted from the same raw figures as the PDF, without the transactions,
        // and must write each amount in the same way.
        const QString message = SharingService::_formatDailySummaryMessage(
            c.symbol, c.decimals, QDate(2026, 3, 1), c.revenue, c.expenses, c.collected, c.paid);
        const QString label = QStringLiteral(" ") + c.symbol;
        // The line break added to each search pins the end of the line, so nothing may follow the
        // symbol; what comes before the label is left open.
        for (const QString& line : {QStringLiteral("الإيرادات: ") + c.revenueShown + label,
                                    QStringLiteral("المصروفات: ") + c.expensesShown + label,
                                    QStringLiteral("الصافي: ") + c.netShown + label,
                                    QStringLiteral("محصّل: ") + c.collectedShown + label,
                                    QStringLiteral("مدفوع: ") + c.paidShown + label})
            EXPECT_TRUE(message.contains(line + u'\n'))
                << c.what.toStdString() << ": " << line.toStdString() << "\n"
                << message.toStdString();
    }
}

// ---- the contact statement and the debts report --------------------------------

TEST(DocumentDecimals, TheContactStatementKeepsTheCurrencysDecimalsAndItsBalancesFollow) {
    // The three text lists are indexed together with entries and need one element for each.
    struct Case {
        QString currency;
        std::vector<ContactStatementPdfEntry> entries;
        double receivable;
        QStringList debit, credit, balance; // per entry, "-" for an empty side
        QString receivableShown, payableShown;
        QStringList gone;
    };
    // The day number goes into the description and makes it unique within the statement; the row
    // is later found by that text.
    const auto entry = [](int day, double debit, double credit, double balance) {
        return ContactStatementPdfEntry{at(2026, 3, day), QStringLiteral("حركة %1").arg(day), debit, credit,
                                        balance,          QStringLiteral("REF-%1").arg(day)};
    };
    // The balances follow from the sides: 12.438 - 1.125 = 11.313, then + 0.125 = 11.438. The
    // receivable of 2.5 is a separate input, and the payable is not set, so its zero shows at the
    // currency's decimals: "0.000" or "0".
    const Case cases[] = {
        {QStringLiteral("KWD"),
         {entry(1, 12.438, 0, 12.438), entry(2, 0, 1.125, 11.313), entry(3, 0.125, 0, 11.438)},
         2.5,
         {QStringLiteral("12.438"), QStringLiteral("-"), QStringLiteral("0.125")},
         {QStringLiteral("-"), QStringLiteral("1.125"), QStringLiteral("-")},
         {QStringLiteral("12.438"), QStringLiteral("11.313"), QStringLiteral("11.438")},
         QStringLiteral("2.500"),
         QStringLiteral("0.000"),
         {QStringLiteral("12.44"), QStringLiteral("11.44"), QStringLiteral("1.13")}},
        {QStringLiteral("SDG"),
         {entry(1, 12.5, 0, 12.5), entry(2, 0, 1.1, 11.4), entry(3, 0.5, 0, 11.9)},
         2.5,
         {QStringLiteral("12.5"), QStringLiteral("-"), QStringLiteral("0.5")},
         {QStringLiteral("-"), QStringLiteral("1.1"), QStringLiteral("-")},
         {QStringLiteral("12.5"), QStringLiteral("11.4"), QStringLiteral("11.9")},
         QStringLiteral("2.5"),
         QStringLiteral("0"),
         {QStringLiteral("12.50"), QStringLiteral("0.00")}},
    };
    for (const Case& c : cases) {
        const ContactStatementPdfInput in{.contactName = QStringLiteral("أحمد"),
                                          .currency = c.currency,
                                          .entries = c.entries,
                                          .receivableBalance = c.receivable};
        // The laid-out page is used for the rows, since it gives the texts of one row in order;
        // the file read back further down covers the rest. The date is passed in, which keeps the
        // layout independent of the day the test runs.
        const PdfPage page = layoutContactStatementPdf(in, QDate(2026, 3, 5)).pages.at(0);
        const int decimals = currencyDecimals(c.currency);
        qint64 running = 0;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            // The row's figures after date, description and reference: debit, credit, balance.
            const QStringList row = rowTexts(page, c.entries[i].description);
            // Fewer texts would shift the columns compared below, so the case stops here if a row
            // is not complete.
            ASSERT_EQ(row.size(), 6);
            EXPECT_EQ(row.mid(3), (QStringList{c.debit[i], c.credit[i], c.balance[i]}))
                << c.currency.toStdString() << " row " << i;
            // Each printed balance is the one before with the printed sides.
            const auto side = [&](const QString& shown) {
                // A dash marks an empty side and is no number, so it counts as zero instead of
                // reaching units.
                return shown == u"-" ? 0 : units(shown, decimals);
            };
            // Debit raises the balance and credit lowers it. From the dinar texts the running sum
            // goes 12438, 11313, 11438.
            running += side(c.debit[i]) - side(c.credit[i]);
            EXPECT_EQ(running, units(c.balance[i], decimals)) << c.currency.toStdString() << " row " << i;
        }
        const PdfReadBack pdf(PdfService::generateContactStatementPdf(in));
        expectAllIn(pdf, c.balance + QStringList{c.receivableShown, c.payableShown}, c.currency);
        expectNoneIn(pdf, c.gone, c.currency);
    }
}

TEST(DocumentDecimals, TheDebtsReportKeepsTheCurrencysDecimalsAndAddsUp) {
    struct Case {
        QString symbol;
        int decimals;
        // Only what remains counts towards the total: 12.438 + 0.125 = 12.563, where the original
        // amounts would give 13.563.
        std::vector<std::pair<double, double>> debts; // original, remaining
        QStringList originals, remainings;
        QString totalShown;
        QStringList gone;
    };
    const Case cases[] = {
        {QStringLiteral("د.ك"),
         3,
         {{12.438, 12.438}, {1.125, 0.125}},
         {QStringLiteral("12.438"), QStringLiteral("1.125")},
         {QStringLiteral("12.438"), QStringLiteral("0.125")},
         QStringLiteral("12.563"),
         {QStringLiteral("12.44"), QStringLiteral("0.13")}},
        {QStringLiteral("ج.س"),
         2,
         {{12.5, 12.5}, {1.1, 0.1}},
         {QStringLiteral("12.5"), QStringLiteral("1.1")},
         {QStringLiteral("12.5"), QStringLiteral("0.1")},
         QStringLiteral("12.6"),
         {QStringLiteral("12.50"), QStringLiteral("12.60")}},
    };
    for (const Case& c : cases) {
        DebtsReportPdfInput in{
            .currencySymbol = c.symbol, .decimals = c.decimals, .type = QStringLiteral("receivable")};
        for (const auto& [original, remaining] : c.debts) {
            in.debts.push_back(
                {QStringLiteral("عميل"), original, remaining, std::nullopt, QStringLiteral("open")});
            // The report is given its total by the caller, so it is summed here from the same
            // values as the rows.
            in.total += remaining;
        }
        const PdfReadBack pdf(PdfService::generateDebtsReportPdf(in));
        expectAllIn(pdf,
                    c.originals + c.remainings + QStringList{c.totalShown + QStringLiteral(" ") + c.symbol},
                    c.symbol);
        expectNoneIn(pdf, c.gone, c.symbol);
        // The same check as on the other documents: 12438 + 125 = 12563 fils, and 1250 + 10 = 1260
        // in the two-decimal case.
        EXPECT_EQ(sumOf(c.remainings, c.decimals), units(c.totalShown, c.decimals)) << c.symbol.toStdString();
    }
}

} // namespace document_decimals_tests
} // namespace tamvoria::test
