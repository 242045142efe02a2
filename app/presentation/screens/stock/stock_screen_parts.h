// What the stock screens share: the screen's top bar with the way back only
// when there is a screen to go back to; a loading page; a centred text page;
// a small coloured chip; an icon button of a title bar.
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/widgets/common/screen_app_bar.h"

#include <QColor>
#include <QString>

class QLabel;
class QToolButton;
class QWidget;

namespace tamvoria {

class AppRouter;

ScreenAppBar* stockAppBar(AppRouter& router, const QString& title, QWidget* parent);
QToolButton* titleBarAction(AppIcon icon, const QString& tooltip, const QString& name, QWidget* parent);

QWidget* loadingPage();
// A page with a centred text (plain, wrapping); `text` receives its label.
QWidget* centredTextPage(const QString& objectName, QLabel** text, const QColor& color = QColor());
QLabel* toneChip(const QString& text, const QColor& tone, const QString& objectName, QWidget* parent);

} // namespace tamvoria
