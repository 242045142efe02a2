// The product's store of the private cloud-backup password.
#include "providers/cloud_password_provider.h"

namespace tamvoria {

const ValueProvider<CloudBackupPasswordStore> cloudBackupPasswordStoreProvider{
    "cloudBackupPasswordStoreProvider",
    [](ProviderRef&) { return std::make_shared<CloudBackupPasswordStore>(); }};

} // namespace tamvoria
