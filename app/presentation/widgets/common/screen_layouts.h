// Pieces every list screen with a wide and a narrow layout repeats: the stack
// of its two layouts, showing one of them without the other holding the
// window's size, the loading and error pages of a list, and the timer that
// redraws once a turn however many changes came; and the Tab order of a form.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QAbstractItemView;
class QLabel;
class QModelIndex;
class QObject;
class QStackedWidget;
class QTableView;
class QTimer;
class QWidget;

namespace tamvoria {

// The layouts, in this order, in one stack that fills `screen` (which gets a
// margin-less layout of its own) and asks for the room of the layout in front.
QStackedWidget* addLayoutStack(QWidget* screen, std::initializer_list<QWidget*> layouts);
// Shows the page at `index`; the pages hidden no longer hold the window wide (or tall).
void showOnlyPage(QStackedWidget* stack, int index);
// Adds to `body` a page with a centred spinner and one with a centred, wrapping
// error text named `errorName`; answers the error text.
QLabel* addLoadingAndErrorPages(QStackedWidget* body, const QString& errorName, int spinnerSize = 32);
// A timer that, started any number of times, runs `run` once on the next turn.
QTimer* coalescingTimer(QObject* parent, std::function<void()> run);
// Tab and Shift+Tab go through the fields under `root` in the order its
// layouts place them, which is the reading order (top to bottom, and along
// a row in the reading direction), whatever order they were made in. A
// widget that takes the focus is one stop (its insides are its own), but a
// table is gone through cell by cell (the cells that can be edited) before
// Tab leaves it; a multi-line field gives Tab up too. A scroll area's
// content is walked as part of the page and the field reached is scrolled
// into view. Fields shown, hidden or added later take their place at once;
// past the last one Tab leaves `root`. Unless `caretInFirstField` is false
// (a screen that keeps the typing in a field of its own), the first field
// takes the focus when `root` first shows.
void tabInLayoutOrder(QWidget* root, bool caretInFirstField = true);
// Puts the keyboard in a table's cell and opens its field, the cell scrolled
// into view as Tab would bring it (a line just added takes the focus).
void focusTableCell(QTableView* table, const QModelIndex& cell);
// Tab and Shift+Tab leave a table made outside the forms above, where the
// arrows move: a table whose cells are edited is walked cell by cell first
// (its editable cells), one only read is a single stop. Never round again
// from its last cell to its first.
void tabLeavesTable(QAbstractItemView* table);
// A field the keyboard types text into (an editable line, box or number).
bool typesText(const QWidget* widget);
// Tab past the last cell of a table walked by tabInLayoutOrder runs
// `handler` first; when it answers true (it placed the focus itself) Tab
// does not leave the table.
void onTabPastLastCell(QTableView* table, std::function<bool()> handler);
// The stops tabInLayoutOrder gives, in order (hidden ones included).
std::vector<QWidget*> tabStopsInLayoutOrder(QWidget* root);
// A list's keys (Ctrl+N, F5) work while the focus is in it. Called when
// `screen` shows: reached from the side menu, whose buttons take no focus, or
// back from a form that took its fields with it, the focus is nowhere the user
// typed, and the page `page` gives takes it. A field typed in elsewhere (the
// other pane) keeps it; `page` may give none (a layout without those keys).
void focusListWhenShown(QWidget* screen, std::function<QWidget*()> page);
// The keys a list's toolbar names: Ctrl+N adds, F5 reads the list again,
// while the focus is anywhere in `page`.
void listPageKeys(QWidget* page, std::function<void()> add, std::function<void()> refresh);

} // namespace tamvoria
