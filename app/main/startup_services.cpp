// The start-up slots over the real services, and the quit hook.
#include "main/startup_services.h"

#include "core/services/cloud_sync_manager.h"
#include "core/services/pending_database_restore_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "database/database_errors.h"

#include <QEventLoop>
#include <QFutureWatcher>
#include <QTimer>

namespace tamvoria {

// Puts device services behind plain functions and limits how long the slow ones may take. The step
// builders store their services by reference and use them only when the returned function runs, so
// the services must outlive it. The credentials step and the quit hook both wait through
// waitWhileTurning; running out of time becomes an exception in the first, and a warning with a
// false return in the second.
bool waitWhileTurning(QFuture<void> future, std::chrono::milliseconds bound) {
    if (future.isFinished())
        return true;
    QEventLoop loop;
    QFutureWatcher<void> watcher;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(bound, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    // The watcher reports the end through an event that a running loop delivers. A future that
    // ended since the first check skips the loop; one that ends after this line still quits it.
    if (!future.isFinished())
        loop.exec();
    return future.isFinished();
}

std::function<bool()> viewerModeStep(ViewerService& viewer) {
    return [&viewer] {
        viewer.initialize();
        return viewer.isViewer();
    };
}

std::function<bool()> pendingRestoreStep(QString livePath, const Clock& clock) {
    return [livePath, &clock] {
        return PendingDatabaseRestoreService::applyPendingRestoreIfAny(livePath, clock);
    };
}

std::function<void()> cloudCredentialsStep(TamvoriaCloudService& cloud, std::chrono::milliseconds bound) {
    return [&cloud, bound] {
        QFuture<void> loading = cloud.initialize();
        if (!waitWhileTurning(loading, bound))
            throw AppException(QStringLiteral("The stored cloud credentials did not load in time"));
        future_coro::resultOf(loading);
    };
}

bool finishCloudSyncOnQuit(CloudSyncManager& sync, std::chrono::milliseconds bound) {
    try {
        if (waitWhileTurning(sync.didChangeAppLifecycleState(AppLifecycleState::detached), bound))
            return true;
        AppLogger::w(QStringLiteral("The cloud upload on closing did not finish in time; closing anyway"));
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("The cloud upload on closing failed"), e);
    }
    return false;
}

} // namespace tamvoria
