// The program itself (build/runner/pellwick) on a company of its own in a
// temporary home, ended by the signal a desktop sends at logout or shutdown
// (SIGTERM) and by Ctrl+C in a terminal (SIGINT): it closes as when its
// window is closed, leaving the company file whole and without the log or
// its index beside it.
#include "app_test_support.h"
#include "connection/native/sqlite_connection.h"
#include "core/clock.h"
#include "core/platform/ini_preference_store.h"
#include "core/services/backup_service.h"
#include "core/services/offline_auth_service.h"
#include "database/app_database.h"
#include "tables/tenants.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <csignal>

namespace tamvoria::test {
namespace quit_signal_tests {

// How long the program may take to show its dashboard on a loaded machine:
// a bound on a start, not a wait for something that may never come.
constexpr int kStartLimitMs = 120 * 1000;
constexpr int kCloseLimitMs = 60 * 1000;

class QuitSignalTest : public ::testing::Test {
  protected:
    QString companyFile() const { return home.filePath(QStringLiteral("Documents/pellwick.db")); }

    // The company "Noor" with a finished set-up on this home's device, its
    // daily backup already written today.
    void setUpCompany() {
        ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Documents"))));
        IniPreferenceStore prefs(home.filePath(QStringLiteral(".config/Tamvoria/preferences.ini")));
        PlainPinHashing hashing;
        OfflineAuthService accounts(prefs, systemClock(), hashing);
        ASSERT_TRUE(accounts.initialize());
        accounts.completeSetup({.companyName = QStringLiteral("Noor"), .ownerName = QStringLiteral("أحمد")});
        const QString id = accounts.currentTenant()->id;
        auto db = AppDatabase::forPath(companyFile());
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, id)
                           .set(&Tenant::companyName, QStringLiteral("Noor"))
                           .set(&Tenant::createdAt, QDateTime::currentDateTime())
                           .set(&Tenant::updatedAt, QDateTime::currentDateTime()));
        db->close();
        accounts.syncTenantFromDatabase(QStringLiteral("Noor"), std::nullopt, QStringLiteral("SDG"), id);
        prefs.setString(QString::fromLatin1(backup_keys::lastAutoAt),
                        QDateTime::currentDateTime().toString(Qt::ISODateWithMs));
    }

    // Starts the program and waits until its dashboard is painted.
    bool startUntilTheDashboard(QProcess& program) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        for (const auto& [name, folder] : {std::pair{"XDG_CONFIG_HOME", ".config"},
                                           std::pair{"XDG_DATA_HOME", ".local/share"},
                                           std::pair{"XDG_CACHE_HOME", ".cache"},
                                           std::pair{"XDG_STATE_HOME", ".local/state"},
                                           std::pair{"XDG_RUNTIME_DIR", "runtime"},
                                           std::pair{"TMPDIR", "tmp"}}) {
            QDir().mkpath(home.filePath(QString::fromLatin1(folder)));
            env.insert(QString::fromLatin1(name), home.filePath(QString::fromLatin1(folder)));
        }
        QFile::setPermissions(home.filePath(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TAMVORIA_STARTUP_MARKS"), QStringLiteral("1"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::SeparateChannels);
        program.setStandardErrorFile(home.filePath(QStringLiteral("stderr.txt")));
        program.start(QStringLiteral(TAMVORIA_PELLWICK), {});
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < kStartLimitMs) {
            if (!program.canReadLine() && !program.waitForReadyRead(100) &&
                program.state() == QProcess::NotRunning)
                return false;
            while (program.canReadLine())
                if (program.readLine().trimmed() == "tamvoria-startup dashboard")
                    return true;
        }
        return false;
    }

    QTemporaryDir dir{tempRoot()};
    QDir home{dir.path()};
};

TEST_F(QuitSignalTest, EndingOnASignalLeavesTheCompanyFileWholeWithoutSideFiles) {
    setUpCompany();
    for (const auto& [name, signal] : {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT}}) {
        SCOPED_TRACE(name);
        QProcess program;
        ASSERT_TRUE(startUntilTheDashboard(program)) << fileBytes(home.filePath(QStringLiteral("stderr.txt"))).toStdString();
        // The open company keeps its log beside the file.
        ASSERT_TRUE(QFileInfo::exists(companyFile() + QStringLiteral("-wal")));
        ASSERT_EQ(::kill(pid_t(program.processId()), signal), 0);
        ASSERT_TRUE(program.waitForFinished(kCloseLimitMs));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0);
        for (const char* side : {"-wal", "-shm", "-journal"})
            EXPECT_FALSE(QFileInfo::exists(companyFile() + QString::fromLatin1(side))) << side;
        SqliteConnection file(companyFile(), SqliteConnection::Mode::ReadOnly);
        EXPECT_EQ(file.select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(), QStringLiteral("ok"));
        EXPECT_EQ(file.select(QStringLiteral("SELECT company_name FROM tenants")).at(0).at(0).toText(),
                  QStringLiteral("Noor"));
    }
}

} // namespace quit_signal_tests
} // namespace tamvoria::test
