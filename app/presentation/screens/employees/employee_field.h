// EmployeeField: one labelled text box of the employee form and dialogs: the
// label above, the box, and under it a note that an error text replaces in
// the error colour. Checks run when the form or dialog asks, on saving.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace tamvoria {

class EmployeeField final : public QWidget {
    Q_OBJECT
  public:
    // objectName names the box; the error text under it is objectName + "Error".
    EmployeeField(const QString& label, const QString& objectName, QWidget* parent = nullptr);

    QLineEdit* edit() const { return _edit; }
    QString text() const;
    void setText(const QString& text);
    // Numbers: digits first on touch keyboards.
    void setNumeric();
    // Shown under the box while there is no error.
    void setNote(const QString& note);
    // Empty clears the error.
    void setError(const QString& error);
    QString error() const { return _error; }

  private:
    void refreshNote();

    QLabel* _label = nullptr;
    QLineEdit* _edit = nullptr;
    QLabel* _under = nullptr;
    QString _note;
    QString _error;
};

} // namespace tamvoria
