// The parts of the spreadsheet import that every target shares: choosing and
// reading the file, the inspection before an import, the dispatch to the
// importer of a target and the batched commits of an import's rows.
#include "core/services/spreadsheet_import_service.h"

#include "core/platform/file_dialogs.h"
#include "core/services/backup_service.h"
#include "core/services/csv_sheet_reader.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/file_save.h"
#include "database/app_database.h"

namespace tamvoria {

namespace spreadsheet_import_detail {

// Limits the rows looked at, not the samples returned.
constexpr int kSampleRows = 20;
// Rows committed together: a commit per row would cost a disk flush per row,
// and an import of many thousand rows would take minutes. A failing row still
// ends the import with every row before it kept.
constexpr size_t kRowsPerCommit = 1000;

} // namespace spreadsheet_import_detail

SpreadsheetImportService::SpreadsheetImportService(const SpreadsheetImportServices& services)
    : _services(services) {}

// The two extensions offered are the two kinds of file readSheet tells apart.
QFuture<std::optional<QString>> SpreadsheetImportService::pickSpreadsheetFile(FileDialogs& dialogs) {
    return chooseOpenPath(dialogs,
                          {{QStringLiteral("Spreadsheet"), {QStringLiteral("xlsx"), QStringLiteral("csv")}}});
}

SpreadsheetSheet SpreadsheetImportService::readSheet(const QString& path) {
    // The path is lower-cased for the test, so ".CSV" counts too. Any other extension goes to the
    // Excel reader.
    if (path.toLower().endsWith(QStringLiteral(".csv")))
        return readCsvSheet(path);
    return readExcelSheet(path);
}

std::vector<QHash<QString, QString>>
SpreadsheetImportService::buildSampleRows(const SpreadsheetImportTarget& target,
                                          const std::vector<SpreadsheetRow>& rows,
                                          const QStringList& recognizedColumns) {
    std::vector<QHash<QString, QString>> samples;
    if (rows.empty() || recognizedColumns.isEmpty())
        return samples;
    // The aliases are worked out once per column, not once per row, and stay index for index with
    // recognizedColumns.
    std::vector<SpreadsheetAliases> aliases;
    for (const QString& column : recognizedColumns)
        aliases.push_back(spreadsheetAliasesFor(target, column));
    const size_t count = std::min(rows.size(), static_cast<size_t>(spreadsheet_import_detail::kSampleRows));
    for (size_t r = 0; r < count; ++r) {
        QHash<QString, QString> sample;
        // Samples are keyed by the target's column name, not by the file's header. A blank cell
        // adds no entry, so a sample may lack some of the columns.
        for (qsizetype c = 0; c < recognizedColumns.size(); ++c)
            if (auto text = readSpreadsheetTrimmed(rows[r], aliases[static_cast<size_t>(c)]))
                sample.insert(recognizedColumns[c], *text);
        // A row with nothing in the recognized columns is left out and no later row takes its
        // place, so fewer than 20 samples can come back from a longer file.
        if (!sample.isEmpty())
            samples.push_back(std::move(sample));
    }
    return samples;
}

// Reads the sheet and reports what an import would recognize, without starting one: columns found,
// headers not read, columns missing, and the first rows as samples.
SpreadsheetImportPreview SpreadsheetImportService::inspectFile(const QString& path,
                                                               const SpreadsheetImportTarget& target) const {
    const SpreadsheetSheet sheet = readSheet(path);
    SpreadsheetImportPreview preview;
    preview.path = path;
    preview.recognizedColumns = recognizedSpreadsheetColumns(target, sheet.headers);
    preview.unreadHeaders = unreadSpreadsheetHeaders(target, sheet.headers);
    for (const QString& required : target.requiredColumns)
        if (!preview.recognizedColumns.contains(required))
            preview.missingColumns << required;
    // An opening balance can name its account by code or by either name. One of the three columns
    // is enough, so the group is tested together and reported as a single missing entry.
    if (target == SpreadsheetImportTarget::openingBalances() &&
        !preview.recognizedColumns.contains(QStringLiteral("account_code")) &&
        !preview.recognizedColumns.contains(QStringLiteral("account_name_en")) &&
        !preview.recognizedColumns.contains(QStringLiteral("account_name_ar")))
        preview.missingColumns << QStringLiteral("account_code/account_name");
    // Counts the sheet's data rows in full, although the samples come from the first 20.
    preview.rowCount = static_cast<int>(sheet.rows.size());
    preview.columnLabels = spreadsheetColumnLabels(target);
    preview.sampleRows = buildSampleRows(target, sheet.rows, preview.recognizedColumns);
    return preview;
}

SpreadsheetImportResult SpreadsheetImportService::importFile(const QString& path,
                                                             const SpreadsheetImportTarget& target,
                                                             const QString& tenantId) {
    // Comes before the file is read and before an importer runs, so the check precedes the
    // import's first write.
    refuseWritesToReadOnlyCompany(_services.database.path());
    if (target == SpreadsheetImportTarget::contacts())
        return _importContacts(readSheet(path).rows, tenantId);
    if (target == SpreadsheetImportTarget::products())
        return _importProducts(readSheet(path).rows, tenantId);
    // This importer is given the path and not the rows, unlike the two above.
    if (target == SpreadsheetImportTarget::openingBalances())
        return _importOpeningBalances(path, tenantId);
    // Reached by a target that matches none of the three, before its file has been read.
    throwUnsupportedImportTarget(target);
}

SpreadsheetImportResult SpreadsheetImportService::importProductRows(const std::vector<SpreadsheetRow>& rows,
                                                                    const QString& tenantId) {
    // Callers with rows in hand do not pass through importFile, so the check is repeated here.
    refuseWritesToReadOnlyCompany(_services.database.path());
    return _importProducts(rows, tenantId);
}

// Runs importRow for the indexes from 0 up in batches, one transaction to a batch. 2500 rows make
// the batches 0 to 999, 1000 to 1999 and 2000 to 2499. The kept pointer may be null; otherwise it
// must point at the counters importRow updates, because they are read after a failure.
void SpreadsheetImportService::_eachRowCommitted(const SpreadsheetImportTarget& target, size_t rowCount,
                                                 const SpreadsheetImportResult* kept,
                                                 const std::function<void(size_t)>& importRow) {
    using spreadsheet_import_detail::kRowsPerCommit;
    for (size_t start = 0; start < rowCount; start += kRowsPerCommit) {
        const size_t end = std::min(rowCount, start + kRowsPerCommit);
        // A row's exception is held here instead of leaving the transaction's callback. The
        // callback then returns normally and the batch's earlier rows are committed; letting the
        // exception through would put them at risk of a rollback.
        std::exception_ptr failure;
        try {
            _services.database.transaction([&] {
                // The failure test ends the batch at the first bad row. If index 1500 fails, 1000
                // to 1499 are kept and 1501 is not tried.
                for (size_t i = start; i < end && !failure; ++i) {
                    try {
                        importRow(i);
                    } catch (const InvalidDataError& e) {
                        // The tables' own text names the whole row and its
                        // fields in code: the log keeps it, the person reads
                        // the row's number and the field's label.
                        const int rowNumber = static_cast<int>(i) + 2;
                        AppLogger::w(QStringLiteral("Spreadsheet import: row %1 refused").arg(rowNumber), e);
                        // Replaces the table's error with a message for the person, after the
                        // original has gone to the log.
                        failure = std::make_exception_ptr(
                            AppMessageError(spreadsheetRowRefusal(target, rowNumber, e)));
                    } catch (...) {
                        // Each service call rolled its own writes back; the rows before stay.
                        failure = std::current_exception();
                    }
                }
            });
        } catch (...) {
            // With no failed row, the error came from the transaction itself and goes on to the
            // caller. If a row had failed as well, that first cause is the one reported below.
            if (!failure)
                throw;
        }
        // Thrown after the transaction has ended, so that the error does not undo the batch. The
        // number passed on is rows created plus updated; skipped rows are not in it.
        if (failure && kept)
            throw SpreadsheetImportStopped(failure, kept->created + kept->updated);
        // Without counters the row's own exception goes on unchanged. Either way the loop ends,
        // and later batches are not started.
        if (failure)
            std::rethrow_exception(failure);
    }
}

} // namespace tamvoria
