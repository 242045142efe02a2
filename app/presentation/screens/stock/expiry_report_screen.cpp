// The expiry report: the window chips, the pages of the provider's states and
// the list of the count bar, section headers and product tiles, painted.
#include "presentation/screens/stock/expiry_report_screen.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_message.h"
#include "core/models/model_index.h"
#include "core/utils/bidi_text.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/router/app_router.h"
#include "core/theme/theme_colors.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tamvoria {

// Holds the report's flat rows: one stats row, then headers and products, in the order made by
// buildRows. The delegate and the screen's click handler read `rows` directly by row number, while
// data() serves the text for other users of the model. Change the rows through replace(), or the
// view keeps indexes and heights that no longer fit.
class ExpiryReportModel final : public QAbstractListModel {
  public:
    using QAbstractListModel::QAbstractListModel;
    // A flat list has no children, so any valid parent gets 0, as Qt's list models require.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(rows.size());
    }
    // A product row answers with its badge, not its name; a header gives its title, and the stats
    // row an empty text because buildRows sets none for it.
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !holdsIndex(*this, index))
            return {};
        const ExpiryReportRow& r = rows[size_t(index.row())];
        return r.kind == ExpiryReportRow::Kind::product ? r.mark.badge : r.title;
    }
    // A full reset: every filter change or new read may move products between sections, so no
    // attempt is made to match old and new rows.
    void replace(std::vector<ExpiryReportRow> next) {
        beginResetModel();
        rows = std::move(next);
        endResetModel();
    }
    std::vector<ExpiryReportRow> rows;
};

namespace expiry_report_detail {

const QColor kDarkRed(0xB7, 0x1C, 0x1C);
const QColor kDarkOrange(0xE6, 0x51, 0x00);
// The selectable windows in days; each becomes one chip whose key is the number itself.
const int kWindows[] = {30, 60, 90, 180};

// The Arabic name is preferred when it is filled in; a missing or empty one falls back to `name`.
QString productTitle(const Product& p) {
    return p.nameAr && !p.nameAr->isEmpty() ? *p.nameAr : p.name;
}

// Paints the three row kinds from the model's rows. Heights come from the kind alone, so sizeHint
// must be kept in step with what the paint helpers place in each row. `model` is borrowed and must
// be the one set on the view, since rows are indexed without a check.
class ExpiryReportDelegate final : public QStyledItemDelegate {
  public:
    ExpiryReportDelegate(ExpiryReportModel* model, QLocale locale, QObject* parent)
        : QStyledItemDelegate(parent), _model(model), _locale(std::move(locale)) {}

    // No width of their own: the rows take the list's, which a width read
    // here from an earlier layout would hold wider than a narrowed window.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const ExpiryReportRow& r = _model->rows[size_t(index.row())];
        switch (r.kind) {
        case ExpiryReportRow::Kind::stats:
            return {0, 104};
        case ExpiryReportRow::Kind::header:
            return {0, 44};
        case ExpiryReportRow::Kind::product:
            break;
        }
        // The taller tile makes room for the batch line, under the same test that paintTile uses
        // to add it.
        return {0, r.product.batchNumber && !r.product.batchNumber->isEmpty() ? 88 : 72};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ExpiryReportRow& r = _model->rows[size_t(index.row())];
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const bool rtl = option.direction == Qt::RightToLeft;
        // The leading side is worked out here and marked absolute, so Qt does not flip it a second
        // time when the painter's layout is right-to-left.
        const int lead = int((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
        switch (r.kind) {
        case ExpiryReportRow::Kind::stats:
            paintStats(painter, option.rect, r, rtl);
            break;
        case ExpiryReportRow::Kind::header: {
            const QColor tone = expiryReportToneColor(r.tone);
            // The bar is 4 px wide, 16 px in from the leading edge, and 20 px high around the
            // row's middle. The title's inset of 28 is these 16 + 4 plus a gap of 8.
            const QRect bar(rtl ? option.rect.right() - 16 - 4 : option.rect.left() + 16,
                            option.rect.center().y() - 10, 4, 20);
            painter->fillRect(bar, tone);
            QFont f = AppFonts::font(TextStyle::titleSmall);
            f.setBold(true);
            painter->setFont(f);
            painter->setPen(tone);
            painter->drawText(option.rect.adjusted(28, 0, -28, 0), lead, r.title);
            break;
        }
        case ExpiryReportRow::Kind::product:
            paintTile(painter, option, r, rtl, lead);
            break;
        }
        painter->restore();
    }

  private:
    // Two equal cards with a 12 px gap, the expired count on the leading side. In a 400 px row the
    // area is 368 wide and each card (368 - 12) / 2 = 178.
    void paintStats(QPainter* painter, const QRect& rect, const ExpiryReportRow& r, bool rtl) const {
        const QRect area = rect.adjusted(16, 12, -16, -8);
        const int half = (area.width() - 12) / 2;
        // The + 1 makes up for QRect::right() being left + width - 1, so the card on the right
        // ends flush with the area.
        const QRect first(rtl ? area.right() - half + 1 : area.left(), area.top(), half, area.height());
        const QRect second(rtl ? area.left() : area.right() - half + 1, area.top(), half, area.height());
        // The count is centred in the upper half and the label in the lower, each kept 8 px from
        // the card's edge.
        const auto card = [&](const QRect& box, const QColor& fill, const QColor& ink, int count,
                              const QString& label) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(box, 12, 12);
            QFont big = AppFonts::font(TextStyle::headlineSmall);
            big.setBold(true);
            painter->setFont(big);
            painter->setPen(ink);
            painter->drawText(box.adjusted(0, 8, 0, -box.height() / 2), Qt::AlignCenter,
                              QString::number(count));
            painter->setFont(AppFonts::font(TextStyle::bodyMedium));
            painter->drawText(box.adjusted(0, box.height() / 2, 0, -8), Qt::AlignCenter, label);
        };
        card(first, QColor(0xFF, 0xEB, 0xEE), kDarkRed, r.expiredCount,
             AppText::of(_locale, QStringLiteral("منتهية")));
        card(second, QColor(0xFF, 0xF3, 0xE0), kDarkOrange, r.nearCount,
             AppText::of(_locale, QStringLiteral("قريبة من الانتهاء")));
    }

    // Places the icon circle at the leading edge and the badge at the trailing edge first, then
    // gives the text whatever lies between them. The badge's width follows its wording, so the
    // text column differs from tile to tile.
    void paintTile(QPainter* painter, const QStyleOptionViewItem& option, const ExpiryReportRow& r, bool rtl,
                   int lead) const {
        const DesktopSurfaces s = DesktopSurfaces::current();
        const QColor tone = expiryReportToneColor(r.mark.tone);
        const QRect card = paintCardSurface(painter, option);
        const QRect circle(rtl ? card.right() - 16 - 40 : card.left() + 16, card.center().y() - 20, 40, 40);
        painter->setBrush(withOpacity(tone, 0.15));
        painter->drawEllipse(circle);
        // Taking 10 px off each side of the 40 px circle leaves 20 px, the size the icon is
        // rendered at.
        painter->drawPixmap(
            circle.adjusted(10, 10, -10, -10),
            AppIcons::pixmap(r.mark.expired ? AppIcon::warning : AppIcon::schedule, 20, tone));

        QFont small = AppFonts::font(TextStyle::labelSmall);
        small.setWeight(QFont::DemiBold);
        // 10 px of padding on each side of the badge text. It must be measured with the same font
        // that draws it below, or the text may not fit.
        const int badgeWidth = QFontMetrics(small).horizontalAdvance(r.mark.badge) + 20;
        const QRect badge(rtl ? card.left() + 16 : card.right() - 16 - badgeWidth, card.center().y() - 12,
                          badgeWidth, 24);
        painter->setBrush(withOpacity(tone, 0.10));
        painter->setPen(QPen(withOpacity(tone, 0.30), 1));
        painter->drawRoundedRect(badge, 8, 8);
        painter->setFont(small);
        painter->setPen(tone);
        painter->drawText(badge, Qt::AlignCenter, r.mark.badge);

        // start and end are the text's leading and trailing limits, 12 px off the circle and the
        // badge. In a right-to-left row start is the larger x, which is why the rectangle is built
        // the other way round.
        const int start = rtl ? circle.left() - 12 : circle.right() + 12;
        const int end = rtl ? badge.right() + 12 : badge.left() - 12;
        const QRect text = rtl ? QRect(end, card.top() + 8, start - end, card.height() - 16)
                               : QRect(start, card.top() + 8, end - start, card.height() - 16);
        // The expiry date is read without a test because buildRows drops products that have none;
        // a product row made elsewhere must keep that rule. The date is isolated so its parts keep
        // their order inside Arabic text.
        QStringList lines{AppText::of(_locale, QStringLiteral("تاريخ الانتهاء:")) + u' ' +
                          ltrIsolated(formatDisplayDate(r.product.expiryDate->date()))};
        if (r.product.batchNumber && !r.product.batchNumber->isEmpty())
            lines << AppText::of(_locale, QStringLiteral("التشغيلة:")) + u' ' + ltrIsolated(*r.product.batchNumber);
        // The height is shared equally by the title and the lines under it: two shares without a
        // batch number, three with one.
        const int lineHeight = text.height() / (1 + int(lines.size()));
        QFont title = AppFonts::font(TextStyle::titleSmall);
        painter->setFont(title);
        painter->setPen(option.palette.color(QPalette::Text));
        // Names and lines are elided to the column, since each has exactly one line and would
        // otherwise run into the badge.
        painter->drawText(
            QRect(text.left(), text.top(), text.width(), lineHeight), lead,
            QFontMetrics(title).elidedText(productTitle(r.product), Qt::ElideRight, text.width()));
        QFont body = AppFonts::font(TextStyle::bodySmall);
        painter->setFont(body);
        painter->setPen(s.muted);
        for (int i = 0; i < lines.size(); ++i)
            painter->drawText(QRect(text.left(), text.top() + lineHeight * (i + 1), text.width(), lineHeight),
                              lead, QFontMetrics(body).elidedText(lines[i], Qt::ElideRight, text.width()));
    }

    ExpiryReportModel* _model;
    QLocale _locale;
};

} // namespace expiry_report_detail

// Builds the filter row, the four pages and the list, then calls follow() last, because its
// listener uses the pages, the error label and the model.
ExpiryReportScreen::ExpiryReportScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    using namespace expiry_report_detail;
    setObjectName(QStringLiteral("expiryReportScreen"));
    setAttribute(Qt::WA_StyledBackground);
    const auto tr = [this](const QString& text) { return AppText::of(_context.locale, text); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(stockAppBar(_context.router, tr(QStringLiteral("تقرير الصلاحية")), this));

    auto* filter = new QWidget(this);
    auto* row = new QHBoxLayout(filter);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(iconLabel(AppIcon::filterList, 20, mutedTextColor(this), filter));
    row->addWidget(
        styledLabel(tr(QStringLiteral("عرض المنتجات المنتهية خلال:")), TextStyle::bodyMedium, filter));
    _chips = new ChipGroup(ChipGroup::Mode::single, filter);
    _chips->setObjectName(QStringLiteral("expiryWindowChips"));
    std::vector<ChipItem> chips;
    // The key is the plain number, so the click handler can turn it back into days with toInt();
    // the visible label is localized separately.
    for (int days : kWindows)
        chips.push_back({QString::number(days), countText(_context.locale, QStringLiteral("%1 يوم"), days)});
    _chips->setChips(std::move(chips));
    _chips->setSelectedKey(QString::number(_days));
    connect(_chips, &ChipGroup::chipActivated, this,
            [this](const QString& key) { setWindowDays(key.toInt()); });
    row->addWidget(_chips, 1);
    layout->addWidget(filter);
    auto* divider = new QFrame(this);
    divider->setFixedHeight(1);
    divider->setStyleSheet(
        QStringLiteral("background: %1;").arg(cssColor(DesktopSurfaces::current().outline)));
    divider->setObjectName(QStringLiteral("expiryDivider"));
    layout->addWidget(divider);

    // The pages are added in the order of the Page enum: loading, error, empty, list. page() and
    // the setCurrentIndex calls cast between the index and the enum, so both orders must change
    // together.
    _pages = new QStackedWidget(this);
    _pages->addWidget(loadingPage());
    // The label of this page is handed back through _error, and show() fills it when a read fails.
    _pages->addWidget(centredTextPage(QStringLiteral("expiryReportError"), &_error, errorColor()));
    auto* empty = new QWidget();
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(iconLabel(AppIcon::checkCircle, 80, QColor(0x81, 0xC7, 0x84), empty), 0,
                           Qt::AlignCenter);
    QLabel* emptyText =
        styledLabel(tr(QStringLiteral("لا توجد منتجات قريبة من الانتهاء")), TextStyle::bodyLarge, empty,
                    mutedTextColor(this), QStringLiteral("expiryReportEmpty"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    emptyLayout->addStretch(1);
    _pages->addWidget(empty);
    _model = new ExpiryReportModel(this);
    // Only product rows lead anywhere; a click on the stats row or a header does nothing. The row
    // is looked up at the click, so it matches the rows then in the model.
    _list = paintedCardList(QStringLiteral("expiryReportList"), _model, [this](int row) {
        const ExpiryReportRow& r = _model->rows[size_t(row)];
        if (r.kind == ExpiryReportRow::Kind::product)
            _context.router.push(QStringLiteral("/products/") + r.product.id);
    });
    _list->setItemDelegate(new ExpiryReportDelegate(_model, _context.locale, _list));
    _pages->addWidget(_list);
    layout->addWidget(_pages, 1);
    follow();
}

ExpiryReportScreen::~ExpiryReportScreen() = default;

// Valid as long as the stack holds the pages in the enum's order.
ExpiryReportScreen::Page ExpiryReportScreen::page() const {
    return Page(_pages->currentIndex());
}

const std::vector<ExpiryReportRow>& ExpiryReportScreen::rows() const {
    return _model->rows;
}

// Serves the chips and callers in code alike. The chip is selected before the early return, so the
// chips agree with the window even when it does not change; the same window is not subscribed to
// again.
void ExpiryReportScreen::setWindowDays(int days) {
    _chips->setSelectedKey(QString::number(days));
    if (days == _days)
        return;
    _days = days;
    follow();
}

// Moves the subscription to the provider of the current window. The old one is dropped first, so a
// late answer for 30 days cannot replace the report after 90 was chosen.
void ExpiryReportScreen::follow() {
    _subscriptions.clear();
    // Set before listening: a result delivered during the listen call selects its own page, which
    // this line would otherwise cover with the loading page.
    _pages->setCurrentIndex(int(Page::loading));
    _subscriptions.push_back(_context.container.listen(
        nearExpiryProductsProvider(_days), [this](const AsyncValue<std::vector<Product>>& v) { show(v); },
        true));
}

// A value is tested before an error, so a state carrying both shows its rows. With neither, the
// current page stays and reportShown is not emitted; it marks a finished result, be it error,
// empty or list.
void ExpiryReportScreen::show(const AsyncValue<std::vector<Product>>& value) {
    if (!value.hasValue()) {
        if (value.hasError()) {
            _error->setText(QStringLiteral("خطأ: ") + friendlyError(value.error()));
            _pages->setCurrentIndex(int(Page::error));
            emit reportShown();
        }
        return;
    }
    // One moment is read for the whole report, so two products with the same expiry cannot land in
    // different sections.
    const QDateTime now = _context.container.read(clockProvider).now();
    _model->replace(buildRows(value.value(), now, _context.locale));
    // The page is chosen from the products and not from the built rows, because buildRows puts out
    // a stats row even for an empty list.
    _pages->setCurrentIndex(int(value.value().empty() ? Page::empty : Page::list));
    emit reportShown();
}

// Splits the products into expired and near, keeping their incoming order in both, and joins them
// behind the stats row. With 2 expired and 3 near products the result has 1 + (1 + 2) + (1 + 3) =
// 8 rows.
std::vector<ExpiryReportRow> ExpiryReportScreen::buildRows(const std::vector<Product>& products,
                                                           const QDateTime& now, const QLocale& locale) {
    const bool english = locale.language() == QLocale::English;
    std::vector<ExpiryReportRow> expired;
    std::vector<ExpiryReportRow> near;
    for (const Product& p : products) {
        // Without an expiry date there is no mark to compute, and paintTile relies on the date
        // being present.
        if (!p.expiryDate)
            continue;
        ExpiryReportRow row{.kind = ExpiryReportRow::Kind::product,
                            .product = p,
                            .mark = expiryMark(*p.expiryDate, now, english)};
        (row.mark.expired ? expired : near).push_back(std::move(row));
    }
    std::vector<ExpiryReportRow> out;
    out.push_back({.kind = ExpiryReportRow::Kind::stats,
                   .expiredCount = int(expired.size()),
                   .nearCount = int(near.size())});
    // Appends a header with its count, such as "(2)", and then moves the rows in; an empty section
    // gets no header. The count is read before the move.
    const auto section = [&](std::vector<ExpiryReportRow>& rows, const QString& title,
                             ExpiryReportTone tone) {
        if (rows.empty())
            return;
        out.push_back(
            {.kind = ExpiryReportRow::Kind::header,
             .title = AppText::of(locale, title) + QStringLiteral(" (") + QString::number(rows.size()) + u')',
             .tone = tone});
        std::move(rows.begin(), rows.end(), std::back_inserter(out));
    };
    section(expired, QStringLiteral("منتهية الصلاحية"), ExpiryReportTone::red);
    // The header's tone is fixed for the section, while each tile keeps its own: a product with 45
    // days left is amber under this orange header.
    section(near, QStringLiteral("قريبة من الانتهاء"), ExpiryReportTone::orange);
    return out;
}

} // namespace tamvoria
