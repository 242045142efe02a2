// Bringing back a company file that is gone while the device's local account
// still names its company: the newest automatic backup of that company, found
// by the company id its meta record carries, restored through the backup
// service into the empty place. Plain synchronous code for a worker thread.
#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace tamvoria {

class PreferenceStore;

struct FoundCompanyBackup {
    QString path;
    QDateTime createdAt; // the meta record's time, else the file's
};

// The newest "_auto" backup in `folder` whose meta record names `tenantId`;
// files that are not readable backups are passed over. None without one.
std::optional<FoundCompanyBackup> findNewestCompanyBackup(const QString& folder, const QString& tenantId);

// Puts the backup where the company file was and applies the preferences it
// carries (the local account among them). No safety copy is made: there is
// no file to keep. Raises what the inspection or the swap raises.
void restoreMissingCompanyFile(const QString& livePath, const QString& backupPath, PreferenceStore& prefs,
                               const Clock& clock = systemClock());

} // namespace tamvoria
