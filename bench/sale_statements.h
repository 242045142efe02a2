// The statements a five-line sale runs (tamvoria_bench sale-statements): each
// distinct statement with how often one sale runs it and the time SQLite spent
// in it, beside the worker's whole processor time, so what our own layers cost
// above SQLite shows.
#pragma once

#include <QString>

namespace tamvoria::bench {

// Posts `sales` sales on a copy of the set in `scratchFolder`, prints the
// statements per sale, and removes the copy.
int printSaleStatements(const QString& setFile, const QString& scratchFolder, int sales);

} // namespace tamvoria::bench
