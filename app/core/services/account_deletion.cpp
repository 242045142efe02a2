// The steps of the account deletion, each on its own thread of work.
#include "core/services/account_deletion.h"

#include "core/services/cloud_sync_manager.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "providers/cloud_providers.h"
#include "providers/providers.h"

#include <QPointer>

namespace tamvoria {

namespace account_deletion_detail {

// Waits for a removal and logs its failure instead of passing it on.
QFuture<void> quietly(QFuture<void> removal, QString what) {
    try {
        // A failed removal throws at this wait, so the wait has to stand inside the try.
        co_await removal;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Account deletion: could not remove ") + what, e);
    }
}

QFuture<void> leaveCloud(TamvoriaCloudService* cloud, CloudSyncManager* sync, ViewerService* viewer) {
    // The synchroniser is stopped before the credentials and the password are removed. The
    // removals then run one after another, and since quietly swallows a failed one, the next still
    // gets its turn.
    sync->stop();
    QFuture<void> account = quietly(cloud->forgetAccount(), QStringLiteral("the cloud credentials"));
    co_await account;
    QFuture<void> password = quietly(sync->forgetPrivatePassword(), QStringLiteral("the backup password"));
    co_await password;
    QFuture<void> viewing = quietly(viewer->leave(), QStringLiteral("the viewer keys"));
    co_await viewing;
}

// The QPointer reads null once the container is destroyed, which can happen during any wait here.
// It is tested after each wait, before the container is used again.
QFuture<DeleteAccountResult> run(QPointer<ProviderContainer> container) {
    auto db = std::static_pointer_cast<AppDatabase>(container->readKey(databaseProvider.key()));
    try {
        // The shared pointer captured by the work keeps the database alive until the emptying is
        // done, even if the container goes away meanwhile.
        QFuture<void> emptying = db->run([db] { db->deleteAllData(); });
        co_await emptying;
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Account deletion: the company data could not be deleted"), e);
        // Returning here leaves the cloud credentials and the local account in place, so the
        // deletion can be asked for again.
        co_return DeleteAccountResult{.success = false,
                                      .message = QStringLiteral("تعذر حذف الحساب: ") + errorText(e)};
    }
    if (!container)
        co_return DeleteAccountResult{.success = false, .message = QStringLiteral("تعذر حذف الحساب: ")};
    QFuture<void> leaving =
        leaveCloud(&container->read(cloudServiceProvider), &container->read(cloudSyncManagerProvider),
                   &container->read(viewerServiceProvider));
    co_await leaving;
    if (!container)
        co_return DeleteAccountResult{.success = false, .message = QStringLiteral("تعذر حذف الحساب: ")};
    // Reached only after the data is emptied and the cloud is left; the caller gets this step's
    // own result.
    co_return container->read(authProvider).deleteAccount();
}

} // namespace account_deletion_detail

// Passes a pointer the run only watches: the container is neither owned nor kept alive by it.
QFuture<DeleteAccountResult> deleteLocalAccount(ProviderContainer& container) {
    return account_deletion_detail::run(&container);
}

} // namespace tamvoria
