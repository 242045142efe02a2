// The settings screen on a shop set (TAMVORIA_SHOP_FILE, else the small set
// built once in the build folder), opened read-only: for each section, the
// time from building the screen at a desktop width to its pane showing its
// data (the profiles, the periods, the audit count over every audit row of
// the company, the company's currency). Offscreen platform; the queries run
// on the database worker as in the application.
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/router/app_router.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
#include "database/app_database.h"
#include "presentation/screens/settings/settings_fiscal_section.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_profiles_section.h"
#include "presentation/screens/settings/settings_screen.h"
#include "providers/providers.h"
#include "settings_bench_support.h"
#include "shop_generator.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStackedWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include "../../bench/shared_fixture.h"

using namespace tamvoria;

namespace settings_screen_bench {

using settings_bench::shopFile;

// Members are built top to bottom and destroyed in reverse, so the database, preferences and clock
// must stay above the container, which is handed raw pointers to them.
struct Fixture {
    std::unique_ptr<AppDatabase> db = AppDatabase::forPath(shopFile(), true);
    MemoryPreferenceStore prefs;
    SystemClock clock;
    ProviderContainer container{
        {databaseProvider.overrideWithValue(db.get()),
         userTenantIdProvider.overrideWithValue(std::optional<QString>(bench::kShopTenant)),
         activeRoleProvider.overrideWithValue(AppRole::owner),
         preferenceStoreProvider.overrideWithValue(static_cast<PreferenceStore*>(&prefs)),
         clockProvider.overrideWithValue(static_cast<Clock*>(&clock))}};
    // The router's pages are empty widgets: the benchmark builds the settings screen itself, so no
    // page made here adds to its time.
    AppRouter* router = AppRouter::create(RouterConfig{
        .pageFactory = [](const ScreenRequest&, const RouteState&, AppRouter&) { return new QWidget(); },
        .errorPageFactory = [](const RouteError&, AppRouter&) { return new QWidget(); }});
    QWidget window;

    Fixture() { window.resize(1280, 800); }
    // Runs before any member is destroyed, so the router's view goes while the container and the
    // database still exist.
    ~Fixture() { delete router->view(); }
};

// Built on the first call and shared by the runs of every section; callers fetch it before their
// timed loop, so opening the shop file is not measured.
Fixture& fixture() {
    static Fixture* const f = tamvoria::bench::keepForTheRun(new Fixture);
    return *f;
}

// Whether the pane of the section shows its data.
bool paneReady(SettingsSection section, QWidget* pane) {
    switch (section) {
    case SettingsSection::auditLog:
        // A total of zero counts as not loaded yet, so the set needs at least one audit row or the
        // wait would not end. The text must match the label's Arabic wording exactly: if the
        // wording changed, the zero label would pass as ready.
        return pane->findChild<QLabel*>(QStringLiteral("auditCountLabel"))->text() !=
               QStringLiteral("إجمالي السجلات: 0");
    case SettingsSection::fiscalPeriods:
        return !pane->findChild<FiscalPeriodsPane*>()->isLoading();
    case SettingsSection::profiles:
        return !pane->findChild<ProfileManagementPane*>()->isLoading();
    case SettingsSection::preferences:
        // The subtitle stays empty until the currency is known, so any text there ends the wait.
        return !pane->findChild<SettingsListRow*>(QStringLiteral("currencyRow"))
                    ->subtitleLabel()
                    ->text()
                    .isEmpty();
    // The profile and business panes are not waited for; their times cover building, selecting and
    // painting.
    default:
        return true;
    }
}

void BM_SettingsPaneWithItsData(benchmark::State& state, SettingsSection section) {
    Fixture& f = fixture();
    const ScreenContext context{f.container, *f.router, QLocale(QLocale::Arabic)};
    for (auto _ : state) {
        auto* screen = new SettingsScreen(context, false, &f.window);
        screen->resize(f.window.size());
        f.window.show();
        screen->show();
        screen->selectSection(section);
        // Readiness is tested before sleeping, so a pane that is ready at once costs no wait.
        // Otherwise the thread sleeps until an event arrives, and the current pane is asked for
        // again after each turn.
        while (!paneReady(section, screen->currentPane()))
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        // Paints at once instead of queueing an update, so the painting falls inside the measured
        // time.
        screen->repaint();
        // Deleting the screen and draining the events left over stay untimed, and do not spill
        // into the next iteration.
        state.PauseTiming();
        delete screen;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
// Wall time is used because the thread sleeps while the database worker reads; its CPU time would
// leave that wait out.
BENCHMARK_CAPTURE(BM_SettingsPaneWithItsData, Profile, SettingsSection::profile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsPaneWithItsData, Business, SettingsSection::business)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsPaneWithItsData, Preferences, SettingsSection::preferences)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsPaneWithItsData, AuditLog, SettingsSection::auditLog)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsPaneWithItsData, FiscalPeriods, SettingsSection::fiscalPeriods)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_SettingsPaneWithItsData, Profiles, SettingsSection::profiles)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace settings_screen_bench
