// A table object bound to one database handle: the typed entry point for
// selects and writes on one table. Tables are cheap; a handle keeps one of each.
#pragma once

#include "tables/row_support.h"

namespace tamvoria {

class AppDatabase;

enum class InsertMode { Insert, InsertOrIgnore, InsertOrReplace };

class TableBase {
  public:
    TableBase(AppDatabase& db, const TableSchema& schema, QString alias = {})
        : _db(&db), _schema(&schema), _alias(std::move(alias)) {}

    const TableSchema& schema() const { return *_schema; }
    const QString& actualTableName() const { return _schema->tableName; }
    const QString& aliasedName() const { return _alias.isEmpty() ? _schema->tableName : _alias; }
    const std::vector<ColumnDef>& columns() const { return _schema->columns; }
    AppDatabase& database() const { return *_db; }

    bool operator==(const TableBase& o) const {
        return _schema == o._schema && aliasedName() == o.aliasedName();
    }
    size_t hash() const { return ::qHash(aliasedName()) ^ (::qHash(actualTableName()) << 1); }

    // Writes. Every one runs the declaration's insert check first and writes
    // nothing when it fails. Returns SQLite's rowid of the inserted row.
    qint64 insertChangeSet(const ChangeSet& cs, InsertMode mode = InsertMode::Insert) const;
    // Insert, or on a primary-key conflict update the existing row with the present entries.
    qint64 upsertChangeSet(const ChangeSet& cs) const;
    // Writes only the present entries; no present entry writes nothing and gives 0.
    int updateChangeSet(const ChangeSet& cs, const QString& where, const SqlArgs& args = {}) const;
    // Replaces every non-key column of the row whose key matches; true when a row changed.
    bool replaceRow(const void* row) const;
    int deleteWhere(const QString& where = {}, const SqlArgs& args = {}) const;
    // `clause` follows "FROM table": WHERE / ORDER BY / LIMIT, with bound args.
    ResultRows selectRows(const QString& clause = {}, const SqlArgs& args = {}) const;

  protected:
    AppDatabase* _db;
    const TableSchema* _schema;
    QString _alias;
};

template <class Row> class Table : public TableBase {
  public:
    using RowType = Row;
    using CompanionType = Companion<Row>;

    explicit Table(AppDatabase& db, QString alias = {}) : TableBase(db, Row::schema(), std::move(alias)) {}

    Table createAlias(const QString& alias) const { return Table(*_db, alias); }

    qint64 insert(const Companion<Row>& cs, InsertMode mode = InsertMode::Insert) const {
        return insertChangeSet(cs, mode);
    }
    // A row whose auto-increment key is still 0 lets SQLite number it.
    qint64 insert(const Row& row, InsertMode mode = InsertMode::Insert) const {
        auto cs = Companion<Row>::fromRow(row);
        const auto& cols = schema().columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (cols[i].autoIncrement && cs.entries()[i] && cs.entries()[i]->toInt() == 0)
                cs.setEntry(static_cast<int>(i), std::nullopt);
        return insertChangeSet(cs, mode);
    }
    qint64 insertOnConflictUpdate(const Companion<Row>& cs) const { return upsertChangeSet(cs); }
    int update(const Companion<Row>& cs, const QString& where, const SqlArgs& args = {}) const {
        return updateChangeSet(cs, where, args);
    }
    bool replace(const Row& row) const { return replaceRow(&row); }

    std::vector<Row> select(const QString& clause = {}, const SqlArgs& args = {}) const {
        return readRows<Row>(selectRows(clause, args));
    }
    std::optional<Row> selectOne(const QString& clause, const SqlArgs& args = {}) const {
        auto rows = selectRows(clause + QStringLiteral(" LIMIT 1"), args);
        if (rows.empty())
            return std::nullopt;
        return readRow<Row>(rows.front());
    }
    Row map(const ResultRow& result, const QString& prefix = {}) const {
        return readRow<Row>(result, prefix);
    }
};

} // namespace tamvoria
