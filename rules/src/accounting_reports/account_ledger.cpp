// Running balances are rounded at every step and carried rounded, so each row
// shows the figure the next row continues from.
#include "accounting_reports/account_ledger.h"

#include "decimal_utils/rounding.h"

namespace tamvoria {

// An entry note of only white space says nothing; the line's own note is shown instead.
QString ledgerDescription(const LedgerLineInput& line) {
    if (line.entryDescription && !line.entryDescription->trimmed().isEmpty())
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
    const double opening = fromDate ? openingBalance : 0.0;
    AccountLedger ledger;
    ledger.accountCode = accountCode;
    ledger.accountName = accountName;
    ledger.accountNameAr = accountNameAr.value_or(QString());
    ledger.entries.reserve(lines.size());

    double running = opening;
    for (const LedgerLineInput& line : lines) {
        running = nextRunningBalance(running, line.debit, line.credit, isDebitNormal);
        ledger.entries.push_back({line.transactionNumber.value_or(QString()), line.date,
                                  ledgerDescription(line), line.debit, line.credit, running, line.reference});
    }
    ledger.openingBalance = round3(opening);
    ledger.closingBalance = running;
    ledger.fromDate = fromDate;
    return ledger;
}

} // namespace tamvoria
