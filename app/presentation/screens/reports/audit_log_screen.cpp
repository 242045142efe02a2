// The screen's frame, its filter bar, the tile painter, and the loading.
#include "presentation/screens/reports/audit_log_screen.h"

#include "core/clock.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/platform/date_picker.h"
#include "core/theme/app_theme.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "database/app_database.h"
#include "presentation/screens/reports/audit_log_texts.h"
#include "presentation/screens/reports/report_style.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "repositories/audit_log_reader.h"
#include "services/audit_service.h"
#include "services/profile_service.h"
#include "tables/local_profiles.h"

#include <QComboBox>
#include <QConcatenateTablesProxyModel>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QHeaderView>
#include <QTableView>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Shows a tenant's audit records as a filtered list that is read page by page. The filter bar only
// calls the screen's setters; these store the choice and call loadLogs(false), which packs filters
// and period into a set of queries for one PagedList, made at the first load and reused
// afterwards. The list's signals lead to listChanged, which chooses between spinner, empty text
// and table and then places the footer. The table shows two joined models, the list's rows first
// and at most one footer row after them, and the painter and the footer both count on that order.
// User names are read separately and looked up while painting. The first read waits until the
// screen has been shown.
constexpr int kAuditPageSize = 50;
// Used for the delegate's size hint and for the table's fixed row height, so the two agree. The
// footer row has this height too: its button has margins of 6 above and below, which leaves 48 of
// the 60 pixels.
constexpr int kAuditTileHeight = 60;
// The comparison is strict: a bar exactly 640 wide still uses one row, and 639 uses two.
constexpr int kNarrowFilterBar = 640;
// The earliest day the date picker offers; the latest is today by the application's clock.
const QDate kAuditFirstDay(2020, 1, 1);

} // namespace

// The filters in one row on a tinted strip, or in two at a narrow width.
class AuditLogScreen::FilterBar final : public QFrame {
  public:
    // The handlers reach the screen through the stored reference, which holds because the bar is
    // the screen's child. The boxes and the total must all exist before place() is called at the
    // end.
    explicit FilterBar(AuditLogScreen& screen) : QFrame(&screen), _screen(screen) {
        setObjectName(QStringLiteral("auditFilterBar"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#auditFilterBar { background: %1; }")
                          .arg(cssColor(report_colors::tint(AppTheme::current().colors.primary, 0.05))));
        _grid = new QGridLayout(this);
        _grid->setContentsMargins(12, 8, 12, 8);
        _grid->setHorizontalSpacing(12);
        _grid->setVerticalSpacing(6);
        entity = combo(AppText::of(_screen._context.locale, QStringLiteral("نوع الكيان")),
                       QStringLiteral("entityFilter"), auditEntityChoices(), _entityBox);
        action = combo(AppText::of(_screen._context.locale, QStringLiteral("الإجراء")),
                       QStringLiteral("actionFilter"), auditActionChoices(), _actionBox);
        // The drop-down holds only texts, so the value is found by index in the same choice list
        // that filled it; the order of the two must stay equal. The signal comes from a user's
        // choice, also when the same entry is picked again, and then the log is simply read again.
        connect(entity, &QComboBox::activated, this,
                [this](int i) { _screen.setEntityFilter(auditEntityChoices()[size_t(i)].value); });
        connect(action, &QComboBox::activated, this,
                [this](int i) { _screen.setActionFilter(auditActionChoices()[size_t(i)].value); });

        _periodBox = new QWidget(this);
        auto* periodRow = new QHBoxLayout(_periodBox);
        periodRow->setContentsMargins(0, 0, 0, 0);
        periodRow->setSpacing(2);
        period = new QPushButton(AppIcons::icon(AppIcon::dateRange, 18, primaryColor(this)), QString(),
                                 _periodBox);
        period->setObjectName(QStringLiteral("periodButton"));
        period->setProperty("variant", QStringLiteral("text"));
        period->setCursor(Qt::PointingHandCursor);
        connect(period, &QPushButton::clicked, this, [this] { _screen.pickPeriod(); });
        periodRow->addWidget(period);
        clear = new QToolButton(_periodBox);
        clear->setObjectName(QStringLiteral("clearPeriodButton"));
        clear->setToolTip(AppText::of(_screen._context.locale, QStringLiteral("مسح الفترة")));
        clear->setAutoRaise(true);
        clear->setIcon(AppIcons::icon(AppIcon::clear, 16, mutedTextColor(this)));
        clear->setIconSize(QSize(16, 16));
        connect(clear, &QToolButton::clicked, this,
                [this] { _screen.setPeriod(std::nullopt, std::nullopt); });
        periodRow->addWidget(clear);
        total = reportLabel(QString(), 12, QFont::Normal, mutedTextColor(this), QStringLiteral("auditTotal"),
                            this);
        // resizeEvent lays out again only when the narrow state changes, and that state starts as
        // false. Without this call a bar that opens wide would have an empty grid.
        place(false);
    }

    // The start alone decides whether the clear button shows, because setPeriod drops an end that
    // has no start.
    void show(const std::optional<QDate>& start, const std::optional<QDate>& end, int count) {
        period->setText(auditPeriodText(start, end, _screen._context.locale));
        clear->setVisible(start.has_value());
        total->setText(countText(_screen._context.locale, QStringLiteral("%1 سجل"), count));
    }

    QComboBox* entity = nullptr;
    QComboBox* action = nullptr;
    QPushButton* period = nullptr;
    QToolButton* clear = nullptr;
    QLabel* total = nullptr;

  protected:
    // Moves the parts only when the width crosses the limit: going from 700 to 650 changes
    // nothing, going on to 630 switches to two rows.
    void resizeEvent(QResizeEvent* event) override {
        QFrame::resizeEvent(event);
        const bool narrow = width() < kNarrowFilterBar;
        if (narrow != _narrow)
            place(narrow);
    }

  private:
    // A drop-down 150 wide with its caption above it.
    QComboBox* combo(const QString& caption, const QString& name,
                     const std::vector<AuditFilterChoice>& choices, QWidget*& box) {
        // Caption and drop-down share one box, handed back through the reference, so that place()
        // can move them together. The drop-down itself is returned for its signal.
        box = new QWidget(this);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(reportLabel(caption, 12, QFont::Medium, mutedTextColor(box), {}, box));
        auto* combo = new QComboBox(box);
        combo->setObjectName(name);
        combo->setFixedWidth(150);
        for (const AuditFilterChoice& choice : choices)
            combo->addItem(choice.text(_screen._context.locale));
        column->addWidget(combo);
        return combo;
    }

    void place(bool narrow) {
        _narrow = narrow;
        // Taking a widget out of the grid leaves its parent and its state alone, so a chosen
        // filter survives the move. On the first call none of them is in the grid yet and this
        // does nothing.
        for (QWidget* w : {_entityBox, _actionBox, _periodBox, static_cast<QWidget*>(total)})
            _grid->removeWidget(w);
        _grid->addWidget(_entityBox, 0, 0);
        _grid->addWidget(_actionBox, 0, 1);
        if (narrow) {
            _grid->addWidget(_periodBox, 1, 0, Qt::AlignLeading | Qt::AlignVCenter);
            _grid->addWidget(total, 1, 1, Qt::AlignTrailing | Qt::AlignVCenter);
            // A column's stretch stays in the grid until it is set again, so each branch also
            // resets the column that the other one stretched. Here column 1 grows, which carries
            // the total to the far edge of the second row.
            _grid->setColumnStretch(2, 0);
            _grid->setColumnStretch(1, 1);
        } else {
            _grid->addWidget(_periodBox, 0, 2, Qt::AlignLeading | Qt::AlignBottom);
            _grid->addWidget(total, 0, 3, Qt::AlignTrailing | Qt::AlignBottom);
            _grid->setColumnStretch(1, 0);
            // In one row the period's column takes the spare width, which pushes the total in
            // column 3 to the end.
            _grid->setColumnStretch(2, 1);
        }
    }

    AuditLogScreen& _screen;
    QGridLayout* _grid = nullptr;
    QWidget* _entityBox = nullptr;
    QWidget* _actionBox = nullptr;
    QWidget* _periodBox = nullptr;
    bool _narrow = false;
};

// A dense row: the action's badge, the title over the time and user, the
// short entity id in a fixed-width face at the end. Texts are drawn as plain
// text, whatever a stored description holds.
class AuditLogScreen::TileDelegate final : public QStyledItemDelegate {
  public:
    TileDelegate(AuditLogScreen& screen, QObject* parent) : QStyledItemDelegate(parent), _screen(screen) {}

    // No width of its own: the view gives every row its width, also after it narrows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(0, kAuditTileHeight);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // The row number of the joined model can be used directly because the list's rows come
        // first. With 50 rows loaded, 0 to 49 are records and 50 is the footer. It also covers the
        // time before a list exists: the count is then 0, so the list is not touched below.
        if (index.row() >= _screen.loadedCount())
            return; // the footer row: its widget covers it
        // A row let go is read again as the view comes back to it; blank until then.
        const AuditLog* held = _screen._list->model()->heldRow(index.row());
        if (!held)
            return;
        const AuditLog& log = *held;
        const ThemeColors& colors = AppTheme::current().colors;
        const bool rtl = option.direction == Qt::RightToLeft;
        const QRect area = option.rect.adjusted(16, 0, -16, 0);
        // The view paints its rows with one painter, so pen, brush, font and render hint must be
        // put back before the next row. Both early returns come before this save.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor color = auditActionColor(log.action);
        // QRect::right() is the last pixel inside, hence 31 for a badge 32 wide. In an area from
        // 16 to 115 the right-to-left badge starts at 84 and ends at 115.
        const QRect badge(rtl ? area.right() - 31 : area.left(), area.center().y() - 16, 32, 32);
        QColor fill = color;
        fill.setAlphaF(0.15);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawEllipse(badge);
        // The centre of an even-sized QRect is rounded down, and the added pixel makes up for it.
        // For a badge from 0 to 31 the centre is 15, so the icon starts at 15 - 8 + 1 = 8 and
        // fills 8 to 23, with 8 pixels free on both sides.
        painter->drawPixmap(
            badge.center() - QPoint(8, 8) + QPoint(1, 1),
            AppIcons::pixmap(auditActionIcon(log.action), 16, color, painter->device()->devicePixelRatioF()));

        QFont idFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        idFont.setPixelSize(12);
        const QString shortId = auditShortId(log.entityId);
        // The id is measured before the texts are placed, since they get only the width that it
        // and the badge leave over.
        const int idWidth = QFontMetrics(idFont).horizontalAdvance(shortId) + 4;
        const QRect idRect(rtl ? area.left() : area.right() - idWidth, area.top(), idWidth, area.height());
        painter->setFont(idFont);
        painter->setPen(colors.mutedText);
        painter->drawText(idRect, Qt::AlignVCenter | Qt::AlignHCenter, shortId);

        const int textStart = 32 + 12;
        // Cuts the badge and its gap (44) from the starting side and the id with a gap of 12 from
        // the other. With an id 60 wide, left to right, that is 44 off the left and 72 off the
        // right. The 8 taken from top and bottom leave 44 of 60 pixels, 22 for each line.
        QRect texts =
            area.adjusted(rtl ? idWidth + 12 : textStart, 8, rtl ? -textStart : -(idWidth + 12), -8);
        // The side is already chosen from the direction, so AlignAbsolute keeps Qt from mirroring
        // it a second time in a right-to-left layout.
        const Qt::Alignment start = Qt::AlignAbsolute | (rtl ? Qt::AlignRight : Qt::AlignLeft);
        QFont title = option.font;
        title.setPixelSize(14);
        title.setWeight(QFont::Medium);
        painter->setFont(title);
        painter->setPen(colors.onSurface);
        const QRect top(texts.left(), texts.top(), texts.width(), texts.height() / 2);
        // The text is shortened with the painter's own metrics, so the title font must be set
        // before this. The same holds for the smaller second line.
        painter->drawText(top, start | Qt::AlignVCenter,
                          painter->fontMetrics().elidedText(auditTileTitle(log, _screen._context.locale),
                                                            Qt::ElideRight, top.width()));
        QFont small = option.font;
        small.setPixelSize(12);
        painter->setFont(small);
        painter->setPen(colors.mutedText);
        const QRect bottom(texts.left(), top.bottom(), texts.width(), texts.height() - top.height());
        painter->drawText(
            bottom, start | Qt::AlignVCenter,
            painter->fontMetrics().elidedText(auditTileSubtitle(log, _screen.userName(log.userId)),
                                              Qt::ElideRight, bottom.width()));
        // The divider uses the whole row's rectangle, not the inset area, and so runs from edge to
        // edge.
        painter->setPen(colors.divider);
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

  private:
    AuditLogScreen& _screen;
};

// Only builds the widgets. The list and the table's model do not exist until the first loadLogs
// that finds a tenant, so methods called before that must cope with a null _list.
AuditLogScreen::AuditLogScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("auditLogScreen"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar =
        new ReportAppBar(AppText::of(context.locale, QStringLiteral("سجل المراجعة")), &context.router, this);
    QToolButton* refreshButton =
        bar->addAction(AppIcon::refresh, AppText::of(context.locale, QStringLiteral("تحديث")),
                       QStringLiteral("refreshButton"));
    connect(refreshButton, &QToolButton::clicked, this, &AuditLogScreen::refresh);
    column->addWidget(bar);
    _filters = new FilterBar(*this);
    column->addWidget(_filters);

    _error = styledLabel(QString(), TextStyle::bodyMedium, this, errorColor(), QStringLiteral("auditError"));
    _error->hide();
    column->addWidget(padded(_error, QMargins(16, 8, 16, 0), this));

    // The order in which pages are added is a contract with listChanged: 0 is the spinner, 1 the
    // empty text, 2 the table.
    _area = new QStackedWidget(this);
    auto* loading = new QWidget(_area);
    loading->setObjectName(QStringLiteral("auditLoading"));
    auto* loadingColumn = new QVBoxLayout(loading);
    loadingColumn->addStretch(1);
    loadingColumn->addWidget(new BusySpinner(40, QColor(), loading), 0, Qt::AlignHCenter);
    loadingColumn->addStretch(1);
    _area->addWidget(loading);
    _empty = styledLabel(AppText::of(_context.locale, QStringLiteral("لا توجد سجلات")), TextStyle::bodyLarge,
                         _area, mutedTextColor(_area), QStringLiteral("auditEmpty"));
    _empty->setAlignment(Qt::AlignCenter);
    _area->addWidget(_empty);
    _view = new QTableView(_area);
    _view->setObjectName(QStringLiteral("auditList"));
    _view->setFrameShape(QFrame::NoFrame);
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _view->setItemDelegate(new TileDelegate(*this, _view));
    _view->setShowGrid(false);
    _view->setTabKeyNavigation(false);
    _view->horizontalHeader()->hide();
    // The joined model has one column, and stretching it gives each tile the full width of the
    // view. The delegate's hint of width 0 depends on this.
    _view->horizontalHeader()->setStretchLastSection(true);
    // Every row is a tile of one height. A list view lays out every row read
    // so far again each time a page comes, asking the model for each of them,
    // so reading the log far back grew quadratically; a table of fixed rows
    // only adds the new rows' heights.
    _view->verticalHeader()->hide();
    _view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _view->verticalHeader()->setMinimumSectionSize(1);
    _view->verticalHeader()->setDefaultSectionSize(kAuditTileHeight);
    _area->addWidget(_view);
    // Without a tenant loadLogs returns before it touches the pages, so the empty text chosen here
    // is what stays visible.
    _area->setCurrentIndex(1);
    column->addWidget(_area, 1);
    // Has no rows until a footer is wanted. It needs its one column even so, because the joined
    // model has as many columns as the source with the fewest.
    _footerModel = new QStandardItemModel(0, 1, this);
    _filters->show(_start, _end, _total);
}

AuditLogScreen::~AuditLogScreen() = default;

void AuditLogScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // exchange returns the old value: false at the first show, which goes on to load, and true at
    // later ones. Hiding and showing the screen again therefore does not read the log again.
    if (std::exchange(_firstShown, true))
        return;
    // Runs once control is back in the event loop, so showing the screen does not wait for the
    // load to be set up. With the screen as context, the call is dropped if the screen is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { loadLogs(false); });
}

int AuditLogScreen::loadedCount() const {
    return _list ? _list->model()->size() : 0;
}

bool AuditLogScreen::isLoading() const {
    return _list && _list->isReading();
}

// Needs an existing list and a row from 0 to loadedCount() - 1; nothing is checked here. The
// painter uses heldRow instead, because that one can answer null for a row that was let go.
const AuditLog& AuditLogScreen::rowAt(int row) const {
    return _list->model()->rowAt(row);
}

// Empty when the id is unknown and also while the names are still being read, so callers must be
// able to show a record without a name.
std::optional<QString> AuditLogScreen::userName(const QString& userId) const {
    const auto it = _userNames.constFind(userId);
    return it == _userNames.cend() ? std::nullopt : std::optional<QString>(*it);
}

void AuditLogScreen::setEntityFilter(const std::optional<QString>& entityType) {
    _entity = entityType;
    loadLogs(false);
}

void AuditLogScreen::setActionFilter(const std::optional<QString>& action) {
    _action = action;
    loadLogs(false);
}

// An end without a start is dropped, so clearing the start clears the period. A start without an
// end is kept and gives a query with no upper bound.
void AuditLogScreen::setPeriod(const std::optional<QDate>& start, const std::optional<QDate>& end) {
    _start = start;
    _end = start ? end : std::nullopt;
    loadLogs(false);
}

void AuditLogScreen::pickPeriod() {
    const QDate today = _context.container.read(clockProvider).now().date();
    std::optional<DateRange> initial;
    // The picker needs both ends, so an open period is offered as running to today: a start of 1
    // March opened on 10 March shows 1 to 10 March. This does not change the stored period.
    if (_start)
        initial = DateRange{*_start, _end.value_or(today)};
    QPointer<AuditLogScreen> self(this);
    _context.container.read(datePickerProvider)
        .pickDateRange({.initial = initial,
                        .first = kAuditFirstDay,
                        .last = today,
                        .title = QString(),
                        .locale = _context.locale,
                        .parent = window()})
        .then(this, [self](std::optional<DateRange> range) {
            // An empty answer leaves the period as it was and causes no new read. The picker
            // answers later, so the screen may be gone by then, which the guarded pointer detects.
            if (self && range)
                self->setPeriod(range->start, range->end);
        });
}

void AuditLogScreen::refresh() {
    loadLogs(false);
}

void AuditLogScreen::loadMore() {
    loadLogs(true);
}

// Works in two ways. Appending asks the present list for its next page and keeps its queries;
// otherwise new queries are built from the current filters and the user names are read again as
// well.
void AuditLogScreen::loadLogs(bool append) {
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant)
        return;
    if (append) {
        // A second click during a read, or one after the last page, starts nothing.
        if (_list && _list->canLoadMore() && !_list->isReading())
            _list->loadMore();
        // Called at once rather than on the list's answer, so the footer can change to its spinner
        // while the page is being read.
        listChanged();
        return;
    }
    // The query functions below hold their own copies of the database and audit pointers and of
    // the query. They do not use the screen, so a filter changed during a read cannot mix into the
    // pages of the earlier query.
    auto db = std::static_pointer_cast<AppDatabase>(_context.container.readKey(databaseProvider.key()));
    auto audit = holdValue(_context.container, auditServiceProvider);
    AuditLogQuery query;
    query.tenantId = *tenant;
    query.entityType = _entity;
    query.action = _action;
    // The days become moments that cover both ends in full. A period from 1 March to 1 March runs
    // from the start of that day to its last millisecond.
    if (_start)
        query.from = _start->startOfDay();
    if (_end)
        query.to = _end->endOfDay();
    PagedQueries<AuditLog> q;
    q.table = QStringLiteral("audit_logs");
    q.pageSize = kAuditPageSize;
    // Further pages are requested by the footer's button, through loadMore.
    q.fetchOnScroll = false;
    // However far back the user reads, a few pages around the view are held.
    q.windowed = true;
    q.count = [audit, tenantId = *tenant] { return int(audit->getLogCount(tenantId)); };
    // Continues from the last known row when there is one, and by offset otherwise. The offset
    // must then be 0, since the row already marks the place: after 100 rows the next page is 101
    // to 150, while an offset of 100 on top would skip to 201. The id goes with the time so that
    // records of the same moment are neither repeated nor lost.
    q.page = [audit, query](const std::optional<AuditLog>& after, int offset, int limit) {
        AuditLogFilter filter{.from = query.from,
                              .limit = limit,
                              .tenantId = query.tenantId,
                              .to = query.to,
                              .action = query.action,
                              .entityType = query.entityType,
                              .offset = after ? 0 : offset};
        if (after)
            filter.before = std::pair(after->createdAt, after->id);
        return audit->getLogs(filter);
    };
    // The opposite direction: reads rows that stand above a given one, under the same filters, for
    // pages that were let go and are needed again.
    q.pageBefore = [db, query](const std::optional<AuditLog>& before, int limit) {
        AuditLogQuery above = query;
        above.limit = limit;
        // None: the oldest rows, those above a row older than any.
        above.after = before ? std::pair(before->createdAt, before->id)
                             : std::pair(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), qint64(0));
        return readAuditLogs(*db, above);
    };
    q.countThrough = [db, query](const AuditLog& last) {
        return int(countAuditLogsThrough(*db, query, {last.createdAt, last.id}));
    };
    q.readRows = [db, query](const std::vector<qint64>& ids) { return readAuditLogsById(*db, query, ids); };
    // The id serves both as the row's identity in the list and as the second part of the position
    // used by the page queries.
    q.rowidOf = [](const AuditLog& row) { return row.id; };
    // The list is made once, as a child of the screen. Later loads only exchange its queries, so
    // the joined model, the connections and the table's model stay in place.
    if (!_list) {
        _list = new PagedList<AuditLog>(*db, std::move(q),
                                        {{QString(),
                                          [locale = _context.locale](const AuditLog& row, int role) {
                                              // The delegate paints the tile without this text; it
                                              // gives the model's cells a readable content, among
                                              // others for assistive technology.
                                              return role == Qt::DisplayRole || role == Qt::AccessibleTextRole
                                                         ? QVariant(auditTileTitle(row, locale))
                                                         : QVariant();
                                          }}},
                                        this);
        auto* rows = new QConcatenateTablesProxyModel(this);
        // The list must be added before the footer. Painting takes row numbers as list rows, and
        // placeFooter takes the last row as its own.
        rows->addSourceModel(_list->model());
        rows->addSourceModel(_footerModel);
        _view->setModel(rows);
        for (auto signal : {&PagedListBase::loaded, &PagedListBase::updated})
            connect(_list, signal, this, &AuditLogScreen::listChanged);
        connect(_list, &PagedListBase::failed, this, &AuditLogScreen::listChanged);
        // The count has its own signal. It is stored because listChanged passes _total to the
        // filter bar again at each later change.
        connect(_list, &PagedListBase::countChanged, this, [this](int n) {
            _total = n;
            _filters->show(_start, _end, _total);
        });
    } else {
        _list->setQueries(std::move(q));
    }
    // Names are read with each full load but not when a page is appended, so a refresh also picks
    // up renamed profiles.
    loadUserNames(*tenant);
    listChanged();
}

void AuditLogScreen::loadUserNames(const QString& tenantId) {
    auto db = std::static_pointer_cast<AppDatabase>(_context.container.readKey(databaseProvider.key()));
    auto profiles = holdValue(_context.container, profileServiceProvider);
    QPointer<AuditLogScreen> self(this);
    // The read goes through the database's run, and its answer is brought to the UI thread,
    // because it changes the name table and the view. The service pointer is captured so that it
    // lives until the read is done.
    onUiThread(db->run([profiles, tenantId] {
        return profiles->getProfiles(tenantId);
    })).then(this, [self](const std::vector<LocalProfile>& list) {
        if (!self)
            return;
        // The old names stay in use until the new list is here, so the tiles do not lose them
        // during a reload.
        self->_userNames.clear();
        for (const LocalProfile& p : list)
            self->_userNames.insert(p.id, p.name);
        // Names are not part of the model, so no model signal announces them; the visible tiles
        // must be repainted by hand.
        self->_view->viewport()->update();
    });
}

// Brings everything visible into line with the list's present state, so it can be called at any
// time and more than once, also before a list exists.
void AuditLogScreen::listChanged() {
    _filters->show(_start, _end, _total);
    const std::exception_ptr error = _list ? _list->lastError() : std::exception_ptr();
    _error->setVisible(bool(error));
    if (error)
        _error->setText(QStringLiteral("خطأ: ") + friendlyError(error));
    const int rows = loadedCount();
    // The spinner shows only during a first read that has not failed. A finished read without
    // rows, or a failed one, shows the empty text, with the error above it in the second case.
    // Once rows are there the table stays, even if a later page fails.
    if (rows == 0)
        _area->setCurrentIndex(isLoading() && !_list->isLoaded() && !error ? 0 : 1);
    else
        _area->setCurrentIndex(2);
    placeFooter();
}

void AuditLogScreen::placeFooter() {
    // The footer needs a loaded list with at least one row and more to come. The list check also
    // protects the cast below, as the table has its model only once the list exists.
    const bool wanted = _list && _list->isLoaded() && _list->canLoadMore() && loadedCount() > 0;
    if (!wanted) {
        // Removing the row also makes the view give up the widget set on it, so a later footer is
        // built anew.
        _footerModel->setRowCount(0);
        return;
    }
    if (_footerModel->rowCount() == 0)
        _footerModel->setRowCount(1);
    auto* rows = static_cast<QConcatenateTablesProxyModel*>(_view->model());
    // The footer is the last row of the joined model: 50 records and the footer make 51 rows, so
    // its index is 50.
    const QModelIndex at = rows->index(rows->rowCount() - 1, 0);
    // The view keeps the widget with its row while records are inserted above, so an existing
    // footer is found and used again.
    auto* footer = qobject_cast<QStackedWidget*>(_view->indexWidget(at));
    if (!footer) {
        // Made without a parent, because setIndexWidget hands it over to the view.
        footer = new QStackedWidget();
        footer->setObjectName(QStringLiteral("auditFooter"));
        auto* more = new QPushButton(AppText::of(_context.locale, QStringLiteral("تحميل المزيد")), footer);
        more->setObjectName(QStringLiteral("loadMoreButton"));
        more->setProperty("variant", QStringLiteral("text"));
        connect(more, &QPushButton::clicked, this, &AuditLogScreen::loadMore);
        footer->addWidget(padded(more, QMargins(0, 6, 0, 6), footer));
        auto* spinning = new QWidget(footer);
        auto* spinRow = new QHBoxLayout(spinning);
        spinRow->addWidget(new BusySpinner(24, QColor(), spinning), 0, Qt::AlignCenter);
        footer->addWidget(spinning);
        _view->setIndexWidget(at, footer);
    }
    // Page 1 is the spinner and page 0 the button, so the button cannot be clicked while a page is
    // being read.
    footer->setCurrentIndex(isLoading() ? 1 : 0);
}

} // namespace tamvoria
