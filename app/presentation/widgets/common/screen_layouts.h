// Pieces every list screen with a wide and a narrow layout repeats: the stack
// of its two layouts, showing one of them without the other holding the
// window's size, the loading and error pages of a list, and the timer that
// redraws once a turn however many changes came.
#pragma once

#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QObject;
class QStackedWidget;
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

} // namespace tamvoria
