// Shared fixtures of the data tests: a fresh database file per test in a
// temporary folder, an integrity check at the end of mutating tests, and the
// journal entries the postings leave, read back.
#pragma once

#include "database/app_database.h"
#include "database/database_errors.h"
#include "tables/row_support.h"
#include "tables/transactions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <tuple>
#include <vector>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace tamvoria::test {

// Database files live in memory-backed storage when there is one: commits there
// cost no disk flush, and every test starts from a fresh file.
inline QString tempRoot() {
    return QDir(QStringLiteral("/dev/shm")).exists()
               ? QStringLiteral("/dev/shm/tamvoria-test-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/tamvoria-test-XXXXXX");
}

// A file's whole content; empty when it cannot be read.
inline QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A local date and time.
inline QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

// A moment given as Unix seconds.
inline QDateTime atSecs(qint64 secs) {
    return QDateTime::fromSecsSinceEpoch(secs);
}

// The message of a failed insert (or update) check of a change set, or empty when it passes.
inline QString checkMessage(const ChangeSet& cs, bool isInsert = true) {
    try {
        cs.schema().checkIntegrity(cs.entries(), isInsert, [&] { return cs.toText(); });
    } catch (const InvalidDataError& e) {
        return e.message();
    }
    return {};
}

// Field names that an insert of nothing at all reports as required, in order.
inline QStringList requiredFields(const TableSchema& schema) {
    const QString marker = QStringLiteral(": This value was required, but isn't present");
    QStringList fields;
    for (const QString& line : checkMessage(ChangeSet(schema)).split(u'\n'))
        if (line.startsWith(QStringLiteral("• ")) && line.endsWith(marker))
            fields << line.mid(2, line.size() - 2 - marker.size());
    return fields;
}

class DbTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = AppDatabase::forPath(dbPath());
    }
    void TearDown() override {
        if (db && checkIntegrityAtEnd) {
            const auto rows = db->select(QStringLiteral("PRAGMA integrity_check"));
            EXPECT_EQ(rows.at(0).at(0).toText(), QStringLiteral("ok"));
        }
        db.reset();
    }
    QString dbPath() const { return dir.filePath(QStringLiteral("pellwick.db")); }
    // Delivers queued signals such as tablesChanged.
    static void processEvents() { QCoreApplication::processEvents(); }

    // A journal entry that exists, by id.
    Transaction entry(const QString& id) const {
        return *db->transactions().selectOne(QStringLiteral("WHERE id = ?"), {id});
    }
    // An entry's lines as (account code, debit, credit), in line order.
    std::vector<std::tuple<QString, double, double>> linesOf(const QString& entryId) const {
        std::vector<std::tuple<QString, double, double>> out;
        for (const auto& r :
             db->select(QStringLiteral("SELECT a.code, l.debit, l.credit FROM transaction_lines l "
                                       "JOIN accounts a ON a.id = l.account_id "
                                       "WHERE l.transaction_id = ? ORDER BY l.line_order"),
                        {entryId}))
            out.emplace_back(r.at(0).toText(), r.at(1).toReal(), r.at(2).toReal());
        return out;
    }

    QTemporaryDir dir{tempRoot()};
    std::unique_ptr<AppDatabase> db;
    bool checkIntegrityAtEnd = true;
};

// Switches the process time zone for one scope.
class ScopedTimeZone {
  public:
    explicit ScopedTimeZone(const char* tz) : _old(std::getenv("TZ") ? std::getenv("TZ") : "") {
        setenv("TZ", tz, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        setenv("TZ", _old.c_str(), 1);
        tzset();
    }

  private:
    std::string _old;
};

} // namespace tamvoria::test
