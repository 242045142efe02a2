// SQLite's defensive switches and VACUUM INTO behind the copies.
#include "core/services/database_file_copy.h"

#include "connection/native/sqlite_connection.h"
#include "core/clock.h"
#include "core/utils/file_replace.h"

#include <QFile>

#include <sqlite3.h>

namespace tamvoria {

namespace database_file_copy_detail {

// Set before the first statement reads the schema: a crafted schema can then
// neither write to shadow tables nor call functions that are not innocuous.
void harden(SqliteConnection& conn) {
    sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    sqlite3_db_config(conn.handle(), SQLITE_DBCONFIG_ENABLE_VIEW, 0, nullptr);
}

} // namespace database_file_copy_detail

std::unique_ptr<SqliteConnection> openUntrustedDatabase(const QString& path) {
    auto conn = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::ReadOnly);
    database_file_copy_detail::harden(*conn);
    return conn;
}

std::unique_ptr<SqliteConnection> openOwnDatabaseFile(const QString& path) {
    auto conn = std::make_unique<SqliteConnection>(path, SqliteConnection::Mode::ReadWriteCreate);
    database_file_copy_detail::harden(*conn);
    return conn;
}

void vacuumInto(SqliteConnection& source, const QString& target) {
    source.execute(QStringLiteral("VACUUM INTO ?"), {target});
}

void copyDatabaseReplacing(SqliteConnection& source, const QString& target) {
    const QString partial = target + QStringLiteral(".partial-") + newId().left(8);
    try {
        vacuumInto(source, partial);
        moveReplacing(partial, target);
    } catch (...) {
        QFile::remove(partial);
        throw;
    }
}

} // namespace tamvoria
