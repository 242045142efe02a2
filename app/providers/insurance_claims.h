// Insurance claims of a pharmacy: one row per insured sales invoice with what the
// insurer and the patient still owe, and the sums per insurer. Built without a
// query of its own from three lists the container already follows (invoices with
// their customer, receivable debts, active contacts); the providers that tie them
// to those lists wrap insuranceClaimsFrom and summarizeInsuranceClaims.
#pragma once

#include "providers/async_value.h"
#include "tables/contacts.h"
#include "tables/debts.h"
#include "tables/invoices.h"

#include <vector>

namespace tamvoria {

struct InsuranceClaimRow {
    QString invoiceId;
    QString invoiceNumber;
    QDateTime invoiceDate;
    QString patientName;
    QString insurerId;
    QString insurerName;
    std::optional<QString> claimReference;
    double coverageAmount = 0.0;
    double insurerRemaining = 0.0;
    double patientRemaining = 0.0;

    // Open while the insurer still owes more than 0.0001.
    bool isOpen() const { return insurerRemaining > 0.0001; }
    bool operator==(const InsuranceClaimRow&) const = default;
};

struct InsuranceInsurerSummary {
    QString insurerId;
    QString insurerName;
    double remaining = 0.0;
    bool operator==(const InsuranceInsurerSummary&) const = default;
};

struct InsuranceClaimsSummary {
    int claimCount = 0;
    int openClaimCount = 0;
    int insurerCount = 0;
    double totalCoverage = 0.0;
    double totalInsurerRemaining = 0.0;
    double totalPatientRemaining = 0.0;
    std::vector<InsuranceInsurerSummary> insurers; // largest remaining first
};

// A contact's name for the claims: the Arabic name, else the name (trimmed), else "غير معروف".
QString resolveInsuranceContactName(const Contact* contact);

// An invoice of the invoice list with the customer the list joined to it.
struct InsuranceInvoiceInput {
    const Invoice* invoice;
    const Contact* customer;
};

// The claims of the insured sales invoices: open ones first, then by invoice
// date, newest first. Debts and contacts are looked up by id.
std::vector<InsuranceClaimRow> buildInsuranceClaims(const std::vector<InsuranceInvoiceInput>& invoices,
                                                    const std::vector<const Debt*>& receivableDebts,
                                                    const std::vector<const Contact*>& contacts);

InsuranceClaimsSummary summarizeInsuranceClaims(const std::vector<InsuranceClaimRow>& claims);

// The claims over the three lists as their providers give them: the first error
// among invoices, debts and contacts (in that order); else loading while any has
// no list yet (a reloading list counts with its last data); else the claims.
// InvoiceView has `invoice` and an optional `contact`; DebtView has `debt`.
template <class InvoiceView, class DebtView>
AsyncValue<std::vector<InsuranceClaimRow>>
insuranceClaimsFrom(const AsyncValue<std::vector<InvoiceView>>& invoices,
                    const AsyncValue<std::vector<DebtView>>& debts,
                    const AsyncValue<std::vector<Contact>>& contacts) {
    using Result = AsyncValue<std::vector<InsuranceClaimRow>>;
    for (const std::exception_ptr& error : {invoices.error(), debts.error(), contacts.error()})
        if (error)
            return Result::failure(error);
    if (!invoices.hasValue() || !debts.hasValue() || !contacts.hasValue())
        return Result();
    std::vector<InsuranceInvoiceInput> invoiceInputs;
    invoiceInputs.reserve(invoices.value().size());
    for (const auto& view : invoices.value())
        invoiceInputs.push_back({&view.invoice, view.contact ? &*view.contact : nullptr});
    std::vector<const Debt*> debtInputs;
    debtInputs.reserve(debts.value().size());
    for (const auto& view : debts.value())
        debtInputs.push_back(&view.debt);
    std::vector<const Contact*> contactInputs;
    contactInputs.reserve(contacts.value().size());
    for (const auto& contact : contacts.value())
        contactInputs.push_back(&contact);
    return Result::data(buildInsuranceClaims(invoiceInputs, debtInputs, contactInputs));
}

} // namespace tamvoria
