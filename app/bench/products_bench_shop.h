// The shop the product screen benchmarks run on: TAMVORIA_SHOP_FILE names a
// generated set (the large one: 50,000 products, 200,000 invoices), else the
// small set is built once in the build folder. Reads go to the set itself
// (opened read-only); writes go to a copy in the build folder, made once per
// run and removed when the program ends.
#pragma once

#include <QString>

namespace tamvoria::bench {

struct BenchShop;

// The set's file.
const QString& productsBenchShopFile();
// A copy of the set to write into (made on first use).
const QString& productsBenchScratchFile();
// Removes the copy.
void removeProductsBenchScratch();
// The company's services over the copy, made once.
BenchShop& productsBenchShop();

} // namespace tamvoria::bench
