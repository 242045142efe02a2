// The table's model, delegate and click handling. The model asks the typed
// table for each visible cell only, so the cost of a paint does not grow with
// the number of rows; the delegate paints stripes and a whole-row hover.
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/widgets/pill_painter.h"

#include "core/models/model_index.h"

#include "core/theme/app_fonts.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/desktop_widgets.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolTip>

#include <utility>

namespace tamvoria {

// Presents the typed table to Qt without holding any rows: counts, cells and colours are read from
// `_table` on every call. View columns and data columns differ by firstDataColumn(), because a
// selectable table puts its checkbox in view column 0. Methods here take view columns from Qt and
// subtract that offset before they call cellOf(), which expects data columns.
class DataTableView::Model final : public QAbstractTableModel {
  public:
    explicit Model(DataTableView& table) : QAbstractTableModel(&table), _table(table) {}

    // `_hasItems` is false until replaceItems() or followRows() has run and again after
    // releaseItems(); itemCount() is not asked in that time. A valid parent has no rows, as the
    // table is flat.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !_table._hasItems ? 0 : _table.itemCount();
    }
    // Every cell the table shows is read through here: a row or column it
    // does not hold (a row gone, the -1 of no cell) reads as an empty cell.
    static AdaptiveCell cellOf(const DataTableView& table, int row, int column) {
        if (!table._hasItems || row < 0 || row >= table.itemCount() || column < 0 ||
            column >= int(table._labels.size()))
            return {};
        return table.cellAt(row, column);
    }
    // The ticked rows as Ctrl+C copies them: one line a row, the shown
    // columns' texts between tabs; empty when no row is ticked.
    static QString selectedRowsText(const DataTableView& table) {
        if (!table._hasItems || table._selected.isEmpty())
            return {};
        QStringList lines;
        const int n = table.itemCount();
        // Lines follow the order of the rows, not the order of ticking, since `_selected` is an
        // unordered set of keys.
        for (int row = 0; row < n; ++row) {
            if (!table.isRowSelected(row))
                continue;
            QStringList cells;
            for (int column = 0; column < int(table._labels.size()); ++column)
                if (!table._hiddenColumns.contains(column))
                    cells << cellOf(table, row, column).text;
            lines << cells.join(u'\t');
        }
        return lines.join(u'\n');
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(_table._labels.size()) + _table.firstDataColumn();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override {
        // The checkbox cell is toggled by a click anywhere in it (onClicked), not
        // only on the box, so the view's own check handling stays out.
        Q_UNUSED(index);
        return Qt::ItemIsEnabled;
    }
    // A followed list that reads more rows as the view nears its end (a paged
    // list) is asked through the table.
    bool canFetchMore(const QModelIndex& parent) const override {
        return !parent.isValid() && _table._followed && _table._followed->canFetchMore(QModelIndex());
    }
    // Announces nothing itself: rows the followed model then inserts arrive through the signals
    // wired in follow().
    void fetchMore(const QModelIndex& parent) override {
        if (!parent.isValid() && _table._followed)
            _table._followed->fetchMore(QModelIndex());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        const int column = section - _table.firstDataColumn();
        // Row 0 speaks for the whole column. With no rows, or for the checkbox column, cellOf()
        // gives an empty cell and so the default alignment.
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole) // where the column's cells stand
            return QVariant::fromValue(cellOf(_table, 0, column).alignment);
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        // The checkbox column comes out as -1 here and gets an empty heading.
        return column >= 0 ? QVariant(_table._labels.at(column)) : QVariant(QString());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!holdsIndex(*this, index))
            return {};
        const int row = index.row();
        // Answered before the checkbox column is singled out, so that stripe, hover and fade cover
        // that cell too.
        if (role == Qt::BackgroundRole)
            return _table.shownBackground(row);
        if (_table._selectable && index.column() == 0) {
            if (role == Qt::CheckStateRole)
                return _table.isRowSelected(row) ? Qt::Checked : Qt::Unchecked;
            return {};
        }
        const int column = index.column() - _table.firstDataColumn();
        switch (role) {
        case Qt::DisplayRole:
        case Qt::ToolTipRole:
            return cellOf(_table, row, column).text;
        case Qt::ForegroundRole: {
            const QColor c = cellOf(_table, row, column).color;
            // An empty variant leaves the text in the palette's colour.
            return c.isValid() ? QVariant(c) : QVariant();
        }
        case Qt::DecorationRole: {
            const AdaptiveCell cell = cellOf(_table, row, column);
            if (!cell.icon)
                return {};
            // An icon has no palette colour to fall back on, so without a cell colour it is drawn
            // muted.
            const QColor c = cell.color.isValid() ? cell.color : DesktopSurfaces::current().muted;
            return AppIcons::pixmap(*cell.icon, 18, c);
        }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(cellOf(_table, row, column).alignment);
        case DataTableView::kPillRole:
            return cellOf(_table, row, column).pill ? QVariant(true) : QVariant();
        case DataTableView::kSubtitleRole: {
            const QString subtitle = cellOf(_table, row, column).subtitle;
            return subtitle.isEmpty() ? QVariant() : QVariant(subtitle);
        }
        case Qt::FontRole: {
            if (!cellOf(_table, row, column).bold)
                return {};
            QFont f = AppFonts::font(TextStyle::bodyMedium);
            f.setWeight(QFont::DemiBold);
            return f;
        }
        default:
            return {};
        }
    }
    // Takes row numbers that may mean nothing: -1 for no hovered row, a row that has gone since,
    // or (0, -1) from an empty table. Those are dropped here, so callers pass them unchecked.
    void rowsChanged(int first, int last) {
        if (first >= 0 && last >= first && last < rowCount())
            emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    }
    // The swap has to run between the two calls: rowCount() reads the live table, and Qt requires
    // that its answer change only inside the reset.
    void reset(const std::function<void()>& swap) {
        beginResetModel();
        swap();
        endResetModel();
    }

    // The rows follow another model: its changes pass through as the same changes here.
    void follow(QAbstractItemModel* rows) {
        // With `this` as the receiver, releaseItems() can cut all these connections in one call.
        const auto connectRows = [&](auto signal, auto slot) { connect(rows, signal, this, slot); };
        // The "about to" signals are relayed too, not just the finished ones: rowCount() reads
        // live data, so beginInsertRows() has to run while the old count still holds.
        connectRows(&QAbstractItemModel::rowsAboutToBeInserted,
                    [this](const QModelIndex&, int first, int last) { beginInsertRows({}, first, last); });
        connectRows(&QAbstractItemModel::rowsInserted, [this] { endInsertRows(); });
        connectRows(&QAbstractItemModel::rowsAboutToBeRemoved,
                    [this](const QModelIndex&, int first, int last) { beginRemoveRows({}, first, last); });
        connectRows(&QAbstractItemModel::rowsRemoved, [this] { endRemoveRows(); });
        connectRows(&QAbstractItemModel::rowsAboutToBeMoved,
                    [this](const QModelIndex&, int first, int last, const QModelIndex&, int destination) {
                        // Both lists are flat and share their row numbers, so Qt's destination,
                        // counted before the move, passes through unchanged.
                        beginMoveRows({}, first, last, {}, destination);
                    });
        connectRows(&QAbstractItemModel::rowsMoved, [this] { endMoveRows(); });
        connectRows(&QAbstractItemModel::layoutAboutToBeChanged, [this] { emit layoutAboutToBeChanged(); });
        connectRows(&QAbstractItemModel::layoutChanged, [this] { emit layoutChanged(); });
        connectRows(&QAbstractItemModel::modelAboutToBeReset, [this] { beginResetModel(); });
        connectRows(&QAbstractItemModel::modelReset, [this] { endResetModel(); });
        connectRows(&QAbstractItemModel::dataChanged,
                    [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                        // Only the rows are taken over. The source's columns need not match this
                        // table's, so the whole row is announced as changed.
                        rowsChanged(topLeft.row(), bottomRight.row());
                    });
    }

  private:
    DataTableView& _table;
};

// Paints the background the model gives over the whole cell, then the content
// without the style's own hover and selection marks, then the line under the row.
class DataTableView::Delegate final : public QStyledItemDelegate {
  public:
    Delegate(DataTableView& table, bool selectable, QObject* parent)
        : QStyledItemDelegate(parent), _table(table), _selectable(selectable) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (_selectable && index.column() == 0) {
            paintCheckCell(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt(option);
        // Hover and selection are already in the background the model gives; with these states
        // left on, the style would paint its own marks over it.
        opt.state &= ~(QStyle::State_MouseOver | QStyle::State_Selected | QStyle::State_HasFocus);
        const std::vector<AdaptiveCellButton> buttons =
            Model::cellOf(_table, index.row(), index.column() - _table.firstDataColumn()).buttons;
        if (!buttons.empty()) {
            // The text keeps to the room before the buttons.
            painter->fillRect(opt.rect, index.data(Qt::BackgroundRole).value<QColor>());
            const std::vector<QRect> rects = buttonRects(opt.rect, int(buttons.size()), opt.direction);
            // Each button takes its size and a gap of 2, and 6 more are kept at the cell's end.
            // This has to agree with the positions buttonRects() gives, or the text would run
            // under the buttons.
            const int room = int(buttons.size()) * (kCellButtonSize + 2) + 6;
            if (opt.direction == Qt::RightToLeft)
                opt.rect.setLeft(opt.rect.left() + room);
            else
                opt.rect.setRight(opt.rect.right() - room);
            for (size_t i = 0; i < buttons.size(); ++i) {
                // Shrinks the square evenly on all sides to centre the icon; buttonAt() still
                // accepts a press anywhere in the full square.
                const QRect icon = rects[i].adjusted(
                    (kCellButtonSize - kCellButtonIcon) / 2, (kCellButtonSize - kCellButtonIcon) / 2,
                    -(kCellButtonSize - kCellButtonIcon) / 2, -(kCellButtonSize - kCellButtonIcon) / 2);
                painter->drawPixmap(icon,
                                    AppIcons::pixmap(buttons[i].icon, kCellButtonIcon, buttons[i].color));
            }
        }
        const QString subtitle = index.data(DataTableView::kSubtitleRole).toString();
        // Tested before the subtitle, so a cell with both shows the pill alone.
        if (index.data(DataTableView::kPillRole).toBool()) {
            painter->fillRect(opt.rect, index.data(Qt::BackgroundRole).value<QColor>());
            const QColor color = index.data(Qt::ForegroundRole).value<QColor>();
            paintPill(painter, opt.rect.adjusted(8, 0, -8, 0),
                      {index.data(Qt::DisplayRole).toString(),
                       color.isValid() ? color : DesktopSurfaces::current().muted},
                      opt.direction);
        } else if (subtitle.isEmpty())
            QStyledItemDelegate::paint(painter, opt, index);
        else
            paintTwoLines(painter, opt, index, subtitle);
        // Drawn last and over `option.rect`, not the narrowed `opt.rect`, so that the line also
        // runs below the buttons and no background covers it.
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          DesktopSurfaces::current().outline);
    }

    // The width the cell's content takes whole: its text (and icon), its
    // subtitle, its pill, and the buttons after it.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (_selectable && index.column() == 0)
            return {kCheckColumnWidth, kRowHeight};
        const AdaptiveCell cell = Model::cellOf(_table, index.row(), index.column() - _table.firstDataColumn());
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The 16 is the margin of 8 that paint() leaves on either side of the pill.
        if (cell.pill)
            size.setWidth(pillSize({cell.text, cell.color}).width() + 16);
        if (!cell.subtitle.isEmpty()) {
            // The same reduction as in paintTwoLines(); the two have to agree, or subtitles would
            // be measured in another size than they are drawn in.
            QFont small = option.font;
            if (small.pixelSize() > 0)
                small.setPixelSize(std::max(1, int(small.pixelSize() * 0.85)));
            else
                small.setPointSizeF(small.pointSizeF() * 0.85);
            size.setWidth(std::max(size.width(), QFontMetrics(small).horizontalAdvance(cell.subtitle) + 16));
        }
        // Added after the other widths were compared, because the buttons stand beside the text
        // and not under it.
        if (!cell.buttons.empty())
            size.rwidth() += int(cell.buttons.size()) * (kCellButtonSize + 2) + 6;
        // The height is fixed whatever the cell holds, like the vertical header's sections.
        return {size.width(), kRowHeight};
    }

  protected:
    // A code, number or reference keeps its own order in an Arabic row
    // ("INV-2026-0001", "117-B2026", "-3").
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Changes this option's text only, after the base class has filled it in. The model's
        // text, which Ctrl+C copies, stays as it was.
        option->text = isolatedLtrRuns(option->text);
    }

  private:
    // The text and under it the subtitle, small and muted, the pair centred in the row.
    void paintTwoLines(QPainter* painter, const QStyleOptionViewItem& opt, const QModelIndex& index,
                       const QString& subtitle) const {
        painter->fillRect(opt.rect, index.data(Qt::BackgroundRole).value<QColor>());
        QStyleOptionViewItem top(opt);
        // This path bypasses the base class's paint(), so the text, font and icon have to be
        // fetched from the model here.
        initStyleOption(&top, index);
        // The whole cell was filled just above; a brush left here would fill the title's strip a
        // second time.
        top.backgroundBrush = Qt::NoBrush;
        QFont small = top.font;
        // A font is sized in pixels or in points, and pixelSize() is -1 for the latter. A title of
        // 13 px gives int(11.05), so 11; the floor of 1 keeps the size valid for Qt.
        if (small.pixelSize() > 0)
            small.setPixelSize(std::max(1, int(small.pixelSize() * 0.85)));
        else
            small.setPointSizeF(small.pointSizeF() * 0.85);
        // The copy was taken from the title's font, which is semi-bold in a bold cell.
        small.setWeight(QFont::Normal);
        const int titleHeight = QFontMetrics(top.font).height();
        const int smallHeight = QFontMetrics(small).height();
        // With a cell of 52, a title of 20 and a subtitle of 16, 8 is left above and below. When
        // the fonts need more than the cell has, the pair starts at its top.
        const int pad = std::max(0, (opt.rect.height() - titleHeight - smallHeight) / 2);
        top.rect = QRect(opt.rect.left(), opt.rect.top() + pad, opt.rect.width(), titleHeight);
        // The column's horizontal alignment is kept; the vertical one now refers to the title's
        // own strip.
        top.displayAlignment = (top.displayAlignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &top, painter, widget);
        // The painter goes on to other cells, so its font and pen are put back afterwards.
        painter->save();
        painter->setFont(small);
        painter->setPen(DesktopSurfaces::current().muted);
        const QRect below(opt.rect.left() + 8, top.rect.bottom() + 1, opt.rect.width() - 16, smallHeight);
        painter->drawText(below, int(Qt::AlignLeading | Qt::AlignVCenter),
                          QFontMetrics(small).elidedText(isolatedLtrRuns(subtitle), Qt::ElideRight, below.width()));
        painter->restore();
    }

  public:
  private:
    // The row's checkbox, centred in its cell.
    void paintCheckCell(QPainter* painter, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const {
        // Draws a picture of a checkbox, not a widget: its state comes from the model, and clicks
        // reach it through onClicked().
        painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QColor>());
        QStyleOptionButton box;
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int size = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
        box.rect =
            QRect(option.rect.center().x() - size / 2, option.rect.center().y() - size / 2, size, size);
        box.state =
            QStyle::State_Enabled |
            (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off);
        box.palette = option.palette;
        style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
        painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1),
                          DesktopSurfaces::current().outline);
    }

    DataTableView& _table;
    bool _selectable;
};

// `flex` needs an entry for each label: layoutColumns() walks `_flex` and uses the same index in
// `_labels`. The view, the model and the delegate all read this object, so the members in the
// initialiser list are in place before any of them is made.
DataTableView::DataTableView(const QStringList& labels, std::vector<int> flex, bool selectable,
                             QWidget* parent)
    : QWidget(parent), _labels(labels), _flex(std::move(flex)), _selectable(selectable) {
    setObjectName(QStringLiteral("adaptiveDataTable"));
    const DesktopSurfaces s = DesktopSurfaces::current();
    _view = new QTableView(this);
    _view->setObjectName(QStringLiteral("dataTableView"));
    _model = new Model(*this);
    _view->setModel(_model);
    _view->setItemDelegate(new Delegate(*this, _selectable, _view));
    // Qt's own selection is off. Ticked rows live in `_selected` by key, which lets them outlast a
    // reset and a change of order.
    _view->setSelectionMode(QAbstractItemView::NoSelection);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tabLeavesTable(_view);
    _view->setShowGrid(false);
    _view->setWordWrap(false);
    _view->setTextElideMode(Qt::ElideRight);
    _view->setFrameShape(QFrame::NoFrame);
    // Without tracking, mouse moves arrive only while a button is held, and the hover in
    // eventFilter() would not follow the pointer.
    _view->setMouseTracking(true);
    // The columns fill the width; only when their contents cannot all be
    // shown whole side by side does the table scroll sideways.
    _view->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    _view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Fixed row heights: the view never measures rows it does not show.
    _view->verticalHeader()->hide();
    _view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = _view->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    // The columns share the width by their flex; the style's minimum would
    // widen narrow ones (the check column) past it.
    header->setMinimumSectionSize(24);
    header->setStretchLastSection(false);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeading | Qt::AlignVCenter);
    header->setTextElideMode(Qt::ElideRight);
    header->setFixedHeight(44);
    const QColor muted = s.muted;
    header->setStyleSheet(
        QStringLiteral("QHeaderView { background: %1; border: none; border-bottom: 1px solid %2; }"
                       "QHeaderView::section { background: %1; border: none; "
                       "border-bottom: 1px solid %2; padding: 0 8px; font-weight: 600; "
                       "color: rgba(%3,%4,%5,%6); }")
            .arg(s.low.name(), s.outline.name())
            .arg(muted.red())
            .arg(muted.green())
            .arg(muted.blue())
            .arg(muted.alpha()));
    // Mouse events go to the viewport, keys and focus to the view itself, so both are watched.
    _view->viewport()->installEventFilter(this);
    _view->installEventFilter(this); // Ctrl+C

    if (_selectable) {
        _selectAll = new QCheckBox(header);
        _selectAll->setObjectName(QStringLiteral("selectAllCheckBox"));
        _selectAll->setFocusPolicy(Qt::NoFocus);
        // clicked() comes from the user alone. toggled() would also fire on the setChecked() in
        // selectionChanged() and start toggleAll() again.
        connect(_selectAll, &QCheckBox::clicked, this, [this] { toggleAll(); });
        connect(header, &QHeaderView::geometriesChanged, this, [this] { layoutColumns(); });
    }

    // New rows may be wider than the ones measured: the columns are fitted
    // again once the change has settled.
    _refit.setSingleShot(true);
    // At 0 ms the timer fires when control is back in the event loop, and starting it again
    // replaces the pending shot: a burst of inserts costs one layout.
    _refit.setInterval(0);
    connect(&_refit, &QTimer::timeout, this, [this] { layoutColumns(); });
    const auto refit = [this] { _refit.start(); };
    connect(_model, &QAbstractItemModel::rowsInserted, this, refit);
    connect(_model, &QAbstractItemModel::rowsRemoved, this, refit);
    connect(_model, &QAbstractItemModel::modelReset, this, refit);
    connect(_model, &QAbstractItemModel::layoutChanged, this, refit);

    _fadeTimer.setInterval(16);
    connect(&_fadeTimer, &QTimer::timeout, this, [this] { stepFades(); });
    _clickTimer.setSingleShot(true);
    // Runs when the double-click interval has passed without a second click. The pending row is
    // cleared before rowTapped() is called, so whatever that does starts without a click waiting.
    connect(&_clickTimer, &QTimer::timeout, this, [this] {
        const int row = std::exchange(_pendingRow, -1);
        // The number alone is not enough: after a change another item can stand at the same row,
        // so the key has to match as well.
        if (row < 0 || row >= itemCount() || keyAt(row) != _pendingKey)
            return; // the rows changed under the click
        rowTapped(row);
    });
    connect(_view, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { onClicked(index.row(), index.column()); });
    // The row the arrows reach shows as the pointer's does; Enter opens it (eventFilter).
    connect(_view->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                // A mouse click moves the current cell too, but then the hover already follows the
                // pointer; hence the test for keyboard use.
                if (_keyboardMoves && _view->hasFocus())
                    setHoverRow(current.row());
            });
    connect(_view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { onDoubleClicked(index.row(), index.column()); });
}

// Left to QWidget, the view would be deleted after this class's members. Setting `_view` to null
// before the delete also tells eventFilter() to ignore events sent while the view is going.
DataTableView::~DataTableView() {
    // The view goes while the labels and the selection it reads still exist.
    delete std::exchange(_view, nullptr);
}

bool DataTableView::isRowSelected(int row) const {
    // Asked for each painted row; an empty selection is answered without building a key.
    if (_selected.isEmpty())
        return false;
    const std::optional<QString> key = keyAt(row);
    // A table without keys falls back to the row number as text, the same form that
    // setRowSelected() and toggleAll() store.
    return _selected.contains(key ? *key : QString::number(row));
}

// The colour a row settles on: hover outranks the ticked state, and that outranks the stripe.
QColor DataTableView::targetBackground(int row) const {
    const DesktopSurfaces s = DesktopSurfaces::current();
    return row == _hoverRow ? s.highest : rowBackground(isRowSelected(row), row, s);
}

// Blends from the stored colour to the target in step with time: halfway, a red part going from
// 0.2 to 0.6 stands at 0.4. The target is worked out anew on each call, so a row ticked or left
// during its fade heads for the new colour.
QColor DataTableView::shownBackground(int row) const {
    const QColor target = targetBackground(row);
    const auto fade = _fades.constFind(row);
    if (fade == _fades.constEnd())
        return target;
    // Held at 1, because a paint can come after the fade's time is over and before stepFades() has
    // removed it.
    const double t = std::min(1.0, double(fade->clock.elapsed()) / kFadeMs);
    const QColor& from = fade->from;
    return QColor::fromRgbF(float(from.redF() + (target.redF() - from.redF()) * t),
                            float(from.greenF() + (target.greenF() - from.greenF()) * t),
                            float(from.blueF() + (target.blueF() - from.blueF()) * t),
                            float(from.alphaF() + (target.alphaF() - from.alphaF()) * t));
}

// Has to be called before the hover or the selection changes, since it stores the colour shown now
// as the start. A row already fading starts again from its colour of the moment, without a jump.
void DataTableView::beginFade(int first, int last) {
    // Only rows on screen fade; a change to thousands of rows off screen just happens.
    if (first < 0 || last < first)
        return;
    const int topRow = _view->rowAt(0);
    // rowAt() gives -1 where no row lies, as when a short list ends above the viewport's bottom;
    // the last row is meant then.
    const int bottomRow = _view->rowAt(_view->viewport()->height() - 1);
    const int top = std::max(first, topRow < 0 ? 0 : topRow);
    const int bottom = std::min(last, bottomRow < 0 ? itemCount() - 1 : bottomRow);
    for (int row = top; row <= bottom; ++row) {
        // Read before `_fades[row]`, which inserts an entry that shownBackground() would find and
        // blend from.
        const QColor now = shownBackground(row);
        Fade& fade = _fades[row];
        fade.from = now;
        fade.clock.start();
    }
    if (!_fades.isEmpty() && !_fadeTimer.isActive())
        _fadeTimer.start();
}

void DataTableView::stepFades() {
    for (auto it = _fades.begin(); it != _fades.end();) {
        const int row = it.key();
        // The finished fade is removed before the row is announced, so its last repaint shows the
        // plain target colour. The key was copied first because erase() ends the iterator's life.
        it = it->clock.elapsed() >= kFadeMs ? _fades.erase(it) : std::next(it);
        _model->rowsChanged(row, row);
    }
    if (_fades.isEmpty())
        _fadeTimer.stop();
}

QColor DataTableView::rowBackground(bool selected, int row, const DesktopSurfaces& surfaces) {
    if (selected)
        return withOpacity(surfaces.primaryContainer, 0.3);
    // Rows count from 0: row 0 takes `surface`, row 1 `lowest`.
    return row % 2 == 1 ? surfaces.lowest : surfaces.surface;
}

// The steps depend on their order. Hover, fades and a waiting click name rows of the old list and
// go first; the swap runs inside the reset; the selection, held by key, is compared with the new
// rows at the end.
void DataTableView::replaceItems(const std::function<void()>& swap) {
    forgetRowNumbers();
    _model->reset([&] {
        swap();
        _hasItems = true;
    });
    layoutColumns(); // a reset takes the header back to its default sections
    pruneSelection();
}

// The fade timer may still be running; stepFades() stops it on its next tick when it finds no
// fades.
void DataTableView::forgetRowNumbers() {
    _clickTimer.stop();
    _pendingRow = -1;
    _hoverRow = -1;
    _fades.clear();
}

void DataTableView::followRows(QAbstractItemModel* rows) {
    _model->reset([&] { _hasItems = true; }); // the rows there already
    _followed = rows;
    // Wired before the table's own slots below. Qt calls slots in the order of connection, so the
    // model has closed its begin/end pair before pruneSelection() and layoutColumns() use it.
    _model->follow(rows);
    // After the view has heard of the change: rows gone leave the selection.
    const auto afterStructure = [this] {
        forgetRowNumbers();
        pruneSelection();
    };
    connect(rows, &QAbstractItemModel::rowsRemoved, this, afterStructure);
    connect(rows, &QAbstractItemModel::modelReset, this, [this, afterStructure] {
        layoutColumns(); // a reset takes the header back to its default sections
        afterStructure();
    });
    connect(rows, &QAbstractItemModel::layoutChanged, this, afterStructure);
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] {
        forgetRowNumbers();
        selectionChanged(); // the select-all box: not every row is chosen any more
    });
    // A move changes numbers but takes no row away, so the selection by key stands.
    connect(rows, &QAbstractItemModel::rowsMoved, this, [this] { forgetRowNumbers(); });
    pruneSelection();
}

// Drops the keys whose rows are gone and brings the select-all box up to date, even when nothing
// was ticked, since the number of rows may have changed.
void DataTableView::pruneSelection() {
    if (_selected.isEmpty()) {
        selectionChanged();
        return;
    }
    QSet<QString> kept;
    const int n = itemCount();
    // Row 0 answers for all: the loop expects a key from every row if the first has one. Without
    // keys the selection consists of row numbers, which name other rows after a change, so it is
    // dropped whole.
    if (n > 0 && keyAt(0)) {
        kept.reserve(std::min<qsizetype>(_selected.size(), n));
        for (int i = 0; i < n; ++i)
            if (const QString key = *keyAt(i); _selected.contains(key))
                kept.insert(key);
    }
    // `kept` is a subset of `_selected`, so comparing sizes is enough.
    const bool pruned = kept.size() != _selected.size();
    _selected = std::move(kept);
    selectionChanged();
    if (pruned)
        selectionReported();
}

void DataTableView::clearSelection() {
    if (_selected.isEmpty())
        return;
    _selected.clear();
    _model->rowsChanged(0, itemCount() - 1);
    selectionChanged();
    selectionReported();
}

void DataTableView::setColumnShown(int column, bool shown) {
    // `!contains` says whether the column shows now; if that is already what is asked for, no
    // layout is needed.
    if (shown == !_hiddenColumns.contains(column))
        return;
    if (shown)
        _hiddenColumns.remove(column);
    else
        _hiddenColumns.insert(column);
    layoutColumns();
}

// Lets layoutColumns() narrow this column below its content, down to its heading, when the table
// is short of room. The number is that of a data column, without the checkbox column.
void DataTableView::setColumnGivesWay(int column) {
    _givingWay.insert(column);
    layoutColumns();
}

void DataTableView::releaseItems() {
    if (_followed) {
        // Two receivers listen to the followed rows, the model's relays and this table's own
        // slots, and each needs its own call.
        disconnect(_followed, nullptr, _model, nullptr);
        disconnect(_followed, nullptr, this, nullptr);
    }
    _clickTimer.stop();
    _fadeTimer.stop();
    _fades.clear();
    // From here rowCount() is 0 and cellOf() gives empty cells, so painting no longer reads the
    // items.
    _model->reset([&] { _hasItems = false; });
    // Cleared without selectionReported(), unlike clearSelection().
    _selected.clear();
}

void DataTableView::setRowSelected(int row, bool selected) {
    const std::optional<QString> k = keyAt(row);
    const QString key = k ? *k : QString::number(row);
    // Already in the wanted state: no fade and no report.
    if (selected == _selected.contains(key))
        return;
    // Taken before the set changes, so that the fade starts from the old colour.
    beginFade(row, row);
    if (selected)
        _selected.insert(key);
    else
        _selected.remove(key);
    _model->rowsChanged(row, row);
    selectionChanged();
    selectionReported();
}

// With 3 of 5 rows ticked the first click ticks all 5 and the next one none. Comparing counts
// relies on keys being unique and on pruneSelection() having removed those of vanished rows.
void DataTableView::toggleAll() {
    const int n = itemCount();
    const bool allShown = n > 0 && _selected.size() == n;
    beginFade(0, n - 1);
    _selected.clear();
    if (!allShown) {
        _selected.reserve(n);
        for (int i = 0; i < n; ++i) {
            const std::optional<QString> k = keyAt(i);
            _selected.insert(k ? *k : QString::number(i));
        }
    }
    _model->rowsChanged(0, n - 1);
    selectionChanged();
    selectionReported();
}

void DataTableView::selectionChanged() {
    if (!_selectAll)
        return;
    const int n = itemCount();
    // Overrides the state the box gave itself on the click; with no rows it ends up unticked.
    _selectAll->setChecked(n > 0 && _selected.size() == n);
}

int DataTableView::headingWidth(int column) const {
    // The heading, in the header's weight, and its padding.
    QFont headerFont = _view->horizontalHeader()->font();
    // The weight and the 16 repeat `font-weight: 600` and `padding: 0 8px` from the header's style
    // sheet in the constructor; change them together.
    headerFont.setWeight(QFont::DemiBold);
    return QFontMetrics(headerFont).horizontalAdvance(_labels.at(column)) + 16 + 2;
}

int DataTableView::neededWidth(int column) const {
    int width = headingWidth(column);
    // A hidden view has no dependable rows on screen to measure. The viewport's Show event runs
    // layoutColumns() again.
    if (!_hasItems || !_view->isVisible())
        return width;
    // The rows on screen and a screenful after them: a long list is never read through.
    const int rows = _model->rowCount();
    const int first = std::max(0, _view->rowAt(0));
    // With rows of 50 and a viewport of 500 this reaches 2 * (10 + 1) = 22 rows past the first,
    // however long the list is.
    const int last = std::min(rows - 1, first + 2 * (_view->viewport()->height() / kRowHeight + 1));
    QStyleOptionViewItem option;
    option.initFrom(_view);
    option.widget = _view;
    option.font = _view->font();
    // The size of the pixmap that data() returns for a cell's icon.
    option.decorationSize = QSize(18, 18);
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = _model->index(row, firstDataColumn() + column);
        width = std::max(width, _view->itemDelegate()->sizeHint(option, index).width() + 2);
    }
    return width;
}

// Works out what each shown column needs, lets the columns marked as giving way shrink if that is
// too much, then shares the width by flex. Safe to repeat: the result depends on the current size,
// rows and hidden columns, not on the previous widths.
void DataTableView::layoutColumns() {
    QHeaderView* header = _view->horizontalHeader();
    const int available = std::max(0, _view->viewport()->width() - (_selectable ? kCheckColumnWidth : 0));
    if (_selectable)
        header->resizeSection(0, kCheckColumnWidth);
    std::vector<int> shown;
    for (size_t i = 0; i < _flex.size(); ++i) {
        // A reset shows every section again: the hidden ones are hidden anew.
        const bool hidden = _hiddenColumns.contains(int(i));
        _view->setColumnHidden(firstDataColumn() + int(i), hidden);
        if (!hidden)
            shown.push_back(int(i));
    }
    // The columns share the width by their flex, but none is narrower than its
    // heading and the widest of its cells on screen: a column whose share is
    // too small keeps what it needs and the others share the rest.
    std::vector<int> need(_flex.size(), 0);
    int needed = 0;
    for (const int i : shown)
        needed += need[size_t(i)] = neededWidth(i);
    // Short of room, the columns that give way give up the difference, each
    // down to its heading at most.
    for (const int i : shown) {
        if (needed <= available)
            break;
        if (!_givingWay.contains(i))
            continue;
        // With 560 needed, 500 available and a column that needs 200 under a heading of 90, the
        // column gives min(60, 110) = 60. Columns further right are asked only for what is still
        // lacking.
        const int given = std::min(needed - available, need[size_t(i)] - headingWidth(i));
        if (given > 0) {
            need[size_t(i)] -= given;
            needed -= given;
        }
    }
    std::vector<int> width(_flex.size(), 0);
    std::vector<int> open = shown;
    int room = available;
    // With 600 to share, equal flex and needs of 300, 100 and 100, the first share is 200. The
    // first column keeps its 300, the other two share the remaining 300 and fit. A round either
    // removes a column or settles, so the loop ends.
    for (bool settled = false; !settled && !open.empty();) {
        settled = true;
        int flexSum = 0;
        for (const int i : open)
            flexSum += std::max(1, _flex[size_t(i)]);
        for (auto it = open.begin(); it != open.end();) {
            // `room` falls below 0 when the needs exceed the width. Shares are then 0, the columns
            // keep what they need, and the table scrolls sideways. A flex below 1 counts as 1,
            // which also keeps the divisor above 0.
            if (need[size_t(*it)] > std::max(0, room) * std::max(1, _flex[size_t(*it)]) / flexSum) {
                width[size_t(*it)] = need[size_t(*it)];
                room -= need[size_t(*it)];
                it = open.erase(it);
                settled = false;
                break; // the shares change: measured again against the smaller room
            }
            ++it;
        }
    }
    if (!open.empty()) {
        int flexSum = 0;
        for (const int i : open)
            flexSum += std::max(1, _flex[size_t(i)]);
        // The last open column takes what rounding leaves, so the columns fill the width exactly.
        int rest = room;
        for (size_t k = 0; k < open.size(); ++k) {
            const int i = open[k];
            // A room of 100 for three equal columns gives 33, 33 and 34.
            width[size_t(i)] = k + 1 == open.size() ? rest : room * std::max(1, _flex[size_t(i)]) / flexSum;
            rest -= width[size_t(i)];
        }
    }
    for (const int i : shown)
        header->resizeSection(firstDataColumn() + i, width[size_t(i)]);
    if (_selectAll) {
        // The box is a child of the header and not one of its sections, so it has to be placed
        // over the checkbox column by hand.
        const QSize box = _selectAll->sizeHint();
        const int x = header->sectionViewportPosition(0) + (kCheckColumnWidth - box.width()) / 2;
        _selectAll->setGeometry(x, (header->height() - box.height()) / 2, box.width(), box.height());
        _selectAll->show();
    }
}

void DataTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _view->setGeometry(rect());
    layoutColumns();
}

// Painting, hit testing and cellButtonRect() all take their positions from here, which keeps the
// drawn button and the pressed one in the same place.
std::vector<QRect> DataTableView::buttonRects(const QRect& cellRect, int count,
                                              Qt::LayoutDirection direction) {
    std::vector<QRect> rects;
    const int top = cellRect.center().y() - kCellButtonSize / 2 + 1;
    // The last button stands at the cell's far end, the others before it in reading order.
    for (int i = 0; i < count; ++i) {
        const int fromEnd = count - i; // 1 for the last
        // For two buttons of size S, the far edge of the last lies 6 + S from the cell's end, that
        // of the first 6 + 2S + 2.
        const int offset = 6 + fromEnd * kCellButtonSize + (fromEnd - 1) * 2;
        const int x = direction == Qt::RightToLeft ? cellRect.left() + offset - kCellButtonSize
                                                   : cellRect.right() - offset + 1;
        rects.emplace_back(x, top, kCellButtonSize, kCellButtonSize);
    }
    return rects;
}

std::optional<AdaptiveCellButton> DataTableView::buttonAt(const QPoint& viewportPos) const {
    const QModelIndex index = _view->indexAt(viewportPos);
    // The checkbox column holds no buttons and has no data column to look up.
    if (!index.isValid() || index.column() < firstDataColumn())
        return std::nullopt;
    const std::vector<AdaptiveCellButton> buttons =
        Model::cellOf(*this, index.row(), index.column() - firstDataColumn()).buttons;
    const std::vector<QRect> rects =
        buttonRects(_view->visualRect(index), int(buttons.size()), _view->layoutDirection());
    for (size_t i = 0; i < rects.size(); ++i)
        if (rects[i].contains(viewportPos))
            return buttons[i];
    return std::nullopt;
}

QRect DataTableView::cellButtonRect(int row, int column, int button) const {
    const QModelIndex index = _model->index(row, column + firstDataColumn());
    const QRect cell = _view->visualRect(index);
    // A hidden column has an empty rectangle and so no button to point at.
    if (!index.isValid() || cell.isEmpty())
        return {};
    const int count = int(Model::cellOf(*this, row, column).buttons.size());
    if (button < 0 || button >= count)
        return {};
    return buttonRects(cell, count, _view->layoutDirection())[size_t(button)];
}

bool DataTableView::eventFilter(QObject* watched, QEvent* event) {
    // The view's own copy takes the current cell, which may be none at all;
    // the table copies its ticked rows, or leaves the clipboard as it was.
    if (_view && watched == _view && event->type() == QEvent::FocusIn) {
        // Focus gained by Tab or Shift+Tab means the arrows come next; focus from a click does
        // not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        _keyboardMoves = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
    }
    // Runs before the view handles the press and moves its current cell, so that move is not taken
    // for a keyboard one.
    if (_view && watched == _view->viewport() && event->type() == QEvent::MouseButtonPress)
        _keyboardMoves = false;
    if (_view && watched == _view && event->type() == QEvent::KeyPress) {
        _keyboardMoves = true;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex current = _view->currentIndex();
        // Enter on the number pad carries KeypadModifier, which is let through; with Ctrl, Shift
        // or Alt held the key is left to the view.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & ~Qt::KeypadModifier) && current.isValid() && current.row() < itemCount()) {
            // A key press has no double click to wait for, so the row opens at once.
            rowTapped(current.row());
            return true;
        }
    }
    if (_view && watched == _view && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
        if (const QString text = Model::selectedRowsText(*this); !text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
        return true;
    }
    if (_view && watched == _view->viewport()) {
        // A row's own buttons act on their own: the row is not tapped.
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            const auto* press = static_cast<QMouseEvent*>(event);
            // Remembered until the release. As the view gets neither event, it emits no clicked()
            // and the row is not tapped.
            _buttonPressed = press->button() == Qt::LeftButton && buttonAt(press->position().toPoint());
            if (_buttonPressed)
                return true;
        } else if (event->type() == QEvent::MouseButtonRelease && _buttonPressed) {
            _buttonPressed = false;
            const auto* release = static_cast<QMouseEvent*>(event);
            // The button under the release counts; letting go outside the buttons does nothing.
            // `button` is a copy, so onPressed() may change the rows.
            if (const auto button = buttonAt(release->position().toPoint()); button && button->onPressed)
                button->onPressed();
            return true;
        } else if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (const auto button = buttonAt(help->pos())) {
                QToolTip::showText(help->globalPos(), button->tooltip, _view->viewport());
                return true;
            }
        }
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // Only the height matters, so the hover covers the whole row; below the last row
            // rowAt() gives -1, which means none.
            setHoverRow(_view->rowAt(move->position().toPoint().y()));
        } else if (event->type() == QEvent::Leave) {
            setHoverRow(-1);
        } else if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
            // A scroll bar that appears changes the viewport's width without resizing this widget,
            // so resizeEvent() alone would miss it.
            layoutColumns();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DataTableView::setHoverRow(int row) {
    if (row == _hoverRow)
        return;
    const int old = _hoverRow;
    // Both fades start before `_hoverRow` changes, while the colours on screen can still be worked
    // out. Either row may be -1, which beginFade() and rowsChanged() ignore.
    beginFade(old, old); // the row the pointer left, and the one it entered
    beginFade(row, row);
    _hoverRow = row;
    _model->rowsChanged(old, old);
    _model->rowsChanged(row, row);
}

void DataTableView::onClicked(int row, int column) {
    if (_selectable && column == 0) {
        setRowSelected(row, !isRowSelected(row)); // the checkbox cell selects, it does not open
        return;
    }
    // The tap waits for the double-click interval, so that a double click does not open the row as
    // a single one too. The key is kept with the number to tell whether the row is still the same
    // item when the timer fires.
    _pendingRow = row;
    _pendingKey = keyAt(row);
    _clickTimer.start(QApplication::doubleClickInterval());
}

void DataTableView::onDoubleClicked(int row, int column) {
    // The first of the two clicks has started the timer; stopped here, it does not add a tap to
    // the double tap.
    _clickTimer.stop();
    _pendingRow = -1;
    if (_selectable && column == 0) {
        setRowSelected(row, !isRowSelected(row)); // the second click of a quick double tick
        return;
    }
    rowDoubleTapped(row);
}

} // namespace tamvoria
