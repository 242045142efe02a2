// Which rows of which tables one committed write unit changed, as a database
// handle publishes them after the commit (AppDatabase::rowsChanged): the rowids
// SQLite's change hook reported per table, or "every row" of a table when they
// are not known (a statement that may REPLACE or empties a table, a table named
// by hand, more rows than are worth following), or of every table (another
// connection committed, the file was opened again). Lists follow their rows by
// it and read again only what it names.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

struct sqlite3;
struct sqlite3_stmt;

namespace tamvoria {

struct ChangedRows {
    QSet<qint64> rowids;
    bool all = false; // any row may have changed; rowids is then empty

    // A row, or (none) an unknown set of rows; past `followed` rows, all of them.
    void note(std::optional<qint64> rowid, qsizetype followed);
    void merge(const ChangedRows& other);
};

class DatabaseChanges {
  public:
    // Past this many rows of one table in one unit, its rows are not followed one by one.
    static constexpr qsizetype kRowsFollowed = 2000;

    QHash<QString, ChangedRows> tables;
    bool everything = false; // every row of every table may have changed

    bool isEmpty() const { return !everything && tables.isEmpty(); }
    bool touches(const QString& table) const { return everything || tables.contains(table); }
    // The changed rows of `table`: none when it is untouched.
    std::optional<ChangedRows> rowsOf(const QString& table) const;

    // From the change hook: a row of `table`, or an unknown set of its rows.
    void note(const QString& table, std::optional<qint64> rowid);
    void merge(const DatabaseChanges& other);
};

// Tells whether another connection committed since the last look, through
// SQLite's data_version (which this connection's own commits leave alone).
// One prepared statement; connection's worker thread only.
class DataVersionProbe {
  public:
    explicit DataVersionProbe(sqlite3* db);
    ~DataVersionProbe();
    DataVersionProbe(const DataVersionProbe&) = delete;
    DataVersionProbe& operator=(const DataVersionProbe&) = delete;

    // True when the version moved since the previous call (or construction).
    bool changedSinceLastLook();

  private:
    qint64 read();

    sqlite3_stmt* _stmt = nullptr;
    qint64 _seen = 0;
};

} // namespace tamvoria
