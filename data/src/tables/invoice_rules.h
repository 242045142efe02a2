// Row rules of invoice headers: the kinds of invoice, the document number, the
// status after posting and after a payment, the paid amount, the insurance
// split between insurer and customer, and when a draft may still be edited.
//
// Invoice states:
// 1. "draft": every new invoice except a sales return; editable while it has no
//    journal entry, no debt link and nothing paid.
// 2. "pending" / "partial" / "paid": after posting, by the paid amount against
//    the total; payments and reversals move between them.
// 3. "paid" from birth: a sales return.
// 4. "cancelled": a posted invoice that a correction replaced.
#pragma once

#include "tables/invoices.h"

#include <QStringView>

#include <functional>
#include <vector>

namespace tamvoria {

namespace invoice_type {
inline constexpr QStringView sales = u"sales";
inline constexpr QStringView legacySale = u"sale"; // written by older versions only
inline constexpr QStringView purchase = u"purchase";
inline constexpr QStringView salesReturn = u"sales_return";
} // namespace invoice_type

namespace invoice_status {
inline constexpr QStringView draft = u"draft";
inline constexpr QStringView pending = u"pending";
inline constexpr QStringView partial = u"partial";
inline constexpr QStringView paid = u"paid";
inline constexpr QStringView cancelled = u"cancelled";
} // namespace invoice_status

// "sales" and the older "sale" are both sales invoices.
bool isSalesInvoiceType(const QString& invoiceType);

// "INV" for sales (and "sale"), "RET" for sales returns, "BILL" for any other type.
QString invoiceNumberPrefix(const QString& invoiceType);
// prefix + "-" + year + "-", the part shared by one type's numbers of one year.
QString invoiceNumberStem(const QString& invoiceType, int year);
// stem + index zero-padded to five digits; 100000 and above written in full.
QString formatInvoiceNumber(const QString& stem, qint64 index);
// What the rest of a number after its stem counts as: a whole decimal number of
// at most 18 digits (leading zeros allowed); none for anything else, and for a
// number that does not start with the stem (matched case-sensitively).
std::optional<qint64> invoiceNumberSuffix(const QString& number, const QString& stem);
// The first number from one above the highest suffix (from 1 without one)
// that `isTaken` does not report.
QString firstFreeInvoiceNumber(const QString& stem, std::optional<qint64> highestSuffix,
                               const std::function<bool(const QString&)>& isTaken);
// The next free number of a stem, given the tenant's numbers that start with it
// (deleted invoices included): one above the highest numeric suffix, or 1, then
// moved on past any number already taken.
QString nextInvoiceNumber(const QString& stem, const std::vector<QString>& existingNumbers);

// Status a posting gives: "paid" for a total of 0 or less or when paid reaches
// the total, "partial" when something is paid, else "pending".
QString statusAfterPosting(double totalAmount, double paidAmount);
// Status after a payment or a reversal, first rule that holds: paid within
// 0.0001 of the total or above it "paid"; paid > 0 "partial"; a draft stays
// "draft"; total > 0 "pending"; otherwise the current status stays.
QString statusForPaidAmount(const QString& currentStatus, double paidAmount, double totalAmount);

struct InvoicePayment {
    double paidAmount = 0.0;
    QString status;
    bool operator==(const InvoicePayment&) const = default;
};
// A payment is added as given, with no limit at the total.
InvoicePayment invoiceAfterPayment(const Invoice& invoice, double amount);
// A reversal keeps the paid amount between 0 and the total.
InvoicePayment invoiceAfterReversal(const Invoice& invoice, double amount);

struct InsuranceSplit {
    double coveragePercent = 0.0;    // 0..100
    double coverageAmount = 0.0;     // the insurer's part, 0..total
    double patientCopayAmount = 0.0; // the customer's part, 0..total
    bool operator==(const InsuranceSplit&) const = default;
};
// Split of a grand total (a negative one counts as 0): the insurer's part at
// the currency's decimals, the customer's part the rest, so the two add up to
// the total to the unit. None when the insurer's part is not above 0: such a
// sale is stored without insurance.
std::optional<InsuranceSplit> insuranceSplit(double coveragePercent, double grandTotal, int decimals);

// The claim reference as stored: trimmed, none when blank.
std::optional<QString> storedClaimReference(const std::optional<QString>& claimReference);

// Insured: the insurer covers an amount above 0.
bool isInsured(const Invoice& invoice);
// A draft with no journal entry, no debt link and nothing paid.
bool isEditableDraft(const Invoice& invoice);

} // namespace tamvoria
