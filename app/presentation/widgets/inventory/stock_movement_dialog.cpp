// The stock dialog's form, checks and its one write on the database worker.
#include "presentation/widgets/inventory/stock_movement_dialog.h"

#include "core/localization/app_text.h"
#include "core/models/role_permissions.h"
#include "core/ui_thread_future.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/outside_press_dismissal.h"
#include "database/database_errors.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/inventory/stock_reason_pickers.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "services/stock_service.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace stock_dialog_detail {

// Builds a modal form for moving one product's stock in or out and turns its input into a single
// StockAdjustment. confirm() parses the quantity and settles the reason, then record() checks role
// and tenant, collects the values on the UI thread and hands them to the database worker; the
// result comes back to the UI thread. _direction picks the title, the icon, the reason picker and
// the closing message, while _recording blocks a second write and dismissal by an outside press.
// showStockMovementDialog() does the first role check and gives the dialog its delete-on-close
// life.
const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kRed(0xE5, 0x39, 0x35);

} // namespace stock_dialog_detail

// Empty means "not a quantity to move", whether the text failed to parse or the number is out of
// range: "2.5" gives 2.5, while "0", "-3" and "abc" all give nullopt.
std::optional<double> stockDialogQuantity(const QString& text) {
    const auto value = tryParsePlainDecimal(text);
    // Written as a negated "greater than" so that NaN is refused as well: each comparison with NaN
    // is false, and "<= 0" would let it through.
    if (!value || !(*value > 0))
        return std::nullopt;
    return value;
}

void refreshAfterStockMovement(ProviderContainer& container, const QString& productId) {
    // The product, the lists and the low-stock list follow their watch queries:
    // reading them here as well would read the whole catalogue twice.
    Q_UNUSED(productId);
    // Each provider is invalidated as a whole, with no key for the product, which is why the id
    // goes unused.
    container.invalidate(productStatsProvider);
    container.invalidate(totalInventoryValueProvider);
    container.invalidate(productMovementsProvider);
}

// _direction is set in the initialiser list because the body asks isIncoming() from the title
// onwards. The product is held as the dialog's own copy, so the caller's object may go away while
// the dialog is open.
StockMovementDialog::StockMovementDialog(ProviderContainer& container, const QLocale& locale, Product product,
                                         const QString& direction, QWidget* parent)
    : QDialog(parent), _container(container), _locale(locale), _product(std::move(product)),
      _direction(direction) {
    using namespace stock_dialog_detail;
    setObjectName(QStringLiteral("stockMovementDialog"));
    setModal(true);
    // A press outside closes it, never while the movement is written.
    dismissOnPressOutside(this, [this] { return _recording; });
    // The dialog's own texts are the same in both languages.
    const QString title = isIncoming() ? AppText::of(_locale, QStringLiteral("إضافة مخزون")) : AppText::of(_locale, QStringLiteral("سحب مخزون"));
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    titleRow->addWidget(iconLabel(isIncoming() ? AppIcon::addCircle : AppIcon::removeCircle, 24,
                                  isIncoming() ? kGreen : kRed, this));
    titleRow->addWidget(
        styledLabel(title, TextStyle::titleLarge, this, QColor(), QStringLiteral("stockDialogTitle")), 1);
    outer->addLayout(titleRow);

    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    QLabel* name = styledLabel(productDisplayName(_product), TextStyle::titleMedium, content, QColor(),
                               QStringLiteral("stockDialogProduct"));
    QFont bold = name->font();
    bold.setWeight(QFont::Bold);
    name->setFont(bold);
    layout->addWidget(name);
    // The figure comes from the copy of the product taken at opening; it is not updated if the
    // stock changes while the dialog is open.
    layout->addWidget(styledLabel(AppText::of(_locale, QStringLiteral("الكمية الحالية: ")) +
                                      ltrIsolated(formatDisplayNumber(_product.stockQuantity, 4)) + u' ' +
                                      AppText::of(_locale, _container.read(businessProfileProvider).unitLabel(_product.unit)),
                                  TextStyle::bodyMedium, content, mutedTextColor(this),
                                  QStringLiteral("stockDialogCurrent")));
    _quantity = new FormField(AppText::of(_locale, QStringLiteral("الكمية")), QStringLiteral("stockQuantityField"), content);
    _quantity->setNumeric(true);
    layout->addWidget(_quantity);
    _notes = new FormField(AppText::of(_locale, QStringLiteral("ملاحظات (اختياري)")), QStringLiteral("stockNotesField"), content);
    layout->addWidget(_notes);
    // Only the picker for this direction is created and the other pointer stays null, so any use
    // of them has to branch on isIncoming() first. Every direction other than exactly "in" lands
    // in the stock-out branch.
    if (isIncoming()) {
        _inReason = new StockInReasonPicker(_locale, content);
        layout->addWidget(_inReason);
    } else {
        _outReason = new StockOutReasonPicker(_locale, content);
        layout->addWidget(_outReason);
    }
    layout->addStretch(1);
    // Only the fields and the picker scroll. The title row and the buttons sit outside the scroll
    // area, so they stay in view when the window is low.
    QScrollArea* scroll = verticalScroll(content, this);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    _cancel = new QPushButton(AppText::of(_locale, QStringLiteral("إلغاء")), this);
    _cancel->setObjectName(QStringLiteral("stockDialogCancel"));
    _cancel->setProperty("variant", QStringLiteral("text"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // Cancel while it has the focus. With this off, Enter goes to the default button, Confirm.
    _cancel->setAutoDefault(false);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_cancel);
    _confirm = new QPushButton(AppText::of(_locale, QStringLiteral("تأكيد")), this);
    _confirm->setObjectName(QStringLiteral("stockDialogConfirm"));
    _confirm->setProperty("variant", QStringLiteral("filled"));
    _confirm->setDefault(true);
    connect(_confirm, &QPushButton::clicked, this, &StockMovementDialog::confirm);
    buttons->addWidget(_confirm);
    outer->addLayout(buttons);
    // 440 wide, narrower only where the window itself is narrower (a phone).
    const int room = parentWidget() ? parentWidget()->window()->width() - 16 : 440;
    resize(std::min(440, room), isIncoming() ? 560 : 520);
    // The quantity has the focus as the dialog opens.
    QTimer::singleShot(0, _quantity->editor(), [field = QPointer<QWidget>(_quantity->editor())] {
        if (field)
            field->setFocus();
    });
}

void StockMovementDialog::message(const QString& text, MessageTone tone) {
    // The parent is preferred because the success message is shown just before accept() closes the
    // dialog; a message placed on the dialog would go with it.
    SnackBar::show(parentWidget() ? parentWidget() : this, {text, tone, 4000});
}

// Keeps the flag and the button in step. The flag is also read by confirm() and by the
// outside-press test, so it must not be changed without the button.
void StockMovementDialog::setRecording(bool recording) {
    _recording = recording;
    _confirm->setEnabled(!recording);
}

void StockMovementDialog::confirm() {
    // The disabled button stops clicks only; confirm() is public and can be called directly, so it
    // needs its own guard.
    if (_recording)
        return;
    // The quantity is checked before the reason, so with both wrong only the quantity message
    // appears. Nothing has been changed by then, and each early return leaves the form as typed.
    const auto quantity = stockDialogQuantity(_quantity->text());
    if (!quantity) {
        message(AppText::of(_locale, QStringLiteral("الرجاء إدخال كمية صحيحة")), MessageTone::warning);
        return;
    }
    QString reason;
    if (isIncoming()) {
        reason = _inReason->reason();
    } else {
        if (const auto stop = StockOutReasonPicker::validate(_outReason->reason(), _notes->text())) {
            message(*stop, MessageTone::warning);
            return;
        }
        // The optional can be dereferenced here because validate() returns a message whenever the
        // reason is missing.
        reason = *_outReason->reason();
    }
    record(*quantity, reason);
}

void StockMovementDialog::record(double quantity, const QString& reason) {
    // The role is read again at the write: a profile changed while the dialog
    // was open must not move stock it may not.
    if (!RolePermissions::canMoveStock(_container.read(activeRoleProvider))) {
        message(AppText::of(_locale, QStringLiteral("لا تملك صلاحية هذا الإجراء")), MessageTone::warning);
        return;
    }
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    if (!tenant) {
        // The exception is never thrown; it is built only so that this case gets its wording from
        // friendlyError(), as a failed write does.
        message(QStringLiteral("خطأ: ") + friendlyError(AppException(QStringLiteral("Tenant not found"))),
                MessageTone::error);
        return;
    }
    // Comes after the last early return: those paths do not reset the flag, and Confirm would stay
    // disabled after them.
    setRecording(true);
    const QString notes = _notes->text();
    // Everything the worker needs is copied here, on the UI thread, so that the job never touches
    // a widget. An empty notes field becomes no note at all, but one holding only blanks is passed
    // on as it is.
    StockAdjustment adjustment{.productId = _product.id,
                               .direction = _direction,
                               // As typed: blanks around the notes are the user's.
                               .note = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes),
                               .reason = reason,
                               .tenantId = *tenant,
                               .quantity = quantity};
    auto db = holdValue(_container, databaseProvider);
    auto stock = holdValue(_container, stockServiceProvider);
    // The job captures the service handle and the adjustment by value and not the dialog. The
    // continuation does use the dialog, so it is bound to it as context and runs in its thread.
    onUiThread(db->run([stock, adjustment] {
        stock->adjustStock(adjustment);
    })).then(this, [this](QFuture<void> done) {
        try {
            // The future is already finished, so this does not block. Without the call an
            // exception from the worker would go unnoticed and the success steps below would run.
            done.waitForFinished(); // raises the service's refusal
        } catch (const std::exception& e) {
            setRecording(false);
            message(QStringLiteral("خطأ: ") + friendlyError(e), MessageTone::error);
            return;
        }
        // _recording is left true on success, so confirm() stays shut until the dialog has closed.
        // accept() comes last because it closes the dialog, which then deletes itself.
        refreshAfterStockMovement(_container, _product.id);
        emit recorded();
        message(isIncoming() ? AppText::of(_locale, QStringLiteral("تمت إضافة المخزون بنجاح"))
                             : AppText::of(_locale, QStringLiteral("تم سحب المخزون بنجاح")),
                MessageTone::success);
        accept();
    });
}

StockMovementDialog* showStockMovementDialog(QWidget* parent, ProviderContainer& container,
                                             const QLocale& locale, const Product& product,
                                             const QString& direction) {
    if (!RolePermissions::canMoveStock(container.read(activeRoleProvider))) {
        SnackBar::show(parent, {AppText::of(locale, QStringLiteral("لا تملك صلاحية هذا الإجراء")),
                                MessageTone::warning, 4000});
        return nullptr;
    }
    auto* dialog = new StockMovementDialog(container, locale, product, direction, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, before the user has typed anything, so a caller learns of the
    // movement through recorded() and not from this return. It also narrows the modality set in
    // the constructor to the parent's window.
    dialog->open();
    return dialog;
}

} // namespace tamvoria
