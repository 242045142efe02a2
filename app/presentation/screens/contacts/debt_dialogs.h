// The debts screen's dialogs. Each checks its fields (messages under them),
// saves once at a time on the database worker, asks the debt lists and totals
// to load again, and closes; a failure keeps the dialog and its values and
// shows "خطأ: " + the reason.
//   - a new debt by hand: contact, type, origin (old balance, cash, bank),
//     amount in the company currency, description, debt date, optional due
//     date (a cancelled picker clears it);
//   - a quick contact: name, phone, type ("عميل ومورد" by default; "مورد" is
//     stored as "vendor", so it is listed and counted with the suppliers);
//   - a payment on one debt: through its invoice when an invoice owns it (the
//     patient's share or the insurer's claim as the target), else by hand; up
//     to what remains, prefilled with the currency's decimals.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/provider_container.h"
#include "repositories/debt_list_queries.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tamvoria {

class AppDialog;
class LabelledField;

// What the three dialogs share: the card, the busy flag, the error message.
class DebtDialogBase : public QObject {
    Q_OBJECT
  public:
    AppDialog* dialog() const { return _dialog; }
    bool isSaving() const { return _saving; }
    QPushButton* saveButton() const { return _save; }
    // Runs the save unless one runs (or one has closed the dialog).
    QFuture<void> save();

  protected:
    virtual QFuture<void> runSave() = 0;
    DebtDialogBase(const ScreenContext& context, QWidget* over, const QString& objectName, const QString& title,
                   const QString& saveText);
    void setSaving(bool saving);
    void fail(std::exception_ptr error);
    void finish(const QString& message = QString());
    // The column of the dialog's fields, in the dialog's body.
    QVBoxLayout* formColumn();
    // What the dialog shows as it opens, against which closing it asks
    // (AppDialog's Escape, cancel or press outside) once something differs.
    void watchTyped(std::function<QVariant()> values);

    ScreenContext _context;
    QPointer<QWidget> _over;
    QPointer<AppDialog> _dialog;
    QPushButton* _save = nullptr;
    bool _saving = false;
};

class AddDebtDialog final : public DebtDialogBase {
    Q_OBJECT
  public:
    AddDebtDialog(const ScreenContext& context, QWidget* over, const QString& debtType);

    QComboBox* contactChoice() const { return _contact; }
    QComboBox* typeChoice() const { return _type; }
    QComboBox* originChoice() const { return _origin; }
    LabelledField* amount() const { return _amount; }
    LabelledField* description() const { return _description; }
    const QDateTime& debtDate() const { return _debtDate; }
    const std::optional<QDateTime>& dueDate() const { return _dueDate; }
    void pickDebtDate();
    void pickDueDate();

  private:
    void fillContacts();
    void refreshOrigins();
    void refreshDates();
    QFuture<void> runSave() override;

    std::vector<ProviderSubscription> _subscriptions;
    QWidget* _contactArea = nullptr;
    QComboBox* _contact = nullptr;
    QLabel* _contactError = nullptr;
    QComboBox* _type = nullptr;
    QComboBox* _origin = nullptr;
    LabelledField* _amount = nullptr;
    LabelledField* _description = nullptr;
    QLabel* _debtDateText = nullptr;
    QLabel* _dueDateText = nullptr;
    QDateTime _debtDate;
    std::optional<QDateTime> _dueDate;
};

class QuickContactDialog final : public DebtDialogBase {
    Q_OBJECT
  public:
    QuickContactDialog(const ScreenContext& context, QWidget* over);

    LabelledField* name() const { return _name; }
    LabelledField* phone() const { return _phone; }
    QComboBox* typeChoice() const { return _type; }

  private:
    QFuture<void> runSave() override;

    LabelledField* _name = nullptr;
    LabelledField* _phone = nullptr;
    QComboBox* _type = nullptr;
};

class RecordPaymentDialog final : public DebtDialogBase {
    Q_OBJECT
  public:
    RecordPaymentDialog(const ScreenContext& context, QWidget* over, DebtListRow row);

    LabelledField* amount() const { return _amount; }
    LabelledField* notes() const { return _notes; }
    QComboBox* methodChoice() const { return _method; }

    // The remaining amount as the field starts: as a person types it, at the currency's decimals.
    static QString prefillText(const Debt& debt);

  private:
    QFuture<void> runSave() override;

    DebtListRow _row;
    LabelledField* _amount = nullptr;
    LabelledField* _notes = nullptr;
    QComboBox* _method = nullptr;
};

AddDebtDialog* showAddDebtDialog(const ScreenContext& context, QWidget* over, const QString& debtType);
QuickContactDialog* showQuickContactDialog(const ScreenContext& context, QWidget* over);
RecordPaymentDialog* showRecordPaymentDialog(const ScreenContext& context, QWidget* over, const DebtListRow& row);

} // namespace tamvoria
