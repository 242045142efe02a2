// The day's entries are read with their lines in one joined query, in entry
// order, and classified as the rows stream past; the money in and out is summed
// once every entry of the day is known, so that an entry and its reversal of the
// same day cancel out. The stock adjustments are one more joined query. Nothing
// is read per entry.
#include "services/daily_summary_service.h"

#include "database/app_database.h"
#include "database/value.h"
#include "decimal_utils/rounding.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/base_amount.h"
#include "tables/invoice_rules.h"

#include <QHash>
#include <QStringList>

namespace tamvoria {

namespace {

// What one entry's lines showed, gathered line by line.
struct DailyEntryFlags {
    bool revenueSeen = false;
    bool expenseSeen = false;
    bool cashIn = false;
    bool cashOut = false;
    double receivableCredit = 0.0;
    double payableDebit = 0.0;
    bool owedMoved = false; // a line on what customers owe (1200) or suppliers are owed (2000)
    double cashNet = 0.0;   // debits less credits on 1100 and 1110
    double claimsNet = 0.0; // what customers owe us more, or we owe suppliers less
    double amount = 0.0;

    bool isReceipt() const { return cashIn && receivableCredit > 0.0; }
    bool isPayment() const { return cashOut && payableDebit > 0.0; }
    // Revenue wins over money moving, which wins over expense.
    QString type() const {
        if (revenueSeen)
            return QStringLiteral("sale");
        if (isReceipt() || isPayment())
            return QStringLiteral("payment");
        if (expenseSeen)
            return QStringLiteral("expense");
        return QStringLiteral("other");
    }
    // A sale brings money in; otherwise the till or the bank tells, and
    // without them what is owed does: a credit refund or a purchase on credit
    // goes out, a reversed purchase comes back in. The rest (expenses) goes out.
    bool moneyIn() const {
        if (revenueSeen)
            return true;
        if (cashNet != 0.0)
            return cashNet > 0.0;
        return claimsNet > 0.0;
    }
    // Opening stock, a stock count's difference or goods written off touch
    // neither the till, the bank, nor what customers or suppliers owe: no
    // money came in or went out, whatever the entry's kind.
    bool movesMoney() const {
        return revenueSeen || cashIn || cashOut || owedMoved;
    }
};

// What the row is: a reversal first, then what its invoice was, then its kind.
DailyEntryRole dailyEntryRole(const QString& type, const QString& invoiceType, bool isReversal,
                              bool reversed) {
    if (isReversal)
        return DailyEntryRole::reversal;
    if (isSalesInvoiceType(invoiceType) || (invoiceType.isEmpty() && type == u"sale"))
        return reversed ? DailyEntryRole::cancelledSale : DailyEntryRole::sale;
    if (invoiceType == invoice_type::salesReturn)
        return reversed ? DailyEntryRole::reversedEntry : DailyEntryRole::salesReturn;
    if (invoiceType == invoice_type::purchase)
        return reversed ? DailyEntryRole::cancelledPurchase : DailyEntryRole::purchase;
    if (reversed)
        return type == u"payment" ? DailyEntryRole::reversedPayment : DailyEntryRole::reversedEntry;
    if (type == u"payment")
        return DailyEntryRole::payment;
    return type == u"expense" ? DailyEntryRole::expense : DailyEntryRole::other;
}

// Type code and account code per live account of the company.
struct DailyAccountLookup {
    QHash<QString, QString> typeCode;
    QHash<QString, QString> code;
};

DailyAccountLookup dailyAccountLookup(AppDatabase& db, const QString& tenantId) {
    QHash<qint64, QString> types;
    for (const AccountType& t : db.getAllAccountTypes())
        types.insert(t.id, t.code);
    DailyAccountLookup out;
    for (const Account& a : db.getAccountsByTenant(tenantId)) {
        if (types.contains(a.accountTypeId))
            out.typeCode.insert(a.id, types.value(a.accountTypeId));
        out.code.insert(a.id, a.code);
    }
    return out;
}

const QString kDailyManualReasons =
    QStringLiteral("('opening', 'adjustment', 'damaged', 'expired', "
                   "'personal_use', 'count_difference', 'other', 'stocktake')");

} // namespace

DailySummaryService::DailySummaryService(AppDatabase& db, const LocalAccountingEngine& engine)
    : _db(db), _engine(engine) {}

double DailySummaryService::_round(double value) {
    return round3(value);
}

DailySummary DailySummaryService::getDay(const QString& tenantId, const QDateTime& day) const {
    const QDate date = day.toLocalTime().date();
    const QDateTime start(date, QTime(0, 0, 0, 0));
    const QDateTime end(date, QTime(23, 59, 59, 999));

    DailySummary summary;
    const IncomeStatement statement = _engine.getIncomeStatement(tenantId, start, end);
    summary.totalRevenue = _round(statement.totalRevenue);
    summary.totalExpenses = _round(statement.totalExpenses);

    const DailyAccountLookup accounts = dailyAccountLookup(_db, tenantId);
    // A left join keeps an entry without lines (amount 0, kind "other"). The
    // invoice behind an entry (or behind the entry it reverses) gives the row
    // its own total and what it is: the debits also hold the cost of the goods
    // and the stock.
    const auto rows = _db.select(
        QStringLiteral("SELECT t.id, t.description, l.account_id, l.debit, l.credit, "
                       "i.total_amount, i.exchange_rate, "
                       "EXISTS (SELECT 1 FROM transactions r WHERE r.original_transaction_id = t.id "
                       "AND r.status = 'posted' AND r.deleted_at IS NULL), "
                       "t.original_transaction_id, i.invoice_type "
                       "FROM transactions t "
                       "LEFT JOIN invoices i ON i.transaction_id = COALESCE(t.original_transaction_id, t.id) "
                       "AND i.deleted_at IS NULL "
                       "LEFT JOIN transaction_lines l ON l.transaction_id = t.id "
                       "WHERE t.tenant_id = ? AND t.status = 'posted' AND t.deleted_at IS NULL "
                       "AND t.transaction_date >= ? AND t.transaction_date <= ? "
                       "ORDER BY t.transaction_date ASC, t.created_at ASC, t.id ASC, l.line_order ASC"),
        {tenantId, start, end});

    // Per entry, in order: what the till and the bank moved, and the entry it takes back.
    std::vector<double> cashMoved;
    std::vector<QString> takesBack;
    for (size_t i = 0; i < rows.size();) {
        const QString id = rows[i].at(0).toText();
        const Value description = rows[i].at(1);
        const Value invoiceTotal = rows[i].at(5);
        const Value invoiceRate = rows[i].at(6);
        const bool reversed = rows[i].at(7).toInt() != 0;
        const QString original = rows[i].at(8).isNull() ? QString() : rows[i].at(8).toText();
        const QString invoiceType = rows[i].at(9).isNull() ? QString() : rows[i].at(9).toText();
        DailyEntryFlags f;
        for (; i < rows.size() && rows[i].at(0).toText() == id; ++i) {
            if (rows[i].at(2).isNull())
                continue;
            const QString account = rows[i].at(2).toText();
            const double debit = rows[i].at(3).toReal();
            const double credit = rows[i].at(4).toReal();
            const QString typeCode = accounts.typeCode.value(account);
            const QString code = accounts.code.value(account);
            const bool isCash = code == u"1100" || code == u"1110";
            f.revenueSeen |= typeCode == u"revenue" && credit > 0.0;
            f.expenseSeen |= typeCode == u"expense" && debit > 0.0;
            f.cashIn |= isCash && debit > 0.0;
            f.cashOut |= isCash && credit > 0.0;
            if (isCash)
                f.cashNet += debit - credit;
            f.owedMoved |= (code == u"1200" || code == u"2000") && (debit > 0.0 || credit > 0.0);
            if (code == u"1200") {
                f.receivableCredit += credit;
                f.claimsNet += debit - credit;
            }
            if (code == u"2000") {
                f.payableDebit += debit;
                f.claimsNet += debit - credit;
            }
            f.amount += debit;
        }
        const double amount =
            invoiceTotal.isNull()
                ? f.amount
                : bookedBaseAmount(invoiceTotal.toReal(), invoiceRate.isNull() ? 1.0 : invoiceRate.toReal());
        summary.entries.push_back(
            {id, description.isNull() ? QStringLiteral(u"قيد يومي") : description.toText(), amount, f.type(),
             f.moneyIn(), reversed, dailyEntryRole(f.type(), invoiceType, !original.isEmpty(), reversed),
             f.movesMoney()});
        cashMoved.push_back(f.cashNet);
        takesBack.push_back(original);
    }
    // A payment taken back the same day, or a sale paid and cancelled, left
    // the till as it was: neither the entry nor its reversal counts.
    QSet<QString> cancelledOut;
    QSet<QString> ofTheDay;
    for (const DailyEntry& e : summary.entries)
        ofTheDay.insert(e.id);
    for (size_t k = 0; k < summary.entries.size(); ++k)
        if (!takesBack[k].isEmpty() && ofTheDay.contains(takesBack[k])) {
            cancelledOut.insert(takesBack[k]);
            cancelledOut.insert(summary.entries[k].id);
        }
    double receipts = 0.0;
    double payments = 0.0;
    for (size_t k = 0; k < summary.entries.size(); ++k) {
        if (cancelledOut.contains(summary.entries[k].id))
            continue;
        if (cashMoved[k] > 0.0)
            receipts += cashMoved[k];
        else
            payments -= cashMoved[k];
    }
    summary.receiptsTotal = _round(receipts);
    summary.paymentsTotal = _round(payments);
    summary.stockAdjustments = _stockAdjustments(tenantId, start, end);
    return summary;
}

DaySales DailySummaryService::getDaySales(const QString& tenantId, const QDateTime& day) const {
    const QDate date = day.toLocalTime().date();
    const QDateTime start(date, QTime(0, 0, 0, 0));
    const QDateTime end(date, QTime(23, 59, 59, 999));
    return _db.readTransaction([&] {
        DaySales out;
        const IncomeStatement statement = _engine.getIncomeStatement(tenantId, start, end);
        out.totalRevenue = _round(statement.totalRevenue);
        out.totalExpenses = _round(statement.totalExpenses);
        // The kinds of the summary's rows, for the one kind counted here.
        const DailyAccountLookup accounts = dailyAccountLookup(_db, tenantId);
        QSet<QString> revenue;
        for (auto it = accounts.typeCode.cbegin(); it != accounts.typeCode.cend(); ++it)
            if (it.value() == u"revenue")
                revenue.insert(it.key());
        if (const auto sales = _salesWhereWritten(tenantId, start, end, revenue)) {
            out.sales = *sales;
            return out;
        }
        QStringList marks;
        SqlArgs args{tenantId, start, end};
        for (const QString& id : std::as_const(revenue)) {
            marks << QStringLiteral("?");
            args.push_back(id);
        }
        if (marks.isEmpty())
            return out;
        out.sales = int(
            _db.select(QStringLiteral("SELECT count(*) FROM transactions t WHERE t.tenant_id = ? AND t.status = "
                                      "'posted' AND t.deleted_at IS NULL AND t.transaction_date >= ? AND "
                                      "t.transaction_date <= ? AND EXISTS (SELECT 1 FROM transaction_lines l "
                                      "WHERE l.transaction_id = t.id AND l.credit > 0 AND l.account_id IN (") +
                           marks.join(u',') +
                           QStringLiteral(")) AND NOT EXISTS (SELECT 1 FROM transactions r WHERE "
                                          "r.original_transaction_id = t.id AND r.status = 'posted' AND "
                                          "r.deleted_at IS NULL)"),
                       args)
                .at(0)
                .at(0)
                .toInt());
        return out;
    });
}

std::optional<int> DailySummaryService::_salesWhereWritten(const QString& tenantId, const QDateTime& start,
                                                           const QDateTime& end,
                                                           const QSet<QString>& revenueAccounts) const {
    // How many lines the day's posted entries hold, from the kept sums.
    qint64 expected = 0;
    const auto kept = _db.getPostedAccountTotals(tenantId, start, end);
    for (auto it = kept.cbegin(); it != kept.cend(); ++it)
        expected += it->lines;
    // The day's posted entries from the date index, each with whether a sale
    // of it would count (shown, and not reversed).
    QHash<QString, bool> counts;
    for (const auto& r : _db.select(
             QStringLiteral("SELECT t.id, t.deleted_at IS NULL AND NOT EXISTS (SELECT 1 FROM transactions r "
                            "WHERE r.original_transaction_id = t.id AND r.status = 'posted' AND "
                            "r.deleted_at IS NULL) FROM transactions t WHERE t.tenant_id = ? AND t.status = "
                            "'posted' AND t.transaction_date >= ? AND t.transaction_date <= ?"),
             {tenantId, start, end}))
        counts.insert(r.at(0).toText(), r.at(1).toInt() != 0);
    if (expected == 0)
        return counts.isEmpty() ? std::optional(0) : std::nullopt;
    const auto [low, high] = _db.writtenLineKeys(tenantId, toStoredSeconds(start), toStoredSeconds(end));
    // A stretch much longer than the day was not written in date order.
    const qint64 cap = expected * 2 + 1000;
    const auto lines = _db.select(QStringLiteral("SELECT transaction_id, account_id, credit FROM transaction_lines "
                                                 "WHERE rowid > ? AND rowid < ? ORDER BY rowid LIMIT ?"),
                                  {low, high, cap});
    qint64 found = 0;
    QSet<QString> sales;
    for (const auto& r : lines) {
        const auto entry = counts.constFind(r.at(0).toText());
        if (entry == counts.cend())
            continue;
        ++found;
        if (entry.value() && r.at(2).toReal() > 0.0 && revenueAccounts.contains(r.at(1).toText()))
            sales.insert(entry.key());
    }
    // The kept count vouches that every line of the day's entries was there.
    if (found != expected)
        return std::nullopt;
    return int(sales.size());
}

QString DailySummaryService::_stockAdjustmentsSql() {
    // Sales and purchases carry their invoice; what is left are the manual moves,
    // found by date among those rows alone (not item by item over the catalogue).
    return QStringLiteral(
               "SELECT COALESCE(i.name_ar, i.name), m.movement_type, m.quantity, m.unit_cost, m.reason, "
               "m.notes FROM inventory_movements m JOIN inventory_items i ON i.id = m.item_id "
               "WHERE m.invoice_id IS NULL AND m.movement_date >= ? AND m.movement_date <= ? "
               "AND i.tenant_id = ? AND m.reason IN ") +
           kDailyManualReasons + QStringLiteral(" ORDER BY m.movement_date ASC, m.rowid ASC");
}

std::vector<StockAdjustmentLine> DailySummaryService::_stockAdjustments(const QString& tenantId,
                                                                        const QDateTime& from,
                                                                        const QDateTime& to) const {
    const auto rows = _db.select(_stockAdjustmentsSql(), {from, to, tenantId});
    std::vector<StockAdjustmentLine> out;
    out.reserve(rows.size());
    for (const auto& r : rows) {
        const double quantity = r.at(2).toReal();
        out.push_back({r.at(0).toText(), r.at(1).toText() == u"in", quantity,
                       _round(r.at(3).toReal() * quantity),
                       r.at(4).isNull() ? std::nullopt : std::optional<QString>(r.at(4).toText()),
                       r.at(5).isNull() ? std::nullopt : std::optional<QString>(r.at(5).toText())});
    }
    return out;
}

} // namespace tamvoria
