// PostedTotalsStore: the posted debit and credit sums of each company's
// accounts, day by day, as running sums, so the sums between any two day
// edges are one subtraction per account whatever the length of the history.
// PostedTotalsBuilder fills a store from a scan of the whole ledger.
//
// Invariants:
// 1. The cells of an account are in order of day, one per day that has lines.
// 2. A cell holds the sums of every line of its account on its day or before.
// 3. Days come from the store's calendar, so they never overlap.
#pragma once

#include "database/exact_sum.h"
#include "database/ledger_calendar.h"
#include "database/text_index.h"

#include <QHash>
#include <QString>

#include <limits>
#include <string_view>
#include <vector>

namespace tamvoria {

struct PostedSums {
    ExactSum debit;
    ExactSum credit;
    qint64 lines = 0;

    void add(double debitAmount, double creditAmount) {
        debit.add(debitAmount);
        credit.add(creditAmount);
        ++lines;
    }
    PostedSums& operator+=(const PostedSums& o);
    PostedSums& operator-=(const PostedSums& o);
    bool operator==(const PostedSums&) const = default;
};

class PostedTotalsStore {
  public:
    static constexpr qint64 kOpen = std::numeric_limits<qint64>::max();

    // One more posted line (the path of a single posting).
    void add(const QString& tenant, const QString& account, qint64 second, double debit, double credit);

    // f(account id, sums) for each account of the company with lines on days
    // that start in [fromDay, toDay); -kOpen and kOpen leave a side open.
    template <class F> void forEachAccount(const QString& tenant, qint64 fromDay, qint64 toDay, F&& f) const;
    // The sums of one account over every company, days as above.
    PostedSums account(const QString& account, qint64 fromDay, qint64 toDay) const;
    QList<QString> companies() const { return _companies.keys(); }
    // The accounts of a company that have sums.
    QList<QString> accountsOf(const QString& tenant) const;
    // f(company id, account id, day, sums of that day alone) for every cell.
    template <class F> void forEachDay(F&& f) const;

    LedgerCalendar& calendar() { return _calendar; }
    const LedgerCalendar& calendar() const { return _calendar; }
    // Roughly what the sums take in memory, in bytes.
    size_t memoryBytes() const;
    void clear();

  private:
    friend class PostedTotalsBuilder;
    struct Cell {
        qint64 day;
        PostedSums running;
    };
    struct Series {
        QString account;
        std::vector<Cell> cells;
    };
    struct Company {
        QHash<QString, size_t> byAccount;
        std::vector<Series> series;
    };
    static PostedSums before(const Series& s, qint64 day);
    static PostedSums between(const Series& s, qint64 fromDay, qint64 toDay);

    QHash<QString, Company> _companies;
    LedgerCalendar _calendar;
};

template <class F>
void PostedTotalsStore::forEachAccount(const QString& tenant, qint64 fromDay, qint64 toDay, F&& f) const {
    const auto company = _companies.constFind(tenant);
    if (company == _companies.cend())
        return;
    for (const Series& s : company->series) {
        const PostedSums sums = between(s, fromDay, toDay);
        if (sums.lines > 0)
            f(s.account, sums);
    }
}

template <class F> void PostedTotalsStore::forEachDay(F&& f) const {
    for (auto company = _companies.cbegin(); company != _companies.cend(); ++company) {
        for (const Series& s : company->series) {
            PostedSums before;
            for (const Cell& cell : s.cells) {
                PostedSums day = cell.running;
                day -= before;
                f(company.key(), s.account, cell.day, day);
                before = cell.running;
            }
        }
    }
}

class PostedTotalsBuilder {
  public:
    // Days are made in the calendar of the store that finish() fills.
    explicit PostedTotalsBuilder(PostedTotalsStore& store);

    int company(std::string_view tenant) { return _companies.intern(tenant); }
    // The series of one account of one company.
    int series(int company, std::string_view account);
    void add(int series, qint64 day, double debit, double credit);
    // The sums of several lines of one day at once.
    void add(int series, qint64 day, const PostedSums& sums);
    // Room for that many days of the series, when the caller knows them.
    void reserve(int series, size_t days);
    // Replaces what the store held by the sums added.
    void finish();

  private:
    // The sums of each day while the scan runs; finish() turns them into
    // running sums where they lie.
    struct Pending {
        int company;
        int account;
        std::vector<PostedTotalsStore::Cell> days;
        bool inOrder = true;
    };
    PostedSums& sumsOf(int series, qint64 day);

    PostedTotalsStore& _store;
    TextIndex _companies{4};
    TextIndex _accounts{512};
    std::vector<std::vector<int>> _seriesOf; // [company][account] -> series, -1 when none
    std::vector<Pending> _series;
};

} // namespace tamvoria
