// The dashboard's providers over the container's core graph.
#include "core/providers/dashboard_providers.h"

#include "database/app_database.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "providers/tenant_scope.h"

namespace tamvoria {

namespace {

// The service's four reads as one read beside the handle's worker.
class DatabaseDashboardSource final : public DashboardSource {
  public:
    DatabaseDashboardSource(AppDatabase& db, DashboardService& service, std::shared_ptr<const void> keep)
        : _db(db), _service(service), _keep(std::move(keep)) {}

    QFuture<DashboardFigures> load(const QString& tenantId) override {
        return _db.runRead([&db = _db, &service = _service, keep = _keep, tenantId] {
            return db.readTransaction([&] {
                DashboardFigures figures;
                figures.stats = service.getDashboardStats(tenantId);
                figures.chartData = service.getMonthlyChartData(tenantId);
                figures.expenses = service.getExpenseBreakdown(tenantId);
                figures.transactions = service.getRecentTransactions(tenantId);
                return figures;
            });
        });
    }

  private:
    AppDatabase& _db;
    DashboardService& _service;
    std::shared_ptr<const void> _keep;
};

// Advances after each committed write that touched more than the stored
// settings: a company's first start stores its preferences while the card
// reads the day, and they change no figure of it.
const StreamProvider<qint64> dayFiguresRevisionProvider{
    "dayFiguresRevisionProvider", [](ProviderRef& ref, StreamSink<qint64>& sink) {
        AppDatabase& db = ref.watch(databaseProvider);
        auto count = std::make_shared<qint64>(0);
        QObject::connect(&db, &AppDatabase::tablesChanged, sink.scope(), [sink, count](const QSet<QString>& tables) {
            if (tables.size() != 1 || !tables.contains(QStringLiteral("app_settings")))
                sink.add(++*count);
        });
    }};

} // namespace

const ValueProvider<DashboardService> dashboardServiceProvider{
    "dashboardServiceProvider", [](ProviderRef& ref) {
        return std::make_shared<DashboardService>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<DashboardSource> dashboardSourceProvider{
    "dashboardSourceProvider", [](ProviderRef& ref) {
        DashboardService& service = ref.watch(dashboardServiceProvider);
        AppDatabase& db = ref.watch(databaseProvider);
        return std::make_unique<DatabaseDashboardSource>(db, service, ref.keepAlive());
    }};

const NotifierProvider<DashboardNotifier> dashboardNotifierProvider{
    "dashboardNotifierProvider",
    [](ProviderRef& ref) {
        DashboardSource& source = ref.watch(dashboardSourceProvider);
        // The screens that show the figures ask for a load after each write
        // while they are shown (reloadAfterChange); a hidden one asks once when shown.
        return std::make_unique<DashboardNotifier>(source, ref.watch(currentTenantIdProvider),
                                                   ref.read(clockProvider));
    },
    Lifetime::autoDispose};

const FutureProvider<std::optional<DaySales>> todaySummaryProvider{
    "todaySummaryProvider",
    [](ProviderRef& ref) -> QFuture<std::optional<DaySales>> {
        ref.watch(dayFiguresRevisionProvider);
        const auto tenant = ref.watch(currentTenantIdProvider);
        if (!tenant)
            return readyFuture(std::optional<DaySales>());
        AppDatabase& db = ref.watch(databaseProvider);
        LocalAccountingEngine& engine = ref.watch(accountingEngineProvider);
        const QDateTime today(ref.read(clockProvider).now().date(), QTime(0, 0));
        return runOnDatabase(ref, db, [&db, &engine, tenantId = *tenant, today] {
            return std::optional<DaySales>(DailySummaryService(db, engine).getDaySales(tenantId, today));
        });
    },
    Lifetime::autoDispose};

} // namespace tamvoria
