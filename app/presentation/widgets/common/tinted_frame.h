// Two style pieces the dashboard's cards, the books screens and the sheets
// share: a rounded frame filled with a colour, and a label's font weight.
#pragma once

#include "presentation/widgets/common/screen_parts.h"

#include <QColor>
#include <QLabel>
#include <QWidget>

namespace tamvoria {

// A rounded frame filled with `fill`, with an optional 1 px outline, named by
// objectName (set first) so the rule stays on the frame and off its children.
inline void setTintedFrame(QWidget* frame, const QColor& fill, int radius, const QColor& outline = QColor()) {
    frame->setAttribute(Qt::WA_StyledBackground);
    const QString border =
        outline.isValid() ? QStringLiteral("1px solid ") + cssColor(outline) : QStringLiteral("none");
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3; border-radius: %4px; }")
                             .arg(frame->objectName(), cssColor(fill), border)
                             .arg(radius));
}

// The label, its font set to the given weight.
inline QLabel* withWeight(QLabel* label, int weight) {
    QFont font = label->font();
    font.setWeight(QFont::Weight(weight));
    label->setFont(font);
    return label;
}

} // namespace tamvoria
