// The product form's three ways to add many items: the multi-row entry, the
// spreadsheet import (after which the form closes) and its template.
#include "core/localization/app_text.h"
#include "core/services/spreadsheet_import_targets.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "presentation/screens/products/product_bulk_entry_dialog.h"
#include "presentation/screens/products/product_form_screen.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/import/spreadsheet_import_flow.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/transaction_repository.h"
#include "services/stock_service.h"

namespace tamvoria {

// Opens the entry dialog and returns at once; the outcome arrives through finished. Whether there
// is a quantity column is settled here, while the other form values are read again through the
// callback when the rows are saved.
void ProductFormScreen::showManualBulkEntry() {
    auto* dialog = new ProductBulkEntryDialog({.container = _context.container,
                                               .locale = _context.locale,
                                               .formValues = [this] { return values(); },
                                               .quantityColumn = values().tracksStock()},
                                              this);
    // Deletion on close is deferred, so the finished handler can still ask the dialog for its
    // count.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QDialog::finished, this, [this, dialog](int result) {
        // A cancelled dialog says nothing; only an accepted one with at least one created product
        // reports its number.
        if (result == QDialog::Accepted && dialog->created() > 0)
            message(tr(QStringLiteral("تم إنشاء")) + QStringLiteral(" ") +
                    QString::number(dialog->created()) + QStringLiteral(" ") +
                    tr(QStringLiteral("صنف/خدمة بنجاح")));
    });
    dialog->open();
}

// Starts the import and returns while it is still running, so whatever the run calls later must
// cope with a form that has been closed in the meantime.
void ProductFormScreen::startBulkImport() {
    ProviderContainer& c = _context.container;
    // The services stay alive until the run ends, whatever the container does meanwhile.
    auto db = holdValue(c, databaseProvider);
    auto clock = holdValue(c, clockProvider);
    auto dialogs = holdValue(c, fileDialogsProvider);
    auto accounts = holdValue(c, accountRepositoryProvider);
    auto contacts = holdValue(c, contactRepositoryProvider);
    auto products = holdValue(c, productRepositoryProvider);
    auto transactions = holdValue(c, transactionRepositoryProvider);
    auto stock = holdValue(c, stockServiceProvider);
    auto inventory = holdValue(c, inventoryRepositoryProvider);
    // The currency is copied now, so the import gets the one chosen at the start without going
    // back to the form.
    const QString currency = _state.currency;
    // Cleared before each run; otherwise a flag left from an earlier import would close the form
    // after a run that imported nothing.
    _imported = false;
    const SpreadsheetImportDependencies deps{
        .database = *db,
        .clock = *clock,
        .fileDialogs = *dialogs,
        .currentTenantId = [&c, guard = QPointer<QWidget>(this)]() -> std::optional<QString> {
            // The company is looked up at each call, not fixed at the start. Once the form is gone
            // the guard is null, and the answer is no company, without touching the container.
            return guard ? c.read(currentTenantIdProvider) : std::nullopt;
        },
        .companyCurrency = [currency] { return QtFuture::makeReadyFuture(currency); },
        .accountRepository = *accounts,
        .contactRepository = *contacts,
        .productRepository = *products,
        .transactionRepository = *transactions,
        .stockService = stock.get(),
        .inventoryRepository = inventory.get()};
    QFuture<void> done = runSpreadsheetImport({.screen = this}, deps, SpreadsheetImportTarget::products(),
                                              [guard = QPointer<ProductFormScreen>(this)] {
                                                  // The callback may come after the form was closed,
                                                  // so it sets the flag only through the guard.
                                                  if (guard)
                                                      guard->_imported = true;
                                              });
    // Held until the run ends, even when the form closes first.
    done.then([keep = std::make_tuple(db, clock, dialogs, accounts, contacts, products, transactions, stock,
                                      inventory)] {});
    done.then(this, [this] {
        // The flag tells a run that imported from one that ended without doing so; in the second
        // case the form stays open with its values.
        if (_imported)
            close();
    });
}

void ProductFormScreen::saveImportTemplate() {
    auto dialogs = holdValue(_context.container, fileDialogsProvider);
    // The continuation also captures dialogs, which keeps the file dialog service alive until the
    // save has ended.
    SpreadsheetImportService::saveTemplate(*dialogs, SpreadsheetImportTarget::products())
        .then(this, [this, dialogs](QFuture<std::optional<QString>> done) {
            try {
                // Without a path there is nothing to report, so no message appears. The path is
                // isolated as left-to-right text so that it keeps its order inside the Arabic
                // sentence.
                if (const std::optional<QString> path = done.result())
                    message(QStringLiteral("تم حفظ القالب في: ") + ltrIsolated(*path));
            } catch (const std::exception& e) {
                message(friendlyError(e), true);
            }
        });
}

} // namespace tamvoria
