// The package format, its tables and sections, and the export. The import
// half lives in data_transfer_import.cpp.
#include "core/services/data_transfer_service.h"

#include "connection/native/sqlite_connection.h"
#include "core/models/local_account.h"
#include "core/platform/file_dialogs.h"
#include "core/services/backup_trace_service.h"
#include "core/services/data_transfer_rows.h"
#include "core/utils/app_errors.h"
#include "core/utils/file_save.h"
#include "database/app_database.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tamvoria {

using data_transfer::Json;

// Order matters: presentTables() walks this list, so it fixes the order of tables in the package,
// with account_types ahead of accounts and invoices ahead of invoice_lines. A table added here
// must also be named in one of the sections() below; otherwise its rows are written and listed
// under "counts", but no section's sum includes them.
const QStringList& DataTransferService::transferTables() {
    static const QStringList tables = {
        QStringLiteral("tenants"),
        QStringLiteral("app_settings"),
        QStringLiteral("account_types"),
        QStringLiteral("currencies"),
        QStringLiteral("exchange_rates"),
        QStringLiteral("accounts"),
        QStringLiteral("journals"),
        QStringLiteral("transactions"),
        QStringLiteral("transaction_lines"),
        QStringLiteral("contacts"),
        QStringLiteral("debts"),
        QStringLiteral("debt_payments"),
        QStringLiteral("products"),
        QStringLiteral("warehouses"),
        QStringLiteral("inventory_categories"),
        QStringLiteral("inventory_items"),
        QStringLiteral("inventory_movements"),
        QStringLiteral("invoices"),
        QStringLiteral("invoice_lines"),
        QStringLiteral("bank_transactions"),
    };
    return tables;
}

// Each transfer table belongs to exactly one section (2 + 7 + 3 + 5 + 3 = 20); naming a table
// twice would count its rows twice. The ids are written as keys of the package's "sections", so
// renaming one changes the file format, while titles and descriptions are not written to the
// package.
const std::vector<DataSectionDefinition>& DataTransferService::sections() {
    static const std::vector<DataSectionDefinition> list = {
        {QStringLiteral("company"),
         QStringLiteral("بيانات الشركة"),
         QStringLiteral("ملف الشركة والإعداد الحالي للشركة"),
         {QStringLiteral("tenants"), QStringLiteral("app_settings")}},
        {QStringLiteral("accounting"),
         QStringLiteral("الحسابات والقيود"),
         QStringLiteral("دليل الحسابات والدفاتر والقيود"),
         {QStringLiteral("account_types"), QStringLiteral("currencies"), QStringLiteral("exchange_rates"),
          QStringLiteral("accounts"), QStringLiteral("journals"), QStringLiteral("transactions"),
          QStringLiteral("transaction_lines")}},
        {QStringLiteral("contacts"),
         QStringLiteral("العملاء والموردون"),
         QStringLiteral("جهات الاتصال والديون والمدفوعات"),
         {QStringLiteral("contacts"), QStringLiteral("debts"), QStringLiteral("debt_payments")}},
        {QStringLiteral("inventory"),
         QStringLiteral("الأصناف والمخزون"),
         QStringLiteral("المنتجات والخدمات والمخازن وحركات المخزون"),
         {QStringLiteral("products"), QStringLiteral("warehouses"), QStringLiteral("inventory_categories"),
          QStringLiteral("inventory_items"), QStringLiteral("inventory_movements")}},
        {QStringLiteral("sales"),
         QStringLiteral("الفواتير والتحصيل"),
         QStringLiteral("الفواتير وبنودها وتحويلات بنكك"),
         {QStringLiteral("invoices"), QStringLiteral("invoice_lines"), QStringLiteral("bank_transactions")}},
    };
    return list;
}

// Works as an allow-list: a key added here is exported from then on, because the app_settings rows
// are filtered by this list when they are read and counted.
const QStringList& DataTransferService::transferableSettingsKeys() {
    static const QStringList keys = {QStringLiteral("current_tenant_id")};
    return keys;
}

// Text only, not derived from transferTables(), so the two lists have to be kept in step by hand
// when a table is added.
const QStringList& DataTransferService::partsLeftOut() {
    static const QStringList parts = {
        QStringLiteral("الموظفون والسلف ومسيرات الرواتب"),
        QStringLiteral("الجرد"),
        QStringLiteral("الفترات المالية"),
        QStringLiteral("الملفات الشخصية ورموز الدخول"),
        QStringLiteral("سجل التدقيق"),
        QStringLiteral("الورديات"),
        QStringLiteral("الوحدات والباركودات الإضافية"),
        QStringLiteral("الإعدادات"),
    };
    return parts;
}

std::map<QString, qint64>
DataTransferService::computeSectionCounts(const std::map<QString, qint64>& tableCounts) {
    std::map<QString, qint64> out;
    // Walks the sections rather than the given counts, so each section gets an entry even when its
    // sum is 0, and a table that no section names is ignored. With invoices 3 and invoice_lines 7,
    // "sales" becomes 10 and the other four sections 0.
    for (const DataSectionDefinition& section : sections()) {
        qint64 sum = 0;
        for (const QString& table : section.tables)
            if (const auto it = tableCounts.find(table); it != tableCounts.end())
                sum += it->second;
        out[section.id] = sum;
    }
    return out;
}

QString DataTransferService::suggestedFileName(const QDateTime& at) {
    // Upper-case MM is the month and lower-case mm the minute: 5 March 2024, 14:07 gives
    // tamvoria_export_20240305_1407.json. Two exports within the same minute are offered the same
    // name.
    return QStringLiteral("tamvoria_export_") + at.toString(QStringLiteral("yyyyMMdd_HHmm")) +
           QStringLiteral(".json");
}

namespace data_transfer_export_detail {

// The package's members before its tables; "tables" is left empty for the caller.
Json packageHeader(const std::optional<QString>& appVersion, const Clock& clock,
                   const std::vector<std::pair<QString, qint64>>& tableCounts) {
    // An ordered_json object keeps insertion order, so "counts" prints in transfer order; byTable
    // sorts by name and serves only for the section sums.
    Json counts = Json::object();
    std::map<QString, qint64> byTable;
    for (const auto& [table, count] : tableCounts) {
        counts[table.toStdString()] = count;
        byTable[table] = count;
    }
    // The at() below relies on computeSectionCounts() filling in every section; a missing id would
    // throw std::out_of_range.
    const auto sectionCounts = DataTransferService::computeSectionCounts(byTable);
    Json sectionsJson = Json::object();
    for (const DataSectionDefinition& section : DataTransferService::sections())
        sectionsJson[section.id.toStdString()] = sectionCounts.at(section.id);

    // "tables" has to stay the last member and stay empty: writeDataPackage() cuts the closing
    // characters off the printed header and continues the text from there.
    Json package = Json::object();
    package["type"] = "tamvoria-data-package";
    package["packageVersion"] = 1;
    package["schemaVersion"] = AppDatabase::schemaVersion;
    package["appVersion"] = appVersion ? Json(appVersion->toStdString()) : Json(nullptr);
    package["exportedAt"] = accountDateTimeText(clock.now()).toStdString();
    package["sections"] = std::move(sectionsJson);
    package["counts"] = std::move(counts);
    package["tables"] = Json::object();
    return package;
}

// The transfer tables the file has, with their row counts.
std::vector<std::pair<QString, qint64>> presentTables(SqliteConnection& conn) {
    // Checked first so that no count query runs against a table the file lacks. Such a table is
    // left out of the package altogether, whereas an existing empty one appears with count 0 and
    // an empty array.
    const QSet<QString> existing = data_transfer::existingTables(conn);
    std::vector<std::pair<QString, qint64>> out;
    for (const QString& table : DataTransferService::transferTables())
        if (existing.contains(table))
            out.emplace_back(table, data_transfer::countTransferTableRows(conn, table));
    return out;
}

std::string dumped(const Json& value) {
    // Invalid UTF-8 in a stored text is replaced by U+FFFD; the library's default handler would
    // throw and end the export over one damaged value.
    return value.dump(2, ' ', false, Json::error_handler_t::replace);
}

// The package text, exactly as dumped() prints the whole document, written a
// row at a time so that a large company is never held in memory whole.
class PackageStream {
  public:
    // Keeps only a reference: the file must already be open and must outlive the stream. There is
    // no flush on destruction, so the caller has to call flush() before committing the file.
    explicit PackageStream(QSaveFile& file) : _file(file) {}
    void put(std::string_view text) {
        _buffer.append(text.data(), qsizetype(text.size()));
        if (_buffer.size() >= kFlushBytes)
            flush();
    }
    void flush() {
        // A short write counts as a failure just like -1, so a full disk ends the export here
        // instead of leaving a gap in the text.
        if (_file.write(_buffer) != _buffer.size())
            throw FileAccessError(
                QStringLiteral("Cannot write %1: %2").arg(_file.fileName(), _file.errorString()),
                _file.fileName());
        _buffer.clear();
    }
    // A row inside a table's array: three levels deep.
    void putRow(const Json& row, bool first) {
        // The row is printed as if it stood alone and then shifted right by six spaces after each
        // line break. Line breaks inside stored texts are escaped by the dump, so a raw '\n' is
        // always layout and no value is altered. For a row with one column, the braces end up at 6
        // spaces and the column at 8.
        std::string text = dumped(row);
        std::string indented;
        indented.reserve(text.size() + text.size() / 8);
        for (const char ch : text) {
            indented.push_back(ch);
            if (ch == '\n')
                indented.append(kRowIndent);
        }
        // The separator goes before the row, not after it, so the last row needs no special case
        // and no trailing comma appears.
        put(first ? "[\n" : ",\n");
        put(kRowIndent);
        put(indented);
    }

  private:
    // 1 MiB. The buffer can exceed this by the length of one put(), since the size is checked
    // after appending.
    static constexpr qsizetype kFlushBytes = 1 << 20;
    // Three levels of the two-space indent used in dumped(); the two must change together.
    static constexpr std::string_view kRowIndent = "      ";
    QSaveFile& _file;
    QByteArray _buffer;
};

} // namespace data_transfer_export_detail

Json DataTransferService::buildPackageFromDatabase(AppDatabase& db, const std::optional<QString>& appVersion,
                                                   const Clock& clock) {
    using namespace data_transfer_export_detail;
    // One read transaction: a package never mixes rows from before and after
    // a sale that was being written meanwhile.
    return db.readTransaction([&] {
        return db.withConnection([&](SqliteConnection& conn) {
            const auto tables = presentTables(conn);
            Json package = packageHeader(appVersion, clock, tables);
            // Holds all rows in memory at once, unlike writeDataPackage(), which yields the same
            // document row by row.
            for (const auto& [table, count] : tables)
                package["tables"][table.toStdString()] = data_transfer::readTransferTableRows(conn, table);
            return package;
        });
    });
}

QString DataTransferService::writeDataPackage(AppDatabase& db, const QString& path,
                                              const std::optional<QString>& appVersion, const Clock& clock,
                                              std::map<QString, qint64>* sectionCounts) {
    using namespace data_transfer_export_detail;
    // Recorded before anything can fail, so a start without a matching completion in the trace
    // points to an export that broke off.
    BackupTraceService::record(trace_events::exportStarted,
                               Json{{"outputPath", path.toStdString()},
                                    {"appVersion", appVersion ? Json(appVersion->toStdString()) : Json()}});
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw FileAccessError(QStringLiteral("Cannot create the folder %1").arg(folder), folder);
    // Written beside the target and renamed over it when complete (and on
    // disk), so a failure never leaves a cut-off package at the chosen path.
    QSaveFile file(path);
    // Opened without the Text flag, so line ends stay a single '\n' on Windows too.
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), path);
    PackageStream out(file);
    // One read transaction: the counts and the rows come from the same moment.
    db.readTransaction([&] {
        db.withConnection([&](SqliteConnection& conn) {
            const auto tables = presentTables(conn);
            // Filled before the rows are written, so after an exception the caller's map may hold
            // counts although no package was saved.
            if (sectionCounts)
                *sectionCounts = computeSectionCounts({tables.begin(), tables.end()});
            std::string head = dumped(packageHeader(appVersion, clock, tables));
            // The header text ends in "tables": {} followed by a line break and the outer brace.
            // Dropping those four characters leaves it right after "tables": so that the loop can
            // write the object itself.
            head.resize(head.size() - std::string_view("{}\n}").size()); // the empty tables and the end
            out.put(head);
            out.put("{");
            bool firstTable = true;
            for (const auto& [table, count] : tables) {
                out.put(firstTable ? "\n    " : ",\n    ");
                out.put(Json(table.toStdString()).dump());
                out.put(": ");
                bool firstRow = true;
                // putRow() opens the array with the first row. If the table has none, firstRow
                // stays true and the line after the loop writes "[]", the form dumped() gives an
                // empty array.
                data_transfer::forEachTransferTableRow(conn, table, [&](const Json& row) {
                    out.putRow(row, firstRow);
                    firstRow = false;
                });
                out.put(firstRow ? "[]" : "\n    ]");
                firstTable = false;
            }
            // With no tables present this closes the brace directly, giving "{}" as dumped()
            // would.
            out.put(tables.empty() ? "}" : "\n  }");
            out.put("\n}");
        });
    });
    // Writes the remainder still in the buffer; without it the end of the package would be missing
    // from the committed file.
    out.flush();
    if (!file.commit())
        throw FileAccessError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()), path);

    BackupTraceService::record(trace_events::exportCompleted, Json{{"outputPath", path.toStdString()}});
    return finishSavedFile(path);
}

QFuture<std::optional<DataPackageExport>>
DataTransferService::exportDataPackage(AppDatabase& db, const std::optional<QString>& appVersion,
                                       FileDialogs& dialogs, const Clock& clock) {
    const std::vector<FileTypeGroup> groups = {{QStringLiteral("JSON package"), {QStringLiteral("json")}}};
    // This reads the clock for the name only; "exportedAt" is read again when writing starts, so
    // it can be later by however long the dialog stayed open.
    return chooseSavePath(dialogs, suggestedFileName(clock.now()), groups)
        .then([&db, appVersion, &clock](const std::optional<QString>& chosen) {
            // Cancelling is a normal result, not an error. Both branches return a future of the
            // same type, which unwrap() then flattens into one.
            if (!chosen) {
                BackupTraceService::record(trace_events::exportCanceled);
                return QtFuture::makeReadyFuture(std::optional<DataPackageExport>());
            }
            return db.run([&db, path = *chosen, appVersion, &clock] {
                DataPackageExport written;
                written.path = writeDataPackage(db, path, appVersion, clock, &written.sectionCounts);
                return std::optional<DataPackageExport>(std::move(written));
            });
        })
        .unwrap();
}

QFuture<std::optional<QString>> DataTransferService::pickImportFile(FileDialogs& dialogs) {
    // The extensions only filter what the dialog shows; whether the file is usable is for
    // inspectImportSource() to decide.
    return chooseOpenPath(dialogs,
                          {{QStringLiteral("JSON package"), {QStringLiteral("json")}},
                           {QStringLiteral("SQLite backup"),
                            {QStringLiteral("db"), QStringLiteral("sqlite"), QStringLiteral("sqlite3")}}});
}

} // namespace tamvoria
