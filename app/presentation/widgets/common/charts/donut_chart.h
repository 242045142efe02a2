// DonutChart: slices around a hole, each in its colour with its share written
// on it in white. Hovering a slice widens it (the touched slice) and writes
// its share larger; leaving the chart lets it go. Slices are parted by thin
// gaps in the background colour. Only the chart repaints while hovered.
#pragma once

#include "presentation/widgets/common/charts/donut_geometry.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

namespace tamvoria {

class DonutChart final : public QWidget {
    Q_OBJECT
  public:
    explicit DonutChart(QWidget* parent = nullptr);

    void setSlices(std::vector<double> amounts, std::vector<QColor> colors);
    // The colour the gaps are painted in (the card behind the chart).
    void setGapColor(const QColor& color) { _gapColor = color; }

    int touchedIndex() const { return _touched; }
    const std::vector<DonutSlice>& slices() const { return _slices; }
    QPointF centre() const;
    static constexpr DonutRings kRings{};
    static constexpr double kGap = 2;
    static constexpr int kAnimationMs = 150;

  signals:
    void touchedChanged(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    void setTouched(int index);

    std::vector<DonutSlice> _slices;
    std::vector<QColor> _colors;
    QColor _gapColor;
    int _touched = -1;
    double _grow = 1.0; // how far the touched slice has widened, 0..1
    QVariantAnimation* _animation = nullptr;
};

} // namespace tamvoria
