// Insurance claims of a pharmacy: one row per insured sales invoice with what the
// insurer and the patient still owe, and the sums per insurer. The rules in one
// place: the names, what is open, the order and the sums; the provider reads the
// rows in one query (insurance_claims_query.h) and keeps these rules.
#pragma once

#include "tables/contacts.h"
#include "tables/debts.h"
#include "tables/invoices.h"

#include <memory>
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
    // The amounts above are in the invoice's currency; the rate its posting
    // wrote turns them into the company currency (none: they are in it).
    QString currency = QStringLiteral("SDG");
    std::optional<double> exchangeRate;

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

// The sums are in the company currency: each claim counts at its invoice's
// rate, as the invoice figures do.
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
QString resolveInsuranceName(const std::optional<QString>& nameAr, const QString& name);

// Open claims first, then by invoice date, newest first; on one date the
// later invoice number first. A total order: no two claims tie.
bool insuranceClaimBefore(const InsuranceClaimRow& a, const InsuranceClaimRow& b);
void sortInsuranceClaims(std::vector<InsuranceClaimRow>& claims);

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

// A company's claims as read at one moment, with their sums: made once on the
// database worker and never changed after, so the provider and the screen
// share the one set of rows instead of copying them. A view keeps copies of
// the rows it shows: the next read replaces this set while it may still ask.
class InsuranceClaims {
  public:
    InsuranceClaims() = default; // none
    // The claims in their order (insuranceClaimBefore); they are summed here.
    explicit InsuranceClaims(std::vector<InsuranceClaimRow> rows);

    const std::vector<InsuranceClaimRow>& rows() const;
    const InsuranceClaimsSummary& summary() const;

    size_t size() const { return rows().size(); }
    bool empty() const { return rows().empty(); }
    std::vector<InsuranceClaimRow>::const_iterator begin() const { return rows().begin(); }
    std::vector<InsuranceClaimRow>::const_iterator end() const { return rows().end(); }
    const InsuranceClaimRow& front() const { return rows().front(); }
    const InsuranceClaimRow& operator[](size_t i) const { return rows()[i]; }

  private:
    struct Data {
        std::vector<InsuranceClaimRow> rows;
        InsuranceClaimsSummary summary;
    };
    std::shared_ptr<const Data> _d;
};

// What the claims screen narrows its list by.
struct InsuranceClaimFilter {
    QString search;                            // trimmed; empty matches every row
    QString insurerId = QStringLiteral("all"); // "all" or an insurer contact id
    bool openOnly = true;
};

// Whether the row stays listed: open (when asked), of the insurer (unless
// "all"), and holding the search text, case-insensitively, in its invoice
// number, patient name, insurer name or claim reference.
bool insuranceClaimMatches(const InsuranceClaimRow& claim, const InsuranceClaimFilter& filter);

} // namespace tamvoria
