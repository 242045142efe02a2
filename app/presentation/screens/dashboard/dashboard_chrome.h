// The dashboard's frame around its body: the desktop toolbar and status bar,
// the narrow app bar with its sync and settings buttons, the sync indicator in
// its three states and the sync sheet. Cloud synchronisation of single entries
// does not exist, so the indicator says "غير متصل" and "مزامنة الآن" stays
// disabled.
#pragma once

#include "core/models/role_permissions.h"
#include "providers/async_value.h"
#include "providers/startup_providers.h"

#include <QLocale>

#include <functional>

class QWidget;

namespace tamvoria {

struct DashboardChromeActions {
    std::function<void(const QString&)> push;
    std::function<void()> refresh;
    // The buttons that lead where this role may not go are left out.
    AppRole role = AppRole::owner;
};

QWidget* dashboardToolbar(const AsyncValue<SyncStatus>& sync, const QLocale& locale,
                          const DashboardChromeActions& actions);
// The status bar's texts: "آخر تحديث:" with the last-update text, and the
// number of recent entries held when there are any.
QWidget* dashboardStatusBar(const QString& lastUpdate, int recentEntries, const AsyncValue<SyncStatus>& sync,
                            const QLocale& locale);
QWidget* dashboardAppBar(const AsyncValue<SyncStatus>& sync, const QLocale& locale,
                         const DashboardChromeActions& actions);
// The sheet of the narrow app bar's sync button.
QWidget* showSyncSheet(QWidget* from, const SyncStatus& status, const QLocale& locale);

} // namespace tamvoria
