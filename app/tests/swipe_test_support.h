// A sideways (or any) drag with the left button held, as a finger or the mouse
// makes it: pressed on a widget, moved in steps, let go.
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace tamvoria::test {

inline void dragBy(QWidget* on, QPoint by) {
    const QPoint from = on->rect().center();
    // Where the widget stood when pressed: it may move with the drag, the finger does not.
    const QPoint inWindow = on->mapTo(on->window(), QPoint(0, 0));
    const QPoint onScreen = on->mapToGlobal(QPoint(0, 0));
    const auto send = [=](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(inWindow + at), QPointF(onScreen + at), Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(on, &e);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    for (int step = 1; step <= 8; ++step)
        send(QEvent::MouseMove, from + by * step / 8, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + by, Qt::NoButton);
}

} // namespace tamvoria::test
