// Deleting the local account from the settings screen does what its texts
// promise, in this order:
//   1. the company's data is emptied (AppDatabase::deleteAllData, one
//      transaction: every table emptied and seeded again); a failure stops
//      here with nothing changed;
//   2. the device leaves the shop's cloud account: the synchroniser stops,
//      the API token, the account backup key, the private backup password,
//      the viewer keys and the cloud times are removed, in memory too, so
//      the next setup wizard never offers the old shop's cloud backups;
//   3. the local account is removed (AuthNotifier::deleteAccount), which
//      sends the application to the setup wizard.
// A secure store that refuses a removal in step 2 is logged; the memory is
// cleared all the same and the deletion goes on.
#pragma once

#include "providers/auth_provider.h"

#include <QFuture>

namespace tamvoria {

class ProviderContainer;

QFuture<DeleteAccountResult> deleteLocalAccount(ProviderContainer& container);

} // namespace tamvoria
