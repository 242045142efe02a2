// The pages a five-line sale writes, per table and index (tamvoria_bench
// sale-pages): what each index of the written tables costs a sale.
#pragma once

#include <QString>

namespace tamvoria::bench {

// Posts `sales` sales on a copy of the set in `scratchFolder` and prints the
// pages each wrote, by owner; the copy is removed afterwards.
int printSalePages(const QString& setFile, const QString& scratchFolder, int sales);

} // namespace tamvoria::bench
