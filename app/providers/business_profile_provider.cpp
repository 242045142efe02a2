// Definitions of the business type and profile providers.
#include "providers/business_profile_provider.h"

#include "core/services/offline_auth_service.h"
#include "providers/providers.h"

namespace tamvoria {

// Seeds a replaceable business type from the local account and derives the profile from it, so
// replacing the type rebuilds the profile.
const StateProvider<BusinessType> businessTypeProvider{
    "businessTypeProvider", [](ProviderRef& ref) {
        // Read, not watched: a rebuilt account service does not overwrite a type chosen since.
        return businessTypeFromStorageString(ref.read(offlineAuthServiceProvider).businessType());
    }};

const ValueProvider<BusinessProfile> businessProfileProvider{
    "businessProfileProvider",
    [](ProviderRef& ref) { return businessProfileFor(ref.watch(businessTypeProvider)); }};

} // namespace tamvoria
