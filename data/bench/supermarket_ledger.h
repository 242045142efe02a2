// A year of a supermarket: 200,000 journal entries of five lines each (sales
// with their cost, purchases, expenses) over 300 accounts, written once to a
// file that later runs reuse, since writing a million lines takes a while.
// Benchmarks that post work on a copy, so every run starts from the same file.
#pragma once

#include <QString>

namespace tamvoria::bench {

struct SupermarketLedger {
    static constexpr int kLinesPerEntry = 5;
    static constexpr int kAccounts = 300;
    // TAMVORIA_BENCH_SUPERMARKET_ENTRIES shrinks the year for quick runs.
    static int entries();

    QString path;   // the prepared file; open it, never write to it
    QString tenant; // the one company in it
    QString cashAccount;
    QString salesAccount;
    QString journal;

    // Builds the file on first use (in TAMVORIA_BENCH_DIR, else the temporary
    // folder) and brings its indexes up to date.
    static const SupermarketLedger& instance();
    // A copy of the prepared file in `folder`, for benchmarks that write.
    QString copyInto(const QString& folder) const;
};

} // namespace tamvoria::bench
