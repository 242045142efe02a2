// The shared queries of the company database and the data wipe. Balances and
// per-account totals come from the posted totals the handle keeps, and from
// SQL whenever those cannot answer (see PostedTotals).
#include "database/shared_queries.h"

#include "database/app_database.h"
#include "database/kept_posted_sums.h"
#include "database/migrations.h"
#include "database/posted_totals.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/tenants.h"

#include <limits>
#include <utility>

namespace tamvoria {

namespace {

// Written by saveTenant, read by getCurrentTenant, and erased with the other settings by
// deleteAllData.
const QString kCurrentTenantKey = QStringLiteral("current_tenant_id");

// Lines of posted entries for one account, with optional inclusive date bounds.
struct PostedFilter {
    // The condition names its tables `l` (lines) and `t` (entries), so a query that uses it must
    // join them under those aliases.
    QString where;
    SqlArgs args;
};

PostedFilter postedLinesFilter(const QString& accountId, const std::optional<QDateTime>& from,
                               const std::optional<QDateTime>& to,
                               const std::optional<QDateTime>& asOf = {}) {
    // The placeholders are positional: each condition added below pushes its argument in the same
    // step, and the account id stays first. When both `asOf` and `to` are given, both conditions
    // are added and the earlier date decides.
    PostedFilter f{QStringLiteral("l.account_id = ? AND t.status = 'posted'"), {accountId}};
    if (asOf) {
        f.where += QStringLiteral(" AND t.transaction_date <= ?");
        f.args.push_back(*asOf);
    }
    if (from) {
        f.where += QStringLiteral(" AND t.transaction_date >= ?");
        f.args.push_back(*from);
    }
    if (to) {
        f.where += QStringLiteral(" AND t.transaction_date <= ?");
        f.args.push_back(*to);
    }
    return f;
}

// A date bound as whole seconds; false for an invalid date, which SQL binds as
// NULL and which then matches no row.
bool boundSeconds(const std::optional<QDateTime>& bound, std::optional<qint64>& seconds) {
    // A bound that isn't given leaves `seconds` empty and still succeeds: empty means open on that
    // side, while false means the caller can't use seconds at all.
    if (!bound)
        return true;
    if (!bound->isValid())
        return false;
    seconds = toStoredSeconds(*bound);
    return true;
}

// Two upper bounds that both apply: the earlier one, or whichever is given.
std::optional<QDateTime> earlierBound(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a)
        return b;
    if (!b)
        return a;
    // Compared in whole seconds, as the dates are stored; on a tie `a` is returned.
    return toStoredSeconds(*b) < toStoredSeconds(*a) ? b : a;
}

} // namespace

std::optional<Tenant> AppDatabase::getCurrentTenant() {
    return onWorker([&]() -> std::optional<Tenant> {
        // The stored id may name a tenant that is gone. Then, as when no id is stored, the first
        // tenant the table gives is used, in no stated order; the result is empty only when there
        // is no tenant.
        if (const auto id = getSetting(kCurrentTenantKey)) {
            if (auto t = tenants().selectOne(QStringLiteral("WHERE id = ?"), {*id}))
                return t;
        }
        return tenants().selectOne(QString());
    });
}

void AppDatabase::saveTenant(const TenantsCompanion& companion) {
    onWorker([&] {
        tenants().insertOnConflictUpdate(companion);
        const auto& id = companion.get(&Tenant::id);
        // Only a tenant saved while no current one is set becomes current; saving further tenants
        // later doesn't switch to them. The row is written first, so the setting never names a
        // tenant that failed to save.
        if (!getSetting(kCurrentTenantKey) && id && !id->toText().isEmpty())
            setSetting(kCurrentTenantKey, id->toText());
    });
}

std::vector<AccountType> AppDatabase::getAllAccountTypes() {
    return accountTypes().select(QStringLiteral("ORDER BY display_order ASC"));
}

std::optional<Account> AppDatabase::getAccountById(const QString& id) {
    return accounts().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

std::vector<Account> AppDatabase::getAccountsByTenant(const QString& tenantId) {
    // Deleted accounts are left out here, whereas getAccountById still finds them, so old entries
    // can be shown with their account.
    return accounts().select(QStringLiteral("WHERE tenant_id = ? AND deleted_at IS NULL ORDER BY code ASC"),
                             {tenantId});
}

// Takes the sums from the kept totals when they can answer and from SQL otherwise, then signs the
// difference by the account type's normal side. Both ways must apply the same inclusive bounds, or
// the balance would depend on which one answered.
double AppDatabase::calculateAccountBalance(const QString& accountId, const BalanceBounds& bounds) {
    return onWorker([&]() -> double {
        const auto account = getAccountById(accountId);
        if (!account)
            return 0.0;
        const auto type = accountTypes().selectOne(QStringLiteral("WHERE id = ?"), {account->accountTypeId});
        double debit = 0.0;
        double credit = 0.0;
        std::optional<qint64> from, to;
        std::optional<AccountTotals> kept;
        // The kept totals take a single upper bound, so `asOf` and `endDate` are reduced to the
        // earlier one. An invalid date skips them and goes to SQL, where it matches no row and the
        // balance is 0.
        if (boundSeconds(bounds.startDate, from) &&
            boundSeconds(earlierBound(bounds.asOf, bounds.endDate), to))
            kept = postedTotals().accountTotals(accountId, from, to);
        if (kept) {
            debit = kept->debit;
            credit = kept->credit;
        } else {
            const auto f = postedLinesFilter(accountId, bounds.startDate, bounds.endDate, bounds.asOf);
            const auto rows = select(
                QStringLiteral("SELECT COALESCE(SUM(l.debit), 0.0) AS d, COALESCE(SUM(l.credit), 0.0) AS c "
                               "FROM transaction_lines l JOIN transactions t ON t.id = l.transaction_id "
                               "WHERE ") +
                    f.where,
                f.args);
            // A sum without GROUP BY gives one row even when no line matches, and COALESCE makes
            // it 0.0, so row 0 can be read without a check.
            debit = rows.at(0).at(0).toReal();
            credit = rows.at(0).at(1).toReal();
        }
        // With debits of 500 and credits of 200, a debit-normal account has 300 and any other
        // -300. An account whose type isn't found is treated as credit-normal.
        return type && type->normalBalance == QStringLiteral("debit") ? debit - credit : credit - debit;
    });
}

double AppDatabase::calculateAccountBalance(const QString& accountId) {
    return calculateAccountBalance(accountId, BalanceBounds{});
}

std::vector<Transaction> AppDatabase::getRecentTransactions(const QString& tenantId) {
    // Entries of every status are listed, not just posted ones; those with equal dates come in no
    // fixed order.
    return transactions().select(QStringLiteral("WHERE tenant_id = ? ORDER BY transaction_date DESC LIMIT 5"),
                                 {tenantId});
}

std::vector<TransactionLine> AppDatabase::getTransactionLines(const QString& transactionId) {
    return transactionLines().select(QStringLiteral("WHERE transaction_id = ? ORDER BY line_order ASC"),
                                     {transactionId});
}

std::vector<PostedLine> AppDatabase::getPostedLinesForAccount(const QString& accountId,
                                                              const std::optional<QDateTime>& from,
                                                              const std::optional<QDateTime>& to) {
    const auto f = postedLinesFilter(accountId, from, to);
    // Both tables have columns of the same name, such as `id`, so each select list is built for
    // its alias and the columns are found again by that alias below.
    const auto rows = select(
        QStringLiteral("SELECT ") + TransactionLine::schema().selectList(QStringLiteral("l")) +
            QStringLiteral(", ") + Transaction::schema().selectList(QStringLiteral("t")) +
            QStringLiteral(" FROM transaction_lines l JOIN transactions t ON t.id = l.transaction_id "
                           "WHERE ") +
            f.where + QStringLiteral(" ORDER BY t.transaction_date ASC, t.created_at ASC, l.line_order ASC"),
        f.args);
    std::vector<PostedLine> out;
    // The column positions are taken from the first row, so an empty result has to leave before
    // `rows.front()`.
    if (rows.empty())
        return out;
    out.reserve(rows.size());
    const auto& lineSchema = TransactionLine::schema();
    const auto& entrySchema = Transaction::schema();
    // The positions are looked up once for the whole result rather than by name for each row.
    const auto lineAt = lineSchema.resultIndices(rows.front().names(), QStringLiteral("l"));
    const auto entryAt = entrySchema.resultIndices(rows.front().names(), QStringLiteral("t"));
    for (const auto& r : rows) {
        PostedLine& p = out.emplace_back();
        lineSchema.readInto(&p.line, r, lineAt);
        entrySchema.readInto(&p.transaction, r, entryAt);
    }
    return out;
}

std::pair<qint64, qint64> AppDatabase::writtenLineKeys(const QString& tenantId, qint64 from, qint64 to) {
    return onWorker([&] {
        const auto edge = [&](const QString& sql, qint64 second) -> std::optional<qint64> {
            const auto found = select(sql, {tenantId, second});
            // There may be no entry on that side, or the entry may have no lines, which makes the
            // inner max or min NULL. Either way the caller's open limit is used: 0 below, the
            // largest qint64 above.
            if (found.empty() || found.front().at(0).isNull())
                return std::nullopt;
            return found.front().at(0).toInt();
        };
        const qint64 low =
            edge(QStringLiteral("SELECT (SELECT max(l.rowid) FROM transaction_lines l WHERE l.transaction_id = "
                                "t.id) FROM transactions t WHERE t.tenant_id = ? AND t.status = 'posted' AND "
                                "t.transaction_date < ? ORDER BY t.transaction_date DESC, t.created_at DESC, "
                                "t.id DESC LIMIT 1"),
                 from)
                .value_or(0);
        // The mirror of the query above: ascending order and `min` give the first line of the
        // nearest later entry. Entries dated exactly `from` or `to` belong to the window and are
        // passed over by both.
        const qint64 high =
            edge(QStringLiteral("SELECT (SELECT min(l.rowid) FROM transaction_lines l WHERE l.transaction_id = "
                                "t.id) FROM transactions t WHERE t.tenant_id = ? AND t.status = 'posted' AND "
                                "t.transaction_date > ? ORDER BY t.transaction_date, t.created_at, t.id LIMIT 1"),
                 to)
                .value_or(std::numeric_limits<qint64>::max());
        return std::pair(low, high);
    });
}

QHash<QString, AccountTotals> AppDatabase::getPostedAccountTotals(const QString& tenantId,
                                                                  const std::optional<QDateTime>& from,
                                                                  const QDateTime& to) {
    return onWorker([&] {
        std::optional<qint64> fromSeconds, toSeconds;
        // Both bounds must convert before the kept totals are asked. An invalid date, or kept
        // totals that can't answer, leads to the SQL below with the dates as they were given.
        if (boundSeconds(from, fromSeconds) && boundSeconds(to, toSeconds)) {
            if (auto kept = postedTotals().companyTotals(tenantId, fromSeconds, toSeconds))
                return std::move(*kept);
        }
        return postedAccountTotalsBySql(tenantId, from, to);
    });
}

// Sums the posted lines per account straight from the tables. An account without a line in the
// window has no entry in the result, so a reader must take a missing key as zero.
QHash<QString, AccountTotals> AppDatabase::postedAccountTotalsBySql(const QString& tenantId,
                                                                    const std::optional<QDateTime>& from,
                                                                    const QDateTime& to) {
    QString sql = QStringLiteral("SELECT l.account_id, SUM(l.debit), SUM(l.credit), COUNT(*) FROM transaction_lines l "
                                 "JOIN transactions t ON t.id = l.transaction_id "
                                 "WHERE t.tenant_id = ? AND t.status = 'posted'");
    SqlArgs args{tenantId};
    if (from) {
        sql += QStringLiteral(" AND t.transaction_date >= ?");
        args.push_back(*from);
    }
    // The upper bound is added after the optional lower one, and its argument is pushed after it
    // too, to keep the placeholders matched.
    sql += QStringLiteral(" AND t.transaction_date <= ? GROUP BY l.account_id");
    args.push_back(to);
    QHash<QString, AccountTotals> out;
    // The struct is filled from columns 2, 1 and 3, not in the order of the SELECT; changing
    // either order means changing both.
    for (const auto& r : select(sql, args)) {
        // SUM over only NULLs reads as NULL, which counts as 0.
        out.insert(r.at(0).toText(), AccountTotals{r.at(2).isNull() ? 0.0 : r.at(2).toReal(),
                                                   r.at(1).isNull() ? 0.0 : r.at(1).toReal(),
                                                   r.at(3).toInt()});
    }
    return out;
}

void AppDatabase::deleteAllData() {
    static const char* const ordered[] = {
        "bank_transactions",
        "invoice_lines",
        "invoices",
        "inventory_movements",
        "inventory_items",
        "inventory_categories",
        "warehouses",
        "products",
        "exchange_rates",
        "currencies",
        "debt_payments",
        "debts",
        "contacts",
        "tenants",
        "sync_conflicts",
        "pending_syncs",
        "app_settings",
        "transaction_lines",
        "transactions",
        "journals",
        "accounts",
        "account_types",
        // then the tables whose order does not matter
        "audit_logs",
        "fiscal_periods",
        "local_profiles",
        "product_units",
        "product_barcodes",
        "stock_counts",
        "stock_count_lines",
        "employees",
        "employee_advances",
        "payroll_runs",
        "payroll_lines",
        "cash_shifts",
    };
    // One transaction: a failure part-way leaves every row where it was.
    transaction([&] {
        // The listed order removes rows that refer to others first, such as invoice lines before
        // invoices and transaction lines before transactions and accounts.
        for (const char* table : ordered) {
            const QString name = QString::fromLatin1(table);
            // A table name can't be bound as an argument, so it is put into the text from the
            // fixed list above. SQLite may empty a whole table without calling its hook for each
            // row, so the table is also named in the last argument.
            execute(QStringLiteral("DELETE FROM \"%1\"").arg(name), {}, {name});
        }
        // The sums kept from the old entries must go in the same transaction as the entries, or
        // balances could still be answered from deleted lines.
        forgetKeptPostedSums(*this);
        // The account types and currencies were deleted above, so their defaults go back in last,
        // before the commit: no other connection sees the file without them.
        insertDefaultAccountTypes(*this);
        insertDefaultCurrencies(*this);
    });
}

} // namespace tamvoria
