// The window as a person sees it, through the root view and its guard: the
// page a route shows until its screen exists (route, location and arguments
// named), the error page and its way home, the layout direction of each
// language, no clipped text, and screenshots of the setup wizard, the profile
// picker, the application lock, the guard's loading and error screens and the
// routed application, in Arabic and English, written as PNG files under the
// build folder for a person to look at.
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "presentation/router/route_pages.h"
#include "window_test_support.h"

#include <QFormLayout>
#include <QStackedWidget>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

namespace tamvoria::test {
namespace route_pages_tests {

class RoutedWindowTest : public WindowTest {
  protected:
    void TearDown() override {
        pendingHost.reset();
        WindowTest::TearDown();
    }
    // The routed application: a signed-in company without profiles.
    QuorvaneApp& openRouted(const QLocale& locale, AppThemePreference theme = AppThemePreference::light) {
        open(locale, theme);
        EXPECT_TRUE(waitForView(GuardView::routed));
        return *window;
    }
    QWidget* page() const { return window->router().currentPage(); }
    QString text(const char* name) const { return text(page(), name); }
    static QString text(QWidget* in, const char* name) {
        auto* l = in->findChild<QLabel*>(QString::fromLatin1(name));
        return l ? l->text() : QString();
    }
    // Whether the caption of the location row stands right of its value.
    bool captionRightOfValue(QWidget* in) const {
        auto* value = in->findChild<QLabel*>(QStringLiteral("routeLocationLabel"));
        auto* form = in->findChild<QFormLayout*>();
        if (!value || !form || !form->labelForField(value))
            return false;
        const QWidget* caption = form->labelForField(value);
        return caption->mapTo(in, QPoint(0, 0)).x() > value->mapTo(in, QPoint(0, 0)).x();
    }
    // The page shown for a screen the application does not have, here the
    // transfer check with two of its three arguments, laid out in the language.
    QWidget* pendingPage(const QLocale& locale) {
        const PageFactory pages = makeRoutePageFactory(locale);
        RouteState state;
        state.location = state.path = state.pattern = QStringLiteral("/verify-transfer");
        state.name = QStringLiteral("verify-transfer");
        const ScreenRequest request{.screen = QStringLiteral("TransferVerifierScreen"),
                                    .arguments = {{QStringLiteral("invoiceId"), QStringLiteral("inv-1")},
                                                  {QStringLiteral("debtId"), QVariant()},
                                                  {QStringLiteral("expectedAmount"), 1250.75}}};
        pendingHost = std::make_unique<QWidget>();
        pendingHost->setLayoutDirection(locale.textDirection());
        auto* layout = new QVBoxLayout(pendingHost.get());
        layout->addWidget(pages(request, state, window->router()));
        pendingHost->resize(900, 700);
        pendingHost->show();
        settle();
        return pendingHost.get();
    }
    std::unique_ptr<QWidget> pendingHost;
    // Whether `a` stands right of `b` on screen.
    bool rightOf(QWidget* a, QWidget* b) const {
        return a->mapTo(window.get(), QPoint(0, 0)).x() > b->mapTo(window.get(), QPoint(0, 0)).x();
    }
    void shootRouted(const QString& scene) {
        shoot(scene);
        // Not a blank picture: the page background and the card differ (the
        // card stands below the shell's tab bar and the page's app bar).
        const QImage image = window->grab().toImage();
        EXPECT_NE(image.pixelColor(5, image.height() - 5), image.pixelColor(image.width() / 2, 170));
    }
};

TEST_F(RoutedWindowTest, ThePendingPageNamesTheRouteAndItsArgumentsInArabic) {
    QuorvaneApp& app = openRouted(QLocale(QLocale::Arabic));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(app.router().location(), QStringLiteral("/"));
    EXPECT_EQ(page()->objectName(), QStringLiteral("dashboardScreen"));
    // Every route of the table has its screen now; the claims are one of them.
    app.router().go(QStringLiteral("/insurance-claims"));
    settle();
    EXPECT_EQ(page()->objectName(), QStringLiteral("insuranceClaimsScreen"));
    shoot(QStringLiteral("insurance_claims_ar"));
    expectNothingClipped(QStringLiteral("insurance_claims_ar"));

    app.router().push(QStringLiteral("/verify-transfer"),
                      QVariantMap{{"invoiceId", QStringLiteral("inv-1")}, {"expectedAmount", 1250.75}});
    settle();
    EXPECT_EQ(page()->objectName(), QStringLiteral("transferVerifierScreen"));
    // A screen the application does not have shows the pending page.
    QWidget* pending = pendingPage(QLocale(QLocale::Arabic));
    EXPECT_EQ(text(pending, "appBarTitle"), QStringLiteral("التحقق من التحويل"));
    EXPECT_TRUE(text(pending, "routeLocationLabel").contains(QStringLiteral("/verify-transfer")));
    EXPECT_TRUE(text(pending, "routeNameLabel").contains(QStringLiteral("verify-transfer")));
    EXPECT_TRUE(text(pending, "routeArgumentsLabel").contains(QStringLiteral("invoiceId = inv-1")));
    EXPECT_TRUE(captionRightOfValue(pending));
}

TEST_F(RoutedWindowTest, EnglishIsLeftToRight) {
    QuorvaneApp& app = openRouted(QLocale(QLocale::English));
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    app.router().go(QStringLiteral("/insurance-claims"));
    settle();
    EXPECT_EQ(page()->objectName(), QStringLiteral("insuranceClaimsScreen"));
    shoot(QStringLiteral("insurance_claims_en"));
    expectNothingClipped(QStringLiteral("insurance_claims_en"));

    QWidget* pending = pendingPage(QLocale(QLocale::English));
    EXPECT_EQ(text(pending, "appBarTitle"), QStringLiteral("Transfer Verification"));
    EXPECT_FALSE(captionRightOfValue(pending));
    EXPECT_TRUE(text(pending, "routePendingNotice").startsWith(QStringLiteral("This screen")));
    EXPECT_TRUE(text(pending, "routeArgumentsLabel").contains(QStringLiteral("expectedAmount = 1250.75")));
    EXPECT_TRUE(text(pending, "routeArgumentsLabel").contains(QStringLiteral("debtId = —")));
}

TEST_F(RoutedWindowTest, TheErrorPageLeadsHome) {
    for (const auto& [locale, scene] :
         {std::pair{QLocale(QLocale::Arabic), QStringLiteral("error_ar_dark")},
          std::pair{QLocale(QLocale::English), QStringLiteral("error_en_dark")}}) {
        window.reset();
        QuorvaneApp& app = openRouted(locale, AppThemePreference::dark);
        app.router().go(QStringLiteral("/no/such/page"));
        settle();
        EXPECT_EQ(page()->objectName(), QStringLiteral("routeErrorPage"));
        EXPECT_TRUE(text("routeErrorLocation").contains(QStringLiteral("/no/such/page")));
        shootRouted(scene);
        expectNothingClipped(scene);
        auto* home = page()->findChild<QPushButton*>(QStringLiteral("routeErrorHomeButton"));
        ASSERT_NE(home, nullptr);
        QTest::mouseClick(home, Qt::LeftButton);
        settle();
        EXPECT_EQ(app.router().location(), QStringLiteral("/"));
        EXPECT_EQ(page()->objectName(), QStringLiteral("dashboardScreen"));
    }
}

TEST_F(RoutedWindowTest, TheLanguageAndTheThemeChangeTheOpenWindow) {
    QuorvaneApp& app = openRouted(QLocale(QLocale::Arabic));
    app.router().go(QStringLiteral("/invoices?type=sales"));
    settle();
    const QColor lightBackground = QApplication::palette().color(QPalette::Window);

    c().read(localeProvider).setLocale(QLocale(QLocale::English));
    c().read(appAppearanceProvider).setThemePreference(AppThemePreference::dark);
    settle();
    EXPECT_EQ(QApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(languageCode(app.appLocale()), QStringLiteral("en"));
    // The pages are built again in English where they were.
    EXPECT_EQ(app.router().location(), QStringLiteral("/invoices?type=sales"));
    EXPECT_EQ(text("appBarTitle"), QStringLiteral("Invoices"));
    EXPECT_TRUE(AppTheme::current().dark);
    EXPECT_NE(QApplication::palette().color(QPalette::Window), lightBackground);
    EXPECT_EQ(window->guard().view(), GuardView::routed);
}

TEST_F(RoutedWindowTest, TheSplashSignInAndRegistrationScreensLeadBackIn) {
    QuorvaneApp& app = openRouted(QLocale(QLocale::Arabic));
    app.router().go(QStringLiteral("/login"));
    settle();
    EXPECT_EQ(page()->objectName(), QStringLiteral("loginScreen"));
    QTest::mouseClick(page()->findChild<QPushButton*>(QStringLiteral("loginRegisterButton")), Qt::LeftButton);
    settle();
    EXPECT_EQ(app.router().location(), QStringLiteral("/register"));
    EXPECT_EQ(text("appBarTitle"), QStringLiteral("إنشاء حساب"));

    app.router().go(QStringLiteral("/splash"));
    settle();
    EXPECT_EQ(page()->objectName(), QStringLiteral("splashScreen"));
    EXPECT_TRUE(waitUntil([&] { return app.router().location() == QStringLiteral("/"); }, 4000));
}

// The guard's screens in both languages: Arabic right to left, English left
// to right (their texts are Arabic in both, as the shop owner set them up).
class GuardScreensLookTest : public RoutedWindowTest {
  protected:
    const std::pair<QLocale, QString> languages[2] = {{QLocale(QLocale::Arabic), QStringLiteral("ar")},
                                                      {QLocale(QLocale::English), QStringLiteral("en")}};
};

TEST_F(GuardScreensLookTest, TheSetupWizard) {
    for (const auto& [locale, code] : languages) {
        window.reset();
        freshDevice();
        open(locale);
        ASSERT_EQ(window->guard().view(), GuardView::setup);
        const bool arabic = code == QStringLiteral("ar");
        EXPECT_EQ(QApplication::layoutDirection(), arabic ? Qt::RightToLeft : Qt::LeftToRight);
        EXPECT_EQ(labelText("appBarTitle", window->guard().guardScreen()),
                  arabic ? QStringLiteral("إعداد التطبيق") : QStringLiteral("App Setup"));
        EXPECT_EQ(rightOf(find("businessTypeChip_general"), find("businessTypeChip_pharmacy")), arabic);
        find<QPushButton>("businessTypeChip_pharmacy")->click();
        find<QPushButton>("countryChip_SAR")->click();
        find<QLineEdit>("shopNameField")->setText(QStringLiteral("صيدلية الأمل"));
        settle();
        shoot(QStringLiteral("wizard_shop_") + code);
        expectNothingClipped(QStringLiteral("wizard_shop_") + code);

        QTest::mouseClick(find<QPushButton>("setupNextButton"), Qt::LeftButton);
        find<QAbstractButton>("pinSwitch")->setChecked(true);
        find<QLineEdit>("setupPinField")->setText(QStringLiteral("12"));
        // The page has faded in.
        EXPECT_TRUE(waitUntil([&] { return !animating(window->guard().guardScreen()); }));
        settle();
        // The bottom row's end is on the left in Arabic, "ابدأ العمل" there.
        EXPECT_EQ(rightOf(find("setupNextButton"), find("setupPreviousButton")), !arabic);
        shoot(QStringLiteral("wizard_owner_") + code);
        expectNothingClipped(QStringLiteral("wizard_owner_") + code);
    }
}

TEST_F(GuardScreensLookTest, TheProfilePickerAndTheApplicationLock) {
    addProfile(QStringLiteral("سارة محمد"), QStringLiteral("1111"), QStringLiteral("cashier"));
    addProfile(QStringLiteral("أحمد علي"), QStringLiteral("2222"), QStringLiteral("owner"));
    addProfile(QStringLiteral("منى حسن"), QStringLiteral("3333"), QStringLiteral("accountant"));
    for (const auto& [locale, code] : languages) {
        window.reset();
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::profilePicker));
        // The profiles are read off the UI thread; the cards follow.
        QList<QWidget*> cards;
        ASSERT_TRUE(waitUntil([&] {
            cards = window->findChildren<QWidget*>(QStringLiteral("profileCard"));
            return cards.size() == 3;
        }));
        settle();
        shoot(QStringLiteral("picker_list_") + code);
        expectNothingClipped(QStringLiteral("picker_list_") + code);

        QTest::mouseClick(cards[1], Qt::LeftButton);
        auto* field = find<QLineEdit>("pinField");
        field->setText(QStringLiteral("9"));
        QTest::mouseClick(find<QPushButton>("pinSubmitButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return field->isEnabled(); }));
        field->setText(QStringLiteral("12"));
        settle();
        shoot(QStringLiteral("picker_pin_") + code);
        expectNothingClipped(QStringLiteral("picker_pin_") + code);
    }
    // The setup PIN of a company without profiles.
    for (const LocalProfile& p : c().read(profileServiceProvider).getProfiles(QStringLiteral("t1")))
        c().read(profileServiceProvider).deactivateProfile(p.id);
    prefs.setString(QString::fromLatin1(account_keys::appPin), hashing.hash(QStringLiteral("2468")));
    window.reset();
    open(QLocale(QLocale::Arabic));
    ASSERT_TRUE(waitForView(GuardView::appLock));
    shoot(QStringLiteral("app_lock_ar"));
    expectNothingClipped(QStringLiteral("app_lock_ar"));
}

TEST_F(GuardScreensLookTest, TheLoadingAndErrorScreens) {
    // The worker is held, so the profile look-up stays unanswered.
    std::atomic<bool> release{false};
    c().read(databaseProvider).run([&release] {
        while (!release.load())
            QThread::msleep(5);
    });
    window = std::make_unique<QuorvaneApp>(c());
    window->resize(1280, 720);
    window->show();
    settle();
    EXPECT_EQ(window->guard().view(), GuardView::loading);
    EXPECT_EQ(labelText("loadingText"), QStringLiteral("Loading..."));
    shoot(QStringLiteral("loading"));
    release = true;
    ASSERT_TRUE(waitForView(GuardView::routed));

    window.reset();
    prefs.setString(QString::fromLatin1(account_keys::userData), QStringLiteral("{broken"));
    c().invalidate(authProvider);
    open(QLocale(QLocale::Arabic));
    ASSERT_EQ(window->guard().view(), GuardView::error);
    shoot(QStringLiteral("guard_error_ar"));
    expectNothingClipped(QStringLiteral("guard_error_ar"));
}

TEST(RoutePagesTest, TitlesAndArgumentTexts) {
    EXPECT_EQ(screenTitle(QStringLiteral("PosScreen"), QLocale(QLocale::Arabic)),
              QStringLiteral("نقطة البيع"));
    EXPECT_EQ(screenTitle(QStringLiteral("PosScreen"), QLocale(QLocale::English)),
              QStringLiteral("Point of Sale"));
    EXPECT_EQ(screenTitle(QStringLiteral("Unknown"), QLocale(QLocale::English)), QStringLiteral("Unknown"));
    EXPECT_EQ(argumentText(QVariant()), QStringLiteral("—"));
    EXPECT_EQ(argumentText(true), QStringLiteral("true"));
    EXPECT_EQ(argumentText(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(argumentText(2), QStringLiteral("2"));
}

} // namespace route_pages_tests
} // namespace tamvoria::test
