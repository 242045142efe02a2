// The import half of DataTransferService: inspection of a source, validation
// of a database file, and the one-transaction replacement of chosen sections.
// A database file is only ever opened read-only and hardened; its rows are
// read from a private working copy, so the user's file is never changed.
#include "core/services/data_transfer_service.h"

#include "connection/native/sqlite_connection.h"
#include "core/services/backup_service.h"
#include "core/services/backup_trace_service.h"
#include "core/services/data_package_stream.h"
#include "core/services/data_transfer_rows.h"
#include "core/services/database_file_copy.h"
#include "core/utils/app_errors.h"
#include "core/utils/private_temp_folder.h"
#include "database/app_database.h"
#include "database/kept_posted_sums.h"
#include "services/stock_service.h"
#include "services/system_account.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cmath>
#include <functional>
#include <limits>

namespace tamvoria {

namespace data_transfer_import_detail {

using data_transfer::Json;

const QStringList kRequiredTables = {
    QStringLiteral("tenants"),  QStringLiteral("account_types"), QStringLiteral("accounts"),
    QStringLiteral("journals"), QStringLiteral("transactions"),  QStringLiteral("transaction_lines"),
};

// Why a package could not be read, said in the interface's language; the
// reader's own words (a byte offset and a rule of the grammar) go to the trace.
const QString kCutOrDamaged = QStringLiteral("تعذر قراءة ملف التصدير: الملف مقطوع أو تالف.");
const QString kTableNotAsWritten =
    QStringLiteral("تعذر قراءة ملف التصدير: بيانات «%1» فيه ليست بالشكل الذي يكتبه التطبيق.");
const QString kUnreadableFile = QStringLiteral("تعذر قراءة ملف التصدير: تعذر فتح الملف أو قراءته من القرص.");

// Where the reading of a package failed: its scan, or the reading of its
// rows again once the scan had found the whole text sound.
enum class PackageRead { scan, rowsAfterScan };

// A failure of reading the package itself, as the import's own refusal: one
// worded by the reading already, or its reason, with the reader's words kept
// in the trace.
AppMessage packageRefusal(const std::exception_ptr& failure, const QString& path, PackageRead stage) {
    try {
        std::rethrow_exception(failure);
    } catch (const AppMessageError& worded) {
        return worded.appMessage();
    } catch (const FileAccessError&) {
        BackupTraceService::recordError(trace_events::packageUnreadable, failure,
                                        Json{{"sourcePath", path.toStdString()}});
        return {kUnreadableFile};
    } catch (...) {
        BackupTraceService::recordError(trace_events::packageUnreadable, failure,
                                        Json{{"sourcePath", path.toStdString()}});
        return {stage == PackageRead::scan ? kCutOrDamaged : data_transfer::kPackageChangedWhileRead};
    }
}

[[noreturn]] void refusePackage(const std::exception_ptr& failure, const QString& path, PackageRead stage) {
    throw AppMessageError(packageRefusal(failure, path, stage));
}

// A package file held open between its scan and the reading of its rows.
struct TransferPackage {
    QFile file;
    data_transfer::PackageOutline outline;
};

QString suffixOf(const QString& path) {
    return QFileInfo(path).suffix().toLower();
}

// A package member of the wrong kind, said by what it holds; its key goes to the log.
AppMessageError memberFault(const QString& member, const QString& detail) {
    BackupTraceService::recordRefusal(trace_events::packageRefused, detail);
    if (member == QStringLiteral("schemaVersion"))
        return AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: رقم إصدار الحزمة غير صالح.")});
    if (member.startsWith(QStringLiteral("counts")))
        return AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: أعداد السجلات في الحزمة غير صالحة.")});
    return AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: الحزمة ليست بالشكل الذي يكتبه التطبيق.")});
}

// Counts stay below 2^53, so that their sums stay exact and in range.
constexpr qint64 kMaxCount = qint64(1) << 53;

// A whole number from 0 to `max` (null: 0). A fraction, a negative number or
// one past `max` is refused, never cast.
qint64 wholeNumber(const Json& value, const QString& what, qint64 max) {
    const auto refuse = [&] {
        return memberFault(what, QStringLiteral("%1 is not a whole number from 0 to %2").arg(what).arg(max));
    };
    if (value.is_null())
        return 0;
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(max))
            throw refuse();
        return static_cast<qint64>(n);
    }
    if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n < 0 || n > max)
            throw refuse();
        return n;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        if (!std::isfinite(d) || d != std::trunc(d) || d < 0 || d > static_cast<double>(max))
            throw refuse();
        return static_cast<qint64>(d);
    }
    throw memberFault(what, what + QStringLiteral(" is not a number"));
}

qint64 asCount(const Json& value, const QString& what) {
    return wholeNumber(value, what, kMaxCount);
}

// Rows of tables a package does not carry that point at products; when the
// products are replaced, those of products that are gone go with them, or
// the reference check would refuse every import of another company.
const char* const kProductSideTables[] = {"product_units", "product_barcodes", "stock_count_lines"};

const QString kProductSideTablesWarning =
    QStringLiteral("الوحدات والباركودات الإضافية وأسطر الجرد المرتبطة بأصناف غير موجودة في الحزمة ستُحذف "
                   "مع الأصناف المستبدلة عند استيراد قسم الأصناف والمخزون.");

// Opens and scans the package at `path` into `package`; refuses one that is
// not a JSON object.
void scanPackageFile(const QString& path, TransferPackage& package) {
    package.file.setFileName(path);
    if (!package.file.open(QIODevice::ReadOnly))
        throw FileAccessError(QStringLiteral("Cannot read %1: %2").arg(path, package.file.errorString()),
                              path);
    package.outline = data_transfer::scanPackage(package.file);
    if (!package.outline.isObject)
        throw AppMessageError({QStringLiteral("تعذر قراءة ملف التصدير: الملف ليس كائن JSON.")});
}

// "schemaVersion" as a number (absent or null: 0).
int packageVersion(const data_transfer::PackageOutline& package) {
    return package.schemaVersion
               ? static_cast<int>(wholeNumber(*package.schemaVersion, QStringLiteral("schemaVersion"),
                                              std::numeric_limits<int>::max()))
               : 0;
}

AppMessageError notAnObject(const QString& member) {
    return memberFault(member, member + QStringLiteral(" is not an object"));
}

// "counts" as table -> count (absent or null: none).
std::map<QString, qint64> packageCounts(const data_transfer::PackageOutline& package) {
    using data_transfer::MemberShape;
    std::map<QString, qint64> counts;
    if (package.countsShape == MemberShape::absent || package.countsShape == MemberShape::null)
        return counts;
    if (package.countsShape == MemberShape::notObject)
        throw notAnObject(QStringLiteral("counts"));
    for (const auto& [table, count] : package.counts)
        counts[table] = asCount(count, QStringLiteral("counts.") + table);
    return counts;
}

QSet<QString> sectionsWithRows(const std::map<QString, qint64>& sectionCounts) {
    QSet<QString> out;
    for (const auto& [id, count] : sectionCounts)
        if (count > 0)
            out.insert(id);
    return out;
}

DataImportPreview inspectJsonPackage(const QString& path) {
    DataImportPreview preview{.path = path, .sourceType = QStringLiteral("json")};
    try {
        TransferPackage file;
        scanPackageFile(path, file);
        const data_transfer::PackageOutline& package = file.outline;
        if (!package.isPackageType) {
            preview.error = AppMessage{QStringLiteral("الملف ليس حزمة تصدير من بيلويك.")};
            return preview;
        }
        const int version = packageVersion(package);
        const auto counts = DataTransferService::computeSectionCounts(packageCounts(package));
        preview.schemaVersion = version;
        preview.sectionCounts = counts;
        preview.sectionsWithRows = sectionsWithRows(counts);
        if (version > AppDatabase::schemaVersion) {
            preview.warnings << AppMessage{QStringLiteral("الحزمة صادرة من إصدار أحدث من التطبيق الحالي.")};
            preview.error = AppMessage{QStringLiteral("لا يمكن استيراد حزمة من إصدار أحدث.")};
            return preview;
        }
        preview.canImport = true;
        if (packageCounts(package).count(QStringLiteral("products")))
            preview.warnings << AppMessage{kProductSideTablesWarning};
    } catch (const std::exception&) {
        preview = DataImportPreview{.path = path,
                                    .sourceType = QStringLiteral("json"),
                                    .error = packageRefusal(std::current_exception(), path, PackageRead::scan)};
    }
    return preview;
}

// Runs `read` over a private, migrated working copy of a validated database
// file: bringing the schema up to date changes the file it runs on, and that
// must never be the user's own file.
void withCompanyCopy(const QString& path, const std::function<void(AppDatabase&)>& read) {
    PrivateTempFolder folder;
    const QString copy = folder.createEmptyFile(QStringLiteral("source.db"));
    {
        auto source = openUntrustedDatabase(path);
        vacuumInto(*source, copy);
    }
    auto db = AppDatabase::forPath(copy);
    read(*db);
    db->close();
}

// The same working copy, migrated and closed again, handed over as a file.
void withCompanyCopyFile(const QString& path, const std::function<void(const QString&)>& use) {
    PrivateTempFolder folder;
    const QString copy = folder.createEmptyFile(QStringLiteral("source.db"));
    {
        auto source = openUntrustedDatabase(path);
        vacuumInto(*source, copy);
    }
    AppDatabase::forPath(copy)->close();
    use(copy);
}

DataImportPreview inspectDatabaseFile(const QString& path) {
    const DatabaseValidationResult validation = DataTransferService::validateDatabaseFile(path);
    DataImportPreview preview{.path = path,
                              .sourceType = QStringLiteral("database"),
                              .schemaVersion = validation.userVersion,
                              .warnings = validation.warnings};
    if (!validation.isValid) {
        preview.error = validation.error;
        return preview;
    }
    try {
        std::map<QString, qint64> tableCounts;
        withCompanyCopy(path, [&](AppDatabase& db) {
            for (const QString& table : DataTransferService::transferTables())
                if (validation.tables.contains(table))
                    tableCounts[table] = db.select(QStringLiteral("SELECT COUNT(*) AS count FROM ") +
                                                   data_transfer::quoteIdentifier(table))
                                             .at(0)
                                             .at(0)
                                             .toInt();
        });
        preview.sectionCounts = DataTransferService::computeSectionCounts(tableCounts);
        preview.sectionsWithRows = sectionsWithRows(preview.sectionCounts);
        preview.canImport = true;
        if (validation.tables.contains(QStringLiteral("products")))
            preview.warnings << AppMessage{kProductSideTablesWarning};
    } catch (const std::exception& e) {
        preview.error = AppMessage{QStringLiteral("تعذر فحص قاعدة البيانات: %1"), {errorText(e)}};
    }
    return preview;
}

// Scans the package and checks everything but its rows' values, before
// anything is written.
void loadPackageFromJson(const QString& path, TransferPackage& package) {
    using data_transfer::MemberShape;
    using data_transfer::PackageTable;
    try {
        scanPackageFile(path, package);
        packageVersion(package.outline);
        packageCounts(package.outline);
        if (package.outline.tablesShape == MemberShape::notObject)
            throw notAnObject(QStringLiteral("tables"));
        for (const PackageTable& table : package.outline.tables) {
            if (table.shape == PackageTable::Shape::notList)
                throw data_transfer::packageTableFault(
                    kTableNotAsWritten, table.name, QStringLiteral("the rows of table %1 are not a list").arg(table.name));
            if (table.shape == PackageTable::Shape::rowNotObject)
                throw data_transfer::packageTableFault(
                    kTableNotAsWritten, table.name, QStringLiteral("a row of table %1 is not an object").arg(table.name));
        }
    } catch (const std::exception&) {
        refusePackage(std::current_exception(), path, PackageRead::scan);
    }
}

// The chosen sections' ids in section order, and their tables.
std::pair<QStringList, QSet<QString>> resolveSelection(const QSet<QString>& sectionIds) {
    QStringList ids;
    QSet<QString> tables;
    for (const DataSectionDefinition& section : DataTransferService::sections()) {
        if (!sectionIds.contains(section.id))
            continue;
        ids << section.id;
        for (const QString& table : section.tables)
            tables.insert(table);
    }
    return {ids, tables};
}

Json textList(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list)
        out.push_back(s.toStdString());
    return out;
}

// Removes the rows of the product side tables whose product is gone; how many.
qint64 dropRowsOfMissingProducts(AppDatabase& target, SqliteConnection& conn) {
    qint64 removed = 0;
    for (const char* table : kProductSideTables) {
        const QString name = QString::fromLatin1(table);
        removed +=
            conn.execute(QStringLiteral("DELETE FROM %1 WHERE product_id NOT IN (SELECT id FROM products)")
                             .arg(data_transfer::quoteIdentifier(name)));
        target.markChanged(name);
    }
    return removed;
}

// Replaces the chosen tables of `target` inside its current transaction and
// records, per table, how many rows the package held for it. Returns how many
// rows of the product side tables went with products that are gone.
// The rows a source holds for each table: how many, then each in turn.
struct RowSource {
    std::function<qint64(SqliteConnection&, const QString&)> count;
    std::function<void(SqliteConnection&, const QString&, const std::function<void(const Json&)>&)> visit;
};

RowSource rowsOfPackage(TransferPackage& package) {
    const auto find = [&package](const QString& table) -> const data_transfer::PackageTable* {
        if (package.outline.tablesShape != data_transfer::MemberShape::object)
            return nullptr;
        for (const data_transfer::PackageTable& entry : package.outline.tables)
            if (entry.name == table)
                return &entry;
        return nullptr;
    };
    return {.count = [find](SqliteConnection&,
                            const QString& table) { return find(table) ? find(table)->rows : qint64(0); },
            .visit =
                [find, &package](SqliteConnection&, const QString& table,
                                 const std::function<void(const Json&)>& visit) {
                    const data_transfer::PackageTable* entry = find(table);
                    if (!entry)
                        return;
                    // A row's own refusal passes as it is; anything else is
                    // the file, changed since it was scanned.
                    bool rowRefused = false;
                    try {
                        data_transfer::readPackageRows(package.file, *entry, [&](const Json& row) {
                            try {
                                visit(row);
                            } catch (...) {
                                rowRefused = true;
                                throw;
                            }
                        });
                    } catch (const std::exception&) {
                        if (rowRefused)
                            throw;
                        refusePackage(std::current_exception(), package.file.fileName(),
                                      PackageRead::rowsAfterScan);
                    }
                }};
}

// The one-time booking of the opening stock leaves a marker per company,
// which a package does not carry and a wiped company no longer holds. A
// company whose books post to its inventory account has had its stock booked
// already: without the marker the next sign-in would book all of it again.
void markStockAlreadyBooked(AppDatabase& target) {
    const auto companies = target.select(
        QStringLiteral("SELECT DISTINCT a.tenant_id FROM accounts a "
                       "JOIN transaction_lines l ON l.account_id = a.id "
                       "JOIN transactions t ON t.id = l.transaction_id "
                       "WHERE a.code = ? AND t.status = 'posted' AND a.tenant_id IS NOT NULL"),
        {SystemAccount::inventory.code});
    const QString now = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    for (const auto& company : companies) {
        const QString marker = inventoryLedgerMarkerKey(company.at(0).toText());
        if (!target.getSetting(marker))
            target.setSetting(marker, now);
    }
}

qint64 replaceTables(AppDatabase& target, const RowSource& rowsOf, const QSet<QString>& tables,
                     Json& importedCounts) {
    qint64 droppedSideRows = 0;
    target.withConnection([&](SqliteConnection& conn) {
        const QStringList& order = DataTransferService::transferTables();
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            if (!tables.contains(*it))
                continue;
            QString sql = QStringLiteral("DELETE FROM ") + data_transfer::quoteIdentifier(*it);
            if (*it == QStringLiteral("app_settings")) {
                // Only the settings a package carries are replaced: the rest
                // (this device's workspace, its language, the markers of
                // one-time work already done) stay as they were.
                const QStringList& keys = DataTransferService::transferableSettingsKeys();
                conn.execute(sql + QStringLiteral(" WHERE ") + data_transfer::carriedSettingsCondition(),
                             SqlArgs(keys.begin(), keys.end()));
            } else {
                conn.execute(sql);
            }
            target.markChanged(*it);
        }
        data_transfer::RowInserter inserter(conn);
        for (const QString& table : order) {
            if (!tables.contains(table))
                continue;
            importedCounts[table.toStdString()] = rowsOf.count(conn, table);
            try {
                rowsOf.visit(conn, table, [&](const Json& row) { inserter.insert(table, row); });
            } catch (const DatabaseError& e) {
                // A row the table's rules refuse (a missing value, a duplicate
                // key) is the package's fault; a full disk is not.
                if (e.primaryCode() != SQLITE_CONSTRAINT && e.primaryCode() != SQLITE_MISMATCH)
                    throw;
                throw data_transfer::packageTableFault(
                    QStringLiteral("تعذر استيراد الحزمة: بيانات «%1» فيها ناقصة أو غير صالحة."), table, e.message());
            }
        }
        if (tables.contains(QStringLiteral("products")))
            droppedSideRows = dropRowsOfMissingProducts(target, conn);
        if (!conn.select(QStringLiteral("PRAGMA main.foreign_key_check")).empty())
            throw AppMessageError({QStringLiteral("فشل التحقق من العلاقات المرجعية بعد الاستيراد.")});
    });
    markStockAlreadyBooked(target);
    return droppedSideRows;
}

// A database file's rows go straight from its working copy, attached to the
// target's connection, into the target: a large company is never held in
// memory whole. Returns the validation's warnings.
QList<AppMessage> importDatabaseRows(AppDatabase& target, const QString& path, const QSet<QString>& tables,
                                     Json& importedCounts, qint64& droppedSideRows) {
    const DatabaseValidationResult validation = DataTransferService::validateDatabaseFile(path);
    if (!validation.isValid)
        throw AppMessageError(
            validation.error.value_or(AppMessage{QStringLiteral("قاعدة البيانات غير صالحة للاستيراد.")}));
    const QString schema = QStringLiteral("transfer_source");
    const RowSource rowsOf{
        .count =
            [&](SqliteConnection& conn, const QString& table) {
                return validation.tables.contains(table)
                           ? data_transfer::countTransferTableRows(conn, table, schema)
                           : 0;
            },
        .visit =
            [&](SqliteConnection& conn, const QString& table, const std::function<void(const Json&)>& visit) {
                if (validation.tables.contains(table))
                    data_transfer::forEachTransferTableRow(conn, table, visit, schema);
            }};
    withCompanyCopyFile(path, [&](const QString& copy) {
        // Attached outside the transaction, as SQLite requires, and always detached again.
        target.withConnection([&](SqliteConnection& conn) {
            conn.execute(QStringLiteral("ATTACH DATABASE ? AS ") + data_transfer::quoteIdentifier(schema),
                         {copy});
        });
        try {
            target.transaction(
                [&] { droppedSideRows = replaceTables(target, rowsOf, tables, importedCounts); });
        } catch (...) {
            target.withConnection([&](SqliteConnection& conn) {
                conn.execute(QStringLiteral("DETACH DATABASE ") + data_transfer::quoteIdentifier(schema));
            });
            throw;
        }
        target.withConnection([&](SqliteConnection& conn) {
            conn.execute(QStringLiteral("DETACH DATABASE ") + data_transfer::quoteIdentifier(schema));
        });
    });
    return validation.warnings;
}

} // namespace data_transfer_import_detail

DataImportPreview DataTransferService::inspectImportSource(const QString& path) {
    using namespace data_transfer_import_detail;
    const QString suffix = suffixOf(path);
    if (suffix == QStringLiteral("json"))
        return inspectJsonPackage(path);
    if (suffix == QStringLiteral("db") || suffix == QStringLiteral("sqlite") ||
        suffix == QStringLiteral("sqlite3"))
        return inspectDatabaseFile(path);
    return DataImportPreview{.path = path,
                             .sourceType = QStringLiteral("unknown"),
                             .error = AppMessage{QStringLiteral("نوع الملف غير مدعوم.")}};
}

DatabaseValidationResult DataTransferService::validateDatabaseFile(const QString& path) {
    using namespace data_transfer_import_detail;
    DatabaseValidationResult result;
    if (!QFileInfo::exists(path)) {
        result.error = AppMessage{QStringLiteral("الملف غير موجود.")};
        return result;
    }
    try {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw FileAccessError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()), path);
        if (!QString::fromUtf8(file.read(16)).startsWith(QStringLiteral("SQLite format 3"))) {
            result.error = AppMessage{QStringLiteral("الملف ليس قاعدة بيانات SQLite صالحة.")};
            return result;
        }
        file.close();

        auto conn = openUntrustedDatabase(path);
        const int version =
            static_cast<int>(conn->select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt());
        const QSet<QString> tables = data_transfer::existingTables(*conn);
        const auto check = conn->select(QStringLiteral("PRAGMA integrity_check"));
        const QString integrity =
            check.empty() ? QString() : check.front()[QStringLiteral("integrity_check")].toText();
        const qint64 active = foreignTriggersAndViews(*conn);

        result.userVersion = version;
        result.tables = tables;
        if (version > AppDatabase::schemaVersion) {
            result.error =
                AppMessage{QStringLiteral("هذه النسخة الاحتياطية من إصدار أحدث من التطبيق الحالي.")};
            return result;
        }
        QStringList missing;
        for (const QString& table : kRequiredTables)
            if (!tables.contains(table))
                missing << table;
        if (!missing.isEmpty()) {
            result.error =
                AppMessage{QStringLiteral("قاعدة البيانات لا تحتوي على الجداول الأساسية المطلوبة: %1"),
                           {missing.join(QStringLiteral(", "))}};
            return result;
        }
        if (integrity != QStringLiteral("ok")) {
            result.error = AppMessage{QStringLiteral("فشل فحص سلامة قاعدة البيانات.")};
            return result;
        }
        // Triggers and views would run their own SQL while the copy is brought
        // up to date and read; a company file made by us has none.
        if (active > 0) {
            result.error = AppMessage{QStringLiteral(
                "قاعدة البيانات تحتوي على أوامر تلقائية (مشغّلات أو طرق عرض) لا يمكن استيرادها.")};
            return result;
        }
        result.isValid = true;
        if (version < AppDatabase::schemaVersion)
            result.warnings << AppMessage{
                QStringLiteral("سيتم ترقية قاعدة البيانات من الإصدار %1 إلى %2 عند فتحها."),
                {QString::number(version), QString::number(AppDatabase::schemaVersion)}};
        QStringList optionalMissing;
        for (const QString& table : transferTables())
            if (!tables.contains(table))
                optionalMissing << table;
        if (!optionalMissing.isEmpty())
            result.warnings << AppMessage{QStringLiteral("الملف لا يحتوي على بعض الجداول الاختيارية: %1"),
                                          {optionalMissing.join(QStringLiteral(", "))}};
    } catch (const std::exception& e) {
        result = DatabaseValidationResult{
            .error = AppMessage{QStringLiteral("تعذر قراءة قاعدة البيانات: %1"), {errorText(e)}}};
    }
    return result;
}

DataImportResult DataTransferService::importFromSource(const QSet<QString>& sectionIds, const QString& path,
                                                       AppDatabase& target) {
    using namespace data_transfer_import_detail;
    const auto selection = resolveSelection(sectionIds);
    const QStringList& selected = selection.first;
    const QSet<QString>& tables = selection.second;
    BackupTraceService::record(trace_events::importStarted, Json{{"sourcePath", path.toStdString()},
                                                                 {"selectedSections", textList(selected)}});
    Json importedCounts = Json::object();
    qint64 droppedSideRows = 0;
    QList<AppMessage> warnings;
    try {
        refuseWritesToReadOnlyCompany(target.path());
        if (suffixOf(path) == QStringLiteral("json")) {
            TransferPackage package;
            loadPackageFromJson(path, package);
            target.transaction([&] {
                droppedSideRows = replaceTables(target, rowsOfPackage(package), tables, importedCounts);
            });
        } else {
            warnings = importDatabaseRows(target, path, tables, importedCounts, droppedSideRows);
        }
    } catch (...) {
        BackupTraceService::recordError(trace_events::importFailed, std::current_exception(),
                                        Json{{"sourcePath", path.toStdString()},
                                             {"selectedSections", textList(selected)},
                                             {"importedTableCounts", importedCounts}});
        throw;
    }

    DataImportResult result;
    for (const auto& [table, count] : importedCounts.items())
        result.importedRows += count.get<qint64>();
    result.warnings = warnings;
    if (droppedSideRows > 0)
        result.warnings << AppMessage{
            QStringLiteral("حُذف %1 من الوحدات والباركودات وأسطر الجرد لأصناف لم تعد موجودة."),
            {QString::number(droppedSideRows)}};
    if (selected.size() < static_cast<qsizetype>(sections().size()))
        result.warnings << AppMessage{
            QStringLiteral("تم استيراد أقسام محددة فقط. تأكد أن البيانات المرجعية المطلوبة موجودة مسبقاً.")};
    BackupTraceService::record(
        trace_events::importCompleted,
        Json{{"sourcePath", path.toStdString()},
             {"selectedSections", textList(selected)},
             {"importedRowCount", result.importedRows},
             {"warnings", textList(inLanguage(result.warnings, QStringLiteral("ar")))}});
    return result;
}

} // namespace tamvoria
