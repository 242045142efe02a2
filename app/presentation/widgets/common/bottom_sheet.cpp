// The sheet window, its dimming of the window behind and its drag handle.
#include "presentation/widgets/common/bottom_sheet.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace bottom_sheet_detail {

constexpr int kMaxWidth = 640;
// Released this far below the lowest share, the sheet goes away.
constexpr double kDismissBelow = 0.15;

QRect globalArea(const QWidget* window) {
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

} // namespace bottom_sheet_detail

BottomSheet::BottomSheet(QWidget* over, const QString& objectName, Heights heights)
    : QDialog(over ? over->window() : nullptr), _window(over ? over->window() : nullptr), _heights(heights),
      _share(heights.initial) {
    setObjectName(objectName);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setStyleSheet(QStringLiteral("#%1 { background: palette(window); border-top: 1px solid palette(mid); }")
                      .arg(objectName));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    _handle = new QWidget(this);
    _handle->setObjectName(QStringLiteral("sheetHandle"));
    _handle->setFixedHeight(22);
    _handle->setCursor(Qt::SizeVerCursor);
    auto* handleRow = new QHBoxLayout(_handle);
    handleRow->setContentsMargins(0, 9, 0, 9);
    auto* grip = new QWidget(_handle);
    grip->setFixedSize(36, 4);
    grip->setStyleSheet(QStringLiteral("background: palette(mid); border-radius: 2px;"));
    grip->setAttribute(Qt::WA_TransparentForMouseEvents);
    handleRow->addStretch(1);
    handleRow->addWidget(grip);
    handleRow->addStretch(1);
    _handle->installEventFilter(this);
    layout->addWidget(_handle);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("sheetScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(_scroll);
    content->setObjectName(QStringLiteral("sheetBody"));
    _body = new QVBoxLayout(content);
    _body->setContentsMargins(20, 4, 20, 12);
    _body->setSpacing(12);
    _scroll->setWidget(content);
    layout->addWidget(_scroll, 1);

    _footer = new QVBoxLayout();
    _footer->setContentsMargins(20, 8, 20, 16);
    layout->addLayout(_footer);

    if (_window) {
        _window->installEventFilter(this);
        _scrim = new QWidget(_window);
        _scrim->setObjectName(QStringLiteral("sheetScrim"));
        _scrim->setAttribute(Qt::WA_StyledBackground);
        _scrim->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 82);"));
        _scrim->hide();
    }
}

BottomSheet::~BottomSheet() {
    delete _scrim.data();
}

void BottomSheet::setHeightShare(double share) {
    _share = std::clamp(share, _heights.lowest, _heights.highest);
    place();
}

void BottomSheet::stepAside() {
    hide();
}

void BottomSheet::comeBack() {
    show();
    raise();
    activateWindow();
}

void BottomSheet::reject() {
    if (!_heldOpen)
        QDialog::reject();
}

void BottomSheet::closeEvent(QCloseEvent* event) {
    if (_heldOpen)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void BottomSheet::showEvent(QShowEvent* event) {
    place();
    if (_scrim) {
        _scrim->setGeometry(_window->rect());
        _scrim->raise();
        _scrim->show();
    }
    QDialog::showEvent(event);
}

void BottomSheet::hideEvent(QHideEvent* event) {
    if (_scrim)
        _scrim->hide();
    QDialog::hideEvent(event);
}

void BottomSheet::place() {
    using namespace bottom_sheet_detail;
    if (!_window)
        return;
    const QRect area = globalArea(_window);
    const int width = std::min(area.width(), kMaxWidth);
    const int height = int(std::lround(area.height() * _share));
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() - height, width, height);
}

void BottomSheet::dragTo(int globalY, bool released) {
    using namespace bottom_sheet_detail;
    if (!_window || _window->height() <= 0)
        return;
    const QRect area = globalArea(_window);
    const double share = double(area.y() + area.height() - globalY) / area.height();
    if (released && share < _heights.lowest - kDismissBelow && !_heldOpen) {
        reject();
        return;
    }
    setHeightShare(share);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _window && (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (_scrim)
            _scrim->setGeometry(_window->rect());
        if (isVisible())
            place();
    } else if (watched == _handle) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            _dragging = mouse->button() == Qt::LeftButton;
            return _dragging;
        case QEvent::MouseMove:
            if (_dragging)
                dragTo(mouse->globalPosition().toPoint().y(), false);
            return _dragging;
        case QEvent::MouseButtonRelease:
            if (_dragging) {
                _dragging = false;
                dragTo(mouse->globalPosition().toPoint().y(), true);
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tamvoria
