// The setup wizard on its own, over a test container on a fresh device: a
// company of each business type with its country, currency, categories and
// workspace preset; the checks that keep the page and write nothing; the
// PIN left out when the switch is off; the cloud choices shown only with
// their service; and every step in the language chosen on the first page.
#include "core/business/business_profile.h"
#include "core/providers/locale_provider.h"
#include "core/providers/workspace_preferences_provider.h"
#include "presentation/screens/setup/setup_wizard_screen.h"
#include "presentation/widgets/auth/app_lock_screen.h"
#include "providers/business_profile_provider.h"
#include "tables/inventory_categories.h"
#include "tables/tenants.h"
#include "screenshot_support.h"
#include "walkthrough/english_check.h"
#include "window_test_support.h"

#include <QPromise>
#include <QTest>

namespace tamvoria::test {
namespace setup_wizard_tests {

// Drives a SetupWizardScreen on its own over the test container: a test opens it, finds widgets by
// object name, clicks or fills them, then reads the outcome from the page index, the providers,
// the database and the accounts. The wizard is built over c(), so it is destroyed before the
// container or the device state under it is replaced. Cloud look-ups are held as unfinished
// promises in `listings`, which lets a test look at the searching state first and then decide
// when, and with what result, each search ends.
class SetupWizardTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        freshDevice();
    }
    void TearDown() override {
        // The wizard was built over c(), so it is destroyed before the base class's own tear-down
        // runs.
        wizard.reset();
        WindowTest::TearDown();
    }
    // With the default argument the cloud area and the pairing button stay hidden. The new wizard
    // is built before the assignment destroys an old one, so a test that opens a second wizard
    // resets the first itself.
    SetupWizardScreen& openWizard(SetupCloudServices cloud = {}) {
        wizard = std::make_unique<SetupWizardScreen>(c(), std::move(cloud));
        wizard->resize(900, 760);
        wizard->show();
        settle();
        return *wizard;
    }
    // The widget named `name`, a visible one first (chips are made anew when the language changes).
    template <class W = QWidget> W* in(const char* name) {
        // Looks through all descendants with that name, since a rebuilt chip may share its name
        // with a hidden older one. isVisibleTo() asks whether the widget would show along with the
        // wizard, so a widget on a hidden page does not count as visible.
        const QList<W*> all = wizard->findChildren<W*>(QString::fromLatin1(name));
        for (W* w : all)
            if (w->isVisibleTo(wizard.get()))
                return w;
        // A hidden match is still returned, which is what lets visible() answer false for it; null
        // means that no widget has the name.
        return all.isEmpty() ? nullptr : all.first();
    }
    // A failed ASSERT leaves this helper but not the test that called it, so the test goes on and
    // its next check fails as well.
    void click(const char* name) {
        auto* button = in<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    // setText() replaces the whole content and does not consult a validator, so a test can put
    // letters into the PIN field, though the field's maximum length still applies.
    void type(const char* name, const QString& text) {
        auto* field = in<QLineEdit>(name);
        ASSERT_NE(field, nullptr) << name;
        field->setText(text);
    }
    // A hidden bar reads as an empty string, so comparing with a text checks both that the bar
    // shows and what it says.
    QString message() {
        auto* bar = in<QLabel>("messageBar");
        return bar->isVisibleTo(wizard.get()) ? bar->text() : QString();
    }
    // The widget must exist, shown or hidden: in() would give null for an unknown name, and that
    // is dereferenced here.
    bool visible(const char* name) { return in(name)->isVisibleTo(wizard.get()); }
    AuthStatus status() { return c().read(authProvider).state().status; }

    // A cloud look-up that waits in `listings` until the test answers it.
    std::function<QFuture<std::optional<FoundCloudBackup>>()> heldLookUp() {
        // Each call starts a promise and leaves it unfinished, so the wizard sees a search still
        // running. The promise is shared with `listings` because a QPromise destroyed before it
        // finishes cancels its future.
        return [this] {
            auto promise = std::make_shared<QPromise<std::optional<FoundCloudBackup>>>();
            promise->start();
            listings.push_back(promise);
            return promise->future();
        };
    }

    std::unique_ptr<SetupWizardScreen> wizard;
    // One entry for each look-up, in the order asked: index 0 is the one the wizard makes when it
    // opens, index 1 the one "check now" makes. Its size therefore also counts the searches.
    std::vector<std::shared_ptr<QPromise<std::optional<FoundCloudBackup>>>> listings;
};

// Index i lines up the business type with the three tables below. For i = 1 that is the second
// type with the chip "countryChip_KWD", the country "Kuwait", the currency "KWD", the accountant's
// choice and 7 categories.
TEST_F(SetupWizardTest, CompletesACompanyOfEachBusinessTypeWithItsCategories) {
    const int expectedCounts[] = {0, 7, 9, 6, 6, 8};
    const char* const countries[] = {"SDG", "KWD", "SAR", "AED", "EGP", "USD"};
    const char* const countryNames[] = {"Sudan", "Kuwait", "Saudi Arabia", "UAE", "Egypt", "Other"};
    for (int i = 0; i < 6; ++i) {
        const BusinessType businessType = kAllBusinessTypes[i];
        // Odd rows choose the accountant and even rows the owner, so each workspace preset is
        // checked with three business types.
        const bool accountant = i % 2 == 1;
        SCOPED_TRACE(storageString(businessType).toStdString());
        if (i > 0) {
            // Each company after the first gets a container of its own, so nothing read below can
            // come from the previous round. The wizard goes before the container it was built
            // over.
            wizard.reset();
            container.reset();
            freshDevice();
        }
        openWizard();
        EXPECT_EQ(wizard->pageIndex(), 0);
        // The blanks around the name are typed on purpose: the stored name is expected without
        // them.
        type("shopNameField", QStringLiteral("  محل رقم %1 ").arg(i));
        click(("businessTypeChip_" + storageString(businessType).toStdString()).c_str());
        click((std::string("countryChip_") + countries[i]).c_str());
        click(accountant ? "accountantSegment" : "ownerSegment");
        click("setupNextButton");
        ASSERT_EQ(wizard->pageIndex(), 1);
        // The owner page is left as it opened, with no name and the PIN switch off, and that is
        // enough to complete the setup.
        click("setupNextButton");
        ASSERT_EQ(status(), AuthStatus::authenticated);

        // The optional is dereferenced without a check, which the assertion of the authenticated
        // status just above makes reasonable.
        const QString tenantId = *c().read(currentTenantIdProvider);
        AppDatabase& db = c().read(databaseProvider);
        // Ordering by rowid gives the rows as they were inserted, so the list can be compared with
        // the preset's own order.
        auto categories = [&] {
            return db.inventoryCategories().select(QStringLiteral("WHERE tenant_id = ? ORDER BY rowid"),
                                                   {tenantId});
        };
        auto& workspace = c().read(workspacePreferencesProvider);
        const WorkspacePreset preset = accountant ? WorkspacePreset::full : WorkspacePreset::simple;
        // The preferences are waited for instead of read at once. Both sides must agree: the
        // setting stored under the company's id and the state the provider holds.
        ASSERT_TRUE(waitUntil([&] {
            return db.getSetting(QStringLiteral("workspace_preferences:") + tenantId).has_value() &&
                   workspace.state().preset == preset;
        }));
        const auto tenant = db.tenants().selectOne(QStringLiteral("WHERE id = ?"), {tenantId});
        ASSERT_TRUE(tenant.has_value());
        EXPECT_EQ(tenant->companyName, QStringLiteral("محل رقم %1").arg(i));
        // The single name typed on the shop page fills both name columns.
        EXPECT_EQ(tenant->companyNameAr, QStringLiteral("محل رقم %1").arg(i));
        EXPECT_EQ(tenant->country, QString::fromLatin1(countryNames[i]));
        EXPECT_EQ(tenant->currency, QString::fromLatin1(countries[i]));
        EXPECT_EQ(db.getSetting(QStringLiteral("current_tenant_id")), tenantId);
        QStringList names;
        for (const InventoryCategory& category : categories()) {
            names << category.name;
            EXPECT_EQ(category.nameAr, category.name);
        }
        // The fixed count pins the size of the preset itself; the next line alone would still pass
        // if the preset lost a category, as both sides would shrink together.
        EXPECT_EQ(names.size(), expectedCounts[i]);
        EXPECT_EQ(names, CategoryPresets::forType(businessType));
        EXPECT_EQ(c().read(businessTypeProvider), businessType);
        EXPECT_EQ(accounts.businessType(), storageString(businessType));
        EXPECT_EQ(accounts.currentUser()->fullName, QStringLiteral("المالك")); // no owner name given
        EXPECT_FALSE(accounts.hasAppPin());
    }
}

TEST_F(SetupWizardTest, TheChecksKeepThePageAndWriteNothing) {
    openWizard();
    // A name made of blanks counts as missing.
    type("shopNameField", QStringLiteral("   "));
    click("setupNextButton");
    EXPECT_EQ(wizard->pageIndex(), 0);
    EXPECT_EQ(message(), QStringLiteral("اكتب اسم المحل"));

    type("shopNameField", QStringLiteral("بقالة النيل"));
    click("setupNextButton");
    ASSERT_EQ(wizard->pageIndex(), 1);
    click("pinSwitch");
    EXPECT_TRUE(visible("pinFields"));
    // Each pair fails in its own way: too short, a repeat that differs in the last digit, letters,
    // nothing at all, and four Arabic-Indic digits, which match each other but are not accepted as
    // a PIN.
    const std::pair<const char*, const char*> refused[] = {
        {"123", "123"}, {"1234", "1235"}, {"abcd", "abcd"}, {"", ""}, {"١٢٣٤", "١٢٣٤"}};
    for (const auto& [pin, repeat] : refused) {
        type("setupPinField", QString::fromUtf8(pin));
        type("setupPinRepeatField", QString::fromUtf8(repeat));
        click("setupNextButton");
        EXPECT_EQ(message(), QStringLiteral("رمز PIN يجب أن يكون 4 أرقام ومتطابقاً في الخانتين")) << pin;
        // The status still asks for setup, so the refused PIN did not complete it.
        EXPECT_EQ(status(), AuthStatus::setupRequired) << pin;
    }
    EXPECT_EQ(in<QLineEdit>("setupPinField")->maxLength(), 4);
    // The field still holds the last pair's four Arabic-Indic digits, so the counter is seen to
    // count characters and not their UTF-8 bytes, which would be eight.
    EXPECT_EQ(in<QLabel>("setupPinFieldCounter")->text(), QStringLiteral("4/4"));

    // Going back is possible while the PIN on this page is still one that would be refused.
    click("setupPreviousButton");
    EXPECT_EQ(wizard->pageIndex(), 0);
}

TEST_F(SetupWizardTest, APinIsStoredOnlyWithTheSwitchOn) {
    openWizard();
    type("shopNameField", QStringLiteral("بقالة النيل"));
    click("setupNextButton");
    type("ownerNameField", QStringLiteral("  محمد  "));
    click("pinSwitch");
    // Two digits would be refused with the switch on, so reaching the authenticated status below
    // shows that the field was not looked at.
    type("setupPinField", QStringLiteral("12"));
    click("pinSwitch"); // off again: what was typed is ignored
    click("setupNextButton");
    ASSERT_EQ(status(), AuthStatus::authenticated);
    EXPECT_FALSE(accounts.hasAppPin());
    EXPECT_EQ(accounts.currentUser()->fullName, QStringLiteral("محمد"));

    // The second round starts again from a fresh device, this time with the switch left on and a
    // valid PIN.
    wizard.reset();
    freshDevice();
    openWizard();
    type("shopNameField", QStringLiteral("بقالة النيل"));
    click("setupNextButton");
    click("pinSwitch");
    type("setupPinField", QStringLiteral("2468"));
    type("setupPinRepeatField", QStringLiteral("2468"));
    click("setupNextButton");
    ASSERT_EQ(status(), AuthStatus::authenticated);
    EXPECT_TRUE(accounts.verifyAppPin(QStringLiteral("2468")));
    // Who just chose the PIN is not asked for it again in this run.
    EXPECT_TRUE(c().read(appUnlockedProvider));
}

TEST_F(SetupWizardTest, TheCloudChoicesShowOnlyWithTheirService) {
    openWizard();
    EXPECT_FALSE(visible("cloudArea"));
    EXPECT_FALSE(visible("viewerPairingButton"));
    // The first wizard, made without services, goes before the one with all three callbacks is
    // built.
    wizard.reset();

    // Collects what the restore callback is handed, to check that the backup value of the offer
    // comes through unchanged.
    std::vector<QVariant> restored;
    int pairings = 0;
    openWizard(SetupCloudServices{
        .findBackup = heldLookUp(),
        .restore = [&](QWidget*, const FoundCloudBackup& found) { restored.push_back(found.backup); },
        .startViewerPairing = [&](QWidget*) { ++pairings; },
    });
    // Opening the wizard is enough to start one search; nothing has been clicked yet.
    ASSERT_EQ(listings.size(), 1u);
    EXPECT_TRUE(visible("cloudSearching"));
    EXPECT_FALSE(visible("previousDeviceButton"));

    // Nothing found: the previous-device help opens on demand.
    listings[0]->addResult(std::nullopt);
    // addResult() alone leaves the future running; finish() ends the search, and settle() then
    // lets the wizard react.
    listings[0]->finish();
    settle();
    EXPECT_FALSE(visible("cloudSearching"));
    EXPECT_TRUE(visible("previousDeviceButton"));
    EXPECT_FALSE(visible("previousDeviceBox"));
    click("previousDeviceButton");
    EXPECT_TRUE(visible("previousDeviceBox"));

    // "تحقق الآن" searches again and the offer replaces the help.
    click("cloudCheckNowButton");
    ASSERT_EQ(listings.size(), 2u);
    EXPECT_TRUE(visible("cloudSearching"));
    EXPECT_FALSE(visible("previousDeviceBox"));
    listings[1]->addResult(
        FoundCloudBackup{.backup = QStringLiteral("b-7"), .dateFormatted = "2026-03-07 14:05"});
    listings[1]->finish();
    settle();
    EXPECT_TRUE(visible("cloudOffer"));
    EXPECT_FALSE(visible("previousDeviceButton"));
    EXPECT_EQ(in<QLabel>("cloudOfferDate")->text(), QStringLiteral("آخر نسخة: 2026-03-07 14:05"));
    click("cloudRestoreButton");
    // Asserted and not merely expected, because the next line indexes into the vector.
    ASSERT_EQ(restored.size(), 1u);
    EXPECT_EQ(restored[0].toString(), QStringLiteral("b-7"));
    click("viewerPairingButton");
    EXPECT_EQ(pairings, 1);

    // A found backup does not block a fresh start.
    type("shopNameField", QStringLiteral("بقالة النيل"));
    // The offer is still on the page when the setup goes on without it.
    click("setupNextButton");
    EXPECT_EQ(wizard->pageIndex(), 1);
}

TEST_F(SetupWizardTest, EveryStepFollowsTheLanguageChosenOnItsFirstPage) {
    openWizard(SetupCloudServices{
        .findBackup = heldLookUp(),
        .restore = [](QWidget*, const FoundCloudBackup&) {},
        .startViewerPairing = [](QWidget*) {},
    });
    wizard->resize(900, 900);
    settle();
    // Every text shown is English and laid out left to right; a picture of each step.
    const auto expectEnglish = [&](const QString& scene) {
        // The texts found are listed one to a line in the failure message, so a single run names
        // every untranslated one in the scene.
        const QStringList found = arabicTextsShown(wizard.get(), {});
        EXPECT_TRUE(found.isEmpty()) << scene.toStdString() << ":\n" << found.join(u'\n').toStdString();
        EXPECT_EQ(wizard->layoutDirection(), Qt::LeftToRight) << scene.toStdString();
        // The page's fade-in ends before its picture.
        EXPECT_TRUE(waitUntil([&] { return !animating(wizard.get()); }));
        saveScreenshot(wizard.get(), QStringLiteral("english_setup_") + scene);
    };
    // A new installation starts in Arabic.
    EXPECT_EQ(in<QAbstractButton>("setupNextButton")->text(), QStringLiteral("التالي"));
    EXPECT_EQ(wizard->layoutDirection(), Qt::RightToLeft);

    click("chip_en");
    // The click is not taken as proof of the change: the provider must report the new language
    // before any text is checked.
    ASSERT_TRUE(waitUntil([&] { return c().read(localeProvider).languageCode() == QStringLiteral("en"); }));
    settle();
    expectEnglish(QStringLiteral("searching"));

    // Nothing found: the previous-device help, opened.
    listings.at(0)->addResult(std::nullopt);
    listings.at(0)->finish();
    settle();
    click("previousDeviceButton");
    click("accountantSegment");
    expectEnglish(QStringLiteral("help_accountant"));

    // "Check now" finds a backup: the restore offer.
    click("cloudCheckNowButton");
    ASSERT_EQ(listings.size(), 2u);
    listings[1]->addResult(
        FoundCloudBackup{.backup = QStringLiteral("b-7"), .dateFormatted = "2026-03-07 14:05"});
    listings[1]->finish();
    settle();
    ASSERT_NE(in("cloudOffer"), nullptr);
    EXPECT_EQ(in<QLabel>("cloudOfferDate")->text(), QStringLiteral("Last backup: 2026-03-07 14:05"));
    // U+2068 and U+2069 isolate the label's direction, so that the brackets and the code keep
    // their places beside text running the other way.
    EXPECT_EQ(in<QAbstractButton>("countryChip_SDG")->text(),
              QChar(0x2068) + QStringLiteral("Sudan (SDG)") + QChar(0x2069));
    click("ownerSegment");
    expectEnglish(QStringLiteral("offer_owner"));

    // The shop name is missing: the message says so in English.
    click("setupNextButton");
    EXPECT_EQ(wizard->pageIndex(), 0);
    expectEnglish(QStringLiteral("no_name"));

    in<QLineEdit>("shopNameField")->setText(QStringLiteral("Nile Grocery"));
    click("setupNextButton");
    ASSERT_EQ(wizard->pageIndex(), 1);
    click("pinSwitch");
    // Both fields agree, so the length alone is at fault and the refusal appears in English.
    in<QLineEdit>("setupPinField")->setText(QStringLiteral("12"));
    in<QLineEdit>("setupPinRepeatField")->setText(QStringLiteral("12"));
    click("setupNextButton");
    EXPECT_EQ(wizard->pageIndex(), 1);
    expectEnglish(QStringLiteral("owner_pin"));

    // Back on the first page, Arabic again: its texts and direction return,
    // and what was typed stays.
    click("setupPreviousButton");
    click("chip_ar");
    ASSERT_TRUE(waitUntil([&] { return c().read(localeProvider).languageCode() == QStringLiteral("ar"); }));
    settle();
    EXPECT_EQ(wizard->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(in<QAbstractButton>("setupNextButton")->text(), QStringLiteral("التالي"));
    EXPECT_EQ(in<QAbstractButton>("countryChip_SDG")->text(),
              QChar(0x2068) + QStringLiteral("السودان (ج.س)") + QChar(0x2069));
    // The name typed while the wizard was English is user data, so the switch to Arabic leaves it
    // alone.
    EXPECT_EQ(in<QLineEdit>("shopNameField")->text(), QStringLiteral("Nile Grocery"));
    // The placeholder is covered by the typed name at this moment, but it must have changed
    // language all the same.
    EXPECT_EQ(in<QLineEdit>("shopNameField")->placeholderText(), QStringLiteral("مثال: بقالة النيل"));
}

} // namespace setup_wizard_tests
} // namespace tamvoria::test
