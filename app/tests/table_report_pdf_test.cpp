// The table report: header and "صفحة n من N" footer on every page of a
// 200-row report, number columns narrow and kept to the left edge, rows
// padded or cut to the header count, bold and highlighted rows.
#include "core/services/pdf_service/pdf_documents.h"
#include "core/services/pdf_service/pdf_service.h"
#include "pdf_sample_documents.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace table_report_pdf_tests {

// Checks the table report in two ways. The first test renders the PDF and reads its bytes back for
// page size, fonts and text, then compares the page count with the display list of
// layoutTableReportPdf. The other two tests use just that display list, because its items still
// carry rectangle, alignment, style and fill. Times come from a fixed clock or a given date, so
// the printed stamp can be foretold.
TEST(TableReportPdfTest, EveryPageHasTheHeaderAndItsPageNumber) {
    FixedClock clock(at(2025, 3, 31, 18, 5));
    const PdfReadBack pdf(PdfService::generateTableReportPdf(sampleTrialBalance(200), clock));
    const int pages = pdf.pageCount();
    ASSERT_GT(pages, 3);
    EXPECT_EQ(pdf.pageSize(pages), QSizeF(595, 842));
    EXPECT_EQ(pdf.embeddedFonts(),
              (QStringList{QStringLiteral("Cairo-Bold"), QStringLiteral("Cairo-Regular")}));
    for (int p = 1; p <= pages; ++p) {
        EXPECT_TRUE(pdf.hasText(QStringLiteral("صيدلية النور"), p));
        EXPECT_TRUE(pdf.hasText(QStringLiteral("ميزان المراجعة"), p));
        EXPECT_TRUE(pdf.hasText(QStringLiteral("الحساب"), p)) << "column titles on every page";
        EXPECT_TRUE(pdf.hasText(QStringLiteral("2025/03/31"), p) && pdf.hasText(QStringLiteral("18:05"), p));
        EXPECT_TRUE(pdf.hasText(QStringLiteral("طُبع في"), p));
        EXPECT_TRUE(pdf.hasText(QStringLiteral("صفحة %1 من %2").arg(p).arg(pages), p)) << "page " << p;
    }
    // The last row must be on the last page, so a report cut short fails here.
    EXPECT_TRUE(pdf.hasText(QStringLiteral("حساب رقم 200"), pages));

    const PdfDisplayList layout = layoutTableReportPdf(sampleTrialBalance(200), clock.now());
    EXPECT_EQ(int(layout.pages.size()), pages);
    // Exactly one match per account catches rows lost or repeated at a page break. Account 1's
    // text also begins account 10's and 100's, so the count must compare whole texts.
    for (int i = 1; i <= 200; ++i)
        ASSERT_EQ(countText(layout, QStringLiteral("حساب رقم %1").arg(i)), 1);
    EXPECT_EQ(findText(layout.pages.at(0), QStringLiteral("صفحة 1 من %1").arg(pages))->style,
              (PdfTextStyle{8, false, pdf_colours::kDarkerGrey}));
}

TEST(TableReportPdfTest, ColumnsRunRightToLeftWithNumbersAtTheLeftEdge) {
    TableReportPdfInput in = sampleTrialBalance(1);
    // With no company name the page is headed TAMVORIA instead.
    in.companyName.reset();
    const PdfPage page = layoutTableReportPdf(in, at(2025, 3, 31)).pages.at(0);
    EXPECT_EQ(findText(page, QStringLiteral("TAMVORIA"))->style, (PdfTextStyle{18, true}));
    // The margin is 28 on both sides and cells are inset by 6 on both sides. On a page 595 wide
    // the table is 539: the code column takes two of six shares, 179.67 less 12, and a number
    // column one share, 89.83 less 12.
    const double right = page.size.width() - 28;
    const double width = page.size.width() - 56;
    const auto code = findText(page, QStringLiteral("الرمز"));
    EXPECT_NEAR(code->rect.right(), right - 6, 0.001) << "first header is the rightmost column";
    EXPECT_NEAR(code->rect.width(), width * 2 / 6 - 12, 0.001);
    EXPECT_TRUE(code->style.bold);
    const auto debit = findText(page, QStringLiteral("1,250.00"));
    EXPECT_EQ(debit->align, PdfTextAlign::Left);
    EXPECT_NEAR(debit->rect.width(), width / 6 - 12, 0.001) << "number columns take one share";
    EXPECT_EQ(findText(page, QStringLiteral("حساب رقم 1"))->align, PdfTextAlign::Right);
    EXPECT_EQ(findText(page, QStringLiteral("1,250.00"))->style, (PdfTextStyle{10, false}));
}

TEST(TableReportPdfTest, RowsArePaddedOrCutToTheColumns) {
    TableReportPdfInput in = sampleTrialBalance(0);
    // One row has two cells and both flags set; the other has five cells, one more than the four
    // columns, and leaves its flags at their defaults.
    in.rows = {{{QStringLiteral("4000"), QStringLiteral("الإيرادات")}, true, true},
               {{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                 QStringLiteral("زائد")}}};
    const PdfPage page = layoutTableReportPdf(in, at(2025, 3, 31)).pages.at(0);
    EXPECT_FALSE(findText(page, QStringLiteral("زائد"))) << "cells beyond the headers are ignored";
    const auto revenue = findText(page, QStringLiteral("الإيرادات"));
    EXPECT_TRUE(revenue->style.bold);
    int emptyCells = 0;
    bool highlighted = false;
    for (const PdfItem& item : page.items) {
        if (const auto* t = std::get_if<PdfTextItem>(&item); t && t->text.isEmpty())
            ++emptyCells;
        // A later rectangle in this grey overwrites the flag, so the last one drawn has to lie on
        // the revenue row.
        if (const auto* r = std::get_if<PdfRectItem>(&item); r && r->fill == QColor(0xEE, 0xEE, 0xEE))
            highlighted = qAbs(r->rect.center().y() - revenue->rect.center().y()) < 1;
    }
    EXPECT_EQ(emptyCells, 2) << "the short row ends in two empty cells";
    EXPECT_TRUE(highlighted);
}

} // namespace table_report_pdf_tests
} // namespace tamvoria::test
