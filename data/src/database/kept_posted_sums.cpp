// The kept sums in SQL. Each trigger adds or takes away exactly what one row
// change does to the set of lines that count: a line counts while its entry
// exists and is posted. A line's checks mirror the full read's
// (posted_ledger_reader.cpp): a row the full read would refuse never reaches
// the sums but raises the unkeepable mark instead, and a trigger never makes
// the write it follows fail.
#include "database/kept_posted_sums.h"

#include "connection/native/sqlite_connection.h"
#include "database/app_database.h"
#include "database/ledger_calendar.h"
#include "database/ledger_statement.h"
#include "database/posted_totals_store.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <string_view>

namespace tamvoria {

namespace {

const QString kSums = QStringLiteral("\"posted_hour_sums\"");
const QString kState = QStringLiteral("\"posted_hour_sums_state\"");

// An amount the exact sums take as whole thousandths (ExactSum::add).
QString keptAmountValid(const QString& x) {
    return QStringLiteral("(typeof(%1) IN ('integer', 'real') AND abs(%1) < 1099511627776.0 AND "
                          "round(%1 * 1000.0) / 1000.0 = %1)")
        .arg(x);
}

QString keptThousandths(const QString& x) {
    return QStringLiteral("CAST(round(%1 * 1000.0) AS INTEGER)").arg(x);
}

QString keptLineValid(const QString& l) {
    return QStringLiteral(
               "(typeof(%1.\"transaction_id\") = 'text' AND typeof(%1.\"account_id\") = 'text' AND "
               "%2 AND %3)")
        .arg(l, keptAmountValid(l + QStringLiteral(".\"debit\"")),
             keptAmountValid(l + QStringLiteral(".\"credit\"")));
}

QString keptEntryValid(const QString& e) {
    return QStringLiteral(
               "(typeof(%1.\"id\") = 'text' AND typeof(%1.\"tenant_id\") = 'text' AND "
               "(typeof(%1.\"transaction_date\") = 'integer' OR "
               "(typeof(%1.\"transaction_date\") = 'real' AND abs(%1.\"transaction_date\") < 9.0e15 "
               "AND %1.\"transaction_date\" = CAST(%1.\"transaction_date\" AS INTEGER))))")
        .arg(e);
}

// The first second of the hour of the clock that holds an entry's date.
QString keptHour(const QString& e) {
    const QString second = QStringLiteral("CAST(%1.\"transaction_date\" AS INTEGER)").arg(e);
    return QStringLiteral("(%1 - ((%1 % 3600) + 3600) % 3600)").arg(second);
}

QString keptUpsert() {
    return QStringLiteral(
        " ON CONFLICT DO UPDATE SET \"debit\" = \"debit\" + excluded.\"debit\", "
        "\"credit\" = \"credit\" + excluded.\"credit\", \"lines\" = \"lines\" + excluded.\"lines\";");
}

QString keptInsertHead() {
    return QStringLiteral(
               "INSERT INTO %1 (\"tenant_id\", \"account_id\", \"hour\", \"debit\", \"credit\", \"lines\") ")
        .arg(kSums);
}

// One line in (sign "") or out (sign "-") of the sums, when its entry is posted.
QString keptLineChange(const QString& l, const QString& sign) {
    return keptInsertHead() +
           QStringLiteral("SELECT t.\"tenant_id\", %1.\"account_id\", %2, %3%4, %3%5, %8 "
                          "FROM \"transactions\" t WHERE t.\"id\" = %1.\"transaction_id\" AND "
                          "t.\"status\" = 'posted' AND %6 AND %7")
               .arg(l, keptHour(QStringLiteral("t")), sign, keptThousandths(l + QStringLiteral(".\"debit\"")),
                    keptThousandths(l + QStringLiteral(".\"credit\"")), keptEntryValid(QStringLiteral("t")),
                    keptLineValid(l), sign + QStringLiteral("1")) +
           keptUpsert();
}

// Every line of an entry in or out, when the entry is posted.
QString keptEntryChange(const QString& e, const QString& sign) {
    return keptInsertHead() +
           QStringLiteral("SELECT %1.\"tenant_id\", l.\"account_id\", %2, %3sum(%4), %3sum(%5), %3count(*) "
                          "FROM \"transaction_lines\" l WHERE l.\"transaction_id\" = %1.\"id\" AND "
                          "%1.\"status\" = 'posted' AND %6 AND %7 GROUP BY l.\"account_id\"")
               .arg(e, keptHour(e), sign, keptThousandths(QStringLiteral("l.\"debit\"")),
                    keptThousandths(QStringLiteral("l.\"credit\"")), keptEntryValid(e),
                    keptLineValid(QStringLiteral("l"))) +
           keptUpsert();
}

QString keptMarkUnkeepableWhere(const QString& condition) {
    return QStringLiteral("UPDATE %1 SET \"unkeepable\" = 1 WHERE %2;").arg(kState, condition);
}

QString keptPostedParent(const QString& l) {
    return QStringLiteral("EXISTS (SELECT 1 FROM \"transactions\" t WHERE t.\"id\" = %1.\"transaction_id\" "
                          "AND t.\"status\" = 'posted')")
        .arg(l);
}

QString keptEntryUnkeepable(const QString& e) {
    return QStringLiteral(
               "%1.\"status\" = 'posted' AND (NOT %2 OR EXISTS (SELECT 1 FROM \"transaction_lines\" l "
               "WHERE l.\"transaction_id\" = %1.\"id\" AND NOT %3))")
        .arg(e, keptEntryValid(e), keptLineValid(QStringLiteral("l")));
}

KeptPostedSumsTrigger keptTrigger(const char* name, const char* table, const QString& timing,
                                  const QString& body) {
    const QString n = QString::fromLatin1(name);
    return {n, QString::fromLatin1(table),
            QStringLiteral("CREATE TRIGGER \"%1\" %2 BEGIN %3 END").arg(n, timing, body)};
}

} // namespace

const std::vector<QString>& keptPostedSumsTableNames() {
    static const std::vector<QString> names = {QStringLiteral("posted_hour_sums"),
                                               QStringLiteral("posted_hour_sums_state")};
    return names;
}

const std::vector<QString>& keptPostedSumsTables() {
    static const std::vector<QString> statements = {
        QStringLiteral(
            "CREATE TABLE IF NOT EXISTS %1 (\"tenant_id\" TEXT NOT NULL, \"account_id\" TEXT NOT NULL, "
            "\"hour\" INTEGER NOT NULL, \"debit\" INTEGER NOT NULL, \"credit\" INTEGER NOT NULL, "
            "\"lines\" INTEGER NOT NULL, PRIMARY KEY (\"tenant_id\", \"account_id\", \"hour\")) "
            "WITHOUT ROWID")
            .arg(kSums),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"id\" INTEGER PRIMARY KEY CHECK (\"id\" = 1), "
                       "\"built\" INTEGER NOT NULL, \"unkeepable\" INTEGER NOT NULL)")
            .arg(kState),
    };
    return statements;
}

const std::vector<KeptPostedSumsTrigger>& keptPostedSumsTriggers() {
    const QString n = QStringLiteral("NEW");
    const QString o = QStringLiteral("OLD");
    static const std::vector<KeptPostedSumsTrigger> triggers = {
        // Lines mostly arrive under a draft, which the WHEN turns away at one probe.
        keptTrigger("posted_hour_sums_line_insert", "transaction_lines",
                    QStringLiteral("AFTER INSERT ON \"transaction_lines\" WHEN ") + keptPostedParent(n),
                    keptMarkUnkeepableWhere(QStringLiteral("NOT ") + keptLineValid(n)) +
                        keptLineChange(n, QString())),
        keptTrigger("posted_hour_sums_line_delete", "transaction_lines",
                    QStringLiteral("AFTER DELETE ON \"transaction_lines\" WHEN ") + keptPostedParent(o),
                    keptLineChange(o, QStringLiteral("-"))),
        keptTrigger(
            "posted_hour_sums_line_update", "transaction_lines",
            QStringLiteral("AFTER UPDATE OF \"transaction_id\", \"account_id\", \"debit\", \"credit\" "
                           "ON \"transaction_lines\""),
            keptLineChange(o, QStringLiteral("-")) +
                keptMarkUnkeepableWhere(QStringLiteral("NOT ") + keptLineValid(n) + QStringLiteral(" AND ") +
                                        keptPostedParent(n)) +
                keptLineChange(n, QString())),
        keptTrigger("posted_hour_sums_entry_insert", "transactions",
                    QStringLiteral("AFTER INSERT ON \"transactions\" WHEN NEW.\"status\" = 'posted'"),
                    keptMarkUnkeepableWhere(keptEntryUnkeepable(n)) + keptEntryChange(n, QString())),
        // Before the row goes, while its lines can still be joined to it.
        keptTrigger("posted_hour_sums_entry_delete", "transactions",
                    QStringLiteral("BEFORE DELETE ON \"transactions\" WHEN OLD.\"status\" = 'posted'"),
                    keptEntryChange(o, QStringLiteral("-"))),
        // Posting is this one: a draft's status becomes 'posted'. An entry whose
        // id changes leaves its lines behind; that is followed, but marked.
        keptTrigger(
            "posted_hour_sums_entry_update", "transactions",
            QStringLiteral("AFTER UPDATE OF \"id\", \"tenant_id\", \"status\", \"transaction_date\" ON "
                           "\"transactions\" WHEN (OLD.\"status\" = 'posted' OR NEW.\"status\" = 'posted') "
                           "AND (OLD.\"id\" IS NOT NEW.\"id\" OR OLD.\"tenant_id\" IS NOT NEW.\"tenant_id\" "
                           "OR OLD.\"status\" IS NOT NEW.\"status\" OR "
                           "OLD.\"transaction_date\" IS NOT NEW.\"transaction_date\")"),
            keptEntryChange(o, QStringLiteral("-")) +
                keptMarkUnkeepableWhere(QStringLiteral("OLD.\"id\" IS NOT NEW.\"id\" OR (") +
                                        keptEntryUnkeepable(n) + QStringLiteral(")")) +
                keptEntryChange(n, QString())),
    };
    return triggers;
}

bool isKeptPostedSumsTrigger(const QString& name, const QString& table, const QString& sql) {
    const auto& ours = keptPostedSumsTriggers();
    return std::any_of(ours.begin(), ours.end(), [&](const KeptPostedSumsTrigger& t) {
        return t.name == name && t.table == table && t.sql == sql;
    });
}

qint64 foreignTriggersAndViews(SqliteConnection& conn) {
    qint64 foreign = 0;
    for (const auto& row : conn.select(QStringLiteral(
             "SELECT type, name, tbl_name, sql FROM sqlite_master WHERE type IN ('trigger', 'view')")))
        if (row.at(0).toText() != QStringLiteral("trigger") ||
            !isKeptPostedSumsTrigger(row.at(1).toText(), row.at(2).toText(), row.at(3).toText()))
            ++foreign;
    return foreign;
}

void createKeptPostedSums(AppDatabase& db) {
    QSet<QString> tables;
    QHash<QString, QString> triggers;
    for (const auto& row : db.select(QStringLiteral("SELECT type, name, sql FROM sqlite_master "
                                                    "WHERE type IN ('table', 'trigger')"))) {
        if (row.at(0).toText() == QStringLiteral("table"))
            tables.insert(row.at(1).toText());
        else
            triggers.insert(row.at(1).toText(), row.at(2).toText());
    }
    // A file without a ledger (an import source made by hand) gets nothing.
    if (!tables.contains(QStringLiteral("transactions")) ||
        !tables.contains(QStringLiteral("transaction_lines")))
        return;
    std::vector<const KeptPostedSumsTrigger*> missing;
    for (const KeptPostedSumsTrigger& t : keptPostedSumsTriggers())
        if (triggers.value(t.name) != t.sql)
            missing.push_back(&t);
    if (missing.empty() && tables.contains(QStringLiteral("posted_hour_sums")) &&
        tables.contains(QStringLiteral("posted_hour_sums_state")))
        return;
    db.transaction([&] {
        for (const QString& sql : keptPostedSumsTables())
            db.execute(sql);
        for (const KeptPostedSumsTrigger* t : missing) {
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(t->name));
            db.execute(t->sql);
        }
        // Whatever the sums hold was not kept by these triggers; an empty ledger
        // needs no reading to be kept from here on.
        db.execute(QStringLiteral("DELETE FROM %1").arg(kState));
        const bool emptyLedger =
            db.select(QStringLiteral("SELECT NOT EXISTS (SELECT 1 FROM \"transaction_lines\") AND "
                                     "NOT EXISTS (SELECT 1 FROM \"transactions\")"))
                .at(0)
                .at(0)
                .toInt() != 0;
        if (emptyLedger) {
            db.execute(QStringLiteral("DELETE FROM %1").arg(kSums));
            db.execute(QStringLiteral("INSERT INTO %1 (\"id\", \"built\", \"unkeepable\") VALUES (1, 1, 0)")
                           .arg(kState));
        }
    });
}

void forgetKeptPostedSums(AppDatabase& db) {
    for (const QString& table : keptPostedSumsTableNames())
        if (!db.select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                       {table})
                 .empty())
            db.execute(QStringLiteral("DELETE FROM \"%1\"").arg(table));
}

namespace {

// Whether the file has the state table and every trigger of ours, to the letter.
bool keptPostedSumsInPlace(sqlite3* db) {
    LedgerStatement s(db, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                          "WHERE name LIKE 'posted\\_hour\\_sums%' ESCAPE '\\'");
    int tables = 0;
    size_t triggers = 0;
    const auto text = [&](int col) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), col)),
                                 sqlite3_column_bytes(s.get(), col));
    };
    while (s.step()) {
        const QString type = text(0);
        if (type == QStringLiteral("table"))
            ++tables;
        else if (type == QStringLiteral("trigger") && isKeptPostedSumsTrigger(text(1), text(2), text(3)))
            ++triggers;
    }
    return tables == 2 && triggers == keptPostedSumsTriggers().size();
}

// built = 1 and unkeepable = 0; the caller knows the table is there.
bool keptPostedSumsTrusted(sqlite3* db) {
    LedgerStatement s(db, "SELECT \"built\" = 1 AND \"unkeepable\" = 0 FROM \"posted_hour_sums_state\" "
                          "WHERE \"id\" = 1");
    return s.step() && sqlite3_column_int(s.get(), 0) == 1;
}

} // namespace

bool loadKeptPostedSums(sqlite3* db, PostedTotalsBuilder& builder, LedgerCalendar& calendar) {
    if (!keptPostedSumsInPlace(db) || !keptPostedSumsTrusted(db))
        return false;
    // Kept as the file has them (40 bytes, not the 56 of the sums), until the hours are checked.
    struct Row {
        int series;
        qint64 hour;
        qint64 debit;
        qint64 credit;
        qint64 lines;
    };
    std::vector<Row> rows;
    std::vector<qint64> hours;
    {
        // Grown row by row, the vectors would be copied some twenty times on
        // the way to the large set's 68,000 rows; on a fresh process every
        // copy also touches new pages.
        LedgerStatement count(db, "SELECT count(*) FROM \"posted_hour_sums\"");
        if (count.step()) {
            rows.reserve(size_t(std::max<qint64>(0, sqlite3_column_int64(count.get(), 0))));
            hours.reserve(rows.capacity());
        }
    }
    LedgerStatement s(db, "SELECT \"tenant_id\", \"account_id\", \"hour\", \"debit\", \"credit\", \"lines\" "
                          "FROM \"posted_hour_sums\"");
    while (s.step()) {
        sqlite3_stmt* r = s.get();
        if (sqlite3_column_type(r, 0) != SQLITE_TEXT || sqlite3_column_type(r, 1) != SQLITE_TEXT)
            return false;
        for (int col = 2; col <= 5; ++col)
            if (sqlite3_column_type(r, col) != SQLITE_INTEGER)
                return false; // a sum that ran past 64 bits became a real
        const qint64 lines = sqlite3_column_int64(r, 5);
        const qint64 debit = sqlite3_column_int64(r, 3);
        const qint64 credit = sqlite3_column_int64(r, 4);
        if (lines == 0 && debit == 0 && credit == 0)
            continue; // an hour whose lines all went again
        if (lines <= 0)
            return false;
        const std::string_view tenant(reinterpret_cast<const char*>(sqlite3_column_text(r, 0)),
                                      static_cast<size_t>(sqlite3_column_bytes(r, 0)));
        const int company = builder.company(tenant);
        const std::string_view account(reinterpret_cast<const char*>(sqlite3_column_text(r, 1)),
                                       static_cast<size_t>(sqlite3_column_bytes(r, 1)));
        const Row row{builder.series(company, account), sqlite3_column_int64(r, 2), debit, credit, lines};
        rows.push_back(row);
        hours.push_back(row.hour);
    }
    // The hours are made in order, so the calendar only ever appends.
    std::sort(hours.begin(), hours.end());
    hours.erase(std::unique(hours.begin(), hours.end()), hours.end());
    for (const qint64 hour : hours)
        if (calendar.dayOf(hour) != hour)
            return false; // not the first second of an hour: not written by us
    std::vector<size_t> perSeries;
    for (const Row& row : rows) {
        if (size_t(row.series) >= perSeries.size())
            perSeries.resize(size_t(row.series) + 1);
        ++perSeries[size_t(row.series)];
    }
    for (size_t series = 0; series < perSeries.size(); ++series)
        builder.reserve(int(series), perSeries[series]);
    for (const Row& row : rows) {
        PostedSums sums;
        sums.debit = ExactSum::ofThousandths(row.debit);
        sums.credit = ExactSum::ofThousandths(row.credit);
        sums.lines = row.lines;
        builder.add(row.series, row.hour, sums);
    }
    return true;
}

bool keptPostedSumsUnkeepable(sqlite3* db) {
    // Asked before every answer from sums read from the file, so it reads the
    // state row alone: a table or trigger dropped since shows in the schema
    // version, which the caller watches.
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT \"unkeepable\" FROM \"posted_hour_sums_state\" WHERE \"id\" = 1", -1,
                           &s, nullptr) != SQLITE_OK) {
        sqlite3_finalize(s);
        return true;
    }
    const bool unkeepable = sqlite3_step(s) != SQLITE_ROW || sqlite3_column_int64(s, 0) != 0;
    sqlite3_finalize(s);
    return unkeepable;
}

bool writeKeptPostedSums(sqlite3* db, const PostedTotalsStore& store) {
    if (!keptPostedSumsInPlace(db))
        return false;
    struct Row {
        QString tenant;
        QString account;
        qint64 hour;
        qint64 debit;
        qint64 credit;
        qint64 lines;
    };
    std::vector<Row> rows;
    bool exact = true;
    store.forEachDay([&](const QString& tenant, const QString& account, qint64 hour, const PostedSums& sums) {
        const auto debit = sums.debit.thousandths();
        const auto credit = sums.credit.thousandths();
        if (!debit || !credit) {
            exact = false;
            return;
        }
        rows.push_back({tenant, account, hour, *debit, *credit, sums.lines});
    });
    if (!exact)
        return false;
    LedgerStatement(db, "DELETE FROM \"posted_hour_sums\"").step();
    LedgerStatement insert(db, "INSERT INTO \"posted_hour_sums\" (\"tenant_id\", \"account_id\", \"hour\", "
                               "\"debit\", \"credit\", \"lines\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)");
    for (const Row& row : rows) {
        insert.bind(1, row.tenant);
        insert.bind(2, row.account);
        insert.bind(3, row.hour);
        insert.bind(4, row.debit);
        insert.bind(5, row.credit);
        insert.bind(6, row.lines);
        insert.step();
        insert.reset();
    }
    LedgerStatement(db,
                    "INSERT OR REPLACE INTO \"posted_hour_sums_state\" (\"id\", \"built\", \"unkeepable\") "
                    "VALUES (1, 1, 0)")
        .step();
    return true;
}

} // namespace tamvoria
