// Every paper read back as its reader sees it, in a dinar and a pound shop:
// a phone, tax or invoice number, date or print time inside an Arabic line
// keeps its own order, a date stands on one line of its column, and every
// page of a paper that runs on carries the footer.
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/pdf_service/pdf_text.h"
#include "decimal_utils/money_units.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace pdf_reading_order_tests {

// A shop of each currency with the phone and numbers written as its people write them.
struct Shop {
    QString currency;
    // The spaces matter: in a right-to-left line, digit groups parted by spaces are ordered right
    // to left unless the run is isolated, so +965 2222 3333 could show as 3333 2222 +965.
    QString phone;
    QString customerPhone;
    // One shop's number starts with Latin letters, which hold the digits after them left to right.
    // The other's is digits alone and has nothing of its own to keep 300 123 456 from turning
    // round.
    QString taxNumber;
};

// The two currencies also differ in their decimals, three for KWD and two for SDG, so amounts of
// both lengths pass through the columns.
const Shop kShops[] = {
    {QStringLiteral("KWD"), QStringLiteral("+965 2222 3333"), QStringLiteral("+965 5555 6666"),
     QStringLiteral("KW-300 123 456")},
    {QStringLiteral("SDG"), QStringLiteral("+249 912 345 678"), QStringLiteral("+249 998 765 432"),
     QStringLiteral("300 123 456")},
};

// Subtotal and total stay at 10 however many lines are asked for. The invoice serves checks of
// text order and paging, not of sums.
InvoicePdfInput invoiceOf(const Shop& shop, int lines) {
    InvoicePdfInput in{.companyName = QStringLiteral("Al Noor"),
                       .companyNameAr = QStringLiteral("صيدلية النور"),
                       .companyPhone = shop.phone,
                       .currency = shop.currency,
                       .customerName = QStringLiteral("أحمد محمد"),
                       .customerPhone = shop.customerPhone,
                       .date = at(2026, 12, 18, 10),
                       .invoiceNumber = QStringLiteral("2026-00012"),
                       .isPaid = true,
                       .subtotal = 10,
                       .taxNumber = shop.taxNumber,
                       .total = 10};
    for (int i = 1; i <= lines; ++i)
        in.items.push_back({QStringLiteral("صنف رقم %1").arg(i), 1, 10, 10});
    return in;
}

// The closing balance is fixed as well and is not derived from the entries.
ContactStatementPdfInput statementOf(const Shop& shop, int entries) {
    ContactStatementPdfInput in{.companyNameAr = QStringLiteral("صيدلية النور"),
                                .contactName = QStringLiteral("أحمد محمد"),
                                .contactPhone = shop.customerPhone,
                                .currency = shop.currency,
                                .receivableBalance = 12.5};
    // The day runs from 18 down to 10 and then starts over, so any count gives valid dates and the
    // first entry always has the newest. The running balance grows by 1250.125 an entry, reaching
    // 3750.375 at the third, which widens the amounts as the statement gets longer.
    for (int i = 0; i < entries; ++i)
        in.entries.push_back({at(2026, 12, 18 - i % 9, 9), QStringLiteral("حركة رقم %1").arg(i + 1), 1250.125,
                              0, 1250.125 * (i + 1), QStringLiteral("INV-2026-%1").arg(i + 1)});
    return in;
}

// This input carries the number of decimals beside the currency, so both must come from the same
// shop.
DailySummaryPdfInput dayOf(const Shop& shop, int transactions) {
    DailySummaryPdfInput in{.currencySymbol = shop.currency,
                            .decimals = currencyDecimals(shop.currency),
                            .date = QDate(2026, 12, 18)};
    // The flag alternates, false for odd and true for even transactions, so a day of two or more
    // holds both kinds.
    for (int i = 1; i <= transactions; ++i)
        in.transactions.push_back({QStringLiteral("معاملة %1").arg(i), 12.5, i % 2 == 0, QStringLiteral("بيع")});
    return in;
}

DebtsReportPdfInput debtsOf(const Shop& shop, int count) {
    DebtsReportPdfInput in{.currencySymbol = shop.currency,
                           .decimals = currencyDecimals(shop.currency),
                           .total = 7,
                           .type = QStringLiteral("receivable")};
    // Every debt has the same date, so a search for that date meets one cell in each row.
    for (int i = 0; i < count; ++i)
        in.debts.push_back({QStringLiteral("عميل %1").arg(i + 1), 1000, 250.5, QDate(2026, 12, 18),
                            QStringLiteral("open")});
    return in;
}

// No shop is needed because the amounts arrive as finished strings. The numeric columns are
// counted from zero: 2 and 3 are the last two of the four headers, where the amounts stand.
TableReportPdfInput reportOf(int rows) {
    TableReportPdfInput in{.companyName = QStringLiteral("صيدلية النور"),
                           .headers = {QStringLiteral("الرمز"), QStringLiteral("الحساب"), QStringLiteral("مدين"),
                                       QStringLiteral("دائن")},
                           .numericColumns = {2, 3},
                           .subtitle = QStringLiteral("حتى 2026/12/31"),
                           .title = QStringLiteral("ميزان المراجعة")};
    for (int i = 1; i <= rows; ++i)
        in.rows.push_back({{QString::number(1000 + i), QStringLiteral("حساب رقم %1").arg(i),
                            QStringLiteral("1,250.000"), QStringLiteral("0.000")}});
    return in;
}

// The paper's first page as a picture for a person to look at (build/screenshots).
void keepFirstPage(const PdfReadBack& pdf, const std::string& paper) {
    // Spaces in the paper's name become underscores, so "KWD A4 invoice" is kept as
    // paper_KWD_A4_invoice.
    pdf.renderPng(QStringLiteral(QUORVANE_SCREENSHOT_DIR),
                  QStringLiteral("paper_") + QString::fromStdString(paper).replace(u' ', u'_'), 150);
}

// Each run must be found in the read-back text exactly as it was given, so a number whose groups
// changed places is not matched.
void expectInOrder(const QByteArray& bytes, const QStringList& runs, const std::string& paper) {
    const PdfReadBack pdf(bytes);
    // EXPECT lets the loop go on after a miss, so one run reports every broken number and the
    // picture is still kept for looking at the failure.
    for (const QString& run : runs)
        EXPECT_TRUE(pdf.hasText(run)) << paper << ": " << run.toStdString() << " reads as\n"
                                      << pdf.text().toStdString();
    keepFirstPage(pdf, paper);
}

TEST(PdfReadingOrderTest, LeftToRightRunsKeepTheirOrderInArabicLines) {
    // A fixed time makes the printed time predictable: the table report's expected text is built
    // from this same clock.
    FixedClock clock(at(2026, 12, 18, 14, 30));
    for (const Shop& shop : kShops) {
        const std::string where = shop.currency.toStdString();
        // The invoice takes its date from the input, so no clock is passed.
        expectInOrder(PdfService::generateInvoicePdf(invoiceOf(shop, 2)),
                      {shop.phone, shop.customerPhone, shop.taxNumber, QStringLiteral("2026-00012"),
                       pdfDate(QDate(2026, 12, 18))},
                      where + " A4 invoice");

        // The claim reference mixes letters with two digit groups parted by spaces, a third shape
        // of run beside the phone and the hyphenated invoice number.
        PosReceiptPdfInput receipt{.businessNameAr = QStringLiteral("صيدلية النور"),
                                   .businessPhone = shop.phone,
                                   .claimReference = QStringLiteral("CLM 2026 77"),
                                   .currency = shop.currency,
                                   .customerName = QStringLiteral("أحمد"),
                                   .date = at(2026, 12, 18, 14, 30),
                                   .insurerName = QStringLiteral("التأمين الصحي"),
                                   .invoiceNumber = QStringLiteral("2026-00012"),
                                   .paymentMethod = QStringLiteral("cash"),
                                   .subtotal = 10,
                                   .total = 10};
        expectInOrder(PdfService::generatePosReceiptPdf(receipt),
                      {shop.phone, QStringLiteral("2026-00012"), QStringLiteral("CLM 2026 77")},
                      where + " receipt");

        // One entry is enough here, and it falls on the 18th because the first entry has the
        // newest date.
        expectInOrder(PdfService::generateContactStatementPdf(statementOf(shop, 1), clock),
                      {shop.customerPhone, pdfDate(QDate(2026, 12, 18))}, where + " contact statement");

        // The expected time comes from pdfPrintTime itself, so this checks its order on the page
        // and not the choice of format.
        expectInOrder(PdfService::generateTableReportPdf(reportOf(3), clock),
                      {pdfPrintTime(clock.now())}, where + " table report");
    }
    // The payslip carries its own currency and takes nothing from a shop, so it is made once,
    // after the loop. Its period is two dates around a dash, which a right-to-left line could swap
    // so that the month seemed to end before it began.
    PayslipPdfData payslip{.employeeName = QStringLiteral("منى صالح"),
                           .employeeCode = QStringLiteral("EMP-0007"),
                           .period = QStringLiteral("2026/12/01 - 2026/12/31"),
                           .paymentMethodLabel = QStringLiteral("نقدي"),
                           .netPay = QStringLiteral("150.000"),
                           .currency = QStringLiteral("KWD")};
    expectInOrder(PdfService::generatePayslipsPdf(QStringLiteral("صيدلية النور"), {payslip}),
                  {payslip.period}, "payslip");
}

// The date cells of a laid-out paper: each on one line at its cell's width.
void expectDatesOnOneLine(const PdfDisplayList& layout, const QString& date, const std::string& paper) {
    // Counting the matches keeps the test from passing when the date is nowhere on the paper and
    // the loop has checked nothing.
    int found = 0;
    for (const PdfPage& page : layout.pages)
        for (const PdfTextItem& t : textsOf(page))
            if (t.text == date) {
                ++found;
                // A width of a million is far more than a date needs, so this measures the height
                // of a single unbroken line in the cell's own style.
                const PdfTextMetrics oneLine = measurePdfText(t.text, t.style, 1.0e6);
                // A date that wrapped at its cell's width would measure taller than one line. Both
                // heights come from the same function and style, so they can be compared exactly.
                EXPECT_DOUBLE_EQ(measurePdfText(t.text, t.style, t.rect.width()).height, oneLine.height)
                    << paper << ": the date breaks in a cell " << t.rect.width() << " wide";
            }
    EXPECT_GT(found, 0) << paper;
}

TEST(PdfReadingOrderTest, ADateFitsItsColumnOnOneLine) {
    // Today is set after every date in the data, so a print date on the paper cannot be mistaken
    // for the entry date being looked for.
    FixedClock clock(at(2027, 1, 2, 9));
    const QString date = pdfDate(QDate(2026, 12, 18));
    for (const Shop& shop : kShops) {
        const std::string where = shop.currency.toStdString();
        // Six entries run from the 18th down to the 13th, so a single row carries the date that is
        // searched for.
        const ContactStatementPdfInput statement = statementOf(shop, 6);
        // The layout is examined before it becomes a PDF because cell widths and text styles are
        // at hand there.
        expectDatesOnOneLine(layoutContactStatementPdf(statement, clock.now().date()), date,
                             where + " contact statement");
        // The finished file is then read back from the same statement and clock, to show that the
        // date also survives the painting whole.
        const PdfReadBack pdf(PdfService::generateContactStatementPdf(statement, clock));
        EXPECT_EQ(pdf.pageCount(), 1) << where << ": six rows on one page";
        // The statement's newest date, whole on a line of its own as read back.
        EXPECT_TRUE(pdf.lines().contains(comparableText(date))) << where << "\n" << pdf.text().toStdString();
        keepFirstPage(pdf, where + " contact statement");

        // The layout functions take a plain date where the generators take the clock, so today is
        // drawn from the clock to keep the two in step.
        expectDatesOnOneLine(layoutDebtsReportPdf(debtsOf(shop, 3), clock.now().date()), date,
                             where + " debts report");
    }
}

TEST(PdfReadingOrderTest, EveryPageOfAPaperThatRunsOnCarriesTheFooter) {
    FixedClock clock(at(2026, 12, 18, 14, 30));
    // Three of the papers share this wording. The invoice has its own, and the table report is
    // recognised by the opening words of its print line.
    const QString owner = QStringLiteral("تم إنشاء هذا المستند بواسطة تطبيق TAMVORIA");
    for (const Shop& shop : kShops) {
        // All five papers are made for a shop before any is checked. The row counts are there to
        // push each past one page, so a more compact layout may call for larger ones.
        const struct {
            std::string paper;
            QByteArray bytes;
            QString footer;
        } papers[] = {
            {"daily summary", PdfService::generateDailySummaryPdf(dayOf(shop, 30)), owner},
            {"debts report", PdfService::generateDebtsReportPdf(debtsOf(shop, 60), clock), owner},
            {"contact statement", PdfService::generateContactStatementPdf(statementOf(shop, 60), clock), owner},
            {"A4 invoice", PdfService::generateInvoicePdf(invoiceOf(shop, 40)),
             QStringLiteral("تم إنشاء هذه الفاتورة بواسطة تطبيق TAMVORIA")},
            {"table report", PdfService::generateTableReportPdf(reportOf(120), clock), QStringLiteral("طُبع في")},
        };
        for (const auto& p : papers) {
            const std::string what = shop.currency.toStdString() + " " + p.paper;
            const PdfReadBack pdf(p.bytes);
            // On a single page the footer loop would prove nothing about continued pages, so a
            // paper that no longer runs on is reported here.
            EXPECT_GE(pdf.pageCount(), 2) << what;
            // hasText numbers pages from 1, unlike the page vector of a layout, so the last page
            // is included.
            for (int page = 1; page <= pdf.pageCount(); ++page)
                EXPECT_TRUE(pdf.hasText(p.footer, page)) << what << ", page " << page;
            // The tests above make no daily summary, so its picture is kept here.
            if (p.paper == "daily summary")
                keepFirstPage(pdf, what);
        }
    }
}

} // namespace pdf_reading_order_tests
} // namespace tamvoria::test
