// The join of insured invoices with their debts and contacts, and the sums.
#include "providers/insurance_claims.h"

#include <QHash>

#include <algorithm>

namespace tamvoria {

namespace insurance_claims_detail {

// Turns invoices, debts and contacts into claim rows, then orders, sums and filters them.
// buildInsuranceClaims indexes debts and contacts by id, fills one row per insured sale and sorts
// the result. InsuranceClaims sums its rows once on construction and holds both behind a shared
// pointer to const data, so copies share one set. Building, sorting, counting and filtering all
// take "open" from the row's isOpen, which keeps them in agreement.
const QString& unknownName() {
    static const QString text = QStringLiteral("غير معروف");
    return text;
}

// An invoice without a debt id, or whose debt is not in the index, owes 0.0; QHash::value gives a
// null pointer for a missing key.
double remainingOf(const QHash<QString, const Debt*>& debts, const std::optional<QString>& debtId) {
    if (!debtId)
        return 0.0;
    const Debt* debt = debts.value(*debtId);
    return debt ? debt->remainingAmount : 0.0;
}

} // namespace insurance_claims_detail

// Trimming comes before the emptiness test, so an Arabic name of blanks falls through to the plain
// name.
QString resolveInsuranceName(const std::optional<QString>& nameAr, const QString& name) {
    const QString arabic = nameAr.value_or(QString()).trimmed();
    if (!arabic.isEmpty())
        return arabic;
    const QString plain = name.trimmed();
    return plain.isEmpty() ? insurance_claims_detail::unknownName() : plain;
}

QString resolveInsuranceContactName(const Contact* contact) {
    if (!contact)
        return insurance_claims_detail::unknownName();
    return resolveInsuranceName(contact->nameAr, contact->name);
}

// Each key decides only when the ones before it are equal, ending with the invoice id. An open
// claim of January thus comes before a settled one of March, and two open ones are ordered by
// date.
bool insuranceClaimBefore(const InsuranceClaimRow& a, const InsuranceClaimRow& b) {
    if (a.isOpen() != b.isOpen())
        return a.isOpen();
    if (a.invoiceDate != b.invoiceDate)
        return a.invoiceDate > b.invoiceDate;
    // The same date: the later number first, so every read gives one order.
    if (a.invoiceNumber != b.invoiceNumber)
        return a.invoiceNumber > b.invoiceNumber;
    return a.invoiceId > b.invoiceId;
}

void sortInsuranceClaims(std::vector<InsuranceClaimRow>& claims) {
    std::stable_sort(claims.begin(), claims.end(), insuranceClaimBefore);
}

std::vector<InsuranceClaimRow> buildInsuranceClaims(const std::vector<InsuranceInvoiceInput>& invoices,
                                                    const std::vector<const Debt*>& receivableDebts,
                                                    const std::vector<const Contact*>& contacts) {
    using namespace insurance_claims_detail;
    // The maps hold pointers into the caller's debts and contacts, which must outlive this call;
    // the rows copy what they need. If an id occurs twice, the later entry replaces the earlier.
    QHash<QString, const Debt*> debtsById;
    for (const Debt* debt : receivableDebts)
        debtsById.insert(debt->id, debt);
    QHash<QString, const Contact*> contactsById;
    for (const Contact* contact : contacts)
        contactsById.insert(contact->id, contact);

    std::vector<InsuranceClaimRow> claims;
    for (const auto& [invoice, customer] : invoices) {
        // Both spellings of the sales type count as a sale; other invoice types make no claim even
        // with an insurer set.
        const bool sale =
            invoice->invoiceType == QLatin1String("sales") || invoice->invoiceType == QLatin1String("sale");
        if (!sale || !invoice->insurerContactId || invoice->insurerContactId->trimmed().isEmpty())
            continue;
        const QString& insurerId = *invoice->insurerContactId;
        claims.push_back(InsuranceClaimRow{
            .invoiceId = invoice->id,
            .invoiceNumber = invoice->invoiceNumber,
            .invoiceDate = invoice->invoiceDate,
            .patientName = resolveInsuranceContactName(customer),
            .insurerId = insurerId,
            .insurerName = contactsById.contains(insurerId)
                               ? resolveInsuranceContactName(contactsById.value(insurerId))
                               : unknownName(),
            .claimReference = invoice->claimReference,
            .coverageAmount = invoice->insuranceCoverageAmount.value_or(0.0),
            .insurerRemaining = remainingOf(debtsById, invoice->insurerDebtId),
            .patientRemaining = remainingOf(debtsById, invoice->debtId),
            .currency = invoice->currency,
            .exchangeRate = invoice->exchangeRate,
        });
    }
    sortInsuranceClaims(claims);
    return claims;
}

// Groups by insurer id in one pass. Each group takes its name from the first claim met, so later
// claims of that insurer do not change it.
InsuranceClaimsSummary summarizeInsuranceClaims(const std::vector<InsuranceClaimRow>& claims) {
    InsuranceClaimsSummary summary;
    QHash<QString, size_t> entryOf; // insurer id -> index in summary.insurers
    for (const InsuranceClaimRow& claim : claims) {
        auto it = entryOf.find(claim.insurerId);
        if (it == entryOf.end()) {
            // The size is read before the push_back, so it is the index the new entry is about to
            // get.
            it = entryOf.insert(claim.insurerId, summary.insurers.size());
            summary.insurers.push_back({.insurerId = claim.insurerId, .insurerName = claim.insurerName});
        }
        // A claim without a rate counts at 1.0. With 50 remaining at rate 600 it adds 30000; with
        // no rate it adds 50.
        const double rate = claim.exchangeRate.value_or(1.0);
        summary.insurers[*it].remaining += claim.insurerRemaining * rate;
        summary.totalCoverage += claim.coverageAmount * rate;
        summary.totalInsurerRemaining += claim.insurerRemaining * rate;
        summary.totalPatientRemaining += claim.patientRemaining * rate;
        if (claim.isOpen())
            ++summary.openClaimCount;
    }
    summary.claimCount = int(claims.size());
    summary.insurerCount = int(summary.insurers.size());
    // Sorting moves the entries, so the indexes in entryOf no longer hold after this. Insurers
    // with equal sums stay in the order they were first met.
    std::stable_sort(summary.insurers.begin(), summary.insurers.end(),
                     [](const auto& a, const auto& b) { return a.remaining > b.remaining; });
    return summary;
}

InsuranceClaims::InsuranceClaims(std::vector<InsuranceClaimRow> rows) {
    // The sums must be taken before the next line moves the rows away.
    InsuranceClaimsSummary summary = summarizeInsuranceClaims(rows);
    _d = std::make_shared<const Data>(Data{std::move(rows), std::move(summary)});
}

// A default-constructed object has no data, so a static empty vector stands in and the returned
// reference stays valid.
const std::vector<InsuranceClaimRow>& InsuranceClaims::rows() const {
    static const std::vector<InsuranceClaimRow> none;
    return _d ? _d->rows : none;
}

const InsuranceClaimsSummary& InsuranceClaims::summary() const {
    static const InsuranceClaimsSummary none;
    return _d ? _d->summary : none;
}

// The cheap tests come first and the text search last. With the default filter, a settled claim is
// rejected before its insurer is compared.
bool insuranceClaimMatches(const InsuranceClaimRow& claim, const InsuranceClaimFilter& filter) {
    if (filter.openOnly && !claim.isOpen())
        return false;
    if (filter.insurerId != QLatin1String("all") && filter.insurerId != claim.insurerId)
        return false;
    if (filter.search.isEmpty())
        return true;
    const auto holds = [&filter](const QString& text) {
        return text.contains(filter.search, Qt::CaseInsensitive);
    };
    return holds(claim.invoiceNumber) || holds(claim.patientName) || holds(claim.insurerName) ||
           (claim.claimReference && holds(*claim.claimReference));
}

} // namespace tamvoria
