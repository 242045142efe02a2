// Running balances are rounded at every step and carried rounded, so each row
// shows the figure the next row continues from.
#include "accounting_reports/account_ledger.h"

#include "decimal_utils/rounding.h"

namespace tamvoria {

// An entry note of only white space says nothing; the line's own note is shown instead.
bool saysNothing(QStringView note) {
    return note.trimmed().isEmpty();
}

QString ledgerDescription(const LedgerLineInput& line) {
    if (line.entryDescription && !saysNothing(*line.entryDescription))
        return *line.entryDescription;
    return line.lineDescription.value_or(QString());
}

double nextRunningBalance(double running, double debit, double credit, bool isDebitNormal) {
    return round3(running + (isDebitNormal ? debit - credit : credit - debit));
}

AccountLedger buildAccountLedger(const QString& accountCode, const QString& accountName,
                                 const std::optional<QString>& accountNameAr, bool isDebitNormal,
                                 double openingBalance, const std::vector<LedgerLineInput>& lines,
                                 const std::optional<QDateTime>& fromDate) {
    AccountLedger ledger;
    ledger.accountCode = accountCode;
    ledger.accountName = accountName;
    ledger.accountNameAr = accountNameAr.value_or(QString());
    ledger.entries.reserve(lines.size());
    for (const LedgerLineInput& line : lines)
        ledger.entries.push_back({line.transactionNumber.value_or(QString()), line.date, ledgerDescription(line),
                                  line.debit, line.credit, 0.0, line.reference});
    settleAccountLedger(ledger, isDebitNormal, openingBalance, fromDate);
    return ledger;
}

void settleAccountLedger(AccountLedger& ledger, bool isDebitNormal, double openingBalance,
                         const std::optional<QDateTime>& fromDate) {
    const double opening = fromDate ? openingBalance : 0.0;
    double running = opening;
    for (LedgerEntry& entry : ledger.entries) {
        running = nextRunningBalance(running, entry.debit, entry.credit, isDebitNormal);
        entry.runningBalance = running;
    }
    ledger.openingBalance = round3(opening);
    ledger.closingBalance = running;
    ledger.fromDate = fromDate;
}

} // namespace tamvoria
