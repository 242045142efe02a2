// Schema creation and upgrade, run while a handle opens its file.
#pragma once

#include <QString>

#include <vector>

namespace tamvoria {

class AppDatabase;
struct TableSchema;

// Every table of the schema in creation order.
const std::vector<const TableSchema*>& allSchemaEntities();
// The declaration of a table by its SQL name; a name outside the schema is a programming error.
const TableSchema& schemaNamed(const QString& table);

// Brings the file of an opening handle to the current schema version. Runs on
// the handle's worker with the fresh connection; throws when a step fails, and
// then nothing of that step is kept.
void migrateDatabase(AppDatabase& db);

// Shown when a file comes from a newer version of the application.
QString newerVersionMessage();
// Refusal of a file whose schema version is negative.
QString unreadableVersionMessage();
// Refusal of a read-only file that an older version wrote: it cannot be upgraded.
QString readOnlyOlderVersionMessage();

// The seed rows, also written again after all data is deleted.
void insertDefaultAccountTypes(AppDatabase& db);
void insertDefaultCurrencies(AppDatabase& db);

} // namespace tamvoria
