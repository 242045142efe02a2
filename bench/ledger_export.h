// What the peer comparison reads of a generated file: the posted entries as a
// plain-text journal that `ledger` and `hledger` read, and Tamvoria's own
// trial balance as "code<TAB>balance" lines (debit minus credit, in fils).
#pragma once

#include <QString>

#include <cstdio>

namespace tamvoria {
class AppDatabase;
}

namespace tamvoria::bench {

// Every posted entry of the company, its lines signed (debit positive) and
// each account named by its code. Returns the number of lines written.
qint64 writeLedgerJournal(AppDatabase& db, const QString& tenantId, std::FILE* out);

// The trial balance up to the end of time, one account a line, ascending code.
// Returns false when the trial balance does not balance.
bool printTrialBalance(AppDatabase& db, const QString& tenantId, std::FILE* out);

} // namespace tamvoria::bench
