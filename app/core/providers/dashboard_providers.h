// The dashboard's providers: its service over the current handle, the source
// the state holder loads from, the holder itself (dropped when no screen shows
// it, built again for another company) and today's summary sheet, which follows
// every committed write.
#pragma once

#include "core/providers/dashboard_state.h"
#include "providers/future_provider.h"
#include "services/daily_summary_service.h"

#include <optional>

namespace tamvoria {

extern const ValueProvider<DashboardService> dashboardServiceProvider;
// The four figures of one load, read on the handle's worker in one read
// transaction, so they agree with each other. Tests give a fake.
extern const ValueProvider<DashboardSource> dashboardSourceProvider;
extern const NotifierProvider<DashboardNotifier> dashboardNotifierProvider;
// None without a company; a failure is the error state.
extern const FutureProvider<std::optional<DaySales>> todaySummaryProvider;

} // namespace tamvoria
