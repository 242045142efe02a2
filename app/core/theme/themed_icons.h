// Icons painted in a colour role of the theme rather than a fixed colour: a
// label's pixmap or a button's icon, drawn again whenever the theme or the
// reading direction changes, so a screen built under one theme never keeps
// the other's colours. Icons that point along the reading direction (the
// log-out arrow) are mirrored in right-to-left layouts.
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>

class QAbstractButton;
class QLabel;
class QWidget;

namespace tamvoria {

enum class IconTone { onSurface, muted, primary, onPrimaryContainer, error };

// The tone's colour in the theme applied now.
QColor iconToneColor(IconTone tone);

// Whether the glyph points along the reading direction and is mirrored in right-to-left layouts.
bool isDirectionalIcon(AppIcon icon);
// The glyph in the colour, mirrored when directional and `direction` is right to left.
QPixmap directionalPixmap(AppIcon icon, int size, const QColor& color, Qt::LayoutDirection direction);

// A label showing the icon in the tone; it keeps following the theme.
QLabel* themedIconLabel(AppIcon icon, int size, IconTone tone, QWidget* parent);
// Gives a label or a button the icon in the tone, and keeps it following the theme.
void setThemedIcon(QWidget* target, AppIcon icon, int size, IconTone tone);

} // namespace tamvoria
