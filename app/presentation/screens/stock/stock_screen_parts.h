// What the stock screens share: the screen's top bar with the way back only
// when there is a screen to go back to; a loading page; a centred text page;
// a small coloured chip; a list of painted cards.
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/widgets/common/screen_app_bar.h"

#include <QColor>
#include <QRect>
#include <QString>

#include <functional>

class QAbstractItemModel;
class QLabel;
class QListView;
class QPainter;
class QStyleOptionViewItem;
class QWidget;

namespace tamvoria {

class AppRouter;

ScreenAppBar* stockAppBar(AppRouter& router, const QString& title, QWidget* parent);

QWidget* loadingPage();
// A page with a centred text (plain, wrapping); `text` receives its label.
QWidget* centredTextPage(const QString& objectName, QLabel** text, const QColor& color = QColor());
// A list of cards its own delegate paints, over `model`: no frame, no
// selection, scrolled by pixel on a transparent background; a click opens the
// card's row when onOpen is given.
QListView* paintedCardList(const QString& objectName, QAbstractItemModel* model,
                           std::function<void(int row)> onOpen = {});
// Paints a card's surface in a list row, lit under the pointer; returns the card.
QRect paintCardSurface(QPainter* painter, const QStyleOptionViewItem& option);
QLabel* toneChip(const QString& text, const QColor& tone, const QString& objectName, QWidget* parent);

} // namespace tamvoria
