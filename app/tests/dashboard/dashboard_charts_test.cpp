// The charts: the bar chart's scale, grid, bar places in both directions and
// the bar under a point; the tooltip's text; the donut's shares, colours and
// legend; the slice under a point; on screen, a hover that shows a bar's
// tooltip and a slice widened under the pointer; stored names shown as text.
#include "provider_test_support.h"

#include "core/utils/bidi_text.h"
#include "presentation/widgets/common/charts/donut_chart.h"
#include "presentation/widgets/common/charts/grouped_bar_chart.h"
#include "presentation/widgets/common/elided_label.h"
#include "presentation/widgets/dashboard/expense_pie_chart.h"
#include "presentation/widgets/dashboard/recent_transactions.h"
#include "presentation/widgets/dashboard/revenue_chart.h"

#include <QApplication>
#include <QTest>

namespace tamvoria::test {
namespace {

std::vector<BarGroup> months(std::initializer_list<std::pair<double, double>> values) {
    std::vector<BarGroup> out;
    int i = 0;
    for (const auto& [revenue, expenses] : values)
        out.push_back({QStringLiteral("m%1").arg(i++), {revenue, expenses}});
    return out;
}

TEST(BarChartGeometryTest, ScaleAndGrid) {
    EXPECT_EQ(barChartTop({}), 1.0);
    EXPECT_EQ(barChartTop(months({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 0}})), 1.0);
    EXPECT_EQ(barChartTop(months({{-50, 0}})), 1.0);
    EXPECT_DOUBLE_EQ(barChartTop(months({{2500000, 100}, {10, 2000}})), 3000000.0);
    EXPECT_EQ(barChartGridValues(100), (std::vector<double>{25, 50, 75, 100}));
}

TEST(BarChartGeometryTest, BarsRunFromTheStartOfTheAxis) {
    const QRectF area(0, 0, 650, 230);
    const BarChartMetrics m;
    const auto data = months({{100, 50}, {0, 0}, {120, 10}});
    for (const bool rtl : {false, true}) {
        const BarChartLayout layout = barChartLayout(data, area, m, rtl);
        EXPECT_EQ(layout.plot.height(), 200);
        EXPECT_EQ(layout.plot.width(), 600); // 50 kept for the side labels
        EXPECT_EQ(layout.plot.left(), rtl ? 0 : 50);
        ASSERT_EQ(layout.bars.size(), 3u);
        // The oldest group stands at the start: left, or right when right to left.
        const double first = layout.bars[0][0].center().x();
        const double last = layout.bars[2][0].center().x();
        EXPECT_EQ(first < last, !rtl);
        // Revenue first within its group, bars 12 wide, 0 at the bottom, the top at 1.2 x 120.
        EXPECT_EQ(layout.bars[0][0].width(), 12);
        EXPECT_EQ(layout.bars[0][0].center().x() < layout.bars[0][1].center().x(), !rtl);
        EXPECT_EQ(layout.bars[1][0].height(), 0);
        EXPECT_NEAR(layout.bars[2][0].height(), 200 * 120 / 144.0, 1e-9);
        const QPointF onExpenses(layout.bars[0][1].center().x(), 199);
        EXPECT_EQ(barAt(layout, onExpenses), (BarHit{0, 1}));
        // Above a bar that has no height still counts: the column is the bar's.
        EXPECT_EQ(barAt(layout, QPointF(layout.bars[1][0].center().x(), 20)), (BarHit{1, 0}));
        EXPECT_FALSE(barAt(layout, QPointF(layout.groupSlots[0].left() + 1, 100)));
    }
    // One month alone stands in the middle.
    const BarChartLayout one = barChartLayout(months({{5, 5}}), area, m, false);
    EXPECT_NEAR((one.bars[0][0].left() + one.bars[0][1].right()) / 2, one.plot.center().x(), 1e-9);
}

TEST(RevenueChartTest, TooltipAndMonths) {
    // The amount in the one money form of the language, as the cards show it.
    const struct {
        QLocale locale;
        int series;
        double value;
        const char16_t* currency;
        const char16_t* expected;
    } tips[] = {
        {QLocale(QLocale::Arabic), 0, 1234.5, u"SDG", u"إيرادات\n1,234.50 ج.س"},
        {QLocale(QLocale::Arabic), 1, 2000, u"KWD", u"مصروفات\n2,000.000 د.ك"},
        {QLocale(QLocale::English), 0, 1234.5, u"SDG", u"Revenue\n1,234.50 SDG"},
        {QLocale(QLocale::English), 1, 2000, u"USD", u"Expenses\n2,000.00 $"},
    };
    for (const auto& t : tips)
        EXPECT_EQ(revenueChartTooltip(t.series, t.value, QString::fromUtf16(t.currency), t.locale),
                  QString::fromUtf16(t.expected).section(u'\n', 0, 0) + u'\n' +
                      ltrIsolated(QString::fromUtf16(t.expected).section(u'\n', 1)))
            << t.locale.name().toStdString() << " " << t.series;
    MonthlyChartData march;
    march.month = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    march.revenue = 10;
    // The month in the interface's language.
    EXPECT_EQ(monthlyDataFrom({march}, QLocale(QLocale::Arabic)),
              (std::vector<MonthlyData>{{QStringLiteral(u"مارس"), 10, 0}}));
    EXPECT_EQ(monthlyDataFrom({march}, QLocale(QLocale::English)),
              (std::vector<MonthlyData>{{QStringLiteral("Mar"), 10, 0}}));
}

TEST(DonutGeometryTest, SharesColoursAndLegend) {
    std::vector<ExpenseBreakdown> twelve;
    for (int i = 0; i < 12; ++i)
        twelve.push_back({QStringLiteral("Account %1").arg(i), 100.0 - i});
    const auto categories = expenseCategoriesFrom(twelve, QLocale(QLocale::Arabic));
    ASSERT_EQ(categories.size(), 12u);
    EXPECT_EQ(categories[0].color, QColor(0x21, 0x96, 0xF3));
    EXPECT_EQ(categories[10].color, categories[0].color);
    EXPECT_EQ(categories[11].color, categories[1].color);
    const auto legend = pieLegend(categories);
    ASSERT_EQ(legend.size(), 5u);
    EXPECT_EQ(legend[0].name, QStringLiteral("Account 0"));
    EXPECT_EQ(legend[0].share, QStringLiteral("9%")); // 100 of 1134
    std::vector<double> amounts;
    for (const auto& c : categories)
        amounts.push_back(c.amount);
    const auto slices = donutSlices(amounts);
    EXPECT_EQ(slices.size(), 12u);
    EXPECT_NEAR(slices.back().startAngle + slices.back().sweep, 360.0, 1e-9);

    const auto single =
        pieLegend(expenseCategoriesFrom({{QStringLiteral(u"إيجار"), 450}}, QLocale(QLocale::Arabic)));
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0].share, QStringLiteral("100%"));
    EXPECT_EQ(donutSlices({450})[0].sweep, 360.0);
}

TEST(DonutGeometryTest, SliceUnderAPoint) {
    const auto slices = donutSlices({1, 1, 2}); // 0-90, 90-180, 180-360 degrees, clockwise from 3 o'clock
    const QPointF c(100, 100);
    const DonutRings rings;
    EXPECT_EQ(donutSliceAt(slices, c, QPointF(160, 101), rings, -1), 0);  // right, just below
    EXPECT_EQ(donutSliceAt(slices, c, QPointF(99, 160), rings, -1), 1);   // below
    EXPECT_EQ(donutSliceAt(slices, c, QPointF(100, 40), rings, -1), 2);   // above
    EXPECT_EQ(donutSliceAt(slices, c, QPointF(110, 105), rings, -1), -1); // in the hole
    EXPECT_EQ(donutSliceAt(slices, c, QPointF(100, 15), rings, -1), -1);  // beyond the ring
    EXPECT_EQ(donutSliceAt(slices, c, QPointF(100, 15), rings, 2), 2);    // the widened ring reaches it
}

TEST(ChartWidgetsTest, HoveringABarShowsItsTooltip) {
    RevenueExpenseChart card({{QStringLiteral(u"يناير"), 1234.5, 300}, {QStringLiteral(u"فبراير"), 0, 0}},
                             QStringLiteral("SDG"));
    card.resize(600, 280);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    GroupedBarChart* chart = card.chart();
    ASSERT_TRUE(waitUntil([&] { return !animating(chart); }));
    const BarChartLayout layout = chart->currentLayout();
    const QPoint onRevenue = layout.bars[0][0].center().toPoint();
    // On a real window system each move of the pointer arrives as an event of its own.
    QTest::mouseMove(chart, onRevenue);
    ASSERT_TRUE(waitUntil([&] { return chart->hoveredBar().has_value(); }, 2000));
    EXPECT_EQ(chart->tooltipText(),
              QStringLiteral(u"إيرادات\n") + ltrIsolated(QStringLiteral(u"1,234.50 ج.س")));
    QTest::mouseMove(chart, QPoint(2, 2));
    EXPECT_TRUE(waitUntil([&] { return !chart->hoveredBar(); }, 2000));
    EXPECT_TRUE(chart->tooltipText().isEmpty());
}

TEST(ChartWidgetsTest, HoveringASliceWidensIt) {
    ExpensePieChart card(expenseCategoriesFrom(
        {{QStringLiteral("Rent"), 300}, {QStringLiteral("Power"), 100}}, QLocale(QLocale::Arabic)));
    card.resize(500, 230);
    card.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    DonutChart* donut = card.donut();
    const QPointF c = donut->centre();
    // Rent takes 0 to 270 degrees clockwise from three o'clock: straight below the centre.
    const auto touchedAfterMove = [&](QPointF to, int expected) {
        QTest::mouseMove(donut, to.toPoint());
        return waitUntil([&] { return donut->touchedIndex() == expected; }, 2000);
    };
    EXPECT_TRUE(touchedAfterMove(c + QPointF(0, 60), 0));
    EXPECT_TRUE(touchedAfterMove(c + QPointF(40, -40), 1)); // up and right: 315 degrees
    EXPECT_TRUE(touchedAfterMove(c, -1));
}

// Account names and entry descriptions are the shop's own text: never markup.
TEST(ChartWidgetsTest, StoredTextsAreShownAsTheyAre) {
    const QString markup = QStringLiteral("<b>Rent</b> & <i>more</i>");
    ExpensePieChart pie(expenseCategoriesFrom({{markup, 10}}, QLocale(QLocale::Arabic)));
    auto* name = pie.findChild<ElidedLabel*>(QStringLiteral("pieLegendName"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    EXPECT_EQ(name->fullText(), markup);
    std::unique_ptr<QWidget> list(
        recentTransactionsSection({{markup, 5, at(2025, 3, 10, 9), TransactionType::journal}},
                                  QStringLiteral("SDG"), at(2025, 3, 10, 12), [](const QString&) {}));
    auto* description = list->findChild<ElidedLabel*>(QStringLiteral("recentEntryDescription"));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->textFormat(), Qt::PlainText);
    EXPECT_EQ(description->fullText(), markup);
    EXPECT_EQ(list->findChild<QLabel*>(QStringLiteral("recentEntryAmount"))->text(),
              ltrIsolated(QStringLiteral(u"-5.00 ج.س")));
}

} // namespace
} // namespace tamvoria::test
