// GroupedBarChart: bars side by side per group (a month's revenue and
// expenses), on a scale from 0 with a grid line at every quarter, value labels
// along the side and group labels underneath. Hovering a bar shows its tooltip
// inside the chart; only the chart repaints, nothing is read. A change of the
// data moves the bars over 150 ms.
#pragma once

#include "presentation/widgets/common/charts/bar_chart_geometry.h"

#include <QColor>
#include <QWidget>

#include <functional>
#include <optional>

class QVariantAnimation;

namespace tamvoria {

struct BarSeries {
    QString name;
    QColor color;
};

struct GroupedBarChartStyle {
    BarChartMetrics metrics;
    double cornerRadius = 4;
    QColor gridColor;
    QColor labelColor;
    QColor tooltipBackground;
    std::function<QString(double)> axisLabel;           // the side labels
    std::function<QString(int series, double)> tooltip; // lines joined by '\n'
};

class GroupedBarChart final : public QWidget {
    Q_OBJECT
  public:
    GroupedBarChart(std::vector<BarSeries> series, GroupedBarChartStyle style, QWidget* parent = nullptr);

    void setGroups(std::vector<BarGroup> groups);
    const std::vector<BarGroup>& groups() const { return _target; }

    std::optional<BarHit> hoveredBar() const { return _hovered; }
    // The hovered bar's tooltip text, empty when none.
    QString tooltipText() const;
    BarChartLayout currentLayout() const;
    static constexpr int kAnimationMs = 150;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void setHovered(std::optional<BarHit> hit);
    std::vector<BarGroup> shownGroups() const;
    void paintTooltip(QPainter& p, const BarChartLayout& layout) const;

    std::vector<BarSeries> _series;
    GroupedBarChartStyle _style;
    std::vector<BarGroup> _from;
    std::vector<BarGroup> _target;
    double _progress = 1.0;
    QVariantAnimation* _animation = nullptr;
    std::optional<BarHit> _hovered;
};

} // namespace tamvoria
