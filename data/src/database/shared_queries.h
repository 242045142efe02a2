// Result records of the shared queries on AppDatabase.
#pragma once

#include "tables/transaction_lines.h"
#include "tables/transactions.h"

#include <optional>

namespace tamvoria {

// One posted journal line with the entry it belongs to.
struct PostedLine {
    TransactionLine line;
    Transaction transaction;
};

// Posted debit and credit sums of one account, and how many lines they cover.
struct AccountTotals {
    double credit = 0.0;
    double debit = 0.0;
    qint64 lines = 0;
};

// Optional date bounds of an account balance; all inclusive, compared in whole seconds.
struct BalanceBounds {
    std::optional<QDateTime> asOf;
    std::optional<QDateTime> startDate;
    std::optional<QDateTime> endDate;
};

} // namespace tamvoria
