// Shared fixtures of the data tests: a fresh database file per test in a
// temporary folder, and an integrity check at the end of mutating tests.
#pragma once

#include "database/app_database.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace tamvoria::test {

// Database files live in memory-backed storage when there is one: commits there
// cost no disk flush, and every test starts from a fresh file.
inline QString tempRoot() {
    return QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/tamvoria-test-XXXXXX")
                                                     : QDir::tempPath() + QStringLiteral("/tamvoria-test-XXXXXX");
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
