// How the dashboard's sections are put together: the desktop arrangement
// (rows of two thirds and one third, the charts side by side, at most 1400
// wide) and the narrow one (one column ending in room for the floating
// button), both switched section by section by the five workspace flags.
#pragma once

#include "core/providers/workspace_preferences.h"

class QWidget;

namespace tamvoria {

// The sections as built for the current state; a null section is left out.
struct DashboardSections {
    QWidget* today = nullptr;
    QWidget* metrics = nullptr;
    QWidget* quickActions = nullptr; // the desktop card or the narrow row
    QWidget* revenueChart = nullptr; // none without months
    QWidget* expensePie = nullptr;   // none without expenses
    QWidget* alerts = nullptr;       // none without alerts
    QWidget* recent = nullptr;
};

inline constexpr int kDashboardMaxWidth = 1400;
// The space under the narrow content's last section, above the "New" button's band.
inline constexpr int kDashboardFabRoom = 16;

// Each takes the sections into a new content widget; sections it leaves out are
// left without a parent for the caller to delete.
QWidget* desktopDashboardContent(const DashboardSections& sections, const WorkspacePreferences& prefs);
QWidget* narrowDashboardContent(const DashboardSections& sections, const WorkspacePreferences& prefs);

} // namespace tamvoria
