// cash_shifts: the till's cash shifts, one row per shift and company. The row
// is inserted when the shift starts and completed once when it closes.
// States: 1. open (closedAt and every closing figure null), 2. closed (final).
// At most one open shift per company is kept by the shift service, not here.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct CashShift {
    QString id;
    QString tenantId;
    std::optional<QString> profileId;
    std::optional<QString> profileName;
    QDateTime openedAt;
    double openingBalance = 0.0;
    std::optional<QDateTime> closedAt;
    std::optional<double> cashIn;
    std::optional<double> cashOut;
    std::optional<double> expectedBalance;
    std::optional<double> countedBalance;
    std::optional<double> difference;
    std::optional<QString> transactionId;
    std::optional<QString> notes;

    bool isOpen() const { return !closedAt.has_value(); }

    static const TableSchema& schema();
    bool operator==(const CashShift&) const = default;
};

using CashShiftsTable = Table<CashShift>;
using CashShiftsCompanion = Companion<CashShift>;

} // namespace tamvoria
