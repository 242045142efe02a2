// Collecting the rows a write unit changed, and the look at data_version.
#include "database/row_changes.h"

#include "database/database_errors.h"

#include <sqlite3.h>

namespace tamvoria {

// The size is checked before the insert, so with `followed` at 2,000 the 2,000th row is still
// stored and the next call gives up the list, even when it repeats a rowid already held.
void ChangedRows::note(std::optional<qint64> rowid, qsizetype followed) {
    if (all)
        return;
    if (!rowid || rowids.size() >= followed) {
        all = true;
        rowids.clear();
        return;
    }
    rowids.insert(*rowid);
}

void ChangedRows::merge(const ChangedRows& other) {
    if (all)
        return;
    // The two sizes are added without looking for shared rows: 1,500 and 600 with 200 in common
    // would unite to 1,900, but 2,100 is over the limit and becomes "all".
    if (other.all || rowids.size() + other.rowids.size() > DatabaseChanges::kRowsFollowed) {
        all = true;
        rowids.clear();
        return;
    }
    rowids.unite(other.rowids);
}

std::optional<ChangedRows> DatabaseChanges::rowsOf(const QString& table) const {
    if (everything)
        return ChangedRows{{}, true};
    const auto it = tables.constFind(table);
    if (it == tables.cend())
        return std::nullopt;
    return *it;
}

void DatabaseChanges::note(const QString& table, std::optional<qint64> rowid) {
    tables[table].note(rowid, kRowsFollowed);
}

void DatabaseChanges::merge(const DatabaseChanges& other) {
    everything = everything || other.everything;
    for (auto it = other.tables.cbegin(); it != other.tables.cend(); ++it)
        tables[it.key()].merge(it.value());
}

DataVersionProbe::DataVersionProbe(sqlite3* db) {
    const int rc =
        sqlite3_prepare_v3(db, "PRAGMA data_version", -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr);
    if (rc != SQLITE_OK)
        throw DatabaseError(rc, QString::fromUtf8(sqlite3_errmsg(db)));
    // The first look is taken here, so commits from before construction don't count as a change.
    _seen = read();
}

DataVersionProbe::~DataVersionProbe() {
    sqlite3_finalize(_stmt);
}

qint64 DataVersionProbe::read() {
    // A step that gives no row returns the last seen value, which reads as "not moved".
    qint64 version = _seen;
    if (sqlite3_step(_stmt) == SQLITE_ROW)
        version = sqlite3_column_int64(_stmt, 0);
    // Without the reset the statement would stay active and keep its read open on the connection.
    sqlite3_reset(_stmt);
    return version;
}

bool DataVersionProbe::changedSinceLastLook() {
    const qint64 now = read();
    const bool moved = now != _seen;
    _seen = now;
    return moved;
}

} // namespace tamvoria
