// What the settings benches share: the shop file they read (TAMVORIA_SHOP_FILE,
// else the small set built once in the build folder), and that build folder
// made ready for what a bench writes beside it.
#pragma once

#include "scratch_folder.h"
#include "shop_generator.h"

#include <QDir>
#include <QString>

namespace tamvoria::settings_bench {

// Where the benches write: TAMVORIA_SCRATCH_DIR, else the build folder.
inline QString benchFolder() {
    return bench::scratchFolder(QStringLiteral(TAMVORIA_BENCH_DATA_DIR));
}

inline const QString& shopFile() {
    static const QString path = [] {
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        const QString builds = QStringLiteral(TAMVORIA_BENCH_DATA_DIR);
        QDir().mkpath(builds);
        return given.isEmpty()
                   ? bench::ensureShopFile(builds, bench::shopSizeNamed(QStringLiteral("small")), 1)
                   : given;
    }();
    return path;
}

} // namespace tamvoria::settings_bench
