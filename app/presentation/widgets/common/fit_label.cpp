// The shrinking label.
#include "presentation/widgets/common/fit_label.h"

#include <QEvent>
#include <QFontMetrics>

namespace tamvoria {

namespace {
constexpr int kFitLabelFloor = 10;
}

QFont fontFittingWidth(const QFont& full, const QString& text, int width) {
    QFont f = full;
    if (f.pixelSize() <= 0)
        f.setPixelSize(QFontMetrics(f).height());
    // Measured as eliding measures, so that a text said to fit is never cut.
    while (f.pixelSize() > kFitLabelFloor && QFontMetrics(f).elidedText(text, Qt::ElideRight, width) != text)
        f.setPixelSize(f.pixelSize() - 1);
    return f;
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

int FitLabel::fullWidth() const {
    const QMargins margins = contentsMargins();
    // One pixel over the advance: eliding measures the text in fractions of one.
    return QFontMetrics(_full).horizontalAdvance(text()) + 1 + margins.left() + margins.right() + 2 * margin();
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
    const QFont f = fontFittingWidth(_full, text(), contentsRect().width());
    _fitting = true;
    setFont(f);
    _fitting = false;
}

} // namespace tamvoria
