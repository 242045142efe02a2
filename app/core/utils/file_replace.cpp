// Atomic replacement over std::filesystem::rename, which (unlike QFile::rename)
// replaces an existing target.
#include "core/utils/file_replace.h"

#include "core/clock.h"
#include "core/utils/app_errors.h"

#include <QFile>

#include <filesystem>

namespace tamvoria {

// Puts a finished file in place by a rename that reports failure as a FileAccessError, and
// copyReplacing reaches that same rename through a temporary copy.
void moveReplacing(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), ec);
    if (ec)
        throw FileAccessError(
            QStringLiteral("Cannot move %1 to %2: %3").arg(from, to, QString::fromStdString(ec.message())),
            to);
}

void copyReplacing(const QString& from, const QString& to) {
    // In the target's own folder, so the later rename stays within one directory.
    const QString partial = to + QStringLiteral(".partial-") + newId().left(8);
    QFile source(from);
    if (!source.copy(partial)) {
        // A separate static call, so source keeps its error text for the message below.
        QFile::remove(partial);
        throw FileAccessError(QStringLiteral("Cannot copy %1 to %2: %3").arg(from, to, source.errorString()),
                              to);
    }
    try {
        moveReplacing(partial, to);
    } catch (...) {
        // The finished copy could not take its place; remove it before the same error goes on.
        QFile::remove(partial);
        throw;
    }
}

} // namespace tamvoria
