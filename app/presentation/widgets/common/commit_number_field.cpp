// Reading and committing the number box.
#include "presentation/widgets/common/commit_number_field.h"

#include "core/config/currencies.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"

#include <QFocusEvent>

#include <cmath>

namespace tamvoria {

// Edits a number as text and reports it through a callback once editing ends. Enter and loss of
// focus both lead to commit, which compares the parsed text with _value; leaving the box after
// Enter therefore doesn't report the same number twice. setValue and setCurrency change what is
// shown without calling back.
CommitNumberField::CommitNumberField(double value, std::function<void(double)> onCommitted, QWidget* parent)
    : QLineEdit(parent), _value(value), _onCommitted(std::move(onCommitted)) {
    setObjectName(QStringLiteral("commitNumberField"));
    setFixedWidth(kWidth);
    setAlignment(Qt::AlignCenter);
    setPlaceholderText(QStringLiteral("0"));
    setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    setText(formatValue(value));
    connect(this, &QLineEdit::returnPressed, this, &CommitNumberField::commit);
}

void CommitNumberField::setCurrency(const QString& currency) {
    _currency = currency;
    if (!hasFocus())
        setText(formatValue(_value, _currency));
}

QString CommitNumberField::formatValue(double value, const QString& currency) {
    if (value == 0)
        return QString();
    if (!currency.isEmpty())
        return moneyAsTyped(currency, value);
    // Whole numbers below 1e15 fit qint64 and print all their digits; larger ones and fractions
    // take the shortest text that reads back as the same double.
    if (std::trunc(value) == value && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

void CommitNumberField::setValue(double value) {
    if (value == _value)
        return;
    _value = value;
    if (!hasFocus())
        setText(formatValue(value, _currency));
}

void CommitNumberField::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    commit();
}

void CommitNumberField::commit() {
    // Commas only group digits here: "1,250" is read as 1250.
    const QString typed = text().trimmed().remove(u',');
    // An emptied box means zero; text that is no number is a slip, not a zero.
    const std::optional<double> number =
        typed.isEmpty() ? std::optional<double>(0.0) : tryParseAmount(typed);
    if (!number) {
        setText(formatValue(_value, _currency));
        return;
    }
    if (*number == _value)
        return;
    // Stored before the callback, so a setValue with the same number from inside it returns at
    // once.
    _value = *number;
    if (_onCommitted)
        _onCommitted(*number);
}

} // namespace tamvoria
