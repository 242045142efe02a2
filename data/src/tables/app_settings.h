// app_settings: the database's key/value store. Per-company keys end in the
// tenant id; read and written through AppDatabase::getSetting / setSetting.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct AppSetting {
    QString key;
    QString value;

    static const TableSchema& schema();
    bool operator==(const AppSetting&) const = default;
};

using AppSettingsTable = Table<AppSetting>;
using AppSettingsCompanion = Companion<AppSetting>;

} // namespace tamvoria
