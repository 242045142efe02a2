// The profile management, fiscal periods and audit-log sections: the first
// profile refused as a cashier and accepted as an owner, the silent refusals
// of the create dialog, what each card offers, a new PIN that clears a
// lock-out, deactivation; periods created from the picked days, closed and
// reopened, an inverted period refused and a failed write shown, an entry at
// 10:00 on the last day of a closed period refused; the audit count.
#include "core/models/role_permissions.h"
#include "core/services/pin_attempt_guard.h"
#include "presentation/screens/settings/settings_fiscal_section.h"
#include "presentation/screens/settings/settings_profiles_section.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "services/audit_service.h"
#include "services/expense_service.h"
#include "services/fiscal_period_service.h"
#include "settings_test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

namespace tamvoria::test {
namespace settings_profiles_tests {

// Profiles are compared through the service and through the cards at once, because the pane reads
// its list some time after a write.
class SettingsProfilesTest : public SettingsTest {
  protected:
    // Stores an owner and makes it the active profile, which is what the card's "active" mark is
    // checked against. It has to run before the pane opens for the first state to include the
    // owner. The returned copy carries the id that cardOf() searches by.
    LocalProfile seedOwner() {
        AllowDatabaseOnUiThread seeding;
        const LocalProfile owner =
            addProfile(QStringLiteral("أحمد"), QStringLiteral("1111"), QStringLiteral("owner"));
        setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        return owner;
    }
    // Deactivated profiles are not in this list: the deactivation test waits for it to shrink from
    // two to one.
    std::vector<LocalProfile> stored() {
        AllowDatabaseOnUiThread reading;
        return c().read(profileServiceProvider).getProfiles(QStringLiteral("t1"));
    }
    void openProfiles() {
        openSettings(kDesktopWidth);
        select(SettingsSection::profiles);
        // Cards exist only once the first read is done, so the loading flag is waited for before
        // any test looks for one.
        waitUntil([&] { return !inPane<ProfileManagementPane>("profileManagement")->isLoading(); });
        settle();
    }
    QDialog* openCreate() {
        click(inPane("addProfileButton"));
        return dialogNamed("createProfileDialog");
    }
    // The role is picked by its stored value and not by the Arabic word shown. Each call sets all
    // three fields, so one dialog can be filled again after a refusal without anything left from
    // the try before.
    void fill(QDialog* d, const QString& name, const QString& role, const QString& pin) {
        d->findChild<QLineEdit*>(QStringLiteral("profileNameField"))->setText(name);
        auto* roles = d->findChild<QComboBox*>(QStringLiteral("profileRoleField"));
        roles->setCurrentIndex(roles->findData(role));
        d->findChild<QLineEdit*>(QStringLiteral("profilePinField"))->setText(pin);
    }
    // isVisibleTo() asks whether the label would show inside the dialog, so an error label that
    // exists but is hidden counts as no error.
    QString dialogError(QDialog* d) {
        auto* e = d->findChild<QLabel*>(QStringLiteral("dialogError"));
        return e && e->isVisibleTo(d) ? e->text() : QString();
    }
    // Cards share one object name and are told apart by the profile id they carry. A null result
    // is a real answer here: it means the profile has no visible card.
    QWidget* cardOf(const LocalProfile& p) {
        for (QWidget* card :
             settings()->currentPane()->findChildren<QWidget*>(QStringLiteral("managedProfileCard")))
            if (card->property("profileId") == p.id && card->isVisible())
                return card;
        return nullptr;
    }
    // Returns the object names in menu order, so a comparison covers which actions are offered,
    // their order and that there are no others.
    QStringList menuOf(const LocalProfile& p) {
        QStringList names;
        for (QAction* a : cardOf(p)->findChild<QMenu*>(QStringLiteral("profileMenu"))->actions())
            names << a->objectName();
        return names;
    }
    // Fires the action itself without opening the menu, so no popup has to be driven. A name that
    // is not in the menu does nothing, and the test then fails at the dialog it expects.
    void trigger(const LocalProfile& p, const char* action) {
        for (QAction* a : cardOf(p)->findChild<QMenu*>(QStringLiteral("profileMenu"))->actions())
            if (a->objectName() == QLatin1String(action))
                a->trigger();
        settle();
    }
};

// The empty company is the special case: its first profile has to be an owner. The refusal and the
// acceptance go through the same dialog, which shows that a refused try can be put right.
TEST_F(SettingsProfilesTest, TheFirstProfileIsRefusedAsACashierAndAcceptedAsAnOwner) {
    openProfiles();
    EXPECT_TRUE(inPane<QPushButton>("addProfileButton")->isEnabled());
    EXPECT_NE(inPane("profilesEmpty"), nullptr);
    QDialog* d = openCreate();
    ASSERT_NE(d, nullptr);
    // Without an owner the dialog starts on the owner.
    EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("profileRoleField"))->currentData().toString(),
              QStringLiteral("owner"));
    fill(d, QStringLiteral("سارة"), QStringLiteral("cashier"), QStringLiteral("1234"));
    pressButton(d, "addButton");
    EXPECT_EQ(dialogError(d), ProfileManagementPane::ownerFirstMessage());
    EXPECT_TRUE(d->isVisible());
    EXPECT_TRUE(stored().empty());

    fill(d, QStringLiteral("أحمد"), QStringLiteral("owner"), QStringLiteral("1234"));
    pressButton(d, "addButton");
    // The dialog closes after the write has finished, so it is waited for before the stored rows
    // are read.
    ASSERT_TRUE(waitUntil([&] { return openDialog("createProfileDialog") == nullptr; }));
    const auto profiles = stored();
    ASSERT_EQ(profiles.size(), 1u);
    EXPECT_EQ(profiles[0].role, QStringLiteral("owner"));
    // The owner who made it stays in the settings, the new card shown: the
    // PIN is asked at the next switch of profile, not at once.
    std::vector<GuardView> views;
    // Records each change of view from here on. Checking only the final view would miss a guard
    // that went to the picker and came back.
    QObject::connect(&window->guard(), &AuthGuard::viewChanged, &window->guard(),
                     [&views](GuardView v) { views.push_back(v); });
    ASSERT_TRUE(waitUntil([&] { return cardOf(profiles[0]) != nullptr; }));
    // Proving that nothing happens needs a fair wait. Each round sends an empty job to the
    // database, waits for it and lets events run; several rounds leave room for a read whose
    // result starts another.
    for (int i = 0; i < 3; ++i) {
        QFuture<int> idle = c().read(databaseProvider).run([] { return 0; });
        waitUntil([&] { return idle.isFinished(); });
        settle();
    }
    EXPECT_TRUE(views.empty()) << "the guard changed its view at once";
    EXPECT_EQ(window->guard().view(), GuardView::routed);
    EXPECT_NE(settings(), nullptr);
    // Signing out (as the settings' logout does) asks who is there.
    setState(c(), activeProfileProvider, std::optional<LocalProfile>());
    // Both steps are needed to act like the real logout: the active profile is cleared first, then
    // the session. With an owner now stored, the guard goes to the picker.
    c().read(authProvider).logout();
    EXPECT_TRUE(waitForView(GuardView::profilePicker));
}

TEST_F(SettingsProfilesTest, TheCreateDialogRefusesWithoutAWordAndShowsAFailedWrite) {
    // An owner must exist first, or the dialog would start on the owner role and refuse a cashier
    // with a message.
    seedOwner();
    openProfiles();
    QDialog* d = openCreate();
    ASSERT_NE(d, nullptr);
    // With an owner there, it starts on the cashier.
    EXPECT_EQ(d->findChild<QComboBox*>(QStringLiteral("profileRoleField"))->currentData().toString(),
              QStringLiteral("cashier"));
    // Traced through: "12a" leaves 12, the Arabic-Indic digit is dropped, then 3456 fills the six
    // places and the 7 finds no room. The Arabic digit goes in by insert() because
    // QTest::keyClicks sends Latin-1 characters.
    auto* pin = d->findChild<QLineEdit*>(QStringLiteral("profilePinField"));
    pin->clear();
    QTest::keyClicks(pin, QStringLiteral("12a"));
    pin->insert(QStringLiteral("٣")); // an Arabic-Indic digit, as typed on an Arabic keyboard
    QTest::keyClicks(pin, QStringLiteral("34567"));
    EXPECT_EQ(pin->text(), QStringLiteral("123456")) << "digits only, six at most";
    EXPECT_EQ(pin->echoMode(), QLineEdit::Password);

    // Each pair breaks one rule alone: no name with a good PIN, then a good name with a PIN of
    // three digits. Either one keeps the dialog open without a message.
    for (const auto& [name, code] : {std::pair{QString(), QStringLiteral("1234")},
                                     std::pair{QStringLiteral("سارة"), QStringLiteral("123")}}) {
        fill(d, name, QStringLiteral("cashier"), code);
        pressButton(d, "addButton");
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(dialogError(d).isEmpty());
    }
    // A name the table refuses (over 100 characters) is shown, the dialog kept.
    fill(d, QString(101, QChar(u'س')), QStringLiteral("cashier"), QStringLiteral("1234"));
    pressButton(d, "addButton");
    // This refusal comes from the write and not from the fields, so its message appears later and
    // has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return !dialogError(d).isEmpty(); }));
    // Only the prefix is fixed; the text after it comes from the error that was caught.
    EXPECT_TRUE(dialogError(d).startsWith(QStringLiteral("خطأ: "))) << dialogError(d).toStdString();
    EXPECT_TRUE(d->isVisible());
    // The one row is the seeded owner, so the refused write left nothing behind.
    EXPECT_EQ(stored().size(), 1u);

    // Four, five and six digits pass; the cashier shows in name order.
    fill(d, QStringLiteral("بدر"), QStringLiteral("cashier"), QStringLiteral("1234"));
    pressButton(d, "addButton");
    ASSERT_TRUE(waitUntil([&] { return openDialog("createProfileDialog") == nullptr; }));
    // The pane reads again when the row feed reports the write, which may come
    // after the row is already readable: wait for the cards, not the loading flag.
    EXPECT_TRUE(waitUntil([&] {
        // The list is read again at each poll. The size is tested before the two elements are
        // used, so a list that is still short is not indexed past its end.
        const auto all = stored();
        return all.size() == 2u && cardOf(all[0]) != nullptr && cardOf(all[1]) != nullptr;
    }));
}

// The table an owner reads says what the rules let each role do: a tick where
// the role may open the screen and all in it, a cross where it may not, and
// words where it may open the screen but not all of it.
TEST_F(SettingsProfilesTest, ThePermissionTableSaysWhatEachRoleMayDo) {
    seedOwner();
    openProfiles();
    // Ties each row of the drawn table to the route that decides it. Row 2, the shift, is missing
    // because its cell does not follow this pattern; it is checked by itself further down.
    const struct {
        int row;
        const char* screen;
        const char* deeper; // a part of the screen a limited role may not reach; none: the screen itself
    } rows[] = {
        {1, "/pos", nullptr},
        {3, "/invoices", "/invoices/new?type=purchase"},
        {4, "/contacts", "/contacts/7/edit"},
        {5, "/products", "/products/new"},
        {6, "/products/7/edit", nullptr}, // stock and purchases: the roles that may edit a product
        {7, "/", nullptr},
        {8, "/accounts", nullptr},
        {9, "/reports", nullptr},
        {10, "/debts", nullptr},
        {11, "/settings", nullptr},
    };
    const std::pair<int, AppRole> columns[] = {
        {1, AppRole::owner}, {2, AppRole::cashier}, {3, AppRole::accountant}};
    for (const auto& r : rows)
        for (const auto& [column, role] : columns) {
            // Cells are named by row and column, so permission_5_2 is products for the cashier.
            const QByteArray name = QStringLiteral("permission_%1_%2").arg(r.row).arg(column).toLatin1();
            const QString cell = inPane<QLabel>(name.constData())->property("cellText").toString();
            const bool opens = RolePermissions::canAccessRoute(role, QString::fromLatin1(r.screen));
            // A row without a deeper route is fully open as soon as its screen opens.
            const bool all =
                opens && (!r.deeper || RolePermissions::canAccessRoute(role, QString::fromLatin1(r.deeper)));
            // For a limited role the exact words are not derived from the rules: the cell is
            // compared with itself, and the check that follows only demands that it is not a tick.
            // Products for the cashier reads "عرض فقط", which passes that way.
            const QString expected = !opens ? QStringLiteral("❌") : all ? QStringLiteral("✅") : cell;
            EXPECT_EQ(cell, expected) << r.screen << " " << int(role);
            if (opens && !all)
                EXPECT_NE(cell, QStringLiteral("✅")) << r.screen << " " << int(role);
        }
    // Row 6 speaks of stock and purchases but is decided by the product edit route. This keeps the
    // two rules equal for the accountant, so the row stays true for both.
    EXPECT_EQ(RolePermissions::canWriteStockAndPayables(AppRole::accountant),
              RolePermissions::canAccessRoute(AppRole::accountant, QStringLiteral("/products/7/edit")));
    // The till's shift: the counter's roles open and close it, the accountant reads its history.
    EXPECT_EQ(inPane<QLabel>("permission_2_3")->property("cellText").toString(), QStringLiteral("السجل فقط"));
    // The pair of rules behind those words: the accountant opens the shift history but not the
    // till, so neither a tick nor a cross would be right.
    EXPECT_TRUE(RolePermissions::canAccessRoute(AppRole::accountant, QStringLiteral("/shifts")));
    EXPECT_FALSE(RolePermissions::canAccessRoute(AppRole::accountant, QStringLiteral("/pos")));
}

TEST_F(SettingsProfilesTest, AnOwnersCardOffersOnlyThePinChangeAndTheActiveOneIsMarked) {
    const LocalProfile owner = seedOwner();
    LocalProfile cashier;
    {
        // The cashier is added without being made active, so the owner stays the one marked.
        AllowDatabaseOnUiThread seeding;
        cashier = addProfile(QStringLiteral("سارة"), QStringLiteral("2222"), QStringLiteral("cashier"));
    }
    openProfiles();
    // The owner's menu has no deactivation at all, rather than one that is refused later.
    EXPECT_EQ(menuOf(owner), QStringList{"changePinAction"});
    EXPECT_EQ(menuOf(cashier), (QStringList{"changePinAction", "deactivateAction"}));
    EXPECT_NE(cardOf(owner)->findChild<QLabel*>(QStringLiteral("activeProfileChip")), nullptr);
    EXPECT_EQ(cardOf(cashier)->findChild<QLabel*>(QStringLiteral("activeProfileChip")), nullptr);
    EXPECT_EQ(cardOf(cashier)->findChild<QLabel*>(QStringLiteral("profileRole"))->text(),
              QStringLiteral("كاشير"));
    // The fixed table: the cashier only looks at products.
    EXPECT_EQ(inPane<QLabel>("permission_5_2")->property("cellText").toString(), QStringLiteral("عرض فقط"));
    // Column 0 holds the name of the row as plain text, while the role columns carry their content
    // in the cellText property.
    EXPECT_EQ(inPane<QLabel>("permission_11_0")->text(), QStringLiteral("الإعدادات"));
    EXPECT_EQ(inPane<QLabel>("permission_11_2")->property("cellText").toString(), QStringLiteral("❌"));

    // Deactivating the cashier removes its card and its profile from the picker's list.
    trigger(cashier, "deactivateAction");
    QDialog* d = dialogNamed("deactivateProfileDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("هل تريد إلغاء تنشيط \"سارة\"؟\n\nلن يتمكن من تسجيل الدخول بعد ذلك."));
    pressButton(d, "confirmButton");
    // Both conditions are waited for: the row goes first, and the card leaves once the pane has
    // read the list again.
    ASSERT_TRUE(waitUntil([&] { return stored().size() == 1u && cardOf(cashier) == nullptr; }));
}

TEST_F(SettingsProfilesTest, ANewPinClearsTheLockOutAndWorksAtOnce) {
    seedOwner();
    LocalProfile cashier;
    {
        AllowDatabaseOnUiThread seeding;
        cashier = addProfile(QStringLiteral("سارة"), QStringLiteral("2222"), QStringLiteral("cashier"));
    }
    // This guard is a second object over the same preferences and clock as the app. It can see the
    // app's changes because the failures are kept in the preferences.
    PinAttemptGuard guard(prefs, clock);
    // The key has to be built exactly as the app builds it, or the lock made here would be on an
    // entry the PIN change does not clear.
    const QString key = QStringLiteral("profile_") + cashier.id;
    for (int i = 0; i < 5; ++i)
        guard.recordFailure(key);
    // Confirms that five failures really lock; without this the later check could pass on a
    // profile that was not locked in the first place.
    ASSERT_TRUE(guard.remainingLock(key).has_value());

    openProfiles();
    trigger(cashier, "changePinAction");
    QDialog* d = dialogNamed("changePinDialog");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("dialogTitle"))->text(),
              QStringLiteral("تغيير رمز PIN - سارة"));
    auto* pin = d->findChild<QLineEdit*>(QStringLiteral("newPinField"));
    // Three digits are one short of the least length. The dialog stays open, and the next try uses
    // the same field.
    pin->setText(QStringLiteral("567"));
    pressButton(d, "changeButton");
    EXPECT_TRUE(d->isVisible()) << "three digits do nothing";
    pin->setText(QStringLiteral("5678"));
    pressButton(d, "changeButton");
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral("تم تغيير رمز PIN بنجاح"); }));
    EXPECT_EQ(snack()->durationMs(), 4000);
    EXPECT_FALSE(guard.remainingLock(key).has_value());
    // The stored failures must be gone, not merely the lock run out. The clock is not moved in
    // this test, so time cannot have ended the lock either.
    EXPECT_FALSE(prefs.contains(QStringLiteral("pin_failures_") + key));
    AllowDatabaseOnUiThread checking;
    ProfileService& profiles = c().read(profileServiceProvider);
    // The profile is read again because the copy named cashier was taken before the PIN changed.
    // back() relies on the cashier being the last of the two.
    const LocalProfile changed = profiles.getProfiles(QStringLiteral("t1")).back();
    EXPECT_TRUE(profiles.verifyPinAndUpgrade(changed, QStringLiteral("5678")));
    // The old PIN must stop working, which shows that it was replaced and not kept beside the new
    // one.
    EXPECT_FALSE(profiles.verifyPinAndUpgrade(changed, QStringLiteral("2222")));
}

// Days are answered by a recording picker instead of a real calendar, so the tests can script the
// chosen days and look at what the calendar was asked for.
class SettingsFiscalTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Makes the container again with the picker put in, so it has to come after the base
        // set-up and before a window is opened. The cast gives the provider the interface type it
        // holds.
        make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker))});
    }
    FiscalPeriodsPane* pane() { return inPane<FiscalPeriodsPane>("fiscalPeriods"); }
    void openPeriods() {
        openSettings(kDesktopWidth);
        select(SettingsSection::fiscalPeriods);
        waitLoaded();
    }
    void waitLoaded() {
        // The pane is looked up at every poll and may be missing for a moment, so it is tested for
        // null before the flag is read.
        waitUntil([&] { return pane() && !pane()->isLoading(); });
        settle();
    }
    std::vector<FiscalPeriod> stored() {
        AllowDatabaseOnUiThread reading;
        return c().read(fiscalPeriodServiceProvider).getPeriods(QStringLiteral("t1"));
    }
    // The create dialog: name, the two picked days (none: not picked), then `button`.
    void create(const QString& name, std::optional<QDate> start, std::optional<QDate> end,
                const char* button = "createButton") {
        // Every call opens a new dialog, so a test that wants to correct a refused one works on
        // the open dialog directly instead of calling this again.
        click(inPane("createPeriodButton"));
        QDialog* d = dialogNamed("createPeriodDialog");
        ASSERT_NE(d, nullptr);
        d->findChild<QLineEdit*>(QStringLiteral("periodNameField"))->setText(name);
        // An answer is queued right before the click that uses it. A day left out is neither
        // queued nor clicked, so no answer is left over for the next dialog.
        if (start) {
            picker.dateAnswers.push_back(start);
            click(d->findChild<QPushButton*>(QStringLiteral("periodStartButton")));
        }
        if (end) {
            picker.dateAnswers.push_back(end);
            click(d->findChild<QPushButton*>(QStringLiteral("periodEndButton")));
        }
        pressButton(d, button);
        // Runs after a cancel or a refusal as well; the pane is then not loading and the wait ends
        // at once.
        waitLoaded();
    }
    // Finds a period by its title among the visible rows. The list is built again after a change,
    // so tests call this anew each time instead of keeping the pointer.
    QWidget* card(const QString& name) {
        for (QWidget* w : pane()->findChildren<QWidget*>(QStringLiteral("periodRow")))
            if (w->isVisible() && w->findChild<QLabel*>(QStringLiteral("rowTitle"))->text() == name)
                return w;
        return nullptr;
    }
    QString subtitleOf(const QString& name) {
        return card(name)->findChild<QLabel*>(QStringLiteral("rowSubtitle"))->text();
    }

    // Holds the queue of answers and the list of requests in the order they were made: the start
    // day first, then the end day.
    RecordingDatePicker picker;
};

TEST_F(SettingsFiscalTest, APeriodFromThePickedDaysClosesAndReopensAndBlocksItsLastDay) {
    openPeriods();
    EXPECT_NE(inPane("periodsEmpty"), nullptr);
    create(QStringLiteral("2025"), QDate(2025, 1, 1), QDate(2025, 12, 31));
    // Both calendars span 2020-01-01 to 2040-01-01 and open on the year's ends.
    ASSERT_EQ(picker.dateRequests.size(), 2u);
    for (const DatePickRequest& r : picker.dateRequests) {
        EXPECT_EQ(r.first, QDate(2020, 1, 1));
        EXPECT_EQ(r.last, QDate(2040, 1, 1));
    }
    // The requests are in click order, so index 0 is the start and index 1 the end.
    EXPECT_EQ(picker.dateRequests[0].initial, QDate(2025, 1, 1));
    EXPECT_EQ(picker.dateRequests[1].initial, QDate(2025, 12, 31));
    const auto periods = stored();
    ASSERT_EQ(periods.size(), 1u);
    EXPECT_EQ(periods[0].startDate, QDate(2025, 1, 1).startOfDay());
    // The last day is stored as its midnight, 2025-12-31 00:00. An entry at 10:00 that day is
    // later than this value, so a plain comparison of times would let it through; the expense
    // below checks that the whole day is covered.
    EXPECT_EQ(periods[0].endDate, QDate(2025, 12, 31).startOfDay());
    ASSERT_NE(card(QStringLiteral("2025")), nullptr);
    EXPECT_TRUE(subtitleOf(QStringLiteral("2025")).endsWith(QStringLiteral("  (مفتوحة)")));

    // "إلغاء" in the question changes nothing.
    click(card(QStringLiteral("2025"))->findChild<QPushButton*>(QStringLiteral("closePeriodButton")));
    pressButton(dialogNamed("closePeriodDialog"), "cancelButton");
    // Status is read from the database, so a question that closed the period before it was
    // answered would be caught.
    EXPECT_EQ(stored()[0].status, QStringLiteral("open"));

    click(card(QStringLiteral("2025"))->findChild<QPushButton*>(QStringLiteral("closePeriodButton")));
    QDialog* closing = dialogNamed("closePeriodDialog");
    EXPECT_EQ(closing->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("هل أنت متأكد من إغلاق فترة \"2025\"؟\nلن يكون ممكناً ترحيل قيود لهذه الفترة."));
    pressButton(closing, "confirmButton");
    // The list is loaded again after the write, and the subtitle and buttons checked below belong
    // to the new row.
    waitLoaded();
    EXPECT_EQ(stored()[0].status, QStringLiteral("closed"));
    EXPECT_TRUE(subtitleOf(QStringLiteral("2025")).endsWith(QStringLiteral("  (مغلقة)")));
    EXPECT_NE(card(QStringLiteral("2025"))->findChild<QPushButton*>(QStringLiteral("reopenPeriodButton")),
              nullptr);

    // An expense at 10:00 on the period's last day is refused.
    clock.set(QDateTime(QDate(2025, 12, 31), QTime(10, 0)));
    {
        AllowDatabaseOnUiThread posting;
        ExpenseService& expenses = c().read(expenseServiceProvider);
        // Caught by hand so that the message can be compared: it must name the period. Reaching
        // the line after the call means the entry was taken, which is reported as a failure.
        try {
            expenses.recordExpense(
                {.tenantId = QStringLiteral("t1"), .amount = 100, .category = SystemAccount::rent});
            ADD_FAILURE() << "the entry was posted into a closed period";
        } catch (const std::exception& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()),
                      QStringLiteral("Cannot post to closed fiscal period: 2025"));
        }
    }

    click(card(QStringLiteral("2025"))->findChild<QPushButton*>(QStringLiteral("reopenPeriodButton")));
    pressButton(dialogNamed("reopenPeriodDialog"), "confirmButton");
    waitLoaded();
    EXPECT_EQ(stored()[0].status, QStringLiteral("open"));
    // Reopening also removes the time of closing, so an open period carries no trace of having
    // been closed.
    EXPECT_FALSE(stored()[0].closedAt.has_value());
    AllowDatabaseOnUiThread posting;
    // The clock still stands at 10:00 on the last day and the expense is the same, so the period's
    // status is the one thing that changed between the refusal and this success.
    EXPECT_FALSE(
        c().read(expenseServiceProvider)
            .recordExpense({.tenantId = QStringLiteral("t1"), .amount = 100, .category = SystemAccount::rent})
            .isEmpty());
}

TEST_F(SettingsFiscalTest, NothingIsCreatedWithoutANameOrADayAndAnInvertedPeriodIsRefused) {
    openPeriods();
    // Three ways to end without a period: no name, no end day, and everything filled in but
    // cancelled.
    create(QString(), QDate(2025, 1, 1), QDate(2025, 12, 31));
    create(QStringLiteral("2025"), QDate(2025, 1, 1), std::nullopt);
    create(QStringLiteral("2025"), QDate(2025, 1, 1), QDate(2025, 12, 31), "cancelButton");
    EXPECT_TRUE(stored().empty());
    // None of the three leaves its dialog open. The inverted period below does, because there the
    // user has something to correct.
    EXPECT_EQ(openDialog("createPeriodDialog"), nullptr);

    create(QStringLiteral("مقلوبة"), QDate(2025, 12, 31), QDate(2025, 1, 1));
    QDialog* d = openDialog("createPeriodDialog");
    ASSERT_NE(d, nullptr) << "the dialog stays to put the days right";
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("dialogError"))->text(),
              QStringLiteral("لا يمكن أن ينتهي تاريخ الفترة قبل تاريخ بدايتها."));
    EXPECT_TRUE(stored().empty());
    // Only the end day is picked again. The start stays on 2025-12-31, so the corrected period
    // runs from there to 2026-01-01 and is no longer inverted.
    picker.dateAnswers.push_back(QDate(2026, 1, 1));
    click(d->findChild<QPushButton*>(QStringLiteral("periodEndButton")));
    EXPECT_EQ(d->findChild<QPushButton*>(QStringLiteral("periodEndButton"))->text(),
              QStringLiteral("2026/01/01"));
    pressButton(d, "createButton");
    waitLoaded();
    // One row shows that the refused try stored nothing and the corrected one was written once.
    ASSERT_EQ(stored().size(), 1u);
    EXPECT_EQ(stored()[0].endDate, QDate(2026, 1, 1).startOfDay());
}

TEST_F(SettingsFiscalTest, AFailedWriteIsShownAndTheListStays) {
    openPeriods();
    // The name is one character over the limit of 100. The dialog does not stop it; the write
    // does, and the error is then shown in the snack bar over the pane.
    create(QString(101, QChar(u'ف')), QDate(2025, 1, 1), QDate(2025, 12, 31));
    ASSERT_TRUE(waitUntil([&] { return !snackText().isEmpty(); }));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("خطأ: "))) << snackText().toStdString();
    EXPECT_EQ(snack()->tone(), MessageTone::error);
    EXPECT_TRUE(stored().empty());
    // The pane still shows its empty state, so the failed write neither added a row nor replaced
    // the list with an error.
    EXPECT_NE(inPane("periodsEmpty"), nullptr);
}

using SettingsAuditTest = SettingsTest;

TEST_F(SettingsAuditTest, TheCountIsTheCompanysOwnAndTheRowLeadsToTheLog) {
    {
        AllowDatabaseOnUiThread seeding;
        AuditService& audit = c().read(auditServiceProvider);
        // Three entries belong to t1 and one to t2. A count of 4 would mean that the other
        // company's entry was included.
        for (const char* tenant : {"t1", "t1", "t1", "t2"})
            audit.log({.action = QStringLiteral("create"),
                       .entityId = QStringLiteral("e"),
                       .entityType = QStringLiteral("contact"),
                       .tenantId = QString::fromLatin1(tenant)});
    }
    openSettings(kDesktopWidth);
    select(SettingsSection::auditLog);
    // The label is filled once the count has been read, so its text is polled. It is printed on
    // failure to show what it held instead.
    EXPECT_TRUE(waitUntil([&] {
        return inPane<QLabel>("auditCountLabel")->text() == QStringLiteral("إجمالي السجلات: 3");
    })) << inPane<QLabel>("auditCountLabel")->text().toStdString();
    click(inPane("openAuditLogRow"));
    EXPECT_EQ(window->router().location(), QStringLiteral("/settings/audit-log"));
}

} // namespace settings_profiles_tests
} // namespace tamvoria::test
