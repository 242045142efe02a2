// Fixture of the ledger table tests: a fresh database that has every ledger
// table, created here so the tests do not depend on the schema steps.
#pragma once

#include "tables/audit_logs.h"
#include "tables/currencies.h"
#include "tables/exchange_rates.h"
#include "tables/fiscal_periods.h"
#include "tables/journals.h"
#include "tables/local_profiles.h"
#include "tables/pending_syncs.h"
#include "tables/sync_conflicts.h"
#include "tables/tenants.h"
#include "tables/transaction_lines.h"
#include "tables/transactions.h"
#include "test_support.h"

namespace tamvoria::test {

inline const std::vector<const TableSchema*>& ledgerSchemas() {
    static const std::vector<const TableSchema*> list = {
        &Journal::schema(),  &Transaction::schema(),  &TransactionLine::schema(), &FiscalPeriod::schema(),
        &Currency::schema(), &ExchangeRate::schema(), &Tenant::schema(),          &LocalProfile::schema(),
        &AuditLog::schema(), &PendingSync::schema(),  &SyncConflict::schema(),
    };
    return list;
}

class LedgerDbTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        for (const auto* schema : ledgerSchemas())
            db->execute(schema->createStatement());
        // These tests write their own currency rows; the seed would collide with them.
        db->execute(QStringLiteral("DELETE FROM currencies"));
    }
};

// Whole seconds, so rows compare equal after a round trip.
inline QDateTime stamp(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(1700000000 + secs);
}

} // namespace tamvoria::test
