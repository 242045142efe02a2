// Definitions of the books screens' providers.
#include "providers/accounts_providers.h"

#include "accounting_reports/account_balance.h"
#include "database/shared_queries.h"
#include "providers/providers.h"
#include "providers/tenant_scope.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

namespace tamvoria {

// Supplies the manual entry service and a map from account id to signed balance. The balances
// watch the revision and the tenant, then read types, accounts and totals in a single read
// transaction, so all three describe the same state of the database.
const ValueProvider<ManualEntryService> manualEntryServiceProvider{
    "manualEntryServiceProvider", [](ProviderRef& ref) {
        return std::make_shared<ManualEntryService>(ref.watch(databaseProvider),
                                                    ref.watch(accountRepositoryProvider),
                                                    ref.watch(transactionRepositoryProvider));
    }};

const FutureProvider<QHash<QString, double>> accountBalancesProvider{
    "accountBalancesProvider", [](ProviderRef& ref) {
        const auto tenant = watchRevisionAndTenant(ref);
        // Without a tenant the answer is an empty map, and the database is not read.
        if (!tenant)
            return readyFuture(QHash<QString, double>());
        AppDatabase& db = ref.watch(databaseProvider);
        // The tenant id is copied into the task, which must not refer to this function's locals;
        // the database is captured by reference.
        return runOnDatabase(ref, db, [&db, tenantId = *tenant] {
            return db.readTransaction([&] {
                QHash<qint64, bool> debitNormal;
                for (const AccountType& type : db.getAllAccountTypes())
                    debitNormal.insert(type.id, isDebitNormalBalance(type.normalBalance));
                QHash<QString, qint64> typeOf;
                for (const Account& account : db.getAccountsByTenant(tenantId))
                    typeOf.insert(account.id, account.accountTypeId);
                // Without an end the kept totals answer from their last day on.
                const auto totals = db.getPostedAccountTotals(
                    tenantId, std::nullopt, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
                QHash<QString, double> balances;
                balances.reserve(totals.size());
                for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
                    // Debit 500 and credit 200 give 300 on a debit-normal account and -300 on a
                    // credit-normal one. A total whose account or type is not found is treated as
                    // credit-normal. Accounts absent from the totals get no entry, so readers must
                    // supply their own default.
                    const bool debit = debitNormal.value(typeOf.value(it.key(), -1), false);
                    balances.insert(it.key(), debit ? it->debit - it->credit : it->credit - it->debit);
                }
                return balances;
            });
        });
    }};

} // namespace tamvoria
