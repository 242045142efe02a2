// Row rules of debts and their payments: the one place that decides a debt's
// remaining amount and status after a payment or a reversal, which debts count
// as open, and how payment rows are described.
//
// Debt states (the new status depends only on the new remaining amount, read
// with the open-amount tolerance of 0.0001 both ways):
// 1. "open": inserted so; again when remaining is within the tolerance of the
//    original amount or above it.
// 2. "partial": something remains, below the original amount.
// 3. "paid": a payment left at most the tolerance; remaining is then 0.
// 4. "cancelled": set by an invoice correction with remaining 0; a reversal
//    on it reopens it like any other debt.
#pragma once

#include "tables/debt_payments.h"
#include "tables/debts.h"

#include <QStringView>

namespace tamvoria {

namespace debt_type {
inline constexpr QStringView receivable = u"receivable";
inline constexpr QStringView payable = u"payable";
} // namespace debt_type

namespace debt_status {
inline constexpr QStringView open = u"open";
inline constexpr QStringView partial = u"partial";
inline constexpr QStringView paid = u"paid";
inline constexpr QStringView cancelled = u"cancelled";
} // namespace debt_status

namespace payment_method {
inline constexpr QStringView cash = u"cash";
inline constexpr QStringView bank = u"bank";
inline constexpr QStringView mobile = u"mobile";
inline constexpr QStringView card = u"card";
inline constexpr QStringView bankak = u"bankak";
inline constexpr QStringView salesReturn = u"return";
} // namespace payment_method

// Throws AppException("نوع دين غير معروف: " + type) for anything but the two types.
void checkDebtType(const QString& debtType);

struct DebtBalance {
    double remainingAmount = 0.0;
    QString status;
    bool operator==(const DebtBalance&) const = default;
};

// Below this an amount still open counts as nothing: open debts, settled
// debts and collections all read remaining amounts with it.
inline constexpr double kOpenAmountTolerance = 0.0001;

// An overpayment, or a remainder within the tolerance, leaves 0 and "paid"; a
// reversal that brings the remainder back within the tolerance of the original
// amount gives "open" again, as before the payment. The amount's sign and size
// are the callers' to check.
DebtBalance debtAfterPayment(const Debt& debt, double amount);
DebtBalance debtAfterReversal(const Debt& debt, double paymentAmount);

// Counted by the open-item views: not paid or cancelled, not deleted, more
// than 0.0001 remaining.
bool isOpenDebt(const Debt& debt);
// Counted by the receivables and payables totals and the contact balances:
// "open" or "partial" and not deleted, whatever remains.
bool countsInOpenTotals(const Debt& debt);
// Keeps its contact from being deleted: "open" or "partial", not deleted, more
// than 0.0005 remaining.
bool blocksContactDeletion(const Debt& debt);

// remaining x rate (an empty rate counting as 1) when the debt counts in the
// open totals, else 0.
double openBaseAmount(const Debt& debt);

// A reversed payment keeps its row with deleted_at set.
inline bool isReversed(const DebtPayment& payment) {
    return payment.deletedAt.has_value();
}

// Where the payment's journal entry books the money.
enum class PaymentAccount { Cash, Bank, SalesReturnEntry };
PaymentAccount paymentAccountFor(const QString& paymentMethod);

// Notes as stored: an empty text is stored as none.
std::optional<QString> storedNote(const std::optional<QString>& note);
// Reference of a point-of-sale payment: "POS-" + milliseconds since the epoch.
QString posPaymentReference(const QDateTime& at);
// Note of a sales return credited against the sold invoice's debt.
QString salesReturnPaymentNote(const QString& returnNumber, const QString& invoiceNumber);

} // namespace tamvoria
