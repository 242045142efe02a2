// Benchmark entry of the data layer and the shop set: a core application.
#include <QCoreApplication>

#include "../../bench/bench_entry.h"

int main(int argc, char** argv) {
    return tamvoria::bench::runBenchmarks<QCoreApplication>(argc, argv, false, [] {});
}
