// The two-layout stack, the loading and error pages, and the coalescing timer.
#include "presentation/widgets/common/screen_layouts.h"

#include "core/widgets/page_stack_sizing.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QSet>
#include <QShortcut>
#include <QTableView>
#include <QTextEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <numeric>

namespace tamvoria {

QStackedWidget* addLayoutStack(QWidget* screen, std::initializer_list<QWidget*> layouts) {
    auto* layout = new QVBoxLayout(screen);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* stack = new QStackedWidget(screen);
    for (QWidget* w : layouts)
        stack->addWidget(w);
    // A hidden wide layout must not keep a narrow window, or a split pane, wide.
    sizeByCurrentPage(stack);
    layout->addWidget(stack);
    return stack;
}

void showOnlyPage(QStackedWidget* stack, int index) {
    stack->setCurrentIndex(index);
    for (int i = 0; i < stack->count(); ++i) {
        const QSizePolicy::Policy p = i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        stack->widget(i)->setSizePolicy(p, p);
    }
}

QLabel* addLoadingAndErrorPages(QStackedWidget* body, const QString& errorName, int spinnerSize) {
    auto* loading = new QWidget();
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(spinnerSize, QColor(), loading), 0, Qt::AlignCenter);
    body->addWidget(loading);
    QLabel* error = styledLabel(QString(), TextStyle::bodyLarge, nullptr, errorColor(), errorName);
    error->setAlignment(Qt::AlignCenter);
    error->setWordWrap(true);
    body->addWidget(error);
    return error;
}

QTimer* coalescingTimer(QObject* parent, std::function<void()> run) {
    auto* timer = new QTimer(parent);
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, parent, std::move(run));
    return timer;
}

namespace screen_layouts_detail {

void collectStops(QWidget* widget, std::vector<QWidget*>& out);

// The items of a layout in the order they are read: a grid's by row, then
// column (the columns run in the reading direction), whatever order they
// were added in; any other layout's as it holds them.
std::vector<QLayoutItem*> itemsInReadingOrder(QLayout* layout) {
    std::vector<QLayoutItem*> items;
    for (int i = 0; i < layout->count(); ++i)
        items.push_back(layout->itemAt(i));
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        std::vector<std::pair<int, int>> cells(items.size());
        for (int i = 0; i < int(items.size()); ++i) {
            int row = 0, column = 0, rows = 0, columns = 0;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            cells[i] = {row, column};
        }
        std::vector<int> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return cells[a] < cells[b]; });
        std::vector<QLayoutItem*> sorted;
        for (int i : order)
            sorted.push_back(items[i]);
        return sorted;
    }
    return items;
}

void collectStops(QLayout* layout, std::vector<QWidget*>& out) {
    for (QLayoutItem* item : itemsInReadingOrder(layout)) {
        if (QWidget* w = item->widget())
            collectStops(w, out);
        else if (QLayout* inner = item->layout())
            collectStops(inner, out);
    }
}

void collectStops(QWidget* widget, std::vector<QWidget*>& out) {
    // A scrolled page is read through, whether or not its frame takes the focus.
    if (auto* scroll = qobject_cast<QScrollArea*>(widget)) {
        if (scroll->widget())
            collectStops(scroll->widget(), out);
        return;
    }
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
        out.push_back(widget);
        return;
    }
    if (widget->layout())
        collectStops(widget->layout(), out);
}

} // namespace screen_layouts_detail

std::vector<QWidget*> tabStopsInLayoutOrder(QWidget* root) {
    std::vector<QWidget*> stops;
    if (root->layout())
        screen_layouts_detail::collectStops(root->layout(), stops);
    return stops;
}

namespace screen_layouts_detail {

bool takesTab(const QWidget* w) {
    return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus);
}

void bringIntoView(QWidget* w) {
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(p))
            scroll->ensureWidgetVisible(w);
}

// The next (or previous) cell of a table that can be edited, after `from`
// (an invalid `from`: from the edge), rows down and columns in their visual
// order; invalid when there is none.
QModelIndex nextEditableCell(QTableView* table, const QModelIndex& from, bool forward) {
    QAbstractItemModel* model = table->model();
    if (!model || table->editTriggers() == QAbstractItemView::NoEditTriggers)
        return {};
    const QHeaderView* columns = table->horizontalHeader();
    std::vector<int> visible;
    for (int v = 0; v < columns->count(); ++v) {
        const int logical = columns->logicalIndex(v);
        if (!table->isColumnHidden(logical))
            visible.push_back(logical);
    }
    std::vector<QModelIndex> cells;
    for (int row = 0; row < model->rowCount(); ++row) {
        if (table->isRowHidden(row))
            continue;
        for (int column : visible) {
            const QModelIndex cell = model->index(row, column);
            if ((cell.flags() & Qt::ItemIsEditable) && (cell.flags() & Qt::ItemIsEnabled))
                cells.push_back(cell);
        }
    }
    if (!forward)
        std::reverse(cells.begin(), cells.end());
    if (!from.isValid())
        return cells.empty() ? QModelIndex() : cells.front();
    const auto at = std::find(cells.begin(), cells.end(), from);
    if (at == cells.end()) {
        // Standing on a cell that cannot be edited: the first editable one past it.
        const int v = columns->visualIndex(from.column());
        for (const QModelIndex& cell : cells) {
            const int row = cell.row(), cv = columns->visualIndex(cell.column());
            const bool past = forward ? (row > from.row() || (row == from.row() && cv > v))
                                      : (row < from.row() || (row == from.row() && cv < v));
            if (past)
                return cell;
        }
        return {};
    }
    return std::next(at) == cells.end() ? QModelIndex() : *std::next(at);
}

bool editCell(QTableView* table, const QModelIndex& cell) {
    if (!cell.isValid())
        return false;
    table->setFocus(Qt::TabFocusReason);
    table->setCurrentIndex(cell); // commits and closes the cell being edited
    table->scrollTo(cell);
    if (!(table->editTriggers() & QAbstractItemView::CurrentChanged))
        table->edit(cell);
    bringIntoView(table);
    return true;
}

// Gives a stop the focus; a table is entered at its first (or last) cell to edit.
void enter(QWidget* stop, bool forward) {
    if (auto* table = qobject_cast<QTableView*>(stop))
        if (editCell(table, nextEditableCell(table, {}, forward)))
            return;
    stop->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    bringIntoView(stop);
}

// A field the keyboard types into (a drop-down's or spin box's own line is
// part of it).
bool typedInto(const QWidget* w) {
    if (const auto* line = qobject_cast<const QLineEdit*>(w))
        return !line->isReadOnly();
    if (const auto* box = qobject_cast<const QComboBox*>(w))
        return box->isEditable();
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w))
        return !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(w))
        return !rich->isReadOnly();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}

// The first field of a form a keyboard types into, once it can take the focus.
QWidget* firstField(QWidget* root) {
    for (QWidget* stop : tabStopsInLayoutOrder(root)) {
        // A composite field hands its focus to the line inside it.
        QWidget* field = stop;
        while (field->focusProxy())
            field = field->focusProxy();
        if (takesTab(stop) && typedInto(field))
            return stop;
    }
    return nullptr;
}

// Walks Tab and Shift+Tab through the forms given to tabInLayoutOrder: it
// asks the layouts at each press, so fields shown, hidden or added since
// are in their place, and a table's cells are gone through before Tab
// leaves it. Past the last field Tab leaves the form for what follows it
// in the window.
class TabWalker final : public QObject {
  public:
    static TabWalker& instance() {
        static QPointer<TabWalker> walker;
        if (!walker) {
            walker = new TabWalker(qApp);
            qApp->installEventFilter(walker);
            // A scanner's Tab is no step to the next field: the guard judges it first.
            NumberFieldGuard::standFirst();
        }
        return *walker;
    }
    void setPastLastCell(QTableView* table, std::function<bool()> handler) {
        _pastLast.insert(table, std::move(handler));
        QObject::connect(table, &QObject::destroyed, this, [this, table] { _pastLast.remove(table); });
    }
    bool pastLastCell(QTableView* table) const {
        const auto it = _pastLast.constFind(table);
        return it != _pastLast.cend() && (*it)();
    }
    void addTable(QAbstractItemView* table) {
        std::erase_if(_tables, [](const QPointer<QAbstractItemView>& t) { return t.isNull(); });
        table->setTabKeyNavigation(false);
        _tables.emplace_back(table);
    }
    void add(QWidget* root, bool caretInFirstField) {
        std::erase_if(_roots, [](const QPointer<QWidget>& r) { return r.isNull(); });
        if (std::find(_roots.begin(), _roots.end(), root) == _roots.end())
            _roots.emplace_back(root);
        if (!caretInFirstField) {
            // Taken as already shown once: nothing is placed.
            _shownOnce.insert(root);
            QObject::connect(root, &QObject::destroyed, this, [this, root] { _shownOnce.remove(root); });
        }
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            firstShown(static_cast<QWidget*>(watched));
            return false;
        }
        if (event->type() == QEvent::MouseButtonPress)
            ++_inputs;
        if (event->type() == QEvent::FocusIn && watched->isWidgetType())
            _lastFocus = static_cast<QWidget*>(watched);
        if (event->type() != QEvent::KeyPress)
            return false;
        ++_inputs;
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        const bool backtab =
            key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
        if (key->key() != Qt::Key_Tab && !backtab)
            return false;
        QWidget* focus = QApplication::focusWidget();
        // A field that let the keyboard go (a choice taken with Enter) leaves
        // nothing focused: Tab goes on from that field, not from the window's
        // first control.
        if (!focus && _lastFocus && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow() &&
            _lastFocus->window() == watched && _lastFocus->isVisible())
            focus = _lastFocus;
        else if (!focus || watched != focus)
            return false;
        if (QWidget* root = rootOf(focus))
            return step(root, focus, !backtab);
        for (const QPointer<QAbstractItemView>& table : _tables)
            if (table && (table == focus || table->isAncestorOf(focus)))
                return stepInTable(table, !backtab);
        return enterFromOutside(focus, !backtab);
    }

  private:
    using QObject::QObject;

    // A form that opens puts the caret in its first field, so that typing
    // starts there and Tab goes on from it; whatever had the focus before (the
    // button that opened the form, a bar above it) is not where a form is
    // filled in. A form whose first cards come with its data is looked at again
    // as they come, until the user presses a key or the mouse.
    void firstShown(QWidget* w) {
        for (const QPointer<QWidget>& r : _roots)
            if (r == w && !_shownOnce.contains(w)) {
                _shownOnce.insert(w);
                QObject::connect(w, &QObject::destroyed, this, [this, w] { _shownOnce.remove(w); });
                const quint64 inputs = _inputs;
                auto placed = std::make_shared<QPointer<QWidget>>();
                for (const int ms : {0, 150, 500, 1200})
                    QTimer::singleShot(ms, w, [this, w, inputs, placed] {
                        if (_inputs != inputs || !w->isVisible())
                            return;
                        QWidget* focus = QApplication::focusWidget();
                        // Where the form's own code or a later look put the focus, it stays.
                        if (placed->isNull() ? (focus && w->isAncestorOf(focus) && typedInto(focus))
                                             : focus != placed->data())
                            return;
                        QWidget* first = firstField(w);
                        if (!first || first == focus || first->isAncestorOf(focus))
                            return;
                        first->setFocus(Qt::TabFocusReason);
                        bringIntoView(first);
                        *placed = QApplication::focusWidget();
                    });
                return;
            }
    }

    // The innermost form holding `w`, or none.
    QWidget* rootOf(const QWidget* w) const {
        QWidget* root = nullptr;
        for (const QPointer<QWidget>& r : _roots)
            if (r && r->isAncestorOf(w) && (!root || root->isAncestorOf(r)))
                root = r;
        return root;
    }

    // Tab from outside every form (the shell's navigation) into one: the form
    // is entered at its first stop, Shift+Tab at its last, not wherever the
    // window's own chain happens to meet it.
    bool enterFromOutside(QWidget* focus, bool forward) {
        QWidget* w = focus;
        for (int guard = 0; guard < 2000; ++guard) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == focus)
                return false;
            if (w->window() == focus->window() && takesTab(w) && !w->focusProxy())
                break;
        }
        QWidget* root = w ? rootOf(w) : nullptr;
        if (!root || root->isAncestorOf(focus))
            return false;
        std::vector<QWidget*> stops;
        for (QWidget* s : tabStopsInLayoutOrder(root))
            if (takesTab(s))
                stops.push_back(s);
        if (stops.empty())
            return false;
        enter(forward ? stops.front() : stops.back(), forward);
        return true;
    }

    // A table outside the forms: its cells to edit one by one, then out of it.
    static bool stepInTable(QAbstractItemView* view, bool forward) {
        if (auto* table = qobject_cast<QTableView*>(view))
            if (editCell(table, nextEditableCell(table, table->currentIndex(), forward)))
                return true;
        return leave(view, forward);
    }

    // The focus to the first stop after (or before) everything under `from`.
    static bool leave(QWidget* from, bool forward) {
        QWidget* w = from;
        for (int guard = 0; guard < 2000; ++guard) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == from)
                break;
            if (!from->isAncestorOf(w) && w->window() == from->window() && takesTab(w) && !w->focusProxy()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                bringIntoView(w);
                return true;
            }
        }
        return false;
    }

    static bool step(QWidget* root, QWidget* focus, bool forward) {
        std::vector<QWidget*> stops;
        for (QWidget* w : tabStopsInLayoutOrder(root))
            if (takesTab(w))
                stops.push_back(w);
        const auto at = std::find_if(stops.begin(), stops.end(),
                                     [&](QWidget* s) { return s == focus || s->isAncestorOf(focus); });
        if (at == stops.end())
            return false;
        if (auto* table = qobject_cast<QTableView*>(*at)) {
            if (editCell(table, nextEditableCell(table, table->currentIndex(), forward)))
                return true;
            if (forward && instance().pastLastCell(table))
                return true;
        }
        const long i = long(at - stops.begin()) + (forward ? 1 : -1);
        if (i >= 0 && i < long(stops.size())) {
            enter(stops[size_t(i)], forward);
            return true;
        }
        // Out of the form, to what follows (or precedes) it in the window.
        QWidget* edge = forward ? stops.back() : stops.front();
        QWidget* w = edge;
        for (int guard = 0; guard < 2000; ++guard) {
            w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
            if (!w || w == edge)
                break;
            if (w != root && !root->isAncestorOf(w) && w->window() == root->window() && takesTab(w) &&
                !w->focusProxy()) {
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
        }
        enter(forward ? stops.front() : stops.back(), forward);
        return true;
    }

    std::vector<QPointer<QWidget>> _roots;
    std::vector<QPointer<QAbstractItemView>> _tables;
    QHash<const QTableView*, std::function<bool()>> _pastLast;
    QPointer<QWidget> _lastFocus;
    QSet<const QWidget*> _shownOnce;
    quint64 _inputs = 0; // key and mouse presses seen
};

} // namespace screen_layouts_detail

void tabInLayoutOrder(QWidget* root, bool caretInFirstField) {
    const std::vector<QWidget*> stops = tabStopsInLayoutOrder(root);
    for (size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
    screen_layouts_detail::TabWalker::instance().add(root, caretInFirstField);
}

void onTabPastLastCell(QTableView* table, std::function<bool()> handler) {
    screen_layouts_detail::TabWalker::instance().setPastLastCell(table, std::move(handler));
}

void tabLeavesTable(QAbstractItemView* table) {
    screen_layouts_detail::TabWalker::instance().addTable(table);
}

bool typesText(const QWidget* widget) {
    return screen_layouts_detail::typedInto(widget);
}

void focusTableCell(QTableView* table, const QModelIndex& cell) {
    screen_layouts_detail::editCell(table, cell);
}

void focusListWhenShown(QWidget* screen, std::function<QWidget*()> page) {
    QTimer::singleShot(0, screen, [screen, page = std::move(page)] {
        QWidget* target = screen->isVisible() ? page() : nullptr;
        if (!target)
            return;
        const QWidget* focus = screen->window()->focusWidget();
        if (focus && focus->isVisible() && (screen->isAncestorOf(focus) || screen_layouts_detail::typedInto(focus)))
            return;
        target->setFocus(Qt::OtherFocusReason);
    });
}

void listPageKeys(QWidget* page, std::function<void()> add, std::function<void()> refresh) {
    auto* newKey = new QShortcut(QKeySequence(QStringLiteral("Ctrl+N")), page, std::move(add));
    newKey->setContext(Qt::WidgetWithChildrenShortcut);
    auto* refreshKey = new QShortcut(QKeySequence(Qt::Key_F5), page, std::move(refresh));
    refreshKey->setContext(Qt::WidgetWithChildrenShortcut);
}

} // namespace tamvoria
