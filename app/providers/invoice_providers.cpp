// Definitions of the invoice providers and the insurance claims built on them.
#include "providers/invoice_providers.h"

#include "providers/insurance_claims_query.h"
#include "providers/party_providers.h"
#include "providers/tenant_scope.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/collection_service.h"
#include "services/debt_service.h"
#include "services/invoice_service.h"

namespace tamvoria {

// Watches nothing but the database and the clock, so a change in the other providers here gives no
// reason to build a new repository.
const ValueProvider<InvoiceRepository> invoiceRepositoryProvider{
    "invoiceRepositoryProvider", [](ProviderRef& ref) {
        return std::make_shared<InvoiceRepository>(ref.watch(databaseProvider), ref.watch(clockProvider));
    }};

const ValueProvider<InvoiceService> invoiceServiceProvider{
    "invoiceServiceProvider", [](ProviderRef& ref) {
        // The debt repository and the audit service go in by address. The service therefore works
        // on the objects the container hands out and not on copies, and relies on them outliving
        // it.
        return std::make_shared<InvoiceService>(
            ref.watch(databaseProvider), ref.watch(clockProvider),
            InvoiceServiceRepositories{.accounts = ref.watch(accountRepositoryProvider),
                                       .contacts = ref.watch(contactRepositoryProvider),
                                       .debts = &ref.watch(debtRepositoryProvider),
                                       .inventory = ref.watch(inventoryRepositoryProvider),
                                       .invoices = ref.watch(invoiceRepositoryProvider),
                                       .products = ref.watch(productRepositoryProvider),
                                       .transactions = ref.watch(transactionRepositoryProvider)},
            &ref.watch(auditServiceProvider));
    }};

const ValueProvider<CollectionService> collectionServiceProvider{
    "collectionServiceProvider", [](ProviderRef& ref) {
        // Watching invoiceServiceProvider is what carries a rebuild of the invoice service on to
        // this one. Without the watch it would go on using the replaced service.
        return std::make_shared<CollectionService>(
            ref.watch(databaseProvider), ref.watch(invoiceServiceProvider), ref.watch(debtServiceProvider));
    }};

const StreamProvider<std::vector<InvoiceWithDetails>> invoicesProvider{
    "invoicesProvider", [](ProviderRef& ref, StreamSink<std::vector<InvoiceWithDetails>>& sink) {
        // The lambda watches the repository only when it is run with a company's id. It holds ref
        // by reference, so it must not be kept longer than ref.
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            return ref.watch(invoiceRepositoryProvider).watchInvoices(tenantId);
        });
    }};

const FutureProvider<InvoiceStats> invoiceStatsProvider{
    "invoiceStatsProvider", [](ProviderRef& ref) {
        // InvoiceStats() is the value given when there is no company; the lambda runs only with a
        // tenant id.
        return queryForTenant(
            ref, invoiceRepositoryProvider, InvoiceStats(),
            [](InvoiceRepository& invoices, const QString& tenantId) { return invoices.getStats(tenantId); });
    }};

const FutureFamily<std::optional<InvoiceWithLines>, QString> invoiceWithLinesProvider{
    "invoiceWithLinesProvider",
    [](ProviderRef& ref, const QString& id) {
        // The id is copied into the lambda because the parameter is only a reference, which a
        // query run later could not rely on.
        return queryForTenant(
            ref, invoiceRepositoryProvider, std::optional<InvoiceWithLines>(),
            [id](InvoiceRepository& invoices, const QString& tenantId) -> std::optional<InvoiceWithLines> {
                // The look-up goes by id alone, so the company is checked on the result. With
                // company A current and an id of company B, the invoice is found, its tenantId
                // differs and the answer is none, the same as for an unknown id. The test of found
                // must come first, since an empty optional has no invoice to read.
                auto found = invoices.getInvoiceWithLines(id);
                if (!found || found->invoice.tenantId != tenantId)
                    return std::nullopt;
                return found;
            });
    },
    Lifetime::autoDispose};

const StreamProvider<InsuranceClaims> insuranceClaimsProvider{
    "insuranceClaimsProvider", [](ProviderRef& ref, StreamSink<InsuranceClaims>& sink) {
        // One query of the insured sales, then only the claims a commit
        // names; never the whole invoice list. The sums come with the rows.
        followTenantList(ref, sink, [&ref](const QString& tenantId) {
            // A follower is bound to one tenant for its whole life, so another company needs a new
            // one. It starts with _reloadAll set, which makes its first read take every claim.
            return std::make_unique<InsuranceClaimsFollower>(ref.watch(databaseProvider), tenantId);
        });
    }};

const ValueProvider<AsyncValue<InsuranceClaimsSummary>> insuranceClaimsSummaryProvider{
    "insuranceClaimsSummaryProvider",
    [](ProviderRef& ref) {
        // Runs no query of its own: the figures come from the same claims value as the rows, so
        // both belong to one read.
        return ref.watch(insuranceClaimsProvider).map([](const InsuranceClaims& c) { return c.summary(); });
    }};

} // namespace tamvoria
