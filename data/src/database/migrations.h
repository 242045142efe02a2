// Schema creation and upgrade, run while a handle opens its file.
#pragma once

#include <vector>

namespace tamvoria {

class AppDatabase;
struct TableSchema;

// Every table of the schema in creation order.
const std::vector<const TableSchema*>& allSchemaEntities();

// Brings the file of an opening handle to the current schema version. Runs on
// the handle's worker with the fresh connection; throws when a step fails, and
// then nothing of that step is kept.
void migrateDatabase(AppDatabase& db);

// The seed rows, also written again after all data is deleted.
void insertDefaultAccountTypes(AppDatabase& db);
void insertDefaultCurrencies(AppDatabase& db);

} // namespace tamvoria
