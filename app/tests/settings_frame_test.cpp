// The settings screen's frame: the layout and section a location and a width
// give, the section kept across the 1200-pixel line, the sidebar's entries
// and colours, the phone list's rows with a page for every section, the version, who is turned away, and
// the blocking runner of long operations (trace entry, message, clipboard,
// a dialog that stays up and painted while the work runs off the UI thread).
#include "core/services/backup_trace_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/bidi_text.h"
#include "presentation/screens/settings/settings_blocking_dialog.h"
#include "presentation/screens/settings/settings_sidebar.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "providers/platform_providers.h"
#include "settings_test_support.h"

#include <QClipboard>
#include <QFile>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <atomic>

namespace tamvoria::test {
namespace settings_frame_tests {

using SettingsFrameTest = SettingsTest;

// Each row of the table opens its own screen and states what must come out. Of the section names
// tried, only cloud is honoured: "data" at desktop width is expected to land on profile, as are an
// empty value and no value at all. The same cloud location selects a sidebar entry on a desktop
// but opens a page on a phone.
TEST_F(SettingsFrameTest, TheLocationAndTheWidthChooseTheLayoutAndTheSection) {
    struct Case {
        const char* location;
        int width;
        bool desktop;
        SettingsSection section;
        bool cloudPage;
    };
    const Case cases[] = {
        {"/settings?section=cloud", kDesktopWidth, true, SettingsSection::cloud, false},
        {"/settings?section=cloud", kPhoneWidth, false, SettingsSection::cloud, true},
        {"/settings?section=data", kDesktopWidth, true, SettingsSection::profile, false},
        {"/settings?section=", kPhoneWidth, false, SettingsSection::profile, false},
        {"/settings", kDesktopWidth, true, SettingsSection::profile, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.location) + " at " + std::to_string(c.width));
        // The window of the previous case goes first, so the location is resolved by a newly
        // opened screen and not by one that already holds a section.
        window.reset();
        settle();
        SettingsScreen& screen = openSettings(c.width, QString::fromLatin1(c.location));
        EXPECT_EQ(screen.usesDesktopLayout(), c.desktop);
        EXPECT_EQ(screen.section(), c.section);
        EXPECT_EQ(screen.isCloudPageOpen(), c.cloudPage);
        if (c.desktop) {
            ASSERT_NE(screen.currentPane(), nullptr);
            // The pane carries its section key as a property, which shows that the pane on display
            // matches the section and not just that the screen reports it.
            EXPECT_EQ(screen.currentPane()->property("section").toString(), settingsSectionKey(c.section));
            EXPECT_TRUE(screen.sidebar()->item(c.section)->isSelected());
        } else {
            EXPECT_EQ(screen.sidebar(), nullptr) << "a phone builds no sidebar";
        }
        if (c.cloudPage) {
            // Back from the cloud page shows the list under it.
            click(inScreen("cloudPageBackButton"));
            EXPECT_FALSE(screen.isCloudPageOpen());
            EXPECT_TRUE(screen.phoneList()->isVisible());
        }
    }
}

TEST_F(SettingsFrameTest, TheSectionSurvivesTheWidthLine) {
    // 1200 is the narrowest desktop width and 1199 the widest phone width, so the two resizes
    // below step over the line by a single pixel each way.
    SettingsScreen& screen = openSettings(1200);
    ASSERT_TRUE(screen.usesDesktopLayout());
    // A section other than profile is picked because profile is the default: a section lost on the
    // way would come back as profile and be noticed.
    click(screen.sidebar()->item(SettingsSection::fiscalPeriods));
    EXPECT_EQ(screen.section(), SettingsSection::fiscalPeriods);

    resizeTo(1199);
    EXPECT_FALSE(screen.usesDesktopLayout());
    EXPECT_TRUE(screen.phoneList()->isVisible());
    // The phone layout has no sidebar to hold the selection, so the screen itself must remember it
    // for the way back.
    EXPECT_EQ(screen.section(), SettingsSection::fiscalPeriods);

    resizeTo(1200);
    ASSERT_TRUE(screen.usesDesktopLayout());
    EXPECT_EQ(screen.currentPane()->property("section").toString(), QStringLiteral("fiscalPeriods"));
    EXPECT_TRUE(screen.sidebar()->item(SettingsSection::fiscalPeriods)->isSelected());
    // Guards against a rebuilt sidebar that marks the default entry beside the restored one.
    EXPECT_FALSE(screen.sidebar()->item(SettingsSection::profile)->isSelected());
}

TEST_F(SettingsFrameTest, TheSidebarNamesTenSectionsAndKeepsTheAccountRed) {
    SettingsScreen& screen =
        openSettings(kDesktopWidth, QStringLiteral("/settings"), QLocale(QLocale::English));
    QStringList labels;
    // The labels are gathered in the order of the entries, so the comparison below fails on a
    // changed order or a missing entry as well as on a changed word.
    for (const SettingsSidebarEntry& e : settingsSidebarEntries())
        labels << screen.sidebar()->item(e.section)->text();
    EXPECT_EQ(labels, (QStringList{"Profile", "Business Info", "Appearance & Preferences", "Data & Backup",
                                   "Audit Log", "Fiscal Periods", "Profile Management", "Tamvoria Cloud",
                                   "About", "Account"}));
    EXPECT_EQ(inScreen<QLabel>("settingsTitle")->text(), QStringLiteral("Settings"));

    SettingsSidebarItem* account = screen.sidebar()->item(SettingsSection::account);
    // The colour is checked before and after the click, because selecting an entry normally
    // recolours it and this one must stay as it is.
    EXPECT_EQ(account->foreground(), QColor(0xEF, 0x53, 0x50));
    click(account);
    EXPECT_TRUE(account->isSelected());
    EXPECT_EQ(account->foreground(), QColor(0xEF, 0x53, 0x50));
    // Another entry takes the primary colour when selected.
    SettingsSidebarItem* business = screen.sidebar()->item(SettingsSection::business);
    const QColor primaryText = AppTheme::current().colors.primaryText;
    // Checked first so that the equality after the click proves a change of colour; without it, an
    // entry that had the primary colour from the start would pass.
    EXPECT_NE(business->foreground(), primaryText);
    click(business);
    EXPECT_EQ(business->foreground(), primaryText);

    // Tapping the selected entry again builds nothing anew.
    QWidget* pane = screen.currentPane();
    click(business);
    // The comparison is of addresses: the pane must be the same object, so whatever state it holds
    // is kept.
    EXPECT_EQ(screen.currentPane(), pane);

    // The keyboard opens an entry with Enter as with Space.
    for (const auto& [section, key] : {std::pair{SettingsSection::fiscalPeriods, Qt::Key_Return},
                                       std::pair{SettingsSection::about, Qt::Key_Enter},
                                       std::pair{SettingsSection::business, Qt::Key_Space}}) {
        // Each key must move the selection to pass. Business is selected on entry, then Return
        // takes it to fiscal periods, Enter to about and Space back to business, so no step finds
        // its entry already selected.
        SettingsSidebarItem* item = screen.sidebar()->item(section);
        item->setFocus(Qt::TabFocusReason);
        QTest::keyClick(item, key);
        settle();
        EXPECT_TRUE(item->isSelected()) << item->text().toStdString();
    }
}

TEST_F(SettingsFrameTest, ThePhoneListReachesEverySectionAsAPageOfItsOwn) {
    SettingsScreen& screen =
        openSettings(kPhoneWidth, QStringLiteral("/settings"), QLocale(QLocale::English));
    QWidget* list = screen.phoneList();
    ASSERT_NE(list, nullptr);
    // Rows are keyed by their phoneRow number, so two widgets with the same number would collapse
    // into one entry and leave the count below short.
    std::map<int, QWidget*> rows;
    for (QWidget* w : list->findChildren<QWidget*>())
        if (w->property("phoneRow").isValid())
            rows[w->property("phoneRow").toInt()] = w;
    // The count and the largest key are checked together: 33 distinct numbers ending at 33 leave
    // no gap when the numbering starts at 1. A row added to the list shifts these figures and the
    // row numbers used further down.
    ASSERT_EQ(rows.size(), 33u);
    EXPECT_EQ(rows.rbegin()->first, 33);
    // Gives an empty string for a row without a header label, so a header that has moved fails its
    // comparison instead of crashing. The row number must be in the map, since the lookup would
    // otherwise add a null widget.
    const auto text = [&](int row) {
        auto* l = rows[row]->findChild<QLabel*>(QStringLiteral("phoneSectionHeader"));
        return l ? l->text() : QString();
    };
    EXPECT_EQ(text(1), QStringLiteral("Profile"));
    EXPECT_EQ(text(4), QStringLiteral("Business Info"));
    EXPECT_EQ(text(8), QStringLiteral("Preferences"));
    EXPECT_EQ(text(14), QStringLiteral("Data & Administration"));
    EXPECT_EQ(text(20), QStringLiteral("Tamvoria Cloud"));
    EXPECT_EQ(text(23), QStringLiteral("About"));
    EXPECT_EQ(text(30), QStringLiteral("Account"));
    EXPECT_EQ(rows[33]->height(), 32);
    // In English every row reads English.
    auto* language = list->findChild<QWidget*>(QStringLiteral("phoneLanguageGroupHeader"));
    EXPECT_EQ(language->findChild<QLabel*>(QStringLiteral("rowTitle"))->text(), QStringLiteral("Language"));
    EXPECT_EQ(language->findChild<QLabel*>(QStringLiteral("rowSubtitle"))->text(), QStringLiteral("English"));
    auto* appearance = list->findChild<QWidget*>(QStringLiteral("phoneAppearanceGroupHeader"));
    EXPECT_EQ(appearance->findChild<QLabel*>(QStringLiteral("rowTitle"))->text(), QStringLiteral("Appearance"));
    EXPECT_EQ(appearance->findChild<QLabel*>(QStringLiteral("rowSubtitle"))->text(),
              QStringLiteral("Light • Blue • Default"));

    // Each section the sidebar offers on a desktop opens as a page over the list, and back.
    const struct {
        SettingsSection section;
        // The key into rows. These four follow straight after the "Data & Administration" header
        // at 14, so Data & Backup is 15 and Profile Management 18.
        int row;
        const char* title;
        const char* inside; // a widget only that section's pane holds
    } pages[] = {{SettingsSection::data, 15, "Data & Backup", "dataSection"},
                 {SettingsSection::auditLog, 16, "Audit Log", "auditLog"},
                 {SettingsSection::fiscalPeriods, 17, "Fiscal Periods", "fiscalPeriods"},
                 {SettingsSection::profiles, 18, "Profile Management", "profileManagement"}};
    for (const auto& p : pages) {
        SCOPED_TRACE(p.title);
        // The widget must be missing from the list before the click; finding it in the page
        // afterwards then shows that the page brought the section's pane.
        EXPECT_EQ(list->findChild<QWidget*>(QString::fromLatin1(p.inside)), nullptr);
        QWidget* row = rows[p.row];
        // Ties the row number to its section before the click, so a renumbered list stops here and
        // not at a confusing failure in the wrong page.
        ASSERT_EQ(row->objectName(), QStringLiteral("phoneSectionRow_") + settingsSectionKey(p.section));
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("rowTitle"))->text(), QString::fromLatin1(p.title));
        click(row);
        ASSERT_EQ(screen.openPageSection(), p.section);
        QWidget* page = screen.sectionPage();
        ASSERT_TRUE(page && page->isVisible());
        EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("appBarTitle"))->text(), QString::fromLatin1(p.title));
        QWidget* pane = page->findChild<QWidget*>(QString::fromLatin1(p.inside));
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->isVisible());
        click(inScreen("sectionPageBackButton"));
        EXPECT_FALSE(screen.openPageSection());
        // The list has to outlive the page, not just reappear: the next round clicks a row pointer
        // taken from it before any page was opened.
        EXPECT_TRUE(list->isVisible());
    }

    // The cloud row opens the cloud page.
    click(list->findChild<QWidget*>(QStringLiteral("phoneCloudRow")));
    EXPECT_TRUE(screen.isCloudPageOpen());
}

// Answers the version when the test says so.
class HeldPackageInfo final : public PackageInfoSource {
  public:
    // Hands out the future of a promise that has started but has no result, so whoever waits for
    // the version keeps waiting until answer() is called.
    QFuture<PackageInfo> load() override {
        _promise.start();
        return _promise.future();
    }
    // The result goes in before the finish, because a finished promise takes no more results. For
    // the same reason one object can answer only once.
    void answer(const PackageInfo& info) {
        _promise.addResult(info);
        _promise.finish();
    }

  private:
    QPromise<PackageInfo> _promise;
};

TEST_F(SettingsFrameTest, TheVersionReadsDotsUntilItArrivesThenTheVersionAlone) {
    HeldPackageInfo info;
    // The override is in place before the screen opens, so the first load already goes to the held
    // source.
    make({packageInfoSourceProvider.overrideWithValue(static_cast<PackageInfoSource*>(&info))});
    SettingsScreen& screen = openSettings(kDesktopWidth);
    select(SettingsSection::about);
    EXPECT_EQ(inPane<QLabel>("aboutVersionLabel")->text(), QStringLiteral("الإصدار ..."));
    info.answer({QStringLiteral("1.4.0"), QStringLiteral("12")});
    settle();
    EXPECT_EQ(inPane<QLabel>("aboutVersionLabel")->text(), QStringLiteral("الإصدار 1.4.0"));
    // The promise has already been used up, so the phone row must show the version that was loaded
    // for the desktop pane. The second string of the answer, "12", appears in neither text.
    resizeTo(kPhoneWidth);
    auto* row = screen.phoneList()->findChild<QWidget*>(QStringLiteral("phoneVersionRow"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("rowSubtitle"))->text(), QStringLiteral("1.4.0"));
}

TEST_F(SettingsFrameTest, OnlyTheOwnerReachesTheSettings) {
    struct Case {
        const char* role;
        const char* lands;
    };
    // The role decides where a request for /settings ends: a cashier at /pos, an accountant at the
    // root, and the owner where they asked to go.
    for (const Case& k : {Case{"cashier", "/pos"}, Case{"accountant", "/"}, Case{"owner", "/settings"}}) {
        SCOPED_TRACE(k.role);
        window.reset();
        settle();
        // Opens the app without going to the settings, as two of the three roles never get there.
        open();
        setState(c(), activeProfileProvider,
                 std::optional<LocalProfile>(LocalProfile{.id = QStringLiteral("p-1"),
                                                          .tenantId = QStringLiteral("t1"),
                                                          .name = QStringLiteral("سارة"),
                                                          .role = QString::fromLatin1(k.role)}));
        // Navigation is tried only after the guard has reached its routed view, so the landing
        // place reflects the role and not a start that is still under way.
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->router().go(QStringLiteral("/settings"));
        settle();
        EXPECT_EQ(window->router().location(), QString::fromLatin1(k.lands));
    }
}

class SettingsBlockingTest : public SettingsTest {
  protected:
    // Waits up to ten seconds for the future, then settles so that the dialog and the message have
    // reached their final state before the caller checks them. An exception stored in the future
    // would be thrown again by result().
    template <class T> T finished(QFuture<T> future) {
        EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }, 10000));
        settle();
        return future.result();
    }
    // An unreadable or absent log gives an empty string, which makes the checks for its contents
    // fail.
    static QString traceText() {
        QFile file(BackupTraceService::getLogFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
};

TEST_F(SettingsBlockingTest, AFailureIsTracedShownForTwelveSecondsAndItsPathCopied) {
    openSettings(kDesktopWidth);
    // A known text is put in first, so a path left on the clipboard from elsewhere cannot satisfy
    // the last check.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    // The runner is given a function that starts the work, not a running future. The exception is
    // thrown on a pool thread and travels back through the future; the runner turns it into an
    // empty optional, so the caller has nothing to catch.
    const std::optional<int> result = finished(runWithBlockingDialog(
        settings(),
        [] { return QtConcurrent::run([]() -> int { throw AppException(QStringLiteral("الملف تالف")); }); },
        QStringLiteral("جاري استيراد البيانات...")));
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(openDialog("settingsBlockingDialog"), nullptr);

    const QString path = BackupTraceService::getLogFilePath();
    // The log must lie under the test's own home directory, so the entries read here are not mixed
    // with those of a real installation.
    EXPECT_TRUE(path.startsWith(home.dir.path())) << path.toStdString();
    const QString trace = traceText();
    EXPECT_TRUE(trace.contains(
        QStringLiteral("] [ERROR] [settings.blocking_dialog] Blocking settings operation failed")))
        << trace.toStdString();
    // The dialog's message is stored with the error, which lets a reader of the log tell which
    // operation failed.
    EXPECT_TRUE(trace.contains(QStringLiteral("details: {\"dialogMessage\":\"جاري استيراد البيانات...\"}")))
        << trace.toStdString();
    EXPECT_TRUE(trace.contains(QStringLiteral("error: الملف تالف"))) << trace.toStdString();

    SnackBar* bar = snack();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->tone(), MessageTone::error);
    EXPECT_EQ(bar->durationMs(), 12000);
    // The path is wrapped in left-to-right isolation for display inside the Arabic sentence. The
    // clipboard must receive the plain path, without the marks, or it could not be pasted as a
    // file name.
    EXPECT_EQ(bar->text(), QStringLiteral("حدث خطأ: الملف تالف\nتم حفظ التفاصيل في: ") + ltrIsolated(path));
    ASSERT_NE(bar->actionButton(), nullptr);
    EXPECT_EQ(bar->actionButton()->text(), QStringLiteral("نسخ المسار"));
    click(bar->actionButton());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
}

TEST_F(SettingsBlockingTest, TheDialogStaysUpAndPaintedWhileTheWorkRunsThenCloses) {
    openSettings(kDesktopWidth);
    // Written by the UI thread and read by the worker, hence atomic. The worker holds a reference
    // to it, so the work has to end before this variable does.
    std::atomic<bool> release{false};
    QFuture<std::optional<QString>> run = runWithBlockingDialog(
        settings(),
        [&release] {
            // The work lasts exactly as long as the test wants, which leaves time to inspect the
            // open dialog. The short sleep keeps the loop from occupying a core.
            return QtConcurrent::run([&release] {
                while (!release.load())
                    QThread::msleep(2);
                return QStringLiteral("done");
            });
        },
        QStringLiteral("جاري تجهيز حزمة نقل البيانات..."));
    QDialog* d = dialogNamed("settingsBlockingDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("blockingMessage"))->text(),
              QStringLiteral("جاري تجهيز حزمة نقل البيانات..."));
    // The spinner keeps turning: the UI thread is free while the work runs.
    struct PaintCounter : QObject {
        int paints = 0;
        // Adds one for a paint event and zero for others. Returning false lets the event go on to
        // the spinner, which would otherwise never be drawn.
        bool eventFilter(QObject*, QEvent* e) override {
            paints += e->type() == QEvent::Paint;
            return false;
        }
    } counter;
    QWidget* spinner = d->findChild<BusySpinner*>();
    ASSERT_NE(spinner, nullptr);
    spinner->installEventFilter(&counter);
    // Showing the dialog accounts for a paint by itself; asking for three shows that the animation
    // goes on after that.
    EXPECT_TRUE(waitUntil([&] { return counter.paints >= 3; })) << counter.paints;
    // Nothing but the end of the work closes it.
    QTest::keyClick(d, Qt::Key_Escape);
    // Escape and close() are the two usual ways to dismiss a QDialog, and both must leave it
    // visible with the work still running.
    d->close();
    settle();
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(run.isFinished());

    // Done before the release, because the dialog closes when the work ends and the spinner
    // pointer is not to be used after that.
    spinner->removeEventFilter(&counter);
    release = true;
    EXPECT_EQ(finished(run), std::optional<QString>(QStringLiteral("done")));
    EXPECT_EQ(openDialog("settingsBlockingDialog"), nullptr);
    EXPECT_EQ(snack(), nullptr);
}

TEST_F(SettingsBlockingTest, AScreenGoneBeforeTheFailureGetsNoMessageButTheDialogCloses) {
    openSettings(kDesktopWidth);
    // Shared because a QPromise can only be moved, while both the function given to the runner and
    // the test need it: one for the future, the other to fail it later.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<bool> run = runWithBlockingDialog(
        settings(), [promise] { return promise->future(); }, QStringLiteral("جاري إنشاء القالب..."));
    ASSERT_NE(dialogNamed("settingsBlockingDialog"), nullptr);
    // The screen is left while the work is still pending. The order matters: failing the promise
    // first would test the ordinary message instead.
    window->router().go(QStringLiteral("/"));
    settle();
    EXPECT_EQ(settings(), nullptr);
    // The exception is set before the finish, since a finished promise no longer accepts one.
    promise->setException(std::make_exception_ptr(AppException(QStringLiteral("فشل"))));
    promise->finish();
    // Work without a result reports through a bool, so a failure reads false here where the int
    // work above gave an empty optional.
    EXPECT_FALSE(finished(run));
    EXPECT_EQ(openDialog("settingsBlockingDialog"), nullptr);
    EXPECT_EQ(snack(), nullptr);
    // The trace does not depend on the screen: the failure is recorded even though nobody was left
    // to be shown a message.
    EXPECT_TRUE(traceText().contains(QStringLiteral("جاري إنشاء القالب...")));
}

} // namespace settings_frame_tests
} // namespace tamvoria::test
