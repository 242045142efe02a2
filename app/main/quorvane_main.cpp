// The entry function exported by app.so: the application object, the error
// hooks, the start-up steps, then the provider container with the root view
// until the window closes.
#include "main/quorvane_main.h"

#include "core/clock.h"
#include "core/platform/preference_store.h"
#include "core/services/backup_leftovers.h"
#include "core/services/cloud_sync_manager.h"
#include "core/services/offline_auth_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "main/app_config.h"
#include "main/app_identity.h"
#include "main/error_hooks.h"
#include "main/local_zone.h"
#include "main/missing_company_file_step.h"
#include "main/process_memory.h"
#include "main/quit_signals.h"
#include "main/quorvane_app.h"
#include "main/sale_marks.h"
#include "main/startup.h"
#include "main/startup_services.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QByteArray>
#include <QDir>
#include <QStandardPaths>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// A window system that cannot be reached ends Qt with a fatal message while
// the application object is built; the launcher reports that as exit code 1.
// Neither the first window nor the quit waits longer than this for the cloud.
constexpr std::chrono::seconds kCloudCredentialsWait{10};
constexpr std::chrono::seconds kCloseHookWait{15};

void fatalWhileStarting(QtMsgType type, const QMessageLogContext&, const QString& message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
    if (type == QtFatalMsg)
        std::_Exit(1);
}

} // namespace

extern "C" Q_DECL_EXPORT int quorvaneMain(int argc, const char* const* argv) {
    using namespace tamvoria;
    keepLargeBlocksReturnable();
    nameTheSystemZone();
    // Qt keeps argc and argv for the life of the application object. The
    // launch arguments go to Qt's own options (-platform and the like) only.
    static std::vector<QByteArray> storage;
    static std::vector<char*> qtArgv;
    storage.assign({QByteArrayLiteral("pellwick")});
    for (int i = 0; i < argc; ++i)
        storage.emplace_back(argv[i]);
    qtArgv.clear();
    for (QByteArray& a : storage)
        qtArgv.push_back(a.data());
    qtArgv.push_back(nullptr);
    static int qtArgc;
    qtArgc = int(storage.size());

    const QtMessageHandler previous = qInstallMessageHandler(fatalWhileStarting);
    QuorvaneApplication app(qtArgc, qtArgv.data());
    qInstallMessageHandler(previous);
    applyApplicationIdentity();

    AnalyticsService::instance().initialize();
    installTerminateHook();
    installSaleMarks();
    // From here on the desktop's SIGTERM and a terminal's Ctrl+C close the program as its window does.
    const QuitSignals quitSignals;

    // The company file lives in Documents, which a new machine may not have yet;
    // without it no handle, short-lived or long-lived, could open the file.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && !QDir().mkpath(documents))
        AppLogger::e(QStringLiteral("The documents folder could not be created: ") + documents);

    const QString companyFile = getDefaultDatabasePath();
    const StartupServices services{
        .prefs = devicePreferences(),
        .clock = systemClock(),
        .accounts = OfflineAuthService::instance(),
        .openDatabase = [] { return std::make_unique<AppDatabase>(); },
        .initializeConfig = [] { AppConfig::initialize(); },
        .loadViewerMode = viewerModeStep(ViewerService::instance()),
        .applyPendingRestore = pendingRestoreStep(companyFile, systemClock()),
        .initializeCloud = cloudCredentialsStep(TamvoriaCloudService::instance(), kCloudCredentialsWait),
        .companyFile = companyFile,
        .removeRestoreLeftovers = [companyFile] { removeRestoreLeftovers(companyFile); },
        .checkCompanyFile = companyFileCheckStep(),
        .resolveMissingCompanyFile =
            missingCompanyFileStep(devicePreferences(), systemClock(), OfflineAuthService::instance()),
    };
    StartupOutcome started;
    try {
        started = runStartupSteps(services);
    } catch (...) {
        reportUncaughtError(QStringLiteral("Start-up failed"), std::current_exception());
        return 1;
    }
    if (started.quit || quitSignals.quitAsked())
        return 0;

    // The container lives for the run; the root view reads everything from it.
    int exitCode = 0;
    {
        ProviderContainer container({viewerModeProvider.overrideWithValue(started.viewerMode),
                                     companyFileAccessProvider.overrideWithValue(started.companyFileAccess),
                                     companyFileCheckOwedProvider.overrideWithValue(started.everyPageCheckOwed)});
        {
            QuorvaneApp window(container);
            window.setGeometry(10, 10, 1280, 720);
            window.show();
            exitCode = app.exec();
            // The synchroniser's last upload reads the container; the window stays up meanwhile.
            finishCloudSyncOnQuit(CloudSyncManager::instance(), kCloseHookWait);
        }
        // Pages let go before the container that holds their services.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The database handle, let go with the container, closes on its worker
    // here; one whose last owner was a job still running at the quit is let go
    // a moment later, and the process waits for it too.
    if (!closeLetGoDatabaseHandles(kCloseHookWait))
        AppLogger::w(QStringLiteral("A database handle was still open when the application ended"));
    return exitCode;
}
