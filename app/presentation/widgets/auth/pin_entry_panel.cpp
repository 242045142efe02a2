// The PIN entry and its single-flight submission.
#include "presentation/widgets/auth/pin_entry_panel.h"

#include "core/localization/app_text.h"
#include "core/services/pin_attempt_guard.h"
#include "core/theme/theme_colors.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "presentation/widgets/common/pin_field.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

// Lays out the panel and wires both ways of submitting, the button and Enter in the field, to
// submit(). That hands the typed PIN to the check set by setCheck(), locks the input through
// setChecking() and comes back on the UI thread with either accepted() or a refusal shown under
// the field. The owner sets the heading and the check, and calls reset() for a fresh entry; until
// a check is set, submitting does nothing.
PinEntryPanel::PinEntryPanel(AppIcon icon, const QLocale& language, QWidget* parent)
    : QWidget(parent), _language(language) {
    setObjectName(QStringLiteral("pinEntryPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);

    layout->addWidget(iconLabel(icon, 64, primaryColor(this), this), 0, Qt::AlignHCenter);
    _title = styledLabel(QString(), TextStyle::headlineSmall, this, QColor(), QStringLiteral("pinTitle"));
    _title->setAlignment(Qt::AlignCenter);
    layout->addWidget(_title);

    _chip = new QLabel(this);
    _chip->setObjectName(QStringLiteral("pinRoleChip"));
    _chip->setFont(AppFonts::font(TextStyle::labelLarge));
    // Hidden until setHeading() is given a chip.
    _chip->hide();
    layout->addWidget(_chip, 0, Qt::AlignHCenter);

    auto* prompt = styledLabel(AppText::of(_language, QStringLiteral("أدخل رمز PIN")), TextStyle::bodyLarge,
                               this, mutedTextColor(this), QStringLiteral("pinPrompt"));
    prompt->setAlignment(Qt::AlignCenter);
    layout->addWidget(prompt);

    _field = pinField(6, QStringLiteral("pinField"), this);
    _field->setFixedWidth(200);
    _field->setAlignment(Qt::AlignCenter);
    QFont pinFont = AppFonts::font(TextStyle::headlineMedium);
    // Eight pixels after each character: six of them add 48 pixels, which have to fit in the fixed
    // width of 200 along with the glyphs.
    pinFont.setLetterSpacing(QFont::AbsoluteSpacing, 8);
    _field->setFont(pinFont);
    _field->setStyleSheet(QStringLiteral("lineedit-password-character: 8226;"));
    layout->addWidget(_field, 0, Qt::AlignHCenter);

    _error =
        styledLabel(QString(), TextStyle::bodyMedium, this, errorColor(), QStringLiteral("pinErrorLabel"));
    _error->setAlignment(Qt::AlignCenter);
    // With a line spacing of 20 pixels, for example, the limit is 20 * 3 + 4 = 64.
    _error->setMaximumHeight(QFontMetrics(_error->font()).lineSpacing() * 3 + 4); // at most three lines
    _error->hide();
    layout->addWidget(_error);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    buttons->addStretch(1);
    _back = new QPushButton(AppText::of(_language, QStringLiteral("رجوع")), this);
    _back->setObjectName(QStringLiteral("pinBackButton"));
    _back->setProperty("variant", QStringLiteral("text"));
    buttons->addWidget(_back);
    _submit = new QPushButton(AppText::of(_language, QStringLiteral("دخول")), this);
    _submit->setObjectName(QStringLiteral("pinSubmitButton"));
    _submit->setProperty("variant", QStringLiteral("filled"));
    buttons->addWidget(_submit);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(_submit, &QPushButton::clicked, this, &PinEntryPanel::submit);
    // Enter reaches submit() without going through the button, so submit() tests for itself
    // whether a check may start.
    connect(_field, &QLineEdit::returnPressed, this, &PinEntryPanel::submit);
    connect(_back, &QPushButton::clicked, this, &PinEntryPanel::backRequested);
}

void PinEntryPanel::setHeading(const QString& title, const std::optional<Chip>& chip) {
    _title->setText(title);
    // Without a chip the label is only hidden and keeps its old text and colours; the next chip
    // overwrites them.
    _chip->setVisible(chip.has_value());
    if (!chip)
        return;
    _chip->setText(chip->label);
    const QColor fill = withOpacity(chip->color, 0.10);
    // Each arg() fills the lowest marker still open, so the calls must stay in the order of %1 to
    // %7: three parts of the text colour, then the fill with its alpha from 0 to 255.
    _chip->setStyleSheet(QStringLiteral("QLabel#pinRoleChip { color: rgb(%1, %2, %3);"
                                        " background: rgba(%4, %5, %6, %7); border-radius: 12px;"
                                        " padding: 4px 12px; }")
                             .arg(chip->color.red())
                             .arg(chip->color.green())
                             .arg(chip->color.blue())
                             .arg(fill.red())
                             .arg(fill.green())
                             .arg(fill.blue())
                             .arg(fill.alpha()));
}

void PinEntryPanel::setBackVisible(bool visible) {
    _back->setVisible(visible);
}

void PinEntryPanel::setCheck(Check check) {
    // Takes effect at the next submission; a check already running still reports its answer here.
    _check = std::move(check);
}

void PinEntryPanel::reset() {
    _field->clear();
    _error->clear();
    _error->hide();
    // Focused on appearance, once the panel is on screen.
    QTimer::singleShot(0, _field, [field = _field] { field->setFocus(Qt::OtherFocusReason); });
}

// The flag is what submit() tests, and the disabled widgets show it to the user. "رجوع" is left
// enabled, so the user can go back while a check runs.
void PinEntryPanel::setChecking(bool checking) {
    _checking = checking;
    _field->setEnabled(!checking);
    _submit->setEnabled(!checking);
}

// Call it only after setChecking(false): a disabled field does not take the focus, and disabling
// it for the check has taken the focus away.
void PinEntryPanel::refuse(const QString& message) {
    _field->clear();
    _error->setText(AppText::of(_language, message));
    _error->show();
    _field->setFocus(Qt::OtherFocusReason);
}

void PinEntryPanel::submit() {
    const QString pin = _field->text();
    if (_checking || !_check || pin.isEmpty())
        return;
    // Locked before the check is called, so the panel already counts as checking while that call
    // runs.
    setChecking(true);
    QFuture<PinCheckResult> check;
    try {
        // A check can fail in two ways: by throwing here, before there is a future, or later
        // through the future, which onFailed below handles. Both unlock the panel and show the
        // reason.
        check = _check(pin);
    } catch (...) {
        setChecking(false);
        refuse(friendlyError(std::current_exception()));
        return;
    }
    // Continuations run on this panel's thread and not at all once it is gone.
    onUiThread(check)
        .then(this,
              [this](const PinCheckResult& result) {
                  // Unlocked first, so that receivers of accepted() find isChecking() false and
                  // refuse() can give the field the focus. A refusal that carries a wait shows the
                  // waiting time in place of the result's own message.
                  setChecking(false);
                  if (result.accepted)
                      emit accepted();
                  else if (result.wait)
                      refuse(PinAttemptGuard::waitMessage(*result.wait, languageCode(_language)));
                  else
                      refuse(result.message);
              })
        .onFailed(this, [this](const std::exception& error) {
            // Without this the field and the button would stay disabled after a failed check, with
            // no way to try again.
            setChecking(false);
            refuse(friendlyError(error));
        });
}

} // namespace tamvoria
