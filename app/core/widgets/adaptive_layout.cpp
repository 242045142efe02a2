// Width classes and the phone bar's "more" mapping.
#include "core/widgets/adaptive_layout.h"

#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace tamvoria {

namespace {
constexpr int adaptiveLayoutDesktopWidth = 1200;
constexpr int adaptiveLayoutTabletWidth = 600;
constexpr int adaptiveLayoutBarSlots = 5;
// Names of dynamic properties: the mark sits on the place itself and is found by walking up from a
// widget inside it.
constexpr const char* kOwnWidthPlace = "_tamvoriaLaysOutForOwnWidth";
constexpr const char* kActivePlace = "_tamvoriaActivePlace";
} // namespace

WidthClass widthClassFor(int width) {
    if (width >= adaptiveLayoutDesktopWidth)
        return WidthClass::desktop;
    if (width >= adaptiveLayoutTabletWidth)
        return WidthClass::tablet;
    return WidthClass::phone;
}

WidthClass widthClassOf(const QWidget* widget) {
    // No widget counts as width 0, which is the phone class.
    if (!widget)
        return widthClassFor(0);
    // The nearest marked place wins, the widget itself included. The walk stops before the window,
    // whose width is the fallback below.
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->property(kOwnWidthPlace).toBool())
            return widthClassFor(w->width());
    }
    return widthClassFor(widget->window()->width());
}

void setLaysOutForOwnWidth(QWidget* place, bool own) {
    place->setProperty(kOwnWidthPlace, own);
}

void setActivePlace(QWidget* place, bool active) {
    place->setProperty(kActivePlace, active);
}

bool inActivePlace(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant active = w->property(kActivePlace);
        // An unset property reads as invalid and is passed over; one explicit false on the way up
        // to the window is enough to say no.
        if (active.isValid() && !active.toBool())
            return false;
        if (w->isWindow())
            break;
    }
    return true;
}

bool useDesktopLayout(const QWidget* widget) {
    return widthClassOf(widget) == WidthClass::desktop;
}

bool useTabletLayout(const QWidget* widget) {
    return widthClassOf(widget) == WidthClass::tablet;
}

MobileBarLayout mobileBarLayout(int destinationCount, int selectedIndex, bool withActions) {
    MobileBarLayout bar;
    bar.hasMore = withActions || destinationCount > adaptiveLayoutBarSlots;
    // "More" takes one of the five slots: 7 destinations put 4 on the bar and 3 in the sheet. With
    // 3 destinations and actions, all 3 stay on the bar and `sheetItems` is empty.
    const int shown = bar.hasMore ? std::min(destinationCount, adaptiveLayoutBarSlots - 1) : destinationCount;
    for (int i = 0; i < shown; ++i)
        bar.items.push_back(i);
    for (int i = shown; bar.hasMore && i < destinationCount; ++i)
        bar.sheetItems.push_back(i);
    // A destination kept in the sheet lights the "more" item: with 7 destinations, index 6 becomes
    // position 4.
    bar.selectedItem = bar.hasMore && selectedIndex >= shown ? shown : selectedIndex;
    return bar;
}

} // namespace tamvoria
