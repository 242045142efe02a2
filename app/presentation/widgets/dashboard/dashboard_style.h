// The colours the dashboard's cards share and the small pieces they are drawn
// with: the named colours of the quick actions and alerts, the theme's error
// container and highest surface (tinted frames and weights: tinted_frame.h).
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/widgets/common/tinted_frame.h"

#include <QColor>
#include <QString>

class QFrame;
class QLabel;
class QWidget;

namespace tamvoria {

namespace dashboard_colors {
inline const QColor green{0x4C, 0xAF, 0x50};
inline const QColor red{0xF4, 0x43, 0x36};
inline const QColor blue{0x21, 0x96, 0xF3};
inline const QColor indigo{0x3F, 0x51, 0xB5};
inline const QColor orange{0xFF, 0x98, 0x00};
inline const QColor teal{0x00, 0x96, 0x88};
inline const QColor amber{0xFF, 0xC1, 0x07};
inline const QColor grey{0x9E, 0x9E, 0x9E};
// The metric cards' own greens and reds.
inline const QColor gain{0x06, 0x76, 0x47};
inline const QColor loss{0xB9, 0x38, 0x15};
} // namespace dashboard_colors

bool dashboardDarkTheme();
QColor errorContainerColor();
// The raised surface tooltips sit on.
QColor highestSurfaceColor();
QColor cardColor();
// A 12 x 12 rounded square of a legend, named `name`.
QWidget* legendSquare(const QColor& color, const QString& name, QWidget* parent);
// A chart card without data: `height` high, the icon and the muted text centred.
void fillEmptyChartCard(QFrame* card, AppIcon icon, const QString& text, int height);

} // namespace tamvoria
