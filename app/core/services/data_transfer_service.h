// DataTransferService: moves chosen parts of a company between installations.
// The export writes a JSON data package of twenty business tables; the import
// reads such a package or a whole company database file and replaces, table
// by table, the sections the user picked, in one transaction.
//
// Inspection and validation never raise: they return a record with the
// reason, worded for the screen to show in its language. The export's writing and the import raise to their
// caller. All of it is plain synchronous code for a worker thread, except the two dialogs.
#pragma once

#include "core/clock.h"
#include "core/localization/app_message.h"

#include <QFuture>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <optional>

namespace tamvoria {

class AppDatabase;
class FileDialogs;

struct DataSectionDefinition {
    QString id;
    QString title;
    QString description;
    QStringList tables;
};

struct DataImportPreview {
    QString path;
    QString sourceType; // "json", "database" or "unknown"
    int schemaVersion = 0;
    std::map<QString, qint64> sectionCounts; // all five sections when the source could be read
    QSet<QString> sectionsWithRows;
    QList<AppMessage> warnings;
    bool canImport = false;
    std::optional<AppMessage> error;
};

struct DatabaseValidationResult {
    bool isValid = false;
    int userVersion = 0;
    QSet<QString> tables;
    QList<AppMessage> warnings;
    std::optional<AppMessage> error;
};

// A package written: where it went and how many rows each section holds.
struct DataPackageExport {
    QString path;
    std::map<QString, qint64> sectionCounts; // all five sections
    bool operator==(const DataPackageExport&) const = default;
};

struct DataImportResult {
    qint64 importedRows = 0;
    QList<AppMessage> warnings;
};

class DataTransferService {
  public:
    DataTransferService() = delete;

    // The twenty tables a package carries, in export and insert order.
    static const QStringList& transferTables();
    // The five sections, in the order the import dialog lists them.
    static const std::vector<DataSectionDefinition>& sections();
    // The app_settings keys a package carries.
    static const QStringList& transferableSettingsKeys();
    // What a company holds that no package carries, as the user knows it
    // (Arabic): an import leaves these parts of the target as they are.
    static const QStringList& partsLeftOut();

    // ---- export ----
    // "tamvoria_export_" + yyyyMMdd_HHmm + ".json".
    static QString suggestedFileName(const QDateTime& at);
    // Asks where to save, then writes the package on the database's worker.
    // The saved path with the section counts, or none when the user cancelled
    // the dialog.
    static QFuture<std::optional<DataPackageExport>> exportDataPackage(AppDatabase& db,
                                                                       const std::optional<QString>& appVersion,
                                                                       FileDialogs& dialogs,
                                                                       const Clock& clock = systemClock());
    // Writes the package to `path` (a file beside it, renamed when complete)
    // and returns the path; `sectionCounts`, when given, receives the
    // package's "sections".
    static QString writeDataPackage(AppDatabase& db, const QString& path,
                                    const std::optional<QString>& appVersion,
                                    const Clock& clock = systemClock(),
                                    std::map<QString, qint64>* sectionCounts = nullptr);
    // The package, read as one consistent snapshot.
    static nlohmann::ordered_json buildPackageFromDatabase(AppDatabase& db,
                                                           const std::optional<QString>& appVersion,
                                                           const Clock& clock = systemClock());
    // Section id -> sum of the given table counts, for all five sections.
    static std::map<QString, qint64> computeSectionCounts(const std::map<QString, qint64>& tableCounts);

    // ---- import ----
    // The chosen file, or none when cancelled.
    static QFuture<std::optional<QString>> pickImportFile(FileDialogs& dialogs);
    static DataImportPreview inspectImportSource(const QString& path);
    static DatabaseValidationResult validateDatabaseFile(const QString& path);
    // Replaces the chosen sections of `target` with the source's rows.
    static DataImportResult importFromSource(const QSet<QString>& sectionIds, const QString& path,
                                             AppDatabase& target);
};

} // namespace tamvoria
