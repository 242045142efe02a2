// Normal-side balances: an account seen from its own side, so a positive figure
// is the usual state (cash held, debts owed to suppliers, revenue earned).
#include "accounting_reports/account_balance.h"

#include "decimal_utils/rounding.h"

namespace tamvoria {

bool isDebitNormalBalance(const std::optional<QString>& normalBalance) {
    return normalBalance && *normalBalance == u"debit";
}

std::vector<AccountBalance> signedBalances(const std::vector<AccountBalanceInput>& accounts) {
    std::vector<AccountBalance> balances;
    for (const AccountBalanceInput& input : accounts) {
        const double signedTotal =
            input.isDebitNormal ? input.debitTotal - input.creditTotal : input.creditTotal - input.debitTotal;
        const double balance = round3(signedTotal);
        // Sub-half-mil residue from floating sums is not a balance anyone can act on.
        if (balance == 0.0)
            continue;
        balances.push_back({input.account, input.typeCode, input.isDebitNormal, balance});
    }
    return balances;
}

} // namespace tamvoria
