// Payslips: one A5 page per employee in the order given, the optional job
// title, empty deduction boxes, every amount followed by the currency.
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace payslips_pdf_tests {

// Amounts are finished strings, and the net pay agrees with the rows: 150,000 + 20,000 - 5,000 =
// 165,000. Tests that change the rows leave the net pay alone, because it is printed as given and
// never recomputed from them.
PayslipPdfData payslipOf(const QString& name) {
    return {.employeeName = name,
            .employeeCode = QStringLiteral("EMP-0007"),
            .jobTitle = QStringLiteral("صيدلانية"),
            .period = QStringLiteral("مارس 2025"),
            .paymentMethodLabel = QStringLiteral("تحويل بنكي"),
            .earnings = {{QStringLiteral("الراتب الأساسي"), QStringLiteral("150,000.00")},
                         {QStringLiteral("البدلات"), QStringLiteral("20,000.00")}},
            .deductions = {{QStringLiteral("خصم غياب"), QStringLiteral("5,000.00")}},
            .netPay = QStringLiteral("165,000.00"),
            .currency = QStringLiteral("SDG")};
}

TEST(PayslipsPdfTest, OnePagePerPayslipInOrder) {
    const std::vector<PayslipPdfData> payslips{payslipOf(QStringLiteral("فاطمة عبد الرحيم")),
                                               payslipOf(QStringLiteral("عمر خالد")),
                                               payslipOf(QStringLiteral("منى صالح"))};
    // Goes through the finished bytes and reads them back, so the page count, fonts and text are
    // those of a real PDF.
    const PdfReadBack pdf(PdfService::generatePayslipsPdf(QStringLiteral("صيدلية النور"), payslips));
    ASSERT_EQ(pdf.pageCount(), 3);
    // A5 is 148 by 210 mm, about 419.5 by 595.3 points, which gives 420 by 595 in whole points.
    EXPECT_EQ(pdf.pageSize(1), QSizeF(420, 595)) << "A5 in whole points";
    // The list is compared exactly, so a fallback font brought in by a missing glyph would appear
    // as an extra name.
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    // Pages are numbered from 1 and the vector from 0, hence p - 1. Finding each name on its own
    // page proves the order.
    for (int p = 1; p <= 3; ++p) {
        EXPECT_TRUE(pdf.hasText(payslips[p - 1].employeeName, p)) << p;
        for (const QString& expected :
             {QStringLiteral("صيدلية النور"), QStringLiteral("قسيمة راتب"), QStringLiteral("مارس 2025"),
              QStringLiteral("الاستحقاقات"), QStringLiteral("الخصومات"), QStringLiteral("صافي الراتب"),
              QStringLiteral("165,000.00 SDG"), QStringLiteral("توقيع الموظف"),
              QStringLiteral("توقيع المحاسب")})
            EXPECT_TRUE(pdf.hasText(expected, p)) << expected.toStdString();
    }
}

TEST(PayslipsPdfTest, LinesAndAmounts) {
    PayslipPdfData p = payslipOf(QStringLiteral("عمر خالد"));
    p.jobTitle.reset();
    p.deductions.clear();
    // Works on the layout before it becomes a PDF, where single texts, their styles and their
    // rectangles can be examined.
    const PdfPage page = layoutPayslipsPdf(std::nullopt, {p}).pages.at(0);
    // Without a company name the heading falls back to this text, which stays the first item on
    // the page.
    EXPECT_EQ(textsOf(page).at(0).text, QStringLiteral("TAMVORIA"));
    EXPECT_EQ(textsOf(page).at(1).text, pdfLabelled(QStringLiteral("قسيمة راتب — "), QStringLiteral("مارس 2025")));
    // A missing job title takes its label away too, while the deductions box keeps its heading
    // even with no rows.
    EXPECT_FALSE(findText(page, QStringLiteral("الوظيفة")));
    EXPECT_TRUE(findText(page, QStringLiteral("الخصومات")));
    QStringList amounts;
    for (const PdfTextItem& t : textsOf(page))
        if (t.text.endsWith(QStringLiteral(" SDG")))
            amounts << t.text;
    // Two earnings and the net pay, in page order. The net pay is still 165,000 with the deduction
    // gone, as it was handed in.
    EXPECT_EQ(amounts, (QStringList{QStringLiteral("150,000.00 SDG"), QStringLiteral("20,000.00 SDG"),
                                    QStringLiteral("165,000.00 SDG")}))
        << "no amounts in an empty deductions box";
    EXPECT_TRUE(findText(page, QStringLiteral("عمر خالد"))->style.bold);
    const auto signature = findText(page, QStringLiteral("توقيع الموظف: ................"));
    // The signature line ends 24 points above the page's lower edge, however few rows are above
    // it.
    EXPECT_NEAR(signature->rect.bottom(), page.size.height() - 24, 0.001) << "signatures at the foot";
}

TEST(PayslipsPdfTest, TheFullestPayslipKeepsToItsOnePage) {
    // Every earning and deduction row, a job title and a long company name:
    // the signatures still close the same page.
    PayslipPdfData p = payslipOf(QStringLiteral("فاطمة عبد الرحيم محمد الأمين"));
    // Four earnings and three deductions take the most room, so this is the case in which the rows
    // could push the signatures down.
    p.earnings = {{QStringLiteral("الراتب الأساسي"), QStringLiteral("150,000.00")},
                  {QStringLiteral("البدلات"), QStringLiteral("20,000.00")},
                  {QStringLiteral("إضافي"), QStringLiteral("5,000.00")},
                  {QStringLiteral("استحقاقات أخرى"), QStringLiteral("2,500.00")}};
    p.deductions = {{QStringLiteral("خصم غياب"), QStringLiteral("5,000.00")},
                    {QStringLiteral("خصومات أخرى"), QStringLiteral("1,000.00")},
                    {QStringLiteral("خصم سلفة"), QStringLiteral("10,000.00")}};
    // The same payslip is given twice so that the second page is measured as well. Rows running
    // over would raise the page count above two.
    const PdfDisplayList document =
        layoutPayslipsPdf(QStringLiteral("صيدلية النور للأدوية والمستلزمات الطبية"), {p, p});
    ASSERT_EQ(document.pages.size(), 2u);
    for (const PdfPage& page : document.pages) {
        EXPECT_TRUE(findText(page, QStringLiteral("خصم سلفة")));
        const auto signature = findText(page, QStringLiteral("توقيع الموظف: ................"));
        ASSERT_TRUE(signature);
        // The same 24 points as on the sparse payslip: the signatures are placed from the foot,
        // not after the last row.
        EXPECT_NEAR(signature->rect.bottom(), page.size.height() - 24, 0.001);
    }
}

TEST(PayslipsPdfTest, NoPayslipsGiveOneBlankPage) {
    // An empty list still has to give a readable document, with one page of the usual size.
    const PdfReadBack pdf(PdfService::generatePayslipsPdf(std::nullopt, {}));
    EXPECT_EQ(pdf.pageCount(), 1);
    EXPECT_EQ(pdf.pageSize(1), QSizeF(420, 595));
}

} // namespace payslips_pdf_tests
} // namespace tamvoria::test
