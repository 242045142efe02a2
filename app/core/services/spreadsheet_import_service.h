// SpreadsheetImportService: contacts, products with stock and opening balances
// taken from a user's xlsx or CSV file. A file is inspected first (recognised
// and missing columns, a sample) and imported after the user confirmed it.
// The import writes row by row through the repositories and services, so rows
// imported before a failure stay; it runs on the database worker (call it
// inside AppDatabase::run), the inspection on any thread.
#pragma once

#include "core/localization/app_message.h"
#include "core/services/spreadsheet_import_targets.h"
#include "core/utils/app_errors.h"

#include <QFuture>
#include <QHash>

#include <functional>

namespace tamvoria {

class AccountRepository;
class AppDatabase;
class Clock;
class ContactRepository;
class FileDialogs;
class InventoryRepository;
class ProductRepository;
class StockService;
class TransactionRepository;
struct Account;
struct AccountType;
struct Journal;
struct Product;

struct SpreadsheetImportPreview {
    QString path;
    int rowCount = 0;
    QStringList recognizedColumns;
    QStringList missingColumns;
    // Headers of the file no column is read from: named before anything is
    // imported, so a column under an unknown header is never lost unseen.
    QStringList unreadHeaders;
    std::vector<std::pair<QString, QString>> columnLabels; // (column, Arabic label)
    std::vector<QHash<QString, QString>> sampleRows;       // column -> trimmed, non-empty text

    bool canImport() const { return rowCount > 0 && missingColumns.isEmpty(); }
};

struct SpreadsheetImportResult {
    int created = 0;
    int updated = 0;
    int skipped = 0;
    // What became of single rows (skipped, left unchanged, stock moved), in row order.
    QList<AppMessage> messages;
};

// An import ended by the failure of one row: the rows imported before it
// stay (`importedBefore` of them, created or updated); `failure` is what the
// row raised, worded for the person as any error is.
// Its own text is the failure's.
class SpreadsheetImportStopped : public AppException {
  public:
    SpreadsheetImportStopped(std::exception_ptr failure, int importedBefore)
        : AppException(errorText(failure)), _failure(std::move(failure)), _importedBefore(importedBefore) {}
    const std::exception_ptr& failure() const { return _failure; }
    int importedBefore() const { return _importedBefore; }

  private:
    std::exception_ptr _failure;
    int _importedBefore;
};

// What an import writes through. The stock service and inventory repository
// are needed only for product rows that carry stock.
struct SpreadsheetImportServices {
    AppDatabase& database;
    Clock& clock;
    StockService* stockService = nullptr;
    InventoryRepository* inventoryRepository = nullptr;
    std::optional<QString> defaultCurrency{};
    AccountRepository& accountRepository;
    ContactRepository& contactRepository;
    ProductRepository& productRepository;
    TransactionRepository& transactionRepository;
};

class SpreadsheetImportService {
  public:
    explicit SpreadsheetImportService(const SpreadsheetImportServices& services);

    // The open dialog for one spreadsheet; none when cancelled.
    static QFuture<std::optional<QString>> pickSpreadsheetFile(FileDialogs& dialogs);
    // A path ending in ".csv" (any case) as CSV, anything else as xlsx.
    static SpreadsheetSheet readSheet(const QString& path);

    // Reads the file and writes nothing.
    SpreadsheetImportPreview inspectFile(const QString& path, const SpreadsheetImportTarget& target) const;
    SpreadsheetImportResult importFile(const QString& path, const SpreadsheetImportTarget& target,
                                       const QString& tenantId);
    // The products import on rows already read.
    SpreadsheetImportResult importProductRows(const std::vector<SpreadsheetRow>& rows,
                                              const QString& tenantId);

    static std::vector<QHash<QString, QString>> buildSampleRows(const SpreadsheetImportTarget& target,
                                                                const std::vector<SpreadsheetRow>& rows,
                                                                const QStringList& recognizedColumns);

    // ---- templates ----
    // Asks where to save; none (and nothing written) when cancelled.
    static QFuture<std::optional<QString>> saveTemplate(FileDialogs& dialogs,
                                                        const SpreadsheetImportTarget& target);
    static QString templateFileName(const SpreadsheetImportTarget& target);
    // The template workbook's bytes.
    static QByteArray templateWorkbook(const SpreadsheetImportTarget& target);

    // ---- opening-balance rules ----
    static std::optional<QString> parseAccountTypeCode(const std::optional<QString>& text);
    // "debit" or "credit": an explicit side wins; else the normal side for an
    // amount of 0 or more, the other side for a negative one.
    static QString resolveBalanceSide(const QString& normalBalance, const std::optional<QString>& sideText,
                                      double amount);
    // Prefix by type ("AST", "LIA", "EQT", "REV", "EXP", else "ACC") and the
    // first number whose code (lower-cased) is not a key of the table.
    static QString generateImportedAccountCode(const QString& accountTypeCode,
                                               const QHash<QString, Account>& accountsByCode);
    // The reference every opening-balance import entry carries.
    static QString openingImportReference();

  private:
    SpreadsheetImportResult _importContacts(const std::vector<SpreadsheetRow>& rows, const QString& tenantId);
    SpreadsheetImportResult _importProducts(const std::vector<SpreadsheetRow>& rows, const QString& tenantId);
    SpreadsheetImportResult _importOpeningBalances(const QString& path, const QString& tenantId);
    void _moveStockTo(const Product& product, QList<AppMessage>& messages, int rowNumber, double quantity);
    Journal _ensureOpeningJournal(const QString& tenantId);
    Account _ensureOpeningEquityAccount(const QHash<QString, AccountType>& accountTypesByCode,
                                        QHash<QString, Account>& accountsByCode, const QString& tenantId);
    // Runs importRow on every row in order, a batch of rows per database
    // transaction; a failing row ends the import with the rows before it kept.
    // A row the tables refuse ends it with that row's refusal worded for a
    // person (spreadsheetRowRefusal). With `kept` (the rows' result so far),
    // the failure is raised as SpreadsheetImportStopped, which says how many
    // rows stay imported.
    void _eachRowCommitted(const SpreadsheetImportTarget& target, size_t rowCount,
                           const SpreadsheetImportResult* kept, const std::function<void(size_t)>& importRow);

    SpreadsheetImportServices _services;
};

} // namespace tamvoria
