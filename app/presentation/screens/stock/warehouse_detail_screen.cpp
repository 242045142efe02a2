// The warehouse detail: a header card with the warehouse's fields, the count
// of its items and their value (one aggregate read per write), and its items,
// followed row by row on the database worker. Its texts read as written in
// both languages.
#include "core/localization/app_text.h"
#include "core/config/currencies.h"
#include "core/utils/bidi_text.h"
#include "core/models/followed_list.h"
#include "core/router/app_router.h"
#include "core/theme/theme_colors.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/screens/stock/warehouse_screens.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "repositories/inventory_repository.h"

#include <QFormLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace warehouse_detail_detail {

// Shows one warehouse on a stack of four pages: loading, error, missing and content. The
// constructor builds the pages and the followed item list, then subscribes to the warehouse and to
// its inventory value. From there three paths update the screen on their own: show() picks the
// page and rebuilds the header, the item list's signals set the count and switch between cards and
// the empty text, and refreshFigures() writes the total. The delegate paints the item cards
// straight from the followed list's model, so the cards have no widgets of their own.
const QColor kAmber(0xFF, 0xA0, 0x00);
const QColor kBlue(0x1E, 0x88, 0xE5);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);
// These values are positions in _pages, so the constructor must add its pages in this same order.
enum PageIndex { loadingIndex, errorIndex, missingIndex, contentIndex };

// One card an item: its whole quantity in a circle, name, code, price and unit.
class WarehouseItemDelegate final : public QStyledItemDelegate {
  public:
    // The list is borrowed and must outlive the delegate. The profile and the translated label are
    // stored once, so a later change of either does not reach a delegate already made.
    WarehouseItemDelegate(FollowedList<WarehouseItemRow>* items, const QLocale& locale, BusinessProfile profile,
                          QObject* parent)
        : QStyledItemDelegate(parent), _items(items), _locale(locale), _profile(std::move(profile)),
          _codeLabel(AppText::of(locale, QStringLiteral("رمز: "))) {}

    // The height does not depend on the row, which is what allows setUniformItemSizes on the list.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {0, 68}; // as wide as the list
    }

    // Works out the card from its two ends inward: circle at the leading side, price box at the
    // trailing side, name and code in what is left. For a left-to-right row 400 by 68 at the
    // origin, the card spans x 16 to 383, the circle starts at 28, the price box at 251, and the
    // text runs from 79 for 160 pixels. Right to left mirrors this: circle at 331, price at 28,
    // text from 159, again 160 wide.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The row number is looked up in _items' model, so the view using this delegate must show
        // that same model, with no sorting or filtering proxy between.
        const WarehouseItemRow& item = _items->model()->rowAt(index.row());
        const DesktopSurfaces s = DesktopSurfaces::current();
        const bool rtl = option.direction == Qt::RightToLeft;
        // AlignAbsolute stops Qt from swapping left and right again in a right-to-left layout,
        // since the side is already chosen here.
        const int lead = int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
        const int trail = int((rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute | Qt::AlignVCenter);
        // The view shares one painter between rows, so the pen, brush, font and antialiasing set
        // below are undone at the end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect card = option.rect.adjusted(16, 3, -16, -3);
        painter->setPen(Qt::NoPen);
        painter->setBrush(s.surface);
        painter->drawRoundedRect(card, 10, 10);
        const QRect circle(rtl ? card.right() - 12 - 40 : card.left() + 12, card.center().y() - 20, 40, 40);
        painter->setBrush(withOpacity(kBlue, 0.15));
        painter->drawEllipse(circle);
        painter->setPen(kBlue);
        painter->setFont(AppFonts::font(TextStyle::labelMedium));
        // The fraction is cut off, not rounded: 7.9 shows as 7.
        painter->drawText(circle, Qt::AlignCenter, QString::number(qint64(std::trunc(item.quantity))));
        const QRect price(rtl ? card.left() + 12 : card.right() - 12 - 120, card.top() + 8, 120,
                          card.height() - 16);
        QFont bold = AppFonts::font(TextStyle::bodyMedium);
        bold.setBold(true);
        painter->setFont(bold);
        painter->setPen(option.palette.color(QPalette::Text));
        // The price takes the upper half of its box and the unit the lower; a box 46 high gives
        // each 23.
        painter->drawText(price.adjusted(0, 0, 0, -price.height() / 2), trail,
                          moneyOnScreen(_locale, item.currency, item.sellingPrice));
        QFont small = AppFonts::font(TextStyle::bodySmall);
        painter->setFont(small);
        painter->setPen(s.muted);
        painter->drawText(price.adjusted(0, price.height() / 2, 0, 0), trail,
                          AppText::of(_locale, _profile.unitLabel(item.unit)));
        // In a right-to-left row start is the larger x and end the smaller, so the rectangle below
        // swaps them to keep its width positive.
        const int start = rtl ? circle.left() - 12 : circle.right() + 12;
        const int end = rtl ? price.right() + 12 : price.left() - 12;
        const QRect text = rtl ? QRect(end, card.top() + 8, start - end, card.height() - 16)
                               : QRect(start, card.top() + 8, end - start, card.height() - 16);
        QFont title = AppFonts::font(TextStyle::titleSmall);
        painter->setFont(title);
        painter->setPen(option.palette.color(QPalette::Text));
        // The Arabic name wins in both languages when it is filled; a missing or empty one falls
        // back to name.
        const QString name = item.nameAr && !item.nameAr->isEmpty() ? *item.nameAr : item.name;
        // The same font must be set on the painter and used for measuring, or the shortened name
        // would not fit the width.
        painter->drawText(text.adjusted(0, 0, 0, -text.height() / 2), lead,
                          QFontMetrics(title).elidedText(name, Qt::ElideRight, text.width()));
        painter->setFont(small);
        painter->setPen(s.muted);
        // The sku is isolated as left-to-right text so that an Arabic label beside it does not
        // reorder its characters.
        painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), lead,
                          _codeLabel + ltrIsolated(item.sku));
        painter->restore();
    }

  private:
    FollowedList<WarehouseItemRow>* _items;
    QLocale _locale;
    BusinessProfile _profile;
    QString _codeLabel;
};

QLabel* infoValue(QWidget* parent, const QString& name) {
    QLabel* label = styledLabel(QString(), TextStyle::bodyMedium, parent, QColor(), name);
    return label;
}

} // namespace warehouse_detail_detail

// Builds the widgets first and subscribes last, because show() and refreshFigures() use the title,
// pages, header, figures and currency made before them.
WarehouseDetailScreen::WarehouseDetailScreen(const ScreenContext& context, const QString& warehouseId,
                                             QWidget* parent)
    : QWidget(parent), _context(context), _id(warehouseId) {
    using namespace warehouse_detail_detail;
    setObjectName(QStringLiteral("warehouseDetailScreen"));
    ScreenAppBar* bar = stockAppBar(_context.router, QString(), this);
    // The title starts empty; show() fills it once the warehouse is known.
    _title = bar->titleLabel();
    // The route is put together at the time of the click; an id of w1 opens /warehouses/w1/edit.
    bar->addIconAction(AppIcon::edit, AppText::of(_context.locale, QStringLiteral("تعديل")),
                       QStringLiteral("warehouseEdit"),
                       [this] { _context.router.push(QStringLiteral("/warehouses/") + _id + QStringLiteral("/edit")); });
    QVBoxLayout* layout = stockScreenColumn(this, bar);

    _pages = new QStackedWidget(this);
    _pages->addWidget(loadingPage());
    _pages->addWidget(centredTextPage(QStringLiteral("warehouseError"), &_error, errorColor()));
    QLabel* missing = nullptr;
    _pages->addWidget(centredTextPage(QStringLiteral("warehouseMissing"), &missing));
    missing->setText(AppText::of(_context.locale, QStringLiteral("المستودع غير موجود")));

    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(10);
    // Left empty here; show() gives it a layout and labels for each value of the warehouse.
    _header = new QFrame(content);
    _header->setObjectName(QStringLiteral("warehouseHeaderCard"));
    column->addWidget(_header);
    auto* figures = new QFrame(content);
    figures->setObjectName(QStringLiteral("warehouseStatsCard"));
    auto* figuresLayout = new QVBoxLayout(figures);
    figuresLayout->addWidget(
        styledLabel((AppText::of(_context.locale, QStringLiteral("إحصائيات المستودع"))), TextStyle::titleSmall, figures));
    auto* stats = new QHBoxLayout();
    // Adds one column of icon, figure and caption and returns the figure's label, so that later
    // updates can set its text. The equal stretch of 1 shares the card's width evenly between the
    // columns.
    const auto stat = [&](AppIcon icon, const QColor& tone, const QString& label, const QString& name) {
        auto* box = new QVBoxLayout();
        box->addWidget(iconLabel(icon, 28, tone, figures), 0, Qt::AlignHCenter);
        QLabel* figure = styledLabel(QStringLiteral("0"), TextStyle::headlineSmall, figures, QColor(), name);
        figure->setAlignment(Qt::AlignCenter);
        QFont f = figure->font();
        f.setBold(true);
        figure->setFont(f);
        box->addWidget(figure);
        QLabel* caption = styledLabel(label, TextStyle::bodySmall, figures, mutedTextColor(this));
        caption->setAlignment(Qt::AlignCenter);
        box->addWidget(caption);
        stats->addLayout(box, 1);
        return figure;
    };
    _itemCount = stat(AppIcon::inventory, kBlue, (AppText::of(_context.locale, QStringLiteral("عدد الأصناف"))),
                      QStringLiteral("warehouseItemCount"));
    _totalValue = stat(AppIcon::payments, kGreen, (AppText::of(_context.locale, QStringLiteral("إجمالي القيمة"))),
                       QStringLiteral("warehouseTotalValue"));
    _totalValue->setText(QStringLiteral("0.00"));
    figuresLayout->addLayout(stats);
    column->addWidget(figures);
    column->addWidget(styledLabel((AppText::of(_context.locale, QStringLiteral("الأصناف في المستودع"))), TextStyle::titleSmall, content));

    auto db = holdValue(_context.container, databaseProvider);
    auto inventory = holdValue(_context.container, inventoryRepositoryProvider);
    // Read once, so the queries below keep this tenant for the life of the screen; with no current
    // tenant they get an empty id.
    const QString tenant = _context.container.read(currentTenantIdProvider).value_or(QString());
    FollowedQueries<WarehouseItemRow> q;
    q.table = QStringLiteral("inventory_items");
    // The queries capture copies of the repository handle, tenant and warehouse id, not this, so
    // running them on the database worker touches no widget.
    q.readAll = [inventory, tenant, id = _id] { return inventory->getWarehouseItemRows(tenant, id); };
    // Reads just the given rowids with the same tenant and warehouse filter arguments as the full
    // read, so one changed item does not need the whole list read again.
    q.readRows = [inventory, tenant, id = _id](const std::vector<qint64>& rowids) {
        return inventory->getWarehouseItemRows(tenant, id, &rowids);
    };
    q.readOrder = [inventory, tenant, id = _id] { return inventory->getWarehouseItemOrder(tenant, id); };
    q.rowidOf = [](const WarehouseItemRow& r) { return r.rowid; };
    // The order key is name, even where the card shows the Arabic name instead.
    q.orderKeyOf = [](const WarehouseItemRow& r) { return QVariant(r.name); };
    _items = new FollowedList<WarehouseItemRow>(*db, std::move(q), {{QString(), {}}}, this);
    auto* listPages = new QStackedWidget(content);
    _list = paintedCardList(QStringLiteral("warehouseItemsList"), _items->model());
    // The view may measure one row and use it for the rest, which keeps a long list quick to lay
    // out.
    _list->setUniformItemSizes(true);
    // setItemDelegate does not take ownership; the list passed as parent is what deletes the
    // delegate.
    _list->setItemDelegate(new WarehouseItemDelegate(
        _items, _context.locale, _context.container.read(businessProfileProvider), _list));
    _noItems = styledLabel((AppText::of(_context.locale, QStringLiteral("لا توجد أصناف في هذا المستودع"))), TextStyle::bodyMedium, nullptr,
                           mutedTextColor(this), QStringLiteral("warehouseNoItems"));
    _noItems->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The cards are page 0 and the empty text page 1, the numbers that counted uses.
    listPages->addWidget(_list);
    listPages->addWidget(_noItems);
    column->addWidget(listPages, 1);
    _pages->addWidget(content);
    layout->addWidget(_pages, 1);

    // Runs after the first load and after each update. Three rows give the text 3 and the cards;
    // none give 0 and the empty text.
    const auto counted = [this, listPages] {
        _itemCount->setText(QString::number(_items->model()->size()));
        listPages->setCurrentIndex(_items->model()->size() == 0 ? 1 : 0);
        emit figuresChanged();
    };
    connect(_items, &FollowedListBase::loaded, this, counted);
    connect(_items, &FollowedListBase::updated, this, counted);
    // Until the first load the empty text stands in place of the cards; itemsLoaded() is there to
    // tell that state from a loaded list without rows.
    listPages->setCurrentIndex(1);

    // The total is the company's money; its currency may be read after it.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] { refreshFigures(); });
    // The callbacks capture this, so the subscriptions are kept in a member and belong to the
    // screen.
    _subscriptions.push_back(_context.container.listen(
        warehouseProvider(_id), [this](const AsyncValue<std::optional<Warehouse>>& v) { show(v); }, true));
    // The callback ignores its argument: refreshFigures() reads the value itself, so a change of
    // currency and a change of value go through the same code.
    _subscriptions.push_back(_context.container.listen(
        inventoryValueForWarehouseProvider(std::optional<QString>(_id)),
        [this](const AsyncValue<double>&) { refreshFigures(); }, true));
}

WarehouseDetailScreen::~WarehouseDetailScreen() = default;

// Counts the rows now in the model, which is the same number that counted writes on the card.
int WarehouseDetailScreen::itemCount() const {
    return _items->model()->size();
}

bool WarehouseDetailScreen::itemsLoaded() const {
    return _items->isLoaded();
}

// Reads the current value and formats it in the company's currency, so it can be called whichever
// of the two changed. The item count is not touched here, though figuresChanged is emitted for
// both.
void WarehouseDetailScreen::refreshFigures() {
    const AsyncValue<double>& value =
        _context.container.read(inventoryValueForWarehouseProvider(std::optional<QString>(_id)));
    // Loading or failed: the warehouse reads as holding nothing.
    _totalValue->setText(
        _currency->money(_context.locale, value.hasValue() ? value.value() : 0.0));
    emit figuresChanged();
}

// Sorts the value into its cases: still loading, failed, loaded without a warehouse, or loaded
// with one. shown is emitted for the last three, after the page has been switched.
void WarehouseDetailScreen::show(const AsyncValue<std::optional<Warehouse>>& value) {
    using namespace warehouse_detail_detail;
    // A value is looked for before an error, so the error page comes up only when there is nothing
    // to show. While loading without a value the current page stays.
    if (!value.hasValue()) {
        if (value.hasError()) {
            // Clears a name left by an earlier value, which would otherwise stand above the error.
            _title->clear();
            _error->setText(QStringLiteral("خطأ: ") + friendlyError(value.error()));
            _pages->setCurrentIndex(errorIndex);
            emit shown();
        }
        return;
    }
    _warehouse = value.value();
    // The read succeeded but found no warehouse with this id, which is not an error and has its
    // own page.
    if (!_warehouse) {
        _title->setText((AppText::of(_context.locale, QStringLiteral("المستودع"))));
        _pages->setCurrentIndex(missingIndex);
        emit shown();
        return;
    }
    // Refers into the _warehouse member, so it holds only as long as that member is not assigned
    // again.
    const Warehouse& w = *_warehouse;
    const QString display = w.nameAr && !w.nameAr->isEmpty() ? *w.nameAr : w.name;
    _title->setText(display);
    // The header card is rebuilt on each change of the warehouse: a handful of labels.
    delete _header->layout();
    // Only direct children are listed, because each deletes its own children; a full list would
    // hold pointers already deleted.
    qDeleteAll(_header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
    auto* card = new QVBoxLayout(_header);
    auto* top = new QHBoxLayout();
    top->addWidget(iconLabel(w.isDefault ? AppIcon::star : AppIcon::warehouse, 40,
                             w.isDefault ? kAmber : kBlue, _header));
    auto* names = new QVBoxLayout();
    QLabel* name = styledLabel(display, TextStyle::titleMedium, _header, QColor(),
                               QStringLiteral("warehouseDetailName"));
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    names->addWidget(name);
    names->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("رمز: ")) + ltrIsolated(w.code), TextStyle::bodySmall, _header,
                                 mutedTextColor(this), QStringLiteral("warehouseDetailCode")));
    top->addLayout(names, 1);
    top->addWidget(toneChip((w.isActive ? AppText::of(_context.locale, QStringLiteral("نشط")) : AppText::of(_context.locale, QStringLiteral("غير نشط"))),
                            w.isActive ? kGreen : kRed, QStringLiteral("warehouseStateChip"), _header));
    card->addLayout(top);
    auto* info = new QFormLayout();
    info->setLabelAlignment(Qt::AlignLeading);
    // Both labels get _header as parent, so the clean-up above finds them at the next rebuild. The
    // minimum width of 120 keeps the values in line when the captions are short.
    const auto row = [&](const QString& label, const QString& value, const QString& objectName) {
        QLabel* l = styledLabel((label), TextStyle::bodySmall, _header, mutedTextColor(this));
        l->setMinimumWidth(120);
        QLabel* v = warehouse_detail_detail::infoValue(_header, objectName);
        v->setText(value);
        info->addRow(l, v);
    };
    // The Arabic name keeps its row and shows a dash when empty, while address and phone below
    // lose their row altogether.
    row(AppText::of(_context.locale, QStringLiteral("الاسم (عربي)")), w.nameAr && !w.nameAr->isEmpty() ? *w.nameAr : QStringLiteral("-"),
        QStringLiteral("warehouseNameAr"));
    row(AppText::of(_context.locale, QStringLiteral("الاسم (إنجليزي)")), w.name, QStringLiteral("warehouseNameEn"));
    if (w.address && !w.address->isEmpty())
        row(AppText::of(_context.locale, QStringLiteral("العنوان")), *w.address, QStringLiteral("warehouseAddress"));
    if (w.phone && !w.phone->isEmpty())
        row(AppText::of(_context.locale, QStringLiteral("الهاتف")), *w.phone, QStringLiteral("warehousePhone"));
    row(AppText::of(_context.locale, QStringLiteral("المستودع الافتراضي")), (w.isDefault ? AppText::of(_context.locale, QStringLiteral("نعم")) : AppText::of(_context.locale, QStringLiteral("لا"))),
        QStringLiteral("warehouseIsDefault"));
    card->addLayout(info);
    // Switched last, so the content page appears with its header already filled.
    _pages->setCurrentIndex(contentIndex);
    emit shown();
}

} // namespace tamvoria
