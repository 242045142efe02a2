// The snack bar: a rounded coloured frame with a wrapped label, kept at the
// foot of its window as the window resizes, closed by a timer.
#include "presentation/widgets/snack_bar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace tamvoria {

namespace snack_bar_detail {

constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;

QString background(MessageTone tone) {
    switch (tone) {
    case MessageTone::success:
        return QStringLiteral("#2E7D32");
    case MessageTone::warning:
        return QStringLiteral("#E65100");
    case MessageTone::error:
        return QStringLiteral("#C62828");
    case MessageTone::info:
        break;
    }
    return QStringLiteral("#323232");
}

} // namespace snack_bar_detail

SnackBar::SnackBar(QWidget* window, const ScreenMessage& message) : QFrame(window), _tone(message.tone) {
    setObjectName(QStringLiteral("snackBar"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QFrame#snackBar { background: %1; border-radius: 8px; }"
                                 "QLabel { color: white; background: transparent; }")
                      .arg(snack_bar_detail::background(message.tone)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    _label = new QLabel(message.text, this);
    _label->setObjectName(QStringLiteral("snackBarText"));
    _label->setWordWrap(true);
    _label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(_label);
    window->installEventFilter(this);
    place();
    raise();
    QFrame::show();
    QTimer::singleShot(message.durationMs, this, &QWidget::close);
}

SnackBar* SnackBar::show(QWidget* anyWidget, const ScreenMessage& message) {
    QWidget* window = anyWidget->window();
    if (SnackBar* old = current(window))
        old->close();
    return new SnackBar(window, message);
}

SnackBar* SnackBar::current(QWidget* anyWidget) {
    for (SnackBar* bar : anyWidget->window()->findChildren<SnackBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            return bar;
    return nullptr;
}

QString SnackBar::text() const {
    return _label->text();
}

void SnackBar::place() {
    QWidget* window = parentWidget();
    const int width = std::min(snack_bar_detail::kMaxWidth, window->width() - 2 * snack_bar_detail::kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((window->width() - width) / 2, window->height() - height - snack_bar_detail::kMargin, width,
                height);
}

bool SnackBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

} // namespace tamvoria
