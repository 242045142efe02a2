// The quick expense dialog: an amount, what it was spent on (one of the eight
// fixed categories or one of the company's own expense accounts), paid from
// the cash box or the bank, and a note; saved as one posted entry. After a
// save the dialog closes and the window beneath shows "تم تسجيل المصروف ✓"
// with "تراجع", which reverses the entry once. The point of sale and the
// dashboard open it through showExpenseDialog.
//
// States: editing -> saving (both buttons disabled, Enter ignored) -> closed
// on success, or editing again with the error under the amount.
#pragma once

#include "providers/provider_container.h"
#include "services/expense_service.h"
#include "tables/accounts.h"

#include <QDialog>
#include <QFuture>
#include <QPointer>

class QLabel;

namespace tamvoria {

class BusyButton;
class ChipGroup;
class FormField;
class TypedRecordWatch;

class ExpenseDialog final : public QDialog {
    Q_OBJECT
  public:
    // `screen`: the screen that opened it, which the message after a save
    // leaves with.
    ExpenseDialog(ProviderContainer& container, QWidget* parent, QWidget* screen = nullptr);

    bool isSaving() const { return _saving; }
    // The chip chosen: a category's code, or "account:" and an account id.
    QString chosenKey() const;
    ExpensePaidFrom paidFrom() const { return _paidFrom; }
    void save();

  public slots:
    // Escape, the cancel button or a press outside over a typed amount or
    // note asks first; the default keeps them.
    void reject() override;

  private:
    void loadCustomAccounts();
    void refreshChips();
    void fitHeight();
    void recorded(const QString& entryId);

    ProviderContainer& _container;
    QPointer<QWidget> _screen;
    SystemAccount _category;
    std::optional<Account> _custom;
    std::vector<Account> _customAccounts;
    ExpensePaidFrom _paidFrom = ExpensePaidFrom::cash;
    bool _saving = false;
    TypedRecordWatch* _typed = nullptr;

    FormField* _amount = nullptr;
    FormField* _note = nullptr;
    ChipGroup* _chips = nullptr;
    ChipGroup* _paidFromChoice = nullptr;
    QPushButton* _cancel = nullptr;
    BusyButton* _save = nullptr;
};

// Opens the dialog window-modal over the window of `parent`; the future ends
// when the dialog closes.
QFuture<void> showExpenseDialog(QWidget* parent, ProviderContainer& container);

} // namespace tamvoria
