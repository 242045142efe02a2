// Each window (a month, the previous month, all time) is one grouped read of
// the company's posted totals per account; the figures are then summed over
// the accounts in memory, each on its own normal side.
#include "services/dashboard_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "database/shared_queries.h"
#include "date_format/date_pattern.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/transactions.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tamvoria {

namespace {

using DashboardAccountFilter = std::function<bool(const Account&)>;
using DashboardTotals = QHash<QString, AccountTotals>;

// A month from its first day 00:00:00 to its last day 23:59:59, inclusive.
struct DashboardMonth {
    QDateTime start;
    QDateTime end;
};

// Steps to day 1 before moving back, so no month length can shift the result: 31 March with
// monthsBack 1 becomes 1 March, then 1 February. monthsBack 0 is the month of anyDay itself.
DashboardMonth dashboardMonth(const QDate& anyDay, int monthsBack) {
    const QDate first = QDate(anyDay.year(), anyDay.month(), 1).addMonths(-monthsBack);
    // The last day is the first of the next month less one day, which gets short months and leap
    // years right: 1 February 2024 gives 1 March, then 29 February.
    return {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59))};
}

// One matching word in either name is enough, and it may sit anywhere in the name. The English
// words must be given in lower case because only the account's name is lowered here. Arabic words
// are compared as written, and an account without an Arabic name is judged by its English one
// alone.
bool dashboardNameHas(const Account& a, std::initializer_list<const char16_t*> english,
                      std::initializer_list<const char16_t*> arabic) {
    const QString en = a.nameEn.toLower();
    for (const char16_t* word : english)
        if (en.contains(QStringView(word)))
            return true;
    if (a.nameAr)
        for (const char16_t* word : arabic)
            if (a.nameAr->contains(QStringView(word)))
                return true;
    return false;
}

// The company's chart as the dashboard reads it: live accounts in code order
// and every account type.
class DashboardChart {
  public:
    // Accounts and types are read once here and reused for every window, so one figure call works
    // on a single chart. The database is held by reference and must outlive this object.
    DashboardChart(AppDatabase& db, const QString& tenantId) : _db(db), _tenantId(tenantId) {
        _accounts = db.getAccountsByTenant(tenantId);
        _types = db.getAllAccountTypes();
    }

    const std::vector<Account>& accounts() const { return _accounts; }

    // Throws rather than returning a marker, so a company lacking the type gets an error instead
    // of a figure of 0 that looks real.
    qint64 typeId(const QString& code) const {
        for (const AccountType& t : _types)
            if (t.code == code)
                return t.id;
        throw AppException(QStringLiteral(u"نوع الحساب غير موجود: ") + code);
    }

    // An empty `from` leaves the window open at the start; allTime() relies on this.
    DashboardTotals totals(const std::optional<QDateTime>& from, const QDateTime& to) const {
        return _db.getPostedAccountTotals(_tenantId, from, to);
    }
    DashboardTotals totals(const DashboardMonth& w) const { return totals(w.start, w.end); }
    // Every posted entry, whatever its date.
    DashboardTotals allTime() const {
        // The far end date lets entries dated in the future count too, so balances built on this
        // are not balances as of today.
        return totals(std::nullopt, QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59)));
    }

    // On the account's normal side; an account of an unknown type counts as credit-normal.
    double balance(const Account& a, const DashboardTotals& totals) const {
        // The totals hold no item for an account without postings in the window; that is a balance
        // of 0, not an error.
        const auto t = totals.constFind(a.id);
        if (t == totals.cend())
            return 0.0;
        // With debits of 500 and credits of 120, a debit-normal account stands at 380 and a
        // credit-normal one at -380. A negative result means the account is on the side opposite
        // to its normal one.
        for (const AccountType& type : _types)
            if (type.id == a.accountTypeId)
                return type.normalBalance == u"debit" ? t->debit - t->credit : t->credit - t->debit;
        return t->credit - t->debit;
    }

    // Adds signed balances, so an account on its unusual side lowers the total. If the filter
    // catches accounts of different types, each still counts on its own normal side.
    double sum(const DashboardTotals& totals, const DashboardAccountFilter& keep) const {
        double total = 0.0;
        for (const Account& a : _accounts)
            if (keep(a))
                total += balance(a, totals);
        return total;
    }
    double typeTotal(const QString& typeCode, const DashboardTotals& totals) const {
        // Looked up once before the loop, and it throws for an unknown type even when the company
        // has no accounts.
        const qint64 id = typeId(typeCode);
        return sum(totals, [id](const Account& a) { return a.accountTypeId == id; });
    }
    double costOfSales(const DashboardTotals& totals) const {
        // Found by its code, not by its type; a chart without 5100 gives 0.
        return sum(totals, [](const Account& a) { return a.code == u"5100"; });
    }
    // Expenses without the cost of sales, which is itself an expense account.
    double expensesWithoutCost(const DashboardTotals& totals) const {
        // With 900 of expenses in all and 600 on 5100, this gives 300. The subtraction is right as
        // long as 5100 has the type "expense".
        return typeTotal(QStringLiteral("expense"), totals) - costOfSales(totals);
    }

  private:
    AppDatabase& _db;
    QString _tenantId;
    std::vector<Account> _accounts;
    std::vector<AccountType> _types;
};

} // namespace

QString MonthlyChartData::monthLabel() const {
    return arabicMonthName(month.date().month());
}

DashboardService::DashboardService(AppDatabase& db, Clock& clock) : _db(db), _clock(clock) {}

double DashboardService::_calculateChange(double previous, double current) {
    // Kept apart because a previous figure of 0 would divide by zero.
    if (previous == 0.0)
        return current > 0.0 ? 100.0 : 0.0;
    // The absolute value keeps the sign meaning better or worse: from -200 to 100 is 300 / 200, so
    // +150 percent, where dividing by -200 would show a fall.
    return (current - previous) / std::abs(previous) * 100.0;
}

DashboardStats DashboardService::getDashboardStats(const QString& tenantId) const {
    const DashboardChart chart(_db, tenantId);
    // The clock is read once, so both month windows stay neighbours even if midnight passes during
    // the call.
    const QDate today = _clock.now().date();
    const DashboardTotals month = chart.totals(dashboardMonth(today, 0));
    const DashboardTotals previous = chart.totals(dashboardMonth(today, 1));
    const DashboardTotals ever = chart.allTime();

    DashboardStats s;
    s.revenue = chart.typeTotal(QStringLiteral("revenue"), month);
    s.costOfSales = chart.costOfSales(month);
    // The same figure as expensesWithoutCost(), reusing the cost of sales already summed. The
    // previous month below goes through that method, so both sides of the change are measured
    // alike.
    s.expenses = chart.typeTotal(QStringLiteral("expense"), month) - s.costOfSales;
    // Cash and bank: asset-range codes only, so 5160 "Cash Over/Short" stays out.
    s.cashBalance = chart.sum(ever, [](const Account& a) {
        return a.code.startsWith(u'1') && dashboardNameHas(a, {u"cash", u"bank"}, {u"صندوق", u"بنك"});
    });
    s.receivables = chart.sum(ever, [](const Account& a) {
        return dashboardNameHas(a, {u"receivable"}, {u"مدين", u"عملاء"});
    });
    // The absolute value is taken after summing, so accounts at 300 and -500 show as 200.
    s.payables = std::abs(chart.sum(ever, [](const Account& a) {
        return dashboardNameHas(a, {u"payable"}, {u"دائن", u"موردين"});
    }));
    const double previousRevenue = chart.typeTotal(QStringLiteral("revenue"), previous);
    const double previousExpenses = chart.expensesWithoutCost(previous);
    // Revenue 1000, cost of sales 600 and other expenses 150 leave 250. The cost is taken off once
    // because s.expenses no longer holds it.
    s.netProfit = (s.revenue - s.costOfSales) - s.expenses;
    s.revenueChange = _calculateChange(previousRevenue, s.revenue);
    s.expensesChange = _calculateChange(previousExpenses, s.expenses);
    return s;
}

std::vector<MonthlyChartData> DashboardService::getMonthlyChartData(const QString& tenantId) const {
    const DashboardChart chart(_db, tenantId);
    const QDate today = _clock.now().date();
    std::vector<MonthlyChartData> out;
    // Counting down from 5 gives the oldest month first: in March the points run from October to
    // March. Each step costs one totals read, while the chart is shared.
    for (int back = 5; back >= 0; --back) {
        const DashboardMonth w = dashboardMonth(today, back);
        const DashboardTotals totals = chart.totals(w);
        const double revenue = chart.typeTotal(QStringLiteral("revenue"), totals);
        const double expenses = chart.expensesWithoutCost(totals);
        out.push_back({w.start, revenue > 0.0 ? revenue : 0.0, expenses > 0.0 ? expenses : 0.0});
    }
    return out;
}

std::vector<ExpenseBreakdown> DashboardService::getExpenseBreakdown(const QString& tenantId) const {
    const DashboardChart chart(_db, tenantId);
    const qint64 expenseType = chart.typeId(QStringLiteral("expense"));
    const DashboardTotals month = chart.totals(dashboardMonth(_clock.now().date(), 0));
    std::vector<ExpenseBreakdown> out;
    for (const Account& a : chart.accounts()) {
        // 5100 is left out as in the expenses figure of getDashboardStats(). The two can still
        // differ, since accounts at or below 0 are dropped here: 300, 80 and -20 list as 380 but
        // sum to 360 there.
        if (a.accountTypeId != expenseType || a.code == u"5100")
            continue;
        const double amount = chart.balance(a, month);
        if (amount > 0.0)
            out.push_back({a.nameAr.value_or(a.nameEn), amount, a.nameEn});
    }
    // Stable: equal amounts keep the code order.
    std::stable_sort(out.begin(), out.end(), [](const ExpenseBreakdown& x, const ExpenseBreakdown& y) {
        // Must stay a strict comparison: with >= two equal amounts would each sort before the
        // other, which the sort does not allow.
        return x.amount > y.amount;
    });
    return out;
}

std::vector<RecentTransactionData> DashboardService::getRecentTransactions(const QString& tenantId) const {
    const std::vector<Transaction> entries = _db.getRecentTransactions(tenantId);
    std::vector<RecentTransactionData> out;
    // Stops before a query with an empty IN list would be built.
    if (entries.empty())
        return out;
    // The debit totals of all five entries in one read.
    QStringList marks;
    SqlArgs ids;
    // Placeholders and ids grow together, one of each per entry, so their counts match when the
    // query binds them.
    for (const Transaction& t : entries) {
        marks << QStringLiteral("?");
        ids.push_back(t.id);
    }
    QHash<QString, double> debits;
    for (const auto& r : _db.select(QStringLiteral("SELECT transaction_id, SUM(debit) FROM transaction_lines "
                                                   "WHERE transaction_id IN (") +
                                        marks.join(u',') + QStringLiteral(") GROUP BY transaction_id"),
                                    ids))
        debits.insert(r.at(0).toText(), r.at(1).isNull() ? 0.0 : r.at(1).toReal());
    // Walks the entries rather than the hash, which has no order, so the order of the first read
    // is kept. An entry without lines is missing from the hash and shows 0.
    for (const Transaction& t : entries) {
        // A description that is present but empty is used as it is. Without one the entry number
        // is shown, and without that the first 8 characters of the id.
        const QString description =
            t.description ? *t.description
                          : QStringLiteral(u"قيد #") + t.transactionNumber.value_or(t.id.left(8));
        out.push_back(
            {t.id, description, t.transactionDate, debits.value(t.id, 0.0), QStringLiteral("journal")});
    }
    return out;
}

} // namespace tamvoria
