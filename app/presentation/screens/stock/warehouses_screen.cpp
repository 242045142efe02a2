// The warehouses list: one painted card a warehouse, the empty page, and the
// floating button to a new one.
#include "core/localization/app_text.h"
#include "core/models/keyed_list_model.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/screens/stock/warehouse_screens.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tamvoria {

namespace warehouses_list_detail {

// Shows the warehouses as painted cards, with a page for an empty list and a button that opens the
// new form. The constructor builds the model, the list with its card delegate and the pages around
// it, then subscribes to the provider. Values go through show into the model, and the delegate
// reads the rows from that same model by row number. The card height and the lines painted rest on
// the same test for an address, so the two must change together.
const QColor kAmber(0xFF, 0xA0, 0x00);
const QColor kBlue(0x1E, 0x88, 0xE5);
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);

// The Arabic name wins when it has text, whatever the language. Absent and empty are tested apart,
// because the edit form saves a cleared name as empty text; both fall back to the other name.
QString displayName(const Warehouse& w) {
    return w.nameAr && !w.nameAr->isEmpty() ? *w.nameAr : w.name;
}

bool hasText(const std::optional<QString>& text) {
    return text && !text->isEmpty();
}

// A warehouse's card: its mark, name, code and address, the default chip and its state.
class WarehouseCardDelegate final : public QStyledItemDelegate {
  public:
    WarehouseCardDelegate(KeyedListModel<Warehouse, QString>* model, const QLocale& locale, QObject* parent)
        : QStyledItemDelegate(parent), _model(model),
          _defaultLabel(AppText::of(locale, QStringLiteral("افتراضي"))),
          _codeLabel(AppText::of(locale, QStringLiteral("رمز: "))) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        // A row is 92 high with an address and 76 without, matching the three or two lines that
        // paint draws.
        return {0, hasText(_model->rowAt(index.row()).address) ? 92 : 76}; // as wide as the list
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const Warehouse& w = _model->rowAt(index.row());
        const DesktopSurfaces s = DesktopSurfaces::current();
        const bool rtl = option.direction == Qt::RightToLeft;
        // The view can use one painter for many rows; the saved state keeps this card's brush, pen
        // and fonts from reaching the next.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRect card = paintCardSurface(painter, option);
        const QColor tone = w.isDefault ? kAmber : kBlue;
        // The circle sits at the leading edge, 16 inside the card. With a card from 0 to 399 it
        // covers 16 to 55 left to right, and 343 to 382 right to left.
        const QRect circle(rtl ? card.right() - 16 - 40 : card.left() + 16, card.center().y() - 20, 40, 40);
        painter->setBrush(withOpacity(tone, 0.15));
        painter->drawEllipse(circle);
        painter->drawPixmap(circle.adjusted(10, 10, -10, -10),
                            AppIcons::pixmap(w.isDefault ? AppIcon::star : AppIcon::warehouse, 20, tone));
        // The trailing marks: the default chip, then the state.
        int edge = rtl ? card.left() + 16 : card.right() - 16;
        // edge marks where the free space ends: each mark is placed against it and then moves it
        // towards the circle. The step of 28 below is this mark's 20 plus a gap of 8.
        const QRect state(rtl ? edge : edge - 20, card.center().y() - 10, 20, 20);
        painter->drawPixmap(state, AppIcons::pixmap(w.isActive ? AppIcon::checkCircle : AppIcon::cancel, 20,
                                                    w.isActive ? kGreen : kRed));
        edge += rtl ? 28 : -28;
        QFont small = AppFonts::font(TextStyle::labelMedium);
        if (w.isDefault) {
            const QString& label = _defaultLabel;
            const int width = QFontMetrics(small).horizontalAdvance(label) + 20;
            // Left to right with the card ending at 399, edge starts at 383 and the state takes it
            // to 355. A label 40 wide then makes a chip of 60 from 295, leaving edge at 287 for
            // the text.
            const QRect chip(rtl ? edge : edge - width, card.center().y() - 12, width, 24);
            painter->setBrush(withOpacity(kAmber, 0.18));
            painter->drawRoundedRect(chip, 12, 12);
            // The pen is set after the chip's shape is drawn, so it colours the label and not an
            // outline. A muted colour lighter than 128 keeps the amber, anything else gets the
            // darker tone.
            painter->setPen(s.muted.lightness() > 128 ? kAmber : QColor(0x8D, 0x5A, 0x00));
            painter->setFont(small);
            painter->drawText(chip, Qt::AlignCenter, label);
            edge += rtl ? width + 8 : -(width + 8);
        }
        const int start = rtl ? circle.left() - 12 : circle.right() + 12;
        // The text fills what lies between the circle and the marks: in the same example from 67
        // to 287, so 220 wide, or 288 without the chip.
        const QRect text = rtl ? QRect(edge, card.top() + 10, start - edge, card.height() - 20)
                               : QRect(start, card.top() + 10, edge - start, card.height() - 20);
        // AlignAbsolute is needed because the side is already chosen here; without it a
        // right-to-left painter would mirror it a second time.
        const Qt::Alignment lead =
            (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
        const int lines = hasText(w.address) ? 3 : 2;
        // Rounded down: a text area 65 high gives three lines of 21, and the 2 left over stay
        // below.
        const int lineHeight = text.height() / lines;
        QFont title = AppFonts::font(TextStyle::titleMedium);
        title.setWeight(QFont::DemiBold);
        painter->setFont(title);
        painter->setPen(option.palette.color(QPalette::Text));
        painter->drawText(QRect(text.left(), text.top(), text.width(), lineHeight), int(lead),
                          QFontMetrics(title).elidedText(displayName(w), Qt::ElideRight, text.width()));
        QFont body = AppFonts::font(TextStyle::bodySmall);
        painter->setFont(body);
        painter->setPen(s.muted);
        painter->drawText(QRect(text.left(), text.top() + lineHeight, text.width(), lineHeight), int(lead),
                          _codeLabel + ltrIsolated(w.code));
        if (hasText(w.address))
            painter->drawText(QRect(text.left(), text.top() + 2 * lineHeight, text.width(), lineHeight),
                              int(lead),
                              QFontMetrics(body).elidedText(*w.address, Qt::ElideRight, text.width()));
        painter->restore();
    }

  private:
    KeyedListModel<Warehouse, QString>* _model;
    QString _defaultLabel;
    QString _codeLabel;
};

} // namespace warehouses_list_detail

WarehousesScreen::WarehousesScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    using namespace warehouses_list_detail;
    setObjectName(QStringLiteral("warehousesScreen"));
    QVBoxLayout* layout = stockScreenColumn(
        this, stockAppBar(_context.router, AppText::of(_context.locale, QStringLiteral("المستودعات")), this));
    auto* empty = new QWidget();
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(iconLabel(AppIcon::warehouse, 72, QColor(0x9E, 0x9E, 0x9E), empty), 0,
                           Qt::AlignHCenter);
    QLabel* none = styledLabel(AppText::of(_context.locale, QStringLiteral("لا توجد مستودعات")), TextStyle::titleMedium, empty,
                               mutedTextColor(this), QStringLiteral("warehousesEmpty"));
    none->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(none);
    auto* add = new QPushButton(AppIcons::icon(AppIcon::add, 18, Qt::white),
                                AppText::of(_context.locale, QStringLiteral("إضافة مستودع جديد")), empty);
    add->setObjectName(QStringLiteral("warehousesEmptyAdd"));
    add->setProperty("variant", QStringLiteral("filled"));
    connect(add, &QPushButton::clicked, this,
            [this] { _context.router.push(QStringLiteral("/warehouses/new")); });
    emptyLayout->addWidget(add, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    _model = new KeyedListModel<Warehouse, QString>([](const Warehouse& w) { return w.id; },
                                                    {{QString(), {}}}, this);
    QListView* list = paintedCardList(QStringLiteral("warehousesList"), _model, [this](int row) {
        _context.router.push(QStringLiteral("/warehouses/") + _model->rowAt(row).id);
    });
    // The 88 at the bottom lets the last card scroll clear of the floating button.
    list->setContentsMargins(0, 8, 0, 88);
    list->setItemDelegate(new WarehouseCardDelegate(_model, _context.locale, list));
    _body = new FollowedListPages(QStringLiteral("warehousesError"), empty, list, this);
    layout->addWidget(_body, 1);
    _fab = new FloatingActionButton(AppIcon::add, AppText::of(_context.locale, QStringLiteral("مستودع جديد")),
                                    this);
    _fab->setObjectName(QStringLiteral("newWarehouseButton"));
    connect(_fab, &QPushButton::clicked, this,
            [this] { _context.router.push(QStringLiteral("/warehouses/new")); });
    // Subscribed last, since show needs both the model and the pages.
    _subscriptions.push_back(_context.container.listen(
        warehousesProvider, [this](const AsyncValue<std::vector<Warehouse>>& v) { show(v); }, true));
}

WarehousesScreen::~WarehousesScreen() = default;

std::vector<Warehouse> WarehousesScreen::shownWarehouses() const {
    // Copies the rows in the order of the model, so the caller may keep them after the model
    // changes.
    std::vector<Warehouse> out;
    for (int i = 0; i < _model->size(); ++i)
        out.push_back(_model->rowAt(i));
    return out;
}

void WarehousesScreen::show(const AsyncValue<std::vector<Warehouse>>& value) {
    // The pages put the value into the model and answer whether to report it; on false, listShown
    // is not emitted.
    if (_body->showValue(*_model, value))
        emit listShown();
}

} // namespace tamvoria
