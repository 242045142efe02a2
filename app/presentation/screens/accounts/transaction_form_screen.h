// TransactionFormScreen: a hand-written journal entry of two or more lines,
// saved as a draft or saved and posted in one step (routes /transactions/new
// and, for a draft, /transactions/:id/edit, which loads the draft and saves
// it in place). One page for every width; its texts are fixed Arabic.
//
// States: editing -> saving (the three save controls disabled) -> back to
// editing with the error card on a refusal, or replaced by the entry's detail
// page on success (the way back then leads to the list).
// Going back or elsewhere over typed work asks first; the default keeps it.
// Invariants: never fewer than two lines; through the controls no line has
// both a debit and a credit above 0.
#pragma once

#include "presentation/router/route_pages.h"
#include "presentation/screens/accounts/transaction_form_rules.h"
#include "presentation/widgets/common/widget_declarations.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"
#include "tables/accounts.h"

#include <QDateTime>
#include <QWidget>

namespace tamvoria {

class BusyButton;
class FollowedCompanyCurrency;
class ScreenAppBar;
class TransactionLineCard;
class TypedRecordWatch;

class TransactionFormScreen final : public QWidget {
    Q_OBJECT
  public:
    TransactionFormScreen(const ScreenContext& context, std::optional<QString> transactionId,
                          QWidget* parent = nullptr);
    ~TransactionFormScreen() override;

    const std::vector<FormLine>& lines() const { return _lines; }
    QDateTime date() const { return _date; }
    bool isSaving() const { return _saving; }
    std::optional<QString> shownError() const { return _error; }
    // Unsaved while what it shows differs from what it opened with (or a loaded draft filled).
    TypedRecordWatch& typedWork() const { return *_watch; }

  private:
    void buildLines();
    void refreshTotals();
    void refreshSaveControls();
    void setError(const std::optional<QString>& error);
    void pickDate();
    void save(bool asDraft);
    void saved(const QString& id, bool asDraft);
    void fillFromDraft();

    ScreenContext _context;
    std::optional<QString> _editId;
    std::vector<ProviderSubscription> _subscriptions;
    std::unique_ptr<FollowedCompanyCurrency> _currency; // the totals are written in it

    QDateTime _date;
    QString _description;
    QString _reference;
    std::vector<FormLine> _lines;
    bool _saving = false;
    bool _editable = true; // false when the opened entry cannot be edited
    bool _filled = false;
    std::optional<QString> _error;
    AsyncValue<std::vector<Account>> _accounts;
    TypedRecordWatch* _watch = nullptr;

    ScreenAppBar* _header = nullptr;
    QToolButton* _headerSave = nullptr;
    QWidget* _errorCard = nullptr;
    QLabel* _errorText = nullptr;
    QPushButton* _dateButton = nullptr;
    QPlainTextEdit* _descriptionField = nullptr;
    QLineEdit* _referenceField = nullptr;
    QVBoxLayout* _lineList = nullptr;
    std::vector<TransactionLineCard*> _cards;
    QWidget* _totals = nullptr;
    QLabel* _totalDebit = nullptr;
    QLabel* _totalCredit = nullptr;
    QLabel* _balance = nullptr;
    QLabel* _balanceIcon = nullptr;
    QLabel* _difference = nullptr;
    BusyButton* _saveDraft = nullptr;
    BusyButton* _savePost = nullptr;
};

} // namespace tamvoria
