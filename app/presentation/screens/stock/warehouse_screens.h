// The warehouse screens: the list at "/warehouses" (the default first, then
// by name; inactive ones are not listed), the new and the edit form, and the
// detail with the items held and their value. Apart from three titles, their
// texts read the same in both languages.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "tables/warehouses.h"

#include <QWidget>

#include <optional>

class QCheckBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;

namespace tamvoria {

class BusySpinner;
class FollowedCompanyCurrency;
class FollowedListPages;
class FormField;
class TypedRecordWatch;
template <class Row> class FollowedList;
template <class Row, class Key> class KeyedListModel;
template <class T> class AsyncValue;
struct WarehouseItemRow;

class WarehousesScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit WarehousesScreen(const ScreenContext& context, QWidget* parent = nullptr);
    ~WarehousesScreen() override;

    std::vector<Warehouse> shownWarehouses() const;

  signals:
    void listShown();

  private:
    void show(const AsyncValue<std::vector<Warehouse>>& value);

    ScreenContext _context;
    std::vector<ProviderSubscription> _subscriptions;
    KeyedListModel<Warehouse, QString>* _model = nullptr;
    FollowedListPages* _body = nullptr;
    QPushButton* _fab = nullptr;
};

// The new form (no id) and the edit form (the warehouse's id).
class WarehouseFormScreen final : public QWidget {
    Q_OBJECT
  public:
    WarehouseFormScreen(const ScreenContext& context, std::optional<QString> warehouseId,
                        QWidget* parent = nullptr);
    ~WarehouseFormScreen() override;

    bool isEdit() const { return _id.has_value(); }
    bool isFilled() const { return _filled; }
    bool isSaving() const { return _saving; }
    // Save, as its button does: the form's rules first.
    void save();

  signals:
    void shown();
    // The write ended: true when it was made.
    void saveEnded(bool saved);

  private:
    QWidget* buildForm();
    void fill(const Warehouse& warehouse);
    bool validate();
    void setSaving(bool saving);
    void ended(bool saved, const QString& message);

    ScreenContext _context;
    std::optional<QString> _id;
    bool _filled = false;
    bool _saving = false;
    TypedRecordWatch* _typed = nullptr; // going back or elsewhere over a typed change asks
    std::vector<ProviderSubscription> _subscriptions;
    QStackedWidget* _pages = nullptr;
    QLabel* _error = nullptr;
    FormField* _code = nullptr;
    FormField* _name = nullptr;
    FormField* _nameAr = nullptr;
    FormField* _address = nullptr;
    FormField* _phone = nullptr;
    QCheckBox* _isDefault = nullptr;
    QCheckBox* _isActive = nullptr;
    QPushButton* _saveButton = nullptr;
    BusySpinner* _spinner = nullptr;
};

class WarehouseDetailScreen final : public QWidget {
    Q_OBJECT
  public:
    WarehouseDetailScreen(const ScreenContext& context, const QString& warehouseId,
                          QWidget* parent = nullptr);
    ~WarehouseDetailScreen() override;

    int itemCount() const;
    bool itemsLoaded() const;

  signals:
    void shown();
    void figuresChanged();

  private:
    void show(const AsyncValue<std::optional<Warehouse>>& value);
    void refreshFigures();

    ScreenContext _context;
    QString _id;
    std::vector<ProviderSubscription> _subscriptions;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the total value is written in it
    std::optional<Warehouse> _warehouse;
    FollowedList<WarehouseItemRow>* _items = nullptr;
    QStackedWidget* _pages = nullptr;
    QLabel* _title = nullptr;
    QLabel* _error = nullptr;
    QWidget* _header = nullptr;
    QLabel* _itemCount = nullptr;
    QLabel* _totalValue = nullptr;
    QListView* _list = nullptr;
    QLabel* _noItems = nullptr;
};

} // namespace tamvoria
