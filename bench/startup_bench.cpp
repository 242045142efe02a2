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
#include "scratch_folder.h"
#include "connection/native/sqlite_connection.h"
#include "core/clock.h"
#include "core/platform/ini_preference_store.h"
#include "core/services/backup_service.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pin_hashing.h"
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

#include <fcntl.h>
#include <unistd.h>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

constexpr int kLaunchLimitMs = 180 * 1000;

QString shopFile() {
    const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
    return given.isEmpty() ? ensureShopFile(QStringLiteral(TAMVORIA_BENCH_DATA_DIR),
                                            shopSizeNamed(QStringLiteral("small")), 1)
                           : given;
}

QString preferencesPath(const QString& home) {
    return QDir(home).filePath(QStringLiteral(".config/Tamvoria/preferences.ini"));
}

// The launched program's home: the set copied in as its company file (and
// flushed, so the writing back of the copy does not fall on the launches), and
// the device account of the set's company, as the setup would have left it.
const QString& preparedHome() {
    static const QString home = [] {
        const QString set = shopFile();
        const QString folder = scratchFile(QFileInfo(set).absolutePath(), QStringLiteral("startup-home"));
        QDir(folder).removeRecursively();
        QDir().mkpath(QDir(folder).filePath(QStringLiteral("Documents")));
        const QString company = QDir(folder).filePath(QStringLiteral("Documents/pellwick.db"));
        if (!QFile::copy(set, company))
            qFatal("Cannot copy the set into the start-up home");
        if (const int fd = ::open(QFile::encodeName(company).constData(), O_RDONLY); fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
        QString id, name, currency;
        std::optional<QString> nameAr;
        {
            SqliteConnection c(company, SqliteConnection::Mode::ReadOnly);
            const auto rows = c.select(
                QStringLiteral("SELECT id, company_name, company_name_ar, currency FROM tenants LIMIT 1"));
            if (rows.empty())
                qFatal("The set has no company");
            id = rows[0].at(0).toText();
            name = rows[0].at(1).toText();
            if (!rows[0].at(2).isNull())
                nameAr = rows[0].at(2).toText();
            currency = rows[0].at(3).toText();
        }
        IniPreferenceStore prefs(preferencesPath(folder));
        OfflineAuthService accounts(prefs, systemClock(), devicePinHashing());
        accounts.initialize();
        accounts.completeSetup({.companyName = name, .ownerName = QStringLiteral("bench")});
        accounts.syncTenantFromDatabase(name, nameAr, currency, id);
        return folder;
    }();
    return home;
}

void setBackupDue(const QString& home, bool due) {
    IniPreferenceStore prefs(preferencesPath(home));
    const QString key = QString::fromLatin1(backup_keys::lastAutoAt);
    if (due)
        prefs.remove(key);
    else
        prefs.setString(key, QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
}

struct Marks {
    double windowMs = -1;
    double dashboardMs = -1;
};

// One launch, read until the program quits after its dashboard.
Marks launch(const QString& home) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QDir(home).filePath(QStringLiteral(".local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), QDir(home).filePath(QStringLiteral(".cache")));
    env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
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
        setBackupDue(home, due);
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
