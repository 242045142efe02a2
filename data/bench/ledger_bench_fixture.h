// A company with a busy cash account: 100,000 posted lines against it, spread
// over two years, plus the sales lines on the other side. Built once per run.
#pragma once

#include "database/app_database.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/journals.h"
#include "tables/transaction_lines.h"
#include "tables/transactions.h"

#include <QTemporaryDir>
#include "../../bench/shared_fixture.h"

namespace tamvoria::bench {

// Fills a temporary database with one tenant, two accounts, one journal and a run of balanced
// two-line entries, each debiting cash and crediting sales by the same amount. The constructor
// writes everything in one transaction, accounts and journal first because the entries refer to
// their ids. Callers go through instance(), share the one database and use the public ids to query
// it, so anything a benchmark writes there is seen by the next.
struct BusyLedger {
    // TAMVORIA_BENCH_ENTRIES shrinks the ledger for instruction-count profiling.
    static inline const int kEntries = qEnvironmentVariableIsSet("TAMVORIA_BENCH_ENTRIES")
                                           ? qEnvironmentVariableIntValue("TAMVORIA_BENCH_ENTRIES")
                                           : 100000;
    // Declared before db so that the folder exists when the database opens in it, and so that db
    // is destroyed first.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    QString tenant = QStringLiteral("bench-tenant");
    QString cash = QStringLiteral("bench-cash");
    QString sales = QStringLiteral("bench-sales");

    static BusyLedger& instance() {
        static BusyLedger* const ledger = tamvoria::bench::keepForTheRun(new BusyLedger);
        return *ledger;
    }

  private:
    BusyLedger() {
        db = AppDatabase::forPath(dir.filePath(QStringLiteral("bench.db")));
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::LocalTime);
        db->transaction([&] {
            // Dereferences the result directly, so the account type must already be in the freshly
            // opened database.
            const auto typeId = [&](const char* code) {
                return db->accountTypes()
                    .selectOne(QStringLiteral("WHERE code = ?"), {QString::fromLatin1(code)})
                    ->id;
            };
            Account a;
            a.tenantId = tenant;
            a.createdAt = a.updatedAt = start;
            a.id = cash, a.code = QStringLiteral("1100"), a.nameEn = QStringLiteral("Cash"),
            a.accountTypeId = typeId("asset");
            db->accounts().insert(a);
            // Only the fields that differ are set again; tenant and timestamps carry over from the
            // cash account.
            a.id = sales, a.code = QStringLiteral("4000"), a.nameEn = QStringLiteral("Sales"),
            a.accountTypeId = typeId("revenue");
            db->accounts().insert(a);
            Journal j;
            j.id = QStringLiteral("bench-journal");
            j.tenantId = tenant;
            j.code = QStringLiteral("SJ");
            j.nameEn = QStringLiteral("Sales");
            j.createdAt = j.updatedAt = start;
            db->journals().insert(j);
            for (int i = 0; i < kEntries; ++i) {
                // Ten minutes apart, 100,000 entries reach late November 2024. The 64-bit product
                // matters when the environment asks for more than about 3.5 million entries.
                const QDateTime when = start.addSecs(qint64(i) * 600);
                const QString id = QStringLiteral("tx-%1").arg(i);
                db->execute(
                    QStringLiteral("INSERT INTO transactions (id, tenant_id, journal_id, transaction_number, "
                                   "transaction_date, status, created_at, updated_at) VALUES (?, ?, ?, ?, ?, "
                                   "'posted', ?, ?)"),
                    {id, tenant, j.id, QStringLiteral("JV-%1").arg(i, 6, 10, QChar(u'0')), when, when, when});
                // Amounts cycle from 10 to 106, so entry 100 gets 13. The same value is bound as
                // the debit and the credit below.
                const double amount = 10.0 + (i % 97);
                db->execute(QStringLiteral("INSERT INTO transaction_lines (id, transaction_id, account_id, "
                                           "debit, credit, line_order) "
                                           "VALUES (?, ?, ?, ?, 0, 1), (?, ?, ?, 0, ?, 2)"),
                            {id + QStringLiteral("-1"), id, cash, amount, id + QStringLiteral("-2"), id,
                             sales, amount});
            }
        });
    }
};

} // namespace tamvoria::bench
