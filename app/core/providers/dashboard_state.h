// The dashboard's state and its holder. The holder loads the month's figures,
// the six-month chart, the expense split and the latest entries of one company
// in one go and publishes them as one immutable DashboardState. Load states:
//   1. idle: no load runs (also the whole life of a holder without a company);
//   2. loading: at least one load runs; the flag stays on until the newest ends;
//   3. settled: the newest load ended; its figures (or, on failure, its error
//      beside the figures of the last good load) are published.
// Every load carries a generation number: a load overtaken by a newer one never
// publishes, so figures from before a sale cannot replace newer ones. Every
// committed write of the company file starts a load, so no figure waits for a
// refresh.
#pragma once

#include "core/clock.h"
#include "services/dashboard_service.h"

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

template <typename T> class QPromise;

namespace tamvoria {

// What one load brings back.
struct DashboardFigures {
    DashboardStats stats;
    std::vector<MonthlyChartData> chartData;
    std::vector<ExpenseBreakdown> expenses;
    std::vector<RecentTransactionData> transactions;
};

// Fields a copy replaces; absent ones keep their value, except the error,
// which a copy only keeps when it is given one.
struct DashboardStateChanges {
    std::optional<DashboardStats> stats{};
    std::optional<std::vector<MonthlyChartData>> chartData{};
    std::optional<std::vector<ExpenseBreakdown>> expenses{};
    std::optional<std::vector<RecentTransactionData>> transactions{};
    std::optional<QString> error{};
    std::optional<QDateTime> lastRefresh{};
};

struct DashboardState {
    bool isLoading = false;
    std::optional<DashboardStats> stats;
    std::vector<MonthlyChartData> chartData;
    std::vector<ExpenseBreakdown> expenses;
    std::vector<RecentTransactionData> transactions;
    std::optional<QString> error;
    std::optional<QDateTime> lastRefresh;

    DashboardState copyWith(bool loading, DashboardStateChanges changes = {}) const;
};

// Where the holder takes its figures from: the service on the database worker
// in the product, a fake answering when told in tests.
class DashboardSource {
  public:
    virtual ~DashboardSource() = default;
    virtual QFuture<DashboardFigures> load(const QString& tenantId) = 0;
};

class DashboardNotifier final : public QObject {
    Q_OBJECT
  public:
    // With a company, the first load starts at once.
    DashboardNotifier(DashboardSource& source, std::optional<QString> tenantId, Clock& clock,
                      QObject* parent = nullptr);
    ~DashboardNotifier() override;

    const DashboardState& state() const { return _state; }
    const std::optional<QString>& tenantId() const { return _tenantId; }
    // How many loads have started.
    quint64 loadsStarted() const { return _generation; }

    // Finishes once the state holds the figures (or the failure) of the newest
    // load started so far; at once without a company.
    QFuture<void> loadDashboard();
    // A committed write: the figures load again. Writes that come while such a
    // load runs ask for one more load after it, not one each.
    void reloadAfterChange();

  signals:
    void changed();

  private:
    void settle(quint64 generation, QFuture<DashboardFigures> done);
    void publish(DashboardState next);

    DashboardSource& _source;
    std::optional<QString> _tenantId;
    Clock& _clock;
    DashboardState _state;
    quint64 _generation = 0;
    std::vector<std::shared_ptr<QPromise<void>>> _waiting;
    bool _changeLoadRunning = false;
    bool _changedAgain = false;
};

} // namespace tamvoria
