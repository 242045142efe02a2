// The start-up's own screens, against real files in a temporary home: the
// missing company file page with each of its answers (through the same wait
// the start-up uses), and the read-only banner above the routed window over a
// company file made read-only, which the running application must not change.
// Both are shot in Arabic and English, light and dark, wide and narrow.
#include "core/localization/app_text.h"
#include "core/providers/dashboard_providers.h"
#include "core/services/auto_backup_run.h"
#include "core/services/backup_service.h"
#include "core/services/pending_database_restore_service.h"
#include "core/theme/app_theme.h"
#include "main/missing_company_file_step.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "core/workspace/workspace_state.h"
#include "presentation/widgets/shell/main_shell.h"
#include "presentation/widgets/startup/missing_company_file_page.h"
#include "presentation/widgets/startup/read_only_file_banner.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "repositories/contact_repository.h"
#include "services/invoice_service.h"
#include "tables/tenants.h"
#include "backup_test_support.h"
#include "core/models/role_permissions.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/file_dialogs_provider.h"
#include "window_test_support.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QListView>
#include <QScrollArea>
#include <QScrollBar>
#include <QRegularExpression>
#include <QTimer>

#include <sqlite3.h>

#include <algorithm>
#include <mutex>

namespace tamvoria::test {
namespace startup_screens_tests {

// Once `ready` finds its widget among the windows, `act` runs on it, from
// inside whatever wait the code under test is turning.
template <class W> void whenShown(std::function<W*()> ready, std::function<void(W&)> act) {
    // The timer is on the heap with no parent because this helper returns at once, before the
    // widget exists. Call it before the blocking call whose window it is to answer: the blocking
    // call's own event loop then delivers the ticks.
    auto* timer = new QTimer();
    timer->setInterval(10);
    // `ready` and `act` are copied into the connection, since they run after this function has
    // returned. What `act` itself captures by reference must still be alive then; the tests meet
    // this by keeping their locals in the scope that makes the blocking call.
    QObject::connect(timer, &QTimer::timeout, [timer, ready, act] {
        if (W* widget = ready()) {
            // Stopped before `act` runs, because `act` may turn an event loop of its own, and a
            // further tick there would run it a second time on the same widget. The timer is in
            // the middle of its own signal here, hence deleteLater and not delete.
            timer->stop();
            timer->deleteLater();
            act(*widget);
        }
    });
    timer->start();
}

// Asking for visibility as well as the name passes over a window that was closed but not yet
// destroyed, which matters when the same dialog is opened twice in one test. The first visible
// match decides: if it is of another type than W, the cast gives null and the search ends.
template <class W> W* shownWindow(const char* name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(name) && w->isVisible())
            return qobject_cast<W*>(w);
    return nullptr;
}

// The page once its search for a backup has ended.
MissingCompanyFilePage* searchedPage() {
    auto* page = shownWindow<MissingCompanyFilePage>("missingCompanyFilePage");
    // A visible spinner means the search for copies is still running, so the page counts as not
    // there yet and the caller's polling goes on. Acting earlier would meet a list and a restore
    // button that are not settled.
    if (!page || page->findChild<BusySpinner*>(QStringLiteral("missingFileSpinner"))->isVisible())
        return nullptr;
    return page;
}

// The ASSERT macros return from this helper alone, so after a failed click the calling test still
// runs on. Visibility and enabled state are checked first because a mouse event sent to a hidden
// or disabled button would simply have no effect, and the test would then wait for an answer that
// does not come.
void click(QWidget& under, const char* button) {
    auto* b = under.findChild<QPushButton*>(QString::fromLatin1(button));
    ASSERT_NE(b, nullptr) << button;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// Each test starts with no company file at dbPath(): the fixture sets up the account in the
// preferences and, if asked, a backup, but does not create the file itself. That gap between a
// finished setup and a missing file is the state the page is for.
class MissingCompanyFilePageTest : public ::testing::Test {
  protected:
    QString dbPath() const { return QDir(ScopedHome::documents()).filePath(QStringLiteral("pellwick.db")); }

    QString setUpAccount() {
        // EXPECT and not ASSERT, because the ASSERT macros need a function that returns void and
        // this one returns the tenant's id.
        EXPECT_TRUE(accounts.initialize());
        accounts.completeSetup(
            SetupRequest{.companyName = QStringLiteral("بقالة النيل"), .ownerName = QStringLiteral("أحمد")});
        return accounts.currentTenant()->id;
    }

    // This device's automatic backup of its company.
    QString autoBackup() {
        // The backup is taken from a separate database in the temporary home, so that dbPath()
        // stays missing. Its tenant row carries the account's own id, which ties the copy to this
        // company, and nothing but that row is saved: the copy has a company and no business data.
        const QString source = home.dir.filePath(QStringLiteral("source.db"));
        auto db = AppDatabase::forPath(source);
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, accounts.currentTenant()->id)
                           .set(&Tenant::companyName, QStringLiteral("بقالة النيل"))
                           .set(&Tenant::createdAt, clock.now())
                           .set(&Tenant::updatedAt, clock.now()));
        // An empty optional, when no backup was made, becomes an empty string, so a test that
        // depends on the copy has to check for that before it goes on. The handle is closed only
        // after the backup has read from it.
        const auto path = BackupService(*db, prefs, clock).runAutoBackupIfDue();
        db->close();
        return path.value_or(QString());
    }

    // This call does not return until the page has been answered, so a test arms whenShown before
    // it. Without an armed answer the wait would have nobody to end it.
    MissingCompanyFileAnswer ask() { return askAboutMissingCompanyFile(dbPath(), prefs, clock, accounts); }

    // The order of these members matters: the temporary home exists before anything that may look
    // for a path, and `accounts` comes last because its constructor is given the store, the clock
    // and the hashing. Destruction runs the other way round, so the home goes last.
    ScopedHome home;
    MemoryPreferenceStore prefs;
    // The fixed time shows up again in the results: a backup made at 9:00 on 1 March 2025 must be
    // listed as "2025/03/01 09:00".
    FixedClock clock{at(2025, 3, 1, 9)};
    PlainPinHashing hashing;
    OfflineAuthService accounts{prefs, clock, hashing};
};

TEST_F(MissingCompanyFilePageTest, RestoringPutsTheNewestBackupInPlace) {
    setUpAccount();
    const QString backup = autoBackup();
    ASSERT_FALSE(backup.isEmpty());
    QString shownPath;
    QString listed;
    QString status;
    bool chosenShown = false;
    // The page belongs to the call under test, so what it shows is copied into locals while it is
    // still open, and the checks are made after ask() has returned. The click comes last because
    // it starts the restore that ends the page.
    whenShown<MissingCompanyFilePage>(searchedPage, [&](MissingCompanyFilePage& page) {
        shownPath = page.findChild<QLabel*>(QStringLiteral("missingFilePath"))->text();
        auto* list = page.findChild<QListView*>(QStringLiteral("companyCopiesList"));
        listed = list->currentIndex().data().toString();
        status = page.findChild<QLabel*>(QStringLiteral("missingFileStatus"))->text();
        // The chosen card is drawn with its border only while the list has the
        // focus: the list is the page's focus, whether or not its window is active.
        chosenShown = list->window()->focusWidget() == list;
        click(page, "restoreCopyButton");
    });
    EXPECT_EQ(ask(), MissingCompanyFileAnswer::restored);
    EXPECT_TRUE(shownPath.contains(dbPath()));
    EXPECT_TRUE(listed.contains(QStringLiteral("2025/03/01 09:00"))) << listed.toStdString();
    EXPECT_TRUE(chosenShown);
    // The only copy holds the company alone: the page does not claim it chose one with data.
    EXPECT_TRUE(status.contains(QStringLiteral("لا تحوي أيٌّ منها بيانات"))) << status.toStdString();
    // Opened read-only, so the check itself cannot create or alter the company file. Finding the
    // company's name in it shows that the restore put the backup's content at the very path that
    // was missing.
    auto db = AppDatabase::forPath(dbPath(), /*readOnly=*/true);
    EXPECT_EQ(db->getCurrentTenant()->companyName, QStringLiteral("بقالة النيل"));
    EXPECT_TRUE(accounts.isSetupComplete());
}

TEST_F(MissingCompanyFilePageTest, StartingOverAsksFirstThenClearsTheAccount) {
    setUpAccount();
    autoBackup();
    // Cancelled first: nothing changes and the page stays.
    whenShown<MissingCompanyFilePage>(searchedPage, [&](MissingCompanyFilePage& page) {
        // The poll for the dialog is armed after this click, which relies on the click returning
        // while the dialog is still open. The second round nests in the first: cancel, see that
        // the account is still set up, press start over again, then confirm in the new dialog.
        click(page, "startOverButton");
        whenShown<QDialog>([] { return shownWindow<QDialog>("startOverDialog"); },
                           [&](QDialog& dialog) {
                               click(dialog, "cancelButton");
                               EXPECT_TRUE(accounts.isSetupComplete());
                               click(page, "startOverButton");
                               whenShown<QDialog>(
                                   [] { return shownWindow<QDialog>("startOverDialog"); },
                                   [](QDialog& again) { click(again, "confirmStartOverButton"); });
                           });
    });
    EXPECT_EQ(ask(), MissingCompanyFileAnswer::startOver);
    // Confirming removes the setup mark from the preferences. It does not create a new company
    // file on the way, so dbPath() is still empty when the answer comes back.
    EXPECT_FALSE(prefs.contains(QString::fromLatin1(account_keys::setupComplete)));
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
}

TEST_F(MissingCompanyFilePageTest, QuittingOrClosingKeepsEverythingForTheNextStart) {
    setUpAccount();
    // Without a backup of this company the restore is not offered.
    bool restoreOffered = true;
    // `restoreOffered` starts as true, the opposite of what is expected, so the check below also
    // fails if this callback never ran. No backup was made in this test, which is why the button
    // has to be hidden.
    whenShown<MissingCompanyFilePage>(searchedPage, [&](MissingCompanyFilePage& page) {
        restoreOffered =
            page.findChild<QPushButton*>(QStringLiteral("restoreCopyButton"))->isVisible();
        click(page, "quitButton");
    });
    EXPECT_EQ(ask(), MissingCompanyFileAnswer::quit);
    EXPECT_FALSE(restoreOffered);

    // Closing the window without pressing a button has to give the same answer as the quit button.
    // The second ask() runs on the state the first one left, so it also shows that quitting did
    // not use up the account or create a file.
    whenShown<MissingCompanyFilePage>(searchedPage, [](MissingCompanyFilePage& page) { page.close(); });
    EXPECT_EQ(ask(), MissingCompanyFileAnswer::quit);
    EXPECT_TRUE(prefs.contains(QString::fromLatin1(account_keys::setupComplete)));
    EXPECT_FALSE(QFileInfo::exists(dbPath()));
}

TEST_F(MissingCompanyFilePageTest, AFailedRestoreSaysWhyAndOffersTheOtherAnswers) {
    setUpAccount();
    // The path need not exist: the page gets its copies and its restore through the actions passed
    // in, so this copy is just an entry in the list for the restore to fail on.
    const CompanyCopy found{.path = QStringLiteral("/nowhere/x_auto.tamvoria"),
                            .kind = CompanyCopyKind::automatic,
                            .madeAt = at(2025, 2, 28, 21, 40)};
    // The page is built directly and not through ask(), so there is no blocking wait here and the
    // test turns the events itself with waitUntil. That leaves the page alive after the failure,
    // where its message and buttons can be read.
    MissingCompanyFilePage page(
        dbPath(), CompanyFileProblem::missing, QStringLiteral("بقالة النيل"),
        BackupService::autoBackupDirectoryPath(), QLocale(QLocale::Arabic),
        MissingCompanyFileActions{
            .copies = QtFuture::makeReadyFuture(FoundCompanyCopies{{found}, {}}),
            .restore = [](const QString&) -> QFuture<void> {
                // The future is already finished and holds the exception, so the failure reaches
                // the page by the same route as one from a real restore. The text of the exception
                // is what the status line must contain further down.
                return QtFuture::makeExceptionalFuture(
                    std::make_exception_ptr(AppException(QStringLiteral("ملف النسخة الاحتياطية غير موجود"))));
            },
            .clearAccount = {}});
    bool restored = false;
    QObject::connect(&page, &MissingCompanyFilePage::restored, [&] { restored = true; });
    page.show();
    ASSERT_TRUE(waitUntil([&] { return searchedPage() == &page; }));
    click(page, "restoreCopyButton");
    // An enabled quit button is the sign that the page takes answers again after the failed
    // restore. The checks then ask three things: `restored` was not emitted, the status gives the
    // reason, and the restore can be tried once more.
    ASSERT_TRUE(
        waitUntil([&] { return page.findChild<QPushButton*>(QStringLiteral("quitButton"))->isEnabled(); }));
    EXPECT_FALSE(restored);
    EXPECT_TRUE(page.findChild<QLabel*>(QStringLiteral("missingFileStatus"))
                    ->text()
                    .contains(QStringLiteral("ملف النسخة الاحتياطية غير موجود")));
    EXPECT_TRUE(page.findChild<QPushButton*>(QStringLiteral("restoreCopyButton"))->isEnabled());
}

// Made shorter once shown, the window gets a scroll bar beside the copies:
// every card narrows with the list and none runs under the scroll bar.
TEST_F(MissingCompanyFilePageTest, TheCopiesNarrowWithTheListWhenItsScrollBarComes) {
    std::vector<CompanyCopy> found;
    // Six copies one hour apart, from 08:00 for i = 0 down to 03:00 for i = 5, with 10 to 15
    // invoices. The number matters: there must be more cards than the shortened window can show.
    for (int i = 0; i < 6; ++i)
        found.push_back(CompanyCopy{.path = QStringLiteral("copy_%1.tamvoria").arg(i),
                                    .kind = CompanyCopyKind::automatic,
                                    .madeAt = at(2025, 3, 1, 8 - i, 0),
                                    .invoiceCount = 10 + i});
    MissingCompanyFilePage page(QStringLiteral("/home/shop/Documents/pellwick.db"), CompanyFileProblem::damaged,
                                QStringLiteral("بقالة النيل"), QStringLiteral("/home/shop/Documents/tamvoria_backups"),
                                QLocale(QLocale::Arabic),
                                MissingCompanyFileActions{
                                    .copies = QtFuture::makeReadyFuture(FoundCompanyCopies{found, {}}),
                                    .restore = {},
                                    .clearAccount = {}});
    // The page is first laid out at a height of 1400 and then cut to 560 at the same width. Any
    // narrowing of the cards is therefore due to the scroll bar and not to a narrower window.
    page.resize(1280, 1400);
    page.show();
    ASSERT_TRUE(waitUntil([&] { return searchedPage() == &page; }));
    auto* list = page.findChild<QListView*>(QStringLiteral("companyCopiesList"));
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 6; }));
    QApplication::processEvents();
    page.resize(1280, 560);
    QApplication::processEvents();
    // A second round of events, because handling the resize can itself post more work: once the
    // scroll bar appears the viewport becomes narrower and the cards have to be laid out again.
    QApplication::processEvents();
    // This guards the checks below: without a scroll bar the cards would fit trivially and the
    // loop would prove nothing.
    ASSERT_TRUE(list->verticalScrollBar()->isVisible()) << "tall enough for every copy: no scroll bar";
    for (int row = 0; row < 6; ++row) {
        // visualRect is in the viewport's coordinates, and the viewport does not include the
        // scroll bar, so a card within 0 and the viewport's right edge cannot lie under it. Both
        // edges are checked because a right-to-left layout puts the bar on the left. Rows scrolled
        // out of view still have a horizontal extent to compare.
        const QRect card = list->visualRect(list->model()->index(row, 0));
        EXPECT_LE(card.right(), list->viewport()->rect().right()) << row;
        EXPECT_GE(card.left(), 0) << row;
    }
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
}

// The page in each language and theme, at a desktop width and at 420 px,
// with a copy of each kind (a broken file), and without any copy (a missing
// one, at a phone width). The copy offered is marked as chosen from the start
// and named above the restore button; the arrows choose another.
TEST_F(MissingCompanyFilePageTest, Screenshots) {
    const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
    QDir().mkpath(dir);
    // A copy of each kind, each with a year's books up to `entriesTo`.
    const auto copyOf = [](const char* path, CompanyCopyKind kind, const QDateTime& madeAt, qint64 invoices,
                           qint64 employees, qint64 shifts, const QDateTime& entriesTo) {
        // Products and entries are derived from the invoices: 1240 invoices give 310 products and
        // 2480 entries, and 1200 give 300 and 2400. The 310 comes back in the subtitle expected
        // for the English page, so changing the division changes that text too.
        return CompanyCopy{.path = QString::fromLatin1(path),
                           .kind = kind,
                           .madeAt = madeAt,
                           .invoiceCount = invoices,
                           .productCount = invoices / 4,
                           .entryCount = invoices * 2,
                           .employeeCount = employees,
                           .shiftCount = shifts,
                           .lastEntryAt = entriesTo};
    };
    // Listed newest first: 1 March 08:00, 28 February 22:00, 27 February 09:00. The first two
    // differ by a single employee and a single shift, 3 and 40 against 4 and 41, so the choice of
    // row 1 shows that content outweighs age. The row numbers checked below depend on this order.
    const std::vector<CompanyCopy> kinds = {
        copyOf("b_before_restore.tamvoria", CompanyCopyKind::beforeRestore, at(2025, 3, 1, 8, 0), 1240, 3, 40,
               at(2025, 2, 28, 21, 30)),
        copyOf("a_auto.tamvoria", CompanyCopyKind::automatic, at(2025, 2, 28, 22, 0), 1240, 4, 41,
               at(2025, 2, 28, 21, 30)),
        copyOf("c_before_delete_all.tamvoria", CompanyCopyKind::beforeDeleteAll, at(2025, 2, 27, 9, 0), 1200, 4, 38,
               at(2025, 2, 26, 20, 0))};
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        for (const bool dark : {false, true}) {
            for (const QSize size : {QSize(1440, 900), QSize(420, 860), QSize(390, 780)}) {
                // Of the three widths only 390 counts as a phone. It gets the missing file and no
                // copies, while 1440 and 420 get the damaged file with three copies, so `phone`
                // and an empty `found` go together in the checks below.
                const bool phone = size.width() < 400;
                const QString lang = languageCode(locale);
                SCOPED_TRACE(lang.toStdString() + (dark ? " dark " : " light ") + std::to_string(size.width()));
                // Theme and layout direction belong to the whole application, so they are set
                // before the page is built and it takes them up from its first layout.
                AppTheme::apply(dark ? AppTheme::dark(AppTheme::defaultAccent())
                                     : AppTheme::light(AppTheme::defaultAccent()));
                QApplication::setLayoutDirection(lang == QStringLiteral("ar") ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
                const std::vector<CompanyCopy> found = phone ? std::vector<CompanyCopy>{} : kinds;
                MissingCompanyFilePage page(
                    QStringLiteral("/home/shop/Documents/pellwick.db"),
                    phone ? CompanyFileProblem::missing : CompanyFileProblem::damaged, QStringLiteral("بقالة النيل"),
                    QStringLiteral("/home/shop/Documents/tamvoria_backups"), locale,
                    MissingCompanyFileActions{
                        .copies = QtFuture::makeReadyFuture(FoundCompanyCopies{
                            found, phone ? QStringList{}
                                         : QStringList{QStringLiteral("Blue Nile Pharmacy"),
                                                       QStringLiteral("مخبز الأمل")}}),
                        .restore = {},
                        .clearAccount = {}});
                page.resize(size);
                page.show();
                // The page lives on the stack of this pass and the one before it has been
                // destroyed, so the page found by name has to be this one. Comparing the addresses
                // would expose a leftover window.
                ASSERT_TRUE(waitUntil([&] { return searchedPage() == &page; }));
                QApplication::processEvents();
                EXPECT_EQ(page.layoutDirection(), QApplication::layoutDirection());
                for (QLabel* l : page.findChildren<QLabel*>()) {
                    // A wrapped label needs more height as it gets narrower, and a layout that
                    // gives it less cuts off its last lines. Labels without wrapping are left out,
                    // as their height does not depend on the width.
                    if (l->isVisible() && !l->text().isEmpty() && l->wordWrap()) {
                        EXPECT_GE(l->height(), l->heightForWidth(l->width())) << l->text().toStdString();
                    }
                }
                for (QPushButton* b : page.findChildren<QPushButton*>()) {
                    if (b->isVisible()) {
                        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
                    }
                }
                EXPECT_EQ(
                    page.findChild<QPushButton*>(QStringLiteral("restoreCopyButton"))->isVisible(),
                    !found.empty());
                auto* chosenLine = page.findChild<QLabel*>(QStringLiteral("chosenCopyLine"));
                EXPECT_EQ(chosenLine->isVisible(), !found.empty());
                EXPECT_EQ(page.chosenCopy().has_value(), !found.empty());
                auto* list = page.findChild<QListView*>(QStringLiteral("companyCopiesList"));
                // The copy chosen and the one marked and named as chosen.
                const auto marked = [&] {
                    // The rows whose chip has text, taken from the model and not from the
                    // selection. Comparing the whole vector with {1} or {2} checks two things at
                    // once: the right row is marked, and no other row is.
                    std::vector<int> rows;
                    for (int row = 0; row < list->model()->rowCount(); ++row)
                        if (!list->model()->index(row, 0).data(card_roles::chip).toString().isEmpty())
                            rows.push_back(row);
                    return rows;
                };
                // Copies of other companies beside them are named, not offered.
                auto* others = page.findChild<QLabel*>(QStringLiteral("otherCompaniesLine"));
                EXPECT_EQ(others->isVisible(), !found.empty());
                if (!found.empty()) {
                    EXPECT_TRUE(others->text().contains(ownDirectionIsolated(QStringLiteral("Blue Nile Pharmacy"))))
                        << others->text().toStdString();
                    EXPECT_TRUE(others->text().contains(ownDirectionIsolated(QStringLiteral("مخبز الأمل"))));
                    EXPECT_TRUE(others->text().startsWith(
                        AppText::of(locale, QStringLiteral("في المجلد نفسه نسخ لشركات أخرى لا تُعرض هنا: %1"))
                            .section(u'%', 0, 0)));
                }
                if (!found.empty()) {
                    // The automatic copy holds the employee and the shifts the
                    // copy taken before the restore lacks: it is chosen.
                    EXPECT_EQ(page.chosenCopy()->path, QStringLiteral("a_auto.tamvoria"));
                    EXPECT_EQ(list->model()->rowCount(), 3);
                    EXPECT_EQ(marked(), std::vector<int>{1});
                    EXPECT_TRUE(chosenLine->text().contains(ltrIsolated(QStringLiteral("2025/02/28 22:00"))))
                        << chosenLine->text().toStdString();
                    for (int row = 0; row < 3; ++row) {
                        // One pill per copy, naming its kind. The array of expected texts is
                        // indexed by row, so it has to keep the same order as `kinds`.
                        const auto pills = list->model()->index(row, 0).data(card_roles::tags).value<QList<Pill>>();
                        ASSERT_EQ(pills.size(), 1);
                        EXPECT_EQ(pills[0].text,
                                  AppText::of(locale, std::array{QStringLiteral("قبل استعادة"),
                                                                 QStringLiteral("تلقائية"),
                                                                 QStringLiteral("قبل حذف الكل")}[row]));
                    }
                }
                if (lang == QStringLiteral("en")) {
                    // Elsewhere the expected text comes from AppText, which would agree with the
                    // page even if a translation were absent. The English wording is written out
                    // here, so a text that stays in Arabic fails.
                    EXPECT_EQ(page.findChild<QLabel*>(QStringLiteral("missingFileTitle"))->text(),
                              phone ? QStringLiteral("Company file not found")
                                    : QStringLiteral("The company file is damaged"));
                    if (!found.empty()) {
                        EXPECT_EQ(list->model()->index(1, 0).data(card_roles::subtitle).toString(),
                                  QStringLiteral("Invoices: 1240 · Products: 310 · Employees: 4 · Shifts: 41 · "
                                                 "Last entry: ") +
                                      ltrIsolated(QStringLiteral("2025/02/28")));
                        EXPECT_EQ(list->model()->index(1, 0).data(card_roles::chip).toString(),
                                  QStringLiteral("✓ Chosen"));
                        EXPECT_TRUE(chosenLine->text().startsWith(QStringLiteral("To be restored: ")));
                    }
                }
                // The names tell the passes apart, for example missing_company_file_ar_dark_1440
                // or missing_company_file_en_light_phone. Two passes with the same name would
                // overwrite each other's picture.
                const QString scene =
                    QStringLiteral("missing_company_file_%1_%2_%3")
                        .arg(lang, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                             phone ? QStringLiteral("phone") : QString::number(size.width()));
                // The picture is taken before the key press below, so it shows the copy the page
                // chose by itself.
                EXPECT_TRUE(page.grab().toImage().save(dir + u'/' + scene + QStringLiteral(".png")));
                if (!found.empty()) {
                    // Another copy by the keyboard: the mark and the line follow it.
                    QTest::keyClick(list, Qt::Key_Down);
                    // Down moves from row 1 to row 2, the copy taken before the deletion. That it
                    // works without a click first also shows that the list starts from the chosen
                    // row.
                    EXPECT_EQ(page.chosenCopy()->path, QStringLiteral("c_before_delete_all.tamvoria"));
                    EXPECT_EQ(marked(), std::vector<int>{2});
                    EXPECT_TRUE(chosenLine->text().contains(ltrIsolated(QStringLiteral("2025/02/27 09:00"))));
                }
            }
        }
    }
    // Both settings outlive this test within the process, so they are put back for the tests that
    // run after it.
    QApplication::setLayoutDirection(Qt::LeftToRight);
    AppTheme::apply(AppTheme::light(AppTheme::defaultAccent()));
}

class ReadOnlyBannerTest : public WindowTest {
  protected:
    void makeReadOnlyCompanyFile() {
        // The file is written through a handle of its own, which is closed before the permissions
        // change. What the window opens later is a finished file with one tenant, t1, that its
        // owner may read but not write.
        auto db = AppDatabase::forPath(dbPath());
        db->saveTenant(TenantsCompanion()
                           .set(&Tenant::id, QStringLiteral("t1"))
                           .set(&Tenant::companyName, QStringLiteral("Shop"))
                           .set(&Tenant::createdAt, clock.now())
                           .set(&Tenant::updatedAt, clock.now()));
        db->close();
        QFile::setPermissions(dbPath(), QFileDevice::ReadOwner);
    }
    void TearDown() override {
        // The file becomes writable again after the base has torn down, and this also happens when
        // a test left early on a failed ASSERT, so a read-only file is not left behind.
        WindowTest::TearDown();
        QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // The namespace has to be written out: this member has the same name as the free function and
    // hides it, so an unqualified call would look for a member that takes a path.
    QByteArray fileBytes() const { return test::fileBytes(dbPath()); }
};

TEST_F(ReadOnlyBannerTest, AReadOnlyCompanyFileShowsWhyAndIsNeverWritten) {
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        for (const bool dark : {false, true}) {
            const QString lang = languageCode(locale);
            SCOPED_TRACE(lang.toStdString() + (dark ? " dark" : " light"));
            // The window goes before the container it reads from, and both go before the file is
            // replaced, so no handle of the last pass still has it open.
            window.reset();
            container.reset();
            // From the second pass on the file is still read-only from the pass before, and some
            // platforms refuse to delete such a file. It is then built afresh, so each pass
            // compares with its own starting bytes.
            QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(dbPath());
            makeReadOnlyCompanyFile();
            const QByteArray before = fileBytes();
            // The access is worked out from the real file and not written in as a constant, so the
            // test covers the detection of the read-only state as well as its display.
            make({companyFileAccessProvider.overrideWithValue(databaseFileAccess(dbPath()))});
            open(locale, dark ? AppThemePreference::dark : AppThemePreference::light);
            ASSERT_TRUE(waitForView(GuardView::routed));
            ReadOnlyFileBanner* banner = window->readOnlyBanner();
            ASSERT_NE(banner, nullptr);
            EXPECT_TRUE(banner->isVisible());
            EXPECT_EQ(labelText("readOnlyFileBannerText"),
                      AppText::of(locale, ReadOnlyFileBanner::reasonText(DatabaseFileAccess::readOnlyFile)));
            EXPECT_TRUE(c().read(databaseProvider).readOnly());
            // Screens offer no writing: the session has the read-only role, as a viewer's.
            EXPECT_EQ(c().read(activeRoleProvider), AppRole::viewer);
            for (const int width : {1440, 420}) {
                window->resize(width, 900);
                settle();
                expectNothingClipped(QStringLiteral("read-only banner"));
                shoot(QStringLiteral("read_only_banner_%1_%2_%3")
                          .arg(lang, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                               width > 600 ? QStringLiteral("desktop") : QStringLiteral("phone")));
            }
            // The signed-in jobs have run by now: the company file is as it was.
            settle();
            // Comparing the content byte by byte catches even a write that leaves the data the
            // same, such as a changed header.
            EXPECT_EQ(fileBytes(), before);
        }
    }
    // The last pass was the English one and its window is still open, so the banner can be
    // compared with the literal wording here.
    EXPECT_EQ(labelText("readOnlyFileBannerText"),
              QStringLiteral("No change can be saved: the company file is read-only."));
}

// Copying the company out is what a read-only company still offers: from the
// strip above the screens and from the dashboard's backup alert, whose
// settings cannot be opened, into a folder the user chooses. Its automatic
// backup cannot be written (the backups folder is blocked, whoever runs the
// program): the alert, the sidebar's badge and the trace say so.
TEST_F(ReadOnlyBannerTest, AReadOnlyCompanyIsCopiedOutFromTheScreensAndItsFailedBackupSaysSo) {
    ScopedHome home;
    // The process's record of the last run goes with this test, whatever its end.
    const std::unique_ptr<void, void (*)(void*)> forgetTheFailure(
        &home, [](void*) { AutoBackupActivity::instance().reportFailed(false); });
    const QString blocked = BackupService::autoBackupDirectoryPath();
    QDir().mkpath(QFileInfo(blocked).absolutePath());
    // A plain file now sits at the path where the backups folder belongs, so no folder can be made
    // there and no file placed inside. Permissions alone would not stop a privileged user; this
    // does.
    writeBytes(blocked, "not a folder");
    makeReadOnlyCompanyFile();
    const QByteArray before = fileBytes();
    RecordingFileDialogs dialogs;
    const QString alertFolder = home.dir.filePath(QStringLiteral("usb/alert"));
    const QString stripFolder = home.dir.filePath(QStringLiteral("usb/strip"));
    // Answers are handed out in this order, so the alert has to be used before the strip. Swapping
    // the two clicks further down would put the copies in each other's folders and break the
    // counts.
    dialogs.answers = {alertFolder, stripFolder};
    // The failed automatic backup, where the backup's state shows, in each language.
    for (const auto& [locale, theme] : {std::pair{QLocale(QLocale::Arabic), AppThemePreference::dark},
                                        std::pair{QLocale(QLocale::Arabic), AppThemePreference::light},
                                        std::pair{QLocale(QLocale::English), AppThemePreference::dark},
                                        std::pair{QLocale(QLocale::English), AppThemePreference::light}}) {
        const QString lang = languageCode(locale);
        const QString look = theme == AppThemePreference::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(lang.toStdString() + ' ' + look.toStdString());
        window.reset();
        container.reset();
        settle();
        make({companyFileAccessProvider.overrideWithValue(databaseFileAccess(dbPath())),
              fileDialogsProvider.overrideWithValue(static_cast<FileDialogs*>(&dialogs))});
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        EXPECT_EQ(c().read(activeRoleProvider), AppRole::viewer);
        // The automatic backup starts and fails in its own time after the window has opened, hence
        // the polling with a limit of 15 seconds. Each try settles first so that the label read is
        // the current one.
        ASSERT_TRUE(waitUntil(
            [&] {
                settle();
                return labelText("alertTitle") ==
                       AppText::of(locale, QStringLiteral("تعذر النسخ الاحتياطي التلقائي"));
            },
            15000));
        EXPECT_TRUE(waitUntil([&] {
            return labelText("cloudSyncSecondLine") ==
                   AppText::of(locale, QStringLiteral("تعذر النسخ التلقائي اليومي"));
        }));
        for (const int width : {1440, 420}) {
            window->resize(width, 900);
            settle();
            // The alert in view, where the owner scrolls to it.
            auto* alerts = find<QWidget>("alertsWidget");
            ASSERT_NE(alerts, nullptr);
            // Climbs from the alerts to the nearest scroll area around them and stops there, so
            // just that one is scrolled. At 420 px the alerts may lie below the visible part, and
            // the picture would miss them.
            for (QWidget* up = alerts->parentWidget(); up; up = up->parentWidget())
                if (auto* area = qobject_cast<QScrollArea*>(up)) {
                    area->ensureWidgetVisible(alerts, 0, 0);
                    break;
                }
            settle();
            expectNothingClipped(QStringLiteral("read-only backup"));
            shoot(QStringLiteral("read_only_backup_%1_%2_%3").arg(lang, look).arg(width));
        }
    }
    // Beside the invoices in the split view.
    window->resize(1440, 900);
    window->shell().workspace().openTab(QStringLiteral("/invoices"));
    settle();
    window->shell().workspace().toggleSplit();
    settle();
    // Without this check a toggle that did nothing would still give a picture and pass as the
    // split view.
    ASSERT_TRUE(window->shell().workspace().state().isSplit());
    expectNothingClipped(QStringLiteral("read-only backup split"));
    shoot(QStringLiteral("read_only_backup_en_split"));
    window->shell().workspace().toggleSplit();
    settle();
    EXPECT_FALSE(RolePermissions::canAccessRoute(AppRole::viewer, QStringLiteral("/settings")));
    // The failure has to be left in two lasting places besides the screen: the time in the
    // preferences and the line in the trace.
    EXPECT_TRUE(prefs.contains(QString::fromLatin1(backup_keys::lastAutoFailedAt)));
    EXPECT_TRUE(traceLogText().contains(QStringLiteral("[backup.auto] Automatic backup failed")));
    window->resize(1440, 900);
    settle();

    // A folder that does not exist gives an empty list and so a count of 0, which lets the waits
    // below start before the folder has been created.
    const auto copiesIn = [](const QString& folder) {
        return QDir(folder).entryList({QStringLiteral("*.tamvoria")}, QDir::Files).size();
    };
    // The alert's action writes the backup into the folder chosen.
    auto* action = find<QPushButton>("alertAction");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Backup"));
    QTest::mouseClick(action, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return copiesIn(alertFolder) == 1; }, 15000));
    // The message appears after the file does, so it has a wait of its own. The snack bar is
    // looked up afresh on each try and tested for null first, as there may be none yet.
    ASSERT_TRUE(waitUntil([&] {
        settle();
        return SnackBar::current(window.get()) &&
               SnackBar::current(window.get())->text().startsWith(QStringLiteral("Backup saved to"));
    }));
    // So does the strip's button, by the keyboard.
    auto* strip = find<QPushButton>("readOnlyBackupButton");
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->text(), QStringLiteral("Save a copy to a folder…"));
    // Space presses the button that has the focus, so the focus is set first, with the reason Tab
    // gives, to follow the path of a user without a mouse.
    strip->setFocus(Qt::TabFocusReason);
    QTest::keyClick(strip, Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return copiesIn(stripFolder) == 1; }, 15000));
    // Exactly one question for each button: two calls for two copies, so neither action asked
    // twice or reused the other's folder.
    EXPECT_EQ(dialogs.folderCalls.size(), 2u);
    const BackupInfo copied =
        BackupService::inspect(QDir(stripFolder).absoluteFilePath(QDir(stripFolder).entryList({QStringLiteral("*.tamvoria")}).at(0)));
    EXPECT_EQ(copied.companyName(), std::optional<QString>(QStringLiteral("Shop")));
    settle();
    // The window and the container are let go before the comparison, so that anything written
    // while the company's handle closes would show up as well.
    window.reset();
    container.reset();
    settle();
    EXPECT_EQ(fileBytes(), before);
}

// The loading screen waits for the profile look-up alone: nothing built behind
// it (the dashboard, its day card, its alerts) may queue a read of the shop's
// history ahead of it on the handle's worker, where it would hold the window
// for as long as the history is long.
class StartUpReadsTest : public WindowTest {};

TEST_F(StartUpReadsTest, NothingReadsTheHistoryBeforeTheProfileLookUp) {
    // Every statement the company's handle runs, in order, until this scope ends.
    struct Recording {
        // The recorder holds a reference to the handle and gives SQLite a raw pointer to itself,
        // so it has to be destroyed while the handle is still open. The inner block in the test
        // sees to that.
        AppDatabase& db;
        std::mutex lock;
        QStringList statements;
        explicit Recording(AppDatabase& on) : db(on) {
            // The worker's connection and the reading one beside it: the look-up
            // may run on either, and each runs its statements one at a time.
            const auto traced = [this](SqliteConnection& conn) {
                // SQLite calls back as a statement starts to run and passes the prepared
                // statement. The callback has to be a plain C function pointer, so the lambda
                // captures nothing and the recorder travels as the context argument. sqlite3_sql
                // gives the text with its placeholders unfilled, which is enough to find table
                // names.
                sqlite3_trace_v2(
                    conn.handle(), SQLITE_TRACE_STMT,
                    [](unsigned, void* into, void* statement, void*) {
                        auto* r = static_cast<Recording*>(into);
                        // The two connections can run on different threads, so both callbacks may
                        // append at the same moment.
                        const std::lock_guard<std::mutex> hold(r->lock);
                        r->statements << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
                        return 0;
                    },
                    this);
            };
            db.withConnection(traced);
            // Inside runRead the connection at hand is the reading one, so the same call installs
            // the tracer there. Waiting for it to finish keeps the captured references valid and
            // makes sure that no later read goes unrecorded.
            db.runRead([&] { db.withConnection(traced); }).waitForFinished();
            // Putting the tracers in place may have run statements of its own, so the record is
            // emptied and starts with what the window does.
            const std::lock_guard<std::mutex> hold(lock);
            statements.clear();
        }
        // Both tracers are removed, with an empty mask and no callback, before the members go.
        // Otherwise the next statement on either connection would write into a recorder that no
        // longer exists.
        ~Recording() {
            const auto untraced = [](SqliteConnection& conn) { sqlite3_trace_v2(conn.handle(), 0, nullptr, nullptr); };
            db.withConnection(untraced);
            db.runRead([&] { db.withConnection(untraced); }).waitForFinished();
        }
        QStringList taken() {
            const std::lock_guard<std::mutex> hold(lock);
            return statements;
        }
    };
    QStringList run;
    {
        // Recording begins before the window opens, so that the earliest read behind the loading
        // screen is caught too. Reading the provider first means the handle already exists when
        // the tracers are installed.
        Recording recording(c().read(databaseProvider));
        open(QLocale(QLocale::Arabic), AppThemePreference::light, false);
        ASSERT_TRUE(waitForView(GuardView::routed));
        // Reaching the routed view is not enough: the day's figures are asked for once the
        // dashboard is built, and the last check of the test needs their statements in the record.
        ASSERT_TRUE(waitUntil([&] { return c().contains(todaySummaryProvider); }));
        settle();
        run = recording.taken();
    }
    const auto lookUp = std::find_if(run.begin(), run.end(),
                                     [](const QString& sql) { return sql.contains(QStringLiteral("local_profiles")); });
    // Without a look-up in the record, the loop below would run over the whole list and blame the
    // wrong statements.
    ASSERT_NE(lookUp, run.end());
    // The word boundaries keep a table name from matching inside a longer one: the underscore
    // counts as a word character, so "invoices" is found in "FROM invoices" but not in
    // "idx_invoices". The check at the end of the test needs the same pattern to match, which
    // shows that a clean start is not due to a pattern that matches nothing.
    const QRegularExpression history(
        QStringLiteral("\\b(posted_hour_sums|transaction_lines|transactions|invoices|invoice_lines|"
                       "inventory_movements|debts|audit_logs)\\b"));
    for (auto it = run.begin(); it != lookUp; ++it)
        EXPECT_FALSE(history.match(*it).hasMatch()) << "before the profile look-up: " << it->toStdString();
    // The day's figures were read after it, once the dashboard showed.
    EXPECT_TRUE(std::any_of(lookUp, run.end(), [&](const QString& sql) { return history.match(sql).hasMatch(); }));
}

// A till stopped right after its sales, its disk then come back read-only:
// the sales still only in the log are shown, the banner says where they come
// from and that a pending restore waits, and neither file changes.
TEST_F(ReadOnlyBannerTest, ATillStoppedAfterItsSalesShowsThemFromTheLogUntouched) {
    const QString scratch = dir.filePath(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(scratch));
    const QByteArray oldTmp = qgetenv("TMPDIR");
    // Temporary files go to an empty folder of this test's own, so that any copy made in order to
    // read the log can be noticed: the folder must be empty again at the end.
    qputenv("TMPDIR", scratch.toUtf8());
    // SQLite finds a write-ahead log by the database's name with "-wal" added. The copies below
    // keep that pairing, as stopped.db and stopped.db-wal, or the log would not be taken for the
    // database's own.
    const QString log = dbPath() + QStringLiteral("-wal");
    const QString stopped = dir.filePath(QStringLiteral("stopped.db"));
    make();
    {
        AllowDatabaseOnUiThread seeding;
        const Contact customer = c().read(contactRepositoryProvider)
                                     .createContact({.tenantId = QStringLiteral("t1"),
                                                     .name = QStringLiteral("Walk-in"),
                                                     .contactType = QStringLiteral("customer")});
        // Three sales, of 10, 20 and 30. The count of 3 read from the read-only company further
        // down is this loop's.
        for (int i = 1; i <= 3; ++i)
            c().read(invoiceServiceProvider)
                .createSalesInvoice(
                    {.customerId = customer.id,
                     .currency = QStringLiteral("SDG"),
                     .invoiceDate = clock.now(),
                     .lines = {{.description = QStringLiteral("item"), .quantity = 1, .unitPrice = 10.0 * i}},
                     .tenantId = QStringLiteral("t1")});
        // The sales have to be still in the log at this point. Had they been folded into the main
        // file, the file alone would show them and the test would say nothing about reading the
        // log.
        ASSERT_TRUE(logHoldsChanges(dbPath()));
        // What the disk holds when the till is killed now.
        ASSERT_TRUE(QFile::copy(dbPath(), stopped));
        ASSERT_TRUE(QFile::copy(log, stopped + QStringLiteral("-wal")));
    }
    // The handle closes (and folds its log) on its worker once let go.
    container.reset();
    settle();
    // QFile::copy does not overwrite, so the folded file is removed first. For the same reason the
    // copy of the log below succeeds only if the closed handle left no log behind.
    QFile::remove(dbPath());
    ASSERT_TRUE(QFile::copy(stopped, dbPath()));
    ASSERT_TRUE(QFile::copy(stopped + QStringLiteral("-wal"), log));
    ASSERT_TRUE(QFile::copy(stopped, PendingDatabaseRestoreService::pendingPath(dbPath())));
    QFile::setPermissions(dbPath(), QFileDevice::ReadOwner);
    // Both snapshots are taken before the pending restore is tried, so a change made by that
    // attempt is caught by the comparison at the end as well.
    const QByteArray fileBefore = fileBytes();
    const QByteArray logBefore = test::fileBytes(log);
    // A waiting restore must not be applied over a read-only company file: it reports false and
    // stays pending, which is what the banner's restore line then tells the user.
    EXPECT_FALSE(PendingDatabaseRestoreService::applyPendingRestoreIfAny(dbPath(), clock));

    make({companyFileAccessProvider.overrideWithValue(databaseFileAccess(dbPath()))});
    open(QLocale(QLocale::English));
    ASSERT_TRUE(waitForView(GuardView::routed));
    ASSERT_NE(window->readOnlyBanner(), nullptr);
    EXPECT_EQ(labelText("readOnlyFileBannerLog"), AppText::of(QLocale(QLocale::English), ReadOnlyFileBanner::logText()));
    EXPECT_EQ(labelText("readOnlyFileBannerRestore"),
              AppText::of(QLocale(QLocale::English), ReadOnlyFileBanner::heldRestoreText()));
    // The comparison above would also hold if both texts were empty, so the label is checked to
    // have some text.
    EXPECT_FALSE(labelText("readOnlyFileBannerLog").isEmpty());
    {
        AllowDatabaseOnUiThread reading;
        // The main file alone was copied before the log was folded in, so finding all three
        // invoices means that the log was read along with it. The integrity check then covers the
        // two taken together.
        EXPECT_EQ(c().read(databaseProvider)
                      .select(QStringLiteral("SELECT count(*) FROM invoices"))
                      .at(0)
                      .at(0)
                      .toInt(),
                  3);
        EXPECT_EQ(c().read(databaseProvider).select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText(),
                  QStringLiteral("ok"));
    }
    for (const int width : {1280, 420}) {
        window->resize(width, 720);
        settle();
        expectNothingClipped(QStringLiteral("read-only banner with log"));
        shoot(QStringLiteral("read_only_banner_log_en_%1").arg(width));
    }
    settle();
    // Closed before the last comparison, since closing a handle is when SQLite would normally fold
    // the log into the file. Both have to come through that unchanged, and the temporary folder
    // has to be empty by then.
    window.reset();
    container.reset();
    settle();
    EXPECT_EQ(fileBytes(), fileBefore);
    EXPECT_EQ(test::fileBytes(log), logBefore);
    EXPECT_TRUE(QDir(scratch).isEmpty());
    QFile::setPermissions(dbPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The variable belongs to the whole process, so the former value is put back for the tests
    // that follow.
    qputenv("TMPDIR", oldTmp);
}

} // namespace startup_screens_tests
} // namespace tamvoria::test
