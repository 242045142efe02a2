// The payment dialog and the payer choice of the invoice details.
#include "presentation/screens/payments/invoice_payment_dialogs.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/remaining.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tamvoria {

namespace payment_dialogs_detail {

// Asks for an invoice payment or for its payer in a modal dialog and hands the result back through
// a future. A payment runs through one shared PaymentDialogState: choosing a payer updates its
// debt id and remaining amount, confirmPayment checks the typed amount against them, and
// runPaymentWrite runs the caller's write while the dialog stays open. The state points to its
// widgets through QPointer, so code resuming after the write can tell that the dialog has gone.
// The payer choice writes nothing; it encodes the chosen row in the dialog's result code.
const QString kPayerLabel = QStringLiteral("الجهة الدافعة");
const QString kChoosePayerFirst = QStringLiteral("اختر الجهة الدافعة أولاً");
const QString kAboveChosenPart = QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة");

// A drop-down of the payers with nothing chosen, each with what it owes in the
// invoice's currency; the payer's name stays plain text.
QComboBox* payerList(QWidget* parent, const std::vector<InvoiceReceivableTarget>& targets,
                     const QLocale& locale, const QString& currency, const QString& placeholder) {
    auto* list = new QComboBox(parent);
    // Each row carries its debt id as item data, and the rows keep the order of `targets`, so a
    // row index is also an index into that vector. pickReceivableTarget relies on this.
    list->setObjectName(QStringLiteral("payerChoice"));
    for (const InvoiceReceivableTarget& t : targets)
        list->addItem(t.name + QStringLiteral(" (") + moneyOnScreen(locale, currency, t.remainingAmount) +
                          u')',
                      t.debtId);
    list->setPlaceholderText(placeholder);
    // Qt makes the first item added to an empty combo box the current one. Going back to -1 brings
    // up the placeholder and forces a deliberate choice.
    list->setCurrentIndex(-1);
    list->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return list;
}

void warn(QWidget* over, const QString& text) {
    SnackBar::show(over, {text, MessageTone::warning, 2000});
}

// What the payment dialog holds while it is open.
struct PaymentDialogState {
    PaymentDialogInput input;
    PaymentWrite write;
    QPointer<AppDialog> dialog;
    QPointer<QComboBox> payers;
    QPointer<FormField> amount;
    // Filled before the dialog opens when there is one payer, and by the drop-down when there are
    // several. With an empty list it stays unset and is passed to the write that way.
    std::optional<QString> debtId;
    // The ceiling for the typed amount: the chosen payer's part, or the whole invoice's remaining
    // while no payer is set.
    double selectedRemaining = 0.0;
    bool writing = false;
};

// The flag changes even when the dialog has gone; the widgets are touched while it exists.
// Blocking dismissal along with the buttons keeps the user from leaving a write whose outcome is
// still open.
void setWriting(PaymentDialogState& state, bool writing) {
    state.writing = writing;
    if (!state.dialog)
        return;
    state.dialog->setDismissible(!writing);
    // The search is recursive, so it covers cancel, confirm and any button nested deeper in the
    // dialog.
    for (QPushButton* b : state.dialog->findChildren<QPushButton*>())
        b->setEnabled(!writing);
}

// The write of a checked payment; the dialog closes with 1 once it is stored.
QFuture<void> runPaymentWrite(std::shared_ptr<PaymentDialogState> state, double amount) {
    setWriting(*state, true);
    QFuture<void> writing = state->write(amount, state->debtId);
    try {
        co_await writing;
    } catch (...) {
        // The buttons come back before the error is shown, so the user can correct the input and
        // confirm again in the same dialog.
        setWriting(*state, false);
        if (state->dialog && state->dialog->isVisible())
            SnackBar::show(state->dialog, {AppText::of(state->input.locale, QStringLiteral("خطأ: ")) +
                                               friendlyError(std::current_exception()),
                                           MessageTone::error, 2000});
        co_return;
    }
    setWriting(*state, false);
    // Code 1 is what askInvoicePayment reads as a stored payment; cancel ends with 0.
    if (state->dialog && state->dialog->isVisible())
        state->dialog->done(1);
}

// The payer is checked before the ceiling because the ceiling depends on it. With parts of 300 and
// 200 and no choice yet, selectedRemaining is still the invoice's 500, so 400 would pass a
// comparison that neither part allows.
void confirmPayment(const std::shared_ptr<PaymentDialogState>& state) {
    if (state->writing || !state->dialog)
        return;
    const std::optional<double> amount = tryParsePlainAmount(state->amount->text());
    // Written as a negated "greater than" so that a NaN is refused along with zero and negative
    // amounts.
    if (!amount || !(*amount > 0.0)) {
        warn(state->dialog, AppText::of(state->input.locale, QStringLiteral("الرجاء إدخال مبلغ صحيح")));
        return;
    }
    if (!state->debtId && state->input.targets.size() >= 2) {
        warn(state->dialog, AppText::of(state->input.locale, kChoosePayerFirst));
        return;
    }
    if (exceedsRemaining(*amount, state->selectedRemaining)) {
        warn(state->dialog, AppText::of(state->input.locale, kAboveChosenPart));
        return;
    }
    // The returned future is dropped on purpose: a failed write is caught and shown inside the
    // coroutine, and success closes the dialog.
    runPaymentWrite(state, *amount);
}

} // namespace payment_dialogs_detail

QFuture<bool> askInvoicePayment(QWidget* over, PaymentDialogInput input, PaymentWrite write) {
    using namespace payment_dialogs_detail;
    auto state = std::make_shared<PaymentDialogState>();
    state->input = std::move(input);
    state->write = std::move(write);
    const PaymentDialogInput& in = state->input;
    // A single payer needs no drop-down, so its debt and remaining are settled here and the payer
    // check in confirmPayment has nothing to ask.
    if (in.targets.size() == 1) {
        state->debtId = in.targets.front().debtId;
        state->selectedRemaining = in.targets.front().remainingAmount;
    } else {
        state->selectedRemaining = in.invoiceRemaining;
    }
    const auto tr = [locale = in.locale](const QString& text) { return AppText::of(locale, text); };
    auto* dialog = new AppDialog(over, QStringLiteral("invoicePaymentDialog"),
                                 tr(QStringLiteral("تسجيل دفعة")), QString());
    state->dialog = dialog;
    // Lined up by the screen's direction, as the field's label is, not by the Arabic text.
    dialog->body()->addWidget(styledLabel(
        tr(QStringLiteral("المتبقي: ")) + moneyOnScreen(in.locale, in.currency, in.invoiceRemaining),
        TextStyle::bodyMedium, dialog, QColor(), QStringLiteral("paymentRemaining")));
    if (in.targets.size() >= 2) {
        dialog->body()->addWidget(styledLabel(tr(kPayerLabel), TextStyle::bodyMedium, dialog));
        state->payers = payerList(dialog, in.targets, in.locale, in.currency, tr(kPayerLabel));
        dialog->body()->addWidget(state->payers);
        // Connected after payerList has reset the index, so building the list does not count as a
        // choice. Picking the payer that owes 200 of an invoice's 500 lowers the ceiling to 200,
        // and a typed 250 is then refused.
        QObject::connect(state->payers, &QComboBox::currentIndexChanged, dialog,
                         [s = state.get()](int index) {
                             if (index < 0)
                                 return;
                             s->debtId = s->payers->itemData(index).toString();
                             s->selectedRemaining = s->input.invoiceRemaining;
                             for (const auto& t : s->input.targets)
                                 if (t.debtId == *s->debtId)
                                     s->selectedRemaining = t.remainingAmount;
                         });
    }
    state->amount = new FormField(tr(QStringLiteral("مبلغ الدفعة")), QStringLiteral("paymentAmount"), dialog);
    state->amount->setNumeric(true);
    dialog->body()->addWidget(state->amount);
    dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("cancelButton"));
    // Confirm has a handler instead of a result code, because the dialog must stay open through
    // the checks and the write.
    dialog->addActionButton(
        tr(QStringLiteral("تأكيد")), QStringLiteral("confirmButton"), [state] { confirmPayment(state); },
        true);
    (new TypedRecordWatch(dialog, in.locale, [amount = state->amount] { return QVariant(amount->text()); }))
        ->takeAsStored();
    QFuture<int> answer = dialogAnswer(dialog);
    // Stays 0 when the await throws, so a dialog destroyed with its parent gives the same false as
    // a cancel.
    int answered = 0;
    try {
        answered = co_await answer;
    } catch (...) {
        // The dialog went with its parent: nothing was confirmed.
    }
    co_return answered == 1;
}

QFuture<std::optional<InvoiceReceivableTarget>>
pickReceivableTarget(QWidget* over, QLocale locale, QString currency,
                     std::vector<InvoiceReceivableTarget> targets, std::optional<double> amount) {
    using namespace payment_dialogs_detail;
    // With zero or one entry there is nothing to choose. The single entry is returned without
    // comparing it to `amount`; that comparison belongs to the dialog's confirm button.
    if (targets.size() <= 1)
        co_return targets.empty() ? std::nullopt : std::optional(targets.front());
    const auto tr = [locale](const QString& text) { return AppText::of(locale, text); };
    auto* dialog = new AppDialog(
        over, QStringLiteral("payerChoiceDialog"), tr(QStringLiteral("اختر الجهة الدافعة")),
        tr(QStringLiteral("هذه الفاتورة تحتوي على أكثر من جهة مستحقة. اختر الجهة التي تم السداد منها.")));
    dialog->body()->addWidget(styledLabel(tr(kPayerLabel), TextStyle::bodyMedium, dialog));
    QComboBox* payers = payerList(dialog, targets, locale, currency, tr(kPayerLabel));
    dialog->body()->addWidget(payers);
    dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("cancelButton"));
    QPointer<AppDialog> guard = dialog;
    dialog->addActionButton(
        tr(QStringLiteral("تأكيد")), QStringLiteral("confirmButton"),
        [guard, payers, targets, amount, tr] {
            const int index = payers->currentIndex();
            if (index < 0) {
                warn(guard, tr(kChoosePayerFirst));
                return;
            }
            if (amount && exceedsRemaining(*amount, targets[size_t(index)].remainingAmount)) {
                warn(guard, tr(kAboveChosenPart));
                return;
            }
            // The offset keeps row 0 apart from the cancel button's code 0. Row 2 ends the dialog
            // with 12, and subtracting 10 gives 2 again, while a cancel becomes -10 and falls out
            // as no choice.
            guard->done(10 + index);
        },
        true);
    QFuture<int> answer = dialogAnswer(dialog);
    int chosen = -1;
    try {
        chosen = co_await answer;
        chosen -= 10;
    } catch (...) {
        chosen = -1;
    }
    // The bounds are checked before indexing, since a result code outside the offered rows must
    // count as no choice.
    if (chosen < 0 || size_t(chosen) >= targets.size())
        co_return std::nullopt;
    co_return targets[size_t(chosen)];
}

} // namespace tamvoria
