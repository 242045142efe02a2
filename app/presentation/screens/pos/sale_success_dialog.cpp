// The success dialog of a sale and the keys it takes from a scanner.
#include "presentation/screens/pos/sale_success_dialog.h"

#include "core/localization/app_text.h"
#include "core/theme/app_icons.h"
#include "core/utils/bidi_text.h"
#include "presentation/screens/pos/sale_completion.h"
#include "presentation/screens/pos_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria::pos {

namespace sale_success_detail {

const QColor kSuccessGreen(0x2E, 0x7D, 0x32);
// These are dialog result codes. 0 equals QDialog::Rejected, so a plain reject() also counts as a
// new sale; 1 equals QDialog::Accepted, so an accept() would ask for the receipt.
constexpr int kNewSale = 0;
constexpr int kPrint = 1;

// Watches the keys typed into a dialog (into any of its parts) and keeps a
// scanner's from its buttons; see the header for the rules.
class ScanCatcher final : public QObject {
  public:
    // Key presses go to the part that has the focus, so the filter sits on each child as well as
    // on the dialog; on the dialog alone it would see a key only after a button had declined it.
    ScanCatcher(QDialog* dialog, ScannedCode scanned, std::function<void()> close,
                std::function<bool(const QKeyEvent&)> ownKeys)
        : QObject(dialog), _dialog(dialog), _scanned(std::move(scanned)), _close(std::move(close)),
          _ownKeys(std::move(ownKeys)) {
        _pause.setSingleShot(true);
        // The same pause as at the counter, so a scanner that sends no Enter has its code ended
        // here too.
        _pause.setInterval(PosScreen::kScannerDebounceMs);
        connect(&_pause, &QTimer::timeout, this, [this] { endCode(); });
        dialog->installEventFilter(this);
        for (QWidget* part : dialog->findChildren<QWidget*>())
            part->installEventFilter(this);
    }

  protected:
    // Returning true swallows the key. For 4, 2, Enter the first key starts a code, the second
    // extends it and Enter ends it, and no button sees any of the three. Enter with no code before
    // it returns false and presses the default button.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !_dialog->isVisible())
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // Asked only while no code is gathered; once a code has begun, its keys are judged by the
        // rules below alone.
        if (_code.isEmpty() && _ownKeys && _ownKeys(*key)) {
            _pause.stop();
            return true;
        }
        // Shift is left out on purpose: capitals and shifted signs are ordinary parts of a code,
        // while Ctrl, Alt and Meta make a key a command.
        const Qt::KeyboardModifiers chord =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const int k = key->key();
        const bool ends =
            k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Tab || k == Qt::Key_Backtab;
        // Without a code these keys pass through, so Tab still moves between the buttons.
        if (ends && !_code.isEmpty()) {
            endCode();
            return true;
        }
        const QString text = key->text();
        // all_of is true for an empty string, so keys without text, such as the arrows, need the
        // isEmpty test to be kept out.
        const bool printable = chord == Qt::NoModifier && !text.isEmpty() &&
                               std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
        // A code starts with a letter or a digit (a space alone is a press of
        // the focused button, + and - the cart's own keys); inside a code any
        // printable key is part of it.
        const bool starts = text.size() == 1 && text.at(0).isLetterOrNumber();
        // A "-" pressed alone passes through, but in "AB-12" it joins the code because "AB" is
        // already there.
        if (printable && (starts || !_code.isEmpty())) {
            _code += text;
            // Each key restarts the pause, so it is measured from the last key and not from the
            // first.
            _pause.start();
            return true;
        }
        return false;
    }

  private:
    // Reached from an ending key or from the pause. It closes the dialog first and delivers the
    // code afterwards.
    void endCode() {
        _pause.stop();
        // The code is emptied before _close() runs, so nothing set off by the closing can find it
        // and deliver it twice.
        const QString code = std::exchange(_code, QString()).trimmed();
        if (code.isEmpty())
            return;
        // Read before _close(), while the dialog is certainly there, and held weakly because
        // closing may also bring down the screen behind it.
        QPointer<QWidget> behind = _dialog->parentWidget();
        _close();
        if (!_scanned || !behind)
            return;
        // Once the dialog has gone and the counter has the keys again.
        QTimer::singleShot(0, behind.data(), [scanned = _scanned, code] { scanned(code); });
    }

    // A plain pointer is enough: the dialog is the parent and so outlives its catcher.
    QDialog* _dialog;
    ScannedCode _scanned;
    std::function<void()> _close;
    std::function<bool(const QKeyEvent&)> _ownKeys;
    // Empty means that no scan is under way; eventFilter's decisions rest on this.
    QString _code;
    QTimer _pause;
};

} // namespace sale_success_detail

// Call it when the dialog's parts are all in place: a widget added later is not watched. The
// dialog owns the catcher, so there is nothing to delete.
void catchScans(QDialog* dialog, ScannedCode scanned, std::function<void()> close,
                std::function<bool(const QKeyEvent&)> ownKeys) {
    new sale_success_detail::ScanCatcher(dialog, std::move(scanned), std::move(close), std::move(ownKeys));
}

QDialog* showSuccessDialog(const ScreenContext& context, QWidget* screen, const PosSaleResult& result,
                           const PosCartState& soldCart, ScannedCode scanned) {
    using namespace sale_success_detail;
    QStringList lines;
    // Without an invoice number the message is the question alone.
    if (result.invoiceNumber)
        lines << AppText::of(context.locale, QStringLiteral("رقم الفاتورة: ")) +
                     ltrIsolated(*result.invoiceNumber);
    lines << AppText::of(context.locale, QStringLiteral("هل تريد طباعة الإيصال؟"));
    auto* dialog = new AppDialog(screen, QStringLiteral("saleSuccessDialog"),
                                 AppText::of(context.locale, QStringLiteral("تمت العملية بنجاح!")),
                                 lines.join(u'\n'), false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QLabel* icon = iconLabel(AppIcon::checkCircle, 64, kSuccessGreen, dialog);
    icon->setObjectName(QStringLiteral("saleSuccessIcon"));
    icon->setAlignment(Qt::AlignCenter);
    static_cast<QVBoxLayout*>(dialog->layout())->insertWidget(0, icon, 0, Qt::AlignHCenter);
    // Both names must match labels that AppDialog creates, as the lookup's result is used
    // directly.
    for (const char* centred : {"dialogTitle", "dialogMessage"})
        dialog->findChild<QLabel*>(QString::fromLatin1(centred))->setAlignment(Qt::AlignCenter);
    QPushButton* newSale = dialog->addButton(AppText::of(context.locale, QStringLiteral("بيع جديد")),
                                             kNewSale, QStringLiteral("newSaleButton"), true);
    // The key stays left to right beside the Arabic word.
    QPushButton* print = dialog->addButton(AppText::of(context.locale, QStringLiteral("طباعة")) +
                                               QStringLiteral("  ") + ltrIsolated(QStringLiteral("(Ctrl+P)")),
                                           kPrint, QStringLiteral("printReceiptButton"));
    print->setIcon(AppIcons::icon(AppIcon::print, 18, primaryColor(dialog)));
    // Escape is a new sale and Ctrl+P the receipt, keys no scanner types.
    catchScans(
        dialog, scanned, [dialog] { dialog->done(kNewSale); },
        [dialog](const QKeyEvent& key) {
            // Shift is not looked at, so Ctrl+Shift+P also prints, while Ctrl+Alt+P does not.
            const Qt::KeyboardModifiers chord =
                key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
            if (chord == Qt::NoModifier && key.key() == Qt::Key_Escape)
                dialog->done(kNewSale);
            else if (chord == Qt::ControlModifier && key.key() == Qt::Key_P)
                dialog->done(kPrint);
            else
                return false;
            // The key counts as used up, so the dialog does not handle Escape a second time.
            return true;
        });
    QPointer<QWidget> live(screen);
    QObject::connect(dialog, &QDialog::finished, screen,
                     [context, live, result, soldCart, scanned](int answer) {
                         // Escape, the new sale button and a scanned code all end with kNewSale
                         // and need no further work here.
                         if (answer != kPrint)
                             return;
                         // Started once the dialog has gone, and only while the screen is there.
                         QTimer::singleShot(0, live.data(), [context, live, result, soldCart, scanned] {
                             if (live)
                                 showReceiptActions(context, live, result, soldCart, scanned);
                         });
                     });
    dialog->open();
    // The focus starts on the new sale, so Enter or Space pressed by itself chooses that and not
    // the receipt.
    newSale->setFocus(Qt::OtherFocusReason);
    return dialog;
}

} // namespace tamvoria::pos
