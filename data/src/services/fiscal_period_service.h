// FiscalPeriodService: lists, creates, closes and reopens the fiscal periods of
// a company. A closed period blocks the posting of entries dated inside it
// (the check belongs to posting, TransactionDao::postTransaction); a period is
// never deleted, and nothing checks its dates or overlaps.
#pragma once

#include "core/clock.h"
#include "tables/fiscal_periods.h"

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;

struct NewFiscalPeriod {
    QString tenantId;
    QString name;
    QDateTime startDate;
    QDateTime endDate;
};

class FiscalPeriodService {
  public:
    FiscalPeriodService(AppDatabase& db, Clock& clock);

    // Latest start_date first.
    std::vector<FiscalPeriod> getPeriods(const QString& tenantId);
    // Stored "open", dates as given.
    FiscalPeriod createPeriod(const NewFiscalPeriod& period);
    // Stamps closed_at (again when already closed); closed_by stays empty.
    FiscalPeriod closePeriod(const QString& id);
    FiscalPeriod reopenPeriod(const QString& id);
    std::optional<FiscalPeriod> getPeriod(const QString& id);

  private:
    FiscalPeriod _readBack(const QString& id);

    AppDatabase& _db;
    Clock& _clock;
};

} // namespace tamvoria
