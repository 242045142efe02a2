// Declaration of local_profiles.
#include "tables/local_profiles.h"

namespace tamvoria {

// Builds the description of the local_profiles table on the first call and returns that same
// object afterwards; stamps() adds created_at and updated_at, and since no key covers name, two
// profiles of one company may share a name.
const TableSchema& LocalProfile::schema() {
    static const TableSchema s =
        SchemaBuilder<LocalProfile>("local_profiles", "LocalProfile", "LocalProfilesCompanion")
            .col(&LocalProfile::id, "id")
            .max(36)
            .col(&LocalProfile::tenantId, "tenant_id")
            .max(36)
            .col(&LocalProfile::name, "name")
            .max(100)
            .col(&LocalProfile::pinHash, "pin_hash")
            .max(128)
            .col(&LocalProfile::role, "role")
            .max(20)
            .col(&LocalProfile::isActive, "is_active")
            .def(true)
            .stamps()
            .primaryKey({"id"})
            .build();
    return s;
}

} // namespace tamvoria
