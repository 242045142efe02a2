// The pieces of screen chrome the contact and debt screens share: the narrow
// title bar with its icon actions, the floating button of a narrow layout,
// and the centred states of a list area (spinner, message, empty state).
#pragma once

#include "core/theme/app_icons.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QPushButton;
class QTabBar;
class QToolButton;
class QWidget;

namespace tamvoria {

// A flat 44 x 44 icon button with its tooltip.
QToolButton* barIconButton(AppIcon icon, const QColor& color, const QString& objectName, const QString& tooltip,
                           QWidget* parent);
// "appBar": an optional leading control, the title ("appBarTitle") and the actions at the end.
QWidget* narrowTitleBar(const QString& title, QWidget* leading, const std::vector<QWidget*>& actions,
                        QWidget* parent);
// The extended floating button of a narrow layout, in the primary colour.
QPushButton* floatingButton(const QString& text, AppIcon icon, const QString& objectName, QWidget* parent);
// Keeps the button 16 pixels off the host's bottom corner at the end of the reading direction.
void placeFloating(QPushButton* button, QWidget* host);

// A strip of tabs underlined in the primary colour, filling its width.
QTabBar* underlineTabs(const QStringList& labels, const QString& objectName, QWidget* parent);

// A centred spinner.
QWidget* spinnerState(QWidget* parent, const QString& objectName);
// A centred muted message under an optional large icon ("stateText" holds the text).
QWidget* messageState(const QString& text, std::optional<AppIcon> icon, QWidget* parent,
                      const QString& objectName);

} // namespace tamvoria
