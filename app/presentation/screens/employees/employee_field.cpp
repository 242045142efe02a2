// The labelled text box of the employee screens.
#include "presentation/screens/employees/employee_field.h"

#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace tamvoria {

// One name gives three: "salary" names the box, "salaryField" this widget and "salaryError" the
// line under it.
EmployeeField::EmployeeField(const QString& label, const QString& objectName, QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName + QStringLiteral("Field"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    _label = styledLabel(label, TextStyle::labelLarge, this);
    column->addWidget(_label);
    _edit = new QLineEdit(this);
    _edit->setObjectName(objectName);
    _edit->setMinimumHeight(40);
    column->addWidget(_edit);
    _under =
        styledLabel(QString(), TextStyle::bodySmall, this, QColor(), objectName + QStringLiteral("Error"));
    // A hidden label takes no room in the column, so the field is shorter until there is a note or
    // an error.
    _under->hide();
    column->addWidget(_under);
}

QString EmployeeField::text() const {
    return _edit->text();
}

void EmployeeField::setText(const QString& text) {
    _edit->setText(text);
}

void EmployeeField::setNumeric() {
    // This is only a hint to the keyboard; letters can still be entered, so the caller has to
    // check the text.
    _edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
}

void EmployeeField::setNote(const QString& note) {
    _note = note;
    refreshNote();
}

void EmployeeField::setError(const QString& error) {
    _error = error;
    _edit->setProperty("error", !error.isEmpty());
    // Changing the property does not restyle the box by itself; it has to be polished again for
    // style rules on "error" to apply.
    _edit->style()->unpolish(_edit);
    _edit->style()->polish(_edit);
    refreshNote();
}

void EmployeeField::refreshNote() {
    // The error wins, but the note is kept and returns once the error is cleared.
    const QString shown = _error.isEmpty() ? _note : _error;
    _under->setText(shown);
    setTextColor(_under, _error.isEmpty() ? mutedTextColor(this) : errorColor());
    _under->setVisible(!shown.isEmpty());
}

} // namespace tamvoria
