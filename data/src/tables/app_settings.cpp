// Declaration of app_settings.
#include "tables/app_settings.h"

namespace tamvoria {

// Describes a two-column table with the key itself as primary key, so a setting has at most one
// row; built once, on the first call.
const TableSchema& AppSetting::schema() {
    static const TableSchema s =
        SchemaBuilder<AppSetting>("app_settings", "AppSetting", "AppSettingsCompanion")
            .col(&AppSetting::key, "key")
            .max(100)
            .col(&AppSetting::value, "value")
            .primaryKey({"key"})
            .build();
    return s;
}

} // namespace tamvoria
