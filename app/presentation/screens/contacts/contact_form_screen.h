// ContactFormScreen: a new contact (with an optional type, "customer" by
// default, and the previous-balance card) or the edit of one (loaded by id,
// with the active switch). From 1200 pixels: a toolbar (cancel, title, save),
// a form at most 900 wide with its fields in rows, and a bottom row; narrower:
// a title bar with back and save and one field per line (no country and no
// payment term there; their values are kept). A resize keeps every value.
//
// Saving (single flight: every save control is inert while it runs):
//   1. the checks under the fields; nothing else when one fails;
//   2. on the database worker: a new contact with its opening debt in one
//      transaction, or the edit;
//   3. the lists showing contacts and debts are asked to load again, the
//      message shows, and the form closes handing back the new id.
// A failure shows "خطأ: " + the reason and keeps the form and its values.
// Its cancel, its back arrow, a tab's close or going elsewhere over typed
// values asks first; the default keeps them.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/contacts/contact_form_values.h"
#include "providers/provider_container.h"

#include <QFuture>
#include <QWidget>

#include <map>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace tamvoria {

class BusySpinner;
class ContactTypeSelector;
class FollowedCompanyCurrency;
class LabelledField;
class PreviousBalanceCard;
class ToggleSwitch;
class TypedRecordWatch;

class ContactFormScreen final : public QWidget {
    Q_OBJECT
  public:
    ContactFormScreen(const ScreenContext& context, std::optional<QString> contactId, std::optional<QString> type,
                      QWidget* parent = nullptr);
    ~ContactFormScreen() override;

    bool isNew() const { return !_contactId; }
    bool isSaving() const { return _saving; }
    bool isDesktopLayout() const { return _desktop.value_or(false); }
    ContactFormInput input() const;
    const QString& chosenType() const { return _type; }
    void chooseType(const QString& type);
    LabelledField* field(const QString& key) const;
    PreviousBalanceCard* previousBalance() const { return _balance; }
    ContactTypeSelector* typeSelector() const { return _types; }
    // Unsaved while what it shows differs from what it opened with (or a loaded contact filled).
    TypedRecordWatch& typedWork() const { return *_watch; }
    // Runs the save unless one runs; finishes when it has ended.
    QFuture<void> save();

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildFields();
    void followLayout();
    void rebuildChrome();
    void rebuildBody();
    void refreshForType();
    void refreshSaving();
    void showErrors(const ContactFormErrors& errors);
    QFuture<void> load();
    QFuture<void> runSave();
    void close(const QVariant& result);
    void refreshListsAfterSave();

    ScreenContext _context;
    std::optional<QString> _contactId;
    TypedRecordWatch* _watch = nullptr;
    std::optional<Contact> _loaded;
    std::vector<ProviderSubscription> _subscriptions;
    std::optional<bool> _desktop;
    QString _type = QStringLiteral("customer");
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the credit limit and an old balance are in it
    bool _saving = false;

    QWidget* _top = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _parking = nullptr;
    ContactTypeSelector* _types = nullptr;
    std::map<QString, LabelledField*> _fields;
    QWidget* _priceLevelHolder = nullptr;
    QComboBox* _priceLevel = nullptr;
    PreviousBalanceCard* _balance = nullptr;
    QWidget* _activeRow = nullptr;
    QLabel* _activeLine = nullptr;
    ToggleSwitch* _active = nullptr;
    std::vector<QWidget*> _saveControls;
    QPushButton* _submit = nullptr;
    BusySpinner* _submitSpinner = nullptr;
};

} // namespace tamvoria
