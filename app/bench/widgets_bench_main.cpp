// Entry of the benchmark programs that show widgets (dialogs, sheets): a
// widgets application on the offscreen platform in the light theme, Qt's
// test-mode folders, and the time zone of the shops unless one is given.
#include "core/theme/app_theme.h"

#include <QApplication>
#include <QStandardPaths>

#include "../../bench/private_home.h"
#include "../../bench/shared_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (!std::getenv("TZ"))
        setenv("TZ", "Africa/Khartoum", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    const tamvoria::bench::PrivateHome home;
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    tamvoria::AppTheme::apply(tamvoria::AppTheme::light(tamvoria::AppTheme::defaultAccent()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tamvoria::bench::endSharedFixtures();
    return 0;
}
