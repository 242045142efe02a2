/*
 * Takes the environment's folder unless it is unset or blank, else the caller's, and creates it; a
 * file's path is only composed, nothing is written.
 */
#include "scratch_folder.h"

#include <QDir>

namespace tamvoria::bench {

QString scratchFolder(const QString& otherwise) {
    const QString named = qEnvironmentVariable("TAMVORIA_SCRATCH_DIR");
    const QString folder = named.trimmed().isEmpty() ? otherwise : named;
    QDir().mkpath(folder);
    return QDir(folder).absolutePath();
}

QString scratchFile(const QString& otherwise, const QString& name) {
    return QDir(scratchFolder(otherwise)).filePath(name);
}

} // namespace tamvoria::bench
