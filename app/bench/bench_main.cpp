// Benchmark entry of the application layer: a widgets application on the
// offscreen platform (fonts, painting and screens need one).
#include <QApplication>

#include "../../bench/bench_entry.h"

int main(int argc, char** argv) {
    return tamvoria::bench::runBenchmarks<QApplication>(argc, argv, true, [] {});
}
