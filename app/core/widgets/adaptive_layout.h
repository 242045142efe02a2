// The width classes of the signed-in application and the entry the three
// navigation layouts draw. Pure values and rules, no widgets: the shell, the
// screens that pick a desktop or a compact form, and the tests ask them.
#pragma once

#include "core/theme/app_icons.h"

#include <QString>

#include <vector>

class QWidget;

namespace tamvoria {

enum class WidthClass { phone, tablet, desktop };

// desktop from 1200 logical pixels, tablet from 600, phone below.
WidthClass widthClassFor(int width);
// The class of the window the widget is in; inside a place that lays out for
// its own width (a pane of a split view), the class of that place's width.
WidthClass widthClassOf(const QWidget* widget);
// Marks `place` as laying its pages out for its own width, or no longer.
void setLaysOutForOwnWidth(QWidget* place, bool own);
// Marks `place` (a pane of a split view) as the one the keys are for, or the
// one beside it.
void setActivePlace(QWidget* place, bool active);
// Whether the widget is in front as far as its places tell: not inside a
// place marked as beside the active one. Visibility is the caller's to check.
bool inActivePlace(const QWidget* widget);
bool useDesktopLayout(const QWidget* widget);
bool useTabletLayout(const QWidget* widget);

struct AdaptiveDestination {
    AppIcon icon;         // drawn when not selected
    AppIcon selectedIcon; // drawn when selected
    QString label;

    bool operator==(const AdaptiveDestination&) const = default;
};

// What the phone's bottom bar shows for a destination list: with more than
// five destinations, the first four and a "more" item that opens a sheet
// listing the rest; otherwise every destination. withActions: the sheet also
// holds the shell's own actions (search, the cloud badge, the profile
// switch), so the "more" item is always there, after at most four destinations.
struct MobileBarLayout {
    std::vector<int> items;      // destination indexes on the bar, in order
    bool hasMore = false;        // the "more" item follows the items
    int selectedItem = 0;        // position on the bar; the "more" item is position items.size()
    std::vector<int> sheetItems; // destination indexes the "more" sheet lists

    bool operator==(const MobileBarLayout&) const = default;
};

MobileBarLayout mobileBarLayout(int destinationCount, int selectedIndex, bool withActions = false);

} // namespace tamvoria
