// The ledger (statement) of one account: its posted lines in posting order with
// a running balance on the account's normal side, after an opening balance.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

struct LedgerEntry {
    QString transactionNumber; // "" when the journal entry has none
    QDateTime date;
    QString description;
    double debit = 0.0;          // as stored
    double credit = 0.0;         // as stored
    double runningBalance = 0.0; // rounded to 3 decimals
    std::optional<QString> reference;
};

struct AccountLedger {
    QString accountCode;
    QString accountName;
    QString accountNameAr; // "" when the account has no Arabic name
    std::vector<LedgerEntry> entries;
    double openingBalance = 0.0; // rounded to 3 decimals; 0 without a start date
    // The last running balance; with no entries, the opening balance unrounded.
    double closingBalance = 0.0;
    std::optional<QDateTime> fromDate;
};

// One posted line of the account joined with its journal entry.
struct LedgerLineInput {
    std::optional<QString> transactionNumber;
    QDateTime date;
    std::optional<QString> entryDescription;
    std::optional<QString> lineDescription;
    double debit = 0.0;
    double credit = 0.0;
    std::optional<QString> reference;
};

// What a statement row says for a line: the entry's description, else the line's.
QString ledgerDescription(const LedgerLineInput& line);
// An entry's note that says nothing (empty, or only white space), under which
// the line's own note shows.
bool saysNothing(QStringView note);
// The running balance after one more line, on the account's normal side,
// rounded to 3 decimals at every step.
double nextRunningBalance(double running, double debit, double credit, bool isDebitNormal);

// lines: in ascending transaction date, then entry creation, then line order.
// openingBalance: the unrounded normal-side balance of everything before
// fromDate; ignored when there is no fromDate, since the ledger then opens at 0.
AccountLedger buildAccountLedger(const QString& accountCode, const QString& accountName,
                                 const std::optional<QString>& accountNameAr, bool isDebitNormal,
                                 double openingBalance, const std::vector<LedgerLineInput>& lines,
                                 const std::optional<QDateTime>& fromDate);
// The same rules for a ledger whose entries are already in order with their
// debits and credits: sets each running balance, the opening, the closing
// and the start.
void settleAccountLedger(AccountLedger& ledger, bool isDebitNormal, double openingBalance,
                         const std::optional<QDateTime>& fromDate);

} // namespace tamvoria
