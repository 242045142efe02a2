// The cart's line list: row geometry, painting, the mouse and the keys.
#include "presentation/screens/pos/cart_line_list.h"

#include "core/config/currencies.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/pos/pos_texts.h"
#include "providers/pos/pos_stock_guard.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace tamvoria::pos {

namespace cart_line_list_detail {

// Side of each square control in pixels. The painted icon is 22 pixels, so the area that answers
// the mouse is larger than the picture.
constexpr int kButton = 28;
constexpr int kQuantityWidth = 40;

// Where each part of a row stands, laid out left to right and then mirrored.
struct RowGeometry {
    QRect leading, title, total, subtitle, minus, quantity, plus, price, remove;
};

// Everything is placed left to right inside the row less its margins, working back from the right
// edge, and mirrored at the end. For a row 400 wide at x 0, remove starts at 364, price at 334,
// plus at 298, quantity at 258 and minus at 230. The width of the total moves only the title and
// the total, so the controls stand in the same place whatever the amount.
RowGeometry geometryOf(const QRect& row, Qt::LayoutDirection dir, int totalWidth) {
    const QRect r = row.adjusted(8, 6, -8, -6);
    RowGeometry g;
    g.leading = QRect(r.left(), r.center().y() - 24, 48, 48);
    // QRect::right() is the last pixel inside, not the edge after it: a picture from 8 to 55 puts
    // the text at 67. For the same reason the right edge below adds 1.
    const int x = g.leading.right() + 12;
    const int half = r.height() / 2;
    int right = r.right() + 1;
    g.remove = QRect(right - kButton, r.top() + half + (half - kButton) / 2, kButton, kButton);
    right = g.remove.left() - 2;
    g.price = QRect(right - kButton, g.remove.top(), kButton, kButton);
    right = g.price.left() - 8;
    g.plus = QRect(right - kButton, g.remove.top(), kButton, kButton);
    g.quantity = QRect(g.plus.left() - kQuantityWidth, g.remove.top(), kQuantityWidth, kButton);
    g.minus = QRect(g.quantity.left() - kButton, g.remove.top(), kButton, kButton);
    g.total = QRect(r.right() + 1 - totalWidth, r.top(), totalWidth, half);
    // A total of 100 in the 400 wide row starts at 292 and leaves the title 217 pixels. The clamp
    // to 0 keeps a narrow row from giving a negative width.
    g.title = QRect(x, r.top(), std::max(0, g.total.left() - 8 - x), half);
    g.subtitle = QRect(x, r.top() + half, std::max(0, g.minus.left() - 6 - x), half);
    for (QRect* part :
         {&g.leading, &g.title, &g.total, &g.subtitle, &g.minus, &g.quantity, &g.plus, &g.price, &g.remove})
        *part = QStyle::visualRect(dir, row, *part);
    return g;
}

// AlignAbsolute stops Qt from swapping left and right by itself in a right-to-left layout. The
// side is already chosen here, and a second swap would undo it.
int leadingAlign(Qt::LayoutDirection dir) {
    return int(Qt::AlignVCenter) | int(Qt::AlignAbsolute) |
           int(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}
int trailingAlign(Qt::LayoutDirection dir) {
    return int(Qt::AlignVCenter) | int(Qt::AlignAbsolute) |
           int(dir == Qt::RightToLeft ? Qt::AlignLeft : Qt::AlignRight);
}

// No figure until the company's currency is known (an empty code).
QString moneyOf(const QString& currency, double amount) {
    return currency.isEmpty() ? QString() : formatMoney(currency, amount);
}

// The 4 spare pixels keep the figure off the edge of its box. The cap of 150 stops a very long
// amount from taking the title's room.
int totalWidthFor(const QFontMetrics& fm, const QString& text) {
    return std::min(150, fm.horizontalAdvance(text) + 4);
}

// Paints a row straight from the list's line and look rather than from the model's display text,
// which holds only the name. The list is also its parent, so the pointer stays valid as long as
// the delegate lives.
class CartLineDelegate final : public QStyledItemDelegate {
  public:
    explicit CartLineDelegate(CartLineList* list) : QStyledItemDelegate(list), _list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), CartLineList::kRowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const PosCartItem& line = _list->lineAt(index.row());
        const CartLineList::Look& look = _list->look();
        const ThemeColors& c = AppTheme::current().colors;
        const DesktopSurfaces s = DesktopSurfaces::current();
        const Qt::LayoutDirection dir = _list->layoutDirection();
        const QFont totalFont = [] {
            QFont f = AppFonts::font(TextStyle::titleMedium);
            f.setBold(true);
            return f;
        }();
        // The total is needed before the geometry, because its width in the bold font decides
        // where the title ends.
        const QString total = moneyOf(look.currency, cartLineTotal(line));
        const RowGeometry g = geometryOf(option.rect, dir, totalWidthFor(QFontMetrics(totalFont), total));
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        if (option.state & QStyle::State_MouseOver)
            p->fillRect(option.rect, s.lowest);
        // The tint is translucent and goes over the hover fill, so a row that is both hovered and
        // current shows both.
        if ((option.state & QStyle::State_HasFocus) && _list->hasFocus()) {
            // The line the keys work on.
            QColor tint = c.primary;
            tint.setAlphaF(0.16);
            p->fillRect(option.rect, tint);
        }
        p->setPen(s.outline);
        p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());

        QPainterPath square;
        square.addRoundedRect(g.leading, 8, 8);
        p->fillPath(square, s.highest);
        p->setPen(c.onSurface);
        p->setFont(AppFonts::font(TextStyle::titleLarge));
        p->drawText(g.leading, Qt::AlignCenter, nameInitial(productDisplayName(line.product())));

        QFont titleFont = AppFonts::font(TextStyle::bodyMedium);
        titleFont.setWeight(QFont::DemiBold);
        p->setFont(titleFont);
        p->drawText(g.title, leadingAlign(dir),
                    QFontMetrics(titleFont).elidedText(cartLineName(line), Qt::ElideRight, g.title.width()));
        p->setFont(totalFont);
        p->drawText(g.total, trailingAlign(dir), total);

        // The price and quantity are isolated as left-to-right text so that they keep their order
        // inside an Arabic line. The unit comes from the line's own unit name, else from the
        // look's label function, else as the bare unit code.
        QString subtitle =
            ltrIsolated(moneyOf(look.currency, line.unitPrice()) + QStringLiteral(" × ") +
                    formatDisplayNumber(line.quantity(), 4)) +
            u' ' +
            (line.unitName() ? *line.unitName()
                             : (look.unitLabel ? look.unitLabel(line.saleUnit()) : line.saleUnit()));
        if (line.discountAmount() > 0)
            subtitle +=
                QStringLiteral("  ") + ltrIsolated(QChar(0x2212) + moneyOf(look.currency, line.discountAmount()));
        const QFont small = AppFonts::font(TextStyle::bodySmall);
        p->setFont(small);
        p->setPen(c.mutedText);
        p->drawText(g.subtitle, leadingAlign(dir),
                    QFontMetrics(small).elidedText(subtitle, Qt::ElideRight, g.subtitle.width()));

        // Only dims the plus here. The mouse and key handlers ask the same question again before
        // they send anything, so the three must keep using the same test.
        const bool limited = atStockLimit(line);
        const auto icon = [&](const QRect& r, AppIcon glyph, const QColor& color) {
            p->drawPixmap(r.center() - QPoint(11, 11),
                          AppIcons::pixmap(glyph, 22, color, _list->devicePixelRatioF()));
        };
        icon(g.minus, AppIcon::removeCircleOutline, c.primary);
        QColor disabled = c.mutedText;
        disabled.setAlphaF(0.4);
        icon(g.plus, AppIcon::addCircleOutline, limited ? disabled : c.primary);
        icon(g.price, AppIcon::priceChange, c.mutedText);
        icon(g.remove, AppIcon::deleteOutline, c.errorText);
        QFont quantityFont = AppFonts::font(TextStyle::titleMedium);
        p->setFont(quantityFont);
        p->setPen(c.onSurface);
        p->drawText(g.quantity, Qt::AlignCenter, formatDisplayNumber(line.quantity(), 4));
        p->restore();
    }

  private:
    CartLineList* _list;
};

} // namespace cart_line_list_detail

QString cartLineName(const PosCartItem& line) {
    QString name = productDisplayName(line.product());
    if (line.unitName())
        name += QStringLiteral(" (") + *line.unitName() + u')';
    return name;
}

// Both the painting and the hit testing take the total from here.
double cartLineTotal(const PosCartItem& line) {
    return line.lineAmount() - line.discountAmount();
}

CartLineList::CartLineList(QWidget* parent) : QListView(parent) {
    setObjectName(QStringLiteral("cartLines"));
    // Reached by Tab, so that every line's controls work by keyboard too (the
    // phone's cart sheet has no keys of its own for them); a click leaves the
    // typing where it was.
    setFocusPolicy(Qt::TabFocus);
    setFrameShape(QFrame::NoFrame);
    // Holds because sizeHint gives every row the same fixed height; rows of differing height would
    // be laid out wrongly with it.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setAttribute(Qt::WA_Hover);
    // Rows are known by the line's key. An empty optional yields an empty key and no text. The
    // name is also given as accessible text, since a screen reader can't read what the delegate
    // paints.
    _lines = new Model([](const std::optional<PosCartItem>& line) { return line ? line->key() : QString(); },
                       {{QString(),
                         [](const std::optional<PosCartItem>& line, int role) {
                             return line && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
                                        ? QVariant(cartLineName(*line))
                                        : QVariant();
                         }}},
                       this);
    setModel(_lines);
    setItemDelegate(new cart_line_list_detail::CartLineDelegate(this));
    _longPress.setSingleShot(true);
    _longPress.setInterval(kLongPressMs);
    // Taking the row out of _pressedRow makes the release that follows find -1, so one hold can't
    // also count as a click. The range is checked again because the cart may have shrunk during
    // the hold.
    connect(&_longPress, &QTimer::timeout, this, [this] {
        const int row = std::exchange(_pressedRow, -1);
        if (row >= 0 && row < _lines->size())
            emit optionsRequested(_lines->keyAt(row));
    });
}

void CartLineList::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // The rows keep the width the list had when they were last laid out: a
    // list moved from the phone's sheet into the narrower desktop card
    // scrolled sideways, its totals cut, until the cart changed.
    if (event->size().width() != event->oldSize().width())
        scheduleDelayedItemsLayout();
}

void CartLineList::setLines(const std::vector<PosCartItem>& items) {
    _lines->replaceRows(std::vector<std::optional<PosCartItem>>(items.begin(), items.end()));
    // The model's text carries only the name, so a changed price, quantity or discount needs this
    // repaint to show.
    viewport()->update();
}

void CartLineList::setLook(Look look) {
    _look = std::move(look);
    // A repaint is enough: the row height is fixed, and the geometry is worked out afresh at each
    // paint and each hit test.
    viewport()->update();
}

// Rebuilds the geometry that paint uses, from the row's place in the viewport after scrolling, so
// clicks meet the icons. The row must exist, as its line is read.
QRect CartLineList::controlRect(int row, Control control) const {
    const QRect rowRect = visualRect(_lines->index(row, 0));
    const PosCartItem& line = lineAt(row);
    QFont totalFont = AppFonts::font(TextStyle::titleMedium);
    totalFont.setBold(true);
    const auto g = cart_line_list_detail::geometryOf(
        rowRect, layoutDirection(),
        cart_line_list_detail::totalWidthFor(QFontMetrics(totalFont),
                                             formatMoney(_look.currency, cartLineTotal(line))));
    switch (control) {
    case Control::minus:
        return g.minus;
    case Control::plus:
        return g.plus;
    case Control::price:
        return g.price;
    case Control::remove:
        return g.remove;
    }
    return {};
}

// Each control answers 2 pixels beyond its box. Price and remove stand only 2 apart, so the grown
// boxes overlap and the earlier in the list, price, wins there.
std::optional<CartLineList::Control> CartLineList::controlAt(int row, const QPoint& point) const {
    for (Control c : {Control::minus, Control::plus, Control::price, Control::remove})
        if (controlRect(row, c).adjusted(-2, -2, 2, 2).contains(point))
            return c;
    return std::nullopt;
}

void CartLineList::mousePressEvent(QMouseEvent* event) {
    // Cleared before the button is checked, so pressing another button during a hold cancels it:
    // the timer then finds no row.
    _pressedRow = -1;
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid())
        return;
    _pressedRow = at.row();
    _pressPoint = event->position().toPoint();
    // A press on a control starts no timer, so holding a button never opens the options.
    if (!controlAt(_pressedRow, _pressPoint))
        _longPress.start();
}

void CartLineList::mouseMoveEvent(QMouseEvent* event) {
    // Moving 5 across and 3 down makes 8 and still counts as a press; 5 and 4 makes 9 and cancels
    // both the click and the long press.
    if (_pressedRow >= 0 && (event->position().toPoint() - _pressPoint).manhattanLength() > 8) {
        _pressedRow = -1;
        _longPress.stop();
    }
    QListView::mouseMoveEvent(event);
}

void CartLineList::mouseReleaseEvent(QMouseEvent* event) {
    _longPress.stop();
    const int row = std::exchange(_pressedRow, -1);
    if (row < 0 || row >= lineCount() || event->button() != Qt::LeftButton)
        return;
    const auto control = controlAt(row, event->position().toPoint());
    // The release must be on the same control as the press, so sliding from one button to its
    // neighbour does nothing.
    if (!control || control != controlAt(row, _pressPoint))
        return;
    if (*control == Control::plus && atStockLimit(lineAt(row)))
        return;
    // The line's key is sent rather than its row, because a row number may mean another line once
    // the cart changes.
    emit controlPressed(_lines->keyAt(row), *control);
}

void CartLineList::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at =
        event->reason() == QContextMenuEvent::Keyboard ? currentIndex() : indexAt(event->pos());
    if (at.isValid())
        emit optionsRequested(_lines->keyAt(at.row()));
}

void CartLineList::keyPressEvent(QKeyEvent* event) {
    const int row = currentIndex().isValid() ? currentIndex().row() : -1;
    const int key = event->key();
    const QString text = event->text();
    const bool keypad = event->modifiers() & Qt::KeypadModifier;
    std::optional<Control> control;
    // Matching the typed text works on any keyboard layout. "=" counts as plus because it often
    // shares that key, which saves holding Shift.
    if (text == QStringLiteral("+") || text == QStringLiteral("=") || (keypad && key == Qt::Key_Plus))
        control = Control::plus;
    else if (text == QStringLiteral("-") || (keypad && key == Qt::Key_Minus))
        control = Control::minus;
    else if (key == Qt::Key_Delete)
        control = Control::remove;
    const bool options = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ||
                         key == Qt::Key_Menu ||
                         (key == Qt::Key_F10 && (event->modifiers() & Qt::ShiftModifier));
    if (!control && !options) {
        QListView::keyPressEvent(event);
        return;
    }
    // The key is taken even when no line is current, so it isn't passed on to the parent.
    event->accept();
    if (row < 0 || row >= lineCount())
        return;
    const QString lineKey = _lines->keyAt(row);
    // If this is not an options key, control must hold a value, since the return above took the
    // case where neither is set.
    if (options)
        emit optionsRequested(lineKey);
    else if (*control != Control::plus || !atStockLimit(lineAt(row)))
        emit controlPressed(lineKey, *control);
}

} // namespace tamvoria::pos
