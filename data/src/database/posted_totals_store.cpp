// Running sums per account and day. A posting on a past day adds itself to
// every later cell of its account; postings mostly land on the last day, so
// that costs nothing in the common case.
#include "database/posted_totals_store.h"

#include <algorithm>

namespace tamvoria {

PostedSums& PostedSums::operator+=(const PostedSums& o) {
    debit += o.debit;
    credit += o.credit;
    lines += o.lines;
    return *this;
}

// Counts stay meaningful only when `o` covers a part of the lines already in this sum, as an
// earlier running sum does; forEachAccount relies on `lines` to skip accounts without any.
PostedSums& PostedSums::operator-=(const PostedSums& o) {
    debit -= o.debit;
    credit -= o.credit;
    lines -= o.lines;
    return *this;
}

// The day itself is left out: with cells on days 10 and 20, asking for 20 gives the running sum of
// day 10, asking for 21 that of day 20, and asking for 10 gives zero.
PostedSums PostedTotalsStore::before(const Series& s, qint64 day) {
    if (day == kOpen)
        return s.cells.empty() ? PostedSums{} : s.cells.back().running;
    const auto it = std::lower_bound(s.cells.begin(), s.cells.end(), day,
                                     [](const Cell& c, qint64 d) { return c.day < d; });
    return it == s.cells.begin() ? PostedSums{} : std::prev(it)->running;
}

// Two running sums give the half-open range: with running line counts 2, 5 and 9 on days 10, 20
// and 30, the range from 20 to 30 gives 5 - 2 = 3, the lines of day 20 alone.
PostedSums PostedTotalsStore::between(const Series& s, qint64 fromDay, qint64 toDay) {
    // A reversed range would otherwise subtract the larger running sum from the smaller and give a
    // negative line count.
    if (fromDay >= toDay)
        return {};
    PostedSums sums = before(s, toDay);
    if (fromDay != -kOpen)
        sums -= before(s, fromDay);
    return sums;
}

PostedSums PostedTotalsStore::account(const QString& account, qint64 fromDay, qint64 toDay) const {
    PostedSums sums;
    for (const Company& company : _companies) {
        const auto at = company.byAccount.constFind(account);
        if (at != company.byAccount.cend())
            sums += between(company.series[*at], fromDay, toDay);
    }
    return sums;
}

QList<QString> PostedTotalsStore::accountsOf(const QString& tenant) const {
    QList<QString> out;
    const auto company = _companies.constFind(tenant);
    if (company != _companies.cend())
        for (const Series& s : company->series)
            out.push_back(s.account);
    return out;
}

void PostedTotalsStore::add(const QString& tenant, const QString& account, qint64 second, double debit,
                            double credit) {
    Company& company = _companies[tenant];
    auto at = company.byAccount.constFind(account);
    if (at == company.byAccount.cend()) {
        // The index is the size before the push below, so the two steps must keep this order.
        at = company.byAccount.insert(account, company.series.size());
        company.series.push_back({account, {}});
    }
    // Taken only after the push above, which may move every series of the company.
    std::vector<Cell>& cells = company.series[*at].cells;
    const qint64 day = _calendar.dayOf(second);
    PostedSums line;
    line.add(debit, credit);
    auto it =
        std::lower_bound(cells.begin(), cells.end(), day, [](const Cell& c, qint64 d) { return c.day < d; });
    // A new day starts from the running sum before it, not from zero, since the loop below adds
    // only the new line. With 100 on day 10 and 150 on day 30, a debit of 5 on day 20 inserts 100
    // there, then the loop leaves 105 and 155.
    if (it == cells.end() || it->day != day) {
        PostedSums running = it == cells.begin() ? PostedSums{} : std::prev(it)->running;
        it = cells.insert(it, Cell{day, running});
    }
    for (; it != cells.end(); ++it)
        it->running += line;
}

size_t PostedTotalsStore::memoryBytes() const {
    size_t bytes = sizeof(*this) + _calendar.size() * sizeof(LedgerCalendar::Day);
    for (const Company& company : _companies) {
        bytes += sizeof(Company) + company.series.capacity() * sizeof(Series);
        // A hash node holds the key, the value and a little bookkeeping.
        bytes += static_cast<size_t>(company.byAccount.size()) * (sizeof(QString) + sizeof(size_t) + 16);
        // Capacity counts the spare room of the vectors too. The text of an account id is counted
        // once, as the hash key shares it with the series.
        for (const Series& s : company.series)
            bytes +=
                s.cells.capacity() * sizeof(Cell) + static_cast<size_t>(s.account.capacity()) * sizeof(QChar);
    }
    return bytes;
}

// The cells are keyed by days of the calendar, so both go together.
void PostedTotalsStore::clear() {
    _companies.clear();
    _calendar.clear();
}

// ---- builder ----------------------------------------------------------------------

PostedTotalsBuilder::PostedTotalsBuilder(PostedTotalsStore& store) : _store(store) {}

// Account numbers are shared by all companies, so a company's row can have gaps, held as -1.
// `company` must be a number that company() returned.
int PostedTotalsBuilder::series(int company, std::string_view account) {
    const int a = _accounts.intern(account);
    if (static_cast<size_t>(company) >= _seriesOf.size())
        _seriesOf.resize(static_cast<size_t>(company) + 1);
    std::vector<int>& of = _seriesOf[static_cast<size_t>(company)];
    if (static_cast<size_t>(a) >= of.size())
        of.resize(static_cast<size_t>(a) + 1, -1);
    int& s = of[static_cast<size_t>(a)];
    if (s < 0) {
        s = static_cast<int>(_series.size());
        _series.push_back({company, a, {}});
    }
    return s;
}

// Until finish() runs, `running` holds the sums of its day alone. The reference lasts only until
// the series gets another day.
PostedSums& PostedTotalsBuilder::sumsOf(int series, qint64 day) {
    Pending& p = _series[static_cast<size_t>(series)];
    // Lines mostly arrive in date order: the day is the last one or a new last one.
    if (p.days.empty() || p.days.back().day != day) {
        // An earlier day gets a cell of its own even if it has one already; the flag makes
        // finish() sort and merge them.
        if (!p.days.empty() && day < p.days.back().day)
            p.inOrder = false;
        p.days.push_back({day, {}});
    }
    return p.days.back().running;
}

void PostedTotalsBuilder::add(int series, qint64 day, double debit, double credit) {
    sumsOf(series, day).add(debit, credit);
}

void PostedTotalsBuilder::reserve(int series, size_t days) {
    _series[static_cast<size_t>(series)].days.reserve(days);
}

void PostedTotalsBuilder::add(int series, qint64 day, const PostedSums& sums) {
    sumsOf(series, day) += sums;
}

void PostedTotalsBuilder::finish() {
    // The calendar belongs to the store and already holds the days of the scan.
    _store._companies.clear();
    for (Pending& p : _series) {
        std::vector<PostedTotalsStore::Cell>& cells = p.days;
        if (!p.inOrder) {
            std::stable_sort(cells.begin(), cells.end(),
                             [](const PostedTotalsStore::Cell& a, const PostedTotalsStore::Cell& b) {
                                 return a.day < b.day;
                             });
            // A day met twice becomes one.
            size_t kept = 0;
            // Days 10, 30, 20, 30 are sorted to 10, 20, 30, 30; the last two are merged and `kept`
            // ends at 2, so three cells remain. An out-of-order series has at least two cells, so
            // cell 0 exists.
            for (size_t i = 1; i < cells.size(); ++i) {
                if (cells[i].day == cells[kept].day)
                    cells[kept].running += cells[i].running;
                else
                    cells[++kept] = cells[i];
            }
            cells.resize(kept + 1);
        }
        // Needs sorted, unique days: daily sums 100, 50, 25 become 100, 150, 175.
        for (size_t i = 1; i < cells.size(); ++i)
            cells[i].running += cells[i - 1].running;
        const std::string_view tenant = _companies.key(p.company);
        const std::string_view account = _accounts.key(p.account);
        PostedTotalsStore::Company& company =
            _store._companies[QString::fromUtf8(tenant.data(), static_cast<qsizetype>(tenant.size()))];
        const QString accountId = QString::fromUtf8(account.data(), static_cast<qsizetype>(account.size()));
        company.byAccount.insert(accountId, company.series.size());
        company.series.push_back({accountId, std::move(cells)});
    }
    // `_seriesOf` still holds the numbers of the series dropped here, so a builder serves for one
    // fill.
    _series.clear();
}

} // namespace tamvoria
