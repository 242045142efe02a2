// DashboardService: the figures of the dashboard for one company: the month's
// key numbers against the previous month, six months of revenue and expenses
// for the chart, the month's expenses by account, the five latest entries.
// Ledger figures are posted balances on each account's normal side, neither
// rounded nor cached; each date window costs one grouped query.
#pragma once

#include "core/clock.h"

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;

struct DashboardStats {
    double revenue = 0.0;
    double expenses = 0.0; // without the cost of sales
    double costOfSales = 0.0;
    double netProfit = 0.0;
    double cashBalance = 0.0;
    double receivables = 0.0;
    double payables = 0.0;
    double revenueChange = 0.0;  // percent against the previous month
    double expensesChange = 0.0; // percent against the previous month
};

struct MonthlyChartData {
    QDateTime month; // first day, 00:00
    double revenue = 0.0;
    double expenses = 0.0;

    // The Arabic name of the month.
    QString monthLabel() const;
};

struct ExpenseBreakdown {
    QString accountName; // the Arabic name, else the English one
    double amount = 0.0;
    QString accountNameEn = {};
};

struct RecentTransactionData {
    QString id;
    QString description;
    QDateTime date;
    double amount = 0.0; // the sum of the entry's debits
    QString type = QStringLiteral("journal");
};

class DashboardService {
  public:
    DashboardService(AppDatabase& db, Clock& clock);

    // A company without an account type "revenue" or "expense" is refused with
    // "نوع الحساب غير موجود: " and the code.
    DashboardStats getDashboardStats(const QString& tenantId) const;
    // Six months, oldest first, the current month last; negative figures show 0.
    std::vector<MonthlyChartData> getMonthlyChartData(const QString& tenantId) const;
    // The current month's expense accounts above 0 except 5100, largest first.
    std::vector<ExpenseBreakdown> getExpenseBreakdown(const QString& tenantId) const;
    // The five entries with the latest dates, drafts included, newest first.
    std::vector<RecentTransactionData> getRecentTransactions(const QString& tenantId) const;

    // (c - p) / |p| x 100; for p = 0, 100 when c is above 0, else 0.
    static double _calculateChange(double previous, double current);

  private:
    AppDatabase& _db;
    Clock& _clock;
};

} // namespace tamvoria
