// The two arrangements of the dashboard's sections.
#include "presentation/screens/dashboard/dashboard_arrangement.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QWidget>

namespace tamvoria {

namespace {

// Places ready-made dashboard sections into a new content widget, in rows for the desktop or in
// one column for narrow windows. Both arrangements read the same workspace flags, and a section
// appears only if its flag is on and its pointer is not null. Adding a section to a layout hands
// it to the content widget, so one set of sections can serve only one arrangement. The content
// widget is returned without a parent, and the caller has to place it.
constexpr int kDashboardGap = 16;

// Sections side by side with their stretch factors, aligned at the top; a null
// section keeps its share as empty room.
QWidget* dashboardRow(std::initializer_list<std::pair<QWidget*, int>> cells, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kDashboardGap);
    for (const auto& [cell, stretch] : cells) {
        // The placeholder holds the stretch factor of the missing section. With alerts null at 1
        // and recent at 2, recent keeps its two thirds and does not spread over the row.
        QWidget* placed = cell ? cell : new QWidget(row);
        layout->addWidget(placed, stretch, Qt::AlignTop);
    }
    return row;
}

void addSection(QVBoxLayout* column, QWidget* section) {
    if (section)
        column->addWidget(section);
}

} // namespace

QWidget* desktopDashboardContent(const DashboardSections& s, const WorkspacePreferences& p) {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardDesktopContent"));
    content->setMaximumWidth(kDashboardMaxWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(kDashboardGap);
    if (p.showDashboardMetrics)
        addSection(column, s.today);
    // At the full 1400 the margins leave 1352 and the gap 1336, so the factors 2 and 1 aim at
    // about 891 and 445. With only one of the two flags on, that section takes the full width.
    if (p.showDashboardMetrics && p.showDashboardQuickActions)
        column->addWidget(dashboardRow({{s.metrics, 2}, {s.quickActions, 1}}, content));
    else if (p.showDashboardMetrics)
        addSection(column, s.metrics);
    else if (p.showDashboardQuickActions)
        addSection(column, s.quickActions);
    // Without this check two missing charts would leave an empty row, which still adds a gap to
    // the column.
    if (p.showDashboardCharts && (s.revenueChart || s.expensePie)) {
        auto* row = new QWidget(content);
        row->setObjectName(QStringLiteral("dashboardChartsRow"));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(kDashboardGap);
        // A missing chart is skipped here and gets no placeholder, unlike in dashboardRow(), so a
        // lone chart fills the row.
        for (QWidget* chart : {s.revenueChart, s.expensePie})
            if (chart)
                layout->addWidget(chart, 1, Qt::AlignTop);
        column->addWidget(row);
    }
    if (p.showDashboardAlerts && p.showDashboardRecentTransactions)
        column->addWidget(dashboardRow({{s.alerts, 1}, {s.recent, 2}}, content));
    else if (p.showDashboardAlerts)
        addSection(column, s.alerts);
    else if (p.showDashboardRecentTransactions)
        addSection(column, s.recent);
    // Takes up the spare height so that the sections stay together at the top.
    column->addStretch(1);
    return content;
}

QWidget* narrowDashboardContent(const DashboardSections& s, const WorkspacePreferences& p) {
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("dashboardNarrowContent"));
    auto* column = new QVBoxLayout(content);
    // The bottom margin is zero because the room widget at the end of the column provides that
    // space.
    column->setContentsMargins(16, 16, 16, 0);
    column->setSpacing(kDashboardGap);
    // One flag governs both the today section and the metrics, as in the desktop arrangement.
    if (p.showDashboardMetrics) {
        addSection(column, s.today);
        addSection(column, s.metrics);
    }
    if (p.showDashboardQuickActions)
        addSection(column, s.quickActions);
    if (p.showDashboardCharts) {
        addSection(column, s.revenueChart);
        addSection(column, s.expensePie);
    }
    if (p.showDashboardAlerts)
        addSection(column, s.alerts);
    if (p.showDashboardRecentTransactions)
        addSection(column, s.recent);
    auto* room = new QWidget(content);
    room->setObjectName(QStringLiteral("dashboardFabRoom"));
    room->setFixedHeight(kDashboardFabRoom);
    column->addWidget(room);
    column->addStretch(1);
    return content;
}

} // namespace tamvoria
