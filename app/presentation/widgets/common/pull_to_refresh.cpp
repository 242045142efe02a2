// The pull, the indicator and the refresh it starts.
#include "presentation/widgets/common/pull_to_refresh.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

namespace tamvoria {

namespace {

// The arc: it grows with the pull, then turns while the refresh runs.
class PullIndicator final : public QWidget {
  public:
    explicit PullIndicator(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("pullIndicator"));
        setFixedSize(36, 36);
        // The indicator floats over the scrolled content, so presses and wheel turns must pass
        // through it to what lies beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _spin.setInterval(16);
        connect(&_spin, &QTimer::timeout, this, [this] {
            // Eight degrees every 16 ms make a full turn in 45 ticks, or 720 ms.
            _angle = (_angle + 8) % 360;
            update();
        });
    }
    void setProgress(double progress) {
        _progress = progress;
        update();
    }
    void setSpinning(bool spinning) { spinning ? _spin.start() : _spin.stop(); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(palette().color(QPalette::Base));
        p.drawEllipse(rect().adjusted(1, 1, -1, -1));
        QPen pen(palette().color(QPalette::Highlight), 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        const QRectF box = QRectF(rect()).adjusted(9, 9, -9, -9);
        // The arc's length in degrees: a fixed 270 while turning, else up to 300 by progress. A
        // pull of 40 out of 80 gives 150; the lower clamp keeps at least 15 degrees visible.
        const int span = _spin.isActive() ? 270 : int(std::clamp(_progress, 0.05, 1.0) * 300);
        // Qt counts arcs in sixteenths of a degree, counterclockwise from three o'clock. Starting
        // at 90 puts the arc's start at the top, and the negative span makes it grow clockwise.
        p.drawArc(box, (90 - _angle) * 16, -span * 16);
    }

  private:
    QTimer _spin;
    double _progress = 0;
    int _angle = 0;
};

} // namespace

PullToRefreshArea::PullToRefreshArea(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("pullToRefreshArea"));
    _indicator = new PullIndicator(this);
    _indicator->hide();
    _release.setSingleShot(true);
    _release.setInterval(kReleaseMs);
    connect(&_release, &QTimer::timeout, this, [this] {
        // A drag held still keeps its pull past the timeout; letting the button go starts the
        // timer again. A running refresh clears the pull itself.
        if (!_refreshing && !_dragging) {
            _pull = 0;
            _indicator->hide();
        }
    });
}

void PullToRefreshArea::wheelEvent(QWheelEvent* event) {
    // A touchpad reports pixels; a plain wheel reports only an angle, 120 for a usual notch, which
    // counts as 60 pixels. Two such notches in quick succession pass the threshold of 80.
    const int dy = event->pixelDelta().y() != 0 ? event->pixelDelta().y() : event->angleDelta().y() / 2;
    if (dy > 0 && verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
        pullBy(dy);
        event->accept();
        return;
    }
    QScrollArea::wheelEvent(event);
}

bool PullToRefreshArea::viewportEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            verticalScrollBar()->value() == verticalScrollBar()->minimum()) {
            _dragging = true;
            _dragStartY = mouse->position().y();
        }
        break;
    }
    case QEvent::MouseMove:
        if (_dragging) {
            const double pulled = static_cast<QMouseEvent*>(event)->position().y() - _dragStartY;
            // _pull is a total, so only the part beyond it is added: at 30 pixels with 20 already
            // counted, 10 more. Moving back up does not shrink the pull.
            if (pulled > _pull)
                pullBy(pulled - _pull);
        }
        break;
    case QEvent::MouseButtonRelease:
        _dragging = false;
        _release.start();
        break;
    default:
        break;
    }
    return QScrollArea::viewportEvent(event);
}

void PullToRefreshArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    placeIndicator();
}

void PullToRefreshArea::pullBy(double pixels) {
    if (_refreshing)
        return;
    _pull += pixels;
    _indicator->show();
    _indicator->raise();
    static_cast<PullIndicator*>(_indicator)->setProgress(_pull / kThreshold);
    placeIndicator();
    if (_pull >= kThreshold)
        startRefresh();
    else
        _release.start();
}

void PullToRefreshArea::startRefresh() {
    // Set before the callback runs, so pulls that arrive meanwhile are dropped by pullBy; done()
    // opens the way again.
    _refreshing = true;
    _release.stop();
    auto* indicator = static_cast<PullIndicator*>(_indicator);
    indicator->setSpinning(true);
    const auto done = [this, indicator] {
        _refreshing = false;
        _pull = 0;
        indicator->setSpinning(false);
        indicator->hide();
    };
    if (!_onRefresh) {
        done();
        return;
    }
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture, so that a future that finishes at once is still noticed. The
    // watcher deletes itself later because this runs inside its own signal.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, done] {
        watcher->deleteLater();
        done();
    });
    watcher->setFuture(_onRefresh());
}

void PullToRefreshArea::placeIndicator() {
    const double shown = std::min(_pull, kThreshold);
    // Centred across, and moved down by 0.6 of the pull: with a height of 36 the top goes from -10
    // at no pull to 38 at the threshold, where it stops.
    _indicator->move((width() - _indicator->width()) / 2, int(shown * 0.6) - _indicator->height() / 2 + 8);
}

} // namespace tamvoria
