// Entry of the product screen benchmarks: a widgets application on the
// offscreen platform (the list is a real screen), test-mode folders, a named
// zone; the scratch copy of the shop is removed at the end.
#include "core/theme/app_theme.h"
#include "products_bench_shop.h"

#include <QApplication>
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
    QApplication app(argc, argv);
    tamvoria::AppTheme::apply(tamvoria::AppTheme::light(tamvoria::AppTheme::defaultAccent()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tamvoria::bench::removeProductsBenchScratch();
    return 0;
}
