// The bottom sheet: a frameless window along the bottom of its window, as a
// menu dismissed by a press outside it or as a modal working sheet with its
// dimming and drag handle.
#include "presentation/widgets/common/bottom_sheet.h"

#include "core/theme/app_theme.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/outside_press_dismissal.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace bottom_sheet_detail {

// Released this far below the lowest share, a working sheet goes away.
constexpr double kDismissBelow = 0.15;

QRect globalArea(const QWidget* window) {
    return QRect(window->mapToGlobal(QPoint(0, 0)), window->size());
}

} // namespace bottom_sheet_detail

BottomSheet::BottomSheet(QWidget* anyWidget, const QString& title)
    : QDialog(anyWidget ? anyWidget->window() : nullptr), _origin(anyWidget) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Not a Qt popup: Qt would close it when the application is deactivated
    // for a moment, or on a press in a dialog the menu opened itself.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    takeKeysWhileShown(this);
    new OutsidePressDismissal(this, [this] { reject(); });
    if (anyWidget)
        setLayoutDirection(anyWidget->layoutDirection());
    styleAs(QStringLiteral("bottomSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 8, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(makeHandle(), 0, Qt::AlignHCenter);
    if (!title.isEmpty()) {
        auto* heading = styledLabel(title, TextStyle::titleLarge, this, QColor(), QStringLiteral("sheetTitle"));
        QFont font = heading->font();
        font.setBold(true);
        heading->setFont(font);
        layout->addWidget(heading);
    }
    _body = new QVBoxLayout();
    _body->setSpacing(8);
    layout->addLayout(_body);
    installEventFilter(this); // its layout requests: the content changed
}

BottomSheet::BottomSheet(QWidget* over, const QString& objectName, Heights heights)
    : QDialog(over ? over->window() : nullptr), _working(true), _window(over ? over->window() : nullptr),
      _origin(over), _heights(heights), _share(heights.initial) {
    setAttribute(Qt::WA_DeleteOnClose);
    // Not modal: the window behind a modal sheet never sees a press, so a
    // press on the dimmed window could not close it. The outside-press check
    // takes every press outside the sheet instead, and the sheet keeps the
    // keys (see eventFilter).
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    takeKeysWhileShown(this);
    new OutsidePressDismissal(this, [this] {
        // Held open by a write, it stays in front; the press goes nowhere either way.
        if (_heldOpen)
            takeFront();
        else
            reject();
    });
    styleAs(objectName);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The whole strip above the body is the handle, so it is easy to catch.
    auto* strip = new QWidget(this);
    strip->setFixedHeight(22);
    strip->setCursor(Qt::SizeVerCursor);
    auto* stripLayout = new QVBoxLayout(strip);
    stripLayout->setContentsMargins(0, 9, 0, 9);
    QWidget* grip = makeHandle();
    grip->setAttribute(Qt::WA_TransparentForMouseEvents);
    stripLayout->addWidget(grip, 0, Qt::AlignHCenter);
    _handle = strip;
    _handle->installEventFilter(this);
    layout->addWidget(_handle);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("sheetScroll"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget(_scroll);
    content->setObjectName(QStringLiteral("sheetBody"));
    if (_heights.fitContent)
        content->installEventFilter(this); // its layout requests: the content changed height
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

void BottomSheet::styleAs(const QString& objectName) {
    setObjectName(objectName);
    setStyleSheet(QStringLiteral("#%1, #%1 #sheetBody { background: %2; }"
                                 " #%1 { border-top-left-radius: 16px; border-top-right-radius: 16px; }")
                      .arg(objectName, cssColor(AppTheme::current().colors.card)));
}

QWidget* BottomSheet::makeHandle() {
    auto* handle = new QFrame(this);
    handle->setObjectName(QStringLiteral("sheetHandle"));
    handle->setFixedSize(32, 4);
    handle->setStyleSheet(
        QStringLiteral("#sheetHandle { background: %1; border-radius: 2px; }").arg(cssColor(mutedTextColor(this))));
    return handle;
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
    takeFront();
}

void BottomSheet::takeFront() {
    if (!isVisible())
        return;
    raise();
    activateWindow();
}

void BottomSheet::setVisible(bool visible) {
    // Never modal (open() would make it so): a press on the window behind must
    // reach the outside-press check, or the dimming, instead of being dropped.
    if (visible && windowModality() != Qt::NonModal)
        setWindowModality(Qt::NonModal);
    QDialog::setVisible(visible);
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

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    // A field's Enter that opened a question over the sheet comes here after
    // the field: it must not answer that question.
    if (!pressOwnDefaultButton(this, event))
        QDialog::keyPressEvent(event);
}

void BottomSheet::showEvent(QShowEvent* event) {
    if (_working) {
        place();
        if (_scrim) {
            _scrim->setGeometry(_window->rect());
            _scrim->raise();
            _scrim->show();
        }
    }
    QDialog::showEvent(event);
    if (!_working) {
        place();
        // Keys (Escape) go to the menu, as they went to the popup it was.
        raise();
        activateWindow();
    }
}

void BottomSheet::hideEvent(QHideEvent* event) {
    if (_scrim)
        _scrim->hide();
    QDialog::hideEvent(event);
}

void BottomSheet::place() {
    using namespace bottom_sheet_detail;
    if (!_working) {
        // As high as the content, along the bottom of its stand.
        if (parentWidget()) {
            const QRect area = this->area();
            const int width = std::min(area.width(), kMaxWidth);
            const int height =
                std::min(area.height(), heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height());
            setGeometry(area.x() + (area.width() - width) / 2, area.bottom() - height + 1, width, height);
        }
        return;
    }
    if (!_window)
        return;
    const QRect area = this->area();
    const int width = std::min(area.width(), kMaxWidth);
    int height = int(std::lround(area.height() * _share));
    if (_heights.fitContent)
        height = std::min(contentHeight(), int(std::lround(area.height() * _heights.highest)));
    setGeometry(area.x() + (area.width() - width) / 2, area.y() + area.height() - height, width, height);
}

QRect BottomSheet::area() const {
    using namespace bottom_sheet_detail;
    // Beside another pane, a page's sheet belongs to its pane: over the whole
    // window it would stand across the other pane's page.
    const QWidget* place = _origin ? ownWidthPlace(_origin) : nullptr;
    if (place && place->isVisible())
        return globalArea(place);
    const QWidget* window = _working ? _window.data() : parentWidget();
    return window ? globalArea(window) : QRect();
}

int BottomSheet::contentHeight() const {
    QWidget* content = _scroll->widget();
    const int body = content->hasHeightForWidth() ? content->heightForWidth(_scroll->viewport()->width())
                                                  : content->sizeHint().height();
    return _handle->sizeHint().height() + body + _footer->sizeHint().height();
}

void BottomSheet::dragTo(int globalY, bool released) {
    using namespace bottom_sheet_detail;
    const QRect area = this->area();
    if (!_window || area.height() <= 0)
        return;
    const double share = double(area.y() + area.height() - globalY) / area.height();
    if (released && share < _heights.lowest - kDismissBelow && !_heldOpen) {
        reject();
        return;
    }
    if (_heights.fitContent) {
        if (released)
            place();
        return;
    }
    setHeightShare(share);
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (_working && watched == _window && event->type() == QEvent::WindowActivate && isVisible()) {
        // The window behind never takes the keys while the sheet is over it,
        // as a modal sheet's window would not.
        QMetaObject::invokeMethod(this, &BottomSheet::takeFront, Qt::QueuedConnection);
        return false;
    }
    if (!_working && watched == this && event->type() == QEvent::LayoutRequest) {
        // A menu keeps its width and stands on the window's foot whatever it shows.
        if (isVisible())
            QMetaObject::invokeMethod(this, &BottomSheet::place, Qt::QueuedConnection);
    } else if (_scroll && watched == _scroll->widget() && event->type() == QEvent::LayoutRequest) {
        if (isVisible())
            QMetaObject::invokeMethod(this, &BottomSheet::place, Qt::QueuedConnection);
    } else if (_working && watched == _window &&
               (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
        if (_scrim)
            _scrim->setGeometry(_window->rect());
        if (isVisible())
            place();
    } else if (_handle && watched == _handle) {
        // The handle gets paint, enter and resize events too: only mouse events are cast.
        const auto mouse = [event] { return static_cast<QMouseEvent*>(event); };
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            _dragging = mouse()->button() == Qt::LeftButton;
            return _dragging;
        case QEvent::MouseMove:
            if (_dragging)
                dragTo(mouse()->globalPosition().toPoint().y(), false);
            return _dragging;
        case QEvent::MouseButtonRelease:
            if (_dragging) {
                _dragging = false;
                dragTo(mouse()->globalPosition().toPoint().y(), true);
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
