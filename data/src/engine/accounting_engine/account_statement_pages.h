// AccountStatementPages: one account's statement read a page at a time, so the
// first rows of a statement of 150,000 lines show at once and the rest follows
// as the view scrolls. The head (opening balance, the period's sums and line
// count) comes from the kept posted totals; each page continues the running
// balance from the last row of the page before, with the same rounding as the
// whole-statement builder (accounting_reports/account_ledger.h).
//
// The rows of a statement, in order:
//   1. the opening row (the balance before the period; 0 without a start);
//   2. one row per posted line dated inside the period, by entry date, entry
//      creation time, entry and line order;
//   3. the closing row (the period's debit and credit sums, the last balance).
#pragma once

#include "accounting_reports/account_ledger.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;

struct StatementRow {
    enum class Kind { opening, line, closing };
    static constexpr qint64 kOpeningKey = -1;
    static constexpr qint64 kClosingKey = -2;

    Kind kind = Kind::line;
    qint64 key = 0; // the journal line's rowid; the two fixed rows have their own
    QDateTime date; // the opening row: the period's start, invalid without one
    QString entryNumber;
    QString description;
    std::optional<QString> reference;
    double debit = 0.0;   // the closing row: the period's sums
    double credit = 0.0;
    double balance = 0.0; // running; the opening and the closing balance on their rows
    // Where the row stands in the order of the lines (the next page starts after it).
    qint64 entrySecond = 0;
    qint64 entryCreated = 0;
    qint64 entryRowid = 0;
    qint64 lineOrder = 0;

    bool operator==(const StatementRow&) const = default;
};

// What every page of one statement shares.
struct StatementHead {
    QString tenantId;
    QString accountId;
    QString accountCode;
    QString accountNameEn;
    std::optional<QString> accountNameAr;
    bool debitNormal = true;
    std::optional<QDateTime> from; // as used: inclusive instants
    std::optional<QDateTime> to;
    double opening = 0.0; // unrounded, 0 without a start
    double totalDebit = 0.0;
    double totalCredit = 0.0;
    qint64 lines = 0;
    // Read the lines by walking the company's entries in date order (the
    // account is on many of them) rather than sorting all the account's lines.
    bool entriesFirst = true;

    // The statement's rows: the lines and the two fixed rows.
    qint64 rowCount() const { return lines + 2; }
};

class AccountStatementPages {
  public:
    explicit AccountStatementPages(AppDatabase& db);

    // Refuses an account that does not exist or is another company's with
    // AppException "الحساب غير موجود". Bounds are used as given.
    StatementHead head(const QString& tenantId, const QString& accountId, const std::optional<QDateTime>& from,
                       const std::optional<QDateTime>& to) const;
    // Up to `limit` rows after `after` (none: from the opening row on).
    std::vector<StatementRow> page(const StatementHead& head, const std::optional<StatementRow>& after,
                                   int limit) const;
    // Up to `count` rows from the statement's row `first` on (0: the opening
    // row, 1 .. lines: the lines, then the closing row), wherever it lies: the
    // balance before the window comes from the kept totals up to the second of
    // its first line, so the cost follows the window, not the lines before it
    // (the lines before are walked instead only when the totals cannot answer).
    std::vector<StatementRow> window(const StatementHead& head, qint64 first, int count) const;
    // The whole statement as the workbook takes it. `progress`, when given, is
    // told the lines read of the head's count after every block of lines; an
    // exception it throws ends the read (a document called off).
    AccountLedger ledger(const StatementHead& head,
                         const std::function<void(qint64 read, qint64 total)>& progress = {}) const;

  private:
    // Up to `limit` lines after `after` in one query: the entries walked in
    // order (or the account's lines sorted, for an account with few lines).
    std::vector<StatementRow> lines(const StatementHead& head, const std::optional<StatementRow>& after,
                                    int limit) const;
    // The same for a window: hour by hour where the kept sums place the
    // account's lines, so the entries of an hour busy with other accounts are
    // not walked.
    std::vector<StatementRow> windowLines(const StatementHead& head, const std::optional<StatementRow>& after,
                                          int limit) const;
    // The company's posted lines of the account dated in the hour starting at
    // `hour`, in order, balances not set; none unless exactly `expected` were
    // found where the hour was written.
    std::optional<std::vector<StatementRow>> hourLines(const StatementHead& head, qint64 hour,
                                                       qint64 expected) const;
    // The period's line number `count` (from 1), with its running balance;
    // none when the period holds fewer lines than its head said.
    std::optional<StatementRow> lineAt(const StatementHead& head, qint64 count) const;

    AppDatabase& _db;
};

} // namespace tamvoria
