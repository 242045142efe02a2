// The message bar: dark, rounded, white text, hidden again by its timer.
#include "presentation/widgets/common/message_bar.h"

#include <QFontMetrics>

#include <algorithm>

namespace tamvoria {

namespace message_bar_detail {
constexpr int kMinimumTextWidth = 120;
} // namespace message_bar_detail

MessageBar::MessageBar(QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("messageBar"));
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setAlignment(Qt::AlignCenter);
    // The room around the text is the label's own margin, so every size it
    // reports counts it; the style sheet only paints.
    setContentsMargins(16, 12, 16, 12);
    setStyleSheet(QStringLiteral("QLabel#messageBar { background: rgba(50, 50, 50, 235); color: white;"
                                 " border-radius: 8px; }"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    hide();
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &QWidget::hide);
}

void MessageBar::showMessage(const QString& text, int milliseconds) {
    setText(text);
    updateGeometry();
    show();
    raise();
    _timer.start(milliseconds);
}

int MessageBar::preferredWidth() const {
    const QMargins m = contentsMargins();
    const int oneLine = QFontMetrics(font()).boundingRect(text()).width() + 2;
    const int natural = std::max(oneLine, message_bar_detail::kMinimumTextWidth) + m.left() + m.right();
    return std::min(natural, maximumWidth());
}

int MessageBar::heightForWidth(int width) const {
    return QLabel::heightForWidth(std::min(width, preferredWidth()));
}

QSize MessageBar::sizeHint() const {
    const int width = preferredWidth();
    return {width, heightForWidth(width)};
}

QSize MessageBar::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    const int width = message_bar_detail::kMinimumTextWidth + m.left() + m.right();
    return {width, QFontMetrics(font()).lineSpacing() + m.top() + m.bottom()};
}

} // namespace tamvoria
