// The invoice details' operations that leave the sheet's own contents: the
// PDF, sharing, correction, payment reversal and the sales return. Correction,
// reversal and the return read the role again when they start: only an owner
// or an accountant may, whatever the buttons showed; any other role writes
// nothing and leaves a warning in the log.
#include "core/localization/app_text.h"
#include "core/config/currencies.h"
#include "core/services/pdf_service/pdf_service.h"
#include "core/services/sharing_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoice_list_rules.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/screens/invoices/sales_return_dialog.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/catalogue_providers.h"
#include "providers/invoice_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"
#include "services/invoice_service.h"

#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPromise>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoice_operations_detail {

// A dialog with a text, a three-line reason field and two answers: the reason
// as typed, or none when the dialog was not confirmed.
QFuture<std::optional<QString>> askReason(QWidget* over, QString name, QString title, QString text,
                                          QString fieldLabel, QString confirm, QString cancel) {
    auto* dialog = new AppDialog(over, name, title, text);
    dialog->body()->addWidget(new QLabel(fieldLabel, dialog));
    auto* field = new QPlainTextEdit(dialog);
    field->setObjectName(QStringLiteral("reasonField"));
    // Three text lines plus 16 pixels: with a line spacing of 18 the field is 70 high.
    field->setFixedHeight(field->fontMetrics().lineSpacing() * 3 + 16);
    dialog->body()->addWidget(field);
    dialog->makeQuestion(dialog->addButton(cancel, 0, QStringLiteral("cancelButton")));
    dialog->addButton(confirm, 1, QStringLiteral("confirmButton"));
    // The dialog deletes itself once answered: its text is kept as it changes.
    auto typed = std::make_shared<QString>();
    QObject::connect(field, &QPlainTextEdit::textChanged, field,
                     [field, typed] { *typed = field->toPlainText(); });
    // From here on the field may already be gone, so the reason is read from typed and not from
    // the widget.
    QFuture<int> asking = dialogAnswer(dialog);
    const int answer = co_await asking;
    // None means not confirmed. Confirming with nothing typed gives an empty string instead, and
    // the callers go on with it as a confirmed answer.
    if (answer != 1)
        co_return std::nullopt;
    co_return *typed;
}

// Reads the role at the moment of the call, which may differ from the role the buttons were drawn
// for. The callers test for a loaded invoice first, so a missing invoice leaves no warning in the
// log.
bool mayUndoPostedWork(ProviderContainer& c, const char* operation) {
    if (canCorrectInvoices(c.read(activeRoleProvider)))
        return true;
    AppLogger::w(
        QStringLiteral("Invoice %1 refused: the active role may not do it").arg(QLatin1String(operation)));
    return false;
}

// Runs `op` with the invoice service and the current company on the database
// worker; without a current company it fails and writes nothing.
template <class Op> auto runForCompany(ProviderContainer& c, Op op) {
    // Company and service are read on the calling side, before the job is queued, so the worker
    // never uses the provider container.
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    auto service = holdValue(c, invoiceServiceProvider);
    return c.read(databaseProvider).run([service, tenant, op] {
        // Thrown inside the job and not before it: the failure then arrives through the future,
        // and the caller's catch block handles it like any other error of the operation.
        if (!tenant)
            throw AppException(QStringLiteral("Tenant not found"));
        return op(*service, *tenant);
    });
}

// Finished on the event loop's next turn: the frame that is being drawn now
// (the progress with its last state) is painted before what follows.
QFuture<void> afterThisFrame(QObject* context) {
    // The future is taken and the promise started before the move. The promise then goes into a
    // shared pointer because QPromise cannot be copied, while the lambda that finishes it is. If
    // the context is destroyed first, the timer never fires and the dropped promise cancels the
    // future.
    QPromise<void> promise;
    QFuture<void> done = promise.future();
    promise.start();
    auto shared = std::make_shared<QPromise<void>>(std::move(promise));
    QTimer::singleShot(0, context, [shared] { shared->finish(); });
    return done;
}

} // namespace invoice_operations_detail

// Goes through four stages: show the progress, read the company, make the document in the
// background, then offer it. It does not set _busy, since nothing is written to the books.
QFuture<void> InvoiceDetailsSheet::exportPdf() {
    using namespace invoice_operations_detail;
    ProviderContainer& c = _context.container;
    const std::optional<InvoiceWithLines> shown = current();
    if (!shown)
        co_return;
    // The whole export works from this copy, so a change of the sheet's invoice between two awaits
    // cannot mix two states in one document.
    const InvoiceWithLines invoice = *shown;
    const std::optional<QString> tenantId = c.read(currentTenantIdProvider);
    // The dialog deletes itself on closing, so it is tracked by a QPointer: if it is closed early,
    // closeProgress finds null and does nothing.
    QPointer<AppDialog> progress =
        new AppDialog(front(), QStringLiteral("pdfProgressDialog"), QString(), QString(), false);
    progress->body()->addWidget(new BusySpinner(32, QColor(), progress), 0, Qt::AlignCenter);
    progress->setAttribute(Qt::WA_DeleteOnClose);
    progress->open();
    const auto closeProgress = [progress] {
        if (progress)
            progress->done(0);
    };
    QByteArray bytes;
    // The error is kept for later instead of being shown in the handler: C++ allows no co_await
    // inside a catch block, and the progress has to close first.
    std::optional<QString> failure;
    try {
        AppDatabase& db = c.read(databaseProvider);
        // Without a current company no query is run and the document is made without company data.
        QFuture<std::optional<Tenant>> reading = db.run([&db, tenantId] {
            return tenantId ? db.tenants().selectOne(QStringLiteral("WHERE id = ?"), {*tenantId})
                            : std::optional<Tenant>();
        });
        const std::optional<Tenant> company = co_await reading;
        AppLogger::d(QStringLiteral("Converting %1 invoice lines...").arg(invoice.lines.size()));
        // Converted before the background job starts, so the job owns its input and needs neither
        // the sheet nor the database.
        const InvoicePdfInput input = invoicePdfInput(invoice, company);
        QFuture<QByteArray> making =
            PdfService::inBackground([input] { return PdfService::generateInvoicePdf(input); });
        bytes = co_await making;
        AppLogger::d(QStringLiteral("PDF generated successfully! Size: %1 bytes").arg(bytes.size()));
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    // The progress closes once the current frame is out, then the actions or the failure show.
    QFuture<void> frame = afterThisFrame(this);
    co_await frame;
    closeProgress();
    // If the sheet was closed meanwhile, neither the document nor the failure is presented.
    if (!isShown())
        co_return;
    if (failure) {
        showMessage(tr(QStringLiteral("فشل في إنشاء PDF: ")) + *failure, int(MessageTone::error));
        co_return;
    }
    const PdfActionsContext actions{.screen = front(),
                                    .platform = holdValue(c, pdfDeliveryPlatformProvider).get(),
                                    .locale = _context.locale};
    QFuture<void> offered =
        PdfService::showPdfActions(actions, invoicePdfFileName(invoice.invoice.invoiceNumber), bytes);
    // Awaited so that the actions context and the bytes stay alive in the coroutine's frame until
    // the offer has ended.
    co_await offered;
}

void InvoiceDetailsSheet::share() {
    const std::optional<InvoiceWithLines> shown = current();
    if (!shown)
        return;
    // The share callbacks may run after this method has returned, so they capture their own copy
    // of the invoice.
    const InvoiceWithLines invoice = *shown;
    const std::optional<QString> phone = invoice.contact ? invoice.contact->phone : std::nullopt;
    SharingService::showShareOptions(
        front(), [invoice] { SharingService::shareInvoice(invoice); },
        [invoice, phone] { SharingService::shareInvoiceViaWhatsApp(invoice, phone); }, phone, _context.locale);
}

// Asks for a reason, has the service cancel the invoice and create a draft, then closes the sheet
// and opens that draft for editing. A refused role stops it before any dialog appears.
QFuture<void> InvoiceDetailsSheet::correctInvoice() {
    using namespace invoice_operations_detail;
    ProviderContainer& c = _context.container;
    const std::optional<InvoiceWithLines> shown = current();
    if (!shown || !mayUndoPostedWork(c, "correction"))
        co_return;
    const Invoice invoice = shown->invoice;
    // The payments leave the books with the cancelled invoice and come back
    // with its replacement: the user is told before confirming, and told that
    // a sale made without a customer stays one, settled by its payment.
    QString explanation =
        invoice.paidAmount > 0
            ? tr(QStringLiteral("سيتم إلغاء الفاتورة الحالية وعكس أثرها المحاسبي والمخزني وعكس دفعاتها، ثم "
                                "إنشاء مسودة جديدة للتعديل. عند ترحيل المسودة تُسجَّل الدفعات عليها من جديد "
                                "بطريقتها وتاريخها حتى إجماليها الجديد، وما يزيد يُرد للعميل."))
            : tr(QStringLiteral("سيتم إلغاء الفاتورة الحالية وعكس أثرها المحاسبي والمخزني ثم إنشاء "
                                "مسودة جديدة للتعديل."));
    // Added to either text above: an unpaid sale without a customer gets the short explanation
    // followed by this sentence.
    if (!invoice.contactId && isSalesInvoiceType(invoice.invoiceType))
        explanation +=
            QStringLiteral(" ") + tr(QStringLiteral("بيع بدون عميل: تبقى المسودة بيعاً بدون عميل تسددها "
                                                    "دفعتها، ولا يلزم اختيار عميل إلا لباقٍ غير مدفوع."));
    QFuture<std::optional<QString>> asking =
        askReason(front(), QStringLiteral("correctInvoiceDialog"), tr(QStringLiteral("تصحيح الفاتورة")),
                  explanation, tr(QStringLiteral("سبب التصحيح")), tr(QStringLiteral("متابعة")),
                  tr(QStringLiteral("إلغاء")));
    const std::optional<QString> reason = co_await asking;
    // Three things can have changed during the dialog: it was not confirmed, the sheet was closed,
    // or another operation took _busy. Each ends here, before anything is written.
    if (!reason || !isShown() || _busy)
        co_return;
    setBusy(true);
    // Id and reason are moved into the job by value, as it runs on the worker while the sheet
    // stays usable.
    QFuture<InvoiceCorrectionResult> correcting =
        runForCompany(c, [id = invoice.id, reason = *reason](InvoiceService& service, const QString& tenant) {
            return service.correctPostedInvoice(id, reason, tenant);
        });
    try {
        const InvoiceCorrectionResult draft = co_await correcting;
        setBusy(false);
        if (!isShown())
            co_return;
        // A correction undoes the stock movement as well as the accounting, so products, inventory
        // and low stock are refreshed along with the invoices. A payment reversal needs only the
        // first two.
        c.invalidate(invoicesProvider);
        c.invalidate(invoiceStatsProvider);
        c.invalidate(allProductsProvider);
        c.invalidate(inventoryItemsProvider);
        c.invalidate(lowStockItemsProvider);
        // Router and underlying widget are copied to locals before closeHost, after which the
        // sheet may not exist. The message goes over the screen that remains, and then the edit
        // screen is opened.
        AppRouter& router = _context.router;
        QPointer<QWidget> over = _over;
        closeHost();
        if (over)
            SnackBar::show(over, {tr(QStringLiteral("تم إلغاء الفاتورة وإنشاء مسودة تصحيح جديدة برقم ")) +
                                      draft.invoiceNumber,
                                  MessageTone::success, 2000});
        // The id of the new draft, not of the invoice that was cancelled.
        router.push(QStringLiteral("/invoices/") + draft.invoiceId + QStringLiteral("/edit"));
    } catch (...) {
        setBusy(false);
        if (isShown())
            showMessage(tr(QStringLiteral("تعذر تصحيح الفاتورة: ")) + tr(friendlyError(std::current_exception())),
                        int(MessageTone::error));
    }
}

// The payment is taken by value: the coroutine suspends while the user types a reason, and a
// reference to the caller's object might not last that long.
QFuture<void> InvoiceDetailsSheet::reversePayment(DebtPayment payment) {
    using namespace invoice_operations_detail;
    ProviderContainer& c = _context.container;
    const std::optional<InvoiceWithLines> shown = current();
    if (!shown || !mayUndoPostedWork(c, "payment reversal"))
        co_return;
    const Invoice invoice = shown->invoice;
    // The question names the amount in the invoice's currency, the same form the payment's card
    // shows.
    QFuture<std::optional<QString>> asking =
        askReason(front(), QStringLiteral("reversePaymentDialog"), tr(QStringLiteral("عكس الدفعة")),
                  tr(QStringLiteral("سيتم إنشاء قيد عكس للدفعة بمبلغ ")) +
                      moneyOnScreen(_context.locale, invoice.currency, payment.amount) +
                      tr(QStringLiteral(" ثم إعادة فتح الرصيد على الفاتورة.")),
                  tr(QStringLiteral("سبب عكس الدفعة")), tr(QStringLiteral("تأكيد")), tr(QStringLiteral("إلغاء")));
    const std::optional<QString> reason = co_await asking;
    // The same recheck as in correctInvoice: an answer given after the sheet closed, or during
    // another operation, writes nothing.
    if (!reason || !isShown() || _busy)
        co_return;
    setBusy(true);
    QFuture<InvoicePaymentReversalResult> reversing =
        runForCompany(c, [id = invoice.id, paymentId = payment.id, reason = *reason](InvoiceService& service,
                                                                                     const QString& tenant) {
            return service.reverseInvoicePayment(id, paymentId, reason, tenant);
        });
    try {
        co_await reversing;
        setBusy(false);
        if (!isShown())
            co_return;
        c.invalidate(invoicesProvider);
        c.invalidate(invoiceStatsProvider);
        // Kept in a local for use after closeHost; being a QPointer, it is null if the screen
        // below went away too.
        QPointer<QWidget> over = _over;
        closeHost();
        if (over)
            SnackBar::show(over, {tr(QStringLiteral("تم عكس الدفعة بنجاح")), MessageTone::success, 2000});
    } catch (...) {
        setBusy(false);
        if (isShown())
            showMessage(tr(QStringLiteral("تعذر عكس الدفعة: ")) + tr(friendlyError(std::current_exception())),
                        int(MessageTone::error));
    }
}

// The dialog carries out the return itself and answers only whether one was made, so there is no
// job to run and no _busy to set here.
QFuture<void> InvoiceDetailsSheet::salesReturn() {
    using namespace invoice_operations_detail;
    ProviderContainer& c = _context.container;
    const std::optional<InvoiceWithLines> shown = current();
    if (!shown || !mayUndoPostedWork(c, "sales return"))
        co_return;
    const Invoice invoice = shown->invoice;
    QFuture<bool> returning = showSalesReturnDialog(_context, front(), invoice);
    const bool made = co_await returning;
    // The sheet is not closed here, unlike after a correction, so this invoice's own provider is
    // invalidated besides the list. A false answer refreshes nothing.
    if (made) {
        c.invalidate(invoicesProvider);
        c.invalidate(invoiceWithLinesProvider(invoice.id));
    }
}

} // namespace tamvoria
