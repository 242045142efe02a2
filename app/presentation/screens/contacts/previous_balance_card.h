// The previous-balance card of a new contact: the switch, then (while on) the
// side (a drop-down for a contact that is both, a line otherwise), the amount
// in the company's currency, its description, the opening date (1 Jan 2000 to
// today; until a day is picked it keeps the time the form opened) and the
// optional due date (from the opening date to 3650 days ahead), each picked
// through the date picker of the container.
#pragma once

#include "presentation/screens/contacts/contact_form_values.h"

#include <QFrame>
#include <QLocale>

class QComboBox;
class QLabel;
class QToolButton;

namespace tamvoria {

class Clock;
class DatePicker;
class LabelledField;
class ToggleSwitch;

class PreviousBalanceCard final : public QFrame {
    Q_OBJECT
  public:
    PreviousBalanceCard(DatePicker& picker, const Clock& clock, const QLocale& locale, QWidget* parent = nullptr);

    // The form's chosen type changed: the side follows it (not for "both").
    void setContactType(const QString& type);
    const PreviousBalanceInput& input();
    void setAmountError(const std::optional<QString>& error);
    void setCurrencySymbol(const QString& symbol);

    ToggleSwitch* toggle() const { return _switch; }
    void setEnabledSwitch(bool on);
    void pickOpeningDate();
    void pickDueDate();
    void clearDueDate();

  private:
    void refresh();

    DatePicker& _picker;
    const Clock& _clock;
    QLocale _locale;
    QString _type = QStringLiteral("customer");
    PreviousBalanceInput _input;

    ToggleSwitch* _switch = nullptr;
    QWidget* _body = nullptr;
    QWidget* _sideChoice = nullptr;
    QComboBox* _side = nullptr;
    QLabel* _sideLine = nullptr;
    LabelledField* _amount = nullptr;
    LabelledField* _description = nullptr;
    QLabel* _openingText = nullptr;
    QLabel* _dueText = nullptr;
    QToolButton* _dueClear = nullptr;
};

} // namespace tamvoria
