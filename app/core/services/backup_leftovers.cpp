// Finding and removing the leftovers of unfinished backups and restores.
#include "core/services/backup_leftovers.h"

#include "core/services/backup_service.h"
#include "core/utils/app_logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tamvoria {

int removeUnfinishedCopies(const QString& folder) {
    // The copies are built under "<final name>.partial-" + 8 characters of a
    // new id; SQLite may have left a journal of the copy beside it.
    static const QRegularExpression unfinished(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(.+\.(tamvoria|db)\.partial-[0-9A-Za-z]{8}(-journal|-wal|-shm)?)")));
    int removed = 0;
    const auto entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!unfinished.match(entry.fileName()).hasMatch())
            continue;
        if (QFile::remove(entry.absoluteFilePath()))
            ++removed;
        else
            AppLogger::w(QStringLiteral("An unfinished backup copy could not be removed: ") +
                         entry.absoluteFilePath());
    }
    if (removed > 0)
        AppLogger::i(QStringLiteral("Removed %1 unfinished backup files from ").arg(removed) + folder);
    return removed;
}

void removeRestoreLeftovers(const QString& livePath) {
    const QFileInfo live(livePath);
    removeUnfinishedCopies(live.absolutePath());
    removeUnfinishedCopies(live.absoluteDir().filePath(QStringLiteral("backups")));
    const QString staged = livePath + QStringLiteral(".restoring");
    if (QFileInfo::exists(staged) && !QFile::remove(staged))
        AppLogger::w(QStringLiteral("An unfinished restore could not be removed: ") + staged);
    const QString autoFolder = BackupService::autoBackupDirectoryPath();
    if (!autoFolder.isEmpty())
        removeUnfinishedCopies(autoFolder);
}

} // namespace tamvoria
