// The local-backup card of the data section over a scratch company file,
// with recording file dialogs and the exit hook: a backup into a chosen
// folder and the dates and reminder after it, a mirror folder that gets a
// backup at once, one action at a time, a file that is no backup refused in
// red, a cancelled confirmation, and a restore that ends in the final dialog.
#include "backup_test_support.h"
#include "cloud_test_support.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/settings/backup_settings_card.h"
#include "providers/cloud_providers.h"
#include "providers/file_dialogs_provider.h"
#include "settings_test_support.h"
#include "tables/tenants.h"

#include <QDir>
#include <QProgressBar>
#include <QScrollArea>
#include <QToolButton>

namespace tamvoria::test {
namespace settings_backup_card_tests {

// Folder choices that stay open until the test answers them.
class HeldFileDialogs final : public FileDialogs {
  public:
    // Finished at once with nullopt, the value a cancelled dialog gives, and not counted in asked,
    // so only folder and open-file questions reach that count.
    QFuture<std::optional<QString>> saveFile(const QString&, const std::vector<FileTypeGroup>&) override {
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    // Counts the question and returns a future that stays unfinished until answer() is called. The
    // card's action hangs on that future, which keeps the card busy for as long as a test needs.
    QFuture<std::optional<QString>> chooseFolder(const std::optional<QString>&,
                                                 const std::optional<QString>&) override {
        ++asked;
        // A fresh promise for each question, as a finished one cannot be used again. It replaces
        // the one before, and a QPromise destroyed unfinished cancels its future, so only the
        // latest question can be answered.
        promise = std::make_shared<QPromise<std::optional<QString>>>();
        // Started before the future is handed out, so the caller sees a running operation that has
        // no result yet.
        promise->start();
        return promise->future();
    }
    // Counted although it is answered at once, so a restore that began while another action was
    // running would show up in asked.
    QFuture<std::optional<QString>> openFile(const std::vector<FileTypeGroup>&) override {
        ++asked;
        return QtFuture::makeReadyFuture(std::optional<QString>());
    }
    // Ends the open question: nullopt stands for a cancelled dialog, a path for a chosen folder.
    // It needs a chooseFolder() call before it, since promise is null until then, and it works
    // once per question. The result goes in before finish(), because a finished future takes no
    // more results.
    void answer(std::optional<QString> folder) {
        promise->addResult(folder);
        promise->finish();
    }
    // Folder and open-file questions together. A test that expects one action at a time compares
    // this with 1.
    int asked = 0;
    std::shared_ptr<QPromise<std::optional<QString>>> promise;
};

// Opens the data section over the scratch company file and drives its backup card. A test sets
// preferences and dialog answers first, then calls openCard(), tap() and finish() in that order.
// Where an action stops at a dialog of its own, that dialog has to be answered before finish(),
// which otherwise waits until its time runs out.
class BackupCardTest : public SettingsTest {
  protected:
    // The handler is swapped after the base set-up, so closing the application only records its
    // exit code and the test process lives on. The lambda holds this, which is why TearDown() has
    // to put the earlier handler back before the fixture goes.
    void SetUp() override {
        SettingsTest::SetUp();
        previousExit = setExitApplicationHandler([this](int code) { exitCodes.push_back(code); });
    }
    void TearDown() override {
        setExitApplicationHandler(previousExit);
        SettingsTest::TearDown();
    }
    // Builds the container with the given dialogs, then the screens that read them, and returns
    // the card in the data section. The dialogs are passed by address and must outlive the
    // screens. The card belongs to the window, so the reference ends with window.reset().
    BackupSettingsCard& openCard(FileDialogs& fileDialogs, const QLocale& locale = QLocale(QLocale::Arabic)) {
        make({fileDialogsProvider.overrideWithValue(&fileDialogs)});
        openSettings(kDesktopWidth, QStringLiteral("/settings"), locale);
        select(SettingsSection::data);
        auto* card = inPane<BackupSettingsCard>("backupSettingsCard");
        EXPECT_NE(card, nullptr);
        return *card;
    }
    // The subtitle label has the same object name in the rows, so the search starts from the named
    // row and not from the card.
    QString subtitle(BackupSettingsCard& card, const char* row) const {
        return card.findChild<QWidget*>(QString::fromLatin1(row))
            ->findChild<QLabel*>(QStringLiteral("rowSubtitle"))
            ->text();
    }
    // Asks whether the widget would show if the card did, so the answer does not depend on the
    // scroll position or on whether the window itself is on screen.
    bool visible(BackupSettingsCard& card, const char* name) const {
        return card.findChild<QWidget*>(QString::fromLatin1(name))->isVisibleTo(&card);
    }
    void tap(BackupSettingsCard& card, const char* row) {
        click(card.findChild<QWidget*>(QString::fromLatin1(row)));
    }
    // Waits for the card's action to end and the status read again after it
    // (which waits for the day's automatic backup, should the shell have
    // started it meanwhile).
    void finish(BackupSettingsCard& card) {
        // Both conditions are needed: an idle card may still show the old status while the
        // provider reads it again, and a read status says nothing about an action still running.
        // The wait ends after 15 seconds with a failed expectation, and the test goes on from
        // there.
        EXPECT_TRUE(waitUntil(
            [&] { return !card.isBusy() && c().read(backupStatusProvider).status() == AsyncStatus::data; },
            15000));
        // The provider can hold its new value before the rows show it, so the window settles
        // before a test reads labels.
        settle();
    }
    // Makes a folder inside the scratch directory and returns its path. A folder that already
    // exists is kept with its contents, so a test that counts files needs a name of its own.
    QString folder(const char* name) const {
        const QString path = files.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return path;
    }
    // A backup of another company file: named "مخبز السلام", one row per table.
    QString otherCompanysBackup() {
        // The source database and the backup both lie in the scratch directory, apart from the
        // live company file, so making the backup does not touch the data that the tests compare
        // later.
        const QString source = files.filePath(QStringLiteral("other.db"));
        const QString backup = files.filePath(QStringLiteral("other.tamvoria"));
        // Held until the function returns, so it covers the database calls below up to and
        // including close().
        AllowDatabaseOnUiThread writing;
        auto db = AppDatabase::forPath(source);
        fillTransferTables(*db, 1);
        // Makes the filled tenant row the current one. After a restore, the company name is read
        // back through getCurrentTenant(), which needs to know which tenant is meant.
        db->setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("tenants-id-1"));
        // No WHERE clause is needed, since the tables were filled with one row each.
        db->execute(QStringLiteral("UPDATE tenants SET company_name = 'مخبز السلام'"));
        // The backup names the company of the account it carries.
        MemoryPreferenceStore otherPrefs;
        // The account is set up in preferences of its own, so the fixture's account stays as it
        // was. The same store goes to BackupService below, and that is how the backup comes to
        // carry this company's account.
        OfflineAuthService otherAccounts{otherPrefs, clock, hashing};
        EXPECT_TRUE(otherAccounts.initialize());
        otherAccounts.completeSetup({.companyName = QStringLiteral("مخبز السلام"), .ownerName = QStringLiteral("Owner")});
        // Written while the database is still open, as the service reads from it, and with the
        // fixture's clock, which gives the backup its date of 2025/03/01 09:00.
        BackupService(*db, otherPrefs, clock).write(backup);
        db->close();
        return backup;
    }

    // Gives out the queued answers in order and records each question: the button texts in
    // folderCalls, the starting folders in folderStarts, the file types in openCalls.
    RecordingFileDialogs dialogs;
    // Holds chosen folders and backup files. QTemporaryDir deletes it with its contents when the
    // fixture is destroyed.
    QTemporaryDir files{tempRoot()};
    // The codes passed to the exit handler, in order. Empty means that nothing asked the
    // application to close.
    std::vector<int> exitCodes;
    std::function<void(int)> previousExit;
};

// A backup made by hand freshens the external date; the automatic backup's
// row keeps the time of the last automatic copy, which it names.
TEST_F(BackupCardTest, ABackupNowGoesIntoTheChosenFolderAndFreshensItsDateOnly) {
    // Four minutes before the fixed clock's 09:00, which gives the 08:56 expected below. It has to
    // be stored before the card opens and reads it.
    prefs.setString(QStringLiteral("backup_last_auto_at"), clock.now().addSecs(-240).toString(Qt::ISODate));
    // The closing newline makes the prefix cover the whole first line of the subtitle, while the
    // text after it is left open.
    const QString automatic =
        QStringLiteral("آخر نسخة: ") + ltrIsolated(QStringLiteral("2025/03/01 08:56")) + u'\n';
    BackupSettingsCard& card = openCard(dialogs);
    // The reminder shows once the status is read, which waits for the day's
    // automatic backup should the shell have started it.
    finish(card);
    // The two dates are kept apart: an automatic copy four minutes old leaves the external date at
    // "not yet", and the reminder further down still shows.
    EXPECT_EQ(subtitle(card, "backupNowRow"), QStringLiteral("آخر نسخة خارجية: لم يتم بعد"));
    EXPECT_TRUE(subtitle(card, "autoBackupRow").startsWith(automatic));
    EXPECT_TRUE(visible(card, "backupReminderRow"));
    // No mirror folder is stored, so there is nothing to remove.
    EXPECT_FALSE(visible(card, "clearMirrorButton"));

    // A cancelled folder dialog changes nothing.
    dialogs.answers = {std::nullopt};
    tap(card, "backupNowRow");
    finish(card);
    // The last folder question carried the confirm text of the backup action. Choosing a mirror
    // folder uses another text, so this also tells which action asked.
    EXPECT_EQ(dialogs.folderCalls.back(), QStringLiteral("حفظ النسخة هنا"));
    EXPECT_EQ(snack(), nullptr);
    EXPECT_TRUE(visible(card, "backupReminderRow"));

    const QString usb = folder("usb");
    dialogs.answers = {usb};
    tap(card, "backupNowRow");
    finish(card);
    // Matched by suffix, because the test does not fix the name that the card gives the file.
    const QStringList written = QDir(usb).entryList({QStringLiteral("*.tamvoria")}, QDir::Files);
    // Has to stop the test on failure, since the message check below takes the first entry.
    ASSERT_EQ(written.size(), 1);
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم حفظ النسخة الاحتياطية في\n") +
                                                             ltrIsolated(QDir(usb).filePath(written.at(0)))));
    // The clock stands still, so a backup made now is dated 09:00 exactly, however long the upload
    // of events took.
    const QString now = ltrIsolated(QStringLiteral("2025/03/01 09:00"));
    EXPECT_EQ(subtitle(card, "backupNowRow"), QStringLiteral("آخر نسخة خارجية: ") + now);
    // Still 08:56: had the manual backup also written the automatic date, this line would read
    // 09:00.
    EXPECT_TRUE(subtitle(card, "autoBackupRow").startsWith(automatic))
        << subtitle(card, "autoBackupRow").toStdString();
    EXPECT_FALSE(visible(card, "backupReminderRow"));
}

// A chosen folder that cannot be written: nothing is written there, the log
// says so, and the card offers another folder, whose question opens beside
// the refused one rather than in it. In each language.
TEST_F(BackupCardTest, AFolderThatCannotBeWrittenIsSaidAndAnotherIsOffered) {
    // Both passes share one scratch directory and one dialogs object, hence the folder names with
    // a language ending and the cleared folderStarts below.
    for (const bool english : {false, true}) {
        SCOPED_TRACE(english ? "English" : "Arabic");
        // The screens of the first pass go before their container does.
        window.reset();
        settle();
        BackupSettingsCard& card = openCard(dialogs, english ? QLocale(QLocale::English) : QLocale(QLocale::Arabic));
        finish(card);
        const QString locked = folder(english ? "locked-en" : "locked-ar");
        const QString usb = folder(english ? "usb-en" : "usb-ar");
        // Read and enter but not write: the folder can still be listed, so the emptiness check
        // works, while creating a file in it fails.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        dialogs.folderStarts.clear();
        // The first answer is the folder that gets refused, the second is taken when the card asks
        // again after the offer.
        dialogs.answers = {locked, usb};
        tap(card, "backupNowRow");
        // The action is now waiting on this dialog and the card is still busy, so finish() comes
        // only after a button is pressed.
        QDialog* refused = dialogNamed("folderNotWritableDialog");
        ASSERT_NE(refused, nullptr);
        const QString said = english ? QStringLiteral("The folder (") + ltrIsolated(locked) +
                                           QStringLiteral(") cannot be written. Choose another folder.")
                                     : QStringLiteral("لا يمكن الكتابة في المجلد (") + ltrIsolated(locked) +
                                           QStringLiteral("). اختر مجلداً آخر.");
        // Searches the dialog's labels for the complete sentence, so a label that holds only part
        // of it does not count.
        bool shown = false;
        for (QLabel* label : refused->findChildren<QLabel*>())
            shown = shown || label->text() == said;
        EXPECT_TRUE(shown) << said.toStdString();
        expectWhole(refused, QStringLiteral("folder not writable"));
        const QString language = english ? QStringLiteral("en") : QStringLiteral("ar");
        shoot(QStringLiteral("settings_backup_folder_refused_") + language);
        saveScreenshot(refused, QStringLiteral("backup_folder_refused_dialog_") + language);
        pressButton(refused, "chooseAnotherFolderButton");
        finish(card);
        // Stops the test here if the second question was not asked, as both entries are read by
        // index.
        ASSERT_EQ(dialogs.folderStarts.size(), 2u);
        EXPECT_EQ(dialogs.folderStarts[0], std::nullopt);
        // The second question opens in the folder that contains the refused one: for a path ending
        // in /locked-en, absolutePath() drops that last part.
        EXPECT_EQ(dialogs.folderStarts[1], QFileInfo(locked).absolutePath());
        // Write rights come back before the checks that follow, so a failed check does not leave
        // behind a locked folder that may be hard to clear away.
        ASSERT_TRUE(QFile::setPermissions(locked, kWritableRights));
        EXPECT_TRUE(QDir(locked).isEmpty()) << "nothing written into the refused folder";
        EXPECT_EQ(QDir(usb).entryList({QStringLiteral("*.tamvoria")}, QDir::Files).size(), 1);
        // Compared only up to the folder field. The message ends in an open JSON object, so
        // further details may follow it.
        EXPECT_TRUE(traceLogText().contains(
            QStringLiteral("[WARN] [backup.folder] Backup to a folder refused\ndetails: {\"folder\":\"%1\"")
                .arg(locked)))
            << traceLogText().toStdString();
        // Cancelling the offer ends it with nothing written and nothing more said.
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // One answer only, because after the cancel no second question may come.
        dialogs.answers = {locked};
        tap(card, "backupNowRow");
        pressButton(dialogNamed("folderNotWritableDialog"), "cancelButton");
        finish(card);
        ASSERT_TRUE(QFile::setPermissions(locked, kWritableRights));
        EXPECT_TRUE(QDir(locked).isEmpty());
        // Two questions from the first half and one from this attempt make three. A fourth would
        // mean that cancelling had asked for a folder again.
        EXPECT_EQ(dialogs.folderStarts.size(), 3u) << "not asked again";
    }
}

// A failed automatic backup shows under the automatic backup's row, in the
// interface's language, until one succeeds (here the mirror's, written at once).
TEST_F(BackupCardTest, AFailedAutomaticBackupShowsUnderItsRowUntilOneSucceeds) {
    // The last success is put at 08:00 and the failure at 08:50, so the failure is the later of
    // the two and still stands when the card opens.
    prefs.setString(QStringLiteral("backup_last_auto_at"), clock.now().addSecs(-3600).toString(Qt::ISODate));
    prefs.setString(QString::fromLatin1(backup_keys::lastAutoFailedAt), clock.now().addSecs(-600).toString(Qt::ISODate));
    // The stored reason is a short code and not a sentence. That is why the same preference can
    // read as Arabic in one pass and as English in the other.
    prefs.setString(QString::fromLatin1(backup_keys::lastAutoFailedReason), QStringLiteral("folder"));
    const QString when = ltrIsolated(QStringLiteral("2025/03/01 08:50"));
    // Each ending starts with a newline because the failure is added below the usual subtitle
    // text. endsWith() then checks the failure lines alone.
    const struct {
        QLocale locale;
        QString ending;
        const char* picture;
    } languages[] = {
        {QLocale(QLocale::Arabic),
         QStringLiteral("\nتعذر آخر نسخ تلقائي: ") + when +
             QStringLiteral("\nالسبب: لا يمكن الكتابة في مجلد النسخ التلقائية."),
         "settings_backup_failed_ar"},
        {QLocale(QLocale::English),
         QStringLiteral("\nThe last automatic backup failed: ") + when +
             QStringLiteral("\nReason: the automatic backup folder cannot be written."),
         "settings_backup_failed_en"},
    };
    // Keeps the card of the last pass for the step after the loop. It stays valid because the
    // window is reset only at the start of a pass.
    BackupSettingsCard* shown = nullptr;
    for (const auto& l : languages) {
        window.reset();
        settle();
        BackupSettingsCard& card = openCard(dialogs, l.locale);
        shown = &card;
        EXPECT_TRUE(subtitle(card, "autoBackupRow").endsWith(l.ending))
            << subtitle(card, "autoBackupRow").toStdString();
        window->resize(kDesktopWidth, 900);
        // Climbs from the card to the nearest scroll area around it and brings the card into view,
        // since a card scrolled out of sight would be missing from the picture.
        for (QWidget* up = card.parentWidget(); up; up = up->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(up)) {
                area->ensureWidgetVisible(&card, 0, 0);
                break;
            }
        settle();
        expectNothingClipped(QStringLiteral("failed automatic backup"));
        shoot(QString::fromLatin1(l.picture));
    }
    BackupSettingsCard& card = *shown;
    // The mirror backup is the success that ends the failure. The card still stands in English,
    // the last language of the loop, so the check below looks for an English word.
    dialogs.answers = {folder("mirror")};
    tap(card, "mirrorFolderRow");
    finish(card);
    EXPECT_FALSE(subtitle(card, "autoBackupRow").contains(QStringLiteral("failed")));
}

// The last automatic backup is set to 08:00 of the same day, so the daily one is not due. A file
// in the mirror folder can then only come from choosing that folder.
TEST_F(BackupCardTest, AMirrorFolderGetsABackupAtOnceAndCanBeRemoved) {
    // The automatic backup of the day is already written.
    prefs.setString(QStringLiteral("backup_last_auto_at"), clock.now().addSecs(-3600).toString(Qt::ISODate));
    BackupSettingsCard& card = openCard(dialogs);
    const QString mirror = folder("mirror");
    dialogs.answers = {mirror};
    tap(card, "mirrorFolderRow");
    finish(card);
    EXPECT_EQ(dialogs.folderCalls.back(), QStringLiteral("اختيار المجلد"));
    EXPECT_EQ(QDir(mirror).entryList({QStringLiteral("*.tamvoria")}, QDir::Files).size(), 1)
        << "written even though one was written an hour ago";
    EXPECT_TRUE(waitForText([&] { return snackText(); },
                            QStringLiteral("سيتم حفظ نسخة تلقائية يومية في هذا المجلد أيضاً")));
    EXPECT_EQ(subtitle(card, "mirrorFolderRow"), ltrIsolated(mirror));
    // The button is clicked next, so its absence has to stop the test.
    ASSERT_TRUE(visible(card, "clearMirrorButton"));

    click(card.findChild<QToolButton*>(QStringLiteral("clearMirrorButton")));
    finish(card);
    // The preference is gone altogether, not left as empty text, and the row returns to its hint.
    EXPECT_EQ(prefs.getString(QStringLiteral("backup_mirror_folder")), std::nullopt);
    EXPECT_EQ(subtitle(card, "mirrorFolderRow"), QStringLiteral("فلاش USB أو مجلد Google Drive / OneDrive (اختياري)"));
    EXPECT_FALSE(visible(card, "clearMirrorButton"));
}

// The day's automatic backup, which the shell starts after the card may
// have shown, holds the status back until it ends: the card keeps what it
// read meanwhile.
TEST_F(BackupCardTest, TheStatusStaysWhileTheAutomaticBackupRuns) {
    // Stored before the screens open, so the card has a mirror path to hold on to while the status
    // is loading.
    const QString mirror = folder("mirror");
    prefs.setString(QStringLiteral("backup_mirror_folder"), mirror);
    // Switches the overridden backup between ending at once and staying open. The provider's
    // function reads it on each run.
    bool held = false;
    QPromise<std::optional<QString>> running;
    running.start();
    // openCard() replaces only the file dialogs. This test also replaces the automatic backup, so
    // it builds the container and opens the section itself.
    make({fileDialogsProvider.overrideWithValue(static_cast<FileDialogs*>(&dialogs)),
          autoBackupProvider.overrideWith([&](ProviderRef&) {
              return held ? running.future() : readyFuture(std::optional<QString>());
          })});
    openSettings(kDesktopWidth, QStringLiteral("/settings"), QLocale(QLocale::Arabic));
    select(SettingsSection::data);
    auto* card = inPane<BackupSettingsCard>("backupSettingsCard");
    ASSERT_NE(card, nullptr);
    // Waits until the shell has started its own automatic backup. Otherwise that start could fall
    // into the held phase below and blur what is being tested.
    ASSERT_TRUE(waitUntil([&] { return c().read(autoBackupStartedProvider); }));
    finish(*card);
    ASSERT_TRUE(visible(*card, "clearMirrorButton"));

    // Set before the provider is invalidated, so that the new run gets the open future. In the
    // other order, the run could end at once and nothing would be held back.
    held = true;
    c().invalidate(autoBackupProvider);
    settle();
    // Makes sure the status really is loading; without this, the checks below would also pass on a
    // status that had already been read.
    ASSERT_TRUE(c().read(backupStatusProvider).isLoading());
    EXPECT_EQ(subtitle(*card, "mirrorFolderRow"), ltrIsolated(mirror));
    EXPECT_TRUE(visible(*card, "clearMirrorButton"));
    EXPECT_TRUE(visible(*card, "backupReminderRow"));

    // Ends the held backup, and with it the wait of the status, so finish() can see data again.
    running.addResult(std::nullopt);
    running.finish();
    finish(*card);
    EXPECT_EQ(subtitle(*card, "mirrorFolderRow"), ltrIsolated(mirror));
}

// An unanswered folder question keeps the first action running, which leaves time to check the
// progress bar, the disabled rows and the calls that go round them.
TEST_F(BackupCardTest, OneActionAtATimeWithTheRowsDisabledMeanwhile) {
    HeldFileDialogs held;
    BackupSettingsCard& card = openCard(held);
    tap(card, "backupNowRow");
    ASSERT_TRUE(card.isBusy());
    EXPECT_TRUE(card.findChild<QProgressBar*>(QStringLiteral("backupProgress"))->isVisibleTo(&card));
    for (const char* row : {"backupNowRow", "mirrorFolderRow", "restoreBackupRow"})
        EXPECT_FALSE(card.findChild<QWidget*>(QString::fromLatin1(row))->isEnabled()) << row;
    // Started anyway, from code: nothing more is asked.
    card.restore();
    // Called directly, since a disabled row takes no click. Each of the two calls would raise
    // asked if it got as far as its dialog, so a count of 1 shows that both stopped before that.
    card.chooseMirrorFolder();
    settle();
    EXPECT_EQ(held.asked, 1);
    // A cancelled choice ends the action like any other, and the bar and the rows go back to their
    // idle state.
    held.answer(std::nullopt);
    finish(card);
    EXPECT_FALSE(card.findChild<QProgressBar*>(QStringLiteral("backupProgress"))->isVisibleTo(&card));
    EXPECT_TRUE(card.findChild<QWidget*>(QStringLiteral("restoreBackupRow"))->isEnabled());
}

TEST_F(BackupCardTest, AFileThatIsNoBackupIsRefusedInRedAndACancelledRestoreChangesNothing) {
    BackupSettingsCard& card = openCard(dialogs);
    const QString junk = files.filePath(QStringLiteral("notes.tamvoria"));
    // The name has the right ending and only the content is wrong, so the refusal has to come from
    // reading the file.
    writeBytes(junk, "these are not the droids");
    dialogs.answers = {junk};
    tap(card, "restoreBackupRow");
    finish(card);
    EXPECT_EQ(snackText(), QStringLiteral("الملف ليس نسخة احتياطية صالحة"));
    EXPECT_EQ(snack()->tone(), MessageTone::error);
    // The log carries the same reason text that the user saw, next to the path of the refused
    // file.
    EXPECT_TRUE(traceLogText().contains(QStringLiteral("[WARN] [backup.restore] Restore refused\ndetails: "
                                                       "{\"backupPath\":\"%1\",\"reason\":\"الملف ليس "
                                                       "نسخة احتياطية صالحة\"}\n")
                                            .arg(junk)))
        << traceLogText().toStdString();
    // The refusal comes before the question: no confirmation is opened for a file that cannot be
    // read as a backup.
    EXPECT_EQ(openDialog("backupRestoreConfirmDialog"), nullptr);
    EXPECT_EQ(dialogs.openCalls.back().at(0).label, QStringLiteral("Tamvoria"));
    EXPECT_EQ(dialogs.openCalls.back().at(0).extensions, (QStringList{"tamvoria", "db"}));

    // Taken before the second attempt and compared byte for byte after it, so even a change that
    // no query would show is noticed.
    const QByteArray liveBefore = readBytes(dbPath());
    // A marker that would show it if the cancelled restore had touched the preferences as well as
    // the database.
    prefs.setString(QStringLiteral("kept_preference"), QStringLiteral("still here"));
    dialogs.answers = {otherCompanysBackup()};
    tap(card, "restoreBackupRow");
    // By now the file has been read, as the dialog shows its company, date and counts, but nothing
    // is replaced until the confirm button is pressed.
    QDialog* asking = dialogNamed("backupRestoreConfirmDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("restoreCompanyLine"))->text(),
              QStringLiteral("الشركة: مخبز السلام"));
    EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("restoreDateLine"))->text(),
              QStringLiteral("تاريخ النسخة: ") + ltrIsolated(QStringLiteral("2025/03/01 09:00")));
    // One of each, matching the single row per table in the other company's database.
    EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("restoreCountsLine"))->text(),
              QStringLiteral("الحسابات: 1  ·  الفواتير: 1  ·  الأصناف: 1"));
    pressButton(asking, "cancelButton");
    finish(card);
    EXPECT_EQ(readBytes(dbPath()), liveBefore);
    EXPECT_EQ(prefs.getString(QStringLiteral("kept_preference")), QStringLiteral("still here"));
    EXPECT_TRUE(exitCodes.empty());
}

// Confirming leads straight on to the closing dialog, so the test waits for that dialog and does
// not call finish().
TEST_F(BackupCardTest, ARestoreEndsInTheFinalDialogWhoseButtonClosesTheApplication) {
    BackupSettingsCard& card = openCard(dialogs, QLocale(QLocale::English));
    EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("restoreBackupRow"))
                  ->findChild<QLabel*>(QStringLiteral("rowTitle"))
                  ->text(),
              QStringLiteral("Restore from backup"));
    dialogs.answers = {otherCompanysBackup()};
    tap(card, "restoreBackupRow");
    pressButton(dialogNamed("backupRestoreConfirmDialog"), "confirmButton");
    QDialog* done = dialogNamed("backupRestoreDoneDialog");
    ASSERT_NE(done, nullptr);
    // Only the start is compared, since the path of the saved copy follows the last newline.
    const QString text = done->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "The app will close now. Open it again to use the restored data.\n\nA copy of your previous data is "
        "saved at:\n")))
        << text.toStdString();
    // The dialog cannot be dismissed: only its button ends it.
    QTest::keyClick(done, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(done->isVisible());
    // Neither the finished restore nor the Escape key has closed the application; the exit code
    // comes from the button alone.
    EXPECT_TRUE(exitCodes.empty());
    pressButton(done, "closeAppButton");
    // Exactly one exit with code 0. A second call to the handler would make the list longer and
    // fail here.
    EXPECT_EQ(exitCodes, std::vector<int>{0});
    AllowDatabaseOnUiThread reading;
    // Opens the live path afresh, so the name comes from the file on disk and not from a
    // connection that was open before the restore.
    auto restored = AppDatabase::forPath(dbPath());
    EXPECT_EQ(restored->getCurrentTenant()->companyName, QStringLiteral("مخبز السلام"));
    restored->close();
}

TEST_F(BackupCardTest, DatesReadAsNotYetOrAsLocalTime) {
    EXPECT_EQ(BackupSettingsCard::formatDate(std::nullopt, QLocale(QLocale::Arabic)), QStringLiteral("لم يتم بعد"));
    EXPECT_EQ(BackupSettingsCard::formatDate(std::nullopt, QLocale(QLocale::English)), QStringLiteral("Not yet"));
    // Month, day and hour are padded to two digits: 9 January at 7:05 reads 2025/01/09 07:05. A
    // QDateTime made from a date and a time is local time, so no zone shift comes in.
    EXPECT_EQ(BackupSettingsCard::formatDate(QDateTime(QDate(2025, 1, 9), QTime(7, 5)), QLocale(QLocale::Arabic)),
              ltrIsolated(QStringLiteral("2025/01/09 07:05")));
}

} // namespace settings_backup_card_tests
} // namespace tamvoria::test
