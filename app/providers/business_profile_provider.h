// The business type of this run and the profile that follows from it. The
// type starts as the local account stored it; the setup wizard and the
// settings screen replace it, and every screen watching the profile follows.
#pragma once

#include "core/business/business_profile.h"
#include "providers/provider_kinds.h"

namespace tamvoria {

extern const StateProvider<BusinessType> businessTypeProvider;
extern const ValueProvider<BusinessProfile> businessProfileProvider;

} // namespace tamvoria
