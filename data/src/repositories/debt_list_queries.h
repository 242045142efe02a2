// The debts of one type as a long list reads them a page at a time: newest
// debt date first, then newest row, each with its contact; the count of the
// whole list; and rows read again by rowid after a write. Paging is keyset
// paging on (debt date, rowid) through idx_debts_tenant_type_date, so the
// thousandth page costs what the first does.
#pragma once

#include "tables/contacts.h"
#include "tables/debts.h"

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;

struct DebtListRow {
    qint64 rowid = 0;
    Debt debt;
    std::optional<Contact> contact; // none when its row is missing
    bool operator==(const DebtListRow&) const = default;
};

// Live debts of the company and type.
int countDebtList(AppDatabase& db, const QString& tenantId, const QString& debtType);
// `limit` rows after `after` (the last row already read; none: from the top).
std::vector<DebtListRow> debtListPage(AppDatabase& db, const QString& tenantId, const QString& debtType,
                                      const std::optional<DebtListRow>& after, int limit);
// Those of `rowids` still in the list, in list order.
std::vector<DebtListRow> debtListRows(AppDatabase& db, const QString& tenantId, const QString& debtType,
                                      const std::vector<qint64>& rowids);

} // namespace tamvoria
