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

// A level of the kept sums: one row per company, account and span of the clock.
struct KeptLevel {
    QString table;  // quoted
    QString column; // quoted, the first second of the span
    qint64 span;
};
using KeptLevels = std::vector<KeptLevel>;

const KeptLevel& keptHours() {
    static const KeptLevel level{kSums, QStringLiteral("\"hour\""), LedgerCalendar::kHour};
    return level;
}

const KeptLevel& keptDays() {
    static const KeptLevel level{QStringLiteral("\"posted_day_sums\""), QStringLiteral("\"day\""),
                                 LedgerCalendar::kDay};
    return level;
}

const KeptLevel& keptMonths() {
    static const KeptLevel level{QStringLiteral("\"posted_month_sums\""), QStringLiteral("\"month\""),
                                 LedgerCalendar::kMonth};
    return level;
}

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

// The first second of the span of the clock that holds `second`, an integer.
QString keptStartOf(const QString& second, const KeptLevel& level) {
    if (level.span != LedgerCalendar::kMonth)
        return QStringLiteral("(%1 - ((%1 % %2) + %2) % %2)").arg(second).arg(level.span);
    // The month as LedgerCalendar::monthStart finds it: SQLite's own calendar
    // in the years 1 to 9999, the day outside them.
    return QStringLiteral("(CASE WHEN %1 BETWEEN %2 AND %3 THEN CAST(strftime('%s', %1, 'unixepoch', "
                          "'start of month') AS INTEGER) ELSE %4 END)")
        .arg(second)
        .arg(LedgerCalendar::kFirstMonthSecond)
        .arg(LedgerCalendar::kLastMonthSecond)
        .arg(keptStartOf(second, keptDays()));
}

// The first second of the span of the clock that holds an entry's date.
QString keptStart(const QString& e, const KeptLevel& level) {
    return keptStartOf(QStringLiteral("CAST(%1.\"transaction_date\" AS INTEGER)").arg(e), level);
}

QString keptUpsert() {
    return QStringLiteral(
        " ON CONFLICT DO UPDATE SET \"debit\" = \"debit\" + excluded.\"debit\", "
        "\"credit\" = \"credit\" + excluded.\"credit\", \"lines\" = \"lines\" + excluded.\"lines\";");
}

QString keptInsertHead(const KeptLevel& level) {
    return QStringLiteral("INSERT INTO %1 (\"tenant_id\", \"account_id\", %2, \"debit\", \"credit\", "
                          "\"lines\") ")
        .arg(level.table, level.column);
}

// One line in (sign "") or out (sign "-") of the sums, when its entry is posted.
QString keptLineChange(const QString& l, const QString& sign, const KeptLevels& levels) {
    QString sql;
    for (const KeptLevel& level : levels)
        sql += keptInsertHead(level) +
               QStringLiteral("SELECT t.\"tenant_id\", %1.\"account_id\", %2, %3%4, %3%5, %8 "
                              "FROM \"transactions\" t WHERE t.\"id\" = %1.\"transaction_id\" AND "
                              "t.\"status\" = 'posted' AND %6 AND %7")
                   .arg(l, keptStart(QStringLiteral("t"), level), sign,
                        keptThousandths(l + QStringLiteral(".\"debit\"")),
                        keptThousandths(l + QStringLiteral(".\"credit\"")),
                        keptEntryValid(QStringLiteral("t")), keptLineValid(l), sign + QStringLiteral("1")) +
               keptUpsert();
    return sql;
}

// Every line of an entry in or out, when the entry is posted.
QString keptEntryChange(const QString& e, const QString& sign, const KeptLevels& levels) {
    QString sql;
    for (const KeptLevel& level : levels)
        sql +=
            keptInsertHead(level) +
            QStringLiteral("SELECT %1.\"tenant_id\", l.\"account_id\", %2, %3sum(%4), %3sum(%5), "
                           "%3count(*) FROM \"transaction_lines\" l WHERE l.\"transaction_id\" = %1.\"id\" "
                           "AND %1.\"status\" = 'posted' AND %6 AND %7 GROUP BY l.\"account_id\"")
                .arg(e, keptStart(e, level), sign, keptThousandths(QStringLiteral("l.\"debit\"")),
                     keptThousandths(QStringLiteral("l.\"credit\"")), keptEntryValid(e),
                     keptLineValid(QStringLiteral("l"))) +
            keptUpsert();
    return sql;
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
    static const std::vector<QString> names = {
        QStringLiteral("posted_hour_sums"), QStringLiteral("posted_hour_sums_state"),
        QStringLiteral("posted_day_sums"), QStringLiteral("posted_month_sums")};
    return names;
}

namespace {

QString keptLevelTable(const KeptLevel& level) {
    return QStringLiteral(
               "CREATE TABLE IF NOT EXISTS %1 (\"tenant_id\" TEXT NOT NULL, \"account_id\" TEXT NOT NULL, "
               "%2 INTEGER NOT NULL, \"debit\" INTEGER NOT NULL, \"credit\" INTEGER NOT NULL, "
               "\"lines\" INTEGER NOT NULL, PRIMARY KEY (\"tenant_id\", \"account_id\", %2)) "
               "WITHOUT ROWID")
        .arg(level.table, level.column);
}

} // namespace

const std::vector<QString>& keptPostedSumsTables() {
    static const std::vector<QString> statements = {
        keptLevelTable(keptHours()),
        QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (\"id\" INTEGER PRIMARY KEY CHECK (\"id\" = 1), "
                       "\"built\" INTEGER NOT NULL, \"unkeepable\" INTEGER NOT NULL)")
            .arg(kState),
        keptLevelTable(keptDays()),
        keptLevelTable(keptMonths()),
    };
    return statements;
}

namespace {

// The triggers that keep the given levels. Their names stay from one wording
// to the next, so that a file's triggers are replaced, never doubled.
std::vector<KeptPostedSumsTrigger> keptTriggersFor(const KeptLevels& levels) {
    const QString n = QStringLiteral("NEW");
    const QString o = QStringLiteral("OLD");
    return {
        // Lines mostly arrive under a draft, which the WHEN turns away at one probe.
        keptTrigger("posted_hour_sums_line_insert", "transaction_lines",
                    QStringLiteral("AFTER INSERT ON \"transaction_lines\" WHEN ") + keptPostedParent(n),
                    keptMarkUnkeepableWhere(QStringLiteral("NOT ") + keptLineValid(n)) +
                        keptLineChange(n, QString(), levels)),
        keptTrigger("posted_hour_sums_line_delete", "transaction_lines",
                    QStringLiteral("AFTER DELETE ON \"transaction_lines\" WHEN ") + keptPostedParent(o),
                    keptLineChange(o, QStringLiteral("-"), levels)),
        keptTrigger(
            "posted_hour_sums_line_update", "transaction_lines",
            QStringLiteral("AFTER UPDATE OF \"transaction_id\", \"account_id\", \"debit\", \"credit\" "
                           "ON \"transaction_lines\""),
            keptLineChange(o, QStringLiteral("-"), levels) +
                keptMarkUnkeepableWhere(QStringLiteral("NOT ") + keptLineValid(n) + QStringLiteral(" AND ") +
                                        keptPostedParent(n)) +
                keptLineChange(n, QString(), levels)),
        keptTrigger("posted_hour_sums_entry_insert", "transactions",
                    QStringLiteral("AFTER INSERT ON \"transactions\" WHEN NEW.\"status\" = 'posted'"),
                    keptMarkUnkeepableWhere(keptEntryUnkeepable(n)) + keptEntryChange(n, QString(), levels)),
        // Before the row goes, while its lines can still be joined to it.
        keptTrigger("posted_hour_sums_entry_delete", "transactions",
                    QStringLiteral("BEFORE DELETE ON \"transactions\" WHEN OLD.\"status\" = 'posted'"),
                    keptEntryChange(o, QStringLiteral("-"), levels)),
        // Posting is this one: a draft's status becomes 'posted'. An entry whose
        // id changes leaves its lines behind; that is followed, but marked.
        keptTrigger(
            "posted_hour_sums_entry_update", "transactions",
            QStringLiteral("AFTER UPDATE OF \"id\", \"tenant_id\", \"status\", \"transaction_date\" ON "
                           "\"transactions\" WHEN (OLD.\"status\" = 'posted' OR NEW.\"status\" = 'posted') "
                           "AND (OLD.\"id\" IS NOT NEW.\"id\" OR OLD.\"tenant_id\" IS NOT NEW.\"tenant_id\" "
                           "OR OLD.\"status\" IS NOT NEW.\"status\" OR "
                           "OLD.\"transaction_date\" IS NOT NEW.\"transaction_date\")"),
            keptEntryChange(o, QStringLiteral("-"), levels) +
                keptMarkUnkeepableWhere(QStringLiteral("OLD.\"id\" IS NOT NEW.\"id\" OR (") +
                                        keptEntryUnkeepable(n) + QStringLiteral(")")) +
                keptEntryChange(n, QString(), levels)),
    };
}

} // namespace

const std::vector<KeptPostedSumsTrigger>& keptPostedSumsTriggers() {
    static const std::vector<KeptPostedSumsTrigger> triggers =
        keptTriggersFor({keptHours(), keptDays(), keptMonths()});
    return triggers;
}

const std::vector<std::vector<KeptPostedSumsTrigger>>& earlierKeptPostedSumsWordings() {
    // Hours alone, as files were kept before the day level; then hours and
    // days, before the month level.
    static const std::vector<std::vector<KeptPostedSumsTrigger>> wordings = {
        keptTriggersFor({keptHours()}), keptTriggersFor({keptHours(), keptDays()})};
    return wordings;
}

bool isKeptPostedSumsTrigger(const QString& name, const QString& table, const QString& sql) {
    const auto among = [&](const std::vector<KeptPostedSumsTrigger>& ours) {
        return std::any_of(ours.begin(), ours.end(), [&](const KeptPostedSumsTrigger& t) {
            return t.name == name && t.table == table && t.sql == sql;
        });
    };
    const auto& earlier = earlierKeptPostedSumsWordings();
    return among(keptPostedSumsTriggers()) || std::any_of(earlier.begin(), earlier.end(), among);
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
    const bool tablesThere = std::all_of(keptPostedSumsTableNames().begin(), keptPostedSumsTableNames().end(),
                                         [&](const QString& name) { return tables.contains(name); });
    if (missing.empty() && tablesThere)
        return;
    // Hours kept by an earlier wording, to the letter, carry the coarser levels in them.
    const auto& earlier = earlierKeptPostedSumsWordings();
    const bool keptHoursThere =
        tables.contains(QStringLiteral("posted_hour_sums")) &&
        tables.contains(QStringLiteral("posted_hour_sums_state")) &&
        std::any_of(earlier.begin(), earlier.end(), [&](const std::vector<KeptPostedSumsTrigger>& wording) {
            return std::all_of(wording.begin(), wording.end(), [&](const KeptPostedSumsTrigger& t) {
                return triggers.value(t.name) == t.sql;
            });
        });
    db.transaction([&] {
        for (const QString& sql : keptPostedSumsTables())
            db.execute(sql);
        for (const KeptPostedSumsTrigger* t : missing) {
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(t->name));
            db.execute(t->sql);
        }
        const KeptLevels coarser = {keptDays(), keptMonths()};
        for (const KeptLevel& level : coarser)
            db.execute(QStringLiteral("DELETE FROM %1").arg(level.table));
        // Summed in SQL, whose integers stop at 64 bits: a month holds at most 744 hours.
        if (keptHoursThere &&
            db.select(QStringLiteral(
                          "SELECT NOT EXISTS (SELECT 1 FROM %1 WHERE typeof(\"debit\") != 'integer' OR "
                          "typeof(\"credit\") != 'integer' OR typeof(\"lines\") != 'integer' OR "
                          "typeof(\"hour\") != 'integer' OR abs(\"debit\") > 1000000000000000 OR "
                          "abs(\"credit\") > 1000000000000000 OR abs(\"lines\") > 1000000000000000)")
                          .arg(kSums))
                    .at(0)
                    .at(0)
                    .toInt() != 0) {
            // Nothing wrote the ledger between the old triggers and the new ones:
            // the days and months are the hours' sums, and whatever state the
            // hours had stands for every level (an untrusted state still sends
            // the next handle to the full read, which writes them all).
            for (const KeptLevel& level : coarser)
                db.execute(QStringLiteral("INSERT INTO %1 (\"tenant_id\", \"account_id\", %2, \"debit\", "
                                          "\"credit\", \"lines\") SELECT \"tenant_id\", \"account_id\", "
                                          "%3 AS \"start\", sum(\"debit\"), sum(\"credit\"), sum(\"lines\") "
                                          "FROM %4 GROUP BY \"tenant_id\", \"account_id\", \"start\"")
                               .arg(level.table, level.column, keptStartOf(QStringLiteral("\"hour\""), level),
                                    kSums));
            return;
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

// Whether the file has the tables and every trigger of ours in today's wording,
// to the letter: the earlier wordings keep no months.
bool keptPostedSumsInPlace(sqlite3* db) {
    LedgerStatement s(db, "SELECT type, name, tbl_name, sql FROM sqlite_master "
                          "WHERE name LIKE 'posted\\_hour\\_sums%' ESCAPE '\\' OR name = 'posted_day_sums' "
                          "OR name = 'posted_month_sums'");
    const auto& ours = keptPostedSumsTriggers();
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
        else if (type == QStringLiteral("trigger") &&
                 std::any_of(ours.begin(), ours.end(), [&](const KeptPostedSumsTrigger& t) {
                     return t.name == text(1) && t.table == text(2) && t.sql == text(3);
                 }))
            ++triggers;
    }
    return tables == int(keptPostedSumsTableNames().size()) && triggers == ours.size();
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
    // The store takes whole months; the days and hours inside a month a
    // question cuts are read from the file when asked (readKeptSums).
    calendar.clear(LedgerCalendar::kMonth);
    // Kept as the file has them (40 bytes, not the 56 of the sums), until the months are checked.
    struct Row {
        int series;
        qint64 day;
        qint64 debit;
        qint64 credit;
        qint64 lines;
    };
    std::vector<Row> rows;
    std::vector<qint64> days;
    LedgerStatement s(db, "SELECT \"tenant_id\", \"account_id\", \"month\", \"debit\", \"credit\", \"lines\" "
                          "FROM \"posted_month_sums\"");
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
            continue; // a month whose lines all went again
        if (lines <= 0)
            return false;
        const std::string_view tenant(reinterpret_cast<const char*>(sqlite3_column_text(r, 0)),
                                      static_cast<size_t>(sqlite3_column_bytes(r, 0)));
        const int company = builder.company(tenant);
        const std::string_view account(reinterpret_cast<const char*>(sqlite3_column_text(r, 1)),
                                       static_cast<size_t>(sqlite3_column_bytes(r, 1)));
        const Row row{builder.series(company, account), sqlite3_column_int64(r, 2), debit, credit, lines};
        rows.push_back(row);
        days.push_back(row.day);
    }
    // The months are made in order, so the calendar only ever appends.
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
    for (const qint64 day : days)
        if (calendar.dayOf(day) != day)
            return false; // not the first second of a month: not written by us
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
        builder.add(row.series, row.day, sums);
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

bool readKeptSums(sqlite3* db, qint64 span, const QString& tenant, const QList<QString>& accounts,
                  qint64 from, qint64 to, QHash<QString, PostedSums>& into) {
    if (from >= to)
        return true;
    if (span != LedgerCalendar::kHour && span != LedgerCalendar::kDay)
        return false;
    // One seek per account on the table's own key: a month holds at most 31
    // days of each, a day 24 hours.
    LedgerStatement s(db,
                      span == LedgerCalendar::kHour
                          ? "SELECT \"debit\", \"credit\", \"lines\" FROM \"posted_hour_sums\" WHERE "
                            "\"tenant_id\" = ?1 AND \"account_id\" = ?2 AND \"hour\" >= ?3 AND \"hour\" < ?4"
                          : "SELECT \"debit\", \"credit\", \"lines\" FROM \"posted_day_sums\" WHERE "
                            "\"tenant_id\" = ?1 AND \"account_id\" = ?2 AND \"day\" >= ?3 AND \"day\" < ?4");
    for (const QString& account : accounts) {
        s.bind(1, tenant);
        s.bind(2, account);
        s.bind(3, from);
        s.bind(4, to);
        PostedSums sums;
        while (s.step()) {
            sqlite3_stmt* r = s.get();
            for (int col = 0; col <= 2; ++col)
                if (sqlite3_column_type(r, col) != SQLITE_INTEGER)
                    return false;
            sums.debit += ExactSum::ofThousandths(sqlite3_column_int64(r, 0));
            sums.credit += ExactSum::ofThousandths(sqlite3_column_int64(r, 1));
            sums.lines += sqlite3_column_int64(r, 2);
        }
        s.reset();
        if (sums.lines < 0)
            return false;
        if (sums.lines > 0)
            into[account] += sums;
    }
    return true;
}

bool writeKeptPostedSums(sqlite3* db, const PostedTotalsStore& store) {
    if (!keptPostedSumsInPlace(db) || store.calendar().span() != LedgerCalendar::kHour)
        return false;
    struct Row {
        QString tenant;
        QString account;
        qint64 start;
        qint64 debit;
        qint64 credit;
        qint64 lines;
    };
    std::vector<Row> hours;
    std::vector<Row> days;
    std::vector<Row> months;
    bool exact = true;
    // The hours of an account come in order, so the hours of a day (and the
    // days of a month) follow each other.
    const auto addTo = [&](std::vector<Row>& level, const Row& hour, qint64 start) {
        if (!level.empty() && level.back().start == start && level.back().account == hour.account &&
            level.back().tenant == hour.tenant) {
            Row& into = level.back();
            if (__builtin_add_overflow(into.debit, hour.debit, &into.debit) ||
                __builtin_add_overflow(into.credit, hour.credit, &into.credit))
                exact = false;
            into.lines += hour.lines;
        } else {
            level.push_back(hour);
            level.back().start = start;
        }
    };
    store.forEachDay([&](const QString& tenant, const QString& account, qint64 hour, const PostedSums& sums) {
        const auto debit = sums.debit.thousandths();
        const auto credit = sums.credit.thousandths();
        if (!debit || !credit) {
            exact = false;
            return;
        }
        hours.push_back({tenant, account, hour, *debit, *credit, sums.lines});
        addTo(days, hours.back(),
              hour - ((hour % LedgerCalendar::kDay) + LedgerCalendar::kDay) % LedgerCalendar::kDay);
        addTo(months, hours.back(), LedgerCalendar::monthStart(hour));
    });
    if (!exact)
        return false;
    const auto replace = [&](const char* table, const char* insertSql, const std::vector<Row>& rows) {
        LedgerStatement(db, table).step();
        LedgerStatement insert(db, insertSql);
        for (const Row& row : rows) {
            insert.bind(1, row.tenant);
            insert.bind(2, row.account);
            insert.bind(3, row.start);
            insert.bind(4, row.debit);
            insert.bind(5, row.credit);
            insert.bind(6, row.lines);
            insert.step();
            insert.reset();
        }
    };
    replace(
        "DELETE FROM \"posted_hour_sums\"",
        "INSERT INTO \"posted_hour_sums\" (\"tenant_id\", \"account_id\", \"hour\", \"debit\", \"credit\", "
        "\"lines\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        hours);
    replace("DELETE FROM \"posted_day_sums\"",
            "INSERT INTO \"posted_day_sums\" (\"tenant_id\", \"account_id\", \"day\", \"debit\", \"credit\", "
            "\"lines\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            days);
    replace(
        "DELETE FROM \"posted_month_sums\"",
        "INSERT INTO \"posted_month_sums\" (\"tenant_id\", \"account_id\", \"month\", \"debit\", \"credit\", "
        "\"lines\") VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
        months);
    LedgerStatement(db,
                    "INSERT OR REPLACE INTO \"posted_hour_sums_state\" (\"id\", \"built\", \"unkeepable\") "
                    "VALUES (1, 1, 0)")
        .step();
    return true;
}

} // namespace tamvoria
