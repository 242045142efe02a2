// Entry of the benchmark programs that show widgets (dialogs, sheets): a
// widgets application on the offscreen platform in the light theme.
#include "core/theme/app_theme.h"
#include "main/process_memory.h"

#include <QApplication>

#include "../../bench/bench_entry.h"

int main(int argc, char** argv) {
    // As the program sets it before anything else.
    tamvoria::keepLargeBlocksReturnable();
    return tamvoria::bench::runBenchmarks<QApplication>(argc, argv, true, [] {
        tamvoria::AppTheme::apply(tamvoria::AppTheme::light(tamvoria::AppTheme::defaultAccent()));
    });
}
