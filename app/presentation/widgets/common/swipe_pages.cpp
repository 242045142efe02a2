// The pages' placement, the drag that moves them and the slide that settles
// them on a page.
#include "presentation/widgets/common/swipe_pages.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QVariantAnimation>

#include <cmath>

namespace tamvoria {

namespace swipe_pages_detail {

// A drag past this share of the width turns the page even when let go before half way.
constexpr double kTurnShare = 0.2;

} // namespace swipe_pages_detail

SwipePages::SwipePages(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("swipePages"));
    _slide = new QVariantAnimation(this);
    _slide->setDuration(kSlideMs);
    _slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        _position = v.toDouble();
        place();
    });
    connect(_slide, &QVariantAnimation::finished, this, [this] {
        _position = _current;
        place();
    });
}

SwipePages::~SwipePages() {
    if (_filtering)
        qApp->removeEventFilter(this);
}

int SwipePages::addPage(QWidget* page) {
    page->setParent(this);
    _pages.push_back(page);
    place();
    return count() - 1;
}

bool SwipePages::isMoving() const {
    return _dragging || _slide->state() == QAbstractAnimation::Running;
}

void SwipePages::setCurrentIndex(int index, bool animated) {
    index = std::clamp(index, 0, std::max(0, count() - 1));
    if (index == _current)
        return;
    _current = index;
    _dragging = false;
    if (animated && isVisible()) {
        slideTo(index);
    } else {
        _slide->stop();
        _position = index;
        place();
    }
    emit currentChanged(index);
}

void SwipePages::slideTo(int index) {
    _slide->stop();
    _slide->setStartValue(_position);
    _slide->setEndValue(double(index));
    _slide->start();
}

void SwipePages::place() {
    const int w = width();
    for (int i = 0; i < count(); ++i) {
        QWidget* p = _pages[size_t(i)];
        const double away = i - _position;
        // Only the pages in view are shown: a hidden list reads nothing.
        const bool inView = std::abs(away) < 1.0 - 1e-6;
        if (inView) {
            p->setGeometry(int(std::lround(away * w * forward())), 0, w, height());
            p->show();
        } else {
            p->hide();
        }
    }
}

void SwipePages::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
}

void SwipePages::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
}

// The drag is watched over the whole application while the pages are shown:
// the presses land on the widgets of the pages (a list's viewport), not here.
void SwipePages::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_filtering) {
        qApp->installEventFilter(this);
        _filtering = true;
    }
    place();
}

void SwipePages::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (_filtering) {
        qApp->removeEventFilter(this);
        _filtering = false;
    }
    _pressed = _dragging = false;
}

bool SwipePages::eventFilter(QObject* watched, QEvent* event) {
    using namespace swipe_pages_detail;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !isAncestorOf(widget) || count() < 2)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF at = mouse->globalPosition();
    if (type == QEvent::MouseButtonPress) {
        // One press reaches each parent it is passed to: only the first counts.
        if (mouse->button() == Qt::LeftButton && !_pressed) {
            _pressed = true;
            _dragging = _vertical = false;
            _pressAt = at;
            _pressedOn = widget;
            _slide->stop();
            _pressPosition = _position;
        }
        return false;
    }
    if (!_pressed)
        return false;
    const QPointF moved = at - _pressAt;
    if (type == QEvent::MouseMove) {
        if (!(mouse->buttons() & Qt::LeftButton) || _vertical)
            return false;
        if (!_dragging) {
            const int start = QApplication::startDragDistance();
            if (std::abs(moved.y()) > start && std::abs(moved.y()) >= std::abs(moved.x())) {
                _vertical = true; // the page scrolls; this press moves no page
                return false;
            }
            if (std::abs(moved.x()) <= 2 * start || std::abs(moved.x()) < 2 * std::abs(moved.y()))
                return false;
            _dragging = true;
            // What was pressed lets go far outside itself: no click, no pressed look left.
            if (QWidget* pressed = _pressedOn) {
                _pressed = false;
                const QPointF away(-100000, -100000);
                QMouseEvent release(QEvent::MouseButtonRelease, away, away, pressed->mapToGlobal(away),
                                    Qt::LeftButton, Qt::NoButton, mouse->modifiers());
                QApplication::sendEvent(pressed, &release);
                _pressed = true;
            }
        }
        const double w = std::max(1, width());
        _position = std::clamp(_pressPosition - moved.x() * forward() / w, 0.0, double(count() - 1));
        place();
        return true;
    }
    // Release: settle on a page; a drag is no click on what lies under it.
    _pressed = false;
    if (!_dragging)
        return false;
    _dragging = false;
    const double travelled = _position - _pressPosition;
    int target = int(std::lround(_position));
    if (std::abs(travelled) > kTurnShare && target == int(std::lround(_pressPosition)))
        target += travelled > 0 ? 1 : -1;
    target = std::clamp(target, 0, count() - 1);
    const bool changed = target != _current;
    _current = target;
    slideTo(target);
    if (changed)
        emit currentChanged(target);
    return true;
}

} // namespace tamvoria
