// The shrinking label.
#include "presentation/widgets/common/fit_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace tamvoria {

namespace {
constexpr int kFitLabelFloor = 10;
}

FitLabel::FitLabel(const QString& text, const QFont& font, QWidget* parent)
    : QLabel(text, parent), _full(font) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    if (_full.pixelSize() <= 0)
        _full.setPixelSize(QFontMetrics(_full).height());
    setFont(_full);
}

void FitLabel::setFullFont(const QFont& font) {
    _full = font;
    fit();
}

void FitLabel::setFitText(const QString& text) {
    setText(text);
    fit();
}

QSize FitLabel::minimumSizeHint() const {
    // It may be given any width: the text shrinks instead of cutting.
    QFont smallest = _full;
    smallest.setPixelSize(kFitLabelFloor);
    return QSize(QFontMetrics(smallest).horizontalAdvance(QStringLiteral("0")) * 3,
                 QFontMetrics(_full).height());
}

void FitLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

void FitLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange && !_fitting)
        _full = font();
}

void FitLabel::fit() {
    QFont f = _full;
    const int available = contentsRect().width();
    while (f.pixelSize() > kFitLabelFloor && QFontMetrics(f).horizontalAdvance(text()) > available)
        f.setPixelSize(f.pixelSize() - 1);
    _fitting = true;
    setFont(f);
    _fitting = false;
}

} // namespace tamvoria
