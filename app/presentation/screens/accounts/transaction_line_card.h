// One line of the journal-entry form as a card: "سطر n", a delete button while
// the form has more than two lines, the account choice (a thin progress bar
// while the accounts load, the error sentence when they fail), debit and
// credit side by side, each usable only while the other is exactly 0, and the
// line's own description. The card reports what is typed; the form keeps the
// line and tells the card which side to lock.
#pragma once

#include "presentation/screens/accounts/transaction_form_rules.h"
#include "providers/async_value.h"
#include "tables/accounts.h"

#include <QFrame>
#include <QLocale>

class QComboBox;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace tamvoria {

class TransactionLineCard final : public QFrame {
    Q_OBJECT
  public:
    // `currency` is the company's: the amounts are written at its decimals.
    TransactionLineCard(int index, const FormLine& line, bool removable, const QString& currency,
                        const QLocale& locale, QWidget* parent = nullptr);

    void setAccounts(const AsyncValue<std::vector<Account>>& accounts);
    // The company's currency read after the card was made: the hints follow it.
    void setCurrency(const QString& currency);
    // "اختر الحساب" under the choice, or nothing.
    void showAccountMissing(bool missing);
    // Debit usable only while credit is 0, and the other way round.
    void lockSides(const FormLine& line);

    QComboBox* accountChoice() const { return _account; }

  signals:
    void accountChosen(const QString& accountId);
    void debitTyped(double amount);
    void creditTyped(double amount);
    void descriptionTyped(const std::optional<QString>& description);
    void removeRequested();

  private:
    QLocale _locale;
    QString _accountId;
    QWidget* _accountHolder = nullptr;
    QVBoxLayout* _accountLayout = nullptr;
    QComboBox* _account = nullptr;
    QLabel* _accountMissing = nullptr;
    QLineEdit* _debit = nullptr;
    QLineEdit* _credit = nullptr;
};

} // namespace tamvoria
