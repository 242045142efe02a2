// The engine gathers rows through the shared queries of the database handle
// and leaves every figure to the pure builders of accounting_reports, so the
// rounding and sorting rules have one owner.
#include "engine/accounting_engine/local_accounting_engine.h"

#include "engine/accounting_engine/account_statement_pages.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "database/shared_queries.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <QHash>

namespace tamvoria {

namespace {

ReportAccount reportAccount(const Account& account) {
    // The values are matched by position, and several are plain strings, so a change in the order
    // of ReportAccount's members would still compile and put the wrong text in a field.
    return {account.id, account.code, account.nameEn, account.nameAr, account.classification};
}

} // namespace

// Only a reference is kept, so the database handle must outlive the engine.
LocalAccountingEngine::LocalAccountingEngine(AppDatabase& db) : _db(db) {}

// Joins accounts, types and grouped sums in memory by id, then hands the raw debit and credit sums
// to signedBalances. The inputs follow the order of the account list, because the hash of totals
// has no order of its own.
std::vector<AccountBalance>
LocalAccountingEngine::_getSignedBalances(const QString& tenantId, const QDateTime& endDate,
                                          const std::optional<QDateTime>& fromDate) const {
    const std::vector<Account> accounts = _db.getAccountsByTenant(tenantId);
    QHash<qint64, AccountType> types;
    for (AccountType& type : _db.getAllAccountTypes())
        types.insert(type.id, std::move(type));
    // The start comes before the end here, the reverse of this method's own parameters.
    const QHash<QString, AccountTotals> totals = _db.getPostedAccountTotals(tenantId, fromDate, endDate);

    std::vector<AccountBalanceInput> inputs;
    inputs.reserve(static_cast<size_t>(totals.size()));
    for (const Account& account : accounts) {
        const auto total = totals.constFind(account.id);
        // An account with no entry in the totals is left out rather than passed on with zeros.
        if (total == totals.cend())
            continue;
        const auto type = types.constFind(account.accountTypeId);
        const bool typeFound = type != types.cend();
        // The typeFound tests must come first, since the iterator may be the end one. An account
        // whose type is not found still goes in with its sums, with no type code and as not
        // debit-normal.
        inputs.push_back(
            {reportAccount(account), typeFound ? std::optional<QString>(type->code) : std::nullopt,
             typeFound && isDebitNormalBalance(type->normalBalance), total->debit, total->credit});
    }
    return signedBalances(inputs);
}

TrialBalance LocalAccountingEngine::getTrialBalance(const QString& tenantId,
                                                    const QDateTime& asOfDate) const {
    // No start is passed, so the sums run from the first posted entry.
    return buildTrialBalance(_getSignedBalances(tenantId, asOfDate), asOfDate);
}

IncomeStatement LocalAccountingEngine::getIncomeStatement(const QString& tenantId,
                                                          const std::optional<QDateTime>& startDate,
                                                          const QDateTime& endDate) const {
    return buildIncomeStatement(_getSignedBalances(tenantId, endDate, startDate), startDate, endDate);
}

BalanceSheet LocalAccountingEngine::getBalanceSheet(const QString& tenantId,
                                                    const QDateTime& asOfDate) const {
    // The builder gets no date: asOfDate takes effect only through the sums.
    return buildBalanceSheet(_getSignedBalances(tenantId, asOfDate));
}

AccountLedger LocalAccountingEngine::getAccountLedger(const QString& accountId,
                                                      const std::optional<QDateTime>& startDate,
                                                      const std::optional<QDateTime>& endDate) const {
    // The whole period read as the statement screen reads its windows, so the
    // two can never disagree on an order, a bound or a rounding.
    return _db.readTransaction([&] {
        const auto account = _db.getAccountById(accountId);
        // The ledger's company is taken from this row, so the account must be found before the
        // head is read.
        if (!account)
            throw AppException(QStringLiteral(u"الحساب غير موجود: ") + accountId);
        const AccountStatementPages pages(_db);
        return pages.ledger(pages.head(account->tenantId, accountId, startDate, endDate));
    });
}

double LocalAccountingEngine::getAccountBalance(const QString& accountId) const {
    return _db.calculateAccountBalance(accountId);
}

} // namespace tamvoria
