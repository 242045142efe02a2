// Debt balances, open-debt predicates and payment descriptions.
#include "tables/debt_rules.h"

#include "database/database_errors.h"
#include "tables/base_amount.h"

namespace tamvoria {

namespace {

// Works out what a payment or its reversal does to a debt, and which debts still count as open.
// These functions change no row: they take a debt by const reference and return the new balance or
// an answer, which the caller has to store. Remaining amount and status come back together so that
// they can be written together.
bool isOpenOrPartial(const Debt& debt) {
    return debt.status == debt_status::open || debt.status == debt_status::partial;
}

// Never answers paid. With an original amount of 100, a remainder of 99.99995 is open and 70 is
// partial.
QString statusOfRemaining(const Debt& debt, double remaining) {
    return (remaining >= debt.originalAmount - kOpenAmountTolerance ? debt_status::open
                                                                    : debt_status::partial)
        .toString();
}

} // namespace

void checkDebtType(const QString& debtType) {
    // The match is exact, so an empty text or different letter case throws too.
    if (debtType != debt_type::receivable && debtType != debt_type::payable)
        throw AppException(QStringLiteral("نوع دين غير معروف: ") + debtType);
}

DebtBalance debtAfterPayment(const Debt& debt, double amount) {
    const double left = debt.remainingAmount - amount;
    // Paying 120 on a remaining 100 leaves -20, which is stored as 0; the excess is not returned.
    if (left <= kOpenAmountTolerance)
        return {0.0, debt_status::paid.toString()};
    return {left, statusOfRemaining(debt, left)};
}

DebtBalance debtAfterReversal(const Debt& debt, double paymentAmount) {
    const double restored = debt.remainingAmount + paymentAmount;
    return {restored, statusOfRemaining(debt, restored)};
}

bool isOpenDebt(const Debt& debt) {
    // A remainder of 0.0003 is open here but too small to block deleting the contact.
    return debt.status != debt_status::paid && debt.status != debt_status::cancelled && !debt.deletedAt &&
           debt.remainingAmount > kOpenAmountTolerance;
}

bool countsInOpenTotals(const Debt& debt) {
    return isOpenOrPartial(debt) && !debt.deletedAt;
}

bool blocksContactDeletion(const Debt& debt) {
    return countsInOpenTotals(debt) && debt.remainingAmount > 0.0005;
}

double openBaseAmount(const Debt& debt) {
    return countsInOpenTotals(debt) ? baseAmount(debt.remainingAmount, debt.exchangeRate) : 0.0;
}

PaymentAccount paymentAccountFor(const QString& paymentMethod) {
    if (paymentMethod == payment_method::cash)
        return PaymentAccount::Cash;
    if (paymentMethod == payment_method::salesReturn)
        return PaymentAccount::SalesReturnEntry;
    // Every other text, unknown ones included, books to the bank.
    return PaymentAccount::Bank;
}

std::optional<QString> storedNote(const std::optional<QString>& note) {
    if (!note || note->isEmpty())
        return std::nullopt;
    return note;
}

QString posPaymentReference(const QDateTime& at) {
    // Two payments in the same millisecond get equal references.
    return QStringLiteral("POS-") + QString::number(at.toMSecsSinceEpoch());
}

QString salesReturnPaymentNote(const QString& returnNumber, const QString& invoiceNumber) {
    return QStringLiteral("مرتجع ") + returnNumber + QStringLiteral(" من فاتورة ") + invoiceNumber;
}

} // namespace tamvoria
