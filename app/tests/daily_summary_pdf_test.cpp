// The daily summary: the result card by sign, the optional cards of money in
// and out with their net, the company heading the document, the transactions
// with their signed amounts (a reversal without a sign), and a long day that
// flows on.
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace daily_summary_pdf_tests {

DailySummaryPdfInput dayOf(double revenue, double expenses) {
    return {.currencySymbol = QStringLiteral("ج.س"),
            .date = QDate(2025, 3, 1),
            .expenses = expenses,
            .revenue = revenue};
}

// The rounded boxes of the figure cards on a page.
std::vector<PdfRectItem> cardBoxes(const PdfPage& page) {
    std::vector<PdfRectItem> boxes;
    for (const PdfItem& item : page.items)
        if (const auto* r = std::get_if<PdfRectItem>(&item); r && r->stroke && r->radius == 8)
            boxes.push_back(*r);
    return boxes;
}

TEST(DailySummaryPdfTest, ResultCardFollowsTheSign) {
    PdfPage page = layoutDailySummaryPdf(dayOf(100, 100)).pages.at(0);
    ASSERT_TRUE(findText(page, QStringLiteral("صافي الربح")));
    EXPECT_EQ(findText(page, QStringLiteral("صافي الربح"))->style.colour, QColor(0x21, 0x96, 0xF3));
    EXPECT_TRUE(findText(page, QStringLiteral("0")));

    page = layoutDailySummaryPdf(dayOf(50, 80)).pages.at(0);
    ASSERT_TRUE(findText(page, QStringLiteral("صافي الخسارة")));
    EXPECT_EQ(findText(page, QStringLiteral("30"))->style,
              (PdfTextStyle{16, true, QColor(0xFF, 0x98, 0x00)}));
    const auto revenue = findText(page, QStringLiteral("الإيرادات"));
    const auto result = findText(page, QStringLiteral("صافي الخسارة"));
    EXPECT_GT(revenue->rect.left(), result->rect.right()) << "revenue first, on the right";
}

TEST(DailySummaryPdfTest, DebtCardsOnlyForFiguresGiven) {
    DailySummaryPdfInput in = dayOf(500, 200);
    EXPECT_EQ(cardBoxes(layoutDailySummaryPdf(in).pages.at(0)).size(), 3u);

    // Money paid out alone: that card and the till's net movement share the row.
    in.debtsPaid = 40;
    PdfPage page = layoutDailySummaryPdf(in).pages.at(0);
    std::vector<PdfRectItem> boxes = cardBoxes(page);
    ASSERT_EQ(boxes.size(), 5u);
    EXPECT_FALSE(findText(page, QStringLiteral("تم تحصيله")));
    EXPECT_NEAR(boxes[3].rect.width(), boxes[4].rect.width(), 0.01);
    ASSERT_TRUE(findText(page, QStringLiteral("صافي حركة النقدية")));
    EXPECT_EQ(findText(page, QStringLiteral("-40"))->style.colour, pdf_colours::kRed);

    in.debtsCollected = 100; // in, out, and what is left of them
    page = layoutDailySummaryPdf(in).pages.at(0);
    ASSERT_EQ(cardBoxes(page).size(), 6u);
    EXPECT_GT(findText(page, QStringLiteral("تم تحصيله"))->rect.left(),
              findText(page, QStringLiteral("تم سداده"))->rect.right());
    EXPECT_GT(findText(page, QStringLiteral("تم سداده"))->rect.left(),
              findText(page, QStringLiteral("صافي حركة النقدية"))->rect.right());
    EXPECT_EQ(findText(page, QStringLiteral("60"))->style.colour, pdf_colours::kGreen);
}

TEST(DailySummaryPdfTest, TransactionsWithSignedAmounts) {
    DailySummaryPdfInput in = dayOf(150, 20);
    PdfPage page = layoutDailySummaryPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("لا توجد معاملات في هذا اليوم")));
    for (const PdfTextItem& t : textsOf(page))
        EXPECT_FALSE(t.text.startsWith(QStringLiteral("المعاملات")));

    in.transactions = {
        {QStringLiteral("فاتورة بيع"), 150, true, QStringLiteral("بيع")},
        {QStringLiteral("إيجار"), 20.5, false, QStringLiteral("مصروف")},
        {QStringLiteral("عكس القيد JV-000003: خطأ"), 99, false, QStringLiteral("قيد عكسي"), true},
        {QStringLiteral("مخزون افتتاحي"), 540, false, QStringLiteral("مخزون أو مشتريات"), false, false}};
    in.companyName = QStringLiteral("Corner Shop");
    page = layoutDailySummaryPdf(in).pages.at(0);
    EXPECT_TRUE(findText(page, QStringLiteral("المعاملات (4)")));
    EXPECT_TRUE(findText(page, QStringLiteral("Corner Shop"))) << "the company heads its document";
    // A reversal takes nothing in nor out of its own: grey, without a sign.
    EXPECT_EQ(findText(page, QStringLiteral("99"))->style,
              (PdfTextStyle{11, true, pdf_colours::kSecondaryGrey}));
    // Nor does stock put on the shelves: no money moved.
    EXPECT_EQ(findText(page, QStringLiteral("540"))->style,
              (PdfTextStyle{11, true, pdf_colours::kSecondaryGrey}));
    EXPECT_EQ(findText(page, QStringLiteral("+150"))->style,
              (PdfTextStyle{11, true, pdf_colours::kMoneyInGreen}));
    EXPECT_EQ(findText(page, QStringLiteral("-20.5"))->style,
              (PdfTextStyle{11, true, pdf_colours::kMoneyOutRed}));
    EXPECT_EQ(findText(page, QStringLiteral("-20.5"))->align, PdfTextAlign::Center);

    const PdfReadBack pdf(PdfService::generateDailySummaryPdf(in));
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(pdf.pageSize(), QSizeF(595, 842));
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    for (const QString& expected :
         {QStringLiteral("الكشف اليومي"), pdfDate(QDate(2025, 3, 1)), QStringLiteral("الإيرادات"),
          QStringLiteral("صافي الربح"), QStringLiteral("130"), QStringLiteral("فاتورة بيع"),
          QStringLiteral("+150"), QStringLiteral("-20.5"),
          QStringLiteral("تم إنشاء هذا المستند بواسطة تطبيق TAMVORIA")})
        EXPECT_TRUE(pdf.hasText(expected)) << expected.toStdString();
    // The owner's own document: neither an invoice's line nor thanks to a customer.
    EXPECT_FALSE(pdf.hasText(QStringLiteral("الفاتورة")));
    EXPECT_FALSE(pdf.hasText(QStringLiteral("شكراً لتعاملكم معنا")));
}

TEST(DailySummaryPdfTest, LongDayFlowsOntoFurtherPages) {
    DailySummaryPdfInput in = dayOf(0, 0);
    for (int i = 1; i <= 200; ++i)
        in.transactions.push_back(
            {QStringLiteral("معاملة %1").arg(i), 10, i % 2 == 0, QStringLiteral("بيع")});
    const PdfDisplayList layout = layoutDailySummaryPdf(in);
    ASSERT_GT(layout.pages.size(), 3u);
    for (int i = 1; i <= 200; ++i)
        ASSERT_EQ(countText(layout, QStringLiteral("معاملة %1").arg(i)), 1);
    for (const PdfPage& page : layout.pages)
        EXPECT_TRUE(findText(page, QStringLiteral("تم إنشاء هذا المستند بواسطة تطبيق TAMVORIA")))
            << "the footer on every page";
}

} // namespace daily_summary_pdf_tests
} // namespace tamvoria::test
