// The invoice side of the container: the invoice repository and service, the
// collection service over them, the invoice list with its figures and one
// invoice with its lines, and the insurance claims a pharmacy follows. The list
// follows its watch query; figures and look-ups compute again after every
// committed write. Without a signed-in company each gives its empty result.
#pragma once

#include "providers/future_provider.h"
#include "providers/insurance_claims.h"
#include "repositories/invoice_repository.h"

namespace tamvoria {

class CollectionService;
class InvoiceService;

// Over the handle alone, so a profile switch keeps it.
extern const ValueProvider<InvoiceRepository> invoiceRepositoryProvider;
// Writes audit rows naming the active profile, so a profile switch rebuilds it,
// and with it the collection service.
extern const ValueProvider<InvoiceService> invoiceServiceProvider;
extern const ValueProvider<CollectionService> collectionServiceProvider;

// The company's live invoices with their contacts, newest invoice date first.
extern const StreamProvider<std::vector<InvoiceWithDetails>> invoicesProvider;
extern const FutureProvider<InvoiceStats> invoiceStatsProvider;
// An invoice id from a route: none for another company's invoice.
extern const FutureFamily<std::optional<InvoiceWithLines>, QString> invoiceWithLinesProvider;

// The claims of insured sales, read in one query and again after a change of
// the invoices, debts or contacts, and their sums per insurer over all claims.
extern const StreamProvider<InsuranceClaims> insuranceClaimsProvider;
extern const ValueProvider<AsyncValue<InsuranceClaimsSummary>> insuranceClaimsSummaryProvider;

} // namespace tamvoria
