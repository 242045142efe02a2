// ProductFormScreen: creates a product or a service, or edits one, at
// "/products/new" and "/products/:id/edit". One scrolling form holds the
// fields of the item type and the business type (extra fields, unit presets,
// a pharmacy's packaging or the sale units and barcodes of other shops); at
// 1200 px and wider a toolbar sits above that same form, so a change of width
// keeps everything typed. A new item also offers the multi-row entry, the
// spreadsheet import and its template.
//
// States:
//   1. loading (edit only): the stored item is read on the database worker;
//      the fields fill in when it arrives; a missing item leaves the defaults;
//   2. editing: nothing is written until Save;
//   3. saving: every check has passed and the one write job runs on the
//      worker; Save and the bulk actions are disabled until it ends. Success
//      closes the screen; a failure shows its message and keeps the input.
// Its cancel, a tab's close or going elsewhere over typed values asks first;
// the default keeps them.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/products/product_form_values.h"
#include "presentation/screens/products/product_units_state.h"
#include "providers/provider_container.h"

#include <QDate>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tamvoria {

class BusySpinner;
class FormField;
class ProductTypeCard;
class ProductUnitsSection;
class ToggleSwitch;
class TypedRecordWatch;
struct Account;
struct BusinessProfile;
struct Warehouse;

class ProductFormScreen final : public QWidget {
    Q_OBJECT
  public:
    ProductFormScreen(const ScreenContext& context, std::optional<QString> productId,
                      QWidget* parent = nullptr);
    ~ProductFormScreen() override;

    bool isEdit() const { return _productId.has_value(); }
    bool isSaving() const { return _saving; }
    bool isLoaded() const { return _loaded; }
    // The form as it reads now, fields included.
    ProductFormValues values() const;
    ProductUnitsState unitsState() const;
    bool desktopToolbarShown() const;
    // Unsaved while what it shows differs from what it opened with (or a loaded item filled).
    TypedRecordWatch& typedWork() const { return *_watch; }

    // Save, as the save buttons do.
    void save();

  signals:
    // The stored item has been read into the form (edit only).
    void loaded();
    // A save ended; true when the item was written.
    void saveEnded(bool saved);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    // ---- building (product_form_sections.cpp) ----
    QWidget* buildTitleBar();
    QWidget* buildToolbar();
    QWidget* buildTypeCards();
    QWidget* buildBasicInfo();
    QWidget* buildPrices();
    QWidget* buildPackaging();
    QWidget* buildStock();
    QWidget* buildExtraFields();
    QWidget* buildAccounts();
    FormField* field(const QString& label, const QString& objectName, QWidget* parent, int lines = 1);
    QWidget* heading(const QString& text, QWidget* parent);
    QComboBox* unitDropdown(const QString& objectName, QWidget* parent);

    // ---- state into widgets (product_form_screen.cpp) ----
    // Visibility, labels and choices that follow the state.
    void refresh();
    void applyLayout();
    void fillUnitDropdown(QComboBox* box, const QString& current);
    void setType(const QString& productType);
    void setTrackInventory(bool on);
    void showValues(const ProductFormValues& values);
    void showWarehouses();
    void showAccounts();
    void load();
    void chooseExpiryDate();
    // A typed expiry date: the error to show, none when it was taken (or the
    // box emptied, which keeps the date: the form offers no way to clear it).
    std::optional<QString> takeExpiryDate(const std::optional<QDate>& date);
    void scanBarcode();
    void close();
    QString tr(const QString& text) const;
    QString composed(const QStringList& words) const;
    bool isEnglish() const;
    QString factorLabel(const QString& unitLabel, const QString& tail, const QString& english) const;
    void message(const QString& text, bool error = false);
    bool isPharmacy() const;
    bool costLocked() const;

    // ---- saving (product_form_save.cpp) ----
    void setSaving(bool saving);
    void write(const ProductFormValues& values, const CollectedUnits& collected, const QString& tenantId);

    // ---- many items at once (product_form_bulk.cpp) ----
    void showManualBulkEntry();
    void startBulkImport();
    void saveImportTemplate();

    ScreenContext _context;
    std::optional<QString> _productId;
    TypedRecordWatch* _watch = nullptr;
    ProductFormValues _state;
    ProductFormValues _loadedValues;
    bool _loaded = false;
    bool _saving = false;
    bool _checking = false; // the barcode look-ups before a save
    bool _imported = false;
    std::vector<ProviderSubscription> _subscriptions;
    std::vector<Warehouse> _warehouses;
    bool _warehousesFailed = false;
    bool _warehousesLoading = true;
    std::vector<Account> _accounts;
    bool _accountsFailed = false;
    bool _accountsLoading = true;

    // Widgets.
    QWidget* _toolbar = nullptr;
    QWidget* _titleBar = nullptr;
    QLabel* _toolbarTitle = nullptr;
    QLabel* _titleLabel = nullptr;
    QToolButton* _saveButton = nullptr;
    BusySpinner* _saveSpinner = nullptr;
    QToolButton* _menuButton = nullptr;
    QPushButton* _toolbarSave = nullptr;
    BusySpinner* _toolbarSpinner = nullptr;
    std::vector<QPushButton*> _bulkButtons;
    QWidget* _typeCards = nullptr;
    ProductTypeCard* _productCard = nullptr;
    ProductTypeCard* _serviceCard = nullptr;
    FormField *_name = nullptr, *_nameAr = nullptr, *_genericName = nullptr, *_genericNameAr = nullptr;
    FormField *_code = nullptr, *_category = nullptr, *_description = nullptr;
    FormField *_salePrice = nullptr, *_cost = nullptr, *_wholesale = nullptr, *_minPrice = nullptr;
    FormField *_taxRate = nullptr, *_currency = nullptr;
    QLabel* _baseUnitLabel = nullptr;
    QComboBox* _baseUnit = nullptr;
    QWidget* _packaging = nullptr;
    QComboBox *_dispensingUnit = nullptr, *_packUnit = nullptr;
    FormField *_dispensingFactor = nullptr, *_dispensingPrice = nullptr, *_packFactor = nullptr,
              *_packPrice = nullptr;
    QWidget* _stockSection = nullptr;
    ToggleSwitch* _track = nullptr;
    QWidget* _trackedFields = nullptr;
    QComboBox* _warehouse = nullptr;
    QLabel* _warehouseState = nullptr;
    QProgressBar* _warehouseProgress = nullptr;
    FormField *_stockQuantity = nullptr, *_reorderLevel = nullptr, *_shelf = nullptr, *_barcode = nullptr;
    ProductUnitsSection* _units = nullptr;
    QWidget* _extraFields = nullptr;
    FormField *_expiry = nullptr, *_batch = nullptr, *_extra1 = nullptr, *_extra2 = nullptr;
    QComboBox *_revenueAccount = nullptr, *_expenseAccount = nullptr, *_inventoryAccount = nullptr;
    QLabel* _accountsState = nullptr;
    QProgressBar* _accountsProgress = nullptr;
    QWidget* _inventoryAccountRow = nullptr;
    FormField* _notes = nullptr;
};

} // namespace tamvoria
