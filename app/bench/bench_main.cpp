// Benchmark entry of the application layer: a widgets application on the
// offscreen platform (fonts, painting and screens need one).
#include "main/process_memory.h"

#include <QApplication>

#include "../../bench/bench_entry.h"

int main(int argc, char** argv) {
    // As the program sets it before anything else.
    tamvoria::keepLargeBlocksReturnable();
    return tamvoria::bench::runBenchmarks<QApplication>(argc, argv, true, [] {});
}
