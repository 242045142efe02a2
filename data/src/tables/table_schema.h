// The one declaration of a table: its columns in order, keys and the row type
// they map to. Everything table-specific (create statement, insert check, row
// reading, JSON and text forms) is derived from it here, once for all tables.
#pragma once

#include "connection/native/sqlite_connection.h"
#include "database/value.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

enum class ColumnKind { Text, Integer, Real, Boolean, DateTime };

struct ColumnDef {
    QString sqlName;
    QString fieldName;
    ColumnKind kind = ColumnKind::Text;
    bool nullable = false;
    std::optional<Value> defaultValue;
    int maxLength = -1; // UTF-16 code units; -1 = no limit
    QString constraint; // appended verbatim after the default
    bool autoIncrement = false;

    // Where the field lives in the row struct, and how to move a Value in and out.
    size_t offset = 0;
    size_t size = 0;  // of the field's C++ type
    size_t align = 1; // likewise
    Value (*get)(const void* row, size_t offset) = nullptr;
    void (*set)(void* row, size_t offset, const Value& v) = nullptr;

    bool isRequired() const { return !nullable && !defaultValue && !autoIncrement; }
    QString sqlType() const;
    QString definition() const; // as it stands in CREATE TABLE and ADD COLUMN
};

// Entries of a write: per column (declaration order) absent, or present with a value.
using Entries = std::vector<std::optional<Value>>;

struct TableSchema {
    QString tableName;     // SQL name
    QString rowTypeName;   // e.g. "Account"
    QString companionName; // e.g. "AccountsCompanion"
    std::vector<ColumnDef> columns;
    std::vector<int> primaryKey;
    std::vector<std::vector<int>> uniqueKeys;
    size_t rowSize = 0;  // sizeof the row struct
    size_t rowAlign = 1; // alignof the row struct

    int indexOfSql(const QString& sqlName) const;
    int indexOfOffset(size_t offset) const;
    const ColumnDef& column(const QString& sqlName) const;
    // Change sets carry a rowid entry unless the key is an auto-increment integer.
    bool hasRowId() const;

    QString createStatement() const;
    // Columns qualified by `alias` and named "alias.column" in the result, for joins.
    QString selectList(const QString& alias) const;

    // Throws InvalidDataError listing every failing column; `textForm` names the
    // change set or row in the message.
    void checkIntegrity(const Entries& entries, bool isInsert,
                        const std::function<QString()>& textForm) const;

    // Row helpers over an untyped row pointer; the typed wrappers live in row_support.h.
    std::vector<Value> valuesOf(const void* row) const;
    void readInto(void* row, const ResultRow& result, const QString& prefix) const;
    // Where each column sits in a result, looked up once for a whole result set (-1 = absent).
    std::vector<int> resultIndices(const std::vector<QString>& names, const QString& prefix) const;
    void readInto(void* row, const ResultRow& result, const std::vector<int>& indices) const;
    nlohmann::ordered_json toJson(const void* row) const;
    QString toText(const void* row) const;
    size_t hash(const void* row, size_t seed) const;
};

// Text of a value in the row and change-set text forms.
QString valueText(const Value& v, ColumnKind kind);
// SQL literal of a default value.
QString sqlLiteral(const Value& v);
// snake_case -> lowerCamelCase, the field name of a column.
QString fieldNameOf(const QString& sqlName);
// A column or table name in double quotes, as the create statements write it.
QString quotedIdentifier(const QString& name);

} // namespace tamvoria
