// The ledger (statement) of one account: its posted lines in posting order with
// a running balance on the account's normal side, after an opening balance.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

// Where one of a row's texts sits in its ledger's store (AccountLedger::texts).
struct LedgerText {
    quint32 at = 0;
    qint32 size = -1; // bytes; -1: no text at all (a row without a reference)
};

// One row. Its texts are kept in the ledger's store rather than in strings of
// their own: a whole year's ledger is 150,000 rows, and three strings each
// were most of its reading and of its letting go.
struct LedgerEntry {
    QDateTime date;
    double debit = 0.0;          // as stored
    double credit = 0.0;         // as stored
    double runningBalance = 0.0; // rounded to 3 decimals
    LedgerText transactionNumber; // "" when the journal entry has none
    LedgerText description;
    LedgerText reference;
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
    // The rows' texts in UTF-8, one after another, each ended by a NUL.
    QByteArray texts;

    // Keeps a text in the store; a null view keeps "no text".
    LedgerText keep(QByteArrayView utf8);
    LedgerText keep(const std::optional<QString>& text);
    // A row at the end, its running balance as given.
    LedgerEntry& addEntry(const QString& transactionNumber, const QDateTime& date, const QString& description,
                          double debit, double credit, double runningBalance,
                          const std::optional<QString>& reference);

    QString text(LedgerText t) const;
    // The NUL-ended UTF-8 of a text, as a writer of files takes it; null for no text.
    const char* utf8(LedgerText t) const { return t.size < 0 ? nullptr : texts.constData() + t.at; }
    QString transactionNumber(const LedgerEntry& e) const { return text(e.transactionNumber); }
    QString description(const LedgerEntry& e) const { return text(e.description); }
    std::optional<QString> reference(const LedgerEntry& e) const {
        return e.reference.size < 0 ? std::nullopt : std::optional(text(e.reference));
    }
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
bool saysNothing(QByteArrayView utf8Note);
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
