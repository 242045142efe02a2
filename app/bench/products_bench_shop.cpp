// Where the product screen benchmarks find their shop and its scratch copy.
#include "products_bench_shop.h"

#include "bench_shop.h"
#include "scratch_folder.h"
#include "shop_generator.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace tamvoria::bench {

// The environment is read on the first call only, so a later change to the variable has no effect;
// every caller shares the one stored path.
const QString& productsBenchShopFile() {
    static const QString path = [] {
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        return given.isEmpty() ? ensureShopFile(QStringLiteral(QUORVANE_BENCH_DATA_DIR),
                                                shopSizeNamed(QStringLiteral("small")), 1)
                               : given;
    }();
    return path;
}

namespace {
QString productsBenchCopyPath() {
    return scratchFile(QStringLiteral(QUORVANE_BENCH_DATA_DIR), QStringLiteral("products-bench-copy.db"));
}
} // namespace

const QString& productsBenchScratchFile() {
    static const QString path = [] {
        const QString copy = productsBenchCopyPath();
        QDir().mkpath(QFileInfo(copy).path());
        // QFile::copy refuses to overwrite, and a leftover -wal beside a new copy could be taken
        // for its own log.
        removeProductsBenchScratch();
        std::fprintf(stderr, "copying %s for the writing benchmarks...\n",
                     qPrintable(productsBenchShopFile()));
        if (!QFile::copy(productsBenchShopFile(), copy))
            std::fprintf(stderr, "could not copy the shop file\n");
        // QFile::copy carries the permissions over, so a read-only set would otherwise give a copy
        // that cannot be written.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The copy goes when the program ends.
        std::atexit(&removeProductsBenchScratch);
        return copy;
    }();
    return path;
}

// Works the path out afresh, since asking productsBenchScratchFile() could make the copy; files
// already gone are passed over, so repeated calls do no harm.
void removeProductsBenchScratch() {
    const QString copy = productsBenchCopyPath();
    for (const char* suffix : {"", "-journal", "-wal", "-shm"})
        QFile::remove(copy + QString::fromLatin1(suffix));
}

BenchShop& productsBenchShop() {
    // The copy registers its exit removal before this constructor finishes, so at exit the shop is
    // destroyed first.
    static BenchShop shop(productsBenchScratchFile(), shopYearEnd().addDays(1));
    return shop;
}

} // namespace tamvoria::bench
