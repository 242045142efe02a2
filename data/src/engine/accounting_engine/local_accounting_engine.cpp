// The engine gathers rows through the shared queries of the database handle
// and leaves every figure to the pure builders of accounting_reports, so the
// rounding and sorting rules have one owner.
#include "engine/accounting_engine/local_accounting_engine.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "database/shared_queries.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <QHash>

namespace tamvoria {

namespace {

// The last instant the opening balance covers. Stored dates are whole seconds
// and the ledger's own read binds its start rounded down to a whole second, so
// the opening ends one millisecond before that second: a line then counts
// either in the opening or in the ledger, never in both, also for a start
// that is not a whole second.
QDateTime openingBound(const QDateTime& startDate) {
    return QDateTime::fromSecsSinceEpoch(startDate.toSecsSinceEpoch()).addMSecs(-1);
}

ReportAccount reportAccount(const Account& account) {
    return {account.id, account.code, account.nameEn, account.nameAr, account.classification};
}

} // namespace

LocalAccountingEngine::LocalAccountingEngine(AppDatabase& db) : _db(db) {}

std::vector<AccountBalance>
LocalAccountingEngine::_getSignedBalances(const QString& tenantId, const QDateTime& endDate,
                                          const std::optional<QDateTime>& fromDate) const {
    const std::vector<Account> accounts = _db.getAccountsByTenant(tenantId);
    QHash<qint64, AccountType> types;
    for (AccountType& type : _db.getAllAccountTypes())
        types.insert(type.id, std::move(type));
    const QHash<QString, AccountTotals> totals = _db.getPostedAccountTotals(tenantId, fromDate, endDate);

    std::vector<AccountBalanceInput> inputs;
    inputs.reserve(static_cast<size_t>(totals.size()));
    for (const Account& account : accounts) {
        const auto total = totals.constFind(account.id);
        if (total == totals.cend())
            continue;
        const auto type = types.constFind(account.accountTypeId);
        const bool typeFound = type != types.cend();
        inputs.push_back(
            {reportAccount(account), typeFound ? std::optional<QString>(type->code) : std::nullopt,
             typeFound && isDebitNormalBalance(type->normalBalance), total->debit, total->credit});
    }
    return signedBalances(inputs);
}

TrialBalance LocalAccountingEngine::getTrialBalance(const QString& tenantId,
                                                    const QDateTime& asOfDate) const {
    return buildTrialBalance(_getSignedBalances(tenantId, asOfDate), asOfDate);
}

IncomeStatement LocalAccountingEngine::getIncomeStatement(const QString& tenantId,
                                                          const std::optional<QDateTime>& startDate,
                                                          const QDateTime& endDate) const {
    return buildIncomeStatement(_getSignedBalances(tenantId, endDate, startDate), startDate, endDate);
}

BalanceSheet LocalAccountingEngine::getBalanceSheet(const QString& tenantId,
                                                    const QDateTime& asOfDate) const {
    return buildBalanceSheet(_getSignedBalances(tenantId, asOfDate));
}

AccountLedger LocalAccountingEngine::getAccountLedger(const QString& accountId,
                                                      const std::optional<QDateTime>& startDate,
                                                      const std::optional<QDateTime>& endDate) const {
    const auto account = _db.getAccountById(accountId);
    if (!account)
        throw AppException(QStringLiteral(u"الحساب غير موجود: ") + accountId);

    double opening = 0.0;
    if (startDate) {
        BalanceBounds bounds;
        bounds.asOf = openingBound(*startDate);
        opening = _db.calculateAccountBalance(accountId, bounds);
    }

    std::optional<QString> normalBalance;
    for (const AccountType& type : _db.getAllAccountTypes()) {
        if (type.id == account->accountTypeId) {
            normalBalance = type.normalBalance;
            break;
        }
    }

    const std::vector<PostedLine> posted = _db.getPostedLinesForAccount(accountId, startDate, endDate);
    std::vector<LedgerLineInput> lines;
    lines.reserve(posted.size());
    for (const PostedLine& p : posted)
        lines.push_back({p.transaction.transactionNumber, p.transaction.transactionDate,
                         p.transaction.description, p.line.description, p.line.debit, p.line.credit,
                         p.transaction.reference});

    return buildAccountLedger(account->code, account->nameEn, account->nameAr,
                              isDebitNormalBalance(normalBalance), opening, lines, startDate);
}

double LocalAccountingEngine::getAccountBalance(const QString& accountId) const {
    return _db.calculateAccountBalance(accountId);
}

} // namespace tamvoria
