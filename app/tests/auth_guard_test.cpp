// The authentication guard: the view for each sign-in state (a table over the
// choice, then the real window for each path), access failing closed while the
// profile look-up runs or fails, the picker decided again after profiles are
// created or deactivated, "Try Again" after a failed sign-in, the setup PIN
// asked at start with its lock-out, and the work started once signed in.
#include "services/stock_service.h"
#include "window_test_support.h"

#include "core/theme/app_theme.h"
#include "presentation/widgets/auth/app_lock_screen.h"

#include <QPointer>
#include <QTest>

namespace tamvoria::test {
namespace auth_guard_tests {

AsyncValue<bool> loadingLookUp() {
    return AsyncValue<bool>();
}
AsyncValue<bool> answered(bool value) {
    return AsyncValue<bool>::data(value);
}
AsyncValue<bool> failedLookUp() {
    return AsyncValue<bool>::failure(std::make_exception_ptr(AppException(QStringLiteral("no such table"))));
}

TEST(GuardChoiceTest, TheViewForEachSignInState) {
    const AuthState signedIn{.status = AuthStatus::authenticated,
                             .user = ApiUser{.id = QStringLiteral("u")},
                             .tenant = ApiTenant{.id = QStringLiteral("t1")}};
    const struct {
        const char* scene;
        AuthState auth;
        bool profileActive;
        AsyncValue<bool> lookUp;
        bool appLocked;
        GuardView view;
    } cases[] = {
        {"unknown", AuthState{}, false, answered(false), false, GuardView::loading},
        {"loading", AuthState{.status = AuthStatus::loading}, false, answered(false), false,
         GuardView::loading},
        {"setup", AuthState{.status = AuthStatus::setupRequired}, false, answered(false), false,
         GuardView::setup},
        {"failed",
         AuthState{.status = AuthStatus::unauthenticated, .error = QStringLiteral("Setup failed: x")}, false,
         answered(false), false, GuardView::error},
        // Never the routed application, which runs with the owner's rights, before the look-up says so.
        {"look-up running", signedIn, false, loadingLookUp(), false, GuardView::loading},
        {"look-up failed", signedIn, false, failedLookUp(), false, GuardView::error},
        {"profiles", signedIn, false, answered(true), false, GuardView::profilePicker},
        {"no profiles", signedIn, false, answered(false), false, GuardView::routed},
        {"no profiles, locked", signedIn, false, answered(false), true, GuardView::appLock},
        // A chosen profile went through its own PIN.
        {"chosen", signedIn, true, loadingLookUp(), true, GuardView::routed},
        {"chosen, look-up failed", signedIn, true, failedLookUp(), false, GuardView::routed},
        // A look-up asked again keeps its last answer meanwhile.
        {"asking again", signedIn, false, answered(true).reloading(), false, GuardView::profilePicker},
    };
    for (const auto& c : cases) {
        const GuardDecision d = chooseGuardView(c.auth, c.profileActive, c.lookUp, c.appLocked);
        EXPECT_EQ(d.view, c.view) << c.scene;
    }
    EXPECT_EQ(chooseGuardView(cases[3].auth, false, answered(false), false).errorText,
              QStringLiteral("Setup failed: x"));
    const GuardDecision lookUp = chooseGuardView(signedIn, false, failedLookUp(), false);
    EXPECT_TRUE(lookUp.lookupFailed);
    EXPECT_TRUE(lookUp.errorText.startsWith(QStringLiteral("تعذر التحقق من الملفات الشخصية")));
}

class AuthGuardTest : public WindowTest {
  protected:
    // Every view the guard shows from now on, in order.
    void recordViews() {
        QObject::connect(&window->guard(), &AuthGuard::viewChanged, &window->guard(),
                         [this](GuardView v) { seen.push_back(v); });
        seen.push_back(window->guard().view());
    }
    bool everShown(GuardView view) const { return std::find(seen.begin(), seen.end(), view) != seen.end(); }
    void enterPin(const QString& pin) {
        auto* field = find<QLineEdit>("pinField", window->guard().guardScreen());
        ASSERT_NE(field, nullptr);
        // The picker opens the PIN entry once its profiles are read.
        ASSERT_TRUE(waitUntil([&] { return field->isVisible(); }));
        field->setText(pin);
        QTest::mouseClick(find<QPushButton>("pinSubmitButton", window->guard().guardScreen()),
                          Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return field->isEnabled(); }));
        settle();
    }
    void renameProfilesTable(const char* from, const char* to) {
        c().read(databaseProvider)
            .execute(
                QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(QLatin1String(from), QLatin1String(to)));
    }

    std::vector<GuardView> seen;
};

TEST_F(AuthGuardTest, AFreshDeviceOpensTheWizardAndLeavesItForTheApplication) {
    freshDevice();
    open();
    EXPECT_EQ(window->guard().view(), GuardView::setup);
    QPointer<QWidget> wizard = find("setupWizardScreen");
    ASSERT_NE(wizard, nullptr);
    recordViews();
    find<QLineEdit>("shopNameField")->setText(QStringLiteral("بقالة النيل"));
    QTest::mouseClick(find<QPushButton>("setupNextButton"), Qt::LeftButton);
    QTest::mouseClick(find<QPushButton>("setupNextButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForView(GuardView::routed));
    // The wizard with everything it held is gone, not hidden.
    EXPECT_TRUE(wizard.isNull());
    EXPECT_EQ(window->router().location(), QStringLiteral("/"));
    EXPECT_FALSE(everShown(GuardView::profilePicker));
}

TEST_F(AuthGuardTest, ProfilesBringThePickerAndNeverTheApplicationBefore) {
    addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    open(QLocale(QLocale::Arabic), AppThemePreference::light, false);
    recordViews();
    EXPECT_EQ(seen.front(), GuardView::loading); // the look-up has not answered yet
    ASSERT_TRUE(waitForView(GuardView::profilePicker));
    EXPECT_FALSE(everShown(GuardView::routed));
    EXPECT_NE(find("profilePickerScreen"), nullptr);

    // The cashier lands on the point of sale, and the role keeps her there.
    enterPin(QStringLiteral("1111"));
    ASSERT_TRUE(waitForView(GuardView::routed));
    EXPECT_EQ(window->router().location(), QStringLiteral("/pos"));
    window->router().go(QStringLiteral("/settings"));
    EXPECT_EQ(window->router().location(), QStringLiteral("/pos"));
}

TEST_F(AuthGuardTest, AFailedLookUpShowsTheErrorPageAndTryAgainAsksAgain) {
    renameProfilesTable("local_profiles", "local_profiles_away");
    open(QLocale(QLocale::Arabic), AppThemePreference::light, false);
    recordViews();
    ASSERT_TRUE(waitForView(GuardView::error));
    EXPECT_FALSE(everShown(GuardView::routed));
    EXPECT_TRUE(labelText("guardErrorText").startsWith(QStringLiteral("تعذر التحقق من الملفات الشخصية")));

    renameProfilesTable("local_profiles_away", "local_profiles");
    QTest::mouseClick(find<QPushButton>("guardTryAgainButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForView(GuardView::routed));
}

TEST_F(AuthGuardTest, CreatingOrDeactivatingProfilesDecidesAgain) {
    open();
    ASSERT_TRUE(waitForView(GuardView::routed));

    recordViews();
    const LocalProfile owner =
        addProfile(QStringLiteral("أحمد"), QStringLiteral("4321"), QStringLiteral("owner"));
    // The first profile does not throw the one at work out to the picker;
    // signing out and in again brings it.
    drain(); // the guard's reads after the write have answered
    EXPECT_FALSE(everShown(GuardView::profilePicker));
    EXPECT_EQ(window->guard().view(), GuardView::routed);
    c().read(authProvider).logout();
    ASSERT_TRUE(waitForView(GuardView::profilePicker));
    enterPin(QStringLiteral("4321")); // the only profile: its PIN entry is open at once
    ASSERT_TRUE(waitForView(GuardView::routed));
    EXPECT_EQ(c().read(activeProfileProvider)->id, owner.id);

    // Switching profile brings the picker back while the company has profiles.
    setState(c(), activeProfileProvider, std::optional<LocalProfile>());
    ASSERT_TRUE(waitForView(GuardView::profilePicker));
    c().read(profileServiceProvider).deactivateProfile(owner.id);
    ASSERT_TRUE(waitForView(GuardView::routed));
}

TEST_F(AuthGuardTest, AFailedSignInShowsItsTextAndTryAgainSignsInAgain) {
    const QString user = *prefs.getString(QString::fromLatin1(account_keys::userData));
    prefs.setString(QString::fromLatin1(account_keys::userData), QStringLiteral("{broken"));
    open();
    EXPECT_EQ(window->guard().view(), GuardView::error);
    EXPECT_TRUE(labelText("guardErrorText").startsWith(QStringLiteral("تعذر تحميل الحساب المحلي.")));
    EXPECT_EQ(labelText("appBarTitle", window->guard().guardScreen()), QStringLiteral("Error"));

    prefs.setString(QString::fromLatin1(account_keys::userData), user);
    QTest::mouseClick(find<QPushButton>("guardTryAgainButton"), Qt::LeftButton);
    ASSERT_TRUE(waitForView(GuardView::routed));
}

TEST_F(AuthGuardTest, TheSetupPinIsAskedAtStartWithItsLockOut) {
    deviceWithAppPin(QStringLiteral("2468"));
    open();
    ASSERT_TRUE(waitForView(GuardView::appLock));
    EXPECT_EQ(labelText("pinTitle"), QStringLiteral("صيدلية الأمل"));
    for (int i = 0; i < 4; ++i) {
        enterPin(QStringLiteral("1111"));
        EXPECT_EQ(labelText("pinErrorLabel"), QStringLiteral("رمز PIN غير صحيح"));
    }
    enterPin(QStringLiteral("1111"));
    EXPECT_EQ(labelText("pinErrorLabel"),
              QStringLiteral("محاولات كثيرة خاطئة. انتظر 31 ثانية ثم حاول مرة أخرى."));
    enterPin(QStringLiteral("2468")); // during the lock even the right PIN waits
    EXPECT_EQ(window->guard().view(), GuardView::appLock);
    EXPECT_EQ(prefs.getInt(QStringLiteral("pin_failures_app")), 5);

    clock.advanceSecs(31);
    enterPin(QStringLiteral("2468"));
    ASSERT_TRUE(waitForView(GuardView::routed));
    EXPECT_FALSE(prefs.contains(QStringLiteral("pin_failures_app")));
}

TEST_F(AuthGuardTest, SigningInStartsTheInventoryBootstrap) {
    open();
    ASSERT_TRUE(waitForView(GuardView::routed));
    AppDatabase& db = c().read(databaseProvider);
    EXPECT_TRUE(
        waitUntil([&] { return db.getSetting(inventoryLedgerMarkerKey(QStringLiteral("t1"))).has_value(); }));
}

TEST_F(AuthGuardTest, TheTextScaleEnlargesTheRoutedContentOnly) {
    c().read(appAppearanceProvider).setTextScale(1.3).waitForFinished();
    addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    open();
    ASSERT_TRUE(waitForView(GuardView::profilePicker));
    const int body = AppTheme::current().font.pixelSize();
    EXPECT_EQ(window->router().view()->font().pixelSize(), qRound(body * 1.3));
    EXPECT_EQ(window->guard().guardScreen()->font().pixelSize(), body);
}

} // namespace auth_guard_tests
} // namespace tamvoria::test
