// runSpreadsheetImport: the one way screens import a spreadsheet. It lets the
// user choose the file, inspects it behind a progress dialog, shows the
// preview, imports behind the same kind of dialog and reports the outcome.
// The inspection runs on a worker thread and the import on the database's
// worker, so the window stays responsive; the dialog keeps the user from
// starting anything else meanwhile.
#pragma once

#include "core/services/spreadsheet_import_service.h"
#include "presentation/widgets/snack_bar.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

namespace tamvoria {

class Clock;

// The calling screen: when it is gone the run shows nothing more on it.
struct SpreadsheetImportHost {
    QPointer<QWidget> screen;
    // The screen's message area; without one the message shows as a snack
    // bar over the screen's window.
    std::function<void(const ScreenMessage&)> showMessage{};
};

// What a run takes from the application's container.
struct SpreadsheetImportDependencies {
    AppDatabase& database;
    Clock& clock;
    FileDialogs& fileDialogs;
    std::function<std::optional<QString>()> currentTenantId;
    // The company's currency code, once it is loaded.
    std::function<QFuture<QString>()> companyCurrency;
    AccountRepository& accountRepository;
    ContactRepository& contactRepository;
    ProductRepository& productRepository;
    TransactionRepository& transactionRepository;
    StockService* stockService = nullptr;
    InventoryRepository* inventoryRepository = nullptr;
};

// The returned future finishes when the run has ended, whichever way.
// onImported runs after a successful import, even when the screen is gone.
QFuture<void> runSpreadsheetImport(const SpreadsheetImportHost& host,
                                   const SpreadsheetImportDependencies& container,
                                   const SpreadsheetImportTarget& target, std::function<void()> onImported);

// The texts of the run's messages, for the screens and their tests.
QString spreadsheetImportRefusal(const SpreadsheetImportPreview& preview);
QString spreadsheetImportSuccess(const SpreadsheetImportResult& result);
// An import that failed: the error, and for a failing row how many rows
// before it stay imported.
QString spreadsheetImportFailure(const std::exception_ptr& error);
// "صف واحد", "صفان", "3 صفوف", "11 صفاً", "100 صف".
QString arabicRowCount(int count);

} // namespace tamvoria
