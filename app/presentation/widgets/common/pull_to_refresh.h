// PullToRefreshArea: a scroll area whose content can be pulled down past its
// top to refresh it, as on a phone. On a desktop a pull is the wheel (or the
// touchpad) turned further up while the content already stands at its top, or
// the mouse dragged down over the area's background there. A pull of
// kThreshold pixels starts the refresh; the indicator (an arc drawn with a
// line 2.5 wide) then turns until the refresh's future finishes. States:
//   1. idle; 2. pulling (the indicator grows with the pull, a pause lets it
//   go); 3. refreshing (further pulls are ignored).
#pragma once

#include <QFuture>
#include <QScrollArea>
#include <QTimer>

#include <functional>

namespace tamvoria {

class PullToRefreshArea final : public QScrollArea {
    Q_OBJECT
  public:
    explicit PullToRefreshArea(QWidget* parent = nullptr);

    void setOnRefresh(std::function<QFuture<void>()> onRefresh) { _onRefresh = std::move(onRefresh); }
    bool isRefreshing() const { return _refreshing; }
    double pullDistance() const { return _pull; }
    static constexpr double kThreshold = 80;
    static constexpr int kReleaseMs = 400;

  protected:
    void wheelEvent(QWheelEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void pullBy(double pixels);
    void startRefresh();
    void placeIndicator();

    std::function<QFuture<void>()> _onRefresh;
    QWidget* _indicator = nullptr;
    QTimer _release;
    double _pull = 0;
    bool _refreshing = false;
    bool _dragging = false;
    double _dragStartY = 0;
};

} // namespace tamvoria
