// Benchmark entry: a core application and Qt's test-mode folders in a private home, as in the tests.
#include <QCoreApplication>
#include <QStandardPaths>

#include "../../bench/private_home.h"
#include "../../bench/shared_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    // A named zone, as a shop's machine has; without one every local-time
    // conversion re-reads the zone file.
    if (!std::getenv("TZ"))
        setenv("TZ", "Africa/Khartoum", 1);
    tzset();
    const tamvoria::bench::PrivateHome home;
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tamvoria::bench::endSharedFixtures();
    return 0;
}
