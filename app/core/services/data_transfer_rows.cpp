// Reading and writing package rows with the SQLite C API directly, so that
// blobs and the exact stored type of every value survive the trip.
#include "core/services/data_transfer_rows.h"

#include "connection/native/sqlite_connection.h"
#include "core/services/backup_trace_service.h"
#include "core/services/data_transfer_service.h"
#include "core/utils/app_errors.h"
#include "database/database_errors.h"

#include <sqlite3.h>

#include <memory>

namespace tamvoria::data_transfer {

namespace rows_detail {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// Reads the connection's latest error, so it must run before another SQLite call on that
// connection can overwrite it. The extended code carries the primary code in its low byte: a NOT
// NULL failure is 1299, and 1299 & 255 gives 19, SQLITE_CONSTRAINT, the kind the import blames on
// the package.
[[noreturn]] void failOn(SqliteConnection& conn, const QString& sql) {
    sqlite3* db = conn.handle();
    throw DatabaseError(sqlite3_extended_errcode(db),
                        QString::fromUtf8(sqlite3_errmsg(db)) + QStringLiteral(", SQL: ") + sql);
}

Statement prepare(SqliteConnection& conn, const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(conn.handle(), utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        // A failed prepare leaves stmt null and finalizing null does nothing, so the error failOn
        // reads is still the one from the prepare.
        sqlite3_finalize(stmt);
        failOn(conn, sql);
    }
    return Statement(stmt, sqlite3_finalize);
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, because callers pass temporaries that are
    // gone before the statement is stepped. The explicit length keeps text with embedded zero
    // characters whole.
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// A package value bound as the database will store it.
void bindDecoded(sqlite3_stmt* stmt, int index, const Json& value, const QString& table,
                 const QString& column) {
    // Cases that return have bound a value; cases that break fall through to the refusal at the
    // end. That covers lists, objects without the bytes marker, and bytes whose data cannot be
    // decoded.
    switch (value.type()) {
    case Json::value_t::null:
        sqlite3_bind_null(stmt, index);
        return;
    case Json::value_t::boolean:
        sqlite3_bind_int64(stmt, index, value.get<bool>() ? 1 : 0);
        return;
    case Json::value_t::number_integer:
        sqlite3_bind_int64(stmt, index, value.get<std::int64_t>());
        return;
    case Json::value_t::number_unsigned: {
        const auto n = value.get<std::uint64_t>();
        // SQLite integers are signed 64-bit. 9223372036854775807 is still bound exactly, while
        // 9223372036854775808 is bound as a double, which may round it but does not wrap it to a
        // negative number.
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<sqlite3_int64>::max()))
            sqlite3_bind_int64(stmt, index, static_cast<sqlite3_int64>(n));
        else
            sqlite3_bind_double(stmt, index, static_cast<double>(n));
        return;
    }
    case Json::value_t::number_float:
        sqlite3_bind_double(stmt, index, value.get<double>());
        return;
    case Json::value_t::string:
        bindText(stmt, index, value.get_ref<const std::string&>());
        return;
    case Json::value_t::object: {
        const auto type = value.find("_type");
        if (type != value.end() && type->is_string() && type->get<std::string>() == "bytes") {
            const auto data = value.find("data");
            std::string encoded;
            // Missing or null data leaves the encoded text empty and so gives an empty blob; data
            // of another kind, such as a number, is refused.
            if (data != value.end() && data->is_string())
                encoded = data->get<std::string>();
            else if (data != value.end() && !data->is_null())
                break;
            const auto decoded = QByteArray::fromBase64Encoding(QByteArray::fromStdString(encoded),
                                                                QByteArray::AbortOnBase64DecodingErrors);
            if (!decoded)
                break;
            // An empty blob is still a blob: bound as zero bytes, not as NULL.
            if (decoded.decoded.isEmpty())
                sqlite3_bind_zeroblob(stmt, index, 0);
            else
                sqlite3_bind_blob64(stmt, index, decoded.decoded.constData(),
                                    static_cast<sqlite3_uint64>(decoded.decoded.size()), SQLITE_TRANSIENT);
            return;
        }
        break;
    }
    default:
        break;
    }
    throw packageTableFault(QStringLiteral("قيمة غير صالحة في بيانات «%1» في الحزمة."), table,
                            QStringLiteral("column %1 of table %2 holds a value of the wrong kind").arg(column, table));
}

} // namespace rows_detail

// Builds the error and records the detail, but leaves the throw to the caller. The user sees the
// title of the first section that lists the table, while table and column names go only to the
// trace.
AppMessageError packageTableFault(const QString& arabic, const QString& table, const QString& detail) {
    BackupTraceService::recordRefusal(trace_events::packageRefused, detail);
    for (const DataSectionDefinition& section : DataTransferService::sections())
        if (section.tables.contains(table))
            return AppMessageError({arabic, {section.title}, {1}});
    // A table no section holds is never imported: the package as a whole is at fault.
    return AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: الحزمة ليست بالشكل الذي يكتبه التطبيق.")});
}

// Identifiers cannot be bound as parameters, so they are quoted into the SQL with inner quotes
// doubled: a"b becomes "a""b".
QString quoteIdentifier(const QString& name) {
    QString quoted = name;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QSet<QString> existingTables(SqliteConnection& conn) {
    QSet<QString> out;
    for (const auto& row : conn.select(QStringLiteral(
             "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'")))
        out.insert(row.at(0).toText());
    return out;
}

QStringList tableColumns(SqliteConnection& conn, const QString& table) {
    QStringList out;
    for (const auto& row : conn.select(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table}))
        out << row.at(0).toText();
    return out;
}

// The reverse of bindDecoded. It goes by the storage class of this one value, not the column's
// declared type, since SQLite may hold different types in one column.
Json encodeColumn(sqlite3_stmt* stmt, int column) {
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return Json(static_cast<std::int64_t>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return Json(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return Json(nullptr);
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        // A zero-length blob comes back as a null pointer with size 0, which makes an empty array
        // and then empty base64 text; bindDecoded turns that into an empty blob again.
        const QByteArray bytes(data, sqlite3_column_bytes(stmt, column));
        return Json{{"_type", "bytes"}, {"data", bytes.toBase64().toStdString()}};
    }
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return Json(std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, column))));
    }
    }
}

// Binds args as text to the placeholders in order, then hands over one row at a time. The row
// lives only for the duration of the visit call, so a visitor that needs it later must copy it. If
// visit throws, the statement is still finalized by its owner.
void forEachRow(SqliteConnection& conn, const QString& sql, const QStringList& args,
                const std::function<void(const Json&)>& visit) {
    rows_detail::Statement stmt = rows_detail::prepare(conn, sql);
    for (int i = 0; i < args.size(); ++i)
        rows_detail::bindText(stmt.get(), i + 1, args[i].toStdString());
    const int columns = sqlite3_column_count(stmt.get());
    // Names are copied before the first step, because SQLite may re-prepare the statement there
    // and invalidate the pointers.
    std::vector<std::string> names;
    for (int c = 0; c < columns; ++c)
        names.emplace_back(sqlite3_column_name(stmt.get(), c));
    for (;;) {
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_DONE)
            break;
        // An error can come after some rows have already been visited, so a caller that writes
        // from visit needs a transaction to roll back.
        if (rc != SQLITE_ROW)
            rows_detail::failOn(conn, sql);
        Json row = Json::object();
        for (int c = 0; c < columns; ++c)
            row[names[static_cast<size_t>(c)]] = encodeColumn(stmt.get(), c);
        visit(row);
    }
}

Json readRows(SqliteConnection& conn, const QString& sql, const QStringList& args) {
    Json rows = Json::array();
    forEachRow(conn, sql, args, [&rows](const Json& row) { rows.push_back(row); });
    return rows;
}

// Holds one placeholder per transferable key, so three keys give "key" IN (?, ?, ?). Whoever uses
// it must bind that same list; the import's delete and the reading query share it, so settings
// outside the list are neither removed nor read.
QString carriedSettingsCondition() {
    QStringList marks;
    for (qsizetype i = 0; i < DataTransferService::transferableSettingsKeys().size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("\"key\" IN (%1)").arg(marks.join(QStringLiteral(", ")));
}

namespace rows_detail {

// The query of a transfer table's rows (in `schema` when given) and its arguments.
std::pair<QString, QStringList> transferTableQuery(const QString& table, const QString& schema = {}) {
    const QString prefix = schema.isEmpty() ? QString() : quoteIdentifier(schema) + u'.';
    if (table == QStringLiteral("app_settings"))
        return {QStringLiteral("SELECT * FROM %1\"app_settings\" WHERE ").arg(prefix) + carriedSettingsCondition(),
                DataTransferService::transferableSettingsKeys()};
    return {QStringLiteral("SELECT * FROM ") + prefix + quoteIdentifier(table), {}};
}

} // namespace rows_detail

Json readTransferTableRows(SqliteConnection& conn, const QString& table) {
    const auto [sql, args] = rows_detail::transferTableQuery(table);
    return readRows(conn, sql, args);
}

void forEachTransferTableRow(SqliteConnection& conn, const QString& table,
                             const std::function<void(const Json&)>& visit, const QString& schema) {
    const auto [sql, args] = rows_detail::transferTableQuery(table, schema);
    forEachRow(conn, sql, args, visit);
}

// Counts over the same query that forEachTransferTableRow runs, so for app_settings only the
// carried keys are counted.
qint64 countTransferTableRows(SqliteConnection& conn, const QString& table, const QString& schema) {
    const auto [sql, args] = rows_detail::transferTableQuery(table, schema);
    const Json count = readRows(conn, QStringLiteral("SELECT COUNT(*) AS n FROM (") + sql + u')', args);
    return count.at(0).at("n").get<qint64>();
}

RowInserter::RowInserter(SqliteConnection& conn) : _conn(conn) {}

// The cached statements were released from their smart pointers, so they are finalized here; the
// connection must outlive the inserter.
RowInserter::~RowInserter() {
    for (sqlite3_stmt* stmt : std::as_const(_statements))
        sqlite3_finalize(stmt);
}

sqlite3_stmt* RowInserter::statementFor(const QString& table, const Json& row) {
    QStringList names;
    for (const auto& [name, value] : row.items())
        names << QString::fromStdString(name);
    // The key includes the column names in the row's own order, because insert binds by position.
    // Rows listing id, code and code, id therefore get separate statements, and a cached one needs
    // no second column check.
    const QString signature = table + u'\x1f' + names.join(u'\x1f');
    if (auto it = _statements.constFind(signature); it != _statements.constEnd())
        return *it;

    auto known = _columns.constFind(table);
    if (known == _columns.constEnd()) {
        const QStringList columns = tableColumns(_conn, table);
        known = _columns.insert(table, QSet<QString>(columns.begin(), columns.end()));
    }
    QStringList quoted;
    QStringList marks;
    for (const QString& name : names) {
        // The match is exact, including case. Refusing an unknown column keeps its values from
        // being dropped silently; a known column that the row leaves out takes the table's
        // default.
        if (!known->contains(name))
            throw packageTableFault(QStringLiteral("الحزمة تحتوي في «%1» على بيانات لا يعرفها هذا الإصدار."), table,
                                    QStringLiteral("table %1 has no column %2").arg(table, name));
        quoted << quoteIdentifier(name);
        marks << QStringLiteral("?");
    }
    // OR REPLACE means that a row repeating a primary or unique key takes the place of the earlier
    // row.
    const QString sql =
        QStringLiteral("INSERT OR REPLACE INTO %1 (%2) VALUES (%3)")
            .arg(quoteIdentifier(table), quoted.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    sqlite3_stmt* stmt = rows_detail::prepare(_conn, sql).release();
    _statements.insert(signature, stmt);
    return stmt;
}

void RowInserter::insert(const QString& table, const Json& row) {
    // A row without members would produce an INSERT with an empty column list, which SQLite cannot
    // parse.
    if (row.empty())
        return;
    sqlite3_stmt* stmt = statementFor(table, row);
    // Values cannot be bound to a statement that is mid-step, and a refusal in bindDecoded can
    // leave a cached one partly bound, so each insert starts from a clean state.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    int index = 1;
    for (const auto& [name, value] : row.items())
        rows_detail::bindDecoded(stmt, index++, value, table, QString::fromStdString(name));
    if (sqlite3_step(stmt) != SQLITE_DONE) {
        // The text is copied while the statement is at hand. Resetting after a failed step reports
        // the same error again, so failOn still sees the cause.
        const QString sql = QString::fromUtf8(sqlite3_sql(stmt));
        sqlite3_reset(stmt);
        rows_detail::failOn(_conn, sql);
    }
    sqlite3_reset(stmt);
}

} // namespace tamvoria::data_transfer
