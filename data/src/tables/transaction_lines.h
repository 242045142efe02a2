// transaction_lines: one account debited or credited by one amount within a
// journal entry. Lines share their entry's tenant, dates and status, so they
// carry none of those columns. The services write debit and credit rounded to 3
// decimals with exactly one above zero; the table itself neither rounds nor checks.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct TransactionLine {
    QString id;
    QString transactionId;
    QString accountId;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> description;
    qint64 lineOrder = 0;

    static const TableSchema& schema();
    bool operator==(const TransactionLine&) const = default;
};

using TransactionLinesTable = Table<TransactionLine>;
using TransactionLinesCompanion = Companion<TransactionLine>;

} // namespace tamvoria
