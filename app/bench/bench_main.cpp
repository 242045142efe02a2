// Benchmark entry of the application layer: a widgets application on the
// offscreen platform (fonts, painting and screens need one), Qt's test-mode folders in a private home.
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tamvoria::bench::endSharedFixtures();
    return 0;
}
