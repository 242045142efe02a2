// The settlement dialog, its checks and its write.
#include "presentation/screens/payments/insurance_claim_settlement.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/utils/future_coro.h"
#include "database/database_errors.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/remaining.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "services/invoice_service.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace tamvoria {

// Takes an insurer's payment of a claim from typing to the database. The caller runs three steps
// in order: the dialog gives back raw text and a method key, or nothing; the check turns those
// into a refusal text or a settlement; the write books the settlement on the insurer's debt of the
// invoice. The steps share no state: the claim row is handed to each one, by value where the work
// is asynchronous, so it outlives a suspension. What remains is the figure held in that row, for
// the prefilled amount as for the check.
QFuture<std::optional<std::pair<QString, QString>>> askClaimSettlement(QWidget* over, QLocale locale,
                                                                       InsuranceClaimRow claim) {
    const auto tr = [locale](const QString& text) { return AppText::of(locale, text); };
    auto* dialog = new AppDialog(over, QStringLiteral("claimSettlementDialog"),
                                 tr(QStringLiteral("تسجيل سداد التأمين")), QString());
    // On a left-to-right screen an Arabic name is kept to itself, so the line
    // still reads name first and the number after it.
    const bool ltr = locale.textDirection() == Qt::LeftToRight;
    dialog->body()->addWidget(
        styledLabel((ltr ? ltrIsolated(claim.insurerName) : claim.insurerName) + QStringLiteral(" - ") +
                        claim.invoiceNumber,
                    TextStyle::bodyMedium, dialog, QColor(), QStringLiteral("settlementClaim")));
    dialog->body()->addWidget(styledLabel(tr(QStringLiteral("المتبقي على التأمين")) + QStringLiteral(": ") +
                                              moneyOnScreen(locale, claim.currency, claim.insurerRemaining),
                                          TextStyle::bodyMedium, dialog, QColor(),
                                          QStringLiteral("settlementRemaining")));
    auto* amount =
        new FormField(tr(QStringLiteral("مبلغ السداد")), QStringLiteral("settlementAmount"), dialog);
    amount->setNumeric(true);
    // The stored precision: 33.007 stays 33.007 and 33.0033 is not cut to 33.
    amount->setText(formatDisplayNumber(claim.insurerRemaining, 6));
    dialog->body()->addWidget(amount);
    focusFilledAmount(amount->lineEdit());
    dialog->body()->addWidget(styledLabel(tr(QStringLiteral("طريقة الدفع")), TextStyle::bodyMedium, dialog));
    auto* method = new QComboBox(dialog);
    method->setObjectName(QStringLiteral("settlementMethod"));
    // The shown text is translated, while the item data is a fixed key that reaches recordPayment
    // unchanged. The first entry added becomes the current one, so "bank" is the method when the
    // user picks nothing.
    method->addItem(tr(QStringLiteral("تحويل بنكي")), QStringLiteral("bank"));
    method->addItem(tr(QStringLiteral("نقدي")), QStringLiteral("cash"));
    method->addItem(tr(QStringLiteral("شيك")), QStringLiteral("cheque"));
    dialog->body()->addWidget(method);
    // Cancelling answers 0 and confirming answers 1.
    dialog->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("cancelButton"));
    // The dialog deletes itself once answered: its values are taken on "تأكيد".
    auto typed = std::make_shared<std::pair<QString, QString>>();
    dialog->addActionButton(
        tr(QStringLiteral("تأكيد")), QStringLiteral("confirmButton"),
        [dialog, amount, method, typed] {
            *typed = {amount->text(), method->currentData().toString()};
            dialog->done(1);
        },
        true);
    QFuture<int> answer = dialogAnswer(dialog);
    int answered = 0;
    // A failed wait leaves the answer at 0 and so counts as not confirmed.
    try {
        answered = co_await answer;
    } catch (...) {
    }
    if (answered != 1)
        co_return std::nullopt;
    co_return *typed;
}

std::variant<QString, ClaimSettlement> checkClaimSettlement(const QString& amountText, const QString& method,
                                                            const InsuranceClaimRow& claim,
                                                            const QLocale& locale) {
    const std::optional<double> amount = tryParsePlainAmount(amountText);
    // Written as "not above zero" so that NaN is refused along with zero and negative amounts.
    if (!amount || !(*amount > 0.0))
        return AppText::of(locale, QStringLiteral("الرجاء إدخال مبلغ صحيح"));
    if (exceedsRemaining(*amount, claim.insurerRemaining))
        return AppText::of(locale, QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة"));
    // A part payment passes. The method is carried over unchecked.
    return ClaimSettlement{*amount, method};
}

QFuture<void> writeClaimSettlement(ProviderContainer& container, InsuranceClaimRow claim,
                                   ClaimSettlement settlement) {
    // Tenant and service are read here, before the job starts; the job works on its own copies and
    // never touches the container.
    const std::optional<QString> tenant = container.read(currentTenantIdProvider);
    auto service = holdValue(container, invoiceServiceProvider);
    return container.read(databaseProvider).run([service, tenant, claim, settlement] {
        // Raised inside the job, like the refusal further down, and before anything is recorded.
        if (!tenant)
            throw AppException(QStringLiteral("Tenant not found"));
        std::optional<QString> insurerDebt;
        for (const InvoiceReceivableTarget& t : service->getInvoiceReceivableTargets(claim.invoiceId))
            if (t.role == QLatin1String("insurer")) {
                // The first target with the insurer role is taken; later ones are not looked at.
                insurerDebt = t.debtId;
                break;
            }
        if (!insurerDebt)
            throw AppException(QStringLiteral("لم يتم العثور على مستحق شركة التأمين"));
        // Naming the debt directs the payment at the insurer's part of the invoice instead of
        // leaving the target open.
        service->recordPayment(claim.invoiceId, settlement.method, *tenant, settlement.amount,
                               InvoicePaymentOptions{.targetDebtId = insurerDebt});
    });
}

} // namespace tamvoria
