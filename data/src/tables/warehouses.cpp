// Declaration of warehouses.
#include "tables/warehouses.h"

namespace tamvoria {

// Describes how a warehouse is stored, building the schema on the first call and returning that
// same object afterwards. The unique key spans tenant_id and code together, so two tenants may
// both use a code such as "W1" while one tenant can't use it twice.
const TableSchema& Warehouse::schema() {
    // Here syncState stands for just version and isSynced, since this struct has neither deletedAt
    // nor serverVersion. is_default takes part in no key, so the schema accepts several default
    // rows.
    static const TableSchema s = SchemaBuilder<Warehouse>("warehouses", "Warehouse", "WarehousesCompanion")
                                     .col(&Warehouse::id, "id")
                                     .max(36)
                                     .col(&Warehouse::tenantId, "tenant_id")
                                     .max(36)
                                     .col(&Warehouse::code, "code")
                                     .max(20)
                                     .col(&Warehouse::name, "name")
                                     .max(100)
                                     .col(&Warehouse::nameAr, "name_ar")
                                     .max(100)
                                     .col(&Warehouse::address, "address")
                                     .col(&Warehouse::phone, "phone")
                                     .max(20)
                                     .col(&Warehouse::isDefault, "is_default")
                                     .def(false)
                                     .col(&Warehouse::isActive, "is_active")
                                     .def(true)
                                     .stamps()
                                     .syncState()
                                     .primaryKey({"id"})
                                     .unique({"tenant_id", "code"})
                                     .build();
    return s;
}

} // namespace tamvoria
