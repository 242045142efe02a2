// Typed glue between a row struct and its TableSchema: the declaration builder,
// the generic row forms (JSON, text, hash, reading) and the change set
// Companion<Row>. A row struct opts in with `static const TableSchema& schema();`.
#pragma once

#include "tables/table_schema.h"

#include <concepts>
#include <initializer_list>
#include <optional>
#include <type_traits>

namespace tamvoria {

template <class Row>
concept TableRow = requires {
    { Row::schema() } -> std::same_as<const TableSchema&>;
};

namespace detail {

template <class T> struct FieldKind;
template <> struct FieldKind<QString> { static constexpr ColumnKind kind = ColumnKind::Text; };
template <> struct FieldKind<qint64> { static constexpr ColumnKind kind = ColumnKind::Integer; };
template <> struct FieldKind<double> { static constexpr ColumnKind kind = ColumnKind::Real; };
template <> struct FieldKind<bool> { static constexpr ColumnKind kind = ColumnKind::Boolean; };
template <> struct FieldKind<QDateTime> { static constexpr ColumnKind kind = ColumnKind::DateTime; };

template <class T> struct FieldInfo {
    using Plain = T;
    static constexpr bool nullable = false;
};
template <class T> struct FieldInfo<std::optional<T>> {
    using Plain = T;
    static constexpr bool nullable = true;
};

template <class T> T plainFrom(const Value& v) {
    if constexpr (std::is_same_v<T, QString>)
        return v.toText();
    else if constexpr (std::is_same_v<T, qint64>)
        return v.toInt();
    else if constexpr (std::is_same_v<T, double>)
        return v.toReal();
    else if constexpr (std::is_same_v<T, bool>)
        return v.toBool();
    else
        return v.toDateTime();
}

template <class T> Value getField(const void* row, size_t offset) {
    return Value(*reinterpret_cast<const T*>(static_cast<const char*>(row) + offset));
}

template <class T> void setField(void* row, size_t offset, const Value& v) {
    auto& field = *reinterpret_cast<T*>(static_cast<char*>(row) + offset);
    if constexpr (FieldInfo<T>::nullable) {
        if (v.isNull())
            field.reset();
        else
            field = plainFrom<typename FieldInfo<T>::Plain>(v);
    } else {
        field = plainFrom<T>(v);
    }
}

// One default-constructed row per type, to measure where each member lives.
template <class Row> const Row& probe() {
    static const Row instance{};
    return instance;
}

template <class Row, class T> size_t memberOffset(T Row::*member) {
    const Row& p = probe<Row>();
    return static_cast<size_t>(reinterpret_cast<const char*>(&(p.*member)) -
                               reinterpret_cast<const char*>(&p));
}

} // namespace detail

// Declares a table column by column, in declaration order:
//   SchemaBuilder<Account>("accounts", "Account", "AccountsCompanion")
//       .col(&Account::id, "id").max(36) ... .primaryKey({"id"}).build();
template <class Row> class SchemaBuilder {
  public:
    SchemaBuilder(const char* tableName, const char* rowTypeName, const char* companionName) {
        _s.tableName = QString::fromLatin1(tableName);
        _s.rowTypeName = QString::fromLatin1(rowTypeName);
        _s.companionName = QString::fromLatin1(companionName);
        _s.rowSize = sizeof(Row);
        _s.rowAlign = alignof(Row);
    }

    template <class T> SchemaBuilder& col(T Row::*member, const char* sqlName) {
        using Info = detail::FieldInfo<T>;
        ColumnDef c;
        c.sqlName = QString::fromLatin1(sqlName);
        c.fieldName = fieldNameOf(c.sqlName);
        c.kind = detail::FieldKind<typename Info::Plain>::kind;
        c.nullable = Info::nullable;
        c.offset = detail::memberOffset(member);
        c.size = sizeof(T);
        c.align = alignof(T);
        c.get = &detail::getField<T>;
        c.set = &detail::setField<T>;
        if (c.kind == ColumnKind::Boolean)
            c.constraint = QStringLiteral("CHECK (\"%1\" IN (0, 1))").arg(c.sqlName);
        _s.columns.push_back(std::move(c));
        return *this;
    }
    SchemaBuilder& field(const char* name) {
        return last([&](ColumnDef& c) { c.fieldName = QString::fromLatin1(name); });
    }
    SchemaBuilder& max(int length) {
        return last([&](ColumnDef& c) { c.maxLength = length; });
    }
    SchemaBuilder& def(const Value& v) {
        return last([&](ColumnDef& c) { c.defaultValue = v; });
    }
    SchemaBuilder& references(const char* table, const char* column) {
        return last([&](ColumnDef& c) {
            c.constraint = QStringLiteral("REFERENCES %1 (%2)")
                               .arg(QString::fromLatin1(table), QString::fromLatin1(column));
        });
    }
    SchemaBuilder& autoIncrement() {
        return last([&](ColumnDef& c) {
            c.autoIncrement = true;
            c.constraint = QStringLiteral("PRIMARY KEY AUTOINCREMENT");
        });
    }
    // The record's own times, in the order every table keeps them: created,
    // then updated and deleted where the row has them.
    SchemaBuilder& stamps() {
        col(&Row::createdAt, "created_at");
        if constexpr (requires { &Row::updatedAt; })
            col(&Row::updatedAt, "updated_at");
        if constexpr (requires { &Row::deletedAt; })
            col(&Row::deletedAt, "deleted_at");
        return *this;
    }
    // The synchronisation state that closes every synchronised table: a new row
    // is version 1, unknown to the server and not yet sent.
    SchemaBuilder& syncState() {
        col(&Row::version, "version").def(1);
        if constexpr (requires { &Row::serverVersion; })
            col(&Row::serverVersion, "server_version").def(0);
        col(&Row::isSynced, "is_synced").def(false);
        return *this;
    }
    SchemaBuilder& primaryKey(std::initializer_list<const char*> cols) {
        _s.primaryKey = indices(cols);
        return *this;
    }
    SchemaBuilder& unique(std::initializer_list<const char*> cols) {
        _s.uniqueKeys.push_back(indices(cols));
        return *this;
    }
    TableSchema build() {
        if (_s.primaryKey.empty())
            for (size_t i = 0; i < _s.columns.size(); ++i)
                if (_s.columns[i].autoIncrement)
                    _s.primaryKey = {static_cast<int>(i)};
        return std::move(_s);
    }

  private:
    template <class F> SchemaBuilder& last(F&& f) {
        f(_s.columns.back());
        return *this;
    }
    std::vector<int> indices(std::initializer_list<const char*> cols) const {
        std::vector<int> out;
        for (const char* name : cols) {
            const int i = _s.indexOfSql(QString::fromLatin1(name));
            if (i < 0)
                throw std::logic_error(std::string("unknown key column ") + name);
            out.push_back(i);
        }
        return out;
    }
    TableSchema _s;
};

// ---- generic row forms -------------------------------------------------------

template <TableRow Row> Row readRow(const ResultRow& result, const QString& prefix = {}) {
    Row row{};
    Row::schema().readInto(&row, result, prefix);
    return row;
}

template <TableRow Row> std::vector<Row> readRows(const ResultRows& results, const QString& prefix = {}) {
    std::vector<Row> rows;
    if (results.empty())
        return rows;
    rows.reserve(results.size());
    const auto indices = Row::schema().resultIndices(results.front().names(), prefix);
    for (const auto& r : results) {
        Row& row = rows.emplace_back();
        Row::schema().readInto(&row, r, indices);
    }
    return rows;
}

template <TableRow Row> nlohmann::ordered_json toJson(const Row& row) {
    return Row::schema().toJson(&row);
}
template <TableRow Row> QString toText(const Row& row) {
    return Row::schema().toText(&row);
}
template <TableRow Row> size_t qHash(const Row& row, size_t seed = 0) {
    return Row::schema().hash(&row, seed);
}

// Column values of a row, keyed by SQL name; with nullsAsAbsent the null fields
// of nullable columns are left out.
template <TableRow Row>
std::vector<std::pair<QString, Value>> columnsOf(const Row& row, bool nullsAsAbsent = false) {
    const auto& s = Row::schema();
    std::vector<std::pair<QString, Value>> out;
    for (const auto& c : s.columns) {
        Value v = c.get(&row, c.offset);
        if (nullsAsAbsent && c.nullable && v.isNull())
            continue;
        out.emplace_back(c.sqlName, std::move(v));
    }
    return out;
}

// ---- change sets ----------------------------------------------------------------

// Untyped part of a change set: per column absent or present, plus SQLite's rowid
// for tables not keyed by an auto-increment integer.
class ChangeSet {
  public:
    explicit ChangeSet(const TableSchema& schema) : _schema(&schema), _entries(schema.columns.size()) {}

    const TableSchema& schema() const { return *_schema; }
    const Entries& entries() const { return _entries; }
    const std::optional<Value>& entry(const QString& sqlName) const {
        return _entries.at(static_cast<size_t>(_schema->indexOfSql(sqlName)));
    }
    void setEntry(int index, std::optional<Value> v) {
        _entries.at(static_cast<size_t>(index)) = std::move(v);
    }
    // Present entry by SQL column name, for code that works on any table.
    ChangeSet& setColumn(const QString& sqlName, const Value& v) {
        const int i = _schema->indexOfSql(sqlName);
        if (i < 0)
            throw std::logic_error("unknown column " + sqlName.toStdString());
        setEntry(i, v);
        return *this;
    }
    bool hasPresent() const;
    const std::optional<Value>& rowid() const { return _rowid; }
    void setRowId(std::optional<Value> v) { _rowid = std::move(v); }

    QString toText() const;
    // Present entries keyed by SQL name, rowid last when present.
    std::vector<std::pair<QString, Value>> columnsForWriting() const;

    bool operator==(const ChangeSet& o) const {
        return _schema == o._schema && _entries == o._entries && _rowid == o._rowid;
    }

  protected:
    const TableSchema* _schema;
    Entries _entries;
    std::optional<Value> _rowid;
};

template <class Row> class Companion : public ChangeSet {
  public:
    Companion() : ChangeSet(Row::schema()) {}

    // Every column present with the row's value; nullsAsAbsent leaves null fields absent.
    static Companion fromRow(const Row& row, bool nullsAsAbsent = false) {
        Companion c;
        const auto& cols = c._schema->columns;
        for (size_t i = 0; i < cols.size(); ++i) {
            Value v = cols[i].get(&row, cols[i].offset);
            if (nullsAsAbsent && cols[i].nullable && v.isNull())
                continue;
            c._entries[i] = std::move(v);
        }
        return c;
    }

    // Present entry for a field; a std::nullopt on a nullable field is a present null.
    template <class T, class V> Companion& set(T Row::*member, V&& value) {
        setEntry(indexOf(member), Value(T(std::forward<V>(value))));
        return *this;
    }
    template <class T> Companion& setAbsent(T Row::*member) {
        setEntry(indexOf(member), std::nullopt);
        return *this;
    }
    template <class T> const std::optional<Value>& get(T Row::*member) const {
        return _entries.at(static_cast<size_t>(indexOf(member)));
    }

    // Copy with changes: present entries replace the row's fields, absent ones keep them.
    Row applyTo(Row row) const {
        const auto& cols = _schema->columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (_entries[i])
                cols[i].set(&row, cols[i].offset, *_entries[i]);
        return row;
    }

    // The row a read would give back once these entries are written over
    // `row` (as stored), so a writer can hand it over without reading it:
    // date-times as the file keeps them, in whole seconds.
    Row storedOver(Row row) const {
        const auto& cols = _schema->columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (_entries[i])
                setStored(row, i, *_entries[i]);
        return row;
    }
    // The same for an inserted row: absent columns take their defaults.
    Row asInserted() const {
        Row row{};
        const auto& cols = _schema->columns;
        for (size_t i = 0; i < cols.size(); ++i)
            if (const std::optional<Value>& v = _entries[i] ? _entries[i] : cols[i].defaultValue)
                setStored(row, i, *v);
        return row;
    }

  private:
    void setStored(Row& row, size_t i, const Value& v) const {
        const auto& c = _schema->columns[i];
        if (v.isDateTime())
            c.set(&row, c.offset, Value(toStoredSeconds(v.toDateTime())));
        else
            c.set(&row, c.offset, v);
    }
    template <class T> int indexOf(T Row::*member) const {
        const int i = _schema->indexOfOffset(detail::memberOffset(member));
        if (i < 0)
            throw std::logic_error("field is not a column of " + _schema->tableName.toStdString());
        return i;
    }
};

} // namespace tamvoria
