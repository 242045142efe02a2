// The product grid: layout, painting of the cards, and the mouse.
#include "presentation/screens/pos/product_grid_view.h"

#include "core/config/currencies.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "core/utils/product_packaging_utils.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/screens/pos/product_pictures.h"
#include "presentation/widgets/common/fit_label.h"

#include <QContextMenuEvent>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QVariantAnimation>

#include <cmath>

namespace tamvoria::pos {

namespace product_grid_detail {

// These two colours are fixed, while the other text colours of a card come from the current theme.
const QColor kOutOfStock(0xB4, 0x23, 0x18);
const QColor kLowStock(0xB5, 0x47, 0x08);

// A weight of -1 keeps the weight of the style. The size is rounded to whole pixels: 14 at a scale
// of 1.25 gives 17.5 and so 18.
QFont scaledFont(TextStyle style, double scale, int weight = -1) {
    QFont f = AppFonts::font(style);
    // pixelSize() is -1 for a font set in points, and such a font is left unscaled. The floor of 1
    // is there because Qt rejects a pixel size of 0.
    if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, int(std::lround(f.pixelSize() * scale))));
    if (weight >= 0)
        f.setWeight(QFont::Weight(weight));
    return f;
}

// Up to `maxLines` lines of `text` wrapped into `rect`, the last one cut with
// an ellipsis when text remains; returns the height used.
int drawWrapped(QPainter& p, const QRect& rect, const QString& text, const QFont& font, int maxLines,
                double lineHeight, Qt::LayoutDirection direction) {
    const QFontMetricsF fm(font);
    // Only the width and top of `rect` count here; its height is not checked, so the caller must
    // choose a `maxLines` that fits.
    const double step = std::max(fm.height(), font.pixelSize() * lineHeight);
    // QTextLayout serves only to find where the lines break. The pieces are drawn one by one
    // further down, since the last one may need an ellipsis that the layout would not add.
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignLeading);
    option.setTextDirection(direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    struct Piece {
        int start;
        int length;
    };
    std::vector<Piece> pieces;
    while (int(pieces.size()) < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        pieces.push_back({line.textStart(), line.textLength()});
    }
    layout.endLayout();
    p.setFont(font);
    // AlignAbsolute stops the painter from mirroring left and right a second time, as the side is
    // already chosen from `direction`.
    const int flags = int(Qt::AlignVCenter) |
                      int(direction == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                      int(Qt::AlignAbsolute) | Qt::TextSingleLine;
    double y = rect.top();
    for (size_t i = 0; i < pieces.size(); ++i) {
        QString part = text.mid(pieces[i].start, pieces[i].length).trimmed();
        // The last piece is elided from its start to the end of the whole text, not just to its
        // own break. With 20 characters and a last piece covering 8 to 15, characters 8 to 20 go
        // to elidedText, which cuts them to the width.
        if (i + 1 == pieces.size() && pieces[i].start + pieces[i].length < text.size())
            part = fm.elidedText(text.mid(pieces[i].start).trimmed(), Qt::ElideRight, rect.width());
        p.drawText(QRectF(rect.left(), y, rect.width(), step), flags, part);
        y += step;
    }
    return int(std::ceil(y - rect.top()));
}

// Fills `size` completely and crops the overflow evenly on both sides. A 300x300 image for 200x100
// at a ratio of 1 is scaled to 200x200 and copied from y = 50.
QPixmap coverPixmap(const QImage& image, const QSize& size, qreal dpr) {
    const QSize device = (QSizeF(size) * dpr).toSize();
    const QImage scaled = image.scaled(device, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    QPixmap pm = QPixmap::fromImage(scaled.copy((scaled.width() - device.width()) / 2,
                                                (scaled.height() - device.height()) / 2, device.width(),
                                                device.height()));
    // The pixels were counted in device units, so the ratio must be set for the pixmap to be drawn
    // at its logical size.
    pm.setDevicePixelRatio(dpr);
    return pm;
}

} // namespace product_grid_detail

// Wires the three sources of change: the long-press timer, the scroll animation that drives the
// scroll bar, and the pictures that settle later. The cards are not widgets; they are painted on
// the viewport, and their places are worked out from the scroll value on demand.
ProductGridView::ProductGridView(ProductPictures* pictures, QWidget* parent)
    : QAbstractScrollArea(parent), _pictures(pictures) {
    _cards.setMaxCost(kLeastCardsKib); // until the first resize measures the screen
    setObjectName(QStringLiteral("productGrid"));
    // Neither the view nor its viewport takes the focus, so a click on a card leaves the keyboard
    // with the widget that had it.
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    _longPress.setSingleShot(true);
    _longPress.setInterval(kLongPressMs);
    connect(&_longPress, &QTimer::timeout, this, [this] {
        // Clearing `_pressed` here makes the release that follows a long press do nothing, so one
        // press cannot both open the details and tap the card. The count is checked because rows
        // may have gone while the button was held.
        const int index = std::exchange(_pressed, -1);
        if (index >= 0 && index < count())
            emit detailsRequested(index);
    });
    _scroll = new QVariantAnimation(this);
    _scroll->setDuration(kScrollMs);
    _scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(_scroll, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { verticalScrollBar()->setValue(v.toInt()); });
    // A plain repaint is enough when a picture arrives: the key in cardPixmap includes whether
    // there is an image, so the card drawn without one no longer matches.
    if (pictures)
        connect(pictures, &ProductPictures::settled, viewport(), qOverload<>(&QWidget::update));
}

void ProductGridView::setModels(FilteredListModel* filter, const ProductCatalogue::Model* source) {
    // The lambdas below are connected with `this` as their context, so this one call removes them
    // all and the old filter no longer triggers a layout.
    if (_filter)
        disconnect(_filter, nullptr, this, nullptr);
    _filter = filter;
    _source = source;
    _pressed = -1;
    if (filter) {
        const auto changed = [this] { relayout(); };
        connect(filter, &QAbstractItemModel::modelReset, this, changed);
        connect(filter, &QAbstractItemModel::rowsInserted, this, changed);
        connect(filter, &QAbstractItemModel::rowsRemoved, this, changed);
        connect(filter, &QAbstractItemModel::rowsMoved, this, changed);
        connect(filter, &QAbstractItemModel::layoutChanged, this, changed);
        // Changed data leaves the number of rows alone, so the scroll range stands and only the
        // painting is renewed.
        connect(filter, &QAbstractItemModel::dataChanged, this, [this] { viewport()->update(); });
    }
    relayout();
}

ProductGridView::~ProductGridView() = default;

void ProductGridView::setLook(Look look) {
    _look = std::move(look);
    ++_lookVersion; // the unit labels may read otherwise
    relayout();
}

void ProductGridView::setCartFigures(QHash<QString, InCart> figures) {
    // Only the cards shown whose figures changed are painted again (a scan
    // changes one product; the grid shows a few dozen).
    const PosGridMetrics m = metrics();
    const int n = count();
    if (m.rowExtent > 0 && n > 0) {
        const int offset = verticalScrollBar()->value();
        const int firstRow = std::max(0, int((offset - kGridPadding) / m.rowExtent));
        const int lastRow = int((offset + viewport()->height()) / m.rowExtent);
        for (int i = firstRow * m.columns; i < std::min(n, (lastRow + 1) * m.columns); ++i) {
            const QString& id = _source->rowAt(_filter->sourceRowAt(i)).id();
            if (_cart.value(id) != figures.value(id))
                viewport()->update(
                    cardRect(i).adjusted(-kCardMargin, -kCardMargin, kCardMargin, kCardMargin));
        }
    }
    // Replaced only after the loop, which compares the old figures with the new. update() merely
    // queues the painting, so the cards are drawn with the new figures.
    _cart = std::move(figures);
}

// Zero until both models are set. Callers check an index against this count before productAt,
// which uses both pointers without a check.
int ProductGridView::count() const {
    return _filter && _source ? _filter->rowCount() : 0;
}

std::shared_ptr<const Product> ProductGridView::productAt(int index) const {
    return _source->rowAt(_filter->sourceRowAt(index)).sharedProduct();
}

void ProductGridView::setSelectedIndex(int index) {
    if (index == _selected)
        return;
    const int n = count();
    // Both the card losing the selection and the one gaining it are repainted, with the margin
    // that holds the shadow. Either index may be -1 or beyond the rows and is then skipped.
    for (const int changed : {_selected, index})
        if (changed >= 0 && changed < n)
            viewport()->update(
                cardRect(changed).adjusted(-kCardMargin, -kCardMargin, kCardMargin, kCardMargin));
    _selected = index;
}

PosGridMetrics ProductGridView::metrics() const {
    return posGridMetrics(viewport()->width(), _look.desktop, _look.textScale);
}

// Gives the card's place in viewport coordinates, with the scroll offset already taken off. Index
// 7 in 3 columns is row 2, column 1. The place is computed left to right and then mirrored by
// visualRect for a right-to-left layout.
QRect ProductGridView::cardRect(int index) const {
    const PosGridMetrics m = metrics();
    const int row = index / m.columns;
    const int column = index % m.columns;
    const double x = kGridPadding + column * (m.cardWidth + kGridGap);
    const double y = kGridPadding + row * m.rowExtent - verticalScrollBar()->value();
    const QRect logical(int(std::lround(x)), int(std::lround(y)), int(m.cardWidth), int(m.cardHeight));
    return QStyle::visualRect(layoutDirection(), viewport()->rect(), logical);
}

int ProductGridView::indexAt(const QPoint& point) const {
    const PosGridMetrics m = metrics();
    const int n = count();
    if (n == 0 || m.rowExtent <= 0)
        return -1;
    // Only the row is computed from the point; its cards are then tested through cardRect, which
    // takes care of the mirroring. A point in a gap or in the padding lies in no card and gives
    // -1.
    const int firstRow =
        std::max(0, int((point.y() + verticalScrollBar()->value() - kGridPadding) / m.rowExtent));
    for (int i = firstRow * m.columns; i < std::min(n, (firstRow + 1) * m.columns); ++i)
        if (cardRect(i).contains(point))
            return i;
    return -1;
}

void ProductGridView::relayout() {
    const PosGridMetrics m = metrics();
    // Rounds up, so 10 products in 4 columns make (10 + 3) / 4 = 3 rows. The division runs for an
    // empty grid too, so the metrics must give at least one column.
    const int rows = (count() + m.columns - 1) / m.columns;
    // Each row extent includes the gap below the row; the last row has none after it, hence the
    // one gap taken off.
    const double content = rows == 0 ? 0.0 : 2 * kGridPadding + rows * m.rowExtent - kGridGap;
    QScrollBar* bar = verticalScrollBar();
    bar->setRange(0, std::max(0, int(std::ceil(content)) - viewport()->height()));
    bar->setPageStep(viewport()->height());
    bar->setSingleStep(std::max(1, int(m.rowExtent / 3)));
    viewport()->update();
}

void ProductGridView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The cards of a few screens (the one shown and those a page up or down)
    // stay drawn: a card is drawn again whenever its stock or cart count
    // changes, so a fixed room would fill with stale cards over a day of sales.
    const qreal dpr = devicePixelRatioF();
    // Four bytes a pixel, in KiB, the same unit as the cost given when a card is inserted. A
    // viewport of 1280x800 at a ratio of 1 comes to 4000. The 64-bit product avoids overflow.
    const qint64 screenKib =
        qint64(viewport()->width() * dpr) * qint64(viewport()->height() * dpr) * 4 / 1024;
    // Held between kLeastCardsKib and 64 MiB. Lowering the limit makes the cache drop cards at
    // once, and they are drawn again when next painted.
    _cards.setMaxCost(int(std::clamp<qint64>(kScreensOfCardsKept * screenKib, kLeastCardsKib, 64 * 1024)));
    relayout();
}

// There are no child widgets to shift: paintEvent reads the scroll value itself, so the viewport
// is simply painted again.
void ProductGridView::scrollContentsBy(int, int) {
    viewport()->update();
}

void ProductGridView::scrollToSelected() {
    // Waits for the next turn of the event loop, so scrollNow reads the selection and scroll range
    // as they stand after the current changes. With `this` as context the call is dropped if the
    // view is destroyed first.
    QTimer::singleShot(0, this, [this] { scrollNow(); });
}

// Covers only the animated move to the selected card, not scrolling by wheel or bar.
bool ProductGridView::isScrolling() const {
    return _scroll->state() == QAbstractAnimation::Running;
}

void ProductGridView::scrollNow() {
    const PosGridMetrics m = metrics();
    if (!isVisible() || _selected < 0 || m.rowExtent <= 0)
        return;
    QScrollBar* bar = verticalScrollBar();
    // The two paddings cancel out, which puts the target one padding above the card's top edge.
    // With 4 columns and a row extent of 200, index 9 is in row 2 and gives 400; from an offset of
    // 500 the view scrolls up to 400.
    const double top = kGridPadding + (_selected / m.columns) * m.rowExtent - kGridPadding;
    const double offset = bar->value();
    double target = offset;
    if (top < offset) {
        target = top;
    } else {
        // A row below the view is brought up just far enough to show its end and one gap more. A
        // row already in full view causes no movement.
        const double bottom = top + m.rowExtent + kGridGap;
        if (bottom > offset + viewport()->height())
            target = bottom - viewport()->height();
        else
            return;
    }
    const int to = std::clamp(int(std::lround(target)), bar->minimum(), bar->maximum());
    // start() does nothing on a running animation, so it is stopped first; the new move then sets
    // out from wherever the bar has got to.
    _scroll->stop();
    _scroll->setStartValue(bar->value());
    _scroll->setEndValue(to);
    _scroll->start();
}

void ProductGridView::paintEvent(QPaintEvent* event) {
    QPainter p(viewport());
    p.setRenderHint(QPainter::Antialiasing);
    const PosGridMetrics m = metrics();
    const int n = count();
    if (n == 0 || m.rowExtent <= 0)
        return;
    const QRect dirty = event->rect();
    const int offset = verticalScrollBar()->value();
    // Only rows touching the dirty area are visited. With a row extent of 200, a strip from 430 to
    // 610 below the padding covers rows 2 and 3.
    const int firstRow = std::max(0, int((dirty.top() + offset - kGridPadding) / m.rowExtent));
    const int lastRow = int((dirty.bottom() + offset - kGridPadding) / m.rowExtent);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < m.columns; ++column) {
            const int index = row * m.columns + column;
            // The last row may be partly filled. Indexes only grow from here, so the whole
            // painting can end.
            if (index >= n)
                return;
            const QRect rect = cardRect(index);
            if (rect.adjusted(-kCardMargin, -kCardMargin, kCardMargin, kCardMargin).intersects(dirty))
                p.drawPixmap(rect.topLeft() - QPoint(kCardMargin, kCardMargin),
                             cardPixmap(index, rect.size()));
        }
}

// The cache holds one drawing for each product id, together with the key it was drawn for. A
// different key means drawing again, and the new card replaces the old one.
QPixmap ProductGridView::cardPixmap(int index, const QSize& size) {
    const std::shared_ptr<const Product> held = productAt(index);
    const Product& product = *held;
    const InCart in = _cart.value(product.id);
    const QImage* image = nullptr;
    if (_pictures && product.imageUrl && !product.imageUrl->trimmed().isEmpty())
        image = _pictures->picture(*product.imageUrl);
    const qreal dpr = devicePixelRatioF();
    // Everything the card's drawing reads, so a cached card is never stale.
    size_t h = qHash(product);
    const ThemeColors& colors = AppTheme::current().colors;
    // Multiplying before each XOR makes the order of the parts count, so a swapped width and
    // height do not yield the same key by design. `_lookVersion` stands in for the unit label
    // function, whose answers cannot be hashed.
    for (const size_t part :
         {::qHash(in.count), ::qHash(in.baseQuantity), size_t(index == _selected), size_t(image != nullptr),
          size_t(size.width()), size_t(size.height()), ::qHash(dpr), ::qHash(_look.screenCurrency),
          ::qHash(_look.textScale), size_t(layoutDirection()), ::qHash(_look.locale.name()),
          size_t(colors.primary.rgba()), size_t(colors.surface.rgba()), size_t(_lookVersion)})
        h = h * 1000003u ^ part;
    if (const DrawnCard* cached = _cards.object(product.id); cached && cached->shows == h)
        return cached->pixmap;
    // The pixmap is larger than the card by kCardMargin on each side, leaving room for the shadow;
    // paintEvent moves it back by the same amount.
    QPixmap pixmap((QSizeF(size + QSize(2 * kCardMargin, 2 * kCardMargin)) * dpr).toSize());
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is copied into the cache and
        // returned.
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setLayoutDirection(layoutDirection());
        paintCard(painter, index, product, QRect(QPoint(kCardMargin, kCardMargin), size), image);
    }
    // The cache owns the new entry and may delete it at once if it costs more than the limit, so
    // the local pixmap is returned rather than the cached one. A 200x240 pixmap costs 187.
    _cards.insert(product.id, new DrawnCard{h, pixmap}, int(pixmap.width() * pixmap.height() * 4 / 1024));
    return pixmap;
}

void ProductGridView::paintCard(QPainter& p, int index, const Product& product, const QRect& rect,
                                const QImage* image) {
    using namespace product_grid_detail;
    const ThemeColors& c = AppTheme::current().colors;
    const DesktopSurfaces s = DesktopSurfaces::current();
    const InCart in = _cart.value(product.id);
    const bool inCart = in.count > 0;
    // mouseReleaseEvent takes the same reading, cart quantity included, so a faded card is also
    // one that refuses a tap.
    const StockReading stock = stockReading(product, in.baseQuantity);
    const bool selected = index == _selected;
    const ProductSaleUnitOption unit = resolveDefaultProductSaleUnit(product);
    const double scale = _look.textScale;
    const Qt::LayoutDirection dir = layoutDirection();

    p.save();
    // Fades everything drawn until the last restore(), border included.
    if (stock.outOfStock)
        p.setOpacity(0.55);
    const QRectF card = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, 16, 16);
    if (selected) {
        // A soft shadow under the raised card.
        QPainterPath shadow;
        shadow.addRoundedRect(card.translated(0, 2), 16, 16);
        p.fillPath(shadow, QColor(0, 0, 0, 40));
    }
    p.fillPath(shape, c.surface);
    if (selected) {
        QColor tint = c.primary;
        tint.setAlphaF(0.06);
        p.fillPath(shape, tint);
    }

    p.save();
    // Clips the square picture to the card's rounded top corners.
    p.setClipPath(shape);
    const int pictureHeight = int(rect.height() * 2 / 5);
    const QRect picture(rect.left(), rect.top(), rect.width(), pictureHeight);
    QColor pictureFill = s.highest;
    pictureFill.setAlphaF(0.6);
    p.fillRect(picture, pictureFill);
    if (image) {
        p.drawPixmap(picture.topLeft(), coverPixmap(*image, picture.size(), devicePixelRatioF()));
    } else if (product.productType == QStringLiteral("service")) {
        const QPixmap icon = AppIcons::pixmap(AppIcon::build, 32, c.primary, devicePixelRatioF());
        p.drawPixmap(picture.center() - QPoint(16, 16), icon);
    } else {
        QString letter = nameInitial(productDisplayName(product));
        if (letter.isEmpty())
            letter = QStringLiteral("؟");
        QColor ink = c.primary;
        ink.setAlphaF(0.55);
        QFont f = scaledFont(TextStyle::titleLarge, 1.0, QFont::Bold);
        // Replaces the size scaledFont chose: the letter is 30 pixels times the text scale.
        f.setPixelSize(int(std::lround(30 * scale)));
        p.setFont(f);
        p.setPen(ink);
        p.drawText(picture, Qt::AlignCenter, letter);
    }
    p.restore();

    // The texts under the picture.
    const QRect text = QRect(rect.left() + 10, rect.top() + pictureHeight + 8, rect.width() - 20,
                             rect.height() - pictureHeight - 18);
    p.setClipPath(shape);
    const QFont nameFont = scaledFont(TextStyle::bodyMedium, scale, QFont::DemiBold);
    const QFont priceFont = scaledFont(TextStyle::titleMedium, scale, QFont::Bold);
    // With a badge the row is at least as high as its 28-pixel pill.
    const int priceHeight =
        inCart ? std::max(28, QFontMetrics(priceFont).height()) : QFontMetrics(priceFont).height();
    // Two lines of name while the price still fits under them, else one.
    const double nameStep = std::max(QFontMetricsF(nameFont).height(), nameFont.pixelSize() * 1.3);
    const int smallHeight = QFontMetrics(scaledFont(TextStyle::bodySmall, scale)).height();
    // With a name step of 20, a small line of 16 and a price of 24, two lines need 40 + 16 + 4 +
    // 24 = 84: they fit in 90, but in 80 the name gets one line.
    const int nameLines = 2 * nameStep + smallHeight + 4 + priceHeight <= text.height() ? 2 : 1;
    p.setPen(c.onSurface);
    int y = text.top();
    // y moves on by the height really used, so a short name pulls the lines below it up.
    y += drawWrapped(p, QRect(text.left(), y, text.width(), text.height()), productDisplayName(product),
                     nameFont, nameLines, 1.3, dir);
    QString second;
    QColor secondColor = c.mutedText;
    bool secondBold = false;
    if (stock.tracked) {
        if (stock.outOfStock) {
            second = looked(_look.locale, "نفد المخزون");
            secondColor = kOutOfStock;
            secondBold = true;
        } else {
            // The number is isolated so that its digits and sign keep their order inside
            // right-to-left text.
            second =
                looked(_look.locale, "متبقي") + u' ' + ltrIsolated(formatDisplayNumber(stock.remaining, 4));
            if (stock.lowStock) {
                second += QStringLiteral(" — ") + looked(_look.locale, "قارب النفاد");
                secondColor = kLowStock;
                secondBold = true;
            }
        }
    } else {
        // Without a label function the unit's own code is shown.
        second = _look.unitLabel ? _look.unitLabel(unit.unit) : unit.unit;
    }
    const QFont small = scaledFont(TextStyle::bodySmall, scale, secondBold ? QFont::DemiBold : QFont::Normal);
    p.setPen(secondColor);
    y += drawWrapped(p, QRect(text.left(), y, text.width(), text.height()), second, small, 1, 1.0, dir);
    y += 4;

    // The price row, with the in-cart badge at its end.
    int priceWidth = text.width();
    if (inCart) {
        QFont badgeFont = scaledFont(TextStyle::labelMedium, 1.0, QFont::Bold);
        // Fixed rather than scaled, because the pill's height is fixed as well.
        badgeFont.setPixelSize(13);
        const QString count = formatDisplayNumber(in.count);
        // Text 8 wide gives 24 and is raised to 28, a full circle; text 24 wide gives 40.
        const int w = std::max(28, QFontMetrics(badgeFont).horizontalAdvance(count) + 16);
        // QRect::right() is left + width - 1, so the extra 1 sets the badge flush with the end of
        // the text area.
        QRect badge(text.right() - w + 1, y + (priceHeight - 28) / 2, w, 28);
        badge = QStyle::visualRect(dir, text, badge);
        priceWidth -= w + 6;
        QPainterPath pill;
        pill.addRoundedRect(badge, 14, 14);
        p.fillPath(pill, c.primary);
        p.setFont(badgeFont);
        p.setPen(c.onPrimary);
        p.drawText(badge, Qt::AlignCenter, count);
    }
    QString price = formatMoney(product.currency, unit.price);
    if (product.currency != _look.screenCurrency)
        price = moneyOnScreen(_look.locale, product.currency, unit.price);
    p.setPen(c.onSurface);
    // Badge and price are mirrored within the same rectangle, so they stay apart in either
    // direction.
    const QRect priceRect = QStyle::visualRect(dir, text, QRect(text.left(), y, priceWidth, priceHeight));
    // A price the badge leaves too little room for (a phone's narrow card)
    // is drawn smaller rather than cut: the cashier reads it whole.
    const QFont fittedPrice = fontFittingWidth(priceFont, price, priceRect.width());
    p.setFont(fittedPrice);
    p.drawText(priceRect,
               int(Qt::AlignVCenter) | int(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) |
                   int(Qt::AlignAbsolute),
               QFontMetrics(fittedPrice).elidedText(price, Qt::ElideRight, priceRect.width()));

    // The border last, over the picture's edge.
    p.setClipping(false);
    // The pen is centred on its path, so the path is drawn in by half the width (1.5 for a
    // selected card) and a thicker border grows inwards only.
    const double width = selected ? 3.0 : (inCart ? 2.0 : 1.0);
    p.setPen(QPen(selected || inCart ? c.primary : s.outline, width));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), 16, 16);
    p.restore();
}

void ProductGridView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    // Stops the moving grid, so that the card pressed is still under the pointer at release.
    _scroll->stop();
    _pressed = indexAt(event->position().toPoint());
    _pressPoint = event->position().toPoint();
    if (_pressed >= 0)
        _longPress.start();
}

void ProductGridView::mouseMoveEvent(QMouseEvent* event) {
    // A drift of (5, 3) adds up to 8 and keeps the press; (5, 4) makes 9 and drops it. Moving back
    // does not revive it.
    if (_pressed >= 0 && (event->position().toPoint() - _pressPoint).manhattanLength() > 8) {
        _pressed = -1;
        _longPress.stop();
    }
}

void ProductGridView::mouseReleaseEvent(QMouseEvent* event) {
    // Any release ends the press. A tap counts only if the left button is released over the card
    // it went down on and that row still exists.
    _longPress.stop();
    const int index = std::exchange(_pressed, -1);
    if (event->button() != Qt::LeftButton || index < 0 || index >= count() ||
        index != indexAt(event->position().toPoint()))
        return;
    const std::shared_ptr<const Product> held = productAt(index);
    const Product& product = *held;
    // Out of stock blocks only the tap; a long press or the context menu still opens the details.
    if (stockReading(product, _cart.value(product.id).baseQuantity).outOfStock)
        return;
    emit cardTapped(index);
}

void ProductGridView::contextMenuEvent(QContextMenuEvent* event) {
    const int index = indexAt(event->pos());
    if (index >= 0)
        emit detailsRequested(index);
}

} // namespace tamvoria::pos
