// What the stock screens share: the screen's top bar with the way back only
// when there is a screen to go back to, and the column it tops; a loading
// page; a centred text page; a small coloured chip; a list of painted cards
// and the pages of a list that follows a provider.
#pragma once

#include "core/theme/app_icons.h"
#include "presentation/widgets/common/screen_app_bar.h"

#include <QColor>
#include <QRect>
#include <QStackedWidget>
#include <QString>

#include <exception>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QLabel;
class QListView;
class QPainter;
class QStyleOptionViewItem;
class QVBoxLayout;
class QWidget;

namespace tamvoria {

class AppRouter;
template <class Row, class Key> class KeyedListModel;
template <class T> class AsyncValue;

ScreenAppBar* stockAppBar(AppRouter& router, const QString& title, QWidget* parent);
// The screen's column: its own background, no margins, `bar` on top; the
// screen adds the rest.
QVBoxLayout* stockScreenColumn(QWidget* screen, QWidget* bar);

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

// The body of a screen listing what a provider follows: a loading page until
// the first value, the error page (named errorName) when the list failed with
// nothing to show, `empty` when it has no rows, or `list`.
class FollowedListPages final : public QStackedWidget {
  public:
    FollowedListPages(const QString& errorName, QWidget* empty, QWidget* list, QWidget* parent);

    // Shows the value's page, its rows put in `model` (the error after
    // errorPrefix); false while the first value is still awaited.
    template <class Row, class Key>
    bool showValue(KeyedListModel<Row, Key>& model, const AsyncValue<std::vector<Row>>& value,
                   const QString& errorPrefix = QString()) {
        if (!value.hasValue()) {
            if (value.hasError())
                showError(errorPrefix, value.error());
            return value.hasError();
        }
        model.replaceRows(value.value());
        showRows(!value.value().empty());
        return true;
    }

  private:
    void showError(const QString& prefix, const std::exception_ptr& error);
    void showRows(bool any);

    QLabel* _error = nullptr;
};

} // namespace tamvoria
