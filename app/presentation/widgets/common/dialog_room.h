// The width a dialog's content may take over a window: the width the dialog
// was drawn for on a desktop, and no more than the window leaves on a phone.
#pragma once

#include <QWidget>

#include <algorithm>

namespace tamvoria {

// `preferred` where the window of `over` has room for it; otherwise the
// window's width less the dialog's own margins and a gap at either edge,
// never below `least`.
inline int dialogRoom(const QWidget* over, int preferred, int least = 280) {
    constexpr int kMarginsAndGaps = 64;
    if (!over)
        return preferred;
    return std::clamp(over->window()->width() - kMarginsAndGaps, std::min(least, preferred), preferred);
}

} // namespace tamvoria
