// The expense split card.
#include "presentation/widgets/dashboard/expense_pie_chart.h"

#include "core/localization/app_text.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/widgets/common/charts/donut_chart.h"
#include "presentation/widgets/common/elided_label.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Turns the expense breakdown into named, coloured categories and shows them as a donut beside a
// legend. expenseCategoriesFrom ties a colour to each position; the card hands amounts and colours
// to the donut in that same order, and pieLegend copies the colours into its lines, so a slice and
// its line match. Nothing here sorts: the caller's order decides the colours and which categories
// the legend names.
constexpr int kPieHeight = 160;
constexpr int kEmptyPieHeight = 200;

// The number of colours must agree with the divisor in expensePaletteColor.
const QColor kExpensePalette[] = {
    QColor(0x21, 0x96, 0xF3), QColor(0xF4, 0x43, 0x36), QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x98, 0x00),
    QColor(0x9C, 0x27, 0xB0), QColor(0x00, 0xBC, 0xD4), QColor(0xE9, 0x1E, 0x63), QColor(0x79, 0x55, 0x48),
    QColor(0x60, 0x7D, 0x8B), QColor(0xFF, 0xEB, 0x3B)};

QWidget* pieLegendRow(const PieLegendLine& line, int index, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("pieLegendLine_%1").arg(index));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(legendSquare(line.color, QStringLiteral("pieLegendSquare"), row));
    auto* name = new ElidedLabel(line.name, row);
    name->setObjectName(QStringLiteral("pieLegendName"));
    name->setFont(AppFonts::font(TextStyle::bodySmall));
    // The name takes all spare width and the share only what it needs, so a long name gives way
    // before the percentage does.
    layout->addWidget(name, 1);
    auto* share = withWeight(
        styledLabel(line.share, TextStyle::bodySmall, row, QColor(), QStringLiteral("pieLegendShare")),
        QFont::Bold);
    share->setWordWrap(false);
    layout->addWidget(share);
    return row;
}

} // namespace

QColor expensePaletteColor(int index) {
    // Position 10 wraps to 0 and 13 to 3. The index must not be negative, as the remainder would
    // be negative too.
    return kExpensePalette[index % 10];
}

std::vector<ExpenseCategory> expenseCategoriesFrom(const std::vector<ExpenseBreakdown>& expenses,
                                                   const QLocale& locale) {
    std::vector<ExpenseCategory> out;
    out.reserve(expenses.size());
    for (size_t i = 0; i < expenses.size(); ++i)
        out.push_back({storedName(expenses[i].accountName, expenses[i].accountNameEn, locale),
                       expenses[i].amount, expensePaletteColor(int(i))});
    return out;
}

std::vector<PieLegendLine> pieLegend(const std::vector<ExpenseCategory>& categories) {
    std::vector<double> amounts;
    for (const ExpenseCategory& c : categories)
        amounts.push_back(c.amount);
    // Shares are worked out over all categories before the list is cut, so with seven categories
    // the five lines can add up to less than 100%. The loop below reads the slices by category
    // position and so relies on one slice per amount, in order.
    const std::vector<DonutSlice> slices = donutSlices(amounts);
    std::vector<PieLegendLine> lines;
    for (size_t i = 0; i < categories.size() && i < size_t(ExpensePieChart::kLegendLines); ++i)
        lines.push_back({categories[i].name, donutShareText(slices[i].share), categories[i].color});
    return lines;
}

ExpensePieChart::ExpensePieChart(const std::vector<ExpenseCategory>& categories, QWidget* parent,
                                 const QLocale& locale)
    : QFrame(parent) {
    setObjectName(QStringLiteral("expensePieChart"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // The layout is set before this branch because fillEmptyChartCard works on the card's existing
    // one. The early return leaves _donut null, so donut() gives null for an empty card.
    if (categories.empty()) {
        setObjectName(QStringLiteral("expensePieEmpty"));
        fillEmptyChartCard(this, AppIcon::pieChartOutline,
                           AppText::of(locale, QStringLiteral(u"لا توجد مصروفات")), kEmptyPieHeight);
        return;
    }
    layout->addWidget(
        withWeight(styledLabel(AppText::of(locale, QStringLiteral(u"توزيع المصروفات")),
                               TextStyle::titleMedium, this, QColor(), QStringLiteral("expensePieTitle")),
                   QFont::Bold));
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    _donut = new DonutChart(this);
    _donut->setObjectName(QStringLiteral("expenseDonut"));
    _donut->setFixedHeight(kPieHeight);
    _donut->setMinimumWidth(kPieHeight);
    // The gaps take the card's own colour, so they look like openings between the slices.
    _donut->setGapColor(cardColor());
    std::vector<double> amounts;
    std::vector<QColor> colors;
    for (const ExpenseCategory& c : categories) {
        amounts.push_back(c.amount);
        colors.push_back(c.color);
    }
    _donut->setSlices(std::move(amounts), std::move(colors));
    // Donut and legend share the spare width 2 to 3.
    row->addWidget(_donut, 2);
    auto* legend = new QWidget(this);
    legend->setObjectName(QStringLiteral("expensePieLegend"));
    auto* lines = new QVBoxLayout(legend);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(6);
    // This stretch and the one after the lines centre a short legend beside the donut.
    lines->addStretch(1);
    const auto legendLines = pieLegend(categories);
    for (size_t i = 0; i < legendLines.size(); ++i)
        lines->addWidget(pieLegendRow(legendLines[i], int(i), legend));
    lines->addStretch(1);
    row->addWidget(legend, 3);
    layout->addLayout(row);
}

} // namespace tamvoria
