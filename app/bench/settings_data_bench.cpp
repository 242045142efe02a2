// The data and cloud parts of the settings on a shop set (TAMVORIA_SHOP_FILE,
// else the small set built once in the build folder): the company settings
// screen and the cloud section from being built to showing their data, and
// the package export, the import of that package and the import of the
// shop's own database file into a fresh company file, each under the blocking
// dialog as the data section runs them, with the longest pause of the UI
// thread meanwhile reported as the counter "ui_stall_ms" (and, for the
// package, the peak growth of resident memory as "peak_rss_mb"). The shop
// file is only read; what is written goes to a temporary folder in the build
// folder, removed afterwards.
#include "bench_event_loop.h"
#include "resident_memory.h"
#include "core/clock.h"
#include "core/platform/file_dialogs.h"
#include "core/platform/memory_preference_store.h"
#include "core/platform/memory_secure_store.h"
#include "core/router/app_router.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/data_transfer_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "database/app_database.h"
#include "presentation/screens/company/company_settings_screen.h"
#include "presentation/screens/settings/settings_blocking_dialog.h"
#include "presentation/screens/settings/settings_cloud_section.h"
#include "presentation/screens/settings/settings_screen.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"
#include "settings_bench_support.h"
#include "shop_generator.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include <benchmark/benchmark.h>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;

namespace settings_data_bench {

using settings_bench::shopFile;
using tamvoria::bench::resetPeakResident;
using tamvoria::bench::residentMb;

// The cloud facade over memory stores, an hour after its last upload; its
// address refuses connections (the status must not need the network).
struct OfflineCloud {
    MemorySecureStore secrets;
    MemoryPreferenceStore prefs;
    SystemClock clock;
    CloudCredentialsManager credentials{
        secrets, prefs, CloudApiSettings{.baseUrl = QStringLiteral("http://127.0.0.1:9/api/v1")}};
    TamvoriaCloudService cloud{credentials, prefs, clock};
    OfflineCloud() {
        prefs.setInt(QStringLiteral("cloud_last_backup_time"),
                     QDateTime::currentDateTime().addSecs(-3600).toMSecsSinceEpoch());
    }
};

struct Fixture {
    std::unique_ptr<AppDatabase> db = AppDatabase::forPath(shopFile(), true);
    MemoryPreferenceStore prefs;
    SystemClock clock;
    OfflineCloud offline;
    ProviderContainer container{
        {databaseProvider.overrideWithValue(db.get()),
         userTenantIdProvider.overrideWithValue(std::optional<QString>(bench::kShopTenant)),
         activeRoleProvider.overrideWithValue(AppRole::owner),
         preferenceStoreProvider.overrideWithValue(static_cast<PreferenceStore*>(&prefs)),
         clockProvider.overrideWithValue(static_cast<Clock*>(&clock)),
         cloudServiceProvider.overrideWithValue(&offline.cloud)}};
    AppRouter* router = AppRouter::create(RouterConfig{
        .pageFactory = [](const ScreenRequest&, const RouteState&, AppRouter&) { return new QWidget(); },
        .errorPageFactory = [](const RouteError&, AppRouter&) { return new QWidget(); }});
    QWidget window;
    ScreenContext context{container, *router, QLocale(QLocale::Arabic)};

    Fixture() { window.resize(1280, 800); }
    ~Fixture() { delete router->view(); }
};

Fixture& fixture() {
    static Fixture* const f = tamvoria::bench::keepForTheRun(new Fixture);
    return *f;
}

void BM_CompanySettingsShowsTheRow(benchmark::State& state) {
    Fixture& f = fixture();
    f.window.show();
    for (auto _ : state) {
        auto* screen = new CompanySettingsScreen(f.context, &f.window);
        screen->resize(f.window.size());
        screen->show();
        while (screen->isLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        screen->repaint();
        state.PauseTiming();
        if (!screen->loadedRow())
            state.SkipWithError("the shop set has no company row");
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompanySettingsShowsTheRow)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CloudSectionShowsItsStatus(benchmark::State& state) {
    Fixture& f = fixture();
    f.window.show();
    for (auto _ : state) {
        auto* screen = new SettingsScreen(f.context, true, &f.window);
        screen->resize(f.window.size());
        screen->show();
        QLabel* status = nullptr;
        while (!status || status->text().isEmpty()) {
            QCoreApplication::processEvents();
            status = screen->findChild<QLabel*>(QStringLiteral("cloudStatusText"));
        }
        screen->repaint();
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CloudSectionShowsItsStatus)->Unit(benchmark::kMillisecond)->UseRealTime();

// Runs the event loop, as the application's own loop does (asleep between
// events), until `work` ends; the longest the UI thread went without turning it.
template <class T> double longestUiPause(const QFuture<T>& work) {
    bench::UiGaps gaps;
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(work);
    if (!work.isFinished())
        loop.exec();
    QCoreApplication::processEvents();
    return gaps.longestMs;
}

// Save dialogs answered with a path in the temporary folder.
class AnsweringDialogs final : public FileDialogs {
  public:
    explicit AnsweringDialogs(QString path) : _path(std::move(path)) {}
    QFuture<std::optional<QString>> saveFile(const QString&, const std::vector<FileTypeGroup>&) override {
        return QtFuture::makeReadyFuture(std::optional(_path));
    }
    QFuture<std::optional<QString>> chooseFolder(const std::optional<QString>&,
                                                 const std::optional<QString>&) override {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    QFuture<std::optional<QString>> openFile(const std::vector<FileTypeGroup>&) override {
        return QtFuture::makeReadyFuture(std::optional(_path));
    }

  private:
    QString _path;
};

// Every section of `source` imported into `into` under the blocking dialog,
// on the target's worker, as the import wizard runs it.
QFuture<std::optional<DataImportResult>> importEverything(Fixture& f, AppDatabase& into,
                                                          const QString& source) {
    QSet<QString> every;
    for (const DataSectionDefinition& section : DataTransferService::sections())
        every.insert(section.id);
    return runWithBlockingDialog(
        &f.window,
        [target = &into, every, source] {
            return target->run([target, every, source] {
                return DataTransferService::importFromSource(every, source, *target);
            });
        },
        QStringLiteral("جاري استيراد البيانات..."));
}

void BM_ExportUnderTheBlockingDialog(benchmark::State& state) {
    Fixture& f = fixture();
    f.window.show();
    QTemporaryDir folder(settings_bench::benchFolder() + QStringLiteral("/export-XXXXXX"));
    const QString target = folder.filePath(QStringLiteral("package.json"));
    AnsweringDialogs dialogs(target);
    double stall = 0;
    for (auto _ : state) {
        QFuture<std::optional<std::optional<DataPackageExport>>> exporting = runWithBlockingDialog(
            &f.window,
            [&] {
                return DataTransferService::exportDataPackage(*f.db, QStringLiteral("bench"), dialogs,
                                                              f.clock);
            },
            QStringLiteral("جاري تجهيز حزمة نقل البيانات..."));
        stall = std::max(stall, longestUiPause(exporting));
        if (!exporting.result() || !*exporting.result())
            state.SkipWithError("the export failed");
    }
    state.counters["ui_stall_ms"] = stall;
    state.counters["package_mb"] = double(QFileInfo(target).size()) / (1024 * 1024);
}
BENCHMARK(BM_ExportUnderTheBlockingDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The shop's database file inspected and every section imported into a
// fresh company file, as the import wizard runs them.
void BM_ImportUnderTheBlockingDialog(benchmark::State& state) {
    Fixture& f = fixture();
    f.window.show();
    double stall = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir folder(settings_bench::benchFolder() + QStringLiteral("/import-XXXXXX"));
        std::unique_ptr<AppDatabase> target =
            AppDatabase::forPath(folder.filePath(QStringLiteral("company.db")));
        target->run([] {}).waitForFinished();
        state.ResumeTiming();
        QFuture<std::optional<DataImportPreview>> inspecting = runWithBlockingDialog(
            &f.window,
            [] {
                return QtConcurrent::run([] { return DataTransferService::inspectImportSource(shopFile()); });
            },
            QStringLiteral("جاري فحص الملف..."));
        stall = std::max(stall, longestUiPause(inspecting));
        QFuture<std::optional<DataImportResult>> importing = importEverything(f, *target, shopFile());
        stall = std::max(stall, longestUiPause(importing));
        if (!inspecting.result() || !importing.result())
            state.SkipWithError("the import failed");
        else
            rows = importing.result()->importedRows;
        state.PauseTiming();
        target->close();
        target.reset();
        state.ResumeTiming();
    }
    state.counters["ui_stall_ms"] = stall;
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_ImportUnderTheBlockingDialog)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// A package of the whole shop (written first, untimed) imported into a fresh
// company file. Its rows are streamed: the peak memory stays far below the
// package's size.
void BM_PackageImportUnderTheBlockingDialog(benchmark::State& state) {
    Fixture& f = fixture();
    f.window.show();
    QTemporaryDir folder(settings_bench::benchFolder() + QStringLiteral("/package-XXXXXX"));
    const QString package = folder.filePath(QStringLiteral("package.json"));
    f.db->run([&] { return DataTransferService::writeDataPackage(*f.db, package, std::nullopt, f.clock); })
        .waitForFinished();
    double stall = 0;
    double peak = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<AppDatabase> target =
            AppDatabase::forPath(folder.filePath(QStringLiteral("company.db")));
        target->run([] {}).waitForFinished();
        const double before = residentMb("VmRSS:");
        resetPeakResident();
        state.ResumeTiming();
        QFuture<std::optional<DataImportResult>> importing = importEverything(f, *target, package);
        stall = std::max(stall, longestUiPause(importing));
        peak = std::max(peak, residentMb("VmHWM:") - before);
        if (!importing.result())
            state.SkipWithError("the import failed");
        else
            rows = importing.result()->importedRows;
        state.PauseTiming();
        target->close();
        target.reset();
        QFile::remove(folder.filePath(QStringLiteral("company.db")));
        state.ResumeTiming();
    }
    state.counters["ui_stall_ms"] = stall;
    state.counters["peak_rss_mb"] = peak;
    state.counters["package_mb"] = double(QFileInfo(package).size()) / (1024 * 1024);
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_PackageImportUnderTheBlockingDialog)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);

} // namespace settings_data_bench
