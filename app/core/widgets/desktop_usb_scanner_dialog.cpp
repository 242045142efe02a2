// The scanner dialog's layout and its auto-submit. The buttons are never the
// dialog's default, so Enter in the field submits through one path only.
#include "core/widgets/desktop_usb_scanner_dialog.h"

#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_icons.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/outside_press_dismissal.h"
#include "presentation/widgets/common/number_field_guard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// Builds a small dialog around one text field and turns what arrives there into a single code.
// Each change of the field restarts a countdown in onChanged; the timer, Enter and the confirm
// button all end in submit, which stores the trimmed code and accepts. Accepting, cancelling and
// dismissal all pass through done, which sets _closing so that late timers and keys find nothing
// left to do. showDesktopUsbScannerDialog wraps this in a future, filled when the dialog finishes.
DesktopUsbScannerDialog::DesktopUsbScannerDialog(const QString& hint, const QString& title, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("usbScannerDialog"));
    setWindowTitle(title);
    // Holds only until the dialog is shown: the helper below makes it non-modal on Show, keeps it
    // in front of its parent's window and rejects it on a press outside.
    setModal(true);
    // A press outside cancels it, as Escape does.
    dismissOnPressOutside(this);
    const QLocale locale;
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->setSpacing(12);

    auto* heading = new QLabel(title, this);
    heading->setObjectName(QStringLiteral("usbScannerTitle"));
    heading->setFont(AppFonts::font(TextStyle::titleLarge));
    column->addWidget(heading);

    auto* hintLabel = new QLabel(hint, this);
    hintLabel->setObjectName(QStringLiteral("usbScannerHint"));
    hintLabel->setWordWrap(true);
    hintLabel->setMaximumWidth(420);
    column->addWidget(hintLabel);

    auto* caption = new QLabel(AppText::of(locale, QStringLiteral("جاهز لاستقبال المسح")), this);
    caption->setObjectName(QStringLiteral("usbScannerFieldLabel"));
    QPalette cp = caption->palette();
    cp.setColor(QPalette::WindowText, DesktopSurfaces::current().muted);
    caption->setPalette(cp);
    column->addWidget(caption);
    _field = new QLineEdit(this);
    _field->setObjectName(QStringLiteral("usbScannerField"));
    _field->setMinimumWidth(360);
    _field->setMaximumWidth(420);
    _field->addAction(AppIcons::icon(AppIcon::qrCodeScanner, 20, DesktopSurfaces::current().muted),
                      QLineEdit::LeadingPosition);
    column->addWidget(_field);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(AppText::of(locale, QStringLiteral("إلغاء")), this);
    cancel->setObjectName(QStringLiteral("usbScannerCancelButton"));
    cancel->setProperty("variant", QStringLiteral("text"));
    auto* confirm = new QPushButton(AppText::of(locale, QStringLiteral("تأكيد")), this);
    confirm->setObjectName(QStringLiteral("usbScannerConfirmButton"));
    confirm->setProperty("variant", QStringLiteral("filled"));
    for (QPushButton* b : {cancel, confirm}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    _timer.setSingleShot(true);
    _timer.setInterval(kAutoSubmitMs);
    connect(&_timer, &QTimer::timeout, this, [this] { submit(_pending); });
    connect(_field, &QLineEdit::textChanged, this, &DesktopUsbScannerDialog::onChanged);
    connect(_field, &QLineEdit::returnPressed, this, [this] { submit(_field->text()); });
    // The dialog is there to take a scan: its Enter hands the code on.
    NumberFieldGuard::guardedElsewhere(_field);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, this, [this] { submit(); });
}

void DesktopUsbScannerDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    _field->setFocus(Qt::OtherFocusReason);
    // Asked again once the window is up, so the scanner's first keys land in the field.
    QTimer::singleShot(0, this, [this] {
        // The dialog may have been accepted or cancelled before this queued call runs, and a
        // closing window must not take the focus back.
        if (!_closing) {
            activateWindow();
            _field->setFocus(Qt::OtherFocusReason);
        }
    });
}

// Treats a pause as the end of a code: keys at 0, 20 and 40 ms each restart the 180 ms countdown,
// so a single submit follows at 220 ms with the whole text.
void DesktopUsbScannerDialog::onChanged(const QString& text) {
    // Stopped before the blank check, so that clearing the field also calls off a submit still
    // waiting with the earlier text.
    _timer.stop();
    if (text.trimmed().isEmpty())
        return;
    _pending = text;
    _timer.start();
}

void DesktopUsbScannerDialog::submit(std::optional<QString> text) {
    if (_closing)
        return;
    const QString code = text.value_or(_field->text()).trimmed();
    if (code.isEmpty())
        return;
    // Stored before accept(), because finished is emitted inside that call and its listener reads
    // code() at once.
    _code = code;
    accept();
}

void DesktopUsbScannerDialog::done(int result) {
    // Set before the base call, which hides the dialog and emits finished: whatever runs during it
    // already sees the dialog as closing.
    _closing = true;
    _timer.stop();
    if (result != QDialog::Accepted)
        _code.reset();
    QDialog::done(result);
}

QFuture<std::optional<QString>> showDesktopUsbScannerDialog(QWidget* parent, const QString& hint,
                                                            const QString& title) {
    auto* dialog = new DesktopUsbScannerDialog(hint, title, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // QPromise cannot be copied, so the slot and this function share one. If the dialog is
    // destroyed without finishing, say with its parent, the future ends cancelled and holds no
    // result.
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, dialog] {
        // WA_DeleteOnClose deletes through the event loop, after this slot, so the dialog can
        // still be read here.
        promise->addResult(dialog->code());
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

} // namespace tamvoria
