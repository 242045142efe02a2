// The posted sums the company file keeps: after each way the ledger changes
// (through this program, another handle, a plain SQLite connection, a kill in
// the middle of a posting, a restored backup, an import), a new handle's
// answers equal SQL's grouped sums, and the sums the file keeps equal a full
// read of its ledger, hour by hour, day by day and month by month, to the bit. Where the file cannot vouch
// for its sums, the new handle reads the whole ledger and still answers right.
#include "backup/database_backup/database_backup.h"
#include "backup_test_support.h"
#include "database/kept_posted_sums.h"
#include "database/posted_ledger_reader.h"
#include "database/posted_totals.h"
#include "database/posted_totals_store.h"
#include "database/shared_queries.h"
#include "ledger_posting_fixture.h"

#include <QCryptographicHash>
#include <QDir>

#include <map>
#include <tuple>

namespace tamvoria::test {
namespace kept_posted_sums_tests {

using Cells = std::map<std::tuple<QString, QString, qint64>, PostedSums>;

Cells cellsOf(const PostedTotalsStore& store) {
    Cells out;
    store.forEachDay([&](const QString& tenant, const QString& account, qint64 hour, const PostedSums& sums) {
        out[{tenant, account, hour}] = sums;
    });
    return out;
}

// The hours summed into the spans that start where `startOf` says.
Cells summedBy(const Cells& hours, const std::function<qint64(qint64)>& startOf) {
    Cells out;
    for (const auto& [key, sums] : hours) {
        const auto& [tenant, account, hour] = key;
        out[{tenant, account, startOf(hour)}] += sums;
    }
    return out;
}

Cells daysOf(const Cells& hours) {
    return summedBy(hours, [](qint64 hour) { return hour - ((hour % 86400) + 86400) % 86400; });
}

Cells monthsOf(const Cells& hours) {
    return summedBy(hours, &LedgerCalendar::monthStart);
}

// The rows of one level of the file's kept sums, as they stand.
Cells keptRowsOf(SqliteConnection& conn, const QString& table, const QString& column) {
    Cells out;
    for (const auto& r : conn.select(QStringLiteral("SELECT tenant_id, account_id, %2, debit, credit, lines "
                                                    "FROM %1 WHERE lines != 0 OR debit != 0 OR credit != 0")
                                         .arg(table, column))) {
        PostedSums sums;
        sums.debit = ExactSum::ofThousandths(r.at(3).toInt());
        sums.credit = ExactSum::ofThousandths(r.at(4).toInt());
        sums.lines = r.at(5).toInt();
        out[{r.at(0).toText(), r.at(1).toText(), r.at(2).toInt()}] = sums;
    }
    return out;
}

// What the file says: its kept months as a new handle loads them (nothing when
// it cannot vouch for them), its kept days and hours, and a full read of its
// ledger cut into hours.
struct FileSums {
    std::optional<Cells> keptMonths;
    Cells keptDays;
    Cells keptHours;
    Cells recomputed;
};

FileSums readFileSums(const QString& path) {
    SqliteConnection conn(path, SqliteConnection::Mode::ReadOnly);
    conn.executeScript(QStringLiteral("BEGIN"));
    FileSums out;
    PostedTotalsStore kept;
    PostedTotalsBuilder fromFile(kept);
    if (loadKeptPostedSums(conn.handle(), fromFile, kept.calendar())) {
        fromFile.finish();
        out.keptMonths = cellsOf(kept);
        out.keptDays = keptRowsOf(conn, QStringLiteral("posted_day_sums"), QStringLiteral("day"));
        out.keptHours = keptRowsOf(conn, QStringLiteral("posted_hour_sums"), QStringLiteral("hour"));
    }
    PostedTotalsStore scanned;
    PostedTotalsBuilder fromLedger(scanned);
    EXPECT_TRUE(scanPostedLedger(conn.handle(), fromLedger, scanned.calendar()));
    fromLedger.finish();
    out.recomputed = cellsOf(scanned);
    conn.executeScript(QStringLiteral("COMMIT"));
    return out;
}

// The earlier wordings, oldest first, and the tables each kept beside the hours.
enum class Wording { hoursAlone, hoursAndDays };

// Replaces the file's triggers by an earlier wording, and drops the levels it
// did not keep, as a file kept by an earlier version stands.
void keptBy(SqliteConnection& conn, Wording wording) {
    for (const auto& t : earlierKeptPostedSumsWordings().at(size_t(wording)))
        conn.executeScript(QStringLiteral("DROP TRIGGER \"%1\"; %2").arg(t.name, t.sql));
    conn.executeScript(QStringLiteral("DROP TABLE posted_month_sums"));
    if (wording == Wording::hoursAlone)
        conn.executeScript(QStringLiteral("DROP TABLE posted_day_sums"));
}

struct Case {
    const char* name;
    // Changes the ledger; returns the company file to look at afterwards.
    std::function<QString()> change;
    bool fileVouches = true; // the file's sums are trusted when a new handle opens it
    bool keepable = true;    // and after that handle's first answer
};

class KeptPostedSumsTest : public LedgerPostingTest {
  protected:
    void SetUp() override {
        LedgerPostingTest::SetUp();
        sale = postedSale(100, atNoon(2025, 3, 10)).transaction.id;
        other = postedSale(40, at(2025, 3, 12, 9, 45)).transaction.id;
        postedSale(7.125, at(2025, 2, 20, 23, 59, 59));
        const auto rentPaid =
            repo->createTransaction(entry({dr(rent, 30), cr(bank, 30)}, atNoon(2025, 3, 13)));
        repo->postTransaction(rentPaid.transaction.id);
        draft = repo->createTransaction(entry({dr(rent, 60), cr(cash, 60)}, at(2025, 3, 11, 8, 20)))
                    .transaction.id;
        // The handle has its sums in memory, as a running program would.
        ASSERT_DOUBLE_EQ(db->calculateAccountBalance(cash), 147.125);
    }

    // Back to the starting ledger, in a file of its own.
    void restart() {
        repo.reset();
        chart.reset();
        db.reset();
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        SetUp();
    }

    static int scans(AppDatabase& on) {
        return on.withConnection([&](SqliteConnection&) { return on.postedTotals().ledgerScans(); });
    }

    // The answers of a new handle on `path` against SQL's grouped sums.
    static void expectAnswersAsSql(AppDatabase& on) {
        // Local midnights are 22:00 of the clock the sums are kept on: the
        // months a bound cuts are read from inside the question, or as the
        // month less what lies outside it, whichever reads fewer days and hours.
        const std::vector<std::pair<std::optional<QDateTime>, QDateTime>> windows = {
            {std::nullopt, at(2030, 1, 1)},
            {at(2025, 3, 1), at(2025, 3, 31, 23, 59, 59)},
            {at(2025, 3, 12, 9, 45), at(2030, 1, 1)},
            {at(2025, 3, 12, 9, 45, 1), at(2030, 1, 1)},
            {std::nullopt, at(2025, 3, 20)},
            {at(2025, 2, 20), at(2025, 3, 13, 12)},
            {at(2025, 3, 10, 11, 30), at(2025, 3, 12, 9, 45)},
            {at(2025, 3, 10, 9), at(2025, 3, 12, 16, 59, 59)},
            {at(2025, 3, 12, 9, 45), at(2025, 3, 12, 9, 45)},
        };
        for (const auto& [from, to] : windows) {
            QString sql =
                QStringLiteral("SELECT l.account_id, SUM(l.debit), SUM(l.credit) FROM transaction_lines l "
                               "JOIN transactions t "
                               "ON t.id = l.transaction_id WHERE t.tenant_id = 't1' AND t.status = 'posted' "
                               "AND t.transaction_date <= ?");
            SqlArgs args{to};
            if (from) {
                sql += QStringLiteral(" AND t.transaction_date >= ?");
                args.push_back(*from);
            }
            QHash<QString, std::pair<double, double>> reference;
            for (const auto& r : on.select(sql + QStringLiteral(" GROUP BY l.account_id"), args))
                reference.insert(r.at(0).toText(), {r.at(1).toReal(), r.at(2).toReal()});
            const auto totals = on.getPostedAccountTotals(QStringLiteral("t1"), from, to);
            ASSERT_EQ(totals.size(), reference.size()) << to.toString().toStdString();
            for (auto it = reference.cbegin(); it != reference.cend(); ++it) {
                ASSERT_TRUE(totals.contains(it.key()));
                EXPECT_NEAR(totals[it.key()].debit, it->first, 1e-9);
                EXPECT_NEAR(totals[it.key()].credit, it->second, 1e-9);
            }
        }
    }

    // A copy of the file as a kill leaves it: the write-ahead log holds pages
    // of a transaction that never committed.
    QString killedDuringPosting() {
        SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
        conn.executeScript(
            QStringLiteral("PRAGMA cache_size = 10; BEGIN;"
                           "UPDATE transactions SET status = 'posted' WHERE id = '%1';"
                           "UPDATE transaction_lines SET debit = debit * 3 WHERE transaction_id = '%2';"
                           "CREATE TABLE scratch (b BLOB);"
                           "INSERT INTO scratch VALUES (zeroblob(2000000));")
                .arg(draft, sale));
        const QDir killed(dir.filePath(QStringLiteral("killed")));
        QDir().mkpath(killed.path());
        qint64 sideBytes = 0;
        for (const char* suffix : {"", "-wal", "-journal"}) {
            const QString from = dbPath() + QString::fromLatin1(suffix);
            if (!QFileInfo::exists(from))
                continue;
            QFile::copy(from, killed.filePath(QStringLiteral("pellwick.db") + QString::fromLatin1(suffix)));
            if (*suffix)
                sideBytes += QFileInfo(from).size();
        }
        EXPECT_GT(sideBytes, 1'000'000) << "the uncommitted pages reached the disk";
        conn.executeScript(QStringLiteral("ROLLBACK"));
        return killed.filePath(QStringLiteral("pellwick.db"));
    }

    // A fresh company that took the fixture's rows in through the import.
    QString imported(const QString& source) {
        const QString path = dir.filePath(QStringLiteral("target/pellwick.db"));
        auto target = AppDatabase::forPath(path);
        DataTransferService::importFromSource({QStringLiteral("accounting")}, source, *target);
        return path;
    }

    // The file as an earlier version leaves it after posting the draft.
    std::function<QString()> postedToByAnEarlierWording(Wording wording) {
        return [this, wording] {
            db->close();
            SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
            keptBy(conn, wording);
            conn.executeScript(
                QStringLiteral("UPDATE transactions SET status = 'posted' WHERE id = '%1'").arg(draft));
            return dbPath();
        };
    }

    QString sale, other, draft;
};

TEST_F(KeptPostedSumsTest, EqualAFullReadOfTheLedgerAfterEveryKindOfChange) {
    const std::vector<Case> cases = {
        {"a posting on a new day and hour",
         [&] {
             postedSale(12.5, at(2025, 3, 14, 16, 5));
             return dbPath();
         }},
        {"a draft voided",
         [&] {
             repo->voidTransaction(draft);
             return dbPath();
         }},
        {"a reversal",
         [&] {
             repo->reverseTransaction(other, QStringLiteral("wrong amount"));
             return dbPath();
         }},
        {"a posting rolled back",
         [&] {
             EXPECT_THROW(db->transaction([&] {
                 repo->postTransaction(draft);
                 throw AppException(QStringLiteral("cancelled"));
             }),
                          AppException);
             return dbPath();
         }},
        {"a kill during a posting", [&] { return killedDuringPosting(); }},
        {"another handle's posting",
         [&] {
             auto second = AppDatabase::forPath(dbPath());
             TransactionRepository(*second, clock).postTransaction(draft);
             return dbPath();
         }},
        {"a plain SQLite connection's edits",
         [&] {
             SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
             conn.executeScript(
                 QStringLiteral(
                     "UPDATE transaction_lines SET debit = debit + 1.25 WHERE transaction_id = '%1' "
                     "AND debit > 0;"
                     "UPDATE transaction_lines SET credit = credit + 1.25 WHERE transaction_id = '%1' "
                     "AND credit > 0;"
                     "UPDATE transactions SET transaction_date = transaction_date + 3 * 86400 + 1800 "
                     "WHERE id = '%2';"
                     "UPDATE transactions SET status = 'posted' WHERE id = '%3';"
                     "UPDATE transaction_lines SET account_id = '%4' WHERE transaction_id = '%3' "
                     "AND debit > 0;"
                     "DELETE FROM transactions WHERE id IN (SELECT id FROM transactions "
                     "WHERE transaction_date < %5);")
                     .arg(sale, other, draft, bank)
                     .arg(toStoredSeconds(at(2025, 3, 1))));
             return dbPath();
         }},
        {"entries dated at the ends of the calendar and beyond them",
         [&] {
             // 0000-12-31 23:00, 0001-01-01 00:00, 9999-12-31 23:59:59 and 10000-02-10.
             SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
             conn.executeScript(
                 QStringLiteral("UPDATE transactions SET transaction_date = -62135600400 WHERE id = '%1';"
                                "UPDATE transactions SET transaction_date = -62135596800 WHERE id = '%2';"
                                "UPDATE transactions SET transaction_date = 253402300799, status = 'posted' "
                                "WHERE id = '%3';")
                     .arg(sale, other, draft));
             db->execute(QStringLiteral("UPDATE transactions SET transaction_date = 253405756800 WHERE "
                                        "transaction_date = ?"),
                         {atNoon(2025, 3, 13)});
             return dbPath();
         }},
        {"an older backup restored",
         [&] {
             const QString backup = dir.filePath(QStringLiteral("older.tamvoria"));
             writeBackup(*db, backup, {});
             postedSale(55, at(2025, 3, 16, 10));
             db->close();
             replaceDatabaseFile(backup, dbPath());
             return dbPath();
         }},
        {"a data package imported",
         [&] {
             const QString package = dir.filePath(QStringLiteral("package.json"));
             DataTransferService::writeDataPackage(*db, package, std::nullopt);
             return imported(package);
         }},
        {"a database file imported",
         [&] {
             const QString file = dir.filePath(QStringLiteral("other-shop.db"));
             db->execute(QStringLiteral("VACUUM INTO ?"), {file});
             return imported(file);
         }},
        {"a file from before the kept sums",
         [&] {
             db->close();
             {
                 SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
                 for (const auto& t : keptPostedSumsTriggers())
                     conn.executeScript(QStringLiteral("DROP TRIGGER \"%1\"").arg(t.name));
                 conn.executeScript(
                     QStringLiteral("DROP TABLE posted_hour_sums; DROP TABLE posted_hour_sums_state; "
                                    "DROP TABLE posted_day_sums; DROP TABLE posted_month_sums;"));
                 // Written by a version that kept no sums.
                 conn.executeScript(
                     QStringLiteral("UPDATE transactions SET status = 'posted' WHERE id = '%1'").arg(draft));
             }
             return dbPath();
         },
         false},
        {"a file kept by hours alone, posted to by that wording",
         postedToByAnEarlierWording(Wording::hoursAlone)},
        {"a file kept by hours and days, posted to by that wording",
         postedToByAnEarlierWording(Wording::hoursAndDays)},
        {"an amount the sums cannot hold, by a plain connection",
         [&] {
             SqliteConnection conn(dbPath(), SqliteConnection::Mode::ReadWriteCreate);
             conn.executeScript(
                 QStringLiteral("UPDATE transaction_lines SET debit = 0.0625 WHERE transaction_id = '%1' AND "
                                "debit > 0; UPDATE transaction_lines SET credit = 0.0625 WHERE "
                                "transaction_id = '%1' AND credit > 0")
                     .arg(sale));
             return dbPath();
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        const QString path = c.change();
        {
            auto fresh = AppDatabase::forPath(path);
            expectAnswersAsSql(*fresh);
            EXPECT_EQ(scans(*fresh), c.fileVouches ? 0 : 1) << "a new handle reads the whole ledger only "
                                                               "when the file cannot vouch for its sums";
        }
        const FileSums sums = readFileSums(path);
        if (!c.keepable) {
            EXPECT_FALSE(sums.keptMonths.has_value()) << "sums it cannot hold are never offered";
            continue;
        }
        // Kept from here on: written back by the handle that read the ledger.
        ASSERT_TRUE(sums.keptMonths.has_value());
        EXPECT_FALSE(sums.recomputed.empty());
        EXPECT_TRUE(sums.keptHours == sums.recomputed);
        EXPECT_TRUE(sums.keptDays == daysOf(sums.recomputed));
        EXPECT_TRUE(*sums.keptMonths == monthsOf(sums.recomputed));
        auto next = AppDatabase::forPath(path);
        expectAnswersAsSql(*next);
        EXPECT_EQ(scans(*next), 0);
    }
}

// A file offered for restoring or importing may carry our triggers, to the
// letter, and no other: one changed by a word or a space is refused.
TEST_F(KeptPostedSumsTest, OnlyOurOwnTriggersPassTheInspection) {
    const QString backup = dir.filePath(QStringLiteral("own.tamvoria"));
    writeBackup(*db, backup, {});
    EXPECT_NO_THROW(readBackupInfo(backup));
    EXPECT_TRUE(DataTransferService::validateDatabaseFile(backup).isValid);

    const auto& ours = keptPostedSumsTriggers().front();
    QString changed = ours.sql;
    changed.replace(QStringLiteral("'posted'"), QStringLiteral("'draft'"));
    ASSERT_NE(changed, ours.sql);
    // Another meaning, or only another spacing.
    for (const QString& sql :
         {changed, QString(ours.sql).replace(QStringLiteral("BEGIN "), QStringLiteral("BEGIN  "))}) {
        const QString hostile = dir.filePath(QStringLiteral("hostile.tamvoria"));
        QFile::remove(hostile);
        ASSERT_TRUE(QFile::copy(backup, hostile));
        {
            SqliteConnection conn(hostile, SqliteConnection::Mode::ReadWriteCreate);
            conn.executeScript(QStringLiteral("DROP TRIGGER \"%1\"").arg(ours.name));
            conn.executeScript(sql);
        }
        EXPECT_THROW(readBackupInfo(hostile), BackupFormatError);
        EXPECT_FALSE(DataTransferService::validateDatabaseFile(hostile).isValid);
    }
    // Backups made before the days, or the months, were kept are still ours.
    for (const Wording wording : {Wording::hoursAlone, Wording::hoursAndDays}) {
        const QString earlier = dir.filePath(QStringLiteral("earlier-%1.tamvoria").arg(int(wording)));
        ASSERT_TRUE(QFile::copy(backup, earlier));
        {
            SqliteConnection conn(earlier, SqliteConnection::Mode::ReadWriteCreate);
            keptBy(conn, wording);
        }
        EXPECT_NO_THROW(readBackupInfo(earlier));
        EXPECT_TRUE(DataTransferService::validateDatabaseFile(earlier).isValid);
    }
}

// Files and backups made before the days, or the months, were kept hold the
// triggers of that time to the letter; a change to the wording they share with
// today's would have those files refused and read whole. The fingerprints are
// those of the triggers as such files hold them.
TEST(KeptPostedSumsWording, TheEarlierWordingsStayAsTheFilesHoldThem) {
    const std::vector<std::string> fingerprints = {
        "46314c694c5aee46ac47bb6b4c9bd8c31bbe46df98dc1831f52da7e7a9c61397",
        "b2dae0f2afea020c6563ea09974deb34fb4e654ea26e8577230994464067d35a"};
    const auto& earlier = earlierKeptPostedSumsWordings();
    ASSERT_EQ(earlier.size(), fingerprints.size());
    for (size_t w = 0; w < earlier.size(); ++w) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const auto& t : earlier[w])
            hash.addData((t.name + u'\n' + t.table + u'\n' + t.sql + u'\n').toUtf8());
        EXPECT_EQ(hash.result().toHex().toStdString(), fingerprints[w]) << "wording " << w;
        ASSERT_EQ(earlier[w].size(), keptPostedSumsTriggers().size());
        for (size_t i = 0; i < keptPostedSumsTriggers().size(); ++i)
            EXPECT_NE(earlier[w][i].sql, keptPostedSumsTriggers()[i].sql);
    }
}

} // namespace kept_posted_sums_tests
} // namespace tamvoria::test
