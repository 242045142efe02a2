// The start-up steps that run after the error hooks and before the first
// window, in order, each with its own failure policy:
//   1. an info entry that start-up has begun;
//   2. the viewer flag: a failure to load it is logged as an error entry and
//      counts as "not a viewer", so the window still opens;
//   3. the configuration: an error entry on failure, start-up goes on;
//   4. a company file that is gone, empty or unreadable although the local
//      setup is complete: no new empty file is made in its place and a broken
//      one is not overwritten; the user is asked (restore a copy of the
//      company, start again with the setup wizard, or quit). A file a crash
//      left with its log gets its check of every page behind the window;
//      damage found there makes the next start check before the window;
//   5. the company row for a finished local setup (never fails to the caller),
//      unless the company file cannot be written;
//   6. one guarded block: the leftovers of unfinished backups and restores, a
//      pending restore, then the re-alignment that the preference
//      "backup_align_tenant_on_start" asks for; a failure skips the rest of
//      the block with an error entry;
//   7. whether the company file can be written, for the database handle;
//   8. the cloud client's stored credentials: a warning entry on failure.
// Every step runs on the calling thread and waits for the one before.
#pragma once

#include "core/services/company_file_recovery.h"
#include "database/file_access.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace tamvoria {

class AppDatabase;
class Clock;
class OfflineAuthService;
class PreferenceStore;

// What the user chose for a company file that is gone or broken.
enum class MissingCompanyFileAnswer {
    restored,  // a copy of the company is in its place (a broken file set aside first)
    startOver, // the stale local account is cleared: the setup wizard follows
    quit,
};

struct StartupServices {
    PreferenceStore& prefs;
    const Clock& clock;
    // The device's local account store (the sign-in state reads the same one).
    OfflineAuthService& accounts;
    // A second, short-lived, writable handle on the company file.
    std::function<std::unique_ptr<AppDatabase>()> openDatabase;
    std::function<void()> initializeConfig;
    // Services that come with later parts of the application; a missing one is skipped.
    std::function<bool()> loadViewerMode;      // true: this device is a paired viewer
    std::function<bool()> applyPendingRestore; // true: a restore was applied
    std::function<void()> initializeCloud;
    // The company file; empty leaves out the steps about the file itself.
    QString companyFile{};
    // Removes what unfinished backups and restores left behind.
    std::function<void()> removeRestoreLeftovers{};
    // Looks at a company file that is there, before anything opens it
    // (lookAtCompanyFile off the UI thread); `everyPage` asks for the check of
    // every page before the window. None: every file there is taken as sound.
    std::function<CompanyFileLook(const QString& companyFile, bool everyPage)> checkCompanyFile{};
    // Asked when the company file is gone or broken although the local setup
    // is complete; returns once the answer's work is done. None: quit.
    std::function<MissingCompanyFileAnswer(const QString& companyFile, CompanyFileProblem problem)>
        resolveMissingCompanyFile{};
};

struct StartupOutcome {
    bool viewerMode = false;
    bool quit = false; // the user chose to quit: no window opens
    DatabaseFileAccess companyFileAccess = DatabaseFileAccess::writable;
    // The check of every page of the company file runs behind the window
    // (a crash left a log, or such a check never ended).
    bool everyPageCheckOwed = false;
};

// Runs the steps above; nothing leaves it as an exception.
StartupOutcome runStartupSteps(const StartupServices& services);

// What stands in the way of opening the company file when the local setup is
// complete and no pending restore would replace it: none otherwise. Keeps in
// the preferences whether the check of every page is owed behind the window,
// and runs it before the window when the last one behind it found damage.
CompanyFileLook companyFileProblemAtStart(const StartupServices& services);


// Writes the stored company into a database that has no current company,
// when the local setup is complete and the stored name is not blank.
void ensureCompanyRecord(const StartupServices& services);
// Points the local account at the current company of a restored database,
// completing the setup for the owner "المالك" when it was not complete.
void syncAuthTenantWithRestoredDatabase(const StartupServices& services);

// At the end of the program: deletes the database handles let go after the
// event loop ended (the last owner may have been a job on a handle's own
// worker, whose delete then waits in the queue) and waits until every handle
// has closed, or until `limit`. True when none is left.
bool closeLetGoDatabaseHandles(std::chrono::milliseconds limit);

// The preference a local restore of a backup without preferences sets.
inline constexpr char alignTenantOnStartKey[] = "backup_align_tenant_on_start";

} // namespace tamvoria
