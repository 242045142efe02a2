// restoreFromCloud: brings a cloud backup onto this device. It finds the
// backup (the newest, unless one is given), asks before replacing the data,
// downloads and decrypts it (asking for the private password as often as it
// is wrong), checks it, restores it over the live database with a safety copy
// and then ends the application, so the restored file opens fresh at the next
// start. Started from the cloud settings and from the setup wizard.
#pragma once

#include "core/services/tamvoria_cloud_service.h"

#include <QFuture>

#include <optional>

class QWidget;

namespace tamvoria {

class ProviderContainer;

struct CloudRestoreRequest {
    // None: the newest backup the service lists.
    std::optional<CloudBackupInfo> backup;
    bool confirm = true;
};

// The returned future ends when the flow stops without ending the
// application, or once the final dialog is up. When `context` goes away the
// flow stops silently at its next step.
QFuture<void> restoreFromCloud(QWidget* context, ProviderContainer& container, CloudRestoreRequest request);

} // namespace tamvoria
