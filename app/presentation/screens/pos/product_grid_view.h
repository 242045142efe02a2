// pos::ProductGridView: the counter's product cards, drawn by one view over
// the filtered catalogue (no widget per product), laid out by the grid
// metrics at the view's width and painted only where they show. A card shows
// the product's picture or its letter, its name, its stock or unit, its price
// and, while the cart holds it, a badge with the count; the selected card has
// a heavy border. A click on a card reports a tap (not on a card that is out
// of stock); holding the button down or the context menu asks for the
// product's details. Each card is drawn once into a picture kept while
// nothing it shows changes, so scrolling only copies pictures. The view never
// takes the keyboard focus, so the scanner
// or search field keeps it. The selection is the screen's: the view draws it
// and scrolls it into view.
#pragma once

#include "core/models/filtered_list_model.h"
#include "presentation/screens/pos/pos_grid_metrics.h"
#include "providers/pos/pos_stock_guard.h"
#include "providers/pos/product_catalogue.h"

#include <QAbstractScrollArea>
#include <QCache>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

#include <functional>

class QVariantAnimation;

namespace tamvoria::pos {

class ProductPictures;

class ProductGridView final : public QAbstractScrollArea {
    Q_OBJECT
  public:
    struct Look {
        bool desktop = true;
        double textScale = 1.0;
        QString screenCurrency; // the company's; a price in another, or before it is known, carries its label
        QLocale locale;
        std::function<QString(const QString& unit)> unitLabel;
    };

    explicit ProductGridView(ProductPictures* pictures, QWidget* parent = nullptr);
    ~ProductGridView() override;

    // The cards are the filter's rows; `source` is the catalogue's model under it.
    void setModels(FilteredListModel* filter, const ProductCatalogue::Model* source);

    void setLook(Look look);
    const Look& look() const { return _look; }
    void setCartFigures(QHash<QString, InCart> figures);

    int count() const;
    // The product of the card at `index` (0 .. count() - 1).
    std::shared_ptr<const Product> productAt(int index) const;
    // -1: none.
    int selectedIndex() const { return _selected; }
    void setSelectedIndex(int index);

    PosGridMetrics metrics() const;
    // The card's rectangle in the viewport, mirrored in a right-to-left layout.
    QRect cardRect(int index) const;
    int indexAt(const QPoint& viewportPoint) const;
    // After the next layout: the selected card scrolled into view, over 120 ms.
    void scrollToSelected();
    bool isScrolling() const;
    // How many cards are kept drawn, and the room they take.
    int keptCards() const { return int(_cards.count()); }
    int keptCardsKib() const { return int(_cards.totalCost()); }

    static constexpr int kLongPressMs = 500;
    // Room around a card for its border and the selected card's shadow.
    static constexpr int kCardMargin = 4;
    // How many screens of drawn cards are kept for scrolling back and forth.
    static constexpr int kScreensOfCardsKept = 4;
    static constexpr int kLeastCardsKib = 4 * 1024;
    static constexpr int kScrollMs = 120;

  signals:
    void cardTapped(int index);
    void detailsRequested(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    void relayout();
    // The card drawn once and kept while nothing it shows changes.
    QPixmap cardPixmap(int index, const QSize& size);
    // `product` is the card's, made once by the caller from the kept row.
    void paintCard(QPainter& p, int index, const Product& product, const QRect& rect, const QImage* image);
    void scrollNow();

    QPointer<FilteredListModel> _filter;
    const ProductCatalogue::Model* _source = nullptr;
    QPointer<ProductPictures> _pictures;
    Look _look;
    QHash<QString, InCart> _cart;
    int _selected = -1;
    // A press waiting to become a tap or, held, a details request.
    int _pressed = -1;
    QPoint _pressPoint;
    QTimer _longPress;
    // A product's card as last drawn, with a digest of what it showed.
    struct DrawnCard {
        size_t shows = 0;
        QPixmap pixmap;
    };
    // Keyed by product alone: a card drawn again (its stock or cart count
    // changed with a sale) replaces the old picture rather than sitting
    // beside it until the room runs out.
    QCache<QString, DrawnCard> _cards;
    int _lookVersion = 0;
    QVariantAnimation* _scroll = nullptr;
};

} // namespace tamvoria::pos
