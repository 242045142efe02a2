// Helpers of the dashboard tests: a figures source that answers each load only
// when told (in any order, or with a failure), and figures to answer with.
#pragma once

#include "core/providers/dashboard_state.h"
#include "database/database_errors.h"

#include <QPromise>

#include <memory>

namespace tamvoria::test {

class FakeDashboardSource final : public DashboardSource {
  public:
    QFuture<DashboardFigures> load(const QString& tenantId) override {
        tenants.push_back(tenantId);
        auto promise = std::make_shared<QPromise<DashboardFigures>>();
        promise->start();
        pending.push_back(promise);
        if (answerAtOnce) {
            promise->addResult(*answerAtOnce);
            promise->finish();
        }
        return promise->future();
    }
    void answer(size_t load, const DashboardFigures& figures) {
        pending.at(load)->addResult(figures);
        pending.at(load)->finish();
    }
    void fail(size_t load, const QString& message) {
        pending.at(load)->setException(std::make_exception_ptr(AppException(message)));
        pending.at(load)->finish();
    }

    std::vector<QString> tenants;
    std::vector<std::shared_ptr<QPromise<DashboardFigures>>> pending;
    std::optional<DashboardFigures> answerAtOnce;
};

// Figures whose revenue names them.
inline DashboardFigures figuresWithRevenue(double revenue) {
    DashboardFigures f;
    f.stats.revenue = revenue;
    f.stats.cashBalance = 5000;
    MonthlyChartData month;
    month.month = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    month.revenue = revenue;
    f.chartData = {month};
    f.expenses = {{QStringLiteral("Rent"), 100}};
    f.transactions = {{QStringLiteral("e1"), QStringLiteral("Sale"),
                       QDateTime(QDate(2025, 3, 1), QTime(8, 0)), revenue, QStringLiteral("journal")}};
    return f;
}

} // namespace tamvoria::test
