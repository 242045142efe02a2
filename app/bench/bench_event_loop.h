// What the benchmarks of screens share: turning the event loop until a screen
// has followed what it waits for, and the longest stretch the UI thread went
// without turning it (a screen that works on the UI thread shows up there).
#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace tamvoria::bench {

// Turns the event loop until done() holds; false once timeoutMs have passed.
// Between events the thread sleeps, as the program's own loop does: done() is
// asked after each event and at least every waitMs. (processEvents with a
// time limit never waits for events, so a loop of it kept a core busy on the
// UI thread beside the work measured.)
template <class Done> bool turnUntil(Done done, int timeoutMs = 60000, int waitMs = 20) {
    QElapsedTimer timer;
    timer.start();
    QTimer tick;
    tick.start(waitMs);
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// The longest the UI thread went without turning its event loop, while alive.
struct UiGaps {
    QTimer timer;
    QElapsedTimer since;
    double longestMs = 0;
    UiGaps() {
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            longestMs = std::max(longestMs, since.nsecsElapsed() / 1e6);
            since.restart();
        });
        since.start();
        timer.start();
    }
};

} // namespace tamvoria::bench
