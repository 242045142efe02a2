// Answers from the kept sums. A question's bounds are split into whole days of
// the store (months, when read from the file), answered from the store, and
// the parts of at most two of them that a bound cuts, read from the file's
// kept days and hours and, inside an hour, from the lines themselves: bounds
// at local midnights (all that the report screens use) read no line at all.
// A cut month is read from whichever side of the bound holds fewer kept rows:
// the part inside the question, or the month less the part outside it.
#include "database/posted_totals.h"

#include "database/app_database.h"
#include "database/kept_posted_sums.h"
#include "database/posted_ledger_reader.h"
#include "database/shared_queries.h"
#include "tables/transaction_lines.h"
#include "tables/transactions.h"

#include <QSet>

namespace tamvoria {

namespace {

const QString kTotalsEntriesTable = QStringLiteral("transactions");
const QString kTotalsLinesTable = QStringLiteral("transaction_lines");

AccountTotals keptAccountTotals(const PostedSums& sums) {
    return AccountTotals{sums.credit.value(), sums.debit.value(), sums.lines};
}

qint64 floorTo(qint64 second, qint64 span) {
    return second - ((second % span) + span) % span;
}

qint64 ceilTo(qint64 second, qint64 span) {
    const qint64 floor = floorTo(second, span);
    return floor == second ? second : floor + span;
}

// How a stretch [from, until) inside one month is read from the file: its
// whole days from the kept days, the whole hours at either side from the kept
// hours, the rest from the lines. `days`, `hours` and `lines` are told each
// part, in order; they stop the reading by returning false.
template <class Days, class Hours, class Lines>
bool forEachFilePart(qint64 from, qint64 until, Days&& days, Hours&& hours, Lines&& lines) {
    // [a, b) as its whole spans, told to `whole`, and the pieces at either side
    // that a bound cuts, told to `cut`.
    const auto split = [](qint64 a, qint64 b, qint64 span, auto&& whole, auto&& cut) {
        if (a >= b)
            return true;
        const qint64 first = ceilTo(a, span);
        const qint64 last = floorTo(b, span);
        if (first >= last)
            return cut(a, b);
        return (a == first || cut(a, first)) && whole(first, last) && (last == b || cut(last, b));
    };
    const auto inHours = [&](qint64 a, qint64 b) { return split(a, b, LedgerCalendar::kHour, hours, lines); };
    return split(from, until, LedgerCalendar::kDay, days, inHours);
}

// The kept rows per account that reading [from, until) from the file costs.
qint64 keptRowsToRead(qint64 from, qint64 until) {
    qint64 rows = 0;
    forEachFilePart(
        from, until,
        [&](qint64 a, qint64 b) {
            rows += (b - a) / LedgerCalendar::kDay;
            return true;
        },
        [&](qint64 a, qint64 b) {
            rows += (b - a) / LedgerCalendar::kHour;
            return true;
        },
        [](qint64, qint64) { return true; });
    return rows;
}

// Whether a stretch of a month costs fewer kept rows read as the month less
// the parts outside it. The lines read inside the hours its bounds cut are
// the same either way.
template <class Stretch> bool readAsComplement(const Stretch& stretch) {
    return keptRowsToRead(stretch.cell.start, stretch.from) +
               keptRowsToRead(stretch.to + 1, stretch.cell.end) <
           keptRowsToRead(stretch.from, stretch.to + 1);
}

// Drops the accounts that end with no line (a month less the parts outside
// the question can leave one); false when an account ends below none.
bool keepAccountsWithLines(QHash<QString, PostedSums>& sums) {
    for (auto it = sums.begin(); it != sums.end();) {
        if (it->lines < 0)
            return false;
        it = it->lines == 0 ? sums.erase(it) : std::next(it);
    }
    return true;
}

} // namespace

struct PostedTotals::Stretch {
    qint64 from; // inclusive seconds
    qint64 to;
    LedgerCalendar::Day cell; // the day of the store it lies in
};

struct PostedTotals::Window {
    bool nothing = false;                       // the bounds hold no second at all
    qint64 fromDay = -PostedTotalsStore::kOpen; // whole days whose start is in [fromDay, toDay)
    qint64 toDay = PostedTotalsStore::kOpen;
    std::vector<Stretch> stretches; // read from the file

    bool covers(qint64 second) const { return !nothing && fromDay <= second && second < toDay; }
};

PostedTotals::PostedTotals(AppDatabase& db) : _db(db) {}
PostedTotals::~PostedTotals() = default;

PostedTotals::Window PostedTotals::window(std::optional<qint64> from, std::optional<qint64> to) const {
    Window w;
    if (from && to && *from > *to) {
        w.nothing = true;
        return w;
    }
    const LedgerCalendar& calendar = _store.calendar();
    std::optional<LedgerCalendar::Day> cutAtStart;
    if (from) {
        w.fromDay = *from;
        if (const auto day = calendar.find(*from); day && day->start < *from) {
            cutAtStart = day;
            w.stretches.push_back({*from, to ? std::min(*to, day->end - 1) : day->end - 1, *day});
            w.fromDay = day->end;
        }
    }
    if (to && *to < PostedTotalsStore::kOpen - 1) {
        w.toDay = *to + 1;
        if (const auto day = calendar.find(*to); day && *to < day->end - 1) {
            if (!cutAtStart || cutAtStart->start != day->start)
                w.stretches.push_back({from ? std::max(*from, day->start) : day->start, *to, *day});
            w.toDay = day->start;
        }
    }
    if (w.toDay < w.fromDay)
        w.toDay = w.fromDay;
    return w;
}

std::optional<QHash<QString, AccountTotals>>
PostedTotals::companyTotals(const QString& tenantId, std::optional<qint64> from, std::optional<qint64> to) {
    auto answer = _db.readTransaction([&]() -> std::optional<QHash<QString, AccountTotals>> {
        const auto uncommitted = prepare();
        if (!uncommitted)
            return std::nullopt;
        const Window w = window(from, to);
        QHash<QString, PostedSums> sums;
        if (!w.nothing) {
            _store.forEachAccount(tenantId, w.fromDay, w.toDay,
                                  [&](const QString& account, const PostedSums& s) { sums[account] += s; });
            for (const PostedLineRow& row : *uncommitted)
                if (row.tenant == tenantId && w.covers(row.second))
                    sums[row.account].add(row.debit, row.credit);
        }
        if (!w.stretches.empty()) {
            QList<QString> accounts = _store.accountsOf(tenantId);
            for (const PostedLineRow& row : *uncommitted)
                if (row.tenant == tenantId && !accounts.contains(row.account))
                    accounts.push_back(row.account);
            for (const Stretch& stretch : w.stretches)
                if (!addStretch({tenantId}, std::nullopt, accounts, stretch, *uncommitted, sums))
                    return std::nullopt;
            if (!keepAccountsWithLines(sums))
                return std::nullopt;
        }
        QHash<QString, AccountTotals> out;
        out.reserve(sums.size());
        for (auto it = sums.cbegin(); it != sums.cend(); ++it)
            out.insert(it.key(), keptAccountTotals(it.value()));
        return out;
    });
    keepReadSums();
    return answer;
}

std::optional<AccountTotals> PostedTotals::accountTotals(const QString& accountId, std::optional<qint64> from,
                                                         std::optional<qint64> to) {
    auto answer = _db.readTransaction([&]() -> std::optional<AccountTotals> {
        const auto uncommitted = prepare();
        if (!uncommitted)
            return std::nullopt;
        const Window w = window(from, to);
        PostedSums sums;
        if (!w.nothing) {
            sums = _store.account(accountId, w.fromDay, w.toDay);
            for (const PostedLineRow& row : *uncommitted)
                if (row.account == accountId && w.covers(row.second))
                    sums.add(row.debit, row.credit);
        }
        if (!w.stretches.empty()) {
            // The lines of an account carry no company; every company with
            // postings is asked, through its date index.
            QList<QString> companies = _store.companies();
            for (const PostedLineRow& row : *uncommitted)
                if (!companies.contains(row.tenant))
                    companies.push_back(row.tenant);
            QHash<QString, PostedSums> cut;
            for (const Stretch& stretch : w.stretches)
                if (!addStretch(companies, accountId, {accountId}, stretch, *uncommitted, cut))
                    return std::nullopt;
            if (!keepAccountsWithLines(cut))
                return std::nullopt;
            sums += cut.value(accountId);
        }
        return keptAccountTotals(sums);
    });
    keepReadSums();
    return answer;
}

bool PostedTotals::addStretch(const QList<QString>& companies, const std::optional<QString>& account,
                              const QList<QString>& accounts, const Stretch& stretch,
                              const std::vector<PostedLineRow>& uncommitted,
                              QHash<QString, PostedSums>& sums) {
    const auto readEach = [&](qint64 from, qint64 until, QHash<QString, PostedSums>& into) {
        return std::all_of(companies.cbegin(), companies.cend(), [&](const QString& company) {
            return readStretch(company, account, accounts, from, until, into);
        });
    };
    if (!_fromFile || !readAsComplement(stretch))
        return readEach(stretch.from, stretch.to + 1, sums);
    // The month as the store holds it, with the postings of this transaction
    // that are not in the store yet, less what the file holds outside the stretch.
    const qint64 start = stretch.cell.start;
    const qint64 end = stretch.cell.end;
    if (account)
        sums[*account] += _store.account(*account, start, end);
    else
        _store.forEachAccount(companies.front(), start, end,
                              [&](const QString& id, const PostedSums& s) { sums[id] += s; });
    for (const PostedLineRow& row : uncommitted)
        if ((account ? row.account == *account : row.tenant == companies.front()) && start <= row.second &&
            row.second < end)
            sums[row.account].add(row.debit, row.credit);
    QHash<QString, PostedSums> outside;
    if (!readEach(start, stretch.from, outside) || !readEach(stretch.to + 1, end, outside))
        return false;
    for (auto it = outside.cbegin(); it != outside.cend(); ++it)
        sums[it.key()] -= it.value();
    return true;
}

bool PostedTotals::readStretch(const QString& tenant, const std::optional<QString>& account,
                               const QList<QString>& accounts, qint64 from, qint64 until,
                               QHash<QString, PostedSums>& sums) {
    sqlite3* conn = connection();
    const auto addLines = [&](qint64 a, qint64 b) {
        const auto rows = readPostedLinesBetween(conn, tenant, account, a, b - 1);
        if (!rows)
            return false;
        for (const PostedLineRow& row : *rows)
            sums[row.account].add(row.debit, row.credit);
        return true;
    };
    // Sums from the store's own reading are cut into hours: a stretch lies inside one.
    if (!_fromFile)
        return from >= until || addLines(from, until);
    // The file's kept days and hours hold this transaction's own writes, as the lines do.
    return forEachFilePart(
        from, until,
        [&](qint64 a, qint64 b) {
            return readKeptSums(conn, LedgerCalendar::kDay, tenant, accounts, a, b, sums);
        },
        [&](qint64 a, qint64 b) {
            return readKeptSums(conn, LedgerCalendar::kHour, tenant, accounts, a, b, sums);
        },
        addLines);
}

std::optional<std::vector<PostedLineRow>> PostedTotals::prepare() {
    bool ownPostings = false;
    for (const Level& level : _levels) {
        // A write this handle cannot follow is visible to SQL but not to the sums.
        if (level.unknownWrite)
            return std::nullopt;
        ownPostings = ownPostings || !level.posted.empty();
    }
    sqlite3* conn = connection();
    const qint64 version = readDataVersion(conn);
    // The handle's own writes leave the data version as it is; the file's mark
    // is what tells that one of them took in a row the sums cannot hold.
    const bool fileGaveUp = _state == State::Ready && _fromFile && keptPostedSumsUnkeepable(conn);
    if (_state == State::Empty || version != _dataVersion || fileGaveUp) {
        // Reading the ledger now would take in postings that may still roll back.
        if (ownPostings)
            return std::nullopt;
        rebuild(version);
    }
    if (_state != State::Ready)
        return std::nullopt;
    std::vector<PostedLineRow> staged;
    for (const Level& level : _levels)
        staged.insert(staged.end(), level.posted.begin(), level.posted.end());
    return staged;
}

void PostedTotals::rebuild(qint64 dataVersion) {
    forget();
    ++_reads;
    sqlite3* conn = connection();
    _dataVersion = dataVersion;
    {
        PostedTotalsBuilder builder(_store);
        if (loadKeptPostedSums(conn, builder, _store.calendar())) {
            builder.finish();
            _state = State::Ready;
            _fromFile = true;
            return;
        }
    }
    _store.clear();
    ++_ledgerScans;
    PostedTotalsBuilder builder(_store);
    if (scanPostedLedger(conn, builder, _store.calendar())) {
        builder.finish();
        _state = State::Ready;
        _keepPending = !_db.readOnly();
    } else {
        _store.clear();
        _state = State::Unusable;
    }
}

void PostedTotals::keepReadSums() {
    if (!_keepPending || !_levels.empty())
        return;
    _keepPending = false;
    if (_state != State::Ready)
        return;
    try {
        _db.transaction([&] {
            sqlite3* conn = connection();
            // Another connection's commit since the read: the sums may be behind it.
            if (readDataVersion(conn) == _dataVersion)
                writeKeptPostedSums(conn, _store);
        });
    } catch (const std::exception&) {
        // A busy or read-only file keeps no sums this time; the next handle reads the ledger again.
    }
}

sqlite3* PostedTotals::connection() {
    return _db.withConnection([](SqliteConnection& c) { return c.handle(); });
}

void PostedTotals::forget() {
    _store.clear();
    _state = State::Empty;
    _fromFile = false;
    _keepPending = false;
}

void PostedTotals::openLevel(int depth) {
    _levels.resize(static_cast<size_t>(std::max(depth - 1, 0)));
    _levels.emplace_back();
}

void PostedTotals::closeLevel(int depth, bool committed) {
    if (depth < 1 || static_cast<size_t>(depth) > _levels.size()) {
        _levels.resize(static_cast<size_t>(std::max(depth - 1, 0)));
        return;
    }
    Level level = std::move(_levels[static_cast<size_t>(depth - 1)]);
    _levels.resize(static_cast<size_t>(depth - 1));
    if (!committed)
        return;
    if (depth > 1) {
        Level& up = _levels.back();
        up.unknownWrite = up.unknownWrite || level.unknownWrite;
        up.posted.insert(up.posted.end(), level.posted.begin(), level.posted.end());
        return;
    }
    if (level.unknownWrite) {
        forget();
        return;
    }
    if (_state != State::Ready)
        return;
    for (const PostedLineRow& row : level.posted)
        _store.add(row.tenant, row.account, row.second, row.debit, row.credit);
}

void PostedTotals::noteTableWritten(const QString& table) {
    if (_knownWrites > 0 || (table != kTotalsEntriesTable && table != kTotalsLinesTable))
        return;
    if (_levels.empty())
        forget();
    else
        _levels.back().unknownWrite = true;
}

void PostedTotals::notePosted(const Transaction& entry, const std::vector<TransactionLine>& lines) {
    // The ledger posts inside a transaction; outside one there is no level to
    // keep the lines at, so the sums are read again.
    if (_levels.empty()) {
        forget();
        return;
    }
    const qint64 second = toStoredSeconds(entry.transactionDate);
    for (const TransactionLine& line : lines)
        _levels.back().posted.push_back({entry.tenantId, line.accountId, second, line.debit, line.credit});
}

void PostedTotals::reset() {
    forget();
    _levels.clear();
}

size_t PostedTotals::memoryBytes() const {
    return _store.memoryBytes();
}

KnownLedgerWrite::KnownLedgerWrite(AppDatabase& db) : _totals(db.postedTotals()) {
    ++_totals._knownWrites;
}

KnownLedgerWrite::~KnownLedgerWrite() {
    --_totals._knownWrites;
}

} // namespace tamvoria
