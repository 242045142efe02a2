// The products list below 1200 px: a title bar that turns into the search
// field, the tab bar, the editors' hint line, one card a product painted by a
// delegate over the same filtered list, and the floating add button.
#include "core/localization/app_text.h"
#include "core/config/currencies.h"
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace products_narrow_detail {

// Builds the single-column form of the products screen and keeps it in step with the screen's
// state. buildNarrow makes the widgets once and ties their signals to the screen's own methods.
// refreshNarrow then works out from the selection, tab, search, failure and rows which parts are
// visible. The cards hold no products: the delegate and the list pass row numbers to callbacks
// that look the row up in the same filtered list. buildNarrow has to run before setSearchOpen or
// refreshNarrow, which use its widgets without a null check.
enum BodyPage { loadingPage, errorPage, cardsPage, emptyPage };

// The whole row, gap included: paint takes 4 px off the top and bottom, so the visible card is 64
// px high and neighbours stand 8 px apart.
constexpr int kCardHeight = 72;
constexpr int kFabRoom = 80;

// One card a product: a round badge, the name, then price, code and shelf,
// and a warning for low stock. The last card leaves room for the add button.
class ProductCardDelegate final : public QStyledItemDelegate {
  public:
    // productAt is called at every paint with a row number, so it must accept any row the model
    // reports. It must not be empty, as paint calls it unchecked.
    ProductCardDelegate(std::function<Product(int)> productAt, const QLocale& locale, QObject* parent)
        : QStyledItemDelegate(parent), _productAt(std::move(productAt)), _locale(locale) {}

    // The index is ignored, so all cards get the same size. setUniformItemSizes in buildNarrow
    // depends on that.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        // As wide as the list shows: a card never runs past its edge.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        const int width = view ? view->viewport()->width() : option.rect.width();
        return {width, kCardHeight};
    }

    // Paints from the outside in: card, badge, trailing marks, then the text in the room they
    // leave. The painter does not mirror anything for right-to-left, so each x position is worked
    // out for both directions.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const Product p = _productAt(index.row());
        const DesktopSurfaces s = DesktopSurfaces::current();
        const bool rtl = option.direction == Qt::RightToLeft;
        // The view uses one painter for all its rows. The restore at the end keeps this card's
        // pen, font and antialiasing out of the next one, so an early return in between would have
        // to restore as well.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        // A 360 px row starting at 0 gives a card 336 px wide, covering x 12 to 347.
        const QRect card =
            QRect(option.rect.left() + 12, option.rect.top() + 4, option.rect.width() - 24, kCardHeight - 8);
        // Shapes are filled without an outline. Text needs a pen, so each text part below sets one
        // first.
        painter->setPen(Qt::NoPen);
        // The card under the pointer, or the one the arrows reached.
        painter->setBrush(option.state & (QStyle::State_MouseOver | QStyle::State_HasFocus) ? s.highest : s.surface);
        painter->drawRoundedRect(card, 12, 12);

        // Any type other than exactly "product" gets the second colour and the handyman icon.
        const bool good = p.productType == QStringLiteral("product");
        const QColor accent = good ? QColor(0x21, 0x96, 0xF3) : QColor(0x9C, 0x27, 0xB0);
        const int badgeSize = 40;
        // On that 360 px row the badge starts at x 24, or at 347 - 12 - 40 = 295 when right to
        // left.
        const QRect badge(rtl ? card.right() - 12 - badgeSize : card.left() + 12,
                          card.center().y() - badgeSize / 2, badgeSize, badgeSize);
        // The callback is optional, and without it no card counts as selected. It is asked at each
        // paint, so the delegate has no copy of the selection to keep up to date.
        const bool selected = _isSelected && _isSelected(index.row());
        if (selected) {
            // A selected card is tinted, its badge a check mark on the primary colour.
            const ThemeColors& colors = AppTheme::current().colors;
            // The tint goes over the card already painted, so the hover or focus colour underneath
            // still shows through.
            painter->setBrush(withOpacity(colors.primaryContainer, 0.6));
            painter->drawRoundedRect(card, 12, 12);
            painter->setBrush(colors.primary);
            painter->drawEllipse(badge);
            painter->drawPixmap(badge.adjusted(10, 10, -10, -10),
                                AppIcons::pixmap(AppIcon::check, 20, colors.onPrimary));
        } else {
            painter->setBrush(withOpacity(accent, 0.15));
            painter->drawEllipse(badge);
            painter->drawPixmap(badge.adjusted(10, 10, -10, -10),
                                AppIcons::pixmap(good ? AppIcon::inventory2 : AppIcon::handyman, 20, accent));
        }

        // The trailing marks: low stock, then inactive.
        int trailingEdge = rtl ? card.left() + 12 : card.right() - 12;
        // Hands out slots from the trailing edge inward and moves the edge past each one plus a 6
        // px gap. With the edge at 335, a 20 px icon takes x 315 to 334 and the edge moves to 309.
        // The order of calls is therefore the order of the marks, and the text later ends where
        // the edge stopped.
        const auto placeTrailing = [&](int width) {
            const QRect r(rtl ? trailingEdge : trailingEdge - width, card.center().y() - 10, width, 20);
            trailingEdge += rtl ? width + 6 : -(width + 6);
            return r;
        };
        // A mark that is not needed takes no slot, so the inactive label moves out to the edge
        // when stock is fine.
        if (productIsLowStock(p))
            painter->drawPixmap(placeTrailing(20),
                                AppIcons::pixmap(AppIcon::warning, 20, QColor(0xFB, 0x8C, 0x00)));
        QFont small = AppFonts::font(TextStyle::bodySmall);
        if (!p.isActive) {
            painter->setFont(small);
            const QString inactive = _inactiveText;
            // The label's measured width plus 6 px of padding on each side, so a longer
            // translation widens the pill and narrows the text.
            const QRect r = placeTrailing(QFontMetrics(small).horizontalAdvance(inactive) + 12);
            painter->setBrush(withOpacity(s.muted, 0.15));
            // The pen is still NoPen here, which keeps the pill free of an outline. It is set
            // afterwards, for the label only.
            painter->drawRoundedRect(r, 6, 6);
            painter->setPen(s.muted);
            painter->drawText(r, Qt::AlignCenter, inactive);
        }

        const int textStart = rtl ? badge.left() - 12 : badge.right() + 12;
        const int textEnd = rtl ? trailingEdge : trailingEdge;
        // The text box lies between badge and marks. On the 360 px row with no marks it runs from
        // 63 + 12 = 75 to 335, so 260 px wide, and its 44 px of height is split into two lines of
        // 22.
        const QRect text = rtl ? QRect(textEnd, card.top() + 10, textStart - textEnd, card.height() - 20)
                               : QRect(textStart, card.top() + 10, textEnd - textStart, card.height() - 20);
        QFont title = AppFonts::font(TextStyle::bodyLarge);
        title.setWeight(QFont::Medium);
        painter->setFont(title);
        painter->setPen(p.isActive ? option.palette.color(QPalette::Text) : s.muted);
        // The side is already chosen from the direction. Without AlignAbsolute Qt could swap left
        // and right a second time in a right-to-left layout.
        const Qt::Alignment lead = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute;
        painter->drawText(
            QRect(text.left(), text.top(), text.width(), text.height() / 2), int(lead | Qt::AlignVCenter),
            QFontMetrics(title).elidedText(productDisplayName(p), Qt::ElideRight, text.width()));
        // Price and code each keep their own left-to-right order in a right-to-left line.
        QStringList details = {moneyOnScreen(_locale, p.currency, p.unitPrice)};
        // A missing code and an empty one are both left out, so no separator is left hanging after
        // the price.
        if (p.code && !p.code->isEmpty())
            details << ltrIsolated(*p.code);
        painter->setFont(small);
        painter->setPen(s.muted);
        const QFontMetrics fm(small);
        const QRect line(text.left(), text.center().y(), text.width(), text.height() / 2);
        const QString first = details.join(QStringLiteral("  ·  "));
        // Capped at the line's width. When price and code have to be cut, nothing is left over,
        // and the shelf, which needs more than 40 px, is dropped.
        const int firstWidth = std::min(line.width(), fm.horizontalAdvance(first));
        painter->drawText(line, int(lead | Qt::AlignVCenter),
                          fm.elidedText(first, Qt::ElideRight, line.width()));
        // Then the shelf, after a place mark, cut to what is left.
        if (p.shelfLocation && !p.shelfLocation->isEmpty() && line.width() - firstWidth > 40) {
            const int gap = 12;
            // 16 is the 14 px icon and 2 px of space. With 120 px of a 260 px line used, the room
            // is 260 - 120 - 12 - 16 = 112. The 40 px limit above keeps this positive, at least
            // 13.
            const int room = line.width() - firstWidth - gap - 16;
            const int iconX = rtl ? line.right() - firstWidth - gap - 14 : line.left() + firstWidth + gap;
            painter->drawPixmap(QRect(iconX, line.center().y() - 7, 14, 14),
                                AppIcons::pixmap(AppIcon::place, 14, s.muted));
            const QRect shelf = rtl ? QRect(line.left(), line.top(), room, line.height())
                                    : QRect(iconX + 16, line.top(), room, line.height());
            painter->drawText(shelf, int(lead | Qt::AlignVCenter),
                              fm.elidedText(*p.shelfLocation, Qt::ElideRight, room));
        }
        painter->restore();
    }

    // Set by buildNarrow after construction, already translated. Left empty, an inactive card
    // would show a blank pill.
    QString _inactiveText;
    std::function<bool(int)> _isSelected;

  private:
    std::function<Product(int)> _productAt;
    QLocale _locale;
};

// The cards in one column of equal rows (laid out without measuring 50,000
// of them), with room under the last one for the floating add button.
class ProductCardList final : public QListView {
  public:
    // The margin is taken from the viewport itself, so the strip under the cards stays free at
    // every scroll position and not just at the end of the list.
    ProductCardList() { setViewportMargins(0, 0, 0, kFabRoom); }
    // Enter on the card the arrows reached opens it, as a click does.
    std::function<void(int row)> onEnter;
    // Space on it adds it to the selection or takes it out, as holding the click does.
    std::function<void(int row)> onSpace;

  protected:
    // The keys handled here return before the base class sees them, so the view adds no action of
    // its own. The arrows and all other keys go on to QListView, which moves the current card.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        // The Enter key of the number pad arrives with KeypadModifier, so that one is allowed.
        // Ctrl, Shift or Alt with Enter goes to the base class.
        if (enter && !(event->modifiers() & ~Qt::KeypadModifier) && currentIndex().isValid() && onEnter) {
            onEnter(currentIndex().row());
            return;
        }
        if (event->key() == Qt::Key_Space && !event->modifiers() && currentIndex().isValid() && onSpace) {
            onSpace(currentIndex().row());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace products_narrow_detail

// Creates the page and returns it for the caller to place. Most widgets are kept in members
// because refreshNarrow sets their visibility and text later. _filtered must be set before this
// runs, as the list takes it as its model here.
QWidget* ProductsScreen::buildNarrow() {
    using namespace products_narrow_detail;
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("productsNarrow"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The title is picked from two fixed texts instead of going through tr, so every language but
    // English gets the Arabic one.
    const bool english = languageCode(_context.locale) == QStringLiteral("en");
    _narrowTitle =
        new QLabel(english ? QStringLiteral("Products & Services") : QStringLiteral("الأصناف والخدمات"));
    _narrowTitle->setObjectName(QStringLiteral("appBarTitle"));
    const auto [bar, barRow] = pageTitleBar(_narrowTitle, page);
    _narrowSearch = new QLineEdit(bar);
    _narrowSearch->setObjectName(QStringLiteral("productsNarrowSearch"));
    _narrowSearch->setPlaceholderText(tr(QStringLiteral("بحث بالاسم أو الكود أو الرف...")));
    _narrowSearch->setFrame(false);
    _narrowSearch->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; }"));
    // Title and search field share one row of the bar, and setSearchOpen shows one or the other.
    _narrowSearch->hide();
    // textEdited fires for typing only, not for setText or clear. setSearchOpen can therefore fill
    // the field without starting a new search.
    connect(_narrowSearch, &QLineEdit::textEdited, this, &ProductsScreen::setSearchText);
    barRow->addWidget(_narrowSearch, 1);
    auto* counts =
        titleBarAction(AppIcon::factCheck, tr(QStringLiteral("الجرد")), QStringLiteral("narrowStockCounts"), bar);
    connect(counts, &QToolButton::clicked, this,
            [this] { _context.router.push(QStringLiteral("/stock-counts")); });
    barRow->addWidget(counts);
    _narrowCountsButton = counts;
    _searchToggle =
        titleBarAction(AppIcon::search, tr(QStringLiteral("بحث")), QStringLiteral("narrowSearchToggle"), bar);
    connect(_searchToggle, &QToolButton::clicked, this, [this] { setSearchOpen(!_searchOpen); });
    barRow->addWidget(_searchToggle);
    layout->addWidget(bar);
    _narrowAppBar = bar;
    // Takes the same place as the title bar above, and refreshNarrow shows one of the two. The
    // call also creates _holdTimer, which the event filter on the cards uses, so it must come
    // before any press can arrive.
    layout->addWidget(buildSelectionAppBar());

    _narrowTabs = new QTabBar(page);
    _narrowTabs->setObjectName(QStringLiteral("productsNarrowTabs"));
    // The tab's index is cast straight to ProductListTab, so these labels must stay in the order
    // of that enum.
    for (const char* label : {"الكل", "أصناف", "خدمات"})
        _narrowTabs->addTab(tr(QString::fromUtf8(label)));
    _narrowTabs->setExpanding(true);
    // Connected after the tabs are added: the first addTab makes tab 0 current and emits
    // currentChanged, which would call setTab in the middle of building.
    connect(_narrowTabs, &QTabBar::currentChanged, this,
            [this](int index) { setTab(ProductListTab(index)); });
    layout->addWidget(_narrowTabs);
    _hint =
        styledLabel(tr(QStringLiteral("لتحديد عدة أصناف وتعديلها معاً اضغط مفتاح المسافة على صنف، أو أبقِ النقر عليه")),
                    TextStyle::bodySmall, page, mutedTextColor(page), QStringLiteral("productsNarrowHint"));
    _hint->setContentsMargins(16, 6, 16, 2);
    layout->addWidget(_hint);

    _narrowBody = new QStackedWidget(page);
    // refreshNarrow uses BodyPage values as page indexes. The helper's loading and error pages
    // must therefore be 0 and 1, the cards added next are 2, and the empty page comes last as 3.
    _narrowError = addLoadingAndErrorPages(_narrowBody, QStringLiteral("productsNarrowError"), 36);
    auto* cards = new ProductCardList();
    cards->onEnter = [this](int row) { tapCard(row); };
    cards->onSpace = [this](int row) { toggleSelected(shownRow(row).id()); };
    _cards = cards;
    _cards->setObjectName(QStringLiteral("productCards"));
    _cards->setModel(_filtered);
    _cards->setFrameShape(QFrame::NoFrame);
    _cards->setUniformItemSizes(true);
    _cards->setMouseTracking(true);
    _cards->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _cards->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Lays the cards out again when the list is resized. Their width follows the viewport, so the
    // default fixed mode would keep the old layout.
    _cards->setResizeMode(QListView::Adjust);
    // The view's own selection is switched off. What is selected lives in _selected by product id,
    // so it does not depend on row numbers that change with the filter.
    _cards->setSelectionMode(QAbstractItemView::NoSelection);
    _cards->setStyleSheet(
        QStringLiteral("QListView { background: transparent; } QListView::item { padding: 0; }"));
    // Parented to the list because setItemDelegate does not take ownership.
    auto* delegate =
        new ProductCardDelegate([this](int row) { return shownRow(row).product(); }, _context.locale, _cards);
    delegate->_inactiveText = tr(QStringLiteral("غير نشط"));
    delegate->_isSelected = [this](int row) { return _selected.contains(shownRow(row).id()); };
    _cards->setItemDelegate(delegate);
    // After a long press handleCardPress swallows the release, so the view emits no click and the
    // card is not toggled back at once.
    connect(_cards, &QListView::clicked, this, [this](const QModelIndex& index) { tapCard(index.row()); });
    // A press held on a card selects it (handleCardPress).
    _cards->viewport()->installEventFilter(this);
    _narrowBody->addWidget(_cards);
    auto* empty = new QWidget();
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    _narrowEmptyIcon = new QLabel(empty);
    _narrowEmptyIcon->setObjectName(QStringLiteral("productsNarrowEmptyIcon"));
    emptyLayout->addWidget(_narrowEmptyIcon, 0, Qt::AlignHCenter);
    _narrowEmptyText = styledLabel(QString(), TextStyle::titleMedium, empty, mutedTextColor(empty),
                                   QStringLiteral("productsNarrowEmptyText"));
    _narrowEmptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(_narrowEmptyText);
    emptyLayout->addStretch(1);
    _narrowBody->addWidget(empty);
    layout->addWidget(_narrowBody, 1);

    // Not added to the layout, so it takes no room there. Being created after its siblings, it is
    // stacked above the list.
    _fab = new FloatingActionButton(AppIcon::add, tr(QStringLiteral("إضافة")), page);
    _fab->setObjectName(QStringLiteral("productsAddFab"));
    connect(_fab, &QPushButton::clicked, this, &ProductsScreen::openNewProduct);
    return page;
}

bool ProductsScreen::eventFilter(QObject* watched, QEvent* event) {
    // _cards is tested first because events can reach the filter before the list exists. Returning
    // true keeps the event from the viewport, which handleCardPress asks for only on the release
    // after a long press.
    if (_cards && watched == _cards->viewport() && handleCardPress(event))
        return true;
    return QWidget::eventFilter(watched, event);
}

// Swaps title and field, and turns the button into a close button while the field is open.
void ProductsScreen::setSearchOpen(bool open) {
    _searchOpen = open;
    _narrowTitle->setVisible(!open);
    _narrowSearch->setVisible(open);
    _searchToggle->setIcon(AppIcons::icon(open ? AppIcon::close : AppIcon::search, 24, onSurfaceColor(this)));
    _searchToggle->setToolTip(tr(open ? QStringLiteral("إغلاق البحث") : QStringLiteral("بحث")));
    if (open) {
        // A search already in force is shown again, so the field matches the rows on screen.
        _narrowSearch->setText(_search);
        _narrowSearch->setFocus();
    } else {
        // Closing the search empties it.
        _narrowSearch->clear();
        // Clearing the field does not emit textEdited, so the filter has to be emptied by hand.
        setSearchText(QString());
    }
}

// Derives all it sets from the current state, so it can be called after any change and any number
// of times.
void ProductsScreen::refreshNarrow() {
    using namespace products_narrow_detail;
    const bool editor = isEditor();
    // The hint and the add button are for editors and give way once something is selected.
    _hint->setVisible(editor && _selected.isEmpty());
    _fab->setVisible(editor && _selected.isEmpty());
    _narrowCountsButton->setVisible(opens(QStringLiteral("/stock-counts")));
    _narrowAppBar->setVisible(_selected.isEmpty());
    _selectionAppBar->setVisible(!_selected.isEmpty());
    {
        // Setting the tab from code would emit currentChanged and call setTab again from inside
        // the refresh.
        const QSignalBlocker quiet(_narrowTabs);
        _narrowTabs->setCurrentIndex(int(_tab));
    }
    // The order of the tests matters. A failure comes first, then rows not yet available, and only
    // then an empty list. Otherwise a list still loading would be announced as having no products.
    BodyPage page = cardsPage;
    if (_failed) {
        page = errorPage;
        _narrowError->setText(friendlyError(AppException(_failure)));
    } else if (!hasRowsToShow()) {
        page = loadingPage;
    } else if (_filtered->rowCount() == 0) {
        page = emptyPage;
        // With a search on, the text is chosen for a search without matches and the large icon is
        // hidden.
        const bool searching = !_search.isEmpty();
        _narrowEmptyText->setText(tr(productListEmptyText(_tab, true, searching)));
        _narrowEmptyIcon->setVisible(!searching);
        _narrowEmptyIcon->setPixmap(
            AppIcons::pixmap(_tab == ProductListTab::services ? AppIcon::handyman : AppIcon::inventory2, 64,
                             QColor(0x9E, 0x9E, 0x9E)));
    }
    _narrowBody->setCurrentIndex(page);
}

} // namespace tamvoria
