// Floating messages (the snack bar, the PDF notice strip) sit at the foot of
// their host. A strip the user keeps reading while a message shows (the
// counter's key hints) marks itself, and messages then rise above it.
#pragma once

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tamvoria {

inline constexpr char kKeepClearOfMessages[] = "keepClearOfMessages";

inline void keepClearOfMessages(QWidget* strip) {
    strip->setProperty(kKeepClearOfMessages, true);
}

// The lowest y, in `host`'s coordinates, that a floating message may reach:
// the top of the highest marked strip shown in the host's lower half, else
// the host's foot.
inline int messageFloor(const QWidget* host) {
    int floor = host->height();
    for (const QWidget* strip : host->findChildren<QWidget*>()) {
        if (!strip->property(kKeepClearOfMessages).toBool() || !strip->isVisible() || strip->window() != host->window())
            continue;
        const int top = strip->mapTo(host, QPoint(0, 0)).y();
        if (top >= host->height() / 2)
            floor = std::min(floor, top);
    }
    return floor;
}

} // namespace tamvoria
