// The daily automatic backup on its own thread: sales made while it copies
// commit at once and the backup opens whole; quitting during the copy leaves
// nothing behind and the next start backs up.
#include "backup_test_support.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/auto_backup_run.h"
#include "core/services/backup_service.h"
#include "ledger_fixture.h"

#include <QDir>
#include <QTest>

#include <thread>

namespace tamvoria::test {
namespace auto_backup_run_tests {

class AutoBackupRunTest : public DbTest {
  protected:
    void SetUp() override {
        DbTest::SetUp();
        backups.emplace(*db, prefs, clock);
        ledger.emplace(*db);
        cash = ledger->account(QStringLiteral("1100"), QStringLiteral("asset"));
        sales = ledger->account(QStringLiteral("4000"), QStringLiteral("revenue"));
        for (int i = 0; i < 200; ++i)
            sell();
    }
    void sell() {
        const double amount = 5.0 + (++sold % 40);
        db->transaction([&] {
            ledger->entry(atNoon(2025, 3, 1), QStringLiteral("posted"), {{cash, amount, 0.0}, {sales, 0.0, amount}});
        });
    }
    QStringList autoFiles() const {
        return QDir(QDir(ScopedHome::documents()).filePath(QStringLiteral("tamvoria_backups")))
            .entryList(QDir::Files | QDir::Hidden);
    }
    static std::optional<QString> resultOf(AutoBackupRun& run) {
        run.future().waitForFinished();
        return run.future().result();
    }

    ScopedHome home;
    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 3, 1, 14, 5, 9)};
    std::optional<BackupService> backups;
    std::optional<LedgerFixture> ledger;
    QString cash, sales;
    int sold = 0;
};

TEST_F(AutoBackupRunTest, SalesMadeWhileTheBackupCopiesCommitAtOnceAndTheBackupOpensWhole) {
    bool soldDuringTheCopy = false;
    AutoBackupRun run(
        [&](const BackupCopyProgress& progress) {
            return backups->runAutoBackupIfDue({.progress = [&](double done) {
                // The copy holds its snapshot of the file: a sale now commits
                // beside it. The copy waits on this step, so a sale held until
                // the copy ends would be held until its lock wait ran out, and fail.
                if (!soldDuringTheCopy) {
                    sell();
                    soldDuringTheCopy = true;
                }
                return progress(done);
            }});
        },
        nullptr);
    const std::optional<QString> written = resultOf(run);
    ASSERT_TRUE(written.has_value());
    EXPECT_TRUE(soldDuringTheCopy);
    EXPECT_EQ(autoFiles(), QStringList{QFileInfo(*written).fileName()});
    EXPECT_EQ(prefs.getString(QString::fromLatin1(backup_keys::lastAutoAt)), QStringLiteral("2025-03-01T14:05:09.000"));
    EXPECT_FALSE(AutoBackupActivity::instance().percent().has_value());

    EXPECT_EQ(BackupService::inspect(*written).meta["format"], 1);
    SqliteConnection copy(*written, SqliteConnection::Mode::ReadOnly);
    EXPECT_EQ(copy.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));
    EXPECT_EQ(copy.select(QStringLiteral("SELECT count(*) FROM transaction_lines")).at(0).at(0).toInt(), 2 * 200);
    EXPECT_EQ(copy.select(QStringLiteral("SELECT total(debit) - total(credit) FROM transaction_lines")).at(0).at(0).toReal(),
              0.0);
    EXPECT_EQ(db->select(QStringLiteral("SELECT count(*) FROM transactions")).at(0).at(0).toInt(), 201);
}

TEST_F(AutoBackupRunTest, QuittingDuringTheCopyLeavesNothingAndTheNextStartBacksUp) {
    std::atomic<bool> copying{false};
    {
        AutoBackupRun run(
            [&](const BackupCopyProgress& progress) {
                return backups->runAutoBackupIfDue({.progress = [&](double done) {
                    copying = true;
                    // Held at its first step until the run is told to stop.
                    while (progress(done))
                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    return false;
                }});
            },
            nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return copying.load(); }, 5000));
        EXPECT_EQ(AutoBackupActivity::instance().percent(), 0);
        // Quitting: the run goes, with the copy unfinished.
    }
    EXPECT_TRUE(autoFiles().isEmpty()) << autoFiles().join(u' ').toStdString();
    EXPECT_FALSE(prefs.getString(QString::fromLatin1(backup_keys::lastAutoAt)).has_value());
    EXPECT_FALSE(AutoBackupActivity::instance().percent().has_value());
    sell(); // the copy let go of the file

    AutoBackupRun next([&](const BackupCopyProgress& progress) { return backups->runAutoBackupIfDue({.progress = progress}); },
                       nullptr);
    const std::optional<QString> written = resultOf(next);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(autoFiles(), QStringList{QFileInfo(*written).fileName()});
}

} // namespace auto_backup_run_tests
} // namespace tamvoria::test
