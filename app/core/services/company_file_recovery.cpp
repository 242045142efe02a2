// The search for a company's newest automatic backup and the restore into
// the place of a missing company file.
#include "core/services/company_file_recovery.h"

#include "core/services/backup_service.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"

#include <QDir>
#include <QFileInfo>

namespace tamvoria {

std::optional<FoundCompanyBackup> findNewestCompanyBackup(const QString& folder, const QString& tenantId) {
    if (folder.isEmpty() || tenantId.isEmpty())
        return std::nullopt;
    const auto entries =
        QDir(folder).entryInfoList({QStringLiteral("*_auto.tamvoria")}, QDir::Files, QDir::Time);
    for (const QFileInfo& entry : entries) {
        try {
            const BackupInfo info = BackupService::inspect(entry.absoluteFilePath());
            const auto id = info.meta.find("tenantId");
            if (id == info.meta.end() || !id->is_string() ||
                QString::fromStdString(id->get<std::string>()) != tenantId)
                continue;
            return FoundCompanyBackup{.path = info.path,
                                      .createdAt = info.createdAt().value_or(entry.lastModified())};
        } catch (const std::exception& e) {
            AppLogger::w(QStringLiteral("A backup was passed over: ") + entry.absoluteFilePath(), e);
        }
    }
    return std::nullopt;
}

void restoreMissingCompanyFile(const QString& livePath, const QString& backupPath, PreferenceStore& prefs,
                               const Clock& clock) {
    // The handle is only named: the restore closes it and swaps the file, and
    // nothing opens it, so no empty database is made on the way.
    const auto db = AppDatabase::forPath(livePath);
    BackupService backups(*db, prefs, clock);
    backups.restore(BackupService::inspect(backupPath), RestoreOptions{.keepSafetyCopy = false});
    AppLogger::i(QStringLiteral("The missing company file was restored from ") + backupPath);
}

} // namespace tamvoria
