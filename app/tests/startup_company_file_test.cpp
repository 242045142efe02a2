// Start-up over the company file itself, against real files in a temporary
// home: a file that is gone while the account says set-up is done (each of
// the three answers), a file or folder that cannot be written, the leftovers
// of a killed backup or restore, and the version the backups record.
#include "app_test_support.h"
#include "connection/native/sqlite_connection.h"
#include "backup_test_support.h"
#include "core/clock.h"
#include "core/platform/memory_preference_store.h"
#include "core/services/backup_leftovers.h"
#include "core/services/backup_service.h"
#include "core/services/company_file_recovery.h"
#include "core/services/offline_auth_service.h"
#include "core/services/pending_database_restore_service.h"
#include "database/app_database.h"
#include "main/app_identity.h"
#include "main/startup.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/shell/main_shell.h"
#include "tables/cash_shifts.h"
#include "tables/employees.h"
#include "tables/tenants.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tamvoria::test {
namespace startup_company_file_tests {

class StartupCompanyFileTest : public ::testing::Test {
  protected:
    QString dbPath() const { return QDir(ScopedHome::documents()).filePath(QStringLiteral("pellwick.db")); }

    StartupServices services() {
        return StartupServices{
            .prefs = prefs,
            .clock = clock,
            .accounts = accounts,
            .openDatabase =
                [this] {
                    calls << QStringLiteral("database");
                    return AppDatabase::forPath(dbPath());
                },
            .initializeConfig = {},
            .loadViewerMode = [this] { return viewer; },
            .applyPendingRestore =
                [this] {
                    calls << QStringLiteral("restore");
                    return false;
                },
            .initializeCloud = [this] { calls << QStringLiteral("cloud"); },
            .companyFile = dbPath(),
            .removeRestoreLeftovers = [this] { removeRestoreLeftovers(dbPath()); },
            .checkCompanyFile =
                [this](const QString& file, bool everyPage) {
                    everyPageAsked.push_back(everyPage);
                    return lookAtCompanyFile(file, everyPage);
                },
            .resolveMissingCompanyFile =
                [this](const QString& file, CompanyFileProblem problem) {
                    asked << file;
                    problems.push_back(problem);
                    return answer(file);
                },
        };
    }

    // A finished set-up of the company "Noor".
    QString setUpAccount() {
        EXPECT_TRUE(accounts.initialize());
        accounts.completeSetup(
            SetupRequest{.companyName = QStringLiteral("Noor"), .ownerName = QStringLiteral("أحمد")});
        return accounts.currentTenant()->id;
    }

    // A company file of `tenantId` with its row, at `path`.
    void makeCompanyFile(const QString& path, const QString& tenantId, const QString& name) {
        auto db = AppDatabase::forPath(path);
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, tenantId)
                           .set(&Tenant::companyName, name)
                           .set(&Tenant::createdAt, clock.now())
                           .set(&Tenant::updatedAt, clock.now()));
        db->close();
    }

    // The automatic backup of a company file holding `tenantId`, written by a
    // device whose account names that company (this device's for its own id).
    QString autoBackupOf(const QString& tenantId, const QString& name) {
        const QString source = home.dir.filePath(QStringLiteral("source-") + name + QStringLiteral(".db"));
        makeCompanyFile(source, tenantId, name);
        MemoryPreferenceStore devicePrefs;
        for (const QString& key : prefs.keys())
            devicePrefs.setValue(key, *prefs.value(key));
        if (!accounts.currentTenant() || accounts.currentTenant()->id != tenantId)
            devicePrefs.setString(QString::fromLatin1(account_keys::tenantData),
                                  QStringLiteral(R"({"id":"%1","name":"%2"})").arg(tenantId, name));
        auto db = AppDatabase::forPath(source);
        const auto path =
            BackupService(*db, devicePrefs, clock).runAutoBackupIfDue(AutoBackupOptions{.force = true});
        db->close();
        clock.advanceSecs(60);
        return path.value_or(QString());
    }

    // The company file as a kill during the day's sales leaves it: its log
    // holds the last sales, the file alone does not. With `damaged`, a page
    // deep in the file (the last of a table written the day before, read by
    // no look at first pages) is overwritten too.
    void leaveKilledCompanyFile(const QString& tenantId, bool damaged) {
        const QString till = home.dir.filePath(QStringLiteral("till.db"));
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(till + QString::fromLatin1(suffix));
        makeCompanyFile(till, tenantId, QStringLiteral("Noor"));
        {
            SqliteConnection yesterday(till, SqliteConnection::Mode::ReadWrite);
            yesterday.executeScript(QStringLiteral(
                "CREATE TABLE notes (n TEXT); WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k "
                "WHERE i < 400) INSERT INTO notes SELECT printf('%0500d', i) FROM k"));
        }
        QDir().mkpath(QFileInfo(dbPath()).absolutePath());
        auto db = AppDatabase::forPath(till);
        for (int i = 0; i < 20; ++i)
            db->transaction([&] { db->setSetting(QStringLiteral("sale-%1").arg(i), QStringLiteral("x")); });
        for (const char* suffix : {"", "-wal"}) {
            QFile::remove(dbPath() + QString::fromLatin1(suffix));
            ASSERT_TRUE(QFile::copy(till + QString::fromLatin1(suffix), dbPath() + QString::fromLatin1(suffix)));
        }
        db->close();
        ASSERT_GT(QFileInfo(dbPath() + QStringLiteral("-wal")).size(), 0);
        if (damaged) {
            QByteArray bytes = readBytes(dbPath());
            bytes.replace(bytes.size() - 4096, 4096, QByteArray(4096, '\x5a'));
            writeBytes(dbPath(), bytes);
        }
    }

    std::vector<Tenant> tenants() {
        auto db = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
        auto rows = db->tenants().select();
        db->close();
        return rows;
    }

    ScopedHome home;
    MemoryPreferenceStore prefs;
    FixedClock clock{at(2025, 5, 4, 10, 30)};
    PlainPinHashing hashing;
    OfflineAuthService accounts{prefs, clock, hashing};
    bool viewer = false;
    QStringList calls;
    QStringList asked;
    std::vector<CompanyFileProblem> problems;
    std::vector<bool> everyPageAsked; // what each look before the window was asked for
    std::function<MissingCompanyFileAnswer(const QString&)> answer = [](const QString&) {
        return MissingCompanyFileAnswer::quit;
    };
    // The owner's answer that restores the newest copy of the company.
    std::function<MissingCompanyFileAnswer(const QString&)> restoreTheNewestCopy() {
        return [this](const QString& file) {
            const auto copies =
                listCompanyCopies(file, BackupService::autoBackupDirectoryPath(), accounts.currentTenant()->id);
            restoreMissingCompanyFile(file, copies.at(0).path, prefs, clock);
            return MissingCompanyFileAnswer::restored;
        };
    }
};

TEST_F(StartupCompanyFileTest, AMissingFileIsNeverReplacedByAnEmptyOne) {
    setUpAccount();
    LogCapture log;
    const StartupOutcome outcome = runStartupSteps(services());
    EXPECT_EQ(asked, QStringList{dbPath()});
    EXPECT_TRUE(outcome.quit);
    EXPECT_TRUE(calls.isEmpty()) << calls.join(u',').toStdString();
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
    EXPECT_TRUE(accounts.isSetupComplete()) << "quitting keeps the account for the next start";

    // A question that cannot be asked ends the start-up the same way.
    answer = [](const QString&) -> MissingCompanyFileAnswer {
        throw AppException(QStringLiteral("no screen"));
    };
    EXPECT_TRUE(runStartupSteps(services()).quit);
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
}

TEST_F(StartupCompanyFileTest, StartingOverClearsTheAccountAndGoesOn) {
    setUpAccount();
    answer = [this](const QString&) {
        accounts.deleteAccount();
        return MissingCompanyFileAnswer::startOver;
    };
    const StartupOutcome outcome = runStartupSteps(services());
    EXPECT_FALSE(outcome.quit);
    EXPECT_EQ(calls, (QStringList{"database", "restore", "cloud"}));
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(account_keys::setupComplete)));
    EXPECT_FALSE(QFileInfo::exists(dbPath())) << "the setup wizard makes the new company";
}

TEST_F(StartupCompanyFileTest, TheNewestBackupOfTheCompanyComesBack) {
    const QString id = setUpAccount();
    autoBackupOf(QStringLiteral("another-company"), QStringLiteral("Other"));
    const QString older = autoBackupOf(id, QStringLiteral("Noor-old"));
    const QString newest = autoBackupOf(id, QStringLiteral("Noor"));
    autoBackupOf(QStringLiteral("another-company"), QStringLiteral("Other-new"));
    // The file times decide "newest": the copies of one test run share a second.
    QFile(older).setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime);

    const auto found = findNewestCompanyBackup(BackupService::autoBackupDirectoryPath(), id);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, newest);
    prefs.setString(QStringLiteral("app_locale"), QStringLiteral("en")); // replaced by the backup's own

    answer = [this](const QString& file) {
        const auto backup =
            findNewestCompanyBackup(BackupService::autoBackupDirectoryPath(), accounts.currentTenant()->id);
        restoreMissingCompanyFile(file, backup->path, prefs, clock);
        return MissingCompanyFileAnswer::restored;
    };
    const StartupOutcome outcome = runStartupSteps(services());
    EXPECT_FALSE(outcome.quit);
    EXPECT_EQ(calls, (QStringList{"database", "restore", "cloud"}));
    const auto rows = tenants();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].companyName, QStringLiteral("Noor"));
    EXPECT_FALSE(prefs.contains(QStringLiteral("app_locale")));
    EXPECT_TRUE(QFileInfo::exists(newest)) << "the backup itself stays";
    EXPECT_EQ(QDir(QFileInfo(dbPath()).absolutePath()).entryList({QStringLiteral("*.restoring")}).size(), 0);
}

TEST_F(StartupCompanyFileTest, OnlyAFinishedSetupWithoutFileOrPendingRestoreAsks) {
    // A new device: nothing to ask about.
    runStartupSteps(services());
    EXPECT_TRUE(asked.isEmpty());

    // A pending restore brings the file back by itself.
    setUpAccount();
    QDir().mkpath(QFileInfo(dbPath()).absolutePath());
    QFile pending(PendingDatabaseRestoreService::pendingPath(dbPath()));
    ASSERT_TRUE(pending.open(QIODevice::WriteOnly));
    pending.close();
    runStartupSteps(services());
    EXPECT_TRUE(asked.isEmpty());
    QFile::remove(pending.fileName());

    // A viewer's file comes from the shop's backups: its own banner deals with it.
    viewer = true;
    runStartupSteps(services());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(StartupCompanyFileTest, AFileThatCannotBeWrittenOpensReadOnlyAndIsNotTouched) {
    const QString id = setUpAccount();
    QDir().mkpath(QFileInfo(dbPath()).absolutePath());
    const struct {
        const char* what;
        QFileDevice::Permissions file;
        QFileDevice::Permissions folder;
        DatabaseFileAccess expected;
    } cases[] = {
        {"file", QFileDevice::ReadOwner,
         QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner,
         DatabaseFileAccess::readOnlyFile},
        {"folder", QFileDevice::ReadOwner | QFileDevice::WriteOwner,
         QFileDevice::ReadOwner | QFileDevice::ExeOwner, DatabaseFileAccess::readOnlyFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = QFileInfo(dbPath()).absolutePath();
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(dbPath());
        // A company file without its row: a writable one would get the row now.
        auto made = AppDatabase::forPath(dbPath());
        made->select(QStringLiteral("SELECT 1"));
        made->close();
        QFile::setPermissions(dbPath(), c.file);
        QFile::setPermissions(folder, c.folder);
        const QDateTime modified = QFileInfo(dbPath()).lastModified();
        calls.clear();
        const StartupOutcome outcome = runStartupSteps(services());
        EXPECT_EQ(outcome.companyFileAccess, c.expected);
        EXPECT_FALSE(calls.contains(QStringLiteral("database"))) << "no company row is written";
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(QFileInfo(dbPath()).lastModified(), modified);
        EXPECT_TRUE(tenants().empty());
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    Q_UNUSED(id);
}

TEST_F(StartupCompanyFileTest, LeftoversOfAKilledBackupOrRestoreGoAtTheNextStartAndRestore) {
    const QString id = setUpAccount();
    makeCompanyFile(dbPath(), id, QStringLiteral("Noor"));
    const QString backup = autoBackupOf(id, QStringLiteral("Noor"));
    const QString autoFolder = BackupService::autoBackupDirectoryPath();
    const QString safetyFolder = QDir(QFileInfo(dbPath()).absolutePath()).filePath(QStringLiteral("backups"));
    QDir().mkpath(safetyFolder);
    const auto touch = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("x");
    };
    const auto plantLeftovers = [&] {
        const QString partial =
            QDir(autoFolder)
                .filePath(
                    QStringLiteral("tamvoria_2025-05-04_10-30-00_before_restore.tamvoria.partial-1a2b3c4d"));
        touch(partial);
        touch(partial + QStringLiteral("-journal"));
        touch(QDir(safetyFolder)
                  .filePath(QStringLiteral("tamvoria_pre_restore_startup_2025.db.partial-9f8e7d6c")));
        touch(dbPath() + QStringLiteral(".restoring"));
    };
    const QString notOurs = QDir(autoFolder).filePath(QStringLiteral("notes.partial.txt"));
    touch(notOurs);
    const auto leftovers = [&] {
        return QDir(autoFolder).entryList({QStringLiteral("*partial-*")}).size() +
               QDir(safetyFolder).entryList({QStringLiteral("*partial-*")}).size() +
               int(QFileInfo::exists(dbPath() + QStringLiteral(".restoring")));
    };

    plantLeftovers();
    ASSERT_EQ(leftovers(), 4);
    runStartupSteps(services());
    EXPECT_EQ(leftovers(), 0);
    EXPECT_TRUE(QFileInfo::exists(backup));
    EXPECT_TRUE(QFileInfo::exists(notOurs));
    EXPECT_EQ(tenants().size(), 1u);

    plantLeftovers();
    auto db = AppDatabase::forPath(dbPath());
    BackupService(*db, prefs, clock).restore(BackupService::inspect(backup));
    EXPECT_EQ(leftovers(), 0);
}

// A company file that is there but holds nothing SQLite can use, on a
// device whose set-up is done: asked about like a missing one, and kept
// byte for byte until the user has answered; set aside, never overwritten.
TEST_F(StartupCompanyFileTest, AnEmptyOrBrokenCompanyFileIsAskedAboutAndKeptAside) {
    const QString id = setUpAccount();
    const QString backup = autoBackupOf(id, QStringLiteral("Noor"));
    // A sound file whose second page (the first table's) is overwritten.
    const QString sound = home.dir.filePath(QStringLiteral("sound.db"));
    makeCompanyFile(sound, id, QStringLiteral("Noor"));
    QByteArray damaged = readBytes(sound);
    ASSERT_GT(damaged.size(), 3 * 4096);
    damaged.replace(4096, 4096, QByteArray(4096, '\x5a'));
    const struct {
        const char* what;
        QByteArray bytes;
        CompanyFileProblem expected;
    } cases[] = {
        {"empty", QByteArray(), CompanyFileProblem::empty},
        {"not a database", QByteArray("invoice list, typed by hand\n").repeated(200),
         CompanyFileProblem::notADatabase},
        {"damaged", damaged, CompanyFileProblem::damaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : QDir(QFileInfo(dbPath()).absolutePath()).entryList({QStringLiteral("pellwick*")}))
            QFile::remove(QDir(QFileInfo(dbPath()).absolutePath()).filePath(f));
        writeBytes(dbPath(), c.bytes);
        EXPECT_EQ(companyFileProblem(dbPath()), c.expected);

        // Quitting leaves the file exactly as it was, for the next start.
        asked.clear();
        problems.clear();
        calls.clear();
        answer = [](const QString&) { return MissingCompanyFileAnswer::quit; };
        EXPECT_TRUE(runStartupSteps(services()).quit);
        EXPECT_EQ(asked, QStringList{dbPath()});
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], c.expected);
        EXPECT_TRUE(calls.isEmpty()) << "no handle opened the file: " << calls.join(u',').toStdString();
        EXPECT_EQ(readBytes(dbPath()), c.bytes);
        EXPECT_TRUE(accounts.isSetupComplete());

        // Restoring puts the copy in place and keeps the broken file beside it.
        answer = restoreTheNewestCopy();
        EXPECT_FALSE(runStartupSteps(services()).quit);
        const auto rows = tenants();
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].companyName, QStringLiteral("Noor"));
        {
            auto restored = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
            EXPECT_EQ(restored->select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
                      QStringLiteral("ok"));
            restored->close();
        }
        const QString aside = QDir(QFileInfo(dbPath()).absolutePath())
                                  .filePath(QStringLiteral("pellwick_broken_2025-05-04T10-31-00.db"));
        EXPECT_EQ(readBytes(aside), c.bytes);
        EXPECT_TRUE(QFileInfo::exists(backup));
        QFile::remove(aside);
    }
}

// A folder standing where the company file should be is met as a broken
// file is: asked about with the copies, left as it was on quitting, and on a
// restore renamed aside whole, with everything the user kept in it.
TEST_F(StartupCompanyFileTest, AFolderInTheCompanyFilesPlaceIsAskedAboutAndRenamedAsideWhole) {
    const QString id = setUpAccount();
    autoBackupOf(id, QStringLiteral("Noor"));
    ASSERT_TRUE(QDir().mkpath(dbPath()));
    const QByteArray kept("the owner's notes\n");
    writeBytes(QDir(dbPath()).filePath(QStringLiteral("notes.txt")), kept);
    EXPECT_EQ(companyFileProblem(dbPath()), CompanyFileProblem::notADatabase);

    answer = [](const QString&) { return MissingCompanyFileAnswer::quit; };
    EXPECT_TRUE(runStartupSteps(services()).quit);
    EXPECT_EQ(problems, std::vector<CompanyFileProblem>{CompanyFileProblem::notADatabase});
    EXPECT_TRUE(calls.isEmpty()) << "no handle opened the file: " << calls.join(u',').toStdString();
    EXPECT_EQ(readBytes(QDir(dbPath()).filePath(QStringLiteral("notes.txt"))), kept);

    answer = restoreTheNewestCopy();
    EXPECT_FALSE(runStartupSteps(services()).quit);
    ASSERT_EQ(tenants().size(), 1u);
    EXPECT_EQ(tenants()[0].companyName, QStringLiteral("Noor"));
    const QString aside = QDir(QFileInfo(dbPath()).absolutePath())
                              .filePath(QStringLiteral("pellwick_broken_2025-05-04T10-31-00.db"));
    EXPECT_EQ(readBytes(QDir(aside).filePath(QStringLiteral("notes.txt"))), kept);
}

// A file set aside keeps what belongs to it: a log or journal that holds
// changes goes with it under its new name, one that holds nothing (as the
// look at a damaged file leaves it) and the shared-memory index do not stay
// beside either name.
TEST_F(StartupCompanyFileTest, ABrokenFileIsSetAsideWithTheSideFilesThatHoldSomething) {
    const QString folder = QFileInfo(dbPath()).absolutePath();
    QDir().mkpath(folder);
    const QByteArray frames = QByteArray("\x37\x7f\x06\x82", 4) + QByteArray(4096 + 28, '\x01');
    const struct {
        const char* what;
        std::vector<std::pair<const char*, QByteArray>> sides;
        QStringList keptAside; // the side files beside the copy
    } cases[] = {
        {"none", {}, {}},
        {"an empty log", {{"-wal", QByteArray()}, {"-shm", QByteArray(32768, '\0')}}, {}},
        {"a log of its header alone", {{"-wal", frames.left(32)}, {"-shm", QByteArray(32768, '\0')}}, {}},
        {"a log with commits", {{"-wal", frames}, {"-shm", QByteArray(32768, '\0')}}, {"-wal"}},
        {"an empty journal", {{"-journal", QByteArray()}}, {}},
        {"a journal to roll back", {{"-journal", QByteArray(512, '\x02')}}, {"-journal"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : QDir(folder).entryList({QStringLiteral("pellwick*")}))
            QFile::remove(QDir(folder).filePath(f));
        writeBytes(dbPath(), QByteArray("not a database\n").repeated(100));
        for (const auto& [suffix, bytes] : c.sides)
            writeBytes(dbPath() + QString::fromLatin1(suffix), bytes);
        const QString aside = setAsideCompanyFile(dbPath(), clock);
        EXPECT_EQ(readBytes(aside), QByteArray("not a database\n").repeated(100));
        QStringList expected{QFileInfo(aside).fileName()};
        for (const QString& suffix : c.keptAside)
            expected << QFileInfo(aside).fileName() + suffix;
        QStringList found = QDir(folder).entryList({QStringLiteral("pellwick*")}, QDir::Files);
        found.sort();
        expected.sort();
        EXPECT_EQ(found, expected);
        for (const auto& [suffix, bytes] : c.sides)
            if (c.keptAside.contains(QString::fromLatin1(suffix)))
                EXPECT_EQ(readBytes(aside + QString::fromLatin1(suffix)), bytes) << suffix;
    }
    // As the look at a damaged file of a company leaves its folder.
    for (const QString& f : QDir(folder).entryList({QStringLiteral("pellwick*")}))
        QFile::remove(QDir(folder).filePath(f));
    makeCompanyFile(dbPath(), QStringLiteral("t1"), QStringLiteral("Noor"));
    QByteArray damaged = readBytes(dbPath());
    damaged.replace(4096, 4096, QByteArray(4096, '\x5a'));
    writeBytes(dbPath(), damaged);
    ASSERT_EQ(companyFileProblem(dbPath()), CompanyFileProblem::damaged);
    const QString aside = setAsideCompanyFile(dbPath(), clock);
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("pellwick*")}, QDir::Files),
              QStringList{QFileInfo(aside).fileName()});
}

// A kill leaves the log beside the file: the file opens at once, as after any
// crash SQLite takes the log back in, and the check of every page runs behind
// the window on the company's open file. Its verdict is acted on: a sound file
// owes nothing more; a damaged one ends the application after saying so, and
// the next start checks every page before the window and asks the owner.
TEST_F(StartupCompanyFileTest, AFileAKillLeftWithItsLogOpensAtOnceAndItsPagesAreCheckedBehindTheWindow) {
    const QString id = setUpAccount();
    const QString key = QString::fromLatin1(companyFileCheckKey);
    std::vector<int> exits;
    const auto previousExit = setExitApplicationHandler([&exits](int code) { exits.push_back(code); });
    const struct {
        const char* what;
        bool damaged;
    } cases[] = {{"sound", false}, {"a deep page overwritten", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        prefs.remove(key);
        everyPageAsked.clear();
        asked.clear();
        problems.clear();
        exits.clear();
        leaveKilledCompanyFile(id, c.damaged);

        // The first look reads no more than each table's first page.
        const StartupOutcome started = runStartupSteps(services());
        EXPECT_FALSE(started.quit);
        EXPECT_TRUE(started.everyPageCheckOwed);
        EXPECT_EQ(everyPageAsked, std::vector<bool>{false});
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(prefs.getString(key), QString::fromLatin1(checkAfterWindow));

        // Behind the window, beside the company's handle on the log. A check
        // cut short by quitting gives no verdict, whatever it walked.
        auto company = AppDatabase::forPath(dbPath());
        ASSERT_TRUE(company->getCurrentTenant());
        CompanyFileCheckStop quit;
        quit.stop();
        EXPECT_EQ(checkEveryPageOfCompanyFile(dbPath(), quit), std::nullopt);
        const auto verdict = CompanyFileCheckRun(dbPath()).future().result();
        ASSERT_TRUE(verdict.has_value());
        EXPECT_EQ(*verdict, c.damaged ? CompanyFileProblem::damaged : CompanyFileProblem::none);
        QWidget window;
        main_shell_detail::actOnCompanyFileCheck(*verdict, prefs, &window,
                                                 c.damaged ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        QCoreApplication::processEvents();
        QWidget* told = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QStringLiteral("damagedCompanyFileDialog") && w->isVisible())
                told = w;
        EXPECT_EQ(told != nullptr, c.damaged);
        if (told) {
            auto* close = told->findChild<QPushButton*>(QStringLiteral("closeAppButton"));
            ASSERT_NE(close, nullptr);
            EXPECT_EQ(close->text(), QStringLiteral("Close app"));
            EXPECT_EQ(told->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
                      QStringLiteral("The company file is damaged"));
            EXPECT_TRUE(told->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text().startsWith(
                QStringLiteral("Some pages of the company's data file are damaged")));
            // Nothing but its button ends it: the work stays stopped.
            QTest::keyClick(told, Qt::Key_Escape);
            EXPECT_TRUE(told->isVisible());
            close->click();
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(exits, c.damaged ? std::vector<int>{0} : std::vector<int>{});
        company->close();

        // The next start.
        everyPageAsked.clear();
        const StartupOutcome next = runStartupSteps(services());
        EXPECT_EQ(everyPageAsked, std::vector<bool>{c.damaged});
        EXPECT_FALSE(next.everyPageCheckOwed);
        if (c.damaged) {
            EXPECT_TRUE(next.quit);
            EXPECT_EQ(asked, QStringList{dbPath()});
            EXPECT_EQ(problems, std::vector<CompanyFileProblem>{CompanyFileProblem::damaged});
            EXPECT_EQ(prefs.getString(key), QString::fromLatin1(checkBeforeWindow));
        } else {
            EXPECT_FALSE(next.quit);
            EXPECT_TRUE(asked.isEmpty());
            EXPECT_FALSE(prefs.getString(key).has_value());
        }
    }
    setExitApplicationHandler(previousExit);
}

// The rescue lists every copy of this company that the backup folders hold,
// read without opening it: automatic backups, the copies taken before a
// restore or a deletion of all data, the plain copies taken before a restore
// at start-up; another company's and unreadable files are passed over.
TEST_F(StartupCompanyFileTest, TheRescueListsEveryCopyOfTheCompanyNewestFirst) {
    const QString id = setUpAccount();
    const QString autoFolder = BackupService::autoBackupDirectory();
    const QString startupFolder = QDir(QFileInfo(dbPath()).absolutePath()).filePath(QStringLiteral("backups"));
    QDir().mkpath(startupFolder);
    const QDateTime lastEntry = at(2025, 5, 3, 17, 0);
    // A company of `id` (or another), with data or not, copied to `path` at `when`.
    const auto copyAt = [&](const QString& path, const QDateTime& when, bool withData, bool withMeta,
                            const QString& tenant) {
        const QString source = home.dir.filePath(QStringLiteral("src-") + QFileInfo(path).fileName());
        makeCompanyFile(source, tenant, QStringLiteral("Noor"));
        auto db = AppDatabase::forPath(source);
        if (withData) {
            fillTransferTables(*db, 3);
            db->execute(QStringLiteral("UPDATE transactions SET transaction_date = ?"),
                        {toStoredSeconds(lastEntry)});
        }
        if (withMeta) {
            MemoryPreferenceStore devicePrefs;
            devicePrefs.setString(QString::fromLatin1(account_keys::tenantData),
                                  QStringLiteral(R"({"id":"%1","name":"%2"})")
                                      .arg(tenant, tenant == id ? QStringLiteral("Noor") : QStringLiteral("Blue Nile")));
            const FixedClock madeAt{when};
            BackupService(*db, devicePrefs, madeAt).write(path);
        } else {
            writeBackup(*db, path, nullptr);
        }
        db->close();
        QFile stamped(path);
        ASSERT_TRUE(stamped.open(QIODevice::ReadWrite));
        ASSERT_TRUE(stamped.setFileTime(when, QFileDevice::FileModificationTime));
    };
    const auto inAuto = [&](const char* name) { return QDir(autoFolder).filePath(QString::fromLatin1(name)); };
    copyAt(inAuto("tamvoria_2025-05-03_16-55-00_auto.tamvoria"), at(2025, 5, 3, 16, 55), false, true, id);
    copyAt(inAuto("tamvoria_2025-05-03_17-54-00_before_restore.tamvoria"), at(2025, 5, 3, 17, 54), true, true, id);
    copyAt(inAuto("tamvoria_2025-05-03_17-59-00_before_delete_all.tamvoria"), at(2025, 5, 3, 17, 59), true, true,
           id);
    copyAt(QDir(startupFolder).filePath(QStringLiteral("tamvoria_pre_restore_startup_2025-05-03T17-30-00.db")),
           at(2025, 5, 3, 17, 30), true, false, id);
    copyAt(inAuto("tamvoria_2025-05-03_18-10-00_auto.tamvoria"), at(2025, 5, 3, 18, 10), false, true, id);
    copyAt(inAuto("tamvoria_2025-05-03_18-20-00_auto.tamvoria"), at(2025, 5, 3, 18, 20), true, true,
           QStringLiteral("another-company"));
    writeBytes(inAuto("tamvoria_2025-05-03_18-30-00_auto.tamvoria"), "not a backup");

    const FoundCompanyCopies found = findCompanyCopies(dbPath(), autoFolder, id);
    // Another company's copy lies beside them: not listed, but named.
    EXPECT_EQ(found.otherCompanies, QStringList{QStringLiteral("Blue Nile")});
    const auto copies = listCompanyCopies(dbPath(), autoFolder, id);
    QStringList names;
    for (const CompanyCopy& copy : copies)
        names << QFileInfo(copy.path).fileName();
    EXPECT_EQ(names, (QStringList{"tamvoria_2025-05-03_18-10-00_auto.tamvoria",
                                  "tamvoria_2025-05-03_17-59-00_before_delete_all.tamvoria",
                                  "tamvoria_2025-05-03_17-54-00_before_restore.tamvoria",
                                  "tamvoria_pre_restore_startup_2025-05-03T17-30-00.db",
                                  "tamvoria_2025-05-03_16-55-00_auto.tamvoria"}));
    ASSERT_EQ(copies.size(), 5u);
    const std::vector<CompanyCopyKind> kinds{CompanyCopyKind::automatic, CompanyCopyKind::beforeDeleteAll,
                                             CompanyCopyKind::beforeRestore, CompanyCopyKind::beforeRestore,
                                             CompanyCopyKind::automatic};
    for (size_t i = 0; i < copies.size(); ++i) {
        SCOPED_TRACE(names[int(i)].toStdString());
        EXPECT_EQ(copies[i].kind, kinds[i]);
        const bool withData = i >= 1 && i <= 3;
        EXPECT_EQ(copies[i].holdsData(), withData);
        EXPECT_EQ(copies[i].invoiceCount, withData ? 3 : 0);
        EXPECT_EQ(copies[i].productCount, withData ? 3 : 0);
        EXPECT_EQ(copies[i].lastEntryAt, withData ? std::optional<QDateTime>(lastEntry) : std::nullopt);
    }
    EXPECT_EQ(copies[0].madeAt, at(2025, 5, 3, 18, 10));
    EXPECT_EQ(copies[3].madeAt, at(2025, 5, 3, 17, 30)) << "a copy without meta record: the file's time";
    // The newest copy holding data is offered, not the newest empty one.
    EXPECT_EQ(offeredCompanyCopy(copies), std::optional<size_t>(1));
    EXPECT_EQ(offeredCompanyCopy({copies[0], copies[4]}), std::optional<size_t>(0));
    EXPECT_EQ(offeredCompanyCopy({}), std::nullopt);
}

// The copy offered first is the newest that holds data; a copy taken before a
// restore holds the state the owner chose to replace, so it is never offered
// while another copy holds more, however old. Read from real copies: what
// each holds, employees and shifts included.
TEST_F(StartupCompanyFileTest, ACopyTakenBeforeARestoreGivesWayToOneThatHoldsMore) {
    const QString id = setUpAccount();
    const QString autoFolder = BackupService::autoBackupDirectory();
    const QDateTime lastEntry = at(2025, 5, 3, 17, 0);
    // A copy of the company with 3 invoices and products, entries up to
    // `entriesTo`, and `staff` employees each with a shift.
    const auto copyAt = [&](const char* name, const QDateTime& when, const QDateTime& entriesTo, int staff) {
        const QString path = QDir(autoFolder).filePath(QString::fromLatin1(name));
        const QString source = home.dir.filePath(QStringLiteral("src-") + QString::fromLatin1(name));
        makeCompanyFile(source, id, QStringLiteral("Noor"));
        auto db = AppDatabase::forPath(source);
        fillTransferTables(*db, 3);
        db->execute(QStringLiteral("UPDATE transactions SET transaction_date = ?"), {toStoredSeconds(entriesTo)});
        for (int i = 0; i < staff; ++i) {
            const QString n = QString::number(i);
            db->table<Employee>().insert(EmployeesCompanion()
                                             .set(&Employee::id, QStringLiteral("e") + n)
                                             .set(&Employee::tenantId, id)
                                             .set(&Employee::code, QStringLiteral("E") + n)
                                             .set(&Employee::name, QStringLiteral("سارة"))
                                             .set(&Employee::hireDate, when)
                                             .set(&Employee::createdAt, when)
                                             .set(&Employee::updatedAt, when));
            db->table<CashShift>().insert(CashShiftsCompanion()
                                              .set(&CashShift::id, QStringLiteral("s") + n)
                                              .set(&CashShift::tenantId, id)
                                              .set(&CashShift::openedAt, when)
                                              .set(&CashShift::openingBalance, 100.0));
        }
        MemoryPreferenceStore devicePrefs;
        devicePrefs.setString(QString::fromLatin1(account_keys::tenantData),
                              QStringLiteral(R"({"id":"%1","name":"Noor"})").arg(id));
        const FixedClock madeAt{when};
        BackupService(*db, devicePrefs, madeAt).write(path);
        db->close();
    };
    // The walk: the owner restored the automatic copy of 16:55 (with an
    // employee and a shift) at 17:54, over a company without them.
    copyAt("tamvoria_2025-05-03_17-54-00_before_restore.tamvoria", at(2025, 5, 3, 17, 54), lastEntry, 0);
    copyAt("tamvoria_2025-05-03_16-55-00_auto.tamvoria", at(2025, 5, 3, 16, 55), lastEntry, 1);
    const auto copies = listCompanyCopies(dbPath(), autoFolder, id);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].kind, CompanyCopyKind::beforeRestore);
    EXPECT_EQ(copies[1].employeeCount, 1);
    EXPECT_EQ(copies[1].shiftCount, 1);
    EXPECT_EQ(copies[0].employeeCount, 0);
    EXPECT_EQ(offeredCompanyCopy(copies), std::optional<size_t>(1));

    // The rule over what the copies hold, newest first.
    const auto copy = [](CompanyCopyKind kind, const QDateTime& madeAt, qint64 invoices, qint64 employees,
                         std::optional<QDateTime> entriesTo) {
        return CompanyCopy{.path = QStringLiteral("x"),
                           .kind = kind,
                           .madeAt = madeAt,
                           .invoiceCount = invoices,
                           .entryCount = entriesTo ? 1 : 0,
                           .employeeCount = employees,
                           .lastEntryAt = entriesTo};
    };
    using K = CompanyCopyKind;
    const QDateTime t0 = at(2025, 5, 3, 16, 0), t1 = at(2025, 5, 3, 17, 0), t2 = at(2025, 5, 3, 18, 0);
    const struct {
        const char* what;
        std::vector<CompanyCopy> copies;
        std::optional<size_t> offered;
    } cases[] = {
        {"an older automatic copy whose books reach as far and that holds more",
         {copy(K::beforeRestore, t2, 3, 0, t1), copy(K::automatic, t0, 3, 1, t1)}, 1},
        {"an older automatic copy that holds less", {copy(K::beforeRestore, t2, 3, 0, t1), copy(K::automatic, t0, 2, 0, t1)}, 0},
        {"an older automatic copy that holds more of older books",
         {copy(K::beforeRestore, t2, 3, 0, t1), copy(K::automatic, t0, 9, 0, t0)}, 1},
        {"two restores in a row: the copy before the second holds what the first put back",
         {copy(K::beforeRestore, t2, 1, 0, std::nullopt), copy(K::beforeRestore, t1, 10, 2, t0),
          copy(K::automatic, t0, 10, 2, t0)},
         2},
        {"a copy before deleting all made at the same time that holds more",
         {copy(K::beforeRestore, t2, 3, 0, t1), copy(K::beforeDeleteAll, t2, 5, 0, t0)}, 1},
        {"two copies before restores: the one that holds more",
         {copy(K::beforeRestore, t2, 3, 0, t1), copy(K::beforeRestore, t0, 9, 0, t1)}, 1},
        {"two copies before restores that hold the same: the newest",
         {copy(K::beforeRestore, t2, 3, 0, t1), copy(K::beforeRestore, t0, 3, 0, t1)}, 0},
        {"the newest that holds data, past an empty newer copy",
         {copy(K::automatic, t2, 0, 0, std::nullopt), copy(K::beforeRestore, t1, 3, 0, t1),
          copy(K::automatic, t0, 4, 0, t1)},
         2},
        {"nothing holds data: the newest", {copy(K::beforeRestore, t2, 0, 0, std::nullopt), copy(K::automatic, t0, 0, 0, std::nullopt)}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(offeredCompanyCopy(c.copies), c.offered) << c.what;
}

TEST(ApplicationIdentityTest, BackupsRecordTheVersionAndBuild) {
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    applyApplicationIdentity();
    const QString applied = QCoreApplication::applicationVersion();
    const QString appliedName = QCoreApplication::applicationName();
    MemoryPreferenceStore prefs;
    const auto db = AppDatabase::forPath(QStringLiteral(":memory:"));
    const auto meta = BackupService(*db, prefs).buildMeta();
    QCoreApplication::setApplicationName(name);
    QCoreApplication::setApplicationVersion(version);

    EXPECT_EQ(appliedName, QStringLiteral("Tamvoria"));
    EXPECT_EQ(applied, projectVersion() + u'+' + projectBuildNumber());
    EXPECT_TRUE(QRegularExpression(QStringLiteral(R"(^\d+\.\d+\.\d+\+\d+$)")).match(applied).hasMatch())
        << applied.toStdString();
    EXPECT_EQ(meta["appVersion"], applied.toStdString());
}

} // namespace startup_company_file_tests
} // namespace tamvoria::test
