// PendingDatabaseRestoreService: at start-up, before any database handle is
// open, swaps in a database file left beside the live one as
// "<live>.restore_pending" (with optional JSON notes in
// "<live>.restore_pending.json"). The file must pass the backup inspection;
// the database it replaces is first copied, consistently, into "backups"
// beside the live file. Every attempt is recorded in the backup trace log.
#pragma once

#include "core/clock.h"

#include <QString>

namespace tamvoria {

class PendingDatabaseRestoreService {
  public:
    PendingDatabaseRestoreService() = delete;

    // True when a pending database was applied; false when there was none or
    // applying it failed (the live file is then as it was and the pending
    // files stay for the next start). Preparing the safety copy's folder
    // raises to the caller.
    static bool applyPendingRestoreIfAny(const Clock& clock = systemClock());
    static bool applyPendingRestoreIfAny(const QString& livePath, const Clock& clock = systemClock());

    // A pending restore waits while the live file or its folder is marked
    // read-only: it is neither applied nor dropped.
    static bool isHeld(const QString& livePath);

    static QString pendingPath(const QString& livePath);
    static QString metadataPath(const QString& livePath);
    // "backups/tamvoria_pre_restore_startup_" + yyyy-MM-ddTHH-mm-ss + ".db"
    // beside the live file; the folder is created when missing.
    static QString createStartupSafetyBackupPath(const QString& livePath, const Clock& clock = systemClock());
};

} // namespace tamvoria
