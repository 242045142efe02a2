// The message bar: dark, rounded, white text, hidden again by its timer.
#include "presentation/widgets/common/message_bar.h"

namespace tamvoria {

MessageBar::MessageBar(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("messageBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("QLabel#messageBar { background: rgba(50, 50, 50, 235); color: white;"
                                 " border-radius: 8px; padding: 12px 16px; }"));
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &QWidget::hide);
}

void MessageBar::showMessage(const QString& text, int milliseconds) {
    setText(text);
    show();
    raise();
    _timer.start(milliseconds);
}

} // namespace tamvoria
