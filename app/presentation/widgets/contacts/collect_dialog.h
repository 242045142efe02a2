// The collection dialog: one amount received from a contact against its open
// receivable debts (collect), or paid to it against its open payables (pay),
// in one currency at a time, spread oldest first by the collection service.
//
// States:
//   1. loading: the open totals per currency (those above 0.0005) and the
//      company currency; a spinner, no confirm button (also while no company
//      is signed in);
//   2. shown: a currency chosen (the company's when it has a total, else the
//      first), its open total prefilled as a plain number (1500, 12.500), the
//      day's rate prefilled for a foreign currency;
//   3. saving: cancel and confirm disabled, Enter ignored, not dismissible;
//      success closes the dialog with the green message, a refusal goes back
//      to 2 with the reason under the amount.
// Whatever finishes after the dialog closed changes nothing on screen.
#pragma once

#include "presentation/router/route_pages.h"
#include "services/collection_service.h"
#include "tables/contacts.h"

#include <QFuture>
#include <QObject>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvoria {

class AppDialog;
class BusySpinner;
class ChipGroup;

class CollectDialog final : public QObject {
    Q_OBJECT
  public:
    // The dialog over `over`'s window; it deletes itself when closed.
    CollectDialog(const ScreenContext& context, QWidget* over, Contact contact, QString debtType);

    AppDialog* dialog() const { return _dialog; }
    bool isLoaded() const { return _loaded; }
    bool isSaving() const { return _saving; }
    bool isReceivable() const { return _debtType == u"receivable"; }
    const std::vector<CurrencyTotal>& openTotals() const { return _totals; }
    std::optional<QString> selectedCurrency() const { return _selected; }
    QLineEdit* amountField() const { return _amount; }
    QLineEdit* rateField() const { return _rate; }
    QString errorText() const;
    const QString& paymentMethod() const { return _method; }
    void chooseMethod(const QString& method);
    // Selects a currency of the totals (as its segment does).
    QFuture<void> selectCurrency(QString currency);
    // As the confirm button and Enter do.
    void confirm();

    // "تم التحصيل ✓ — 3 دين (منها 2 فاتورة)".
    static QString resultText(bool receivable, const std::vector<AppliedPayment>& applied, const QLocale& locale);

  private:
    void buildShell();
    void rebuildContent();
    QFuture<void> load();
    QFuture<void> runConfirm();
    double owed() const;
    bool isForeign() const;
    void setError(const std::optional<QString>& error);
    void refreshSaving();

    ScreenContext _context;
    QPointer<QWidget> _over;
    Contact _contact;
    QString _debtType;
    QPointer<AppDialog> _dialog;
    QWidget* _content = nullptr;
    QLineEdit* _amount = nullptr;
    QLineEdit* _rate = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _cancel = nullptr;
    QPushButton* _confirm = nullptr;
    BusySpinner* _confirmSpinner = nullptr;

    bool _loaded = false;
    bool _saving = false;
    QString _companyCurrency = QStringLiteral("SDG");
    std::vector<CurrencyTotal> _totals;
    std::optional<QString> _selected;
    QString _method = QStringLiteral("cash");
    std::optional<QString> _errorText;
};

// Opens the dialog; returns at once. `debtType` "receivable" collects, "payable" pays.
CollectDialog* showCollectDialog(const ScreenContext& context, QWidget* over, const Contact& contact,
                                 const QString& debtType = QStringLiteral("receivable"));

} // namespace tamvoria
