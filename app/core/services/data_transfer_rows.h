// Rows of a data package as SQLite stores them: read with their stored types
// (blobs included, which the typed table layer does not carry) into JSON, and
// written back with every value bound, never spliced into the SQL. Column
// names are checked against the target table and quoted.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json.hpp>

#include <functional>

struct sqlite3_stmt;

namespace tamvoria {

class AppMessageError;
class SqliteConnection;

namespace data_transfer {

using Json = nlohmann::ordered_json;

// "name" with inner quotes doubled.
QString quoteIdentifier(const QString& name);

// A fault of a package in one table, said for the person by the section that
// holds the table ("%1" of `arabic` is the section's title, looked up in the
// interface's language); `detail`, which names the table and the key, goes
// to the log only.
AppMessageError packageTableFault(const QString& arabic, const QString& table, const QString& detail);

// Table names of the file, without SQLite's own.
QSet<QString> existingTables(SqliteConnection& conn);
// The table's column names in table order.
QStringList tableColumns(SqliteConnection& conn, const QString& table);

// A stored value as a package writes it: integers, reals (12.0 stays 12.0),
// texts and null as themselves; a blob as {"_type": "bytes", "data": base64}.
Json encodeColumn(sqlite3_stmt* stmt, int column);
// Every row of a query as objects in column order.
Json readRows(SqliteConnection& conn, const QString& sql, const QStringList& args = {});
// Every row of a query, one at a time, as objects in column order.
void forEachRow(SqliteConnection& conn, const QString& sql, const QStringList& args,
                const std::function<void(const Json&)>& visit);
// The app_settings rows a package carries: `"key" IN (?, ...)`, one mark per
// transferable settings key, bound in that list's order.
QString carriedSettingsCondition();
// The rows a package carries for a transfer table: app_settings only with the
// transferable keys, other tables whole, in the database's natural order.
Json readTransferTableRows(SqliteConnection& conn, const QString& table);
// The same rows one at a time (a large table is never held whole), and their
// count; `schema` names an attached database (none: the main one).
void forEachTransferTableRow(SqliteConnection& conn, const QString& table,
                             const std::function<void(const Json&)>& visit, const QString& schema = {});
qint64 countTransferTableRows(SqliteConnection& conn, const QString& table, const QString& schema = {});

// Inserts package rows with INSERT OR REPLACE, one prepared statement per
// table and column list. Raises, in Arabic, for a column the target table
// does not have or a value that cannot be stored.
class RowInserter {
  public:
    explicit RowInserter(SqliteConnection& conn);
    ~RowInserter();
    RowInserter(const RowInserter&) = delete;
    RowInserter& operator=(const RowInserter&) = delete;

    // A row without columns is skipped.
    void insert(const QString& table, const Json& row);

  private:
    sqlite3_stmt* statementFor(const QString& table, const Json& row);

    SqliteConnection& _conn;
    QHash<QString, QSet<QString>> _columns;
    QHash<QString, sqlite3_stmt*> _statements;
};

} // namespace data_transfer
} // namespace tamvoria
