// The stock card view: period chips, the summary figures and the table model
// over the card's rows (only the rows on screen are asked for).
#include "presentation/widgets/inventory/stock_card_view.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "date_format/date_pattern.h"
#include "core/models/model_index.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/services/excel_service.h"
#include "core/theme/theme_colors.h"
#include "core/utils/friendly_error.h"
#include "core/utils/bidi_text.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/rounding.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/workbook_share.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/catalogue_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "repositories/product_repository.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace stock_card_view_detail {

// Shows the stock movements of one product for a chosen period and exports them as a workbook. A
// chip or a picked range sets the period, follow() clears the old card and subscribes to the one
// for the new bounds, and show() puts what arrives into the summary cards and the table model. The
// card is held as a shared constant object, so the view, the model and a running export can use it
// together. Figures wait until the company's currency is known. The screen class adds a title bar
// with a back button around the view.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);

// Used by the summary and the table alike, so a quantity reads the same in both.
QString quantityText(double value) {
    return formatGroupedNumber(value, 3);
}
QString slashDate(const QDate& date) {
    return formatDisplayDate(date);
}

// The keys must match those refreshChips() gives the chips and those the chip handler in the
// constructor compares, or the wrong chip is selected.
const char* periodKey(StockCardPeriod period) {
    switch (period) {
    case StockCardPeriod::thisMonth:
        return "month";
    case StockCardPeriod::thisYear:
        return "year";
    case StockCardPeriod::all:
        return "all";
    case StockCardPeriod::custom:
        break;
    }
    return "custom";
}

// A summary card: its label, the figure in bold and an optional second line.
QFrame* summaryCard(const QString& name, const QString& label, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(name);
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);
    layout->addWidget(styledLabel(label, TextStyle::bodySmall, card, mutedTextColor(card)));
    // The endings Figure and Value are how setSummary() finds the two labels again, so a change
    // here must be made there too.
    QLabel* figure =
        styledLabel(QString(), TextStyle::titleMedium, card, QColor(), name + QStringLiteral("Figure"));
    QFont bold = figure->font();
    bold.setWeight(QFont::Bold);
    figure->setFont(bold);
    layout->addWidget(figure);
    QLabel* second = styledLabel(QString(), TextStyle::bodySmall, card, mutedTextColor(card),
                                 name + QStringLiteral("Value"));
    // Stays hidden until setSummary() gives it a text; cards that get a figure alone keep a single
    // line.
    second->hide();
    layout->addWidget(second);
    return card;
}

// Fills a card built by summaryCard(). The name must be one given to such a card below root,
// because the labels found are used directly. An invalid colour means the normal text colour, and
// it is set on each call, so no colour is left from an earlier one.
void setSummary(QWidget* root, const QString& name, const QString& figure, const QColor& color = QColor(),
                const QString& second = QString()) {
    auto* f = root->findChild<QLabel*>(name + QStringLiteral("Figure"));
    f->setText(figure);
    setTextColor(f, color.isValid() ? color : onSurfaceColor(f));
    auto* s = root->findChild<QLabel*>(name + QStringLiteral("Value"));
    s->setText(second);
    s->setVisible(!second.isEmpty());
}

} // namespace stock_card_view_detail

// The opening row, one row per line, then the total row.
class StockCardTableModel final : public QAbstractTableModel {
  public:
    StockCardTableModel(const QLocale& locale, QObject* parent)
        : QAbstractTableModel(parent), _locale(locale) {
        // The order here is the column order that text(), alignment() and the view's spans count
        // by. The headings are translated once, so the model keeps the language it was built with.
        for (const char* h : {"التاريخ", "البيان", "المرجع", "وارد", "منصرف", "تكلفة الوحدة", "الرصيد",
                              "متوسط التكلفة", "القيمة"})
            _headers << AppText::of(locale, QString::fromUtf8(h));
        _opening = AppText::of(locale, QStringLiteral("الرصيد الافتتاحي"));
        _total = AppText::of(locale, QStringLiteral("الإجمالي / الرصيد الختامي"));
    }

    // The card and its currency change inside one reset, so the table never draws new figures with
    // the old currency. A null card empties the table.
    void setCard(std::shared_ptr<const StockCard> card, const QString& currency) {
        beginResetModel();
        _card = std::move(card);
        _currency = currency;
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        // The two extra rows are the opening and the total: 5 lines give 7 rows, with the opening
        // at row 0, the lines at rows 1 to 5 and the total at row 6.
        return parent.isValid() || !_card ? 0 : int(_card->lines.size()) + 2;
    }
    // The count is nine even without a card, which lets the view set up the header before any card
    // arrives.
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal)
            return {};
        if (role == Qt::DisplayRole)
            return _headers.value(section);
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(alignment(section));
        return {};
    }
    QVariant data(const QModelIndex& index, int role) const override {
        using namespace stock_card_view_detail;
        if (!_card || !holdsIndex(*this, index))
            return {};
        const int row = index.row();
        const int column = index.column();
        const bool opening = row == 0;
        // With a card there are at least two rows, so the opening and the total are never the same
        // row.
        const bool total = row == rowCount() - 1;
        switch (role) {
        case Qt::DisplayRole:
            return text(row, column);
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(column));
        case Qt::ForegroundRole:
            // The colour goes by column and not by row, so the totals of in and out are coloured
            // like the lines above them.
            if (column == 3)
                return kGreen;
            if (column == 4)
                return kRed;
            return {};
        case Qt::FontRole:
            if (opening || total) {
                QFont f = AppFonts::font(TextStyle::bodyMedium);
                f.setWeight(QFont::Bold);
                return f;
            }
            return {};
        case Qt::BackgroundRole:
            if (opening || total)
                return withOpacityShade();
            return {};
        default:
            return {};
        }
    }

  private:
    static Qt::Alignment alignment(int column) {
        // Columns 0 to 2 hold texts and start at the leading edge; 3 to 8 hold figures and end at
        // the trailing one. Qt mirrors both in a right-to-left layout.
        return (column >= 3 ? Qt::AlignTrailing : Qt::AlignLeading) | Qt::AlignVCenter;
    }
    // An alpha of 28 out of 255 is about 11 percent, so the grey only tints the row colour beneath
    // it.
    static QColor withOpacityShade() { return QColor(0x80, 0x80, 0x80, 28); }

    // The nine columns of a desktop page leave no room for a label in every
    // cell: the figures keep the currency's decimals and its grouping, and
    // the summary above writes each with its label.
    QString moneyText(double value) const { return formatMoney(_currency, value); }

    // Gives the text of one cell for the three kinds of row. The caller must have checked that
    // there is a card and that the index lies in it, since both are used here unchecked. Cells
    // that have no figure for their row give an empty text.
    QString text(int row, int column) const {
        using namespace stock_card_view_detail;
        const StockCard& card = *_card;
        if (row == 0) {
            switch (column) {
            case 0:
                // A period without a start, such as all, leaves the date of the opening row blank.
                return card.from ? slashDate(card.from->date()) : QString();
            case 1: // spans the reference, which it has none of
                return _opening;
            case 6:
                return quantityText(card.openingQuantity);
            case 7:
                return moneyText(card.openingAverageCost);
            case 8:
                return moneyText(card.openingValue());
            default:
                return QString();
            }
        }
        if (row == rowCount() - 1) {
            switch (column) {
            case 0: // spans the date, the description and the reference, which it has none of
                return _total;
            case 3:
                return quantityText(card.totalIn());
            case 4:
                return quantityText(card.totalOut());
            case 6:
                return quantityText(card.closingQuantity());
            case 7:
                return moneyText(card.closingAverageCost());
            case 8:
                return moneyText(card.closingValue());
            default:
                return QString();
            }
        }
        // Row 0 is the opening, so row 1 shows lines[0]; the total row has already returned above
        // and cannot run past the end.
        const StockCardLine& line = card.lines[size_t(row - 1)];
        switch (column) {
        case 0:
            return slashDate(line.date.date());
        case 1:
            return AppText::of(_locale, stockCardRowLabel(line));
        case 2: // an invoice number or a code keeps its own order in an Arabic row
            return isolatedLtrRuns(line.reference.value_or(QString()));
        case 3:
            // A zero is left blank here and in the next column, so a line shows a figure only on
            // the side it moved.
            return line.quantityIn > 0 ? quantityText(line.quantityIn) : QString();
        case 4:
            return line.quantityOut > 0 ? quantityText(line.quantityOut) : QString();
        case 5:
            return moneyText(line.unitCost);
        case 6:
            return quantityText(line.balanceAfter);
        case 7:
            return moneyText(line.averageCostAfter);
        case 8:
            // The value is worked out from the balance and the average after the line: 10 units at
            // an average of 2.5 give 25.
            return moneyText(round3(line.balanceAfter * line.averageCostAfter));
        default:
            return QString();
        }
    }

    QLocale _locale;
    QStringList _headers;
    QString _opening;
    QString _total;
    std::shared_ptr<const StockCard> _card;
    QString _currency;
};

// Builds the toolbar, then the three pages of the body, then starts following the currency and the
// card. The widgets come first because follow() and show() use them without checking that they
// exist.
StockCardView::StockCardView(ProviderContainer& container, const QLocale& locale, Product product,
                             QWidget* parent)
    : QWidget(parent), _container(container), _locale(locale), _product(std::move(product)) {
    using namespace stock_card_view_detail;
    setObjectName(QStringLiteral("stockCardView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);

    auto* toolbar = new QHBoxLayout();
    _chips = new ChipGroup(ChipGroup::Mode::single, this);
    _chips->setObjectName(QStringLiteral("stockCardPeriods"));
    connect(_chips, &ChipGroup::chipActivated, this, [this](const QString& key) {
        if (key == QStringLiteral("custom")) {
            refreshChips(); // custom is chosen only once a range is picked
            pickCustomRange();
        } else {
            // A key that is neither month nor year is taken as all, so a new chip needs its own
            // case here.
            choosePeriod(key == QStringLiteral("month")  ? StockCardPeriod::thisMonth
                         : key == QStringLiteral("year") ? StockCardPeriod::thisYear
                                                         : StockCardPeriod::all);
        }
    });
    toolbar->addWidget(_chips, 1);
    // The same word in both languages.
    _excel = new QPushButton(AppIcons::icon(AppIcon::tableChart, 18, primaryColor(this)),
                             QStringLiteral("Excel"), this);
    _excel->setObjectName(QStringLiteral("stockCardExcel"));
    _excel->setProperty("variant", QStringLiteral("outlined"));
    // Shown by show() once there is a card to export, and hidden again by follow() when the period
    // changes.
    _excel->hide();
    connect(_excel, &QPushButton::clicked, this, &StockCardView::exportExcel);
    toolbar->addWidget(_excel, 0, Qt::AlignTop);
    layout->addLayout(toolbar);

    // The pages are chosen by index, so the order in which they are added matters: 0 is loading, 1
    // the error, 2 the content.
    _body = new QStackedWidget(this);
    auto* loading = new QWidget();
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(36, QColor(), loading), 0, Qt::AlignCenter);
    _body->addWidget(loading);
    _error =
        styledLabel(QString(), TextStyle::bodyLarge, nullptr, errorColor(), QStringLiteral("stockCardError"));
    _error->setAlignment(Qt::AlignCenter);
    _body->addWidget(_error);
    _content = new QWidget();
    auto* content = new QVBoxLayout(_content);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(12);
    auto* summary = new QHBoxLayout();
    summary->setSpacing(8);
    summary->addWidget(
        summaryCard(QStringLiteral("stockCardOpening"), tr(QStringLiteral("الرصيد الافتتاحي")), _content), 1);
    summary->addWidget(summaryCard(QStringLiteral("stockCardIn"), tr(QStringLiteral("الوارد")), _content), 1);
    summary->addWidget(summaryCard(QStringLiteral("stockCardOut"), tr(QStringLiteral("المنصرف")), _content),
                       1);
    summary->addWidget(
        summaryCard(QStringLiteral("stockCardClosing"), tr(QStringLiteral("الرصيد الختامي")), _content), 1);
    summary->addWidget(
        summaryCard(QStringLiteral("stockCardAverage"), tr(QStringLiteral("متوسط التكلفة")), _content), 1);
    content->addLayout(summary);
    _empty = styledLabel(tr(QStringLiteral("لا توجد حركات في هذه الفترة")), TextStyle::bodyLarge, _content,
                         mutedTextColor(this), QStringLiteral("stockCardEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    content->addWidget(_empty);
    _model = new StockCardTableModel(_locale, this);
    _table = new QTableView(_content);
    _table->setObjectName(QStringLiteral("stockCardTable"));
    _table->setModel(_model);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabLeavesTable(_table);
    _table->setShowGrid(false);
    _table->setWordWrap(false);
    _table->setAlternatingRowColors(true);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(36);
    // Each figure's column as wide as its heading and figures, the description
    // the rest (fitColumns).
    _table->horizontalHeader()->setMinimumSectionSize(40);
    // This sets the mode of all columns, so the exception for column 1 has to come after it. The
    // model must be set by then, or there is no column 1 to set.
    _table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    _table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    // The width to share out is that of the viewport, so its resize events are watched rather than
    // those of the view.
    _table->viewport()->installEventFilter(this);
    connect(_table->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int column) {
        // fitColumns() itself resizes column 1; answering that signal too would make it call
        // itself again.
        if (column != 1)
            fitColumns();
    });
    // Scrolling brings other rows on screen, and their descriptions may need a different width.
    connect(_table->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { fitColumns(); });
    _table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    _table->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    content->addWidget(_table, 1);
    // When an empty card hides the table, this takes the spare height and keeps the summary and
    // the message at the top.
    content->addStretch(0);
    _body->addWidget(_content);
    layout->addWidget(_body, 1);

    // Costs and values are the company's money; its currency may be read after the card.
    _currency = std::make_unique<FollowedCompanyCurrency>(_container, [this] { follow(); });
    refreshChips();
    // Comes last because a value that arrives at once goes to show(), which needs the currency
    // follower, the model and the table.
    follow();
}

StockCardView::~StockCardView() = default;

bool StockCardView::eventFilter(QObject* watched, QEvent* event) {
    // The event is only observed and still goes on to the viewport, which needs it for its own
    // layout.
    if (watched == _table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    return QWidget::eventFilter(watched, event);
}

// For example, with the other columns 600 wide and descriptions needing 250, a viewport of 1000
// gives column 1 a width of 400. A viewport of 800 would leave 200, so the column keeps 250 and
// the table scrolls by 50.
void StockCardView::fitColumns() {
    // The description takes the width the figures leave, but never less than
    // its own texts: where a pane is narrower than all of them, the table
    // scrolls sideways rather than cut a label. The opening's label spans the
    // reference too, the totals' label the date, the description and the
    // reference: neither row has those.
    QHeaderView* header = _table->horizontalHeader();
    int figures = 0;
    for (int column = 0; column < _model->columnCount(); ++column)
        if (column != 1)
            figures += header->sectionSize(column);
    // The lines on screen, as the other columns measure theirs.
    int description = header->sectionSizeHint(1);
    const int rows = _model->rowCount();
    // rowAt() gives -1 when the rows end above the bottom of the viewport; the last row is then
    // taken instead.
    int last = _table->rowAt(_table->viewport()->height() - 1);
    if (last < 0)
        last = rows - 1;
    // The bounds leave out the opening and the total, whose labels span several columns: 7 rows
    // measure rows 1 to 5 at most. Without a card the upper bound is -2 and nothing is measured.
    for (int row = std::max(1, _table->rowAt(0)); row <= std::min(last, rows - 2); ++row)
        description = std::max(description, _table->sizeHintForIndex(_model->index(row, 1)).width());
    header->resizeSection(1, std::max(description, _table->viewport()->width() - figures));
}

QString StockCardView::tr(const QString& text) const {
    return AppText::of(_locale, text);
}

// The clock is read at each call, so a period chosen after midnight ends on the new day, while a
// card already shown keeps its bounds until follow() runs again.
StockCardBounds StockCardView::bounds() const {
    const QDate today = _container.read(clockProvider).now().date();
    return stockCardPeriodBounds(_period, _custom, today);
}

// Rebuilds the chips from the current period. It also undoes a press on the custom chip, because
// the selection is set from _period and not from what was pressed.
void StockCardView::refreshChips() {
    using namespace stock_card_view_detail;
    // The dates appear only while custom is the current period; after a change to another one the
    // chip has its general label again, though the range is kept.
    const QString customLabel =
        _period == StockCardPeriod::custom && _custom
            ? slashDate(_custom->start) + QStringLiteral(" - ") + slashDate(_custom->end)
            : tr(QStringLiteral("فترة محددة"));
    _chips->setChips({{QStringLiteral("month"), tr(QStringLiteral("هذا الشهر"))},
                      {QStringLiteral("year"), tr(QStringLiteral("هذه السنة"))},
                      {QStringLiteral("all"), tr(QStringLiteral("الكل"))},
                      {QStringLiteral("custom"), customLabel, AppIcon::dateRange}});
    _chips->setSelectedKey(QString::fromLatin1(periodKey(_period)));
}

void StockCardView::choosePeriod(StockCardPeriod period) {
    // Custom needs a range to have bounds, so without one the request is ignored and the period
    // stays as it was.
    if (period == StockCardPeriod::custom && !_custom)
        return;
    // Compared before _period is overwritten. Choosing the current period again refreshes the
    // chips but does not reload the card.
    const bool changed = period != _period;
    _period = period;
    refreshChips();
    if (changed)
        follow();
}

// Asks for a range without blocking; the answer comes later in the continuation. The picker opens
// on the range kept from last time, or on this month up to today.
void StockCardView::pickCustomRange() {
    const QDate today = _container.read(clockProvider).now().date();
    DatePicker& picker = _container.read(datePickerProvider);
    const DateRange initial = _custom ? *_custom : DateRange{QDate(today.year(), today.month(), 1), today};
    QPointer<StockCardView> alive(this);
    picker
        .pickDateRange({.initial = initial,
                        .first = stockCardEarliestDay(),
                        .last = today,
                        .title = tr(QStringLiteral("فترة محددة")),
                        .locale = _locale,
                        .parent = window()})
        .then(this, [this, alive](std::optional<DateRange> range) {
            // No range means the picker was left without a choice, and the period and its card
            // stay as they are.
            if (!alive || !range)
                return;
            // Set here and not through choosePeriod(), which would see no change when custom is
            // already the period and would not load a second range.
            _custom = range;
            _period = StockCardPeriod::custom;
            refreshChips();
            follow();
        });
}

// Starts over for the current period: clears what is shown, then replaces the subscription. The
// clearing must come first, because a value delivered while listening would otherwise be wiped
// right after show() had put it up.
void StockCardView::follow() {
    const StockCardBounds b = bounds();
    const auto at = [](const std::optional<QDate>& day) {
        // Each bound becomes midnight at the start of its day, so the time of day of the call does
        // not enter the arguments: a period up to 17 May passes 17 May 00:00. A missing bound
        // stays missing.
        return day ? std::optional<QDateTime>(QDateTime(*day, QTime(0, 0))) : std::nullopt;
    };
    // Without a card exportExcel() returns at once, so the old period cannot be exported while the
    // new one loads.
    _card.reset();
    _model->setCard(nullptr, QString());
    _excel->hide();
    _body->setCurrentIndex(0);
    // The old period's card is released with its subscription.
    _subscription = std::make_unique<ProviderSubscription>(_container.listen(
        stockCardProvider(StockCardArgs{at(b.from), _product.id, at(b.to)}),
        [this](const AsyncValue<StockCard>& value) { show(value); }, true));
}

// Takes each state of the subscribed card to one of the three pages. An error is shown even when
// the currency is unknown; a card without a known currency stays on the loading page.
void StockCardView::show(const AsyncValue<StockCard>& value) {
    using namespace stock_card_view_detail;
    // Until the company's currency is known the card waits with its figures.
    if (!value.hasValue() || !_currency->isKnown()) {
        _excel->hide();
        if (value.hasError()) {
            _error->setText(QStringLiteral("خطأ: ") + friendlyError(value.error()));
            _body->setCurrentIndex(1);
            // Sent after an error as well as after a card, but not while loading.
            emit cardShown();
        } else {
            // When it is the currency that is missing, the callback given to its follower calls
            // follow(), which subscribes again and brings the card back here.
            _body->setCurrentIndex(0);
        }
        return;
    }
    // A copy of its own, so the model and an export can keep the card after the provider has
    // replaced or released it.
    _card = std::make_shared<const StockCard>(value.value());
    const StockCard& card = *_card;
    const QString& currency = _currency->code();
    const auto moneyText = [&](double amount) { return _currency->money(_locale, amount); };
    setSummary(_content, QStringLiteral("stockCardOpening"), quantityText(card.openingQuantity), QColor(),
               moneyText(card.openingValue()));
    setSummary(_content, QStringLiteral("stockCardIn"), quantityText(card.totalIn()), kGreen);
    setSummary(_content, QStringLiteral("stockCardOut"), quantityText(card.totalOut()), kRed);
    setSummary(_content, QStringLiteral("stockCardClosing"), quantityText(card.closingQuantity()), QColor(),
               moneyText(card.closingValue()));
    setSummary(_content, QStringLiteral("stockCardAverage"), moneyText(card.closingAverageCost()));
    const bool none = card.lines.empty();
    _empty->setVisible(none);
    _table->setVisible(!none);
    // With no lines the model gets no card, which avoids a table of only the opening and the
    // total. _card itself stays set, so an empty period can still be exported.
    _model->setCard(none ? nullptr : _card, currency);
    // Spans belong to the view and not to the model: a total span left at row 6 would join the
    // cells of an ordinary line in a longer card.
    _table->clearSpans();
    if (!none) {
        // The opening label covers columns 1 and 2, the total label columns 0 to 2. The last row
        // is counted from the new card, so this must follow setCard().
        _table->setSpan(0, 1, 1, 2);
        _table->setSpan(_model->rowCount() - 1, 0, 1, 3);
    }
    fitColumns();
    _excel->show();
    _body->setCurrentIndex(2);
    emit cardShown();
}

// Hands the shown card to the workbook export. The build takes copies of all it needs and not the
// view, so a change of period after the press does not alter the workbook.
void StockCardView::exportExcel() {
    if (!_card)
        return;
    const QString code = _product.code.value_or(QString());
    // An empty code counts as none, and the file is then named by the product's id: code A12 gives
    // stock_card_A12.
    const std::optional<QString> shownCode = code.isEmpty() ? std::nullopt : std::optional<QString>(code);
    PdfDeliveryPlatform& platform = _container.read(pdfDeliveryPlatformProvider);
    QPointer<StockCardView> alive(this);
    shareWorkbook(this, platform,
                  {.build =
                       [card = _card, shownCode, name = productDisplayName(_product),
                        decimals = currencyFor(_currency->code()).decimals] {
                           return ExcelService::generateStockCardExcel(*card, &stockCardRowLabel, shownCode,
                                                                       name, decimals);
                       },
                   .name = QStringLiteral("stock_card_") + (shownCode ? *shownCode : _product.id),
                   .onFailed =
                       [this, alive](const std::exception& e) {
                           // The export may fail after the view is gone, and the message needs it
                           // as its parent.
                           if (alive)
                               SnackBar::show(this, {QStringLiteral("خطأ في التصدير: ") + friendlyError(e),
                                                     MessageTone::error, 4000});
                       }});
}

// Puts the view under a bar with the product's name. It does not close itself: the back button and
// the keys only emit backRequested, and whoever opened the screen acts on it.
StockCardScreen::StockCardScreen(ProviderContainer& container, const QLocale& locale, const Product& product,
                                 QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("stockCardScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 16, 8);
    auto* back = new QToolButton(bar);
    back->setObjectName(QStringLiteral("stockCardBack"));
    back->setAutoRaise(true);
    // The arrow is picked for the layout direction at construction and is not changed afterwards.
    back->setIcon(AppIcons::icon(AppIcons::backArrow(layoutDirection()), 24, onSurfaceColor(this)));
    back->setIconSize(QSize(24, 24));
    connect(back, &QToolButton::clicked, this, &StockCardScreen::backRequested);
    row->addWidget(back);
    QLabel* title = styledLabel(AppText::of(locale, QStringLiteral("كرت الصنف")) + QStringLiteral(": ") +
                                    ownDirectionIsolated(productDisplayName(product)),
                                TextStyle::titleLarge, bar, QColor(), QStringLiteral("stockCardTitle"));
    row->addWidget(title, 1);
    layout->addWidget(bar);
    _view = new StockCardView(container, locale, product, this);
    layout->addWidget(_view, 1);
}

void StockCardScreen::keyPressEvent(QKeyEvent* event) {
    // Key_Back is the Android back key. Returning without the base call leaves the event accepted,
    // so a parent does not act on the same press too.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back) {
        emit backRequested();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tamvoria
