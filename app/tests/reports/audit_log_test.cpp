// The audit log: what a tile says of a row (the label, icon and colour tables,
// rows outside them, the short id, the period button), then the screen over
// 120 rows: pages of fifty under an unfiltered total, the filters and the
// period, a few pages held of 400 read, a page overtaken by a filter change,
// a failing read, user names.
#include "core/models/keyed_list_model.h"
#include "presentation/screens/reports/audit_log_screen.h"
#include "presentation/screens/reports/audit_log_texts.h"
#include "reports_test_support.h"
#include "services/audit_service.h"

#include <QComboBox>
#include <QConcatenateTablesProxyModel>
#include <QListView>
#include <QScopeGuard>
#include <QSemaphore>
#include <QThread>
#include <QToolButton>

#include <atomic>

namespace tamvoria::test {
namespace audit_log_tests {

// Checks the audit log on two levels: its text functions against rows built in memory, and its
// screen against rows that the fixture writes to the database through the audit service. A screen
// test seeds first, opens the log, waits for the first load and only then acts on widgets found by
// name. Reads end on later turns, so actions that start one are followed by a wait on the loaded
// count or the loading flag. Seeded rows carry the descriptions "#0", "#1" and so on, from oldest
// to newest, so that a wrong order, a gap or a repeat shows in the text.
AuditLog row(const char* action, const char* entity, std::optional<QString> description = std::nullopt) {
    AuditLog log;
    log.action = QString::fromLatin1(action);
    log.entityType = QString::fromLatin1(entity);
    log.entityId = QStringLiteral("0123456789abcdef");
    log.entityDescription = std::move(description);
    log.createdAt = QDateTime(QDate(2025, 2, 3), QTime(14, 5, 9));
    return log;
}

TEST(AuditLogTexts, TitlesIconsAndColoursOfKnownAndUnknownRows) {
    struct Case {
        AuditLog log;
        QString title;
        AppIcon icon;
        QRgb colour;
    };
    // A title is the action, the entity and, after a dash, the description; a row without a
    // description ends without the dash. Words outside the tables ("archive", "report") appear as
    // stored, with the info icon and grey. Markup in a description stays plain characters.
    const Case cases[] = {
        {row("create", "invoice", QStringLiteral("INV-7")), QStringLiteral(u"إنشاء فاتورة - INV-7"),
         AppIcon::addCircleOutline, 0x4CAF50},
        {row("reverse_payment", "debt"), QStringLiteral(u"عكس دفع دين"), AppIcon::undo, 0x673AB7},
        {row("stock_out", "product", QStringLiteral(u"شاي")), QStringLiteral(u"سحب مخزون منتج - شاي"),
         AppIcon::outbox, 0xF44336},
        {row("shift_open", "cash_shift"), QStringLiteral(u"فتح وردية"), AppIcon::pointOfSale, 0x4CAF50},
        {row("archive", "report", QStringLiteral("<b>x</b>")), QStringLiteral("archive report - <b>x</b>"),
         AppIcon::infoOutline, 0x9E9E9E},
        // What the program wrote in English reads in Arabic.
        {row("create", "invoice", QStringLiteral("Sales invoice INV-7")),
         QStringLiteral(u"إنشاء فاتورة - فاتورة بيع رقم INV-7"), AppIcon::addCircleOutline, 0x4CAF50},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(auditTileTitle(c.log), c.title);
        EXPECT_EQ(auditActionIcon(c.log.action), c.icon) << c.log.action.toStdString();
        // QColor::rgb() carries the alpha in its top byte, so an opaque 0xFF4CAF50 has to be
        // masked to 0x4CAF50 before it can equal the table's value.
        EXPECT_EQ(auditActionColor(c.log.action).rgb() & 0xFFFFFF, c.colour) << c.log.action.toStdString();
    }
    // The filter lists: "الكل" first as none, then the stored values.
    ASSERT_EQ(auditEntityChoices().size(), 7u);
    EXPECT_FALSE(auditEntityChoices()[0].value);
    // The place in the list matters as well as the value: the screen tests pick their filters by
    // index, contacts as entity 2 and payments as action 4. Reordering the choices means changing
    // those calls too.
    EXPECT_EQ(auditEntityChoices()[2].value, QStringLiteral("contact"));
    ASSERT_EQ(auditActionChoices().size(), 12u);
    EXPECT_EQ(auditActionChoices()[6].label, QStringLiteral(u"عكس دفع"));
    EXPECT_EQ(auditActionChoices()[8].value, QStringLiteral("stock_out"));
    EXPECT_EQ(auditActionChoices()[6].text(QLocale(QLocale::English)), QStringLiteral("Reverse payment"));

    const AuditLog log = row("update", "contact");
    // The row was made at 14:05:09 on 3 February 2025, so the subtitle is "2025/02/03 14:05": the
    // seconds are dropped, and without a user name nothing follows the time.
    EXPECT_EQ(auditTileSubtitle(log, std::nullopt),
              log.createdAt.toLocalTime().toString(QStringLiteral("yyyy/MM/dd HH:mm")));
    EXPECT_TRUE(auditTileSubtitle(log, QStringLiteral(u"سارة")).endsWith(QStringLiteral(u" · سارة")));
    // The sixteen characters of the stored id are cut to the first eight; an id that is already
    // shorter comes back whole and is not padded.
    EXPECT_EQ(auditShortId(log.entityId), QStringLiteral("01234567"));
    EXPECT_EQ(auditShortId(QStringLiteral("abc")), QStringLiteral("abc"));
    // The button has three states: no bounds gives the plain word, a start alone gives a period
    // open to now, and both give a range. Days are written month first, so 03/07 is 7 March.
    EXPECT_EQ(auditPeriodText(std::nullopt, std::nullopt), QStringLiteral(u"فترة"));
    EXPECT_EQ(auditPeriodText(QDate(2025, 3, 7), std::nullopt), QStringLiteral(u"03/07 - الآن"));
    EXPECT_EQ(auditPeriodText(QDate(2025, 3, 7), QDate(2025, 11, 12)), QStringLiteral("03/07 - 11/12"));
}

// In English the log's own words are English, and so are the descriptions the
// program wrote in Arabic; names and numbers stay as stored.
TEST(AuditLogTexts, TheLogsOwnWordsFollowTheLanguage) {
    const QLocale english(QLocale::English);
    // Each description mixes a set phrase with stored data. Only the phrase may change with the
    // language: in the reversed payment the reason after the colon stays Arabic inside an English
    // title, and so does the cashier's name in the closed shift.
    const struct {
        AuditLog log;
        QString title;
    } cases[] = {
        {row("payment", "invoice", QStringLiteral(u"تحصيل INV-2026-00003: 150 SDG")),
         QStringLiteral("Payment Invoice - Collection INV-2026-00003: 150 SDG")},
        {row("create", "invoice", QStringLiteral("Sales invoice INV-7")),
         QStringLiteral("Create Invoice - Sales invoice INV-7")},
        {row("reverse_payment", "invoice", QStringLiteral(u"عكس دفعة 200 على INV-2026-00002: شيك مرتجع")),
         QStringLiteral(u"Reverse payment Invoice - Reversed payment of 200 on INV-2026-00002: شيك مرتجع")},
        {row("shift_close", "cash_shift",
             QStringLiteral(u"إغلاق وردية سارة: المتوقع 100، المعدود 95، الفرق -5")),
         QStringLiteral(u"Close Shift - Shift closed سارة: expected 100, counted 95, difference -5")},
        {row("stock_out", "product", QStringLiteral(u"شاي: -2")),
         QStringLiteral(u"Stock out Product - شاي: -2")},
        {row("create", "sales_return", QStringLiteral(u"مرتجع RET-2026-00001 من فاتورة INV-2026-00001")),
         QStringLiteral("Create Return - Return RET-2026-00001 of invoice INV-2026-00001")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(auditTileTitle(c.log, english), c.title);
    EXPECT_EQ(auditEntityChoices()[0].text(english), QStringLiteral("All"));
    EXPECT_EQ(auditEntityChoices()[1].text(english), QStringLiteral("Invoice"));
}

// Opens the log over seeded rows and finds its parts by name. The finders look the widget up again
// at each call, which matters for the load button: it is deleted once every row is loaded, so a
// pointer kept across a load could dangle.
class AuditLogTest : public ReportsWindowTest {
  protected:
    // `n` rows an hour apart from 1 February 09:00, the newest last: every
    // third about a contact, the rest invoices; actions create, update,
    // payment in turn; all by the owner's profile.
    void seed(int n) {
        AllowDatabaseOnUiThread seeding;
        // The profile has to exist before the writer is built, because the writer takes its id as
        // the author of the rows it logs. The screen later turns that id back into the name.
        owner = addProfile(QStringLiteral(u"سارة"), QStringLiteral("1234"), QStringLiteral("owner"));
        setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        FixedClock at(QDateTime(QDate(2025, 2, 1), QTime(9, 0)));
        AuditService writer(c().read(databaseProvider), at, owner.id);
        const char* actions[] = {"create", "update", "payment"};
        for (int i = 0; i < n; ++i) {
            // Action and entity both follow i % 3, so contacts are exactly the "create" rows,
            // while updates and payments are all about invoices. With 120 rows that makes 40
            // contacts, and a filter for payments of contacts finds nothing.
            writer.log({.action = QString::fromLatin1(actions[i % 3]),
                        .entityDescription = QStringLiteral("#%1").arg(i),
                        .entityId = QStringLiteral("entity-%1").arg(i, 3, 10, QChar(u'0')),
                        .entityType = i % 3 == 0 ? QStringLiteral("contact") : QStringLiteral("invoice"),
                        .tenantId = QStringLiteral("t1")});
            // The clock moves after each row, so no two rows share a time and newest first is a
            // strict order. Row i stands at 1 February 09:00 plus i hours; row 39 is therefore
            // midnight at the start of 3 February.
            at.advanceSecs(3600);
        }
    }
    AuditLogScreen* audit() const { return screen<AuditLogScreen>(); }
    // Waits for the screen to exist, its loading to end and at least one row to be there. On an
    // empty log this runs into the time limit and returns false, so tests that expect no rows have
    // to wait in another way.
    bool settledLoad() {
        const bool rows =
            waitUntil([&] { return audit() && !audit()->isLoading() && audit()->loadedCount() > 0; });
        waitForReads(); // the names of who did what come with a read of their own
        return rows;
    }
    QStringList descriptions() const {
        QStringList list;
        for (int i = 0; i < audit()->loadedCount(); ++i)
            list << audit()->rowAt(i).entityDescription.value_or(QString());
        return list;
    }
    QWidget* loadMore() const { return named<QWidget>("loadMoreButton"); }
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // signal is sent by hand after the index is set. The assertion on a missing box leaves only
    // this helper, not the test that called it.
    void choose(const char* combo, int index) {
        auto* box = named<QComboBox>(combo);
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }

    // Holds a default profile until seed() has run, so anything that compares against its id must
    // seed first.
    LocalProfile owner;
};

TEST_F(AuditLogTest, PagesOfFiftyUnderTheUnfilteredTotal) {
    seed(120);
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    EXPECT_EQ(audit()->loadedCount(), 50);
    EXPECT_EQ(audit()->rowAt(0).entityDescription, QStringLiteral("#119")) << "newest first";
    EXPECT_EQ(named<QLabel>("auditTotal")->text(), QStringLiteral(u"120 سجل"));
    EXPECT_EQ(audit()->userName(owner.id), QStringLiteral(u"سارة"));
    // "system" belongs to no profile, so the lookup gives no name at all instead of echoing the
    // id.
    EXPECT_FALSE(audit()->userName(QStringLiteral("system")));
    click(loadMore());
    ASSERT_TRUE(waitUntil([&] { return audit()->loadedCount() == 100; }));
    click(loadMore());
    // The 120 rows come as pages of 50, 50 and 20; the short last page is what takes the load
    // button away.
    ASSERT_TRUE(waitUntil([&] { return audit()->loadedCount() == 120; }));
    settle();
    EXPECT_EQ(loadMore(), nullptr) << "every row loaded";
    QStringList expected;
    for (int i = 119; i >= 0; --i)
        expected << QStringLiteral("#%1").arg(i);
    // Comparing the whole list from #119 down to #0 catches a row that is repeated or skipped
    // where two pages meet, which the count alone would miss if both happened together.
    EXPECT_EQ(descriptions(), expected) << "no page repeats or skips a row";

    // Contacts only: 40 rows, yet the total still counts all 120, so the
    // button stays and pressing it adds nothing.
    choose("entityFilter", 2);
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == 40; }));
    for (int i = 0; i < audit()->loadedCount(); ++i)
        EXPECT_EQ(audit()->rowAt(i).entityType, QStringLiteral("contact"));
    EXPECT_EQ(named<QLabel>("auditTotal")->text(), QStringLiteral(u"120 سجل"));
    ASSERT_NE(loadMore(), nullptr);
    click(loadMore());
    // The count is already 40 before the click, so it cannot show that the extra read has ended;
    // only the loading flag can.
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading(); }));
    EXPECT_EQ(audit()->loadedCount(), 40);
    EXPECT_NE(loadMore(), nullptr);

    // And payments of contacts: none; the empty text.
    choose("actionFilter", 4);
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == 0; }));
    EXPECT_TRUE(named<QLabel>("auditEmpty")->isVisible());
}

// Read far back, the list holds a few pages around the view, not every page
// it reached; scrolled back to the top, the newest rows are read again.
TEST_F(AuditLogTest, ReadFarBackItHoldsAFewPagesAndReadsTheTopAgain) {
    seed(400);
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    auto* view = named<QAbstractItemView>("auditList");
    ASSERT_NE(view, nullptr);
    // The view shows several models joined into one, the list of rows first and the footer with
    // the button after it. The test reaches through to the first source because only the keyed
    // list can tell which rows are held in memory.
    const auto* rows = dynamic_cast<const KeyedListModel<AuditLog, qint64>*>(
        static_cast<QConcatenateTablesProxyModel*>(view->model())->sourceModels().value(0));
    ASSERT_NE(rows, nullptr);
    int mostHeld = 0;
    for (int pages = 2; pages <= 8; ++pages) {
        view->scrollToBottom();
        settle();
        click(loadMore());
        // Two counts are in play: loadedCount() is how far the list reaches and grows to 400,
        // while heldCount() is how many of those rows are in memory. The highest value seen on the
        // way is kept, so that a passing peak is caught as well.
        ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == pages * 50; }))
            << pages;
        mostHeld = std::max(mostHeld, rows->heldCount());
    }
    view->scrollToBottom();
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && rows->isHeld(399); }));
    EXPECT_EQ(audit()->rowAt(399).entityDescription, QStringLiteral("#0"));
    // The button leaves with its footer row, the widget deleted on a later turn.
    EXPECT_TRUE(waitUntil([&] {
        settle();
        return loadMore() == nullptr;
    })) << "every row reached";
    // Two hundred rows are four pages of fifty, half of what the list has reached by now.
    EXPECT_LE(mostHeld, 200);

    view->scrollToTop();
    // Scrolling up asks for rows that may have been dropped, so the test waits until row 0 is held
    // before reading it. The reach stays at 400 although the rows in memory change.
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && rows->isHeld(0); }));
    EXPECT_EQ(audit()->rowAt(0).entityDescription, QStringLiteral("#399"));
    EXPECT_LE(rows->heldCount(), 200);
    EXPECT_EQ(audit()->loadedCount(), 400);
}

TEST_F(AuditLogTest, APeriodOfOneDayAndItsClearing) {
    seed(120); // 1 February 09:00 to 6 February 08:00
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    EXPECT_FALSE(named<QToolButton>("clearPeriodButton")->isVisible());
    // The answer must be queued before the click: without a hold the picker answers inside the
    // call, and an empty queue counts as a cancel.
    picker.rangeAnswers.push_back(DateRange{QDate(2025, 2, 3), QDate(2025, 2, 3)});
    click(named("periodButton"));
    ASSERT_EQ(picker.rangeRequests.size(), 1u);
    EXPECT_EQ(picker.rangeRequests[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(picker.rangeRequests[0].last, QDate(2025, 3, 1)) << "up to today";
    EXPECT_FALSE(picker.rangeRequests[0].initial);
    // One row an hour makes 24 rows for the day, from 00:00 to 23:00. The last day of a period
    // therefore counts in full; a bound at its midnight would leave a single row.
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == 24; }))
        << audit()->loadedCount();
    EXPECT_EQ(audit()->rowAt(0).createdAt.toLocalTime(), QDateTime(QDate(2025, 2, 3), QTime(23, 0)));
    EXPECT_EQ(audit()->rowAt(23).createdAt.toLocalTime(), QDateTime(QDate(2025, 2, 3), QTime(0, 0)));
    EXPECT_EQ(named<QPushButton>("periodButton")->text(), QStringLiteral("02/03 - 02/03"));
    EXPECT_TRUE(named<QToolButton>("clearPeriodButton")->isVisible());

    // The picker opens again on the period; a cancel changes nothing.
    click(named("periodButton"));
    // Nothing is queued for this second call, so the recording picker answers with no range, which
    // is the cancel.
    ASSERT_EQ(picker.rangeRequests.size(), 2u);
    EXPECT_EQ(picker.rangeRequests[1].initial, (DateRange{QDate(2025, 2, 3), QDate(2025, 2, 3)}));
    settle();
    EXPECT_EQ(audit()->loadedCount(), 24);

    click(named("clearPeriodButton"));
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == 50; }));
    EXPECT_EQ(named<QPushButton>("periodButton")->text(), QStringLiteral(u"فترة"));
    EXPECT_FALSE(named<QToolButton>("clearPeriodButton")->isVisible());
}

TEST_F(AuditLogTest, APageOvertakenByAFilterChangeNeverJoinsTheList) {
    seed(120);
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    // The pages are read on the reading connection: held there, once the hold
    // has begun, the second page of every row waits behind it.
    QSemaphore holding;
    std::atomic<bool> release = false;
    // Occupies the reading connection with a task that first signals it has begun and then sleeps
    // in short steps until it is released. Reads asked for in the meantime have to queue, which
    // fixes the order that the test depends on.
    QFuture<void> held = c().read(databaseProvider).runRead([&] {
        holding.release();
        while (!release)
            QThread::msleep(1);
    });
    // A failed assertion returns from the test early, and the held task would then spin for ever
    // on variables that are gone. The guard is declared after them, so it runs before they are
    // destroyed, releases the task and waits for its end.
    const auto letGo = qScopeGuard([&] {
        release = true;
        held.waitForFinished();
    });
    ASSERT_TRUE(waitUntil([&] { return holding.available() > 0; }));
    click(loadMore());         // the second page of every row waits behind the hold
    choose("entityFilter", 2); // then contacts only
    release = true;
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == 40; }))
        << audit()->loadedCount();
    settle();
    // Settling first gives the overtaken page time to arrive; if it were joined to the list, the
    // count would pass 40 or a row about an invoice would show up.
    EXPECT_EQ(audit()->loadedCount(), 40);
    for (int i = 0; i < audit()->loadedCount(); ++i)
        EXPECT_EQ(audit()->rowAt(i).entityType, QStringLiteral("contact")) << i;
    EXPECT_FALSE(named<QLabel>("auditError")->isVisible());
}

TEST_F(AuditLogTest, AFailedReadEndsTheLoadingAndSaysWhy) {
    seed(3);
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    AppDatabase& db = c().read(databaseProvider);
    // Renaming the table makes the next read of the log fail while its rows are kept for the
    // second half. Waiting for the task ensures that the rename is done before the refresh is
    // clicked.
    db.run([&db] {
          db.execute(QStringLiteral("ALTER TABLE audit_logs RENAME TO audit_logs_away"));
      }).waitForFinished();
    click(named("refreshButton"));
    ASSERT_TRUE(waitUntil([&] { return named<QLabel>("auditError")->isVisible(); }));
    EXPECT_TRUE(named<QLabel>("auditError")->text().startsWith(QStringLiteral(u"خطأ: ")));
    EXPECT_FALSE(audit()->isLoading());
    EXPECT_EQ(audit()->loadedCount(), 3) << "the rows shown stay";

    db.run([&db] {
          db.execute(QStringLiteral("ALTER TABLE audit_logs_away RENAME TO audit_logs"));
      }).waitForFinished();
    click(named("refreshButton"));
    ASSERT_TRUE(waitUntil([&] { return !named<QLabel>("auditError")->isVisible(); }));
    EXPECT_EQ(audit()->loadedCount(), 3);
}

TEST_F(AuditLogTest, ARowWrittenWhileOpenJoinsTheTopAndTheTotal) {
    seed(3);
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    AppDatabase& db = c().read(databaseProvider);
    // The row is written through the database's own queue and no refresh is clicked, so the screen
    // has to notice the change itself. Its time, 20 February, is later than the three seeded rows
    // of 1 February, which puts it on top.
    db.run([&db, this] {
          FixedClock later(QDateTime(QDate(2025, 2, 20), QTime(12, 0)));
          AuditService(db, later, owner.id)
              .log({.action = QStringLiteral("delete"),
                    .entityDescription = QStringLiteral("#new"),
                    .entityId = QStringLiteral("p-1"),
                    .entityType = QStringLiteral("product"),
                    .tenantId = QStringLiteral("t1")});
      }).waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return audit()->loadedCount() == 4; }));
    EXPECT_EQ(audit()->rowAt(0).entityDescription, QStringLiteral("#new"));
    ASSERT_TRUE(waitUntil([&] { return named<QLabel>("auditTotal")->text() == QStringLiteral(u"4 سجل"); }));
}

TEST_F(AuditLogTest, WithoutACompanyNothingIsRead) {
    seed(2);
    makeWith({userTenantIdProvider.overrideWithValue(std::optional<QString>())});
    openAt(QStringLiteral("/settings/audit-log"));
    // settledLoad() waits for a first row and would time out here, so the test only lets pending
    // work finish.
    settle();
    ASSERT_NE(audit(), nullptr);
    EXPECT_EQ(audit()->loadedCount(), 0);
    EXPECT_TRUE(named<QLabel>("auditEmpty")->isVisible());
    EXPECT_EQ(named<QLabel>("auditTotal")->text(), QStringLiteral(u"0 سجل"));
}

TEST_F(AuditLogTest, Screenshots) {
    seed(120);
    {
        // Rows outside the label tables, and one by no profile.
        AllowDatabaseOnUiThread seeding;
        // This time is later than the last seeded row, 6 February 08:00, so the odd row heads the
        // list and is in the picture of the first page.
        FixedClock at(QDateTime(QDate(2025, 2, 28), QTime(17, 30)));
        AuditService(c().read(databaseProvider), at)
            .log({.action = QStringLiteral("shift_open"),
                  .entityId = QStringLiteral("shift-42"),
                  .entityType = QStringLiteral("cash_shift"),
                  .tenantId = QStringLiteral("t1")});
    }
    for (const Scene& s : screenshotScenes(QStringLiteral("audit_log"))) {
        SCOPED_TRACE(s.name.toStdString());
        openAt(QStringLiteral("/settings/audit-log"), s.locale, s.width, s.theme);
        ASSERT_TRUE(settledLoad());
        settle(); // the total's text and the layout it asks for may come a turn after the rows
        shoot(s.name);
        expectNothingClipped(s.name);
        // The end of the first page, with its button.
        named<QAbstractItemView>("auditList")->scrollToBottom();
        settle();
        shoot(s.name + QStringLiteral("_end"));
        window.reset();
        settle();
    }
    picker.rangeAnswers.push_back(DateRange{QDate(2025, 2, 3), QDate(2025, 2, 4)});
    openAt(QStringLiteral("/settings/audit-log"));
    ASSERT_TRUE(settledLoad());
    click(named("periodButton"));
    // Two whole days with a row every hour make 48 rows, which still fit in one page.
    ASSERT_TRUE(waitUntil([&] { return !audit()->isLoading() && audit()->loadedCount() == 48; }));
    shoot(QStringLiteral("audit_log_ar_period"));
}

} // namespace audit_log_tests
} // namespace tamvoria::test
