// Pages of a statement. Two ways to read the lines in order, chosen per
// statement from the kept line counts:
//   - entries first: the company's posted entries in date order through their
//     date index, each probed for lines on the account; cheap when the account
//     is on a good share of the entries (the cash box), since a page stops
//     after its rows;
//   - lines first: the account's lines through their account index, joined to
//     their entries and sorted; cheap for an account with few lines, where
//     walking the entries would pass thousands that do not touch it.
// The order is the same either way; rows that tie on date and creation time
// follow the entries' row order, then the line order.
//
// A window (a page, or the lines after a jump) is read hour by hour when
// entries come first: the kept hour sums name the next hour with a line on
// the account and how many it holds, and that hour's lines are read from the
// account's index over the stretch of line keys the hour was written in. An
// hour of 50,000 opening-stock entries and a dozen cash lines then costs the
// dozen. The count the sums keep vouches that the stretch held every line of
// the hour; when it did not (an entry written long after its date), that hour
// is walked as before.
//
// The whole statement (the workbook, the ledger report) is one pass over the
// account's lines through its index, each joined to its entry, then put in
// the statement's order in memory.
#include "engine/accounting_engine/account_statement_pages.h"

#include "accounting_reports/account_balance.h"
#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"
#include "database/database_errors.h"
#include "database/posted_totals.h"
#include "database/shared_queries.h"
#include "decimal_utils/rounding.h"
#include "tables/account_types.h"
#include "tables/accounts.h"

#include <algorithm>
#include <array>
#include <tuple>

namespace tamvoria {

namespace {

// Walking the entries wins while the account is on at least one line in this many.
constexpr qint64 kEntriesFirstShare = 20;
constexpr int kLedgerChunk = 5000;

// The seconds a window's line is looked for between when the period leaves a side open.
constexpr qint64 kEarliestSecond = -62135596800; // 0001-01-01
constexpr qint64 kLatestSecond = 253402300799;   // 9999-12-31 23:59:59

constexpr qint64 kHour = 3600;

// From the schema the connection holds, without reading the file's catalogue.
bool hasIndex(AppDatabase& db, const QString& table, const QString& name) {
    return !db.select(QStringLiteral("SELECT 1 FROM pragma_index_list(?) WHERE name = ?"), {table, name}).empty();
}

bool hasIndex(AppDatabase& db, const QString& name) {
    return hasIndex(db, QStringLiteral("transaction_lines"), name);
}

const QString kLinesStatementIndex = QStringLiteral("idx_transaction_lines_account_statement");
const QString kEntriesStatementIndex = QStringLiteral("idx_transactions_statement");

bool hasEntryAccountIndex(AppDatabase& db) {
    return hasIndex(db, QStringLiteral("idx_transaction_lines_transaction_account"));
}

// The first second of the hour of the clock holding `second`.
qint64 hourOf(qint64 second) {
    return second - ((second % kHour) + kHour) % kHour;
}

struct LinedHour {
    qint64 start = 0; // its first second
    qint64 lines = 0; // the account's posted lines in it, every company's
};

// From the hour starting at `hour` to the one starting at `lastHour`, the
// first hour holding a posted line of the account: every question covers
// whole hours, which the kept sums answer without reading a line. The reach
// doubles until it holds a line, then halves back onto the hour, so a gap of
// a night costs a few questions. An empty LinedHour when there is none;
// nothing when the sums cannot answer.
std::optional<LinedHour> nextLinedHour(PostedTotals& kept, const QString& account, qint64 hour,
                                       qint64 lastHour) {
    // The account's lines from `hour` to the end of the hour starting at `to`.
    const auto linesUpTo = [&](qint64 to) -> std::optional<qint64> {
        const auto sums = kept.accountTotals(account, hour, to + kHour - 1);
        return sums ? std::optional(sums->lines) : std::nullopt;
    };
    qint64 none = hour - kHour; // the last hour known to end with no line since `hour`
    qint64 some = 0;            // the first hour known to end with one, and how many by then
    qint64 reached = 0;
    for (qint64 step = kHour;; step *= 2) {
        const qint64 probe = std::min(none + step, lastHour);
        const auto lines = linesUpTo(probe);
        if (!lines)
            return std::nullopt;
        if (*lines > 0) {
            some = probe;
            reached = *lines;
            break;
        }
        if (probe == lastHour)
            return LinedHour{};
        none = probe;
    }
    while (some - none > kHour) {
        const qint64 middle = none + (some - none) / kHour / 2 * kHour;
        const auto lines = linesUpTo(middle);
        if (!lines)
            return std::nullopt;
        if (*lines > 0) {
            some = middle;
            reached = *lines;
        } else {
            none = middle;
        }
    }
    // Nothing before it since `hour`: what the sums reached is the hour's own.
    return LinedHour{some, reached};
}

bool isAfter(const StatementRow& row, const StatementRow& other) {
    return std::tuple(row.entrySecond, row.entryCreated, row.entryRowid, row.lineOrder) >
           std::tuple(other.entrySecond, other.entryCreated, other.entryRowid, other.lineOrder);
}

const QString& lineColumns() {
    static const QString columns = QStringLiteral(
        "SELECT l.rowid, t.transaction_date, t.created_at, t.rowid, l.line_order, l.debit, l.credit, "
        "t.transaction_number, t.description, l.description, t.reference ");
    return columns;
}

// A row of a select on lineColumns(), its balance not yet set.
StatementRow statementLine(const ResultRow& r) {
    StatementRow row;
    row.key = r.at(0).toInt();
    row.entrySecond = r.at(1).toInt();
    row.date = r.at(1).toDateTime();
    row.entryCreated = r.at(2).toInt();
    row.entryRowid = r.at(3).toInt();
    row.lineOrder = r.at(4).toInt();
    row.debit = r.at(5).toReal();
    row.credit = r.at(6).toReal();
    row.entryNumber = r.at(7).isNull() ? QString() : r.at(7).toText();
    row.description = ledgerDescription(
        {.entryDescription = r.at(8).isNull() ? std::nullopt : std::optional(r.at(8).toText()),
         .lineDescription = r.at(9).isNull() ? std::nullopt : std::optional(r.at(9).toText())});
    if (!r.at(10).isNull())
        row.reference = r.at(10).toText();
    return row;
}

// The rows of a select on lineColumns(), balances not yet set.
std::vector<StatementRow> statementLines(const ResultRows& found) {
    std::vector<StatementRow> rows;
    rows.reserve(found.size());
    for (const auto& r : found)
        rows.push_back(statementLine(r));
    return rows;
}

// The whole statement's lines of an account (?1) of a company (?2), as
// ledger() reads them. The account's lines come off the index that holds all
// a row shows of a line, in the order of their entries' keys, and each entry
// off the index that holds all a row shows of an entry, looked up in that same
// order: neither table is read, and the lookups walk the entries' index from
// one end to the other. A file that lacks the two indexes (a read-only handle
// on an older file) reads the tables.
QString ledgerLinesSql(AppDatabase& db) {
    static const QString columns = QStringLiteral(
        "SELECT t.transaction_date, t.created_at, t.rowid, l.line_order, l.debit, l.credit, "
        "t.transaction_number, t.description, l.description, t.reference, l.rowid ");
    static const QString where =
        QStringLiteral(" ON t.id = l.transaction_id WHERE l.account_id = ?1 AND t.tenant_id = ?2 AND "
                       "t.status = 'posted'");
    if (hasIndex(db, QStringLiteral("transaction_lines"), kLinesStatementIndex) &&
        hasIndex(db, QStringLiteral("transactions"), kEntriesStatementIndex))
        return columns + QStringLiteral("FROM transaction_lines l INDEXED BY %1 CROSS JOIN transactions t "
                                        "INDEXED BY %2")
                             .arg(kLinesStatementIndex, kEntriesStatementIndex) +
               where;
    return columns + QStringLiteral("FROM transaction_lines l CROSS JOIN transactions t") + where;
}

// No statement reaches this far; it stands for an open end.
const QDateTime& farFuture() {
    static const QDateTime end = QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59));
    return end;
}

} // namespace

AccountStatementPages::AccountStatementPages(AppDatabase& db) : _db(db) {}

StatementHead AccountStatementPages::head(const QString& tenantId, const QString& accountId,
                                          const std::optional<QDateTime>& from,
                                          const std::optional<QDateTime>& to) const {
    return _db.readTransaction([&] {
        const auto account = _db.getAccountById(accountId);
        if (!account || account->tenantId != tenantId)
            throw AppException(QStringLiteral(u"الحساب غير موجود"));
        StatementHead head{.tenantId = tenantId,
                           .accountId = accountId,
                           .accountCode = account->code,
                           .accountNameEn = account->nameEn,
                           .accountNameAr = account->nameAr,
                           .from = from,
                           .to = to};
        const auto type = _db.accountTypes().selectOne(QStringLiteral("WHERE id = ?"), {account->accountTypeId});
        head.debitNormal = type && isDebitNormalBalance(type->normalBalance);
        if (from) {
            // One millisecond before the first whole second of the period, as
            // the whole-statement builder opens it.
            BalanceBounds before;
            before.asOf = QDateTime::fromSecsSinceEpoch(toStoredSeconds(*from)).addMSecs(-1);
            head.opening = _db.calculateAccountBalance(accountId, before);
        }
        const auto totals = _db.getPostedAccountTotals(tenantId, from, to.value_or(farFuture()));
        qint64 companyLines = 0;
        for (auto it = totals.cbegin(); it != totals.cend(); ++it)
            companyLines += it->lines;
        if (const auto own = totals.constFind(accountId); own != totals.cend()) {
            head.totalDebit = own->debit;
            head.totalCredit = own->credit;
            head.lines = own->lines;
        }
        head.entriesFirst = head.lines * kEntriesFirstShare >= companyLines;
        return head;
    });
}

std::vector<StatementRow> AccountStatementPages::lines(const StatementHead& head,
                                                       const std::optional<StatementRow>& after,
                                                       int limit) const {
    const QString& columns = lineColumns();
    QString where = QStringLiteral("t.tenant_id = ? AND t.status = 'posted'");
    SqlArgs args{head.tenantId};
    QString sql;
    if (head.entriesFirst) {
        // Each entry is asked for its lines on the account through the index
        // of (entry, account): an entry without one costs no line read. A
        // file opened read-only may lack that index; there the "+" keeps the
        // planner off the account index (a probe of every line of the
        // account per entry) and on the entry index.
        if (hasEntryAccountIndex(_db)) {
            sql = columns + QStringLiteral("FROM transactions t CROSS JOIN transaction_lines l INDEXED BY "
                                           "idx_transaction_lines_transaction_account "
                                           "ON l.transaction_id = t.id AND l.account_id = ? WHERE ");
            args.insert(args.begin(), head.accountId);
        } else {
            sql = columns + QStringLiteral("FROM transactions t CROSS JOIN transaction_lines l "
                                           "ON l.transaction_id = t.id WHERE ");
            where += QStringLiteral(" AND +l.account_id = ?");
            args.push_back(head.accountId);
        }
    } else {
        sql = columns + QStringLiteral("FROM transaction_lines l JOIN transactions t ON t.id = l.transaction_id "
                                       "WHERE ");
        where += QStringLiteral(" AND l.account_id = ?");
        args.push_back(head.accountId);
    }
    const bool resume = after && after->kind == StatementRow::Kind::line;
    if (resume) {
        // The date bound alone narrows the index range; the row value picks up exactly after.
        where += QStringLiteral(" AND t.transaction_date >= ? AND (t.transaction_date, t.created_at, "
                                "t.rowid, l.line_order) > (?, ?, ?, ?)");
        args.insert(args.end(), {after->entrySecond, after->entrySecond, after->entryCreated,
                                 after->entryRowid, after->lineOrder});
    } else if (head.from) {
        where += QStringLiteral(" AND t.transaction_date >= ?");
        args.push_back(*head.from);
    }
    if (head.to) {
        where += QStringLiteral(" AND t.transaction_date <= ?");
        args.push_back(*head.to);
    }
    sql += where + QStringLiteral(" ORDER BY t.transaction_date, t.created_at, t.rowid, l.line_order LIMIT ?");
    args.push_back(qint64(limit));

    double running = resume ? after->balance : head.opening;
    std::vector<StatementRow> rows = statementLines(_db.select(sql, args));
    for (StatementRow& row : rows) {
        running = nextRunningBalance(running, row.debit, row.credit, head.debitNormal);
        row.balance = running;
    }
    return rows;
}

std::optional<std::vector<StatementRow>>
AccountStatementPages::hourLines(const StatementHead& head, qint64 hour, qint64 expected) const {
    const auto [low, high] = _db.writtenLineKeys(head.tenantId, hour, hour + kHour - 1);
    // At most a few times the hour's lines are looked at: a stretch that holds
    // more of the account's lines was not written in date order.
    const qint64 cap = expected * 4 + 256;
    const QString sql =
        lineColumns() +
        QStringLiteral(
            "FROM (SELECT rowid AS k FROM transaction_lines INDEXED BY idx_transaction_lines_account "
            "WHERE account_id = ? AND rowid > ? AND rowid < ? ORDER BY rowid LIMIT ?) s "
            "CROSS JOIN transaction_lines l ON l.rowid = s.k CROSS JOIN transactions t ON t.id = "
            "l.transaction_id WHERE t.tenant_id = ? AND t.status = 'posted' AND t.transaction_date >= ? "
            "AND t.transaction_date <= ? ORDER BY t.transaction_date, t.created_at, t.rowid, l.line_order");
    auto rows = statementLines(
        _db.select(sql, {head.accountId, low, high, cap, head.tenantId, hour, hour + kHour - 1}));
    if (qint64(rows.size()) != expected)
        return std::nullopt;
    return rows;
}

std::vector<StatementRow> AccountStatementPages::windowLines(const StatementHead& head,
                                                             const std::optional<StatementRow>& after,
                                                             int limit) const {
    if (!head.entriesFirst || limit <= 0)
        return lines(head, after, limit);
    return _db.readTransaction([&] {
        if (!hasEntryAccountIndex(_db) || !hasIndex(_db, QStringLiteral("idx_transaction_lines_account")))
            return lines(head, after, limit);
        PostedTotals& kept = _db.postedTotals();
        qint64 periodFrom = head.from ? toStoredSeconds(*head.from) : kEarliestSecond;
        qint64 periodTo = head.to ? toStoredSeconds(*head.to) : kLatestSecond;
        if (!head.from || !head.to) {
            // An open side ends where the company's posted entries do.
            const auto ends = _db.select(
                QStringLiteral(
                    "SELECT (SELECT min(transaction_date) FROM transactions WHERE tenant_id = ?1 AND "
                    "status = 'posted'), (SELECT max(transaction_date) FROM transactions WHERE "
                    "tenant_id = ?1 AND status = 'posted')"),
                {head.tenantId});
            if (ends.empty() || ends.front().at(0).isNull())
                return std::vector<StatementRow>();
            periodFrom = std::max(periodFrom, ends.front().at(0).toInt());
            periodTo = std::min(periodTo, ends.front().at(1).toInt());
        }
        std::optional<StatementRow> last =
            after && after->kind == StatementRow::Kind::line ? after : std::nullopt;
        double running = last ? last->balance : head.opening;
        std::vector<StatementRow> rows;
        const auto left = [&] { return limit - int(rows.size()); };
        const auto take = [&](StatementRow row) {
            rows.push_back(std::move(row));
            running = rows.back().balance;
            last = rows.back();
        };
        // The lines from the hour starting at `hour` on (up to `until`), walking the entries.
        const auto walk = [&](qint64 hour, std::optional<qint64> until) {
            StatementHead part = head;
            if (until)
                part.to = QDateTime::fromSecsSinceEpoch(std::min(*until, periodTo));
            if (last && last->entrySecond >= hour)
                return lines(part, last, left());
            part.from = QDateTime::fromSecsSinceEpoch(std::max(hour, periodFrom));
            part.opening = running;
            return lines(part, std::nullopt, left());
        };
        const qint64 lastHour = hourOf(periodTo);
        for (qint64 hour = hourOf(last ? last->entrySecond : periodFrom); left() > 0 && hour <= lastHour;
             hour += kHour) {
            const auto lined = nextLinedHour(kept, head.accountId, hour, lastHour);
            if (!lined) {
                for (StatementRow& row : walk(hour, std::nullopt))
                    take(std::move(row));
                break;
            }
            if (lined->lines == 0)
                break;
            hour = lined->start;
            const auto found = hourLines(head, hour, lined->lines);
            if (!found) {
                for (StatementRow& row : walk(hour, hour + kHour - 1))
                    take(std::move(row));
                continue;
            }
            for (StatementRow row : *found) {
                if (left() == 0)
                    break;
                if (row.entrySecond < periodFrom || row.entrySecond > periodTo ||
                    (last && !isAfter(row, *last)))
                    continue;
                row.balance = nextRunningBalance(running, row.debit, row.credit, head.debitNormal);
                take(std::move(row));
            }
        }
        return rows;
    });
}

std::vector<StatementRow> AccountStatementPages::page(const StatementHead& head,
                                                      const std::optional<StatementRow>& after, int limit) const {
    std::vector<StatementRow> rows;
    if (after && after->kind == StatementRow::Kind::closing)
        return rows;
    double last = head.opening;
    if (!after) {
        StatementRow opening{.kind = StatementRow::Kind::opening,
                             .key = StatementRow::kOpeningKey,
                             .date = head.from.value_or(QDateTime()),
                             .balance = round3(head.opening)};
        rows.push_back(std::move(opening));
    } else if (after->kind == StatementRow::Kind::line) {
        last = after->balance;
    }
    const int wanted = limit - int(rows.size());
    if (wanted <= 0)
        return rows;
    auto found =
        windowLines(head, after && after->kind == StatementRow::Kind::line ? after : std::nullopt, wanted);
    const bool ended = int(found.size()) < wanted;
    if (!found.empty())
        last = found.back().balance;
    for (auto& row : found)
        rows.push_back(std::move(row));
    if (ended)
        rows.push_back({.kind = StatementRow::Kind::closing,
                        .key = StatementRow::kClosingKey,
                        .debit = head.totalDebit,
                        .credit = head.totalCredit,
                        .balance = last});
    return rows;
}

std::optional<StatementRow> AccountStatementPages::lineAt(const StatementHead& head, qint64 count) const {
    const std::optional<qint64> from = head.from ? std::optional(toStoredSeconds(*head.from)) : std::nullopt;
    const qint64 last = head.to ? toStoredSeconds(*head.to) : kLatestSecond;
    PostedTotals& kept = _db.postedTotals();
    // The hour of the clock by whose end `count` lines are posted. The totals
    // are kept by hour (whole months, and the file's days and hours inside a
    // month): each of the about 25 questions ends with an hour, and none of
    // them reads a line.
    const auto hourOf = [](qint64 second) { return second >= 0 ? second / 3600 : -((-second + 3599) / 3600); };
    const auto endOf = [&](qint64 hour) { return std::min(hour * 3600 + 3599, last); };
    qint64 low = hourOf(from.value_or(kEarliestSecond));
    qint64 high = hourOf(last);
    bool answered = true;
    while (low < high) {
        const qint64 middle = low + (high - low) / 2;
        const auto sums = kept.accountTotals(head.accountId, from, endOf(middle));
        if (!sums) {
            answered = false;
            break;
        }
        if (sums->lines >= count)
            high = middle;
        else
            low = middle + 1;
    }
    const qint64 start = std::max(low * 3600, from.value_or(kEarliestSecond));
    std::optional<AccountTotals> before;
    if (answered)
        before = start > from.value_or(kEarliestSecond) ? kept.accountTotals(head.accountId, from, start - 1)
                                                        : std::optional(AccountTotals{});
    if (!before) {
        // The totals cannot answer (a row they cannot hold): walk the lines.
        std::optional<StatementRow> reached;
        for (qint64 left = count; left > 0;) {
            auto chunk = lines(head, reached, int(std::min<qint64>(left, kLedgerChunk)));
            if (chunk.empty())
                return std::nullopt;
            left -= qint64(chunk.size());
            reached = chunk.back();
        }
        return reached;
    }
    // The running balance rounds at every line, and every posted amount is in
    // whole thousandths, so it is the opening and the sum rounded once.
    StatementHead rest = head;
    rest.from = QDateTime::fromSecsSinceEpoch(start);
    if (before->lines > 0)
        rest.opening = round3(head.opening + (head.debitNormal ? before->debit - before->credit
                                                               : before->credit - before->debit));
    const auto found = windowLines(rest, std::nullopt, int(count - before->lines));
    if (found.empty() || before->lines + qint64(found.size()) < count)
        return std::nullopt;
    return found.back();
}

std::vector<StatementRow> AccountStatementPages::window(const StatementHead& head, qint64 first, int count) const {
    if (count <= 0 || first < 0 || first >= head.rowCount())
        return {};
    if (first == 0)
        return page(head, std::nullopt, count);
    return _db.readTransaction([&] {
        if (first == 1) {
            auto rows = page(head, std::nullopt, count + 1);
            rows.erase(rows.begin());
            return rows;
        }
        const auto before = lineAt(head, first - 1);
        return before ? page(head, before, count) : std::vector<StatementRow>();
    });
}

AccountLedger AccountStatementPages::ledger(const StatementHead& head,
                                            const std::function<void(qint64, qint64)>& progress) const {
    return _db.readTransaction([&] {
        // One pass over the account's lines in the order they were written,
        // each with its entry: a page at a time, each walk of the entries in
        // date order probing every entry for the account's lines, cost the
        // whole ledger again per page. A shop writes its entries in date
        // order, so the lines come nearly sorted; the sort puts the entries
        // dated back in place.
        SqlArgs args{head.accountId, head.tenantId};
        QString sql = ledgerLinesSql(_db);
        if (head.from) {
            sql += QStringLiteral(" AND t.transaction_date >= ?");
            args.push_back(*head.from);
        }
        if (head.to) {
            sql += QStringLiteral(" AND t.transaction_date <= ?");
            args.push_back(*head.to);
        }
        // Each row is read where the statement stands straight into the
        // ledger: no row of values and no second copy of the lines is made,
        // and its texts go into the ledger's one store as SQLite keeps them
        // (fresh memory and a string per text were most of the cost of
        // 150,000 lines). A small key per line is sorted and the rows moved
        // into its order in place.
        struct Place {
            std::array<qint64, 5> order; // entry date, creation, row; line order, row
            quint32 line;
            bool operator<(const Place& other) const { return order < other.order; }
        };
        const size_t expected = size_t(std::max<qint64>(head.lines, 0));
        AccountLedger ledger;
        ledger.accountCode = head.accountCode;
        ledger.accountName = head.accountNameEn;
        ledger.accountNameAr = head.accountNameAr.value_or(QString());
        std::vector<LedgerEntry>& entries = ledger.entries;
        std::vector<Place> places;
        entries.reserve(expected);
        places.reserve(expected);
        // The texts' store is sized by its first rows (the lines come in their
        // entries' key order, so those are a fair sample): a guess per line
        // left most of a large store unused, and a store grown by doubling
        // up to half of it.
        constexpr size_t kSampled = 4096;
        ledger.texts.reserve(qsizetype(std::min(expected, kSampled)) * 112);
        QByteArray spare;
        // A text the row shows even when the column holds none.
        const auto shown = [](QByteArrayView text) { return text.isNull() ? QByteArrayView("", 0) : text; };
        _db.readEach(sql, args, [&](const SteppedRow& r) {
            places.push_back(
                {{r.toInt(0), r.toInt(1), r.toInt(2), r.toInt(3), r.toInt(10)}, quint32(entries.size())});
            LedgerEntry& entry = entries.emplace_back();
            entry.date = r.toDateTime(0);
            entry.debit = r.toReal(4);
            entry.credit = r.toReal(5);
            entry.transactionNumber = ledger.keep(shown(r.utf8(6, spare)));
            // The line's own note shows only under an entry that says nothing.
            const QByteArrayView note = r.utf8(7, spare);
            if (!saysNothing(note)) {
                entry.description = ledger.keep(note);
            } else {
                entry.description = ledger.keep(shown(r.utf8(8, spare)));
            }
            entry.reference = ledger.keep(r.utf8(9, spare));
            if (entries.size() == kSampled && expected > kSampled)
                ledger.texts.reserve(qsizetype(double(ledger.texts.size()) / kSampled * double(expected) * 1.02) +
                                     4096);
            if (progress && entries.size() % kLedgerChunk == 0)
                progress(qint64(entries.size()), head.lines);
        });
        if (progress)
            progress(qint64(entries.size()), head.lines);
        if (!std::is_sorted(places.begin(), places.end())) {
            std::sort(places.begin(), places.end());
            // Each cycle of the order is walked once: the place a line
            // leaves is filled from the line that belongs there.
            for (size_t i = 0; i < places.size(); ++i) {
                if (places[i].line == i)
                    continue;
                LedgerEntry held = std::move(entries[i]);
                for (size_t at = i;;) {
                    const size_t from = places[at].line;
                    places[at].line = quint32(at);
                    if (from == i) {
                        entries[at] = std::move(held);
                        break;
                    }
                    entries[at] = std::move(entries[from]);
                    at = from;
                }
            }
        }
        places = {};
        settleAccountLedger(ledger, head.debitNormal, head.opening, head.from);
        return ledger;
    });
}

} // namespace tamvoria
