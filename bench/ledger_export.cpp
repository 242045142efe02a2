// Writes the journal with one sequential read of the posted lines joined to
// their entries and accounts, as a stream, so a million lines need no memory.
#include "ledger_export.h"

#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"
#include "engine/accounting_engine/local_accounting_engine.h"

#include <cmath>

namespace tamvoria::bench {

namespace {

// Amounts to the fils, with no sign of minus zero.
QByteArray fils(double amount) {
    // An amount of -0.0004 rounds to minus zero, which would print as "-0.000"; the comparison
    // below treats it as equal to 0.0 and substitutes plain zero.
    const double rounded = std::round(amount * 1000.0) / 1000.0;
    return QByteArray::number(rounded == 0.0 ? 0.0 : rounded, 'f', 3);
}

} // namespace

qint64 writeLedgerJournal(AppDatabase& db, const QString& tenantId, std::FILE* out) {
    // Ordering by the entry's rowid first keeps its lines together, which the heading logic below
    // depends on. Entries without lines drop out in the join.
    const QString sql =
        QStringLiteral("SELECT t.id, t.transaction_date, t.transaction_number, a.code, l.debit, l.credit "
                       "FROM transactions t JOIN transaction_lines l ON l.transaction_id = t.id "
                       "JOIN accounts a ON a.id = l.account_id "
                       "WHERE t.tenant_id = ? AND t.status = 'posted' ORDER BY t.rowid, l.rowid");
    qint64 lines = 0;
    QString current;
    db.withConnection([&](SqliteConnection& connection) {
        connection.selectEach(sql, {tenantId}, [&](ResultRow& row) {
            const QString id = row.at(0).toText();
            // A change of id starts a new entry: a blank line, then the date and title. An entry
            // without a number is titled by its id.
            if (id != current) {
                current = id;
                const QByteArray date =
                    row.at(1).toDateTime().date().toString(QStringLiteral("yyyy/MM/dd")).toUtf8();
                const QByteArray title = (row.at(2).isNull() ? id : row.at(2).toText()).toUtf8();
                std::fprintf(out, "\n%s %s\n", date.constData(), title.constData());
            }
            // The account and amount need at least two spaces between them, as ledger and hledger
            // allow single spaces inside account names. A credit of 5 prints as -5.000.
            std::fprintf(out, "    %s    %s\n", row.at(3).toText().toUtf8().constData(),
                         fils(row.at(4).toReal() - row.at(5).toReal()).constData());
            ++lines;
            return true;
        });
    });
    return lines;
}

bool printTrialBalance(AppDatabase& db, const QString& tenantId, std::FILE* out) {
    // The far-off date serves as "no cutoff". The lines are written whether or not the totals
    // balance; only the return value tells.
    const TrialBalance tb =
        LocalAccountingEngine(db).getTrialBalance(tenantId, QDateTime(QDate(2999, 12, 31), QTime(23, 59)));
    for (const auto& entry : tb.entries)
        std::fprintf(out, "%s\t%s\n", entry.accountCode.toUtf8().constData(),
                     fils(entry.debit - entry.credit).constData());
    return tb.isBalanced;
}

} // namespace tamvoria::bench
