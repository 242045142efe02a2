// The one entry of the benchmark programs: the shops' time zone unless one is
// given (without a named zone every local-time conversion re-reads the zone
// file), a private home with Qt's test-mode folders as in the tests, the
// application object the programs need, and the shared fixtures ended before
// that object goes.
#pragma once

#include "private_home.h"
#include "shared_fixture.h"

#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

namespace tamvoria::bench {

// `App` is QCoreApplication or QApplication; `prepare` runs once the
// application exists, before the first benchmark.
template <class App, class Prepare>
int runBenchmarks(int argc, char** argv, bool offscreen, Prepare&& prepare) {
    if (!std::getenv("TZ"))
        setenv("TZ", "Africa/Khartoum", 1);
    if (offscreen)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    const PrivateHome home;
    QStandardPaths::setTestModeEnabled(true);
    App app(argc, argv);
    prepare();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    endSharedFixtures();
    return 0;
}

} // namespace tamvoria::bench
