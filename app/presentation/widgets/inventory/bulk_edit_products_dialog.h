// The bulk edit of products: the sale price (by one of five methods, with an
// optional rounding step), the category, the shelf location, the reorder level
// and the active flag of many products in one confirmed write. The price is
// previewed on the first three products. Quantities and costs never change here.
//
// States:
//   1. choosing: sections ticked on and off keep what was typed in them; Apply
//      is enabled while some ticked section makes a change;
//   2. confirming: a yes/no dialog; anything but its Apply button answers no;
//   3. busy: the write runs on the database worker as one transaction; the
//      check boxes, Cancel and Apply are disabled. Success closes the dialog
//      with the number changed; a failure shows why and returns to 1. A
//      dialog dismissed meanwhile does not stop the write.
#pragma once

#include "repositories/product_repository.h"

#include <QDialog>
#include <QFuture>
#include <QLocale>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace tamvoria {

class BusySpinner;
class FormField;
class ProviderContainer;
class ProviderSubscription;

class BulkEditProductsDialog final : public QDialog {
    Q_OBJECT
  public:
    enum class Section { price, category, shelf, reorderLevel, status };

    BulkEditProductsDialog(ProviderContainer& container, const QLocale& locale, std::vector<Product> products,
                           QWidget* parent);
    ~BulkEditProductsDialog() override;

    // The price change the ticked price section makes, if any.
    std::optional<BulkPriceChange> priceChange() const;
    bool hasChange() const;
    bool isBusy() const { return _busy; }
    // The preview lines under the price section, as shown ("..." last when cut).
    QStringList previewLines() const;
    // What Apply would write.
    BulkProductUpdate update() const;

    void setSectionTicked(Section section, bool ticked);
    // Apply, as its button does: confirmation first.
    void apply();

  signals:
    // The write ended: the count, or none after a failure.
    void applied(std::optional<int> changed);

  private:
    QString tr(const QString& text) const;
    QWidget* section(Section which, const QString& title, QWidget* fields);
    void refresh();
    void refreshSuggestions();
    void write();
    void setBusy(bool busy);

    ProviderContainer& _container;
    QLocale _locale;
    std::vector<Product> _products;
    std::vector<QCheckBox*> _ticks;
    std::vector<QWidget*> _sectionFields;
    QComboBox* _method = nullptr;
    FormField* _value = nullptr;
    QComboBox* _rounding = nullptr;
    QWidget* _preview = nullptr;
    FormField* _category = nullptr;
    QListWidget* _suggestions = nullptr;
    QStringList _categories;
    FormField* _shelf = nullptr;
    FormField* _reorder = nullptr;
    QButtonGroup* _status = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _apply = nullptr;
    BusySpinner* _applySpinner = nullptr;
    bool _busy = false;
    std::unique_ptr<ProviderSubscription> _categoriesSubscription;
};

// Opens the dialog over `parent` for the products; the future gives how many
// products changed, or none when the dialog was cancelled or dismissed. A role
// that may not edit the catalogue (cashier, viewer) gets a message and no dialog.
QFuture<std::optional<int>> showBulkEditProductsDialog(QWidget* parent, ProviderContainer& container,
                                                       const QLocale& locale, std::vector<Product> products);

} // namespace tamvoria
