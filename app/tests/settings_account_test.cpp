// The profile, business and account sections: the profile card naming the
// owner and renaming them, the company identifier, a business type
// change that asks first and then reaches the whole application, sign-out
// back to whoever must be asked (the profile picker, the application PIN, or
// nobody), and an account deletion that leaves no company data, no local
// account and no cloud secret, so the next setup wizard offers no cloud
// backup (against the local cloud peer).
#include "cloud_test_support.h"
#include "core/config/product_links.h"
#include "core/platform/memory_secure_store.h"
#include "core/services/cloud_auto_backup.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_secrets.h"
#include "core/services/cloud_sync_manager.h"
#include "core/services/sharing_service.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "core/utils/future_coro.h"
#include "presentation/screens/settings/settings_business_section.h"
#include "presentation/widgets/auth/app_lock_screen.h"
#include "presentation/widgets/common/chip_group.h"
#include "providers/business_profile_provider.h"
#include "providers/cloud_providers.h"
#include "recording_share_platform.h"
#include "settings_test_support.h"
#include "tables/tenants.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

namespace tamvoria::test {
namespace settings_account_tests {

using SettingsBusinessTest = SettingsTest;

// Follows one rename through the places that show or keep the name: the profile card, the
// signed-in user of authProvider, the account service after it initialises again, and the user row
// of the phone layout.
TEST_F(SettingsBusinessTest, TheProfileCardNamesTheOwnerAndItsEditRenamesThem) {
    openSettings(kDesktopWidth);
    EXPECT_EQ(inPane<QLabel>("profileUserName")->text(), QStringLiteral("Owner"));
    click(inPane<QPushButton>("profileEditButton"));
    // The dialog deletes itself once it has saved: held by a guarded pointer.
    QPointer<QDialog> dialog = dialogNamed("ownerNameDialog");
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("ownerNameField"));
    EXPECT_EQ(field->text(), QStringLiteral("Owner"));
    // A blank name is no name: the dialog stays and nothing changes.
    field->setText(QStringLiteral("   "));
    // The field now holds three spaces. They count as blank although the text is not empty, so
    // pressing save must leave the dialog on screen.
    click(dialog->findChild<QPushButton*>(QStringLiteral("saveButton")));
    EXPECT_TRUE(dialog->isVisible());
    // The spaces around the name are part of the check: two before and one after go in, and each
    // place below expects the name without them, with the single space inside it kept.
    field->setText(QStringLiteral(u"  سارة أحمد "));
    click(dialog->findChild<QPushButton*>(QStringLiteral("saveButton")));
    // Either end is accepted, a hidden dialog or one already destroyed. The null test has to come
    // first, because the guarded pointer turns null on destruction and isVisible() would then be
    // called on nothing.
    ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    EXPECT_EQ(inPane<QLabel>("profileUserName")->text(), QStringLiteral(u"سارة أحمد"));
    EXPECT_EQ(c().read(authProvider).state().user->fullName, QStringLiteral(u"سارة أحمد"));
    // Kept on the device: read again from its preferences.
    ASSERT_TRUE(accounts.initialize());
    EXPECT_EQ(accounts.currentUser()->fullName, QStringLiteral(u"سارة أحمد"));
    // The phone list's user row names the owner too.
    resizeTo(kPhoneWidth);
    auto* row = inScreen("phoneUserRow");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("rowTitle"))->text(), QStringLiteral(u"سارة أحمد"));
}

TEST_F(SettingsBusinessTest, TheCompanyIsNamedByTheFirstEightCharactersOfItsId) {
    // Without an id the answer is the fallback text alone; the prefix is left out.
    EXPECT_EQ(tenantIdentifierLine(std::nullopt, QStringLiteral("معرف: "), QStringLiteral("غير محدد")),
              QStringLiteral("غير محدد"));
    // The id is cut after "4f0c2a9e", three dots are added, and only that piece is wrapped by
    // ltrIsolated. The prefix stays outside the wrapping, so the Latin id keeps its own direction
    // inside an Arabic line.
    EXPECT_EQ(tenantIdentifierLine(QStringLiteral("4f0c2a9e-77b1-4c55-9f00-0123456789ab"),
                                   QStringLiteral("ID: "), QStringLiteral("Not set")),
              QStringLiteral("ID: ") + ltrIsolated(QStringLiteral("4f0c2a9e...")));
    // Signing in comes before the screen is opened, so the pane and the phone row are both built
    // for a company with this id.
    signIn(QStringLiteral("4f0c2a9e-77b1-4c55-9f00-0123456789ab"));
    SettingsScreen& screen = openSettings(kDesktopWidth);
    select(SettingsSection::business);
    EXPECT_EQ(inPane<QLabel>("tenantIdentifier")->text(),
              QStringLiteral("معرف: ") + ltrIsolated(QStringLiteral("4f0c2a9e...")));
    resizeTo(kPhoneWidth);
    auto* row = screen.phoneList()->findChild<QWidget*>(QStringLiteral("phoneBusinessInfoRow"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("rowSubtitle"))->text(),
              QStringLiteral("معرف: ") + ltrIsolated(QStringLiteral("4f0c2a9e...")));
}

TEST_F(SettingsBusinessTest, ABusinessTypeChangeAsksFirstThenReachesTheWholeApplication) {
    openSettings(kDesktopWidth);
    select(SettingsSection::business);
    auto* chips = inPane<ChipGroup>("businessTypeChips");
    ASSERT_NE(chips, nullptr);
    EXPECT_EQ(chips->selectedKey(), QStringLiteral("general"));

    // The current type's chip asks nothing.
    click(chips->chip(QStringLiteral("general")));
    EXPECT_EQ(openDialog("businessTypeDialog"), nullptr);

    // "إلغاء" changes nothing; the chosen chip does not stay marked.
    click(chips->chip(QStringLiteral("pharmacy")));
    QDialog* asking = dialogNamed("businessTypeDialog");
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
              QStringLiteral("سيتم تغيير نوع النشاط إلى \"صيدلية\".\nقد تتغير الحقول والتقارير "
                             "المتاحة.\n\nهل تريد المتابعة؟"));
    // Read while the question is still open: the click alone must not move the mark, which stays
    // on "general" until the change is confirmed.
    EXPECT_EQ(chips->selectedKey(), QStringLiteral("general"));
    pressButton(asking, "cancelButton");
    EXPECT_EQ(c().read(businessTypeProvider), BusinessType::general);

    // The same chip is clicked a second time on purpose. After a cancelled question it must ask
    // again, not treat "pharmacy" as already chosen.
    click(chips->chip(QStringLiteral("pharmacy")));
    pressButton(dialogNamed("businessTypeDialog"), "confirmButton");
    EXPECT_EQ(c().read(businessTypeProvider), BusinessType::pharmacy);
    // The profile is read apart from the type because screens depend on what it offers. The
    // insurance claims report stands as the sign that the pharmacy profile took effect, and the
    // stored preference as the sign that the choice was written down.
    EXPECT_EQ(c().read(businessProfileProvider).type, BusinessType::pharmacy);
    EXPECT_TRUE(c().read(businessProfileProvider).hasScreen(ExtraScreen::insuranceClaimsReport));
    EXPECT_EQ(prefs.getString(QStringLiteral("offline_business_type")), QStringLiteral("pharmacy"));
    EXPECT_EQ(chips->selectedKey(), QStringLiteral("pharmacy"));
    EXPECT_EQ(inPane<QLabel>("businessTypeName")->text(), QStringLiteral("صيدلية"));
}

TEST_F(SettingsBusinessTest, TheLegalPagesOpenOnTheSiteAndSupportNamesItsAddresses) {
    RecordingSharePlatform platform;
    // Puts the former platform back however the test ends, also when an ASSERT returns early. It
    // is declared after the recording platform and so destroyed before it, which means
    // SharingService does not keep a pointer to a local that is gone.
    struct Restore {
        SharePlatform* previous;
        ~Restore() { SharingService::setPlatform(previous); }
    } restore{SharingService::setPlatform(&platform)};
    openSettings(kDesktopWidth);
    select(SettingsSection::about);
    click(inPane("privacyRow"));
    click(inPane("termsRow"));
    // The recorder keeps the addresses in the order of the clicks, so this one comparison covers
    // both the targets and that each row opened its page once.
    EXPECT_EQ(platform.opened, (std::vector<QUrl>{privacyPageUrl(), termsPageUrl()}));
    for (const QUrl& url : platform.opened)
        EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_EQ(snack(), nullptr);

    // From here the platform refuses to open anything, and the same row that was silent on success
    // has to report the failure.
    platform.canOpen = false;
    click(inPane("termsRow"));
    EXPECT_EQ(snackText(), QStringLiteral("تعذر فتح الرابط"));

    click(inPane("supportRow"));
    QDialog* support = dialogNamed("supportDialog");
    ASSERT_NE(support, nullptr);
    EXPECT_EQ(support->findChild<QLabel*>(QStringLiteral("supportEmailValue"))->text(),
              ltrIsolated(supportEmail()));
    EXPECT_EQ(support->findChild<QLabel*>(QStringLiteral("supportPhoneValue"))->text(),
              ltrIsolated(supportPhone()));
    pressButton(support, "closeButton");
    EXPECT_EQ(openDialog("supportDialog"), nullptr);
}

class SettingsSignOutTest : public SettingsTest {
  protected:
    // Walks the whole sign-out path, question included, and settles so that the caller sees the
    // result. A failed ASSERT in here returns from this helper only; the calling test still runs
    // its own checks.
    void signOut() {
        select(SettingsSection::account);
        click(inPane("signOutRow"));
        QDialog* asking = dialogNamed("logoutDialog");
        ASSERT_NE(asking, nullptr);
        EXPECT_EQ(asking->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(),
                  QStringLiteral("هل أنت متأكد من رغبتك في تسجيل الخروج؟"));
        pressButton(asking, "confirmButton");
        settle();
    }
};

TEST_F(SettingsSignOutTest, SignOutAsksAgainThroughThePickerOrThePinOrNobody) {
    // One way a device can be set up, and the view the guard must show after sign-out: profiles
    // lead to the picker, a PIN without profiles to the lock, and neither leaves the routed
    // screens open.
    struct Case {
        const char* name;
        bool profiles;
        bool appPin;
        GuardView next;
    };
    for (const Case& k : {Case{"profiles", true, false, GuardView::profilePicker},
                          Case{"application PIN", false, true, GuardView::appLock},
                          Case{"neither", false, false, GuardView::routed}}) {
        SCOPED_TRACE(k.name);
        // Each case gets a new window and container, so an active profile or unlocked flag from
        // the case before is not carried over. The preferences do outlast them, which is why the
        // PIN is removed by hand: the one set by the second case would otherwise send the third to
        // the lock.
        window.reset();
        container.reset();
        settle();
        prefs.remove(QString::fromLatin1(account_keys::appPin));
        if (k.appPin) {
            prefs.setString(QString::fromLatin1(account_keys::appPin), hashing.hash(QStringLiteral("2468")));
            // With a PIN stored, the settings can be reached only once the application counts as
            // unlocked. Sign-out must then turn this flag back to false.
            setState(c(), appUnlockedProvider, true);
        }
        if (k.profiles) {
            AllowDatabaseOnUiThread seeding;
            const LocalProfile owner =
                addProfile(QStringLiteral("أحمد"), QStringLiteral("1111"), QStringLiteral("owner"));
            // The profile is made active before the window opens; with a profile present and none
            // chosen, the picker would stand in the way of the settings.
            setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
        }
        openSettings(kDesktopWidth);
        signOut();
        EXPECT_TRUE(waitForView(k.next));
        EXPECT_FALSE(c().read(activeProfileProvider).has_value());
        EXPECT_FALSE(c().read(appUnlockedProvider));
        // The same account stays signed in.
        EXPECT_EQ(c().read(authProvider).state().status, AuthStatus::authenticated);
        EXPECT_EQ(c().read(currentTenantIdProvider), QStringLiteral("t1"));
        // With nobody to ask, the view does not change, so the location is what shows that
        // sign-out did something: it has moved from the settings to "/".
        if (k.next == GuardView::routed) {
            EXPECT_EQ(window->router().location(), QStringLiteral("/"));
        }
        // Takes the profile away again, so that the PIN case does not find one to pick.
        if (k.profiles) {
            AllowDatabaseOnUiThread cleaning;
            c().read(databaseProvider).execute(QStringLiteral("DELETE FROM local_profiles"));
        }
    }
}

TEST_F(SettingsSignOutTest, CancellingTheQuestionKeepsEverything) {
    AllowDatabaseOnUiThread seeding;
    const LocalProfile owner =
        addProfile(QStringLiteral("أحمد"), QStringLiteral("1111"), QStringLiteral("owner"));
    setState(c(), activeProfileProvider, std::optional<LocalProfile>(owner));
    openSettings(kDesktopWidth);
    select(SettingsSection::account);
    click(inPane("signOutRow"));
    pressButton(dialogNamed("logoutDialog"), "cancelButton");
    // The counterpart of the test above: the same profile is still active, the guard has not
    // stepped in, and the location has not left the settings.
    EXPECT_EQ(c().read(activeProfileProvider)->id, owner.id);
    EXPECT_EQ(window->guard().view(), GuardView::routed);
    EXPECT_EQ(window->router().location(), QStringLiteral("/settings"));
}

class SettingsDeleteAccountTest : public SettingsTest {
  protected:
    // Fills every place the deletion has to empty: the secret store, the preferences, the test
    // server and the database. The overrides hand the container pointers to this fixture's own
    // services, so the screens and the checks below work on the same objects.
    void SetUp() override {
        SettingsTest::SetUp();
        secrets.put(QString::fromLatin1(cloud_keys::apiToken), server.accountToken);
        secrets.put(QString::fromLatin1(cloud_keys::backupKey), server.accountKey);
        secrets.put(QString::fromLatin1(cloud_keys::backupPassword), QStringLiteral("sesame"));
        secrets.put(QString::fromLatin1(viewer_keys::token), QStringLiteral("viewer-token"));
        prefs.setInt(QString::fromLatin1(cloud_keys::lastSyncTime), 1740000000000);
        prefs.setInt(QStringLiteral("cloud_last_backup_time"), 1740000000000);
        prefs.setString(QString::fromLatin1(viewer_keys::shopName), QStringLiteral("بقالة النيل"));
        server.addBackup(QStringLiteral("b1"), QByteArray("old shop"), QStringLiteral("2025-02-27T18:05:00"));
        make({cloudServiceProvider.overrideWithValue(&cloud),
              viewerServiceProvider.overrideWithValue(&viewerService),
              cloudSyncManagerProvider.overrideWithValue(&sync)});
        AllowDatabaseOnUiThread seeding;
        AppDatabase& db = c().read(databaseProvider);
        db.saveTenant(TenantsCompanion()
                          .set(&Tenant::id, QStringLiteral("t1"))
                          .set(&Tenant::companyName, QStringLiteral("Noor"))
                          .set(&Tenant::createdAt, clock.now())
                          .set(&Tenant::updatedAt, clock.now()));
        db.execute(
            QStringLiteral("INSERT INTO contacts (id, tenant_id, name, contact_type, created_at, updated_at) "
                           "VALUES ('c1', 't1', 'Ali', 'customer', 0, 0)"));
    }
    CloudApiSettings apiSettings() const {
        return CloudApiSettings{.baseUrl = server.baseUrl(),
                                .requestTimeout = std::chrono::seconds(5),
                                .transferTimeout = std::chrono::seconds(10)};
    }
    // The table name is joined into the statement as it stands, so callers pass fixed names. The
    // count is the first column of the single row that COUNT(*) gives, also for an empty table.
    qint64 rows(const char* table) {
        AllowDatabaseOnUiThread reading;
        return c()
            .read(databaseProvider)
            .select(QStringLiteral("SELECT COUNT(*) FROM ") + QString::fromLatin1(table))
            .at(0)
            .at(0)
            .toInt();
    }
    void openDeletion() {
        select(SettingsSection::account);
        click(inPane("deleteAccountRow"));
    }

    // The order of these members matters, as they are constructed from top to bottom: the
    // credentials call apiSettings(), which asks the server for its address, the cloud service
    // needs the credentials, and the synchroniser needs the cloud service.
    CloudTestServer server;
    MemorySecureStore secrets;
    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    TamvoriaCloudService cloud{credentials, prefs, clock, [this] { return dbPath(); }};
    ViewerService viewerService{secrets, prefs,
                                [this] { return std::make_unique<CloudApiClient>(apiSettings()); }};
    CloudSyncManager sync{cloud, CloudBackupPasswordStore(secrets), prefs, clock,
                          [this] { return dbPath(); }};
};

TEST_F(SettingsDeleteAccountTest, TheButtonOpensOnlyForExactlyTheWord) {
    openSettings(kDesktopWidth);
    openDeletion();
    QDialog* asking = dialogNamed("deleteAccountDialog");
    ASSERT_NE(asking, nullptr);
    auto* field = asking->findChild<QLineEdit*>(QStringLiteral("deleteConfirmField"));
    auto* confirm = asking->findChild<QPushButton*>(QStringLiteral("confirmButton"));
    // Near misses: nothing, a space after or before the word, one letter too many, and the English
    // word. The spaces show that the text is compared untrimmed, unlike the owner's name.
    for (const QString& text : {QString(), QStringLiteral("حذف "), QStringLiteral(" حذف"),
                                QStringLiteral("حذفا"), QStringLiteral("delete")}) {
        field->setText(text);
        EXPECT_FALSE(confirm->isEnabled()) << text.toStdString();
    }
    field->setText(QStringLiteral("حذف"));
    EXPECT_TRUE(confirm->isEnabled());
    pressButton(asking, "cancelButton");
    EXPECT_EQ(rows("tenants"), 1);
    EXPECT_TRUE(accounts.isSetupComplete());
}

TEST_F(SettingsDeleteAccountTest, DeletionLeavesNoDataNoAccountNoCloudSecretAndNoCloudOffer) {
    openSettings(kDesktopWidth);
    // Waiting for the synchroniser to start gives the later check its meaning: isInitialized() has
    // to go from true to false, not merely be false from the beginning.
    ASSERT_TRUE(waitUntil([&] { return sync.isInitialized(); })) << "the shell starts the synchroniser";
    // This also puts a listing sent with the account's token on the server's record, which the
    // comparison at the end of the test relies on.
    ASSERT_EQ(await(cloud.listBackups()).size(), 1u) << "the old shop's backup is there to be offered";

    openDeletion();
    QDialog* asking = dialogNamed("deleteAccountDialog");
    ASSERT_NE(asking, nullptr);
    asking->findChild<QLineEdit*>(QStringLiteral("deleteConfirmField"))->setText(QStringLiteral("حذف"));
    pressButton(asking, "confirmButton");
    ASSERT_TRUE(waitForView(GuardView::setup, 15000));
    // The setup view follows the signed-out state; the message comes with the
    // deletion's answer, in a turn of its own.
    ASSERT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم حذف الحساب المحلي")));
    EXPECT_EQ(snack()->tone(), MessageTone::success);
    EXPECT_EQ(openDialog("deleteAccountProgress"), nullptr);

    // The company's data.
    EXPECT_EQ(rows("tenants"), 0);
    EXPECT_EQ(rows("contacts"), 0);
    // The local account.
    for (const char* key : {account_keys::setupComplete, account_keys::userData, account_keys::tenantData,
                            account_keys::isAuthenticated, account_keys::appPin})
        EXPECT_FALSE(prefs.contains(QString::fromLatin1(key))) << key;
    // The cloud link, in memory too.
    for (const char* key :
         {cloud_keys::apiToken, cloud_keys::backupKey, cloud_keys::backupPassword, viewer_keys::token})
        EXPECT_FALSE(secrets.peek(QString::fromLatin1(key)).has_value()) << key;
    for (const char* key : {cloud_keys::lastSyncTime, "cloud_last_backup_time", viewer_keys::shopName})
        EXPECT_FALSE(prefs.contains(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(credentials.apiClient().token().has_value());
    EXPECT_FALSE(sync.isInitialized());

    // The wizard looks for a backup and finds none to offer.
    QWidget* wizard = window->guard().guardScreen();
    ASSERT_NE(wizard, nullptr);
    // Visibility is judged relative to the wizard, and a widget that does not exist counts as not
    // visible.
    const auto visible = [&](const char* name) {
        auto* w = wizard->findChild<QWidget*>(QString::fromLatin1(name));
        return w && w->isVisibleTo(wizard);
    };
    // The search has to be over before the offer is looked for. While it runs there is no offer
    // either, and the check below would pass without proving anything.
    ASSERT_TRUE(waitUntil([&] { return !visible("cloudSearching"); }, 10000));
    settle();
    EXPECT_FALSE(visible("cloudOffer"));
    EXPECT_TRUE(visible("previousDeviceButton"));
    const auto listings = server.requestsTo("GET", QStringLiteral("/backups/"));
    // At least two, one from before the deletion and one from the wizard; with a single request,
    // front() and back() would be the same one. The wizard did ask the server, but without a
    // token, so the backup still lying there is not offered.
    ASSERT_GE(listings.size(), 2u);
    EXPECT_TRUE(listings.front().header("authorization").has_value()) << "before: the account's token";
    EXPECT_FALSE(listings.back().header("authorization").has_value()) << "after: none";
}

} // namespace settings_account_tests
} // namespace tamvoria::test
