// The day's summary: one set-based query per figure, all inside one read
// transaction so the figures describe the same moment. A part whose query
// fails logs a warning and gives its neutral figure; the rest still count.
#include "core/services/monitoring_summary_service.h"

#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "repositories/audit_log_reader.h"
#include "repositories/inventory_repository.h"
#include "tables/accounts.h"
#include "tables/inventory_items.h"

#include <QHash>

#include <algorithm>

namespace tamvoria {

namespace monitoring_summary_detail {

using Json = nlohmann::ordered_json;

// The employee activity and the highlights are both counted from these entries alone. As they come
// newest first, a day with more of them is represented by its latest ones.
constexpr qint64 kAuditEntriesRead = 500;
constexpr size_t kHighlightsKept = 10;

std::string utf8(const QString& s) {
    return s.toStdString();
}

// Runs one part; its failure is logged and replaced by `fallback`.
template <class F, class T> T guarded(const char* part, F&& f, T fallback) {
    // Only exceptions derived from std::exception are caught; others leave the summary altogether.
    // T is deduced from the fallback, so the fallback's type is also the type of the result: 0.0
    // gives a double, where a plain 0 would cut the figure to an int.
    try {
        return f();
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Monitoring summary: %1 failed").arg(QLatin1String(part)), e);
        return fallback;
    }
}

} // namespace monitoring_summary_detail

using monitoring_summary_detail::Json;
using monitoring_summary_detail::utf8;

MonitoringSummaryService::MonitoringSummaryService(AppDatabase& db, Clock& clock) : _db(db), _clock(clock) {}

// Gives the local calendar day as its first moment and the first moment of the next day. The end
// is found through the date, not by adding 24 hours, because a day on which the clocks change is
// 23 or 25 hours long.
std::pair<QDateTime, QDateTime> MonitoringSummaryService::dayBounds(const QDateTime& now) {
    const QDate day = now.toLocalTime().date();
    return {day.startOfDay(), day.addDays(1).startOfDay()};
}

// Looks for the words anywhere in either name, ignoring case, so "Petty Cash" matches. A missing
// Arabic name counts as empty, and the blank between the names keeps a match from running across
// both.
bool MonitoringSummaryService::isCashAccountName(const QString& nameEn,
                                                 const std::optional<QString>& nameAr) {
    const QString names = (nameEn + u' ' + nameAr.value_or(QString())).toLower();
    return names.contains(QStringLiteral("cash")) || names.contains(QStringLiteral("نقد")) ||
           names.contains(QStringLiteral("صندوق"));
}

Json MonitoringSummaryService::collectTodaySummary(const QString& tenantId) const {
    using monitoring_summary_detail::guarded;
    // The clock is read once, before the transaction, so the dated parts share the same bounds
    // even if midnight passes while the queries run.
    const auto [start, end] = dayBounds(_clock.now());
    return _db.readTransaction([&] {
        const Json sales = guarded(
            "sales", [&] { return _getSalesToday(tenantId, start, end); },
            Json{{"total", 0.0}, {"count", 0}});
        // Not guarded here because it guards its two queries separately: if one fails, the other's
        // figure still counts.
        const Json debts = _getDebtsSummary(tenantId, start, end);
        const double cash = guarded(
            "cash balance", [&] { return _getCashBalance(tenantId); }, 0.0);
        const Json lowStock = guarded(
            "low stock", [&] { return _getLowStockItems(tenantId); }, Json::array());
        // Read once for both the activity and the highlights. If the read fails, both come out as
        // empty lists.
        const std::vector<AuditLog> audit = guarded(
            "audit log", [&] { return _dayAuditEntries(tenantId, start, end); }, std::vector<AuditLog>());

        // The JSON type keeps insertion order, so the order of these lines is the order of the
        // keys in the result.
        Json summary = Json::object();
        summary["snapshot_date"] = utf8(start.date().toString(QStringLiteral("yyyy-MM-dd")));
        summary["sales_total"] = sales["total"];
        summary["invoice_count"] = sales["count"];
        summary["cash_balance"] = cash;
        summary["new_debts"] = debts["new_debts"];
        summary["collected_debts"] = debts["collected_debts"];
        summary["low_stock_items"] = lowStock;
        summary["employee_activity"] = _getEmployeeActivity(audit);
        summary["audit_highlights"] = _getAuditHighlights(audit);
        return summary;
    });
}

QFuture<Json> MonitoringSummaryService::collectTodaySummaryInBackground(QString tenantId) const {
    // The job holds the handle and clock, not this object: the container may
    // rebuild the service while the job waits its turn on the worker.
    AppDatabase* db = &_db;
    Clock* clock = &_clock;
    // The id is copied into the job, but the database and clock are held as plain pointers, so
    // both must live until the job has run. The job builds a short-lived service of its own around
    // them.
    return _db.run([db, clock, tenantId] {
        return MonitoringSummaryService(*db, *clock).collectTodaySummary(tenantId);
    });
}

Json MonitoringSummaryService::_getSalesToday(const QString& tenantId, const QDateTime& start,
                                              const QDateTime& end) const {
    // An aggregate without GROUP BY gives one row even when no invoice matches, so reading row 0
    // is fine on a day without sales. SUM would be NULL then, which COALESCE turns into 0.0.
    const auto rows =
        _db.select(QStringLiteral("SELECT COALESCE(SUM(total_amount), 0.0), COUNT(*) FROM invoices "
                                  "WHERE tenant_id = ? AND deleted_at IS NULL AND invoice_type = 'sales' "
                                  "AND invoice_date >= ? AND invoice_date <= ?"),
                   {tenantId, start, end});
    return Json{{"total", rows.at(0).at(0).toReal()}, {"count", rows.at(0).at(1).toInt()}};
}

// The two figures are independent: new debts go by the debt's date, collected ones by the
// payment's date. A debt of 100 raised last week with 40 paid today adds nothing to the first and
// 40 to the second.
Json MonitoringSummaryService::_getDebtsSummary(const QString& tenantId, const QDateTime& start,
                                                const QDateTime& end) const {
    using monitoring_summary_detail::guarded;
    const double raised = guarded(
        "new debts",
        [&] {
            // Sums the original amount, so a payment made the same day does not lower the figure.
            return _db
                .select(QStringLiteral(
                            "SELECT COALESCE(SUM(original_amount), 0.0) FROM debts WHERE tenant_id = ? "
                            "AND deleted_at IS NULL AND debt_date >= ? AND debt_date < ?"),
                        {tenantId, start, end})
                .at(0)
                .at(0)
                .toReal();
        },
        0.0);
    // Only this company's payments, and not those reversed since.
    const double collected = guarded(
        "collected debts",
        [&] {
            // The tenant is matched on the debt, which is why payments are joined to it.
            return _db
                .select(
                    QStringLiteral("SELECT COALESCE(SUM(p.amount), 0.0) FROM debt_payments p "
                                   "JOIN debts d ON d.id = p.debt_id WHERE d.tenant_id = ? "
                                   "AND p.deleted_at IS NULL AND p.payment_date >= ? AND p.payment_date < ?"),
                    {tenantId, start, end})
                .at(0)
                .at(0)
                .toReal();
        },
        0.0);
    return Json{{"new_debts", raised}, {"collected_debts", collected}};
}

// Debits minus credits over the posted lines of the accounts whose name says cash: 500 debited and
// 120 credited give 380. There is no date condition, so this is the balance to date and not the
// day's movement.
double MonitoringSummaryService::_getCashBalance(const QString& tenantId) const {
    SqlArgs args;
    QStringList marks;
    for (const Account& account : _db.getAccountsByTenant(tenantId)) {
        if (!isCashAccountName(account.nameEn, account.nameAr))
            continue;
        // Arguments and question marks must grow together: three accounts give "?,?,?" and three
        // ids. The query names no tenant itself, so these ids, taken from the tenant's own
        // accounts, are what limits it to the company.
        args.emplace_back(account.id);
        marks << QStringLiteral("?");
    }
    // Without a cash account there is nothing to put in the IN list, and the balance is zero
    // without a query.
    if (args.empty())
        return 0.0;
    // The balances of the cash accounts summed are the balance of all their lines.
    return _db
        .select(QStringLiteral("SELECT COALESCE(SUM(tl.debit), 0) - COALESCE(SUM(tl.credit), 0) "
                               "FROM transaction_lines tl JOIN transactions t ON t.id = tl.transaction_id "
                               "WHERE t.status = 'posted' AND tl.account_id IN (%1)")
                    .arg(marks.join(u',')),
                args)
        .at(0)
        .at(0)
        .toReal();
}

// The repository decides which items are low. No day bounds are passed, so the list shows the
// stock as it stands rather than the day's changes.
Json MonitoringSummaryService::_getLowStockItems(const QString& tenantId) const {
    Json items = Json::array();
    for (const InventoryItem& item : InventoryRepository(_db, _clock).getLowStockItems(tenantId)) {
        Json entry = Json::object();
        entry["item_id"] = utf8(item.id);
        entry["name"] = utf8(item.name);
        entry["quantity"] = item.quantity;
        // An item without a reorder level still gets the key, with null, so the entries have the
        // same shape.
        entry["reorder_level"] = item.reorderLevel ? Json(*item.reorderLevel) : Json(nullptr);
        items.push_back(std::move(entry));
    }
    return items;
}

std::vector<AuditLog> MonitoringSummaryService::_dayAuditEntries(const QString& tenantId,
                                                                 const QDateTime& start,
                                                                 const QDateTime& end) const {
    return readAuditLogs(_db, AuditLogQuery{.tenantId = tenantId,
                                            .from = start,
                                            .to = end,
                                            .limit = monitoring_summary_detail::kAuditEntriesRead});
}

Json MonitoringSummaryService::_getEmployeeActivity(const std::vector<AuditLog>& entries) const {
    // Users in the order of their most recent entry (the entries come newest first).
    QStringList users;
    // A QHash has no dependable order, which is why the users are also kept in a list.
    QHash<QString, std::pair<qint64, qint64>> counts; // actions, invoices created
    for (const AuditLog& entry : entries) {
        // Must come before the lookup below: operator[] inserts a missing user with zero counts,
        // after which the user would seem known and never be listed.
        if (!counts.contains(entry.userId))
            users << entry.userId;
        auto& [actions, invoicesCreated] = counts[entry.userId];
        ++actions;
        if (entry.entityType == QStringLiteral("invoice") && entry.action == QStringLiteral("create"))
            ++invoicesCreated;
    }
    Json activity = Json::array();
    for (const QString& user : users) {
        Json entry = Json::object();
        entry["user_id"] = utf8(user);
        entry["user_name"] = utf8(user);
        entry["actions"] = counts.value(user).first;
        entry["invoices_created"] = counts.value(user).second;
        activity.push_back(std::move(entry));
    }
    return activity;
}

// Counts how often each pair of action and entity type occurs and keeps the most frequent. Three
// "create" on "invoice" and one "update" on "item" give two entries, with counts 3 and 1.
Json MonitoringSummaryService::_getAuditHighlights(const std::vector<AuditLog>& entries) const {
    struct Pair {
        QString action;
        QString entityType;
        qint64 count = 0;
    };
    std::vector<Pair> pairs;
    // Holds positions in the vector rather than pointers, since the vector may move its elements
    // as it grows. The positions are valid only until the sort below.
    QHash<QString, size_t> index;
    for (const AuditLog& entry : entries) {
        // The null character keeps the two parts apart: without it "ab" with "c" and "a" with "bc"
        // would share one key.
        const QString key = entry.action + QChar(0) + entry.entityType;
        const auto it = index.constFind(key);
        if (it == index.constEnd()) {
            index.insert(key, pairs.size());
            pairs.push_back({entry.action, entry.entityType, 1});
        } else {
            ++pairs[*it].count;
        }
    }
    // Equal counts keep the order in which their pair was first met (newest first).
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.count > b.count; });
    Json highlights = Json::array();
    // The cut comes after the sort, so the pairs dropped are those with the lowest counts, or
    // among equals those met later.
    for (size_t i = 0; i < pairs.size() && i < monitoring_summary_detail::kHighlightsKept; ++i) {
        Json entry = Json::object();
        entry["action"] = utf8(pairs[i].action);
        entry["entity_type"] = utf8(pairs[i].entityType);
        entry["count"] = pairs[i].count;
        highlights.push_back(std::move(entry));
    }
    return highlights;
}

} // namespace tamvoria
