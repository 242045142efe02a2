// The eliding label.
#include "presentation/widgets/common/elided_label.h"

#include "core/utils/bidi_text.h"

#include <QGuiApplication>

namespace tamvoria {

QString elidedWithWholeCodes(const QString& text, const QFontMetrics& metrics, int width) {
    const QString elided = metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    const QChar ellipsis(0x2026);
    if (elided == text || !elided.endsWith(ellipsis) || !text.startsWith(elided.chopped(1)))
        return isolatedLtrRuns(elided);
    const qsizetype kept = wholeLtrRunsCut(text, elided.size() - 1);
    return isolatedLtrRuns(text.left(kept)) + ellipsis;
}

ElidedLabel::ElidedLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Leading by the layout, not by the text: an Arabic name lines up with the
    // rest of an English screen.
    const bool rtl =
        (parent ? parent->layoutDirection() : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
    setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft));
    setFullText(text);
}

void ElidedLabel::setFullText(const QString& text) {
    _full = text;
    setToolTip(text);
    elide();
}

QSize ElidedLabel::minimumSizeHint() const {
    return QSize(fontMetrics().horizontalAdvance(QStringLiteral("…")) * 3,
                 QLabel::minimumSizeHint().height());
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    // The text keeps its own direction (its first strong letter) inside a
    // screen of the other: an Arabic description with a number in it reads
    // the same on an English screen; the codes inside it keep their order
    // ("Reversal of JV-000006: شيك مرتجع").
    setText(QChar(0x2068) + elidedWithWholeCodes(_full, fontMetrics(), contentsRect().width()) + QChar(0x2069));
}

} // namespace tamvoria
