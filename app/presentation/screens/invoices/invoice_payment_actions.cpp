// The payment actions of the invoice details over the invoice service: the
// payment dialog, mark as paid (the patient's parts one after another, each its
// own transaction) and the bank-app transfer, whose payer is chosen before the
// sheet closes so the verifier stores the transfer and its payment together.
#include "presentation/screens/invoices/invoice_payment_actions.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/payments/invoice_payment_dialogs.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "services/invoice_service.h"
#include "tables/bank_transactions.h"

#include <QPointer>

namespace tamvoria {

namespace invoice_payments_detail {

using Targets = std::vector<InvoiceReceivableTarget>;

// The tenant, or the failure every payment operation reports without one.
QString requireTenant(ProviderContainer& c) {
    // Without a current tenant this throws instead of returning an empty id, so callers run it
    // inside a try: recordPayment turns the exception into a failed future, and markAsPaid lets
    // its own catch show it.
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    if (!tenant)
        throw AppException(QStringLiteral("Tenant not found"));
    return *tenant;
}

// The job copies the service handle and the invoice id, so once queued it needs neither the sheet
// nor the caller's arguments.
QFuture<Targets> readTargets(ProviderContainer& c, const QString& invoiceId) {
    auto service = holdValue(c, invoiceServiceProvider);
    return c.read(databaseProvider).run([service, invoiceId] {
        return service->getInvoiceReceivableTargets(invoiceId);
    });
}

// The arguments are taken and captured by value because the write runs later as a database job. An
// empty debtId records the payment with no target part, which is how markAsPaid pays an invoice
// that has no parts.
QFuture<void> writePayment(ProviderContainer& c, QString invoiceId, QString method, QString tenant,
                           double amount, std::optional<QString> debtId) {
    auto service = holdValue(c, invoiceServiceProvider);
    return c.read(databaseProvider).run([=] {
        service->recordPayment(invoiceId, method, tenant, amount,
                               InvoicePaymentOptions{.targetDebtId = debtId});
    });
}

// The figures that follow a payment and do not watch the tables themselves.
void paymentRecorded(ProviderContainer& c) {
    c.invalidate(invoiceStatsProvider);
    c.invalidate(insuranceClaimsProvider);
}

bool hasRole(const Targets& targets, QStringView role) {
    return std::any_of(targets.begin(), targets.end(), [role](const auto& t) { return t.role == role; });
}

void closeWithMessage(InvoiceDetailsSheet* sheet, const QString& text) {
    // The widget under the sheet is fetched before the close, so the sheet is not touched
    // afterwards. The QPointer turns null if that widget is destroyed too, and then no message is
    // shown.
    QPointer<QWidget> over = sheet->over();
    sheet->closeHost();
    if (over)
        SnackBar::show(over, {text, MessageTone::success, 2000});
}

// Call this only from inside a catch block: std::current_exception() is null anywhere else.
void showError(InvoiceDetailsSheet* sheet, const QString& prefix) {
    SnackBar::show(sheet->front(),
                   {prefix + friendlyError(std::current_exception()), MessageTone::error, 2000});
}

// The targets read with the sheet's buttons off; none (after the error shown
// on the sheet) when the read failed or the sheet went away meanwhile.
QFuture<std::optional<Targets>> readTargetsFor(QPointer<InvoiceDetailsSheet> sheet, QString invoiceId) {
    // The sheet must be alive on entry, since it is used here without a check. The QPointer
    // parameter is what lets the code after the wait notice that it was destroyed.
    sheet->setBusy(true);
    QFuture<Targets> reading = readTargets(sheet->context().container, invoiceId);
    std::optional<Targets> targets;
    try {
        targets = co_await reading;
    } catch (...) {
        if (sheet && sheet->isShown())
            showError(sheet, QStringLiteral("خطأ: "));
    }
    // After a failed read with the sheet still alive, the code goes on to clear the busy state and
    // returns the still empty optional. An empty list inside the optional is different: the read
    // succeeded and the invoice has no parts.
    if (!sheet)
        co_return std::nullopt;
    sheet->setBusy(false);
    co_return targets;
}

} // namespace invoice_payments_detail

// Reads the open parts, then hands the dialog a callback that does the writing, so the sheet only
// learns whether a payment was recorded. The invoice is taken by value because it is used again
// after the waits.
QFuture<void> SheetInvoicePaymentActions::recordPayment(InvoiceDetailsSheet* sheetIn, Invoice invoice) {
    using namespace invoice_payments_detail;
    QPointer<InvoiceDetailsSheet> sheet = sheetIn;
    if (!sheet || sheet->isBusy())
        co_return;
    // The container is still used after the sheet may have gone, so it has to outlive this
    // coroutine and not just the sheet.
    ProviderContainer& c = sheet->context().container;
    const double remaining = invoice.totalAmount - invoice.paidAmount;
    QFuture<std::optional<Targets>> reading = readTargetsFor(sheet, invoice.id);
    const std::optional<Targets> read = co_await reading;
    if (!read || !sheet || !sheet->isShown())
        co_return;
    const Targets& targets = *read;
    QFuture<bool> asking = askInvoicePayment(
        sheet->front(),
        {.currency = invoice.currency,
         .invoiceRemaining = remaining,
         .targets = targets,
         .locale = sheet->context().locale},
        [&c, id = invoice.id](double amount, std::optional<QString> debtId) -> QFuture<void> {
            // A missing tenant is returned as a failed future, the same form a failed write takes,
            // so the dialog receives both kinds of failure in one way.
            QString tenant;
            try {
                tenant = requireTenant(c);
            } catch (...) {
                return QtFuture::makeExceptionalFuture(std::current_exception());
            }
            return writePayment(c, id, QStringLiteral("cash"), tenant, amount, debtId);
        });
    const bool recorded = co_await asking;
    if (!recorded)
        co_return;
    // This comes before the sheet is checked: the payment is stored even if the sheet was closed
    // meanwhile, and the figures must follow it.
    paymentRecorded(c);
    if (sheet && sheet->isShown())
        closeWithMessage(sheet, AppText::of(sheet->context().locale, QStringLiteral("تم تسجيل الدفعة")));
}

// Settles in cash what can be settled here. With no parts the whole remainder is paid at once,
// with patient parts each of those is paid, and with other parts only nothing is written and a
// warning is shown.
QFuture<void> SheetInvoicePaymentActions::markAsPaid(InvoiceDetailsSheet* sheetIn, Invoice invoice) {
    using namespace invoice_payments_detail;
    QPointer<InvoiceDetailsSheet> sheet = sheetIn;
    if (!sheet || sheet->isBusy())
        co_return;
    ProviderContainer& c = sheet->context().container;
    const QLocale locale = sheet->context().locale;
    const double remaining = invoice.totalAmount - invoice.paidAmount;
    bool insurerOpen = false;
    sheet->setBusy(true);
    try {
        const QString tenant = requireTenant(c);
        // Written as a negated comparison so that NaN also stops here, along with zero and
        // overpaid invoices. A total of 100 with 120 paid leaves -20, and the sheet closes without
        // a payment.
        if (!(remaining > 0.0)) {
            sheet->setBusy(false);
            sheet->closeHost();
            co_return;
        }
        QFuture<Targets> reading = readTargets(c, invoice.id);
        const Targets targets = co_await reading;
        // Nothing has been written yet, so leaving here needs no refresh of the figures.
        if (!sheet)
            co_return;
        // Empty is tested before the role, because hasRole is false for an empty list and the
        // invoice would otherwise be reported as having its patient share settled.
        if (targets.empty()) {
            QFuture<void> paying = writePayment(c, invoice.id, QStringLiteral("cash"), tenant, remaining, {});
            co_await paying;
        } else if (!hasRole(targets, u"patient")) {
            sheet->setBusy(false);
            if (sheet->isShown())
                SnackBar::show(
                    sheet->front(),
                    {AppText::of(locale, QStringLiteral("مساهمة المريض مسددة. المتبقي على شركة التأمين "
                                                        "— استخدم مطالبات التأمين لتسجيل سداد التأمين.")),
                     MessageTone::warning, 3000});
            co_return;
        } else {
            insurerOpen = hasRole(targets, u"insurer");
            // One payment per patient part, each its own transaction: those
            // made before a failure stand.
            for (const InvoiceReceivableTarget& t : targets) {
                // Parts of 30 for the patient, 70 for the insurer and 0 for the patient lead to a
                // single payment of 30.
                if (t.role != QLatin1String("patient") || !(t.remainingAmount > 0.0))
                    continue;
                // Each payment is awaited before the next starts, so a failure leaves the later
                // parts unwritten. The sheet is not consulted between them: closing it does not
                // stop the remaining payments.
                QFuture<void> paying =
                    writePayment(c, invoice.id, QStringLiteral("cash"), tenant, t.remainingAmount, t.debtId);
                co_await paying;
            }
        }
    } catch (...) {
        // Refreshed on failure as well, since earlier parts may already have been paid when a
        // later one failed.
        paymentRecorded(c);
        if (sheet) {
            sheet->setBusy(false);
            if (sheet->isShown())
                showError(sheet, QStringLiteral("خطأ: "));
        }
        co_return;
    }
    paymentRecorded(c);
    if (!sheet)
        co_return;
    sheet->setBusy(false);
    if (sheet->isShown())
        closeWithMessage(
            sheet, AppText::of(locale, insurerOpen ? QStringLiteral(
                                                         "تم تسجيل مساهمة المريض. المتبقي على شركة التأمين.")
                                                   : QStringLiteral("تم تحديث حالة الفاتورة")));
}

// Takes the router, container and locale out of the sheet up front, because the sheet is closed
// before the verifier opens and they are needed after that.
QFuture<void> SheetInvoicePaymentActions::verifyBankakTransfer(InvoiceDetailsSheet* sheetIn,
                                                               Invoice invoice) {
    using namespace invoice_payments_detail;
    QPointer<InvoiceDetailsSheet> sheet = sheetIn;
    if (!sheet || sheet->isBusy())
        co_return;
    ProviderContainer& c = sheet->context().container;
    AppRouter& router = sheet->context().router;
    const QLocale locale = sheet->context().locale;
    const double remaining = invoice.totalAmount - invoice.paidAmount;
    QFuture<std::optional<Targets>> reading = readTargetsFor(sheet, invoice.id);
    const std::optional<Targets> read = co_await reading;
    if (!read || !sheet || !sheet->isShown())
        co_return;
    const Targets& targets = *read;
    // The payer is chosen first: the verifier then stores the transfer with
    // its payment on that part, or nothing.
    QFuture<std::optional<InvoiceReceivableTarget>> picking =
        pickReceivableTarget(sheet->front(), locale, invoice.currency, targets, std::nullopt);
    const std::optional<InvoiceReceivableTarget> payer = co_await picking;
    // With two or more parts, no payer means the choice was abandoned. With one part or none, an
    // empty answer is accepted and the transfer is expected to cover the whole remainder.
    if (!sheet || !sheet->isShown() || (targets.size() >= 2 && !payer))
        co_return;
    QPointer<QWidget> over = sheet->over();
    sheet->closeHost();
    // The expected amount follows the payer: with 100 remaining and a chosen part of 40 the
    // verifier is given 40, and without a payer it is given 100. The debtId key is present only
    // when a payer was chosen.
    QVariantMap extra{{QStringLiteral("invoiceId"), invoice.id},
                      {QStringLiteral("expectedAmount"), payer ? payer->remainingAmount : remaining},
                      {QStringLiteral("currency"), invoice.currency}};
    if (payer)
        extra.insert(QStringLiteral("debtId"), payer->debtId);
    QFuture<QVariant> verifying = router.push(QStringLiteral("/verify-transfer"), extra);
    QVariant answer;
    try {
        answer = co_await verifying;
    } catch (...) {
        co_return; // the router went away with the verifier
    }
    // Going back answers nothing; the verifier has then stored nothing.
    if (answer.metaType() != QMetaType::fromType<BankTransaction>())
        co_return;
    // The message reports the amount and currency of the stored transfer, which need not equal the
    // expected amount passed in.
    const BankTransaction transfer = answer.value<BankTransaction>();
    paymentRecorded(c);
    if (over)
        SnackBar::show(over, {AppText::of(locale, QStringLiteral("تم تسجيل دفعة ")) +
                                  moneyOnScreen(locale, transfer.currency, transfer.amount) +
                                  AppText::of(locale, QStringLiteral(" من تحويل بنكك")),
                              MessageTone::success, 2000});
}

// The actions object has no fields; everything an action needs comes from the sheet it is given,
// so one instance can serve any number of sheets.
const ValueProvider<InvoicePaymentActions> invoicePaymentActionsProvider{
    "invoicePaymentActionsProvider", [](ProviderRef&) {
        return std::shared_ptr<InvoicePaymentActions>(std::make_shared<SheetInvoicePaymentActions>());
    }};

} // namespace tamvoria
