// What the settings benches share: the shop file they read (TAMVORIA_SHOP_FILE,
// else the small set built once in the build folder), and that build folder
// made ready for what a bench writes beside it.
#pragma once

#include "shop_generator.h"

#include <QDir>
#include <QString>

namespace tamvoria::settings_bench {

inline QString benchFolder() {
    const QString folder = QStringLiteral(TAMVORIA_BENCH_DATA_DIR);
    QDir().mkpath(folder);
    return folder;
}

inline const QString& shopFile() {
    static const QString path = [] {
        const QString given = qEnvironmentVariable("TAMVORIA_SHOP_FILE");
        return given.isEmpty()
                   ? bench::ensureShopFile(benchFolder(), bench::shopSizeNamed(QStringLiteral("small")), 1)
                   : given;
    }();
    return path;
}

} // namespace tamvoria::settings_bench
