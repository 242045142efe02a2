// Database files that did not come from this device's open handle (a file
// offered for import, a pending restore, the live file before any handle is
// open) are opened here, in SQLite's defensive mode and with the schema not
// trusted, and copied with SQLite itself so a copy is always consistent.
#pragma once

#include <QString>

#include <memory>

namespace tamvoria {

class SqliteConnection;

// Read-only: nothing in the file is changed, a hot journal is not rolled back.
std::unique_ptr<SqliteConnection> openUntrustedDatabase(const QString& path);
// Writable, so that an interrupted transaction's journal is rolled back first;
// for our own files only (the live file at start-up).
std::unique_ptr<SqliteConnection> openOwnDatabaseFile(const QString& path);

// Writes a consistent copy of the open database into `target`, which must be
// absent or an empty file (a pre-made empty file keeps its permissions).
void vacuumInto(SqliteConnection& source, const QString& target);
// The same, built beside `target` and moved over it only when complete.
void copyDatabaseReplacing(SqliteConnection& source, const QString& target);

} // namespace tamvoria
