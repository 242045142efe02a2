// The PIN field's mask, length and digit check.
#include "presentation/widgets/common/pin_field.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace tamvoria {

QLineEdit* pinField(int maxLength, const QString& objectName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setMaxLength(maxLength);
    field->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    // ASCII digits only: a validator refuses every other character however it arrives.
    field->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(maxLength)), field));
    return field;
}

} // namespace tamvoria
