// FormField: one labelled input of a form. The label above, a one-line or a
// multi-line text box with its hint, an optional prefix and suffix text inside
// the box and optional buttons at its trailing end, and under it a help text
// of up to two lines, which an error text replaces in the error colour. A
// read-only field is drawn filled. Validation runs only when the form asks
// (validate()), as the forms check their fields on saving. A date field
// (setDateInput) takes a typed date and opens its calendar by the keyboard.
#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QHBoxLayout;
class QKeyEvent;
class QLocale;
class QToolButton;

namespace tamvoria {

class FormField final : public QWidget {
    Q_OBJECT
  public:
    // The error text of a value, none when it is fine.
    using Validator = std::function<std::optional<QString>(const QString& text)>;

    // lines > 1 makes a multi-line box that high. objectName names the text
    // box; the field itself is objectName + "Field".
    FormField(const QString& label, const QString& objectName, QWidget* parent = nullptr, int lines = 1);

    QString text() const;
    void setText(const QString& text);
    void setLabel(const QString& label);
    QString label() const;
    void setHint(const QString& hint);
    // Shown under the box while there is no error; empty hides it.
    void setHelpText(const QString& help);
    void setPrefix(const QString& prefix);
    void setSuffix(const QString& suffix);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // A button inside the box at its trailing end.
    QToolButton* addTrailingButton(QToolButton* button);
    // Numbers: the box takes digits first (touch keyboards show numbers).
    void setNumeric(bool numeric);

    // A date, as a person gives it by the keyboard: the box takes a date
    // typed as year, month and day (readTypedDate), and Alt+Down, F4, or
    // Enter on the date shown open the calendar (`openCalendar`, which the
    // field's own button and a click may call too). A date typed and left
    // (Enter, Tab, a click elsewhere) goes to `typed` (none for an emptied
    // box), which answers the error to show, if any; text that names no day
    // shows `invalidText`. Text the person did not type is never read.
    // validate() reads a date typed and not yet left, and fails while the
    // date typed was not taken.
    struct DateInput {
        std::function<void()> openCalendar;
        std::function<std::optional<QString>(const std::optional<QDate>& date)> typed;
        QString invalidText;
    };
    void setDateInput(DateInput input);
    // Opens the date's calendar on the date the box holds: a date typed and
    // not yet read is taken first, so the calendar starts on it and its Enter
    // keeps it.
    void openDateCalendar();

    void setValidator(Validator validator) { _validator = std::move(validator); }
    // A money field that may stay empty: anything else must read as an amount
    // (Arabic-Indic digits too, no exponent), else "رقم غير صالح".
    static Validator amountOrBlank(const QLocale& locale);
    // Runs the validator and shows its error (or clears it); true when valid.
    bool validate();
    void setErrorText(const QString& error);
    QString errorText() const;

    // The one-line box (null for a multi-line field) and the multi-line one.
    QLineEdit* lineEdit() const { return _line; }
    QPlainTextEdit* textEdit() const { return _multi; }
    QWidget* editor() const;

  signals:
    void textEdited(const QString& text);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void placeInside();
    void refreshNote();
    bool dateKey(const QKeyEvent& key);
    void takeTypedDate();

    QLabel* _label = nullptr;
    QLineEdit* _line = nullptr;
    QPlainTextEdit* _multi = nullptr;
    QLabel* _prefix = nullptr;
    QLabel* _suffix = nullptr;
    QWidget* _buttons = nullptr;
    QHBoxLayout* _buttonRow = nullptr;
    QLabel* _note = nullptr;
    QString _help;
    QString _error;
    Validator _validator;
    std::optional<DateInput> _date;
    bool _dateTyped = false; // the person typed into the date box since it was last read
};

} // namespace tamvoria
