// Where the private cloud-backup password is kept: the device's secure store
// unless the container is given another store (the tests' memory store).
#pragma once

#include "core/services/cloud_auto_backup.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

extern const ValueProvider<CloudBackupPasswordStore> cloudBackupPasswordStoreProvider;

} // namespace tamvoria
