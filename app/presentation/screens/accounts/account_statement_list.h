// The account statement as a windowed list: the period as calendar dates, the
// instants they stand for, and the queries a WindowedList reads the
// statement's rows with (data/.../account_statement_pages.h) on the database
// worker, any window without the rows before it.
#pragma once

#include "core/models/windowed_list.h"
#include "engine/accounting_engine/account_statement_pages.h"

#include <QDate>

namespace tamvoria {

// A statement period by calendar dates; a missing side is open.
struct DateBounds {
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool operator==(const DateBounds&) const = default;
};

// 00:00:00.000 of the first day; 23:59:59.999 of the last.
std::optional<QDateTime> boundsFrom(const DateBounds& bounds);
std::optional<QDateTime> boundsTo(const DateBounds& bounds);

// The statement has no table of its own, and a line posted anywhere in the
// period moves every balance after it: any write to the ledger counts again
// and re-reads the windows held, never single rows.
WindowedQueries<StatementRow> statementQueries(AppDatabase& db, const QString& tenantId,
                                            const QString& accountId, const DateBounds& bounds);

} // namespace tamvoria
