// Money on posted invoices: who still owes, recording a payment in the cash
// receipts journal with the exchange difference against the booked rate, the
// list of payments, and reversing one. The entry, the debt payment and the
// invoice's paid amount always move together in one transaction.
#include "services/invoice_service.h"

#include "decimal_utils/double_text.h"
#include "decimal_utils/rounding.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service_internal.h"
#include "services/system_ledger.h"
#include "tables/base_amount.h"
#include "tables/debt_rules.h"

namespace tamvoria {

namespace steps = invoice_steps;

// Answers the header and lines together, or nothing when no invoice has this id. The tenant is not
// compared here: recordPayment, reverseInvoicePayment and createSalesReturn each compare it on the
// result and treat a foreign invoice as missing.
std::optional<InvoiceFullDetails> InvoiceService::getInvoiceFullDetails(const QString& invoiceId) {
    auto found = _invoices.getInvoiceWithLines(invoiceId);
    if (!found)
        return std::nullopt;
    return InvoiceFullDetails{std::move(found->invoice), std::move(found->lines)};
}

// Lists the parties of an invoice whose debts are still open, patient before insurer. The list is
// empty when the invoice is missing or nothing is open on its debts. recordPayment relies on it to
// decide which debt a collected amount settles.
std::vector<InvoiceReceivableTarget> InvoiceService::getInvoiceReceivableTargets(const QString& invoiceId) {
    std::vector<InvoiceReceivableTarget> targets;
    const auto details = getInvoiceFullDetails(invoiceId);
    if (!details)
        return targets;
    const Invoice& invoice = details->invoice;
    // Adds one party, provided the invoice names both its debt and its contact and that debt is
    // neither deleted nor fully paid. The negated comparison also leaves out a remaining amount
    // that is not a number.
    const auto tryTarget = [&](const QString& role, const std::optional<QString>& debtId,
                               const std::optional<QString>& contactId, const QString& fallbackName) {
        if (!debtId || !contactId)
            return;
        const auto debt = _debts.getDebt(*debtId);
        if (!debt || debt->deletedAt || !(debt->remainingAmount > 0.0))
            return;
        // The name shown is nameAr when it is not blank, then name, then the fallback for the
        // role. A contact that cannot be found keeps the fallback, so its open debt is still
        // listed.
        QString name = fallbackName;
        if (const auto contact = _contacts.getContact(*contactId)) {
            if (contact->nameAr && !contact->nameAr->trimmed().isEmpty())
                name = *contact->nameAr;
            else if (!contact->name.trimmed().isEmpty())
                name = contact->name;
        }
        targets.push_back({role, *debtId, name, debt->remainingAmount});
    };
    tryTarget(QStringLiteral("patient"), invoice.debtId, invoice.contactId, QStringLiteral("المريض"));
    tryTarget(QStringLiteral("insurer"), invoice.insurerDebtId, invoice.insurerContactId,
              QStringLiteral("شركة التأمين"));
    return targets;
}

// Checks the payment, picks the debt it settles, posts the entry, then raises the debt's and the
// invoice's paid amounts and answers the updated invoice. The amount is in the invoice's currency;
// only the ledger entry converts it. The limits are read in the same transaction that changes
// them, and a refusal at any step leaves by exception.
Invoice InvoiceService::recordPayment(const QString& invoiceId, const QString& paymentMethod,
                                      const QString& tenantId, double amount,
                                      const InvoicePaymentOptions& options) {
    return _db.transaction([&] {
        const auto details = getInvoiceFullDetails(invoiceId);
        if (!details || details->invoice.tenantId != tenantId)
            throw AppException(steps::kInvoiceMissing);
        const Invoice& invoice = details->invoice;
        if (invoice.status == invoice_status::draft)
            throw AppException(QStringLiteral("يجب ترحيل الفاتورة قبل تسجيل دفعة عليها"));
        // Taking money on a cancelled invoice would revive its status while its
        // entry and debts stay reversed.
        if (invoice.status == invoice_status::cancelled)
            throw AppException(QStringLiteral("لا يمكن تسجيل دفعة على فاتورة ملغاة"));
        // Written as a negation so that NaN is refused as well: amount <= 0.0 would be false for
        // it and let it through.
        if (!(amount > 0.0))
            throw AppException(QStringLiteral("مبلغ الدفعة يجب أن يكون أكبر من صفر"));
        // With a total of 100 and 60 already paid, 40 is left, so a payment of 50 is refused here.
        if (exceedsRemaining(amount, invoice.totalAmount - invoice.paidAmount))
            throw AppException(QStringLiteral("مبلغ الدفعة أكبر من المتبقي على الفاتورة"));

        const bool isSales = isSalesInvoiceType(invoice.invoiceType);
        if (!isSales)
            _requireStockAndPayablesRights();
        // An invoice that is not a sale settles its own debt directly. A sale starts without one,
        // because it may be owed by two parties and the choice is made below.
        std::optional<QString> settledDebtId = isSales ? std::nullopt : invoice.debtId;
        if (isSales) {
            const auto targets = getInvoiceReceivableTargets(invoiceId);
            // Without an open target no debt is chosen: the entry and the invoice's paid amount
            // are still recorded, and the rate comes from the invoice.
            if (!targets.empty()) {
                const InvoiceReceivableTarget* chosen = nullptr;
                const QString wanted = options.targetDebtId.value_or(QString()).trimmed();
                // A named debt must be among the open targets. When none is named, a single open
                // target is taken by itself, while two are refused rather than guessed at, since
                // the money would otherwise reduce the wrong party's debt.
                if (!wanted.isEmpty()) {
                    for (const auto& t : targets)
                        if (t.debtId == wanted)
                            chosen = &t;
                    if (!chosen)
                        throw AppException(QStringLiteral("الجهة المختارة غير موجودة في هذه الفاتورة"));
                } else if (targets.size() == 1) {
                    chosen = &targets.front();
                } else {
                    throw AppException(QStringLiteral(
                        "هذه الفاتورة تحتوي على أكثر من جهة مستحقة. اختر الجهة التي تم السداد منها."));
                }
                // The limit on the whole invoice is not enough when two parties owe. If the
                // patient owes 20 and the insurer 80, a payment of 50 fits the invoice's 100 but
                // is refused for the patient.
                if (exceedsRemaining(amount, chosen->remainingAmount))
                    throw AppException(QStringLiteral("مبلغ الدفعة أكبر من المتبقي على الجهة المختارة"));
                settledDebtId = chosen->debtId;
            }
        }

        // The rate comes from the settled debt when there is one, because that is the balance the
        // payment clears; otherwise the invoice's own rate is used.
        const auto settledDebt = settledDebtId ? _debts.getDebt(*settledDebtId) : std::nullopt;
        const std::optional<double> stored = settledDebt ? settledDebt->exchangeRate : invoice.exchangeRate;
        const QDateTime now = _clock.now();
        // Rows from before rates were kept are paid at face value.
        const double bookedRate = stored.value_or(1.0);
        // With a stored rate, the rate service decides today's rate and is given the caller's
        // optional one. Without a stored rate both rates are 1.0, whatever the caller passed, so
        // no exchange difference can arise.
        const double paymentRate =
            stored ? _rates.rateFor(tenantId, invoice.currency, now, options.exchangeRate) : 1.0;
        // Posted before the debt payment because the payment keeps the entry's id.
        // reverseInvoicePayment later needs that id to find the entry it must undo.
        const QString entryId = _createPaymentAccountingEntry(
            invoice, isSales, paymentMethod, options.reference, tenantId, amount, bookedRate, paymentRate);
        // The caller's payment date applies to this record only; the ledger entry is dated by the
        // clock. Notes fall back to the reference when none were given.
        if (settledDebtId)
            _debts.recordPayment({.debtId = *settledDebtId,
                                  .amount = amount,
                                  .paymentDate = options.paymentDate.value_or(now),
                                  .paymentMethod = paymentMethod,
                                  .notes = options.notes ? options.notes : options.reference,
                                  .transactionId = entryId});
        const Invoice updated = _invoices.recordPayment(invoiceId, amount);
        _audit({.action = QStringLiteral("payment"),
                .entityDescription = (isSales ? QStringLiteral("تحصيل") : QStringLiteral("سداد")) + u' ' +
                                     invoice.invoiceNumber + QStringLiteral(": ") + doubleToText(amount) +
                                     u' ' + invoice.currency,
                .entityId = invoiceId,
                .entityType = steps::kInvoiceEntity,
                .tenantId = tenantId,
                .newValue = nlohmann::ordered_json{{"amount", amount},
                                                   {"paymentMethod", paymentMethod.toStdString()},
                                                   {"paidAmount", updated.paidAmount}}});
        return updated;
    });
}

// Posts the money at the payment rate against the receivable or payable at the booked rate, with
// the gap on the exchange account. For a sale, 135 received against 130 booked gives a debit of
// 135 to money, a credit of 130 to receivables and a credit of 5 to exchange differences. Answers
// the id of the entry.
QString InvoiceService::_createPaymentAccountingEntry(const Invoice& invoice, bool isSales,
                                                      const QString& paymentMethod,
                                                      const std::optional<QString>& reference,
                                                      const QString& tenantId, double amount,
                                                      double bookedRate, double paymentRate) {
    const QString& number = invoice.invoiceNumber;
    const auto account = [&](const SystemAccount& a) { return _ledger->account(tenantId, a).id; };
    // Every method other than cash lands on the bank account, so a payment method added later does
    // so too unless it is handled here.
    const QString money =
        account(paymentMethod == payment_method::cash ? SystemAccount::cash : SystemAccount::bank);
    const double paidValue = bookedBaseAmount(amount, paymentRate);
    // The balance is cleared at the rate it was opened with. Using today's rate would leave a
    // remainder on the receivable or payable account after the invoice is fully paid.
    const double bookedValue = bookedBaseAmount(amount, bookedRate);
    // Rounding removes the tiny remainder that subtracting doubles can leave; without it the
    // comparison with 0.0 below could add a meaningless exchange line.
    const double difference = round3(paidValue - bookedValue);

    std::vector<TransactionLineInput> lines;
    if (isSales) {
        lines.push_back(steps::debitLine(money, paidValue, QStringLiteral("استلام دفعة - ") + number));
        lines.push_back(steps::creditLine(account(SystemAccount::accountsReceivable), bookedValue,
                                          QStringLiteral("تسوية مدينين - ") + number));
    } else {
        lines.push_back(steps::debitLine(account(SystemAccount::accountsPayable), bookedValue,
                                         QStringLiteral("تسوية دائنين - ") + number));
        lines.push_back(steps::creditLine(money, paidValue, QStringLiteral("دفع فاتورة - ") + number));
    }
    if (difference != 0.0) {
        // Receiving more base money than booked is a gain; paying more than booked a loss.
        const double gain = isSales ? difference : -difference;
        const QString exchange = account(SystemAccount::exchangeDifferences);
        const QString text =
            QStringLiteral("فروقات صرف ") + invoice.currency + QStringLiteral(" - ") + number;
        // The amount is positive on either side: a gain is credited, a loss debited. Paying 130 on
        // a purchase booked at 135 gives a difference of -5 and so a gain of 5, and the debit of
        // 135 equals the credits of 130 and 5.
        lines.push_back(gain > 0.0 ? steps::creditLine(exchange, gain, text)
                                   : steps::debitLine(exchange, -gain, text));
    }
    return _ledger->post(
        {.tenantId = tenantId,
         .date = _clock.now(),
         .description =
             (isSales ? QStringLiteral("استلام دفعة على فاتورة ") : QStringLiteral("دفع فاتورة ")) + number,
         .journalKind = QStringLiteral("payment"),
         .lines = lines,
         .reference = reference ? *reference : QStringLiteral("PAY-") + number});
}

// Reads the payments through the invoice's debtId, so the list is empty for a missing invoice or
// one without that debt. Payments on the insurer's debt are not read here.
std::vector<DebtPayment> InvoiceService::getInvoicePayments(const QString& invoiceId) {
    const auto details = getInvoiceFullDetails(invoiceId);
    if (!details || !details->invoice.debtId)
        return {};
    return _debts.getPayments(*details->invoice.debtId);
}

// Undoes one payment on the invoice's own debt. All refusals come before the transaction, which
// then reverses the entry, the debt payment and the paid amount through
// _reverseInvoicePaymentInternal. The trimmed reason is required, because it goes into both the
// reversal and the audit text.
InvoicePaymentReversalResult InvoiceService::reverseInvoicePayment(const QString& invoiceId,
                                                                   const QString& paymentId,
                                                                   const QString& reason,
                                                                   const QString& tenantId) {
    const QString why = reason.trimmed();
    if (why.isEmpty())
        throw AppException(QStringLiteral("الرجاء إدخال سبب عكس الدفعة."));
    const auto details = getInvoiceFullDetails(invoiceId);
    if (!details || details->invoice.tenantId != tenantId)
        throw AppException(steps::kInvoiceMissing);
    const Invoice& invoice = details->invoice;
    if (!isSalesInvoiceType(invoice.invoiceType))
        _requireStockAndPayablesRights();
    if (!invoice.debtId)
        throw AppException(QStringLiteral("لا توجد دفعات مرتبطة بهذه الفاتورة."));
    const auto payment = _debts.getPayment(paymentId);
    // A payment of another debt is answered like a missing one. One already reversed is refused
    // too, since a second reversal would take its amount off the invoice twice.
    if (!payment || isReversed(*payment) || payment->debtId != *invoice.debtId)
        throw AppException(QStringLiteral("الدفعة غير موجودة في هذه الفاتورة"));
    // A return's credit refund is undone by correcting the return: reversing
    // it here would undo its cost lines while the returned stock stays.
    if (payment->paymentMethod == payment_method::salesReturn)
        throw AppException(QStringLiteral("لا يمكن عكس دفعة مرتجع"));
    // Without a linked entry only the debt and the invoice could be changed, and the ledger would
    // go on showing the money as moved.
    if (!payment->transactionId || payment->transactionId->trimmed().isEmpty())
        throw AppException(
            QStringLiteral("لا يمكن عكس هذه الدفعة تلقائياً لأنها لا تحتوي على قيد محاسبي مرتبط."));

    const auto result =
        _db.transaction([&] { return _reverseInvoicePaymentInternal(invoice, *payment, why); });
    // Reached only after the reversal succeeded; an exception from the transaction leaves the
    // method before this.
    _audit({.action = QStringLiteral("reverse_payment"),
            .entityDescription = QStringLiteral("عكس دفعة ") + doubleToText(payment->amount) +
                                 QStringLiteral(" على ") + invoice.invoiceNumber + QStringLiteral(": ") + why,
            .entityId = invoiceId,
            .entityType = steps::kInvoiceEntity,
            .tenantId = tenantId,
            .oldValue =
                nlohmann::ordered_json{{"amount", payment->amount}, {"paymentId", paymentId.toStdString()}}});
    return result;
}

// Performs three writes that must succeed or fail together, so the caller has to hold a
// transaction open, as reverseInvoicePayment does.
InvoicePaymentReversalResult InvoiceService::_reverseInvoicePaymentInternal(const Invoice& invoice,
                                                                            const DebtPayment& payment,
                                                                            const QString& reason) {
    if (!payment.transactionId || payment.transactionId->trimmed().isEmpty())
        throw AppException(QStringLiteral("لا يمكن عكس دفعة ليس لها قيد محاسبي."));
    _transactions.reverseTransaction(*payment.transactionId, reason);
    _debts.reversePayment(payment.id);
    // Takes off the amount the payment carries, in the invoice's currency, which mirrors what
    // recordPayment added.
    _invoices.reversePayment(invoice.id, payment.amount);
    return {};
}

} // namespace tamvoria
