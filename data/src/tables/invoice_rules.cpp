// Invoice kinds, numbers, statuses, paid amounts and the insurance split.
#include "tables/invoice_rules.h"

#include "decimal_utils/money_units.h"
#include "tables/debt_rules.h"

#include <QSet>

#include <algorithm>

namespace tamvoria {

// Holds the decisions about an invoice header as functions that read their arguments and store
// nothing. Numbering builds a stem from type and year, reads the suffixes already used and picks
// the next free one. Status is derived from the paid amount against the total, once for posting
// and once for later payments and reversals, which return the new paid amount and status together
// for the caller to save. The rest splits a total with an insurer and tests whether a header is
// insured or still editable.
bool isSalesInvoiceType(const QString& invoiceType) {
    return invoiceType == invoice_type::sales || invoiceType == invoice_type::legacySale;
}

QString invoiceNumberPrefix(const QString& invoiceType) {
    if (isSalesInvoiceType(invoiceType))
        return QStringLiteral("INV");
    if (invoiceType == invoice_type::salesReturn)
        return QStringLiteral("RET");
    return QStringLiteral("BILL");
}

QString invoiceNumberStem(const QString& invoiceType, int year) {
    return invoiceNumberPrefix(invoiceType) + u'-' + QString::number(year) + u'-';
}

QString formatInvoiceNumber(const QString& stem, qint64 index) {
    return stem + QString::number(index).rightJustified(5, u'0');
}

std::optional<qint64> invoiceNumberSuffix(const QString& number, const QString& stem) {
    if (!number.startsWith(stem, Qt::CaseSensitive))
        return std::nullopt;
    const QStringView suffix = QStringView(number).mid(stem.size());
    // Eighteen digits always fit in a qint64, so the conversion below cannot overflow.
    if (suffix.isEmpty() || suffix.size() > 18)
        return std::nullopt;
    // toLongLong would also accept a sign or surrounding spaces, so the digits are checked first;
    // "-5" or "12A" after the stem yields none.
    for (const QChar c : suffix)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    return suffix.toLongLong();
}

QString firstFreeInvoiceNumber(const QString& stem, std::optional<qint64> highestSuffix,
                               const std::function<bool(const QString&)>& isTaken) {
    // The lower bound of 1 matters only if a caller passes a negative suffix.
    qint64 index = highestSuffix ? std::max<qint64>(*highestSuffix + 1, 1) : 1;
    // Ends only when isTaken returns false, so the callback must eventually report a free number.
    while (isTaken(formatInvoiceNumber(stem, index)))
        ++index;
    return formatInvoiceNumber(stem, index);
}

QString nextInvoiceNumber(const QString& stem, const std::vector<QString>& existingNumbers) {
    std::optional<qint64> highest;
    QSet<QString> taken;
    taken.reserve(static_cast<qsizetype>(existingNumbers.size()));
    for (const QString& number : existingNumbers) {
        taken.insert(number);
        // Numbers without a numeric suffix stay in the taken set but do not raise the highest.
        // With INV-2024-00007 and INV-2024-12 present, the highest is 12 and the result is
        // INV-2024-00013.
        if (const auto suffix = invoiceNumberSuffix(number, stem); suffix && (!highest || *suffix > *highest))
            highest = suffix;
    }
    return firstFreeInvoiceNumber(stem, highest, [&](const QString& n) { return taken.contains(n); });
}

QString statusAfterPosting(double totalAmount, double paidAmount) {
    // Compares exactly, without the tolerance statusForPaidAmount uses: 99.99995 paid of 100 is
    // "partial" here and "paid" there.
    if (totalAmount <= 0.0 || paidAmount >= totalAmount)
        return invoice_status::paid.toString();
    if (paidAmount > 0.0)
        return invoice_status::partial.toString();
    return invoice_status::pending.toString();
}

QString statusForPaidAmount(const QString& currentStatus, double paidAmount, double totalAmount) {
    // Within the open-amount tolerance: a total of 3 x 0.1 paid with 0.3 is
    // settled, not "partial" for ever over a remainder no one can pay.
    if (paidAmount >= totalAmount - kOpenAmountTolerance)
        return invoice_status::paid.toString();
    if (paidAmount > 0.0)
        return invoice_status::partial.toString();
    // Comes after the paid tests, so a draft keeps its status only while nothing is paid and the
    // total is above the tolerance.
    if (currentStatus == invoice_status::draft)
        return currentStatus;
    if (totalAmount > 0.0)
        return invoice_status::pending.toString();
    // Reached only when the total is 0 or less and the paid amount lies below it, such as -10
    // against -5.
    return currentStatus;
}

InvoicePayment invoiceAfterPayment(const Invoice& invoice, double amount) {
    const double paid = invoice.paidAmount + amount;
    return {paid, statusForPaidAmount(invoice.status, paid, invoice.totalAmount)};
}

InvoicePayment invoiceAfterReversal(const Invoice& invoice, double amount) {
    // std::clamp is undefined when its upper bound is below the lower one, so a negative total is
    // raised to 0 first. Reversing 50 from a paid amount of 30 gives 0, not -20.
    const double paid = std::clamp(invoice.paidAmount - amount, 0.0, std::max(invoice.totalAmount, 0.0));
    return {paid, statusForPaidAmount(invoice.status, paid, invoice.totalAmount)};
}

std::optional<InsuranceSplit> insuranceSplit(double coveragePercent, double grandTotal, int decimals) {
    const double total = std::max(grandTotal, 0.0);
    const double percent = std::clamp(coveragePercent, 0.0, 100.0);
    // Rounding can lift the part above a total that has finer decimals, hence the second clamp.
    // For 80 percent of 99.99 at two decimals, 79.992 becomes 79.99 and the customer's part is
    // 20.00.
    const double coverage = std::clamp(toCurrencyUnit(percent / 100.0 * total, decimals), 0.0, total);
    // Tested after rounding, so 1 percent of 0.10 at two decimals rounds to 0 and gives no split.
    // The negated form also catches NaN.
    if (!(coverage > 0.0))
        return std::nullopt;
    return InsuranceSplit{percent, coverage,
                          std::clamp(toCurrencyUnit(total - coverage, decimals), 0.0, total)};
}

std::optional<QString> storedClaimReference(const std::optional<QString>& claimReference) {
    if (!claimReference)
        return std::nullopt;
    const QString trimmed = claimReference->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

bool isInsured(const Invoice& invoice) {
    return invoice.insuranceCoverageAmount && *invoice.insuranceCoverageAmount > 0.0;
}

bool isEditableDraft(const Invoice& invoice) {
    return invoice.status == invoice_status::draft && !invoice.transactionId && !invoice.debtId &&
           !(invoice.paidAmount > 0.0);
}

} // namespace tamvoria
