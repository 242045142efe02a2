// The labelled form field: its parts and where the prefix, suffix and
// buttons sit inside the box in either reading direction.
#include "presentation/widgets/common/form_field.h"

#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/desktop_widgets.h"
#include "date_format/typed_date.h"
#include "decimal_utils/amount_parse.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace form_field_detail {
// Builds a labelled input around one of two editors, picked once in the constructor, and keeps its
// note, inner parts and date reading in step with it. Prefix, suffix and buttons are children of
// the one-line box; placeInside() positions them and reserves text margins, so a change to a part,
// a resize or a direction change must lead there. Help and error share one label through
// refreshNote(). For dates, user edits raise _dateTyped, and Enter, focus loss, opening the
// calendar or validate() lead to takeTypedDate(), which lowers it and settles the error.
constexpr int kInsidePadding = 12;
constexpr int kLineHeight = 22;
} // namespace form_field_detail

FormField::FormField(const QString& label, const QString& objectName, QWidget* parent, int lines)
    : QWidget(parent) {
    using namespace form_field_detail;
    setObjectName(objectName + QStringLiteral("Field"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    _label = styledLabel(label, TextStyle::labelLarge, this, QColor(), objectName + QStringLiteral("Label"));
    layout->addWidget(_label);
    if (lines > 1) {
        _multi = new QPlainTextEdit(this);
        _multi->setObjectName(objectName);
        _multi->setTabChangesFocus(true);
        // Three lines give 3 * 22 + 18 = 84 pixels.
        _multi->setFixedHeight(lines * kLineHeight + 18);
        // textChanged also fires for setPlainText(), so a multi-line field emits textEdited on
        // setText() too; the one-line box emits it only for the user's edits.
        connect(_multi, &QPlainTextEdit::textChanged, this,
                [this] { emit textEdited(_multi->toPlainText()); });
        layout->addWidget(_multi);
    } else {
        _line = new QLineEdit(this);
        _line->setObjectName(objectName);
        // The filter feeds placeInside() on resize and direction changes, and carries the keys and
        // focus changes of a date field.
        _line->installEventFilter(this);
        // Side by side on a phone: the box may be narrower than its text margins suggest.
        _line->setMinimumWidth(64);
        connect(_line, &QLineEdit::textEdited, this, &FormField::textEdited);
        layout->addWidget(_line);
    }
    _note = styledLabel(QString(), TextStyle::bodySmall, this, mutedTextColor(this),
                        objectName + QStringLiteral("Note"));
    _note->setMaximumHeight(QFontMetrics(_note->font()).lineSpacing() * 2 + 2);
    _note->hide();
    layout->addWidget(_note);
}

// Exactly one of _line and _multi is set, so the result is never null once the constructor has
// run.
QWidget* FormField::editor() const {
    return _line ? static_cast<QWidget*>(_line) : static_cast<QWidget*>(_multi);
}

QString FormField::text() const {
    return _line ? _line->text() : _multi->toPlainText();
}

void FormField::setText(const QString& text) {
    // Writing the same text again would reset the cursor and, in a multi-line box, emit textEdited
    // for no change.
    if (text == this->text())
        return;
    if (_line)
        _line->setText(text);
    else
        _multi->setPlainText(text);
}

void FormField::setLabel(const QString& label) {
    _label->setText(label);
}

QString FormField::label() const {
    return _label->text();
}

void FormField::setHint(const QString& hint) {
    if (_line)
        _line->setPlaceholderText(hint);
    else
        _multi->setPlaceholderText(hint);
}

void FormField::setHelpText(const QString& help) {
    _help = help;
    refreshNote();
}

void FormField::setErrorText(const QString& error) {
    _error = error;
    editor()->setProperty("error", !error.isEmpty());
    // Style sheet rules that select on a dynamic property are not re-evaluated when it changes;
    // unpolish and polish make the style read it again.
    editor()->style()->unpolish(editor());
    editor()->style()->polish(editor());
    refreshNote();
}

QString FormField::errorText() const {
    return _error;
}

bool FormField::validate() {
    // A date typed and not yet left is read now; a date that was not taken keeps its error.
    if (_date) {
        takeTypedDate();
        // The stored error decides, so a date refused earlier still fails here though nothing new
        // was typed. The validator is not consulted for a date field.
        return _error.isEmpty();
    }
    const auto error = _validator ? _validator(text()) : std::nullopt;
    setErrorText(error.value_or(QString()));
    // A validator must return nullopt for a good value: an empty string still counts as a failure,
    // but shows no note.
    return !error;
}

// The error wins over the help text, which stays in _help and comes back once the error is
// cleared.
void FormField::refreshNote() {
    const bool isError = !_error.isEmpty();
    _note->setText(isError ? _error : _help);
    setTextColor(_note, isError ? errorColor() : mutedTextColor(this));
    _note->setVisible(!_note->text().isEmpty());
}

void FormField::setPrefix(const QString& prefix) {
    if (!_line)
        return;
    if (!_prefix) {
        _prefix = new QLabel(_line);
        _prefix->setObjectName(_line->objectName() + QStringLiteral("Prefix"));
    }
    _prefix->setText(prefix);
    // An emptied prefix is hidden, not deleted, and placeInside() then reserves no room for it.
    _prefix->setVisible(!prefix.isEmpty());
    placeInside();
}

void FormField::setSuffix(const QString& suffix) {
    if (!_line)
        return;
    if (!_suffix) {
        _suffix = new QLabel(_line);
        _suffix->setObjectName(_line->objectName() + QStringLiteral("Suffix"));
    }
    _suffix->setText(suffix);
    _suffix->setVisible(!suffix.isEmpty());
    placeInside();
}

QToolButton* FormField::addTrailingButton(QToolButton* button) {
    // A multi-line field hands the button back untouched, still with its previous parent;
    // otherwise the button container takes it over.
    if (!_line)
        return button;
    if (!_buttons) {
        _buttons = new QWidget(_line);
        _buttonRow = new QHBoxLayout(_buttons);
        _buttonRow->setContentsMargins(0, 0, 0, 0);
        _buttonRow->setSpacing(0);
    }
    button->setParent(_buttons);
    button->setAutoRaise(true);
    button->setCursor(Qt::ArrowCursor);
    _buttonRow->addWidget(button);
    _buttons->adjustSize();
    placeInside();
    return button;
}

void FormField::setReadOnly(bool readOnly) {
    if (_line)
        _line->setReadOnly(readOnly);
    else
        _multi->setReadOnly(readOnly);
    const QColor fill = DesktopSurfaces::current().highest;
    const QString name = editor()->metaObject()->className();
    // The class selector keeps the fill on the editor itself, so labels and buttons inside the box
    // don't inherit it.
    editor()->setStyleSheet(readOnly ? QStringLiteral("%1 { background: %2; }").arg(name, fill.name())
                                     : QString());
}

bool FormField::isReadOnly() const {
    return _line ? _line->isReadOnly() : _multi->isReadOnly();
}

FormField::Validator FormField::amountOrBlank(const QLocale& locale) {
    // The locale is captured by value, so the validator may outlive the caller's.
    return [locale](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty() || tryParseAmount(text))
            return std::nullopt;
        return AppText::of(locale, QStringLiteral("رقم غير صالح"));
    };
}

void FormField::setNumeric(bool numeric) {
    editor()->setInputMethodHints(numeric ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    // Digits read left to right, so a box would push them to the far side of a
    // right-to-left form; they start where the form's text starts instead.
    if (_line)
        _line->setAlignment(
            Qt::AlignAbsolute | Qt::AlignVCenter |
            (numeric && _line->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
}

void FormField::setDateInput(DateInput input) {
    _date = std::move(input);
    // Digits and their marks, standing where the form's text starts, as numbers do;
    // but a day, not a number: the guard of the number fields leaves it alone.
    setNumeric(true);
    // Must follow setNumeric(), which sets the number hint that this replaces.
    editor()->setInputMethodHints(Qt::ImhDate);
    if (_line)
        connect(_line, &QLineEdit::textEdited, this, [this] { _dateTyped = true; });
}

bool FormField::dateKey(const QKeyEvent& key) {
    // The keypad's Enter carries KeypadModifier; masking it lets that key count as unmodified.
    const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    // With typed text pending, Enter only reads it and is consumed; the next Enter opens the
    // calendar.
    if (enter && _dateTyped) {
        takeTypedDate();
        return true;
    }
    const bool opens = (mods == Qt::AltModifier && (key.key() == Qt::Key_Down || key.key() == Qt::Key_Up)) ||
                       (mods == Qt::NoModifier && (key.key() == Qt::Key_F4 || enter));
    if (!opens)
        return false;
    openDateCalendar();
    return true;
}

void FormField::openDateCalendar() {
    if (!_date)
        return;
    takeTypedDate();
    if (_date->openCalendar)
        _date->openCalendar();
}

void FormField::takeTypedDate() {
    if (!_dateTyped)
        return;
    // Lowered before the callback runs, so a focus loss caused by it cannot read the same text
    // twice.
    _dateTyped = false;
    const QString typed = _line->text().trimmed();
    const std::optional<QDate> date = readTypedDate(typed);
    if (!typed.isEmpty() && !date) {
        setErrorText(_date->invalidText);
        return;
    }
    // An empty box reaches the callback as nullopt, while unreadable text has already returned
    // above.
    const std::optional<QString> error = _date->typed ? _date->typed(date) : std::nullopt;
    setErrorText(error.value_or(QString()));
}

bool FormField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _line &&
        (event->type() == QEvent::Resize || event->type() == QEvent::LayoutDirectionChange))
        placeInside();
    if (watched == _line && _date) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (dateKey(*static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::FocusIn: {
            // Reached by the keyboard, the date shown is all selected: typing replaces it.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Deferred until the box has finished its own focus handling; with _line as context,
            // the call is dropped if the box is destroyed first.
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                QTimer::singleShot(0, _line, [line = _line] { line->selectAll(); });
            break;
        }
        case QEvent::FocusOut:
            takeTypedDate();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FormField::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The read-only fill is a fixed colour in the style sheet, so a palette change needs it
    // written again.
    if (event->type() == QEvent::PaletteChange && isReadOnly())
        setReadOnly(true);
}

void FormField::placeInside() {
    using namespace form_field_detail;
    if (!_line)
        return;
    const bool rtl = _line->layoutDirection() == Qt::RightToLeft;
    const int height = _line->height();
    int leading = kInsidePadding / 2;
    int trailing = kInsidePadding / 2;
    // x of a part of width w placed `offset` from the leading or trailing edge.
    const auto xFrom = [&](bool fromLeading, int offset, int w) {
        // In a 200 wide box, a 30 wide part 4 from the trailing edge gets x = 200 - 4 - 30 = 166
        // left to right, and x = 4 right to left.
        const bool left = fromLeading != rtl;
        return left ? offset : _line->width() - offset - w;
    };
    // isHidden() rather than !isVisible(): before the window is shown no part is visible, yet its
    // room must already be reserved.
    if (_prefix && !_prefix->isHidden()) {
        _prefix->adjustSize();
        _prefix->move(xFrom(true, kInsidePadding, _prefix->width()), (height - _prefix->height()) / 2);
        leading = kInsidePadding + _prefix->width() - 4;
    }
    if (_buttons) {
        _buttons->adjustSize();
        _buttons->move(xFrom(false, 4, _buttons->width()), (height - _buttons->height()) / 2);
        trailing = 4 + _buttons->width() - 6;
    }
    if (_suffix && !_suffix->isHidden()) {
        _suffix->adjustSize();
        _suffix->move(xFrom(false, trailing + 6, _suffix->width()), (height - _suffix->height()) / 2);
        // With 30 wide buttons trailing is 4 + 30 - 6 = 28, so a 10 wide suffix sits 34 from the
        // edge, touching the buttons, and trailing becomes 44. Without buttons it starts at 6 + 6
        // = 12, the inside padding.
        trailing += 6 + _suffix->width();
    }
    // Text margins are physical left and right, so the two are swapped by hand for right to left.
    if (rtl)
        _line->setTextMargins(trailing, 0, leading, 0);
    else
        _line->setTextMargins(leading, 0, trailing, 0);
}

} // namespace tamvoria
