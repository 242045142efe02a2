// The daily summary screen's view of one calendar day: the day's figures of
// DailySummaryService with each entry's kind in words, the exchange rates
// recorded that day and the company currency. One member per calendar date,
// dropped when no screen shows it, computed again after every committed write.
#pragma once

#include "providers/future_provider.h"
#include "services/daily_summary_service.h"
#include "tables/exchange_rates.h"

#include <QDate>

namespace tamvoria {

struct TransactionSummary {
    QString label; // as stored; shown through storedText
    double amount = 0.0;
    bool moneyIn = false; // green and inward for money received, red and outward otherwise
    QString kindText;     // Arabic
    // A cancelled or reversed entry, or the reversal itself: shown grey and
    // without a sign, as neither a sale nor money out.
    bool voided = false;
    // False for an entry that moved no money (opening stock, a stock count):
    // shown grey and without a sign, as neither money in nor out.
    bool movesMoney = true;

    bool operator==(const TransactionSummary&) const = default;
};

struct ExchangeRateSummary {
    QString fromCurrency;
    QString toCurrency;
    double rate = 0.0;

    bool operator==(const ExchangeRateSummary&) const = default;
};

struct DailySummaryData {
    double revenue = 0.0;
    double expenses = 0.0; // both in the company currency
    std::vector<TransactionSummary> transactions;
    std::vector<ExchangeRateSummary> rates; // latest first
    double debtsCollected = 0.0;            // money into the till and the bank
    double debtsPaid = 0.0;                 // money out of them
    std::vector<StockAdjustmentLine> stockLines;
    QString currency;
    // For the document's header; none without company data.
    std::optional<QString> companyName;
    std::optional<QString> companyNameAr;
};

// "بيع", "مصروف", "تحصيل أو سداد", else "مخزون أو مشتريات".
QString dailyEntryKindText(const QString& kind);
// What the row is, in Arabic: the kind's text, or the cancelled sale, the
// return, the purchase, the reversal... that it is.
QString dailyEntryRoleText(const DailyEntry& entry);
bool dailyEntryVoided(DailyEntryRole role);
DailySummaryData dailySummaryDataFrom(const DailySummary& day, const std::vector<ExchangeRate>& rates,
                                      const QString& currency);

// Keyed by the calendar date alone: every moment of one day is one member.
// Without a company: zero figures, no rows, and the company currency.
extern const FutureFamily<DailySummaryData, QDate> dailySummaryProvider;

} // namespace tamvoria
