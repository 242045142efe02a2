// The start-up steps that run after the error hooks and before the first
// window, in order, each with its own failure policy:
//   1. an info entry that start-up has begun;
//   2. the viewer flag: a failure to load it is logged as an error entry and
//      counts as "not a viewer", so the window still opens;
//   3. the configuration: an error entry on failure, start-up goes on;
//   4. the company row for a finished local setup (never fails to the caller);
//   5. one guarded block: a pending restore, then the re-alignment that the
//      preference "backup_align_tenant_on_start" asks for; a failure skips
//      the rest of the block with an error entry;
//   6. the cloud client's stored credentials: a warning entry on failure.
// Every step runs on the calling thread and waits for the one before.
#pragma once

#include <functional>
#include <memory>

namespace tamvoria {

class AppDatabase;
class Clock;
class OfflineAuthService;
class PreferenceStore;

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
};

struct StartupOutcome {
    bool viewerMode = false;
};

// Runs the steps above; nothing leaves it as an exception.
StartupOutcome runStartupSteps(const StartupServices& services);

// Writes the stored company into a database that has no current company,
// when the local setup is complete and the stored name is not blank.
void ensureCompanyRecord(const StartupServices& services);
// Points the local account at the current company of a restored database,
// completing the setup for the owner "المالك" when it was not complete.
void syncAuthTenantWithRestoredDatabase(const StartupServices& services);

// The preference a local restore of a backup without preferences sets.
inline constexpr char alignTenantOnStartKey[] = "backup_align_tenant_on_start";

} // namespace tamvoria
