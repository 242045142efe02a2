// ProductBulkEntryDialog: many products typed in one grid, one per row
// (name, Arabic name, code, barcode, sale price, cost and, when the form
// tracks stock, the opening quantity); every other attribute comes from the
// product form at the moment of saving. "Save all" checks the rows, then
// looks for codes and barcodes used twice (among the rows, then in the
// catalogue), then creates every row in one transaction behind a progress
// dialog that blocks the window. A failure creates nothing and keeps the rows.
// Closing it any way (its cancel, Escape, a press outside, the window's
// close) while rows hold something typed asks first; the default answer keeps them.
#pragma once

#include "presentation/screens/products/product_bulk_drafts.h"

#include <QDialog>
#include <QLocale>

#include <functional>

class QPushButton;
class QTableWidget;

namespace tamvoria {

class ProviderContainer;

class ProductBulkEntryDialog final : public QDialog {
    Q_OBJECT
  public:
    struct Setup {
        ProviderContainer& container;
        QLocale locale;
        // The product form's values when the rows are saved.
        std::function<ProductFormValues()> formValues;
        // The opening quantity column, for a stock good that tracks stock.
        bool quantityColumn = false;
    };

    ProductBulkEntryDialog(Setup setup, QWidget* parent);

    // How many products the last successful save created (the dialog's result).
    int created() const { return _created; }
    int rowCount() const;
    QTableWidget* table() const { return _table; }
    // The rows as typed.
    std::vector<BulkProductDraft> drafts() const;

    void addRow();
    void removeRow(int row);
    // "Save all", as its button does.
    void saveAll();

    static constexpr int kStartRows = 5;

  public slots:
    void reject() override;

  signals:
    // A save ended: true once the products were created.
    void saveEnded(bool created);

  private:
    QString tr(const QString& text) const;
    void message(const QString& text, bool error = false);
    void proceedWithSave();
    void create(const std::vector<NumberedDraft>& rows, const QString& tenantId);
    void refreshRemoveButtons();
    void setBusy(bool busy);

    Setup _setup;
    QTableWidget* _table = nullptr;
    QPushButton* _saveButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    bool _busy = false;
    bool _asking = false; // whether the typed rows may go
    int _created = 0;
};

// The table columns, in order; the quantity column only in tracked stock mode.
enum class BulkEntryColumn { number, name, nameAr, code, barcode, salePrice, cost, quantity, remove };

} // namespace tamvoria
