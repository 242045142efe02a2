// DailySummaryService: the summary sheet of one calendar day of one company:
// the day's income statement totals, every posted entry of the day with its
// kind (sale, payment, expense, other), what the row is (a sale, a cancelled
// sale, a return, a reversal...) and amount, the money that came into and went
// out of the till and the bank, and the manual stock adjustments.
#pragma once

#include <QDateTime>
#include <QSet>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;
class LocalAccountingEngine;

// What a row of the day is, finer than its kind: an owner reads a cancelled
// sale or a reversal for what it is, never as a sale or a stock movement.
enum class DailyEntryRole {
    sale,
    cancelledSale, // a sale a later entry took back (cancelled, or corrected into another)
    salesReturn,
    purchase,
    cancelledPurchase,
    payment,
    reversedPayment,
    expense,
    reversal,      // the entry that takes another back
    reversedEntry, // any other entry taken back
    other,
};

struct DailyEntry {
    QString id;
    QString description; // "قيد يومي" when the entry has none
    // The invoice's own total in the company currency for the entry of an
    // invoice (sale, purchase, return) or its reversal; else the sum of the
    // debits, unrounded.
    double amount = 0.0;
    QString type; // "sale", "payment", "expense" or "other"
    // Money coming in (sales, receipts, collections) rather than going out
    // (payments, purchases, expenses, refunds).
    bool moneyIn = false;
    // A later entry reverses this one: it counts in no sales count.
    bool reversed = false;
    DailyEntryRole role = DailyEntryRole::other;
    // False when the entry touches neither the till, the bank nor what is
    // owed (opening stock, a stock count): it is neither money in nor out.
    bool movesMoney = true;
};

struct StockAdjustmentLine {
    QString itemName;
    bool isIn = false;
    double quantity = 0.0;
    double value = 0.0; // unit cost x quantity, rounded to 3 decimals
    std::optional<QString> reason;
    std::optional<QString> notes;
};

struct DailySummary {
    double totalRevenue = 0.0;
    double totalExpenses = 0.0;
    std::vector<DailyEntry> entries; // by transaction date
    // Money into and out of the cash accounts (till 1100 and bank 1110), so
    // that receipts less payments is their movement over the day. An entry and
    // its reversal of the same day moved nothing: neither counts.
    double receiptsTotal = 0.0;
    double paymentsTotal = 0.0;
    std::vector<StockAdjustmentLine> stockAdjustments; // by movement date
};

// What the dashboard's card shows of a day: the figures of its summary
// without the entries' rows.
struct DaySales {
    double totalRevenue = 0.0;
    double totalExpenses = 0.0;
    int sales = 0; // the summary's entries of the kind "sale" that no later entry reverses

    bool operator==(const DaySales&) const = default;
};

class DailySummaryService {
  public:
    DailySummaryService(AppDatabase& db, const LocalAccountingEngine& engine);

    // Only the local calendar date of `day` matters: 00:00:00.000 to 23:59:59.999.
    DailySummary getDay(const QString& tenantId, const QDateTime& day) const;
    // The same day's totals and count of sales, reading the day's lines where
    // they were written rather than entry by entry.
    DaySales getDaySales(const QString& tenantId, const QDateTime& day) const;

    static double _round(double value);
    // The day's manual stock moves: tenant, from, to.
    static QString _stockAdjustmentsSql();

  private:
    // The day's sales from its lines read in the order they were written; none
    // when they were not all found there.
    std::optional<int> _salesWhereWritten(const QString& tenantId, const QDateTime& start, const QDateTime& end,
                                          const QSet<QString>& revenueAccounts) const;
    std::vector<StockAdjustmentLine> _stockAdjustments(const QString& tenantId, const QDateTime& from,
                                                       const QDateTime& to) const;

    AppDatabase& _db;
    const LocalAccountingEngine& _engine;
};

} // namespace tamvoria
