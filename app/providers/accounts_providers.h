// Providers the books screens add: the service behind the journal-entry form,
// and every balance of the company's chart in one read of the kept posted
// totals (the chart shows all of them after every write without asking the
// ledger once per row).
#pragma once

#include "providers/future_provider.h"
#include "services/manual_entry_service.h"

#include <QHash>

namespace tamvoria {

extern const ValueProvider<ManualEntryService> manualEntryServiceProvider;

// Account id -> balance over all posted lines, on the normal side of the
// account's type; accounts without posted lines are absent (their balance is
// 0). Empty without a company; follows every write.
extern const FutureProvider<QHash<QString, double>> accountBalancesProvider;

} // namespace tamvoria
