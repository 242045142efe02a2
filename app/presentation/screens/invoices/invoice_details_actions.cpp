// The invoice details' recorded payments and action area, editing a draft
// and posting it.
#include "core/localization/app_text.h"
#include "core/config/currencies.h"
#include "date_format/date_pattern.h"
#include "core/models/role_permissions.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoice_list_rules.h"
#include "presentation/screens/invoices/invoice_payment_actions.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "repositories/invoice_list_page.h"
#include "services/invoice_service.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoice_actions_detail {

// Lays out the payments and buttons of an invoice sheet and carries out the draft's two
// operations. invoiceActions decides from the invoice and the active role which blocks appear, and
// the buttons lead to the sheet's own members or to the payment actions. _busy is the state they
// share: setBusy stores it and redraws, the builders read it to disable the buttons that write,
// and postDraft checks it again after its question. Work on the database runs on the worker with
// copied values, and its outcome is reported through showMessage.
const QColor kActionOrange(0xFB, 0x8C, 0x00);
const QColor kActionDarkOrange(0xE6, 0x51, 0x00);
const QColor kWhatsAppGreen(0x25, 0xD3, 0x66);
const QColor kPdfRed(0xE5, 0x39, 0x35);

// The icon colour is chosen in three steps: a valid iconColor wins, a "filled" button otherwise
// gets white, and the rest get the parent's primary colour. So the PDF button is red, the post
// button's check is white and the edit pencil takes the primary colour.
QPushButton* actionButton(QWidget* parent, AppIcon icon, const QString& text, const QString& variant,
                          const QString& name, const QColor& iconColor = QColor()) {
    const QColor color =
        iconColor.isValid() ? iconColor : (variant == u"filled" ? QColor(Qt::white) : QColor());
    auto* button = new QPushButton(AppIcons::icon(icon, 18, color.isValid() ? color : primaryColor(parent)),
                                   text, parent);
    button->setObjectName(name);
    button->setProperty("variant", variant);
    return button;
}

// Plain text is forced because notes typed by users pass through here: QLabel would otherwise
// detect something like <b> and render it as markup.
QLabel* noteLabel(const QString& text, const QColor& color, QWidget* parent, const QString& name) {
    QLabel* label = styledLabel(text, TextStyle::bodySmall, parent, color, name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace invoice_actions_detail

void InvoiceDetailsSheet::showMessage(const QString& text, int tone) {
    // Over the screen: a message of an operation that closed the sheet still shows.
    QWidget* where = isShown() ? static_cast<QWidget*>(_host) : _over.data();
    // With the sheet closed and no widget left underneath, the message is dropped.
    if (where)
        SnackBar::show(where, {text, MessageTone(tone), 2000});
}

// The redraw is part of the change: the builders read _busy only while they create the buttons, so
// setting the field alone would leave the old buttons enabled.
void InvoiceDetailsSheet::setBusy(bool busy) {
    _busy = busy;
    redraw();
}

void InvoiceDetailsSheet::buildPayments(QVBoxLayout* column, const InvoiceWithLines& w) {
    using namespace invoice_actions_detail;
    QWidget* parent = column->parentWidget();
    // The spinner stands in only for a first reading. When payments are already held, a further
    // reading leaves them on screen.
    if (_paymentsReading && !_payments) {
        column->addWidget(new BusySpinner(20, QColor(), parent), 0, Qt::AlignCenter);
        return;
    }
    // Nothing read, or nothing paid: the section is left out together with its heading.
    if (!_payments || _payments->empty())
        return;
    // Worked out once for the invoice, as the right to reverse does not differ between its
    // payments.
    const InvoiceActions actions = invoiceActions(w.invoice, _context.container.read(activeRoleProvider));
    column->addWidget(styledLabel(tr(QStringLiteral("الدفعات المسجلة")), TextStyle::titleSmall, parent));
    for (const DebtPayment& p : *_payments) {
        auto* card = new QFrame(parent);
        card->setProperty("card", true);
        card->setObjectName(QStringLiteral("invoicePayment_") + p.id);
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout();
        // The payment's amount is shown in the invoice's currency.
        auto* amount =
            styledLabel(moneyOnScreen(_context.locale, w.invoice.currency, p.amount), TextStyle::bodyMedium, card);
        QFont bold = amount->font();
        bold.setWeight(QFont::Bold);
        amount->setFont(bold);
        texts->addWidget(amount);
        // paymentMethodLabel reports through lookUp whether its text is a key to translate; when
        // the flag stays false the text is shown as it came.
        bool lookUp = false;
        const QString method = paymentMethodLabel(p.paymentMethod, &lookUp);
        texts->addWidget(noteLabel(formatDisplayDate(p.paymentDate.date()) +
                                       QStringLiteral(" - ") + (lookUp ? tr(method) : method),
                                   mutedTextColor(card), card, QString()));
        // Notes made of spaces alone count as none, so no blank line is added to the card.
        if (p.notes && !p.notes->trimmed().isEmpty())
            texts->addWidget(noteLabel(*p.notes, QColor(), card, QString()));
        // A null id and a blank one are treated alike: either way the payment is not tied to a
        // ledger entry.
        if (!p.transactionId || p.transactionId->trimmed().isEmpty())
            texts->addWidget(
                noteLabel(tr(QStringLiteral("دفعة قديمة بدون قيد محاسبي مرتبط، لا يمكن عكسها تلقائياً.")),
                          kActionOrange, card, QStringLiteral("paymentWithoutEntryNote")));
        row->addLayout(texts, 1);
        auto* reverse = actionButton(card, AppIcon::undo, tr(QStringLiteral("عكس")), QStringLiteral("text"),
                                     QStringLiteral("reversePaymentButton"));
        reverse->setEnabled(actions.reversalEnabled && !_busy);
        // The capture copies the payment, since p refers to an element of _payments and that list
        // may be replaced before the click.
        connect(reverse, &QPushButton::clicked, this, [this, p] { reversePayment(p); });
        row->addWidget(reverse, 0, Qt::AlignTop);
        column->addWidget(card);
    }
}

// The first three blocks exclude one another and are tried in order: draft, return card,
// correction. The payment block is decided separately, and the sharing row is added for every
// invoice.
void InvoiceDetailsSheet::buildActions(QVBoxLayout* column, const InvoiceWithLines& w) {
    using namespace invoice_actions_detail;
    QWidget* parent = column->parentWidget();
    const Invoice& i = w.invoice;
    const AppRole role = _context.container.read(activeRoleProvider);
    const InvoiceActions actions = invoiceActions(i, role);
    // Buttons to disable while an operation runs. They are gathered while the blocks are built and
    // switched together at the end, so a new button that writes must be pushed here too.
    std::vector<QPushButton*> writers;
    if (actions.draftActions) {
        auto* row = new QHBoxLayout();
        auto* edit = actionButton(parent, AppIcon::edit, tr(QStringLiteral("تعديل المسودة")),
                                  QStringLiteral("outlined"), QStringLiteral("editDraftButton"));
        connect(edit, &QPushButton::clicked, this, &InvoiceDetailsSheet::editDraft);
        auto* post = actionButton(parent, AppIcon::check, tr(QStringLiteral("ترحيل الفاتورة")),
                                  QStringLiteral("filled"), QStringLiteral("postDraftButton"));
        connect(post, &QPushButton::clicked, this, [this] { postDraft(); });
        writers.push_back(post);
        row->addWidget(edit, 1);
        row->addWidget(post, 1);
        column->addLayout(row);
        column->addWidget(
            noteLabel(tr(QStringLiteral("الفاتورة المسودة لا تخصم المخزون ولا تقبل السداد حتى يتم ترحيلها.")),
                      kActionOrange, parent, QStringLiteral("draftNote")));
    } else if (actions.returnCard) {
        auto* card = new QFrame(parent);
        card->setObjectName(QStringLiteral("salesReturnCard"));
        card->setAttribute(Qt::WA_StyledBackground);
        // Selecting by object name keeps the tint off the labels inside the card. The colour is
        // kActionOrange again (0xFB is 251, 0x8C is 140) with an alpha of 30 out of 255, about 12
        // percent.
        card->setStyleSheet(QStringLiteral("QFrame#salesReturnCard { background: rgba(251,140,0,30); "
                                           "border-radius: 10px; }"));
        auto* row = new QHBoxLayout(card);
        row->addWidget(iconLabel(AppIcon::assignmentReturn, 22, kActionOrange, card));
        auto* texts = new QVBoxLayout();
        texts->addWidget(styledLabel(tr(QStringLiteral("مرتجع مبيعات")), TextStyle::titleSmall, card));
        texts->addWidget(noteLabel(i.notes.value_or(QString()), mutedTextColor(card), card, QString()));
        row->addLayout(texts, 1);
        column->addWidget(card);
    } else if (actions.correctButton) {
        // Nested on purpose in the layout: a return is offered only where the correction block
        // applies, and it stays offered when the correction itself is refused below.
        if (actions.returnButton) {
            auto* ret = actionButton(parent, AppIcon::assignmentReturn, tr(QStringLiteral("مرتجع")),
                                     QStringLiteral("filled"), QStringLiteral("salesReturnButton"));
            // The button's own style sheet replaces the background that the "filled" variant would
            // give it.
            ret->setStyleSheet(
                QStringLiteral("QPushButton { background: %1; }").arg(cssColor(kActionDarkOrange)));
            connect(ret, &QPushButton::clicked, this, [this] { salesReturn(); });
            writers.push_back(ret);
            column->addWidget(ret);
        }
        if (_correctionRefusal) {
            // Not offered where it would only fail: the reason instead.
            column->addWidget(noteLabel(tr(*_correctionRefusal), mutedTextColor(parent), parent,
                                        QStringLiteral("correctionRefusedNote")));
        } else {
            auto* correct = actionButton(parent, AppIcon::editNote, tr(QStringLiteral("تصحيح الفاتورة")),
                                         QStringLiteral("tonal"), QStringLiteral("correctInvoiceButton"));
            connect(correct, &QPushButton::clicked, this, [this] { correctInvoice(); });
            writers.push_back(correct);
            column->addWidget(correct);
            // The note follows the paid amount: at 0 it speaks of cancelling and a new draft, at
            // 50 it also explains what happens to the payments. Both carry the same object name,
            // so exactly one correctionNote exists.
            column->addWidget(
                i.paidAmount > 0
                    ? noteLabel(tr(QStringLiteral(
                                    "سيتم عكس الدفعات مع الفاتورة، ثم تُسجَّل من جديد على المسودة البديلة "
                                    "عند ترحيلها حتى إجماليها، ويُرد الزائد للعميل.")),
                                kActionOrange, parent, QStringLiteral("correctionNote"))
                    : noteLabel(tr(QStringLiteral(
                                    "سيتم إلغاء الفاتورة الحالية وإنشاء مسودة جديدة للتصحيح مع عكس أثرها "
                                    "المحاسبي والمخزني.")),
                                // Dark grey, or the muted text colour where dark grey would not read.
                                AppTheme::current().dark ? mutedTextColor(parent) : QColor(0x42, 0x42, 0x42),
                                parent, QStringLiteral("correctionNote")));
        }
    }
    if (actions.paymentBlock) {
        // The click handlers below each keep a copy of this handle, so it is held for as long as
        // the buttons exist.
        auto payments = holdValue(_context.container, invoicePaymentActionsProvider);
        auto* verify =
            actionButton(parent, AppIcon::qrCodeScanner, tr(QStringLiteral("التحقق من تحويل بنكك")),
                         QStringLiteral("tonal"), QStringLiteral("verifyBankakButton"));
        // Although i is a reference, the capture copies the invoice: the click acts on the invoice
        // this button was drawn for.
        connect(verify, &QPushButton::clicked, this,
                [this, payments, i] { payments->verifyBankakTransfer(this, i); });
        // The button is built for every role that gets the payment block and then hidden where the
        // route is refused.
        column->addWidget(verify);
        // The verifier is a screen of its own: a role it refuses is not sent there.
        verify->setVisible(RolePermissions::canAccessRoute(role, QStringLiteral("/verify-transfer")));
        auto* row = new QHBoxLayout();
        auto* record = actionButton(parent, AppIcon::payment, tr(QStringLiteral("تسجيل دفعة")),
                                    QStringLiteral("outlined"), QStringLiteral("recordPaymentButton"));
        connect(record, &QPushButton::clicked, this,
                [this, payments, i] { payments->recordPayment(this, i); });
        auto* paid = actionButton(parent, AppIcon::check, tr(QStringLiteral("تم الدفع")),
                                  QStringLiteral("filled"), QStringLiteral("markPaidButton"));
        connect(paid, &QPushButton::clicked, this, [this, payments, i] { payments->markAsPaid(this, i); });
        writers.insert(writers.end(), {verify, record, paid});
        row->addWidget(record, 1);
        row->addWidget(paid, 1);
        column->addLayout(row);
    }
    auto* sharing = new QHBoxLayout();
    auto* whatsApp =
        actionButton(parent, AppIcon::share, tr(QStringLiteral("واتساب")), QStringLiteral("outlined"),
                     QStringLiteral("shareInvoiceButton"), kWhatsAppGreen);
    connect(whatsApp, &QPushButton::clicked, this, &InvoiceDetailsSheet::share);
    auto* pdf = actionButton(parent, AppIcon::pictureAsPdf, QStringLiteral("PDF"), QStringLiteral("outlined"),
                             QStringLiteral("invoicePdfButton"), kPdfRed);
    connect(pdf, &QPushButton::clicked, this, [this] { exportPdf(); });
    sharing->addWidget(whatsApp, 1);
    sharing->addWidget(pdf, 1);
    column->addLayout(sharing);
    // Runs after all blocks, so it covers whichever writers were created for this invoice.
    for (QPushButton* b : writers)
        b->setEnabled(!_busy);
}

void InvoiceDetailsSheet::editDraft() {
    // The id and the router are taken out first, because closing the host may destroy this sheet;
    // after closeHost no member is read.
    const QString id = _invoiceId;
    AppRouter& router = _context.router;
    closeHost();
    router.push(QStringLiteral("/invoices/") + id + QStringLiteral("/edit"));
}

// Asks first, then posts on the database worker and reports the result. The coroutine returns to
// the event loop at each co_await, so the state of the sheet can change between the steps.
QFuture<void> InvoiceDetailsSheet::postDraft() {
    auto* dialog = new AppDialog(
        front(), QStringLiteral("postDraftDialog"), tr(QStringLiteral("ترحيل الفاتورة")),
        tr(QStringLiteral("بعد الترحيل يُنشأ القيد المحاسبي وتتحرك الكميات ولا يمكن تعديل الفاتورة.")));
    dialog->makeQuestion(dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("cancelButton")));
    dialog->addButton(tr(QStringLiteral("ترحيل")), 1, QStringLiteral("confirmButton"));
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    // _busy is read after the answer, not before the question: another operation may have started
    // while the dialog was open.
    if (answer != 1 || _busy)
        co_return;
    ProviderContainer& c = _context.container;
    auto service = holdValue(c, invoiceServiceProvider);
    const QString tenant = c.read(currentTenantIdProvider).value_or(QString());
    // Set before the work is queued, so the writing buttons are already disabled when posting
    // starts.
    setBusy(true);
    // The lambda runs on the worker and therefore owns copies of the service handle, the id and
    // the company; it does not touch the sheet.
    QFuture<Invoice> posting = c.read(databaseProvider).run([service, id = _invoiceId, tenant] {
        return service->postDraftInvoice(id, tenant);
    });
    try {
        co_await posting;
        // Cleared on success here and on failure below, otherwise the buttons would stay disabled.
        setBusy(false);
        if (isShown())
            showMessage(tr(QStringLiteral("تم ترحيل الفاتورة")), int(MessageTone::success));
    } catch (...) {
        setBusy(false);
        if (isShown())
            showMessage(QStringLiteral("خطأ: ") + friendlyError(std::current_exception()),
                        int(MessageTone::error));
    }
}

} // namespace tamvoria
