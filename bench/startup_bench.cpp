// The start-up as the owner meets it (Google Benchmark): the program itself,
// build/runner/pellwick, launched on a copy of a generated shop set in a home
// folder of its own, timed from the launch to the main window painted and to
// the dashboard painted with its figures (the program prints both moments when
// TAMVORIA_STARTUP_MARKS is set, and quits after the dashboard). Every launch
// is a new process with a new handle on the file; the operating system's file
// cache stays as it is. backup_due:1 is the first start of the day (the daily
// backup is due), backup_due:0 any later start; killed:1 a start after the
// till was killed in the middle of its sales (a child posting sales into the
// file is killed before each launch, its log left beside the file).
// TAMVORIA_SHOP_FILE names the set (without it the small set is built); the
// copy and the home go to TAMVORIA_SCRATCH_DIR, else beside the set.
// TAMVORIA_STARTUP_PROGRAM launches another build's pellwick (to compare).
#include "bench_shop.h"
#include "program_home.h"
#include "scratch_folder.h"
#include "shop_generator.h"

#include <QDir>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

constexpr int kLaunchLimitMs = 180 * 1000;

// The launched program's home (see program_home.h), made once for the run.
const QString& preparedHome() {
    static const QString home = [] {
        const QString set = shopFileOrSmall(QStringLiteral(TAMVORIA_BENCH_DATA_DIR));
        return prepareProgramHome(set, scratchFile(QFileInfo(set).absolutePath(), QStringLiteral("startup-home")));
    }();
    return home;
}

struct Marks {
    double windowMs = -1;
    double dashboardMs = -1;
};

// One launch, read until the program quits after its dashboard.
Marks launch(const QString& home) {
    QProcessEnvironment env = programEnvironment(home);
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAMVORIA_STARTUP_MARKS"), QStringLiteral("quit"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::SeparateChannels);
    program.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    const QString other = qEnvironmentVariable("TAMVORIA_STARTUP_PROGRAM");
    program.start(other.isEmpty() ? QStringLiteral(TAMVORIA_PELLWICK) : other, {});
    Marks marks;
    while (marks.dashboardMs < 0 && clock.elapsed() < kLaunchLimitMs) {
        if (!program.canReadLine() && !program.waitForReadyRead(50) && program.state() == QProcess::NotRunning)
            break;
        while (program.canReadLine()) {
            const QByteArray line = program.readLine().trimmed();
            const double at = clock.nsecsElapsed() / 1e6;
            if (line == "tamvoria-startup window")
                marks.windowMs = at;
            else if (line == "tamvoria-startup dashboard")
                marks.dashboardMs = at;
        }
    }
    if (!program.waitForFinished(60 * 1000)) {
        program.kill();
        program.waitForFinished();
    }
    return marks;
}

// A till posting sales into the company file, killed once it has sold
// `sales`: the file is left with its log, as a power cut or a crash leaves it.
bool killTillMidSale(const QString& home, int sales) {
    QProcess till;
    till.setProcessChannelMode(QProcess::SeparateChannels);
    till.setStandardErrorFile(QProcess::nullDevice());
    till.start(QStringLiteral(TAMVORIA_BENCH_TOOL),
               {QStringLiteral("crash-child"), QDir(home).filePath(QStringLiteral("Documents/pellwick.db")),
                QString::number(QDateTime::currentMSecsSinceEpoch())});
    int sold = 0;
    QElapsedTimer waited;
    waited.start();
    while (sold < sales && waited.elapsed() < kLaunchLimitMs && till.state() != QProcess::NotRunning) {
        till.waitForReadyRead(50);
        while (till.canReadLine()) {
            till.readLine();
            ++sold;
        }
    }
    till.kill();
    till.waitForFinished();
    return sold >= sales && QFileInfo(QDir(home).filePath(QStringLiteral("Documents/pellwick.db-wal"))).size() > 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(p * double(v.size() - 1) + 0.5)];
}

// Files an unfinished backup would leave: none may stay after a quit.
int unfinishedBackups(const QString& home) {
    const QDir folder(QDir(home).filePath(QStringLiteral("Documents/tamvoria_backups")));
    return int(folder.entryList({QStringLiteral("*.partial-*")}, QDir::Files | QDir::Hidden).size());
}

void BM_StartUp(benchmark::State& state) {
    const QString& home = preparedHome();
    const bool due = state.range(0) != 0;
    const bool killed = state.range(1) != 0;
    std::vector<double> windows, dashboards, between;
    for (auto _ : state) {
        setDailyBackupDue(home, due);
        if (killed) {
            state.PauseTiming();
            if (!killTillMidSale(home, 20)) {
                state.SkipWithError("The till was not killed in the middle of its sales");
                break;
            }
            state.ResumeTiming();
        }
        const Marks m = launch(home);
        if (m.windowMs < 0 || m.dashboardMs < 0) {
            state.SkipWithError("The program did not paint its window and dashboard in time");
            break;
        }
        state.SetIterationTime(m.dashboardMs / 1000.0);
        windows.push_back(m.windowMs);
        dashboards.push_back(m.dashboardMs);
        between.push_back(m.dashboardMs - m.windowMs);
    }
    state.counters["window_p50_ms"] = percentile(windows, 0.5);
    state.counters["window_max_ms"] = percentile(windows, 1.0);
    state.counters["dashboard_p50_ms"] = percentile(dashboards, 0.5);
    state.counters["dashboard_max_ms"] = percentile(dashboards, 1.0);
    state.counters["window_to_dashboard_p50_ms"] = percentile(between, 0.5);
    state.counters["unfinished_backups"] = unfinishedBackups(home);
}
BENCHMARK(BM_StartUp)
    ->ArgNames({"backup_due", "killed"})
    ->Args({1, 0})
    ->Args({0, 0})
    ->Args({0, 1})
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace
