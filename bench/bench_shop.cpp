// Opens (or creates) the file; the handle must exist before the services that
// hold a reference to it, hence the member order in the header.
#include "bench_shop.h"

namespace tamvoria::bench {

BenchShop::BenchShop(const QString& path, const QDateTime& now)
    : db(AppDatabase::forPath(path)), clock(now) {}

} // namespace tamvoria::bench
