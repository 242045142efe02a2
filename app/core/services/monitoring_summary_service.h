// MonitoringSummaryService: the current day of one company condensed into the
// small JSON object that the cloud service receives every half hour: sales,
// debts raised and collected, the cash balance, low stock, who did how much,
// and the most frequent kinds of recorded actions. It only reads, and it never
// fails: each part falls back on its own figure when its query fails.
#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

namespace tamvoria {

class AppDatabase;
struct AuditLog;

class MonitoringSummaryService {
  public:
    using Json = nlohmann::ordered_json;

    MonitoringSummaryService(AppDatabase& db, Clock& clock = systemClock());

    // Members in this order: "snapshot_date", "sales_total", "invoice_count",
    // "cash_balance", "new_debts", "collected_debts", "low_stock_items",
    // "employee_activity", "audit_highlights". Runs on the caller's thread
    // (the database's worker, or a test).
    Json collectTodaySummary(const QString& tenantId) const;
    // The same on the database's worker.
    QFuture<Json> collectTodaySummaryInBackground(QString tenantId) const;

    // The day that `now` falls in: local midnight and the next local midnight
    // (24 hours later except on the days the clocks change).
    static std::pair<QDateTime, QDateTime> dayBounds(const QDateTime& now);
    // Whether an account counts as cash by its names.
    static bool isCashAccountName(const QString& nameEn, const std::optional<QString>& nameAr);

  private:
    // Sales invoices dated from start to end, both included: {"total", "count"}.
    Json _getSalesToday(const QString& tenantId, const QDateTime& start, const QDateTime& end) const;
    // Debts dated and payments made from start (included) to end (excluded).
    Json _getDebtsSummary(const QString& tenantId, const QDateTime& start, const QDateTime& end) const;
    double _getCashBalance(const QString& tenantId) const;
    Json _getLowStockItems(const QString& tenantId) const;
    Json _getEmployeeActivity(const std::vector<AuditLog>& entries) const;
    Json _getAuditHighlights(const std::vector<AuditLog>& entries) const;
    // The day's newest 500 audit entries, created from start to end inclusive.
    std::vector<AuditLog> _dayAuditEntries(const QString& tenantId, const QDateTime& start,
                                           const QDateTime& end) const;

    AppDatabase& _db;
    Clock& _clock;
};

} // namespace tamvoria
