// The layout engine on its own: right-to-left rows and tables, weighted
// columns, tables split between rows with the header repeated, page furniture
// built once the page count is known, and the tail at the foot of the page.
#include "core/services/pdf_service/pdf_flow.h"
#include "core/services/pdf_service/pdf_table.h"
#include "pdf_test_support.h"

namespace tamvoria::test {
namespace pdf_layout_tests {

using namespace pdf;

TEST(PdfLayoutTest, RowsRunFromTheRightEdge) {
    std::vector<PdfItem> items;
    // The cells are listed in reading order, and place appends their items in that same order, so
    // items[0] is the first cell even though it stands furthest right.
    row({{text(QStringLiteral("أول"), {12})}, {text(QStringLiteral("ثان"), {12})}}, 10)
        ->place(items, QRectF(0, 0, 300, 40));
    ASSERT_EQ(items.size(), 2u);
    // std::get throws if the item is not text, and the size check above stops the test before an
    // index could run past the end.
    const auto& first = std::get<PdfTextItem>(items[0]);
    const auto& second = std::get<PdfTextItem>(items[1]);
    EXPECT_DOUBLE_EQ(first.rect.right(), 300.0);
    // Strictly less, so the second cell must end before the first begins, with neither overlap nor
    // a shared edge.
    EXPECT_LT(second.rect.right(), first.rect.left());
}

TEST(PdfLayoutTest, TableColumnsFollowTheirWeightsFirstOnTheRight) {
    std::vector<PdfItem> items;
    // The weights add up to 7 and the table is 700 wide, so one unit is 100. The columns are 100,
    // 400 and 200 wide, spanning 600 to 700, 200 to 600 and 0 to 200.
    const auto t = table({.weights = {1, 4, 2},
                          .header = {{{text(QStringLiteral("#"), {12}), text(QStringLiteral("الصنف"), {12}),
                                       text(QStringLiteral("السعر"), {12})}}}});
    // The height is asked for at the width the table is then placed in, because wrapping makes
    // height depend on width.
    t->place(items, QRectF(0, 0, 700, t->height(700)));
    PdfPage page{{700, 100}, items};
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("#"))->rect.right(), 700.0);
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("#"))->rect.width(), 100.0);
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("الصنف"))->rect.width(), 400.0);
    EXPECT_DOUBLE_EQ(findText(page, QStringLiteral("السعر"))->rect.left(), 0.0);
}

TEST(PdfLayoutTest, TextWrapsToItsWidth) {
    const auto block = text(QStringLiteral("وصف طويل جداً لصنف يحتاج إلى عدة أسطر"), {9, true});
    // At this width the text fits on one line, which the naturalWidth check below confirms, so
    // this height serves as the unit for counting lines.
    const double oneLine = block->height(1000);
    EXPECT_GT(oneLine, 9.0);
    // The tolerance is one whole line, so anything from two to four lines passes and the test does
    // not hang on exact glyph widths.
    EXPECT_NEAR(block->height(60), 3 * oneLine, oneLine) << "several lines in a narrow column";
    EXPECT_LT(block->naturalWidth(1000), 1000.0);
}

// The bare number is the cell's whole text, which lets the test count a row by its number and
// parse it back into an integer.
GridRow numberedRow(int n) {
    return {{text(QString::number(n), {10})}};
}

TEST(PdfLayoutTest, LongTablesSplitBetweenRowsAndRepeatTheirHeader) {
    GridSpec spec{.weights = {1}, .header = {{{text(QStringLiteral("رأس"), {10})}}}};
    for (int i = 1; i <= 200; ++i)
        spec.rows.push_back(numberedRow(i));
    // The text before the table makes the first page hold fewer rows than a full one, so the split
    // cannot assume that a table starts at the top.
    FlowSpec flow{
        .setup = pdf_pages::a4(), .body = {text(QStringLiteral("قبل"), {12}), table(spec)}, .spacing = 20};
    flow.footer = [](int page, int count) {
        return text(QStringLiteral("صفحة %1 من %2").arg(page).arg(count), {8});
    };
    const std::vector<PdfPage> pages = layoutFlow(flow);
    // Four pages or more give the test middle pages as well as a first and last, and make pages[0]
    // and pages[1] valid below.
    ASSERT_GT(pages.size(), 3u);
    PdfDisplayList document{pages};
    EXPECT_EQ(countText(document, QStringLiteral("رأس")), int(pages.size())) << "header row on every page";
    // This relies on whole texts being compared: as a substring, 1 would also turn up in 10, 21
    // and the footers.
    for (int i = 1; i <= 200; ++i)
        EXPECT_EQ(countText(document, QString::number(i)), 1) << "row " << i << " placed once";
    const double bottomLimit = pdf_pages::a4().size.height() - pdf_pages::a4().margins.bottom();
    for (size_t p = 0; p < pages.size(); ++p) {
        // Footers count pages from 1 while the vector counts from 0, hence p + 1.
        const QString footer = QStringLiteral("صفحة %1 من %2").arg(p + 1).arg(pages.size());
        ASSERT_TRUE(findText(pages[p], footer)) << footer.toStdString();
        for (const PdfTextItem& t : textsOf(pages[p])) {
            if (t.text != footer) {
                EXPECT_LT(t.rect.bottom(), findText(pages[p], footer)->rect.top()) << "body above the footer";
            }
        }
        // The small allowance absorbs rounding in the added heights, which may put the footer's
        // edge a hair past the margin.
        EXPECT_LE(findText(pages[p], footer)->rect.bottom(), bottomLimit + 0.001);
    }
    auto rowsOn = [](const PdfPage& page) {
        std::vector<int> numbers;
        // The comma expression runs toInt for its effect on ok and then tests ok. Header, footer
        // and opening text do not parse as integers, so just the row numbers are kept, in
        // placement order.
        for (const PdfTextItem& t : textsOf(page))
            if (bool ok = false; t.text.toInt(&ok), ok)
                numbers.push_back(t.text.toInt());
        return numbers;
    };
    // If the first page ended with row 40, the second would have to begin with 41. Both pages must
    // hold at least one row for front and back to be valid.
    EXPECT_EQ(rowsOn(pages[1]).front(), rowsOn(pages[0]).back() + 1) << "rows follow on across the break";
}

TEST(PdfLayoutTest, FurnitureThatGrowsWithThePageCountIsLaidOutAgain) {
    // A header that is taller once there is more than one page: the body of
    // the second pass must start below it.
    FlowSpec flow{.setup = pdf_pages::a4()};
    for (int i = 0; i < 40; ++i)
        flow.body.push_back(text(QStringLiteral("سطر %1").arg(i), {12}));
    flow.header = [](int, int count) { return gap(count > 1 ? 300 : 10); };
    const std::vector<PdfPage> pages = layoutFlow(flow);
    // With a single page the header would stay at 10 and the bound of 300 below would not apply.
    ASSERT_GT(pages.size(), 1u);
    // The header is blank space, so the first text on each page is a body line.
    for (const PdfPage& page : pages)
        EXPECT_GE(textsOf(page).front().rect.top(), flow.setup.margins.top() + 300);
}

TEST(PdfLayoutTest, TailSitsAtTheFootOfTheLastPage) {
    const PdfPageSetup setup = pdf_pages::a4();
    FlowSpec flow{.setup = setup,
                  .body = {text(QStringLiteral("متن"), {12})},
                  .tail = text(QStringLiteral("ذيل"), {10})};
    std::vector<PdfPage> pages = layoutFlow(flow);
    ASSERT_EQ(pages.size(), 1u);
    // One line of body leaves most of the page empty, so this position shows that the tail is held
    // at the bottom margin and does not simply follow the body.
    EXPECT_NEAR(findText(pages[0], QStringLiteral("ذيل"))->rect.bottom(),
                setup.size.height() - setup.margins.bottom(), 0.001);

    // A body that fills the page pushes the tail onto a page of its own.
    for (int i = 0; i < 60; ++i)
        flow.body.push_back(text(QStringLiteral("سطر"), {12}));
    // The same flow is laid out a second time, now with 61 body blocks, so layoutFlow must leave
    // its input usable.
    pages = layoutFlow(flow);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(findText(pages[0], QStringLiteral("ذيل")));
    EXPECT_TRUE(findText(pages[1], QStringLiteral("ذيل")));
}

TEST(PdfLayoutTest, SpaceIsDroppedAtTheTopOfAContinuedPage) {
    FlowSpec flow{.setup = pdf_pages::a4()};
    for (int i = 0; i < 80; ++i) {
        flow.body.push_back(text(QStringLiteral("سطر %1").arg(i), {12}));
        // A gap follows each line, so a page can end with a line that fits and a gap that does
        // not. That gap must vanish, not open the next page.
        flow.body.push_back(gap(7));
    }
    const std::vector<PdfPage> pages = layoutFlow(flow);
    ASSERT_GT(pages.size(), 1u);
    for (size_t p = 1; p < pages.size(); ++p)
        EXPECT_DOUBLE_EQ(textsOf(pages[p]).front().rect.top(), flow.setup.margins.top());
}

} // namespace pdf_layout_tests
} // namespace tamvoria::test
