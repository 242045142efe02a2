// The start-up steps and the two routines over a short-lived database handle.
#include "main/startup.h"

#include "core/clock.h"
#include "core/platform/preference_store.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pending_database_restore_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "database/write_ahead_log.h"
#include "tables/tenants.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

namespace tamvoria {

namespace startup_detail {

QString currentError() {
    return errorText(std::current_exception());
}

// Runs `work` with a short-lived handle, logs any failure as an error entry
// under `failure`, and closes the handle in every case.
void withShortLivedHandle(const StartupServices& services, const QString& failure,
                          const std::function<void(AppDatabase&)>& work) {
    std::unique_ptr<AppDatabase> db;
    try {
        db = services.openDatabase();
        // The file stays on the journal it has: the long-lived handle opened
        // right after takes the log, and this one mostly reads.
        JournalSettings journal;
        journal.switchJournal = false;
        db->setJournalSettings(journal);
        work(*db);
    } catch (...) {
        AppLogger::e(failure, currentError());
    }
    if (db) {
        try {
            db->close();
        } catch (...) {
            AppLogger::e(QStringLiteral("Start-up database handle did not close"), currentError());
        }
    }
}

} // namespace startup_detail

void ensureCompanyRecord(const StartupServices& services) {
    using namespace startup_detail;
    OfflineAuthService& accounts = services.accounts;
    withShortLivedHandle(services, QStringLiteral("Company record check failed"), [&](AppDatabase& db) {
        if (!accounts.initialize())
            std::rethrow_exception(accounts.lastInitError());
        const auto& tenant = accounts.currentTenant();
        if (!accounts.isSetupComplete() || !tenant || tenant->name.trimmed().isEmpty())
            return;
        if (db.getCurrentTenant())
            return;
        const QDateTime now = services.clock.now();
        db.saveTenant(TenantsCompanion()
                          .set(&Tenant::id, tenant->id)
                          .set(&Tenant::companyName, tenant->name)
                          .set(&Tenant::companyNameAr, tenant->nameAr.value_or(tenant->name))
                          .set(&Tenant::createdAt, now)
                          .set(&Tenant::updatedAt, now));
        AppLogger::i(QStringLiteral("Company record created for the stored company: ") + tenant->name);
    });
}

void syncAuthTenantWithRestoredDatabase(const StartupServices& services) {
    using namespace startup_detail;
    OfflineAuthService& accounts = services.accounts;
    withShortLivedHandle(
        services, QStringLiteral("Account re-alignment with the restored company failed"),
        [&](AppDatabase& db) {
            const auto tenant = db.getCurrentTenant();
            if (!tenant)
                return;
            if (!accounts.initialize())
                std::rethrow_exception(accounts.lastInitError());
            if (!accounts.isSetupComplete())
                accounts.completeSetup(
                    SetupRequest{.companyName = tenant->companyName, .ownerName = QStringLiteral("المالك")});
            accounts.syncTenantFromDatabase(tenant->companyName, tenant->companyNameAr, tenant->currency,
                                            tenant->id);
            AppLogger::i(QStringLiteral("Local account aligned with the restored company: ") +
                         tenant->companyName);
        });
}

CompanyFileLook companyFileProblemAtStart(const StartupServices& services) {
    const QString& file = services.companyFile;
    const bool there = QFileInfo::exists(file);
    if (file.isEmpty() || (there && !services.checkCompanyFile) ||
        QFileInfo::exists(PendingDatabaseRestoreService::pendingPath(file)))
        return {};
    if (!services.accounts.initialize() || !services.accounts.isSetupComplete())
        return {};
    if (!there)
        return {CompanyFileProblem::missing};
    const QString key = QString::fromLatin1(companyFileCheckKey);
    const QString owed = services.prefs.getString(key).value_or(QString());
    CompanyFileLook look = services.checkCompanyFile(file, owed == QLatin1String(checkBeforeWindow));
    // A check behind the window that a quit cut short is owed still.
    look.everyPageOwed = look.problem == CompanyFileProblem::none &&
                         (look.everyPageOwed || owed == QLatin1String(checkAfterWindow));
    if (look.everyPageOwed)
        services.prefs.setString(key, QString::fromLatin1(checkAfterWindow));
    else if (look.problem == CompanyFileProblem::none && !owed.isEmpty())
        services.prefs.remove(key);
    return look;
}

namespace startup_detail {

DatabaseFileAccess companyFileAccess(const StartupServices& services) {
    return services.companyFile.isEmpty() ? DatabaseFileAccess::writable
                                          : databaseFileAccess(services.companyFile);
}

QString problemText(CompanyFileProblem problem) {
    switch (problem) {
    case CompanyFileProblem::missing:
        return QStringLiteral("missing");
    case CompanyFileProblem::empty:
        return QStringLiteral("empty");
    case CompanyFileProblem::notADatabase:
        return QStringLiteral("not a database");
    case CompanyFileProblem::damaged:
        return QStringLiteral("damaged");
    case CompanyFileProblem::none:
        break;
    }
    return QStringLiteral("sound");
}

// Nothing is made in the place of a company file that is gone, and nothing
// is written over one that is empty or broken: its data may still be in a
// backup (or in the broken file itself), and an empty company under the old
// name would hide that. True when start-up goes on.
bool resolveMissingCompanyFile(const StartupServices& services, StartupOutcome& outcome) {
    const CompanyFileLook look = companyFileProblemAtStart(services);
    const CompanyFileProblem problem = look.problem;
    outcome.everyPageCheckOwed = look.everyPageOwed;
    if (problem == CompanyFileProblem::none)
        return true;
    AppLogger::w(QStringLiteral("The company file is %1 although the setup is complete: ")
                     .arg(problemText(problem)) +
                 services.companyFile);
    const MissingCompanyFileAnswer answer =
        services.resolveMissingCompanyFile ? services.resolveMissingCompanyFile(services.companyFile, problem)
                                           : MissingCompanyFileAnswer::quit;
    switch (answer) {
    case MissingCompanyFileAnswer::restored:
        // The copy was checked whole before it took the file's place.
        services.prefs.remove(QString::fromLatin1(companyFileCheckKey));
        AppLogger::i(QStringLiteral("A copy of the company took the company file's place"));
        return true;
    case MissingCompanyFileAnswer::startOver:
        services.prefs.remove(QString::fromLatin1(companyFileCheckKey));
        AppLogger::i(QStringLiteral("The local account of the missing or broken company file was cleared"));
        return true;
    case MissingCompanyFileAnswer::quit:
        break;
    }
    AppLogger::i(QStringLiteral("Start-up ended by the user over the missing or broken company file"));
    return false;
}

} // namespace startup_detail

bool closeLetGoDatabaseHandles(std::chrono::milliseconds limit) {
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A value kept alive by a job is let go by a call queued to this
        // thread, which then defers the handle's own delete.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (AppDatabase::liveHandles() == 0)
            return true;
        if (waited.elapsed() >= limit.count())
            return false;
        QThread::msleep(5);
    }
}

StartupOutcome runStartupSteps(const StartupServices& services) {
    using startup_detail::currentError;
    AppLogger::i(QStringLiteral("Tamvoria start-up began"));

    StartupOutcome outcome;
    // A device whose flag cannot be read opens as a shop of its own: its
    // database handle is writable, and the viewer banner stays away.
    try {
        if (services.loadViewerMode)
            outcome.viewerMode = services.loadViewerMode();
    } catch (...) {
        AppLogger::e(QStringLiteral("Viewer mode could not be loaded; starting as a shop device"),
                     currentError());
    }

    try {
        if (services.initializeConfig)
            services.initializeConfig();
        AppLogger::i(QStringLiteral("App configuration initialized"));
    } catch (...) {
        AppLogger::e(QStringLiteral("App configuration failed"), currentError());
    }

    try {
        if (!outcome.viewerMode && !startup_detail::resolveMissingCompanyFile(services, outcome)) {
            outcome.quit = true;
            return outcome;
        }
    } catch (...) {
        // Going on could put an empty file where the company's was: the
        // application ends instead, and the next start asks again.
        AppLogger::e(QStringLiteral("The company file check failed; start-up ends"), currentError());
        outcome.quit = true;
        return outcome;
    }

    // A file that cannot be written is only read, from here on too.
    if (!refusesWrites(startup_detail::companyFileAccess(services)))
        ensureCompanyRecord(services);

    try {
        if (services.removeRestoreLeftovers)
            services.removeRestoreLeftovers();
        if (services.applyPendingRestore && services.applyPendingRestore()) {
            AppLogger::i(QStringLiteral("A pending database restore was applied"));
            syncAuthTenantWithRestoredDatabase(services);
        }
        const QString alignKey = QString::fromLatin1(alignTenantOnStartKey);
        if (services.prefs.getBool(alignKey).value_or(false)) {
            syncAuthTenantWithRestoredDatabase(services);
            services.prefs.remove(alignKey);
        }
    } catch (...) {
        AppLogger::e(QStringLiteral("Pending restore check failed"), currentError());
    }

    outcome.companyFileAccess = startup_detail::companyFileAccess(services);
    if (refusesWrites(outcome.companyFileAccess))
        AppLogger::w(QStringLiteral("The company file cannot be written; it opens read-only: ") +
                     services.companyFile);

    try {
        if (services.initializeCloud) {
            services.initializeCloud();
            AppLogger::i(QStringLiteral("Cloud credentials loaded"));
        }
    } catch (...) {
        AppLogger::w(QStringLiteral("Cloud credentials could not be loaded"), currentError());
    }
    return outcome;
}

} // namespace tamvoria
