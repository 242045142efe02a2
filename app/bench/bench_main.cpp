// Benchmark entry of the application layer: a GUI application on the
// offscreen platform (fonts and painting need one), Qt's test-mode folders.
#include <QGuiApplication>
#include <QStandardPaths>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>

int main(int argc, char** argv) {
    if (!std::getenv("TZ"))
        setenv("TZ", "Africa/Khartoum", 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tzset();
    QStandardPaths::setTestModeEnabled(true);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
