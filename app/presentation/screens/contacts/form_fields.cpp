// Labelled inputs and rows of them.
#include "presentation/screens/contacts/form_fields.h"

#include "core/theme/app_fonts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace tamvoria {

// Builds the labelled inputs of the contact forms and the helper rows and heading around them. The
// constructor makes exactly one of _line and _multi, chosen by the line count, and the text
// methods below branch on _line to reach whichever exists. The suffix and the error label are
// created hidden and appear once setSuffix or setError gives them something to show. Edits are
// reported through the single signal edited(), whichever input is inside.
LabelledField::LabelledField(const QString& objectName, const QString& label, const QString& hint, int lines,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(objectName);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    _label = styledLabel(label, TextStyle::labelLarge, this, QColor(), QStringLiteral("fieldLabel"));
    col->addWidget(_label);
    auto* row = new QHBoxLayout();
    row->setSpacing(6);
    if (lines > 1) {
        _multi = new QPlainTextEdit(this);
        _multi->setObjectName(QStringLiteral("fieldInput"));
        _multi->setPlaceholderText(hint);
        // Without this, Tab would type a tab character into the text instead of moving on to the
        // next field.
        _multi->setTabChangesFocus(true);
        const int lineHeight = _multi->fontMetrics().lineSpacing();
        // Twenty pixels are added to the height of the text lines: with a line spacing of 18, two
        // lines give 18 * 2 + 20 = 56.
        _multi->setFixedHeight(lineHeight * lines + 20);
        // textChanged also fires when the code sets the text, so setText() on a multi-line field
        // emits edited() if the text changes.
        connect(_multi, &QPlainTextEdit::textChanged, this, &LabelledField::edited);
        row->addWidget(_multi, 1);
    } else {
        _line = new QLineEdit(this);
        _line->setObjectName(QStringLiteral("fieldInput"));
        _line->setPlaceholderText(hint);
        // textEdited fires for the user's typing but not for QLineEdit::setText, so filling a
        // single-line field from code emits nothing.
        connect(_line, &QLineEdit::textEdited, this, &LabelledField::edited);
        row->addWidget(_line, 1);
    }
    _suffix = styledLabel(QString(), TextStyle::bodyMedium, this, mutedTextColor(this), QStringLiteral("fieldSuffix"));
    _suffix->setWordWrap(false);
    _suffix->hide();
    row->addWidget(_suffix);
    col->addLayout(row);
    _error = styledLabel(QString(), TextStyle::bodySmall, this, errorColor(), QStringLiteral("fieldError"));
    _error->hide();
    col->addWidget(_error);
}

QWidget* LabelledField::input() const {
    return _line ? static_cast<QWidget*>(_line) : _multi;
}

QString LabelledField::text() const {
    return _line ? _line->text() : _multi->toPlainText();
}

void LabelledField::setText(const QString& text) {
    if (_line)
        _line->setText(text);
    else
        _multi->setPlainText(text);
}

void LabelledField::setLabel(const QString& label) {
    _label->setText(label);
}

void LabelledField::setHint(const QString& hint) {
    if (_line)
        _line->setPlaceholderText(hint);
    else
        _multi->setPlaceholderText(hint);
}

void LabelledField::setSuffix(const QString& suffix) {
    _suffix->setText(suffix);
    _suffix->setVisible(!suffix.isEmpty());
}

void LabelledField::setError(const std::optional<QString>& error) {
    _error->setText(error.value_or(QString()));
    // Visibility follows the optional and not its text: an empty string still counts as an error,
    // and only nullopt clears it.
    _error->setVisible(error.has_value());
}

std::optional<QString> LabelledField::error() const {
    // isVisibleTo(this) ignores whether the field itself is on screen, so an error set on a hidden
    // page is still reported. isVisible() would lose it there.
    return _error->isVisibleTo(this) ? std::optional<QString>(_error->text()) : std::nullopt;
}

// The value label is created here and handed back through value, which must not be null. The
// caller fills the label later; the row owns it, so the pointer is good only while the row lives.
TappableFrame* dateRow(AppIcon icon, const QString& title, const QString& name, QLabel** value, QWidget* parent) {
    auto* row = new TappableFrame(parent);
    row->setObjectName(name);
    row->setCursor(Qt::PointingHandCursor);
    row->setFocusPolicy(Qt::StrongFocus);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 8, 4, 8);
    layout->addWidget(iconLabel(icon, 20, mutedTextColor(row), row));
    auto* titleLabel = styledLabel(title, TextStyle::bodyMedium, row);
    titleLabel->setWordWrap(false);
    layout->addWidget(titleLabel);
    layout->addStretch(1);
    *value = styledLabel(QString(), TextStyle::bodyMedium, row, QColor(), QStringLiteral("dateValue"));
    (*value)->setWordWrap(false);
    layout->addWidget(*value);
    return row;
}

QWidget* fieldRow(const std::vector<std::pair<QWidget*, int>>& fields, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    for (const auto& [field, flex] : fields) {
        field->setParent(row);
        // Top alignment keeps the inputs level when one field grows by its error message. The
        // widths still follow the factors: 2 and 1 share the row as two thirds and one third.
        layout->addWidget(field, flex, Qt::AlignTop);
    }
    return row;
}

QLabel* sectionHeading(const QString& text, QWidget* parent) {
    auto* label = styledLabel(text, TextStyle::titleSmall, parent, primaryColor(parent), QStringLiteral("sectionHeading"));
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    label->setFont(f);
    return label;
}

} // namespace tamvoria
