// The device-wide services behind the start-up's slots (the viewer flag, a
// pending restore, the cloud credentials) and the hook that lets the cloud
// synchroniser finish its work when the application quits. The waits turn a
// local event loop, since the services answer through it, and each is bounded
// so that neither the first window nor the quit can hang on the network or
// the secure store.
#pragma once

#include <QFuture>
#include <QString>

#include <chrono>
#include <functional>

namespace tamvoria {

class Clock;
class CloudSyncManager;
class TamvoriaCloudService;
class ViewerService;

// Turns a local event loop until the future ends or `bound` passes; true when it ended.
bool waitWhileTurning(QFuture<void> future, std::chrono::milliseconds bound);

// Loads the preference store of the viewer service and reads the flag.
std::function<bool()> viewerModeStep(ViewerService& viewer);
// Applies a database left beside the live file, before any long-lived handle opens it.
std::function<bool()> pendingRestoreStep(QString livePath, const Clock& clock);
// Loads the stored credentials; raises their failure, or that they took too long.
std::function<void()> cloudCredentialsStep(TamvoriaCloudService& cloud, std::chrono::milliseconds bound);

// The application is closing: the synchroniser's leaving hook, waited for at
// most `bound`. True when it ended in time (also when there was nothing to do).
bool finishCloudSyncOnQuit(CloudSyncManager& sync, std::chrono::milliseconds bound);

} // namespace tamvoria
