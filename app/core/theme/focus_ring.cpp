// The focus ring and the application-wide watch on focus changes that places it.
#include "core/theme/focus_ring.h"

#include "core/theme/app_theme.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace tamvoria {

namespace focus_ring_detail {
constexpr int kRadius = 10;
} // namespace focus_ring_detail

// Watches focus changes and the moves of the focused control and its parents.
class FocusRingTracker final : public QObject {
  public:
    static FocusRingTracker& instance() {
        static auto* tracker = new FocusRingTracker;
        return *tracker;
    }
    FocusRing* ring() const { return _ring; }

    void show(QWidget* target) {
        QWidget* window = target->window();
        if (!_ring || _ring->parentWidget() != window) {
            delete _ring;
            _ring = new FocusRing(window);
        }
        unwatch();
        _ring->follow(target);
        for (QWidget* w = target; w && !w->isWindow(); w = w->parentWidget()) {
            w->installEventFilter(this);
            _watched.push_back(w);
        }
        _ring->show();
        _ring->raise();
    }
    void hide() {
        unwatch();
        if (_ring)
            _ring->hide();
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn: {
            auto* focus = static_cast<QFocusEvent*>(event);
            if (!watched->isWidgetType())
                break;
            // A window that takes the focus itself gets no ring around it.
            if (auto* window = static_cast<QWidget*>(watched); window->isWindow()) {
                leaving(window);
                hide();
                break;
            }
            switch (focus->reason()) {
            case Qt::TabFocusReason:
            case Qt::BacktabFocusReason:
                // A window that opens also hands its first control the focus
                // "by Tab"; only a Tab the person pressed shows the ring.
                if (_tabPressed)
                    show(static_cast<QWidget*>(watched));
                else
                    hide();
                break;
            case Qt::ShortcutFocusReason:
                show(static_cast<QWidget*>(watched));
                break;
            case Qt::ActiveWindowFocusReason:
                // The window came back (a dialog or sheet over it closed): the
                // control it was left on shows the ring it had then.
                if (watched == _leftWithRing)
                    show(static_cast<QWidget*>(watched));
                break;
            default:
                hide();
            }
            break;
        }
        case QEvent::ShortcutOverride: // comes first: a filter that moves the focus itself eats the Tab
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            _tabPressed = key == Qt::Key_Tab || key == Qt::Key_Backtab;
            // The Tab moves the focus while it is handled; a window that opens
            // later on its own (a job's answer) hands its focus by no key.
            if (_tabPressed)
                QTimer::singleShot(0, this, [this] { _tabPressed = false; });
            break;
        }
        case QEvent::MouseButtonPress:
            _tabPressed = false;
            break;
        case QEvent::FocusOut:
            if (_ring && watched == _ring->target()) {
                if (static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason)
                    hide();
                else
                    leaving(nullptr);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            if (_ring && _ring->isVisible() &&
                std::find(_watched.begin(), _watched.end(), watched) != _watched.end())
                schedulePlace();
            break;
        default:
            break;
        }
        return false;
    }

  private:
    FocusRingTracker() { qApp->installEventFilter(this); }
    // The keys go to `window` (none: to another window): the control showing
    // the ring in a window left behind gets it back when that window comes back.
    void leaving(const QWidget* window) {
        if (_ring && _ring->isVisible() && _ring->target() && _ring->target()->window() != window)
            _leftWithRing = _ring->target();
    }
    void unwatch() {
        for (const QPointer<QWidget>& w : _watched)
            if (w)
                w->removeEventFilter(this);
        _watched.clear();
    }
    void schedulePlace() {
        if (_placing)
            return;
        _placing = true;
        QTimer::singleShot(0, this, [this] {
            _placing = false;
            if (_ring)
                _ring->place();
        });
    }

    QPointer<FocusRing> _ring;
    std::vector<QPointer<QWidget>> _watched;
    bool _placing = false;
    bool _tabPressed = false; // the last key pressed, since the last click, was Tab
    QPointer<QWidget> _leftWithRing; // showed the ring when its window was left for another
};

FocusRing::FocusRing(QWidget* window) : QWidget(window) {
    setObjectName(QStringLiteral("focusRing"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
}

void FocusRing::install() {
    FocusRingTracker::instance();
}

FocusRing* FocusRing::shown() {
    FocusRing* ring = FocusRingTracker::instance().ring();
    return ring && ring->isVisible() ? ring : nullptr;
}

void FocusRing::follow(QWidget* target) {
    _target = target;
    place();
}

void FocusRing::place() {
    QWidget* window = parentWidget();
    if (!_target || !window || _target->isWindow() || !_target->isVisible() || _target->window() != window) {
        hide();
        return;
    }
    const int outset = kGap + kWidth;
    _ring =
        QRect(_target->mapTo(window, QPoint()), _target->size()).adjusted(-outset, -outset, outset, outset);
    // Cut where a scrolled view (a list, the tab strip) hides part of the control;
    // any other parent, however tight around it, leaves the ring in sight.
    QRect visible = _ring;
    for (QWidget* w = _target->parentWidget(); w && !w->isWindow(); w = w->parentWidget())
        if (qobject_cast<QAbstractScrollArea*>(w->parentWidget()))
            visible &= QRect(w->mapTo(window, QPoint()), w->size());
    if (visible.isEmpty()) {
        hide();
        return;
    }
    setGeometry(visible);
    raise();
    show();
    update();
}

void FocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(AppTheme::current().colors.focusRing, kWidth);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(_ring.translated(-geometry().topLeft()))
                            .adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0);
    painter.drawRoundedRect(ring, focus_ring_detail::kRadius, focus_ring_detail::kRadius);
}

} // namespace tamvoria
