// The revenue and expense chart card.
#include "presentation/widgets/dashboard/revenue_chart.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "presentation/widgets/common/charts/grouped_bar_chart.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"
#include "presentation/widgets/dashboard/dashboard_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// A coloured square with its name beside it. The returned item belongs to parent, and the header
// layout in the constructor sets its place.
QWidget* legendItem(const QColor& color, const QString& text, QWidget* parent) {
    auto* item = new QWidget(parent);
    auto* row = new QHBoxLayout(item);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(legendSquare(color, QStringLiteral("legendSquare"), item));
    auto* label = styledLabel(text, TextStyle::labelMedium, item);
    label->setWordWrap(false);
    row->addWidget(label);
    return item;
}

} // namespace

// Gives one entry for each month in the order received, which is also the order of the bar pairs
// later. Only the month's name depends on the language; the figures pass through unchanged.
std::vector<MonthlyData> monthlyDataFrom(const std::vector<MonthlyChartData>& chart, const QLocale& locale) {
    std::vector<MonthlyData> out;
    out.reserve(chart.size());
    // English names short ("Oct"): a phone's chart has room for six of them,
    // not for "September".
    const bool english = languageCode(locale) == QStringLiteral("en");
    // Built on the first call and kept for later ones. It is a fixed English locale, so the names
    // do not vary with the region of the locale passed in.
    static const QLocale englishNames(QLocale::English);
    for (const MonthlyChartData& m : chart)
        out.push_back({english
                           ? englishNames.standaloneMonthName(m.month.date().month(), QLocale::ShortFormat)
                           : m.monthLabel(),
                       m.revenue, m.expenses});
    return out;
}

// Series 0 is revenue and any other number reads as expenses. The numbers are positions in the
// series list given to the chart, so reordering that list means changing this test too.
QString revenueChartTooltip(int series, double value, const QString& currency, const QLocale& locale) {
    return AppText::of(locale, series == 0 ? QStringLiteral(u"إيرادات") : QStringLiteral(u"مصروفات")) +
           u'\n' + moneyOnScreen(locale, currency, value);
}

// Without data the constructor returns early and _chart stays null, so code that calls chart() has
// to allow for nullptr on an empty card.
RevenueExpenseChart::RevenueExpenseChart(const std::vector<MonthlyData>& data, const QString& currency,
                                         QWidget* parent, const QLocale& locale)
    : QFrame(parent) {
    setObjectName(QStringLiteral("revenueExpenseChart"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(12);
    if (data.empty()) {
        // Replaces the name set above, so a lookup by revenueExpenseChart finds only a card that
        // has bars.
        setObjectName(QStringLiteral("revenueChartEmpty"));
        fillEmptyChartCard(this, AppIcon::barChart, AppText::of(locale, QStringLiteral(u"لا توجد بيانات")),
                           kChartHeight);
        return;
    }
    auto* header = new QHBoxLayout();
    // Stretch 1 on the title takes the spare width and pushes both legend items to the end of the
    // header.
    header->addWidget(
        withWeight(styledLabel(AppText::of(locale, QStringLiteral(u"الإيرادات والمصروفات")),
                               TextStyle::titleMedium, this, QColor(), QStringLiteral("revenueChartTitle")),
                   QFont::Bold),
        1);
    header->addWidget(
        legendItem(dashboard_colors::green, AppText::of(locale, QStringLiteral(u"الإيرادات")), this));
    header->addSpacing(12);
    header->addWidget(
        legendItem(dashboard_colors::red, AppText::of(locale, QStringLiteral(u"المصروفات")), this));
    layout->addLayout(header);

    GroupedBarChartStyle style;
    style.gridColor = withOpacity(AppTheme::current().colors.outline, 0.3);
    style.labelColor = mutedTextColor(this);
    style.tooltipBackground = highestSurfaceColor();
    style.axisLabel = chartAmountText;
    // Currency and locale are captured by value because the chart asks for the tooltip later, when
    // the constructor's reference parameters may no longer exist.
    style.tooltip = [currency, locale](int series, double value) {
        return revenueChartTooltip(series, value, currency, locale);
    };
    // The style is moved into the chart here, so each of its fields has to be set above this
    // point. The chart is a child of the card, which deletes it; _chart only points to it.
    _chart = new GroupedBarChart({{AppText::of(locale, QStringLiteral(u"إيرادات")), dashboard_colors::green},
                                  {AppText::of(locale, QStringLiteral(u"مصروفات")), dashboard_colors::red}},
                                 std::move(style), this);
    _chart->setObjectName(QStringLiteral("revenueBarChart"));
    _chart->setFixedHeight(kChartHeight);
    // The values in a group must follow the order of the series above. A month with revenue 1200
    // and expenses 800 becomes {1200, 800}: 1200 in green, 800 in red. Swapping the pair would
    // exchange colours and tooltips without any error.
    std::vector<BarGroup> groups;
    for (const MonthlyData& m : data)
        groups.push_back({m.month, {m.revenue, m.expenses}});
    _chart->setGroups(std::move(groups));
    layout->addWidget(_chart);
}

} // namespace tamvoria
