// Derivations from a table declaration. The texts produced here are part of the
// file format and of user-visible messages, so they are exact to the character.
#include "tables/table_schema.h"

#include "database/database_errors.h"
#include "decimal_utils/double_text.h"

#include <QHash>

namespace tamvoria {

// Derives SQL text, write checks, row reading, JSON, display text and hashes from a table's column
// list. A column's position in that list ties everything together: entries, values, key lists and
// result indices all use it. Row fields are reached only through each column's get and set
// functions with its offset, so a row pointer must point to the struct the schema was built for.
// Writes call checkIntegrity before their SQL, and reads map result names to positions before
// filling a row.
QString quotedIdentifier(const QString& name) {
    return u'"' + name + u'"';
}

namespace {

// The text follows the machine's time zone: noon UTC shows as 14:00:00.000 at UTC+2.
QString dateTimeText(const QDateTime& dt) {
    const QDateTime local = dt.toLocalTime();
    return local.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

QString fieldNameOf(const QString& sqlName) {
    QString out;
    out.reserve(sqlName.size());
    bool upper = false;
    for (const QChar c : sqlName) {
        if (c == u'_') {
            // Leading underscores are dropped without a capital, and a run of them acts as one:
            // "count_number" gives "countNumber", "_id" gives "id".
            upper = !out.isEmpty();
            continue;
        }
        out += upper ? c.toUpper() : c;
        upper = false;
    }
    return out;
}

QString sqlLiteral(const Value& v) {
    const auto& s = v.storage();
    // The cases follow the order of the alternatives in Value's storage: null, bool, integer,
    // real, text, date. Reordering those changes what is read here.
    switch (s.index()) {
    case 0:
        return QStringLiteral("NULL");
    case 1:
        return std::get<bool>(s) ? QStringLiteral("1") : QStringLiteral("0");
    case 2:
        return QString::number(std::get<qint64>(s));
    case 3:
        return doubleToText(std::get<double>(s));
    case 4: {
        QString t = std::get<QString>(s);
        // A quote inside an SQL string is written twice: it's becomes 'it''s'.
        t.replace(u'\'', QStringLiteral("''"));
        return u'\'' + t + u'\'';
    }
    default:
        // Dates are written as whole seconds; the integer division drops the milliseconds, so 1999
        // ms gives 1.
        return QString::number(std::get<QDateTime>(s).toMSecsSinceEpoch() / 1000);
    }
}

QString valueText(const Value& v, ColumnKind kind) {
    if (v.isNull())
        return QStringLiteral("null");
    // The column's kind picks the form, not the stored alternative, so a boolean column prints
    // true or false and not a number.
    switch (kind) {
    case ColumnKind::Text:
        return v.toText();
    case ColumnKind::Integer:
        return QString::number(v.toInt());
    case ColumnKind::Real:
        return doubleToText(v.toReal());
    case ColumnKind::Boolean:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case ColumnKind::DateTime:
        return dateTimeText(v.toDateTime());
    }
    return v.toText();
}

QString ColumnDef::sqlType() const {
    switch (kind) {
    case ColumnKind::Text:
        return QStringLiteral("TEXT");
    case ColumnKind::Real:
        return QStringLiteral("REAL");
    // Integers, booleans and dates share SQLite's INTEGER type; only the kind tells them apart
    // when reading.
    default:
        return QStringLiteral("INTEGER");
    }
}

// For a text column status with the default draft and no constraint this gives "status" TEXT NOT
// NULL DEFAULT 'draft'.
QString ColumnDef::definition() const {
    QString d = quotedIdentifier(sqlName) + u' ' + sqlType() +
                (nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL"));
    if (defaultValue)
        d += QStringLiteral(" DEFAULT ") + sqlLiteral(*defaultValue);
    if (!constraint.isEmpty())
        d += u' ' + constraint;
    return d;
}

int TableSchema::indexOfSql(const QString& sqlName) const {
    // The comparison is exact, including case.
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].sqlName == sqlName)
            return static_cast<int>(i);
    return -1;
}

int TableSchema::indexOfOffset(size_t offset) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (columns[i].offset == offset)
            return static_cast<int>(i);
    return -1;
}

const ColumnDef& TableSchema::column(const QString& sqlName) const {
    const int i = indexOfSql(sqlName);
    // An unknown name is a programming error here, hence the logic_error; use indexOfSql where a
    // column may be missing.
    if (i < 0)
        throw std::logic_error("unknown column " + sqlName.toStdString() + " in " + tableName.toStdString());
    return columns[static_cast<size_t>(i)];
}

bool TableSchema::hasRowId() const {
    for (const auto& c : columns)
        if (c.autoIncrement)
            return false;
    return true;
}

QString TableSchema::createStatement() const {
    QStringList defs;
    for (const auto& c : columns)
        defs << c.definition();
    // An existing table is left as it is, so a changed declaration does not alter it.
    QString sql = QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quotedIdentifier(tableName) + QStringLiteral(" (") +
                  defs.join(QStringLiteral(", "));
    // A table with an auto-increment column gets no key clause here: SQLite takes AUTOINCREMENT
    // only within the column's own PRIMARY KEY, and a second one would be an error.
    if (hasRowId() && !primaryKey.empty()) {
        QStringList keys;
        for (int i : primaryKey)
            keys << quotedIdentifier(columns[static_cast<size_t>(i)].sqlName);
        sql += QStringLiteral(", PRIMARY KEY (") + keys.join(QStringLiteral(", ")) + u')';
    }
    // Each key becomes its own clause, such as UNIQUE ("count_id", "product_id") for stock count
    // lines.
    for (const auto& unique : uniqueKeys) {
        QStringList cols;
        for (int i : unique)
            cols << quotedIdentifier(columns[static_cast<size_t>(i)].sqlName);
        sql += QStringLiteral(", UNIQUE (") + cols.join(QStringLiteral(", ")) + u')';
    }
    return sql + QStringLiteral(");");
}

QString TableSchema::selectList(const QString& alias) const {
    QStringList parts;
    // With alias c, column id becomes "c"."id" AS "c.id", the name resultIndices looks for under
    // the prefix c.
    for (const auto& c : columns)
        parts << quotedIdentifier(alias) + u'.' + quotedIdentifier(c.sqlName) + QStringLiteral(" AS ") +
                     quotedIdentifier(alias + u'.' + c.sqlName);
    return parts.join(QStringLiteral(", "));
}

void TableSchema::checkIntegrity(const Entries& entries, bool isInsert,
                                 const std::function<QString()>& textForm) const {
    QString failures;
    std::vector<InvalidColumn> invalid;
    // Goes through all columns before throwing, so one error lists every problem. Entries must
    // have one element per column, as they are indexed by position.
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        const auto& entry = entries[i];
        QString failure;
        if (entry) {
            // An explicit null fails even where the column has a default, since SQLite applies
            // defaults only to columns left out of the insert.
            if (entry->isNull()) {
                if (!c.nullable) {
                    failure = QStringLiteral("This column is not nullable and doesn't have a default value. "
                                             "Null fields thus can't be "
                                             "inserted.");
                    invalid.push_back({c.sqlName, InvalidColumn::Problem::missing});
                }
            } else if (c.maxLength >= 0 && c.kind == ColumnKind::Text &&
                       entry->toText().size() > c.maxLength) {
                // With a limit of 30, a text of 30 units passes and one of 31 fails; a limit of 0
                // allows only empty text.
                failure = QStringLiteral("Must at most be %1 characters long.").arg(c.maxLength);
                invalid.push_back({c.sqlName, InvalidColumn::Problem::tooLong, c.maxLength});
            }
        } else if (isInsert && c.isRequired()) {
            // Reached only for inserts; an update may leave out a required column.
            failure = QStringLiteral("This value was required, but isn't present");
            invalid.push_back({c.sqlName, InvalidColumn::Problem::missing});
        }
        if (!failure.isEmpty())
            failures += QStringLiteral("• ") + c.fieldName + QStringLiteral(": ") + failure + u'\n';
    }
    if (!failures.isEmpty())
        throw InvalidDataError(QStringLiteral("Sorry, ") + textForm() +
                                   QStringLiteral(" cannot be used for that because: \n") + failures,
                               std::move(invalid));
}

std::vector<Value> TableSchema::valuesOf(const void* row) const {
    std::vector<Value> out;
    out.reserve(columns.size());
    // Element i belongs to columns[i], which replaceRow relies on.
    for (const auto& c : columns)
        out.push_back(c.get(row, c.offset));
    return out;
}

void TableSchema::readInto(void* row, const ResultRow& result, const QString& prefix) const {
    // Looks the names up again on each call; for many rows, get the indices once and use the other
    // overload.
    readInto(row, result, resultIndices(result.names(), prefix));
}

std::vector<int> TableSchema::resultIndices(const std::vector<QString>& names, const QString& prefix) const {
    std::vector<int> indices;
    indices.reserve(columns.size());
    // The usual case, a SELECT * of the table: the columns in declaration order.
    if (prefix.isEmpty() && names.size() == columns.size() &&
        std::equal(columns.begin(), columns.end(), names.begin(),
                   [](const ColumnDef& c, const QString& name) { return c.sqlName == name; })) {
        // Names and order both match, so each column's index is its own position. One extra or
        // moved column leads to the search below.
        for (size_t i = 0; i < columns.size(); ++i)
            indices.push_back(int(i));
        return indices;
    }
    for (const auto& c : columns) {
        const QString key = prefix.isEmpty() ? c.sqlName : prefix + u'.' + c.sqlName;
        const auto it = std::find(names.begin(), names.end(), key);
        // The first match wins if a name occurs twice, as with two plain id columns in a join; a
        // prefix keeps them apart.
        indices.push_back(it == names.end() ? -1 : static_cast<int>(it - names.begin()));
    }
    return indices;
}

void TableSchema::readInto(void* row, const ResultRow& result, const std::vector<int>& indices) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        const auto& c = columns[i];
        static const Value null;
        // A column absent from the result reads as null: a nullable field accepts that, any other
        // throws. The shared null gives the reference something to bind to.
        const Value& raw = indices[i] < 0 ? null : result.at(indices[i]);
        // Columns before this one have already been set, so after the throw the row is partly
        // filled and should be discarded.
        if (raw.isNull() && !c.nullable)
            throw DatabaseError(0, QStringLiteral("Null value read for the non-nullable column %1.%2")
                                       .arg(tableName, c.sqlName));
        c.set(row, c.offset, raw);
    }
}

nlohmann::ordered_json TableSchema::toJson(const void* row) const {
    // The ordered object keeps the keys in declaration order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    for (const auto& c : columns) {
        const Value v = c.get(row, c.offset);
        auto& slot = json[c.fieldName.toStdString()];
        if (v.isNull()) {
            // Nulls keep their key, so every row of a table gives the same set of keys.
            slot = nullptr;
            continue;
        }
        switch (c.kind) {
        case ColumnKind::Text:
            slot = v.toText().toStdString();
            break;
        case ColumnKind::Integer:
            slot = v.toInt();
            break;
        case ColumnKind::Real:
            slot = v.toReal();
            break;
        case ColumnKind::Boolean:
            slot = v.toBool();
            break;
        case ColumnKind::DateTime:
            // Milliseconds here, but seconds in sqlLiteral: one second after the epoch is 1000 in
            // JSON and 1 in a default.
            slot = v.toDateTime().toMSecsSinceEpoch();
            break;
        }
    }
    return json;
}

QString TableSchema::toText(const void* row) const {
    QStringList parts;
    // Gives text like Name(id: 7, notes: null). Values are not quoted or escaped, so it is for
    // messages and cannot be parsed back reliably.
    for (const auto& c : columns)
        parts << c.fieldName + QStringLiteral(": ") + valueText(c.get(row, c.offset), c.kind);
    return rowTypeName + u'(' + parts.join(QStringLiteral(", ")) + u')';
}

size_t TableSchema::hash(const void* row, size_t seed) const {
    for (const auto& c : columns)
        seed = qHash(c.get(row, c.offset), seed * 31 + 17);
    return seed;
}

} // namespace tamvoria
