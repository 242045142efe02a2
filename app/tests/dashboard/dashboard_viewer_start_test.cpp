// A device paired as a viewer from the first-run wizard, against the local
// cloud peer, then started again over the same files as the entry function
// starts it: it lands on the dashboard, read-only, under the viewer banner,
// without the new-sale button and without the expense action.
#include "cloud_test_support.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/services/viewer_service.h"
#include "dashboard_screen_fixture.h"
#include "main/startup.h"
#include "main/startup_services.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/viewer/viewer_widgets.h"
#include "providers/cloud_providers.h"
#include "tables/tenants.h"

namespace tamvoria::test {
namespace {

class DashboardViewerStartTest : public WithCloudShop<DashboardScreenFixture> {
  protected:
    void SetUp() override {
        WithCloudShop::SetUp();
        previousExit = setExitApplicationHandler([this](int code) { exitCodes.push_back(code); });
        secrets.put(QStringLiteral("cloud_api_token"), server.accountToken);
        makeCompanyFile(shopPath());
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<QDialog*>(w))
                delete w;
        setExitApplicationHandler(previousExit);
        ViewerBanner::automaticRefreshDone() = false;
        WithCloudShop::TearDown();
    }
    void pairFromTheWizardAndStartAgain(PreferenceStore& shopPrefs);

    // A new process over the same files: the device-wide services read their
    // stores afresh, the start-up steps run as the entry function runs them,
    // then a container whose viewer flag is the one they read.
    void startAgain() {
        window.reset();
        container.reset();
        settle();
        restartedAccounts = std::make_unique<OfflineAuthService>(prefs, clock, hashing);
        restartedViewer = std::make_unique<ViewerService>(
            secrets, prefs, [this] { return std::make_unique<CloudApiClient>(apiSettings()); });
        const StartupServices services{
            .prefs = prefs,
            .clock = clock,
            .accounts = *restartedAccounts,
            .openDatabase = [this] { return AppDatabase::forPath(dbPath()); },
            .loadViewerMode = viewerModeStep(*restartedViewer),
            .applyPendingRestore = pendingRestoreStep(dbPath(), clock),
        };
        viewer = runStartupSteps(services).viewerMode;
        make({cloudServiceProvider.overrideWithValue(&cloud),
              viewerServiceProvider.overrideWithValue(restartedViewer.get()),
              offlineAuthServiceProvider.overrideWithValue(restartedAccounts.get())});
    }

    std::unique_ptr<OfflineAuthService> restartedAccounts;
    std::unique_ptr<ViewerService> restartedViewer;
    std::vector<int> exitCodes;
    std::function<void(int)> previousExit;
};

// shopPrefs: the preferences the shop's backup carries.
void DashboardViewerStartTest::pairFromTheWizardAndStartAgain(PreferenceStore& shopPrefs) {
    server.addBackup(
        QStringLiteral("shop-1"),
        BackupEncryptionService::encrypt(plainBackupOf(shopPath(), shopPrefs, clock), server.accountKey),
        QStringLiteral("2025-02-28T08:00:00Z"));
    QWidget* wizard = wizardOnFreshDevice(cloudOverrides());
    ASSERT_NE(wizard, nullptr);
    QTest::mouseClick(wizard->findChild<QPushButton*>(QStringLiteral("viewerPairingButton")), Qt::LeftButton);
    QDialog* code = dialogNamed("viewerCodeDialog", 30000);
    ASSERT_NE(code, nullptr);
    code->findChild<QLineEdit*>(QStringLiteral("viewerCodeField"))
        ->setText(QStringLiteral("QZV1:") + server.pairingCode);
    pressButton(code, "confirmButton");
    QDialog* paired = dialogNamed("viewerPairedDialog", 30000);
    ASSERT_NE(paired, nullptr);
    pressButton(paired, "closeAppButton");
    ASSERT_EQ(exitCodes, std::vector<int>{0});
    ASSERT_TRUE(viewerService.isViewer());

    startAgain();
    ASSERT_TRUE(viewer);
    ViewerBanner::automaticRefreshDone() = true; // no pull from the peer while the start is checked
    screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
    open();
    ASSERT_TRUE(waitForView(GuardView::routed));
    EXPECT_EQ(window->router().location(), QStringLiteral("/"));
    ASSERT_TRUE(waitUntil([&] { return screen() && !screen()->notifier().state().isLoading; }));
    settle();
    EXPECT_EQ(c().read(activeRoleProvider), AppRole::viewer);
    // The strip above the routed content names the shop it shows.
    auto* banner = window->findChild<ViewerBanner*>(QStringLiteral("viewerBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisibleTo(window.get()));
    EXPECT_TRUE(banner->findChild<QLabel*>(QStringLiteral("viewerBannerText"))
                    ->toolTip()
                    .startsWith(QStringLiteral("عرض فقط — بقالة النيل")));
    auto* newSale = screen()->findChild<QWidget*>(QStringLiteral("newSaleButton"));
    ASSERT_NE(newSale, nullptr);
    EXPECT_FALSE(newSale->isVisibleTo(screen()));
    EXPECT_EQ(screen()->findChild<QWidget*>(QStringLiteral("quickAction_expense")), nullptr);
    EXPECT_NE(screen()->findChild<QWidget*>(QStringLiteral("quickActionsCard")), nullptr);
    // The shop's company, loaded.
    EXPECT_TRUE(screen()->notifier().state().stats.has_value());
    AllowDatabaseOnUiThread checking;
    auto shop = AppDatabase::forPath(shopPath());
    EXPECT_EQ(c().read(currentTenantIdProvider), shop->getCurrentTenant()->id);
    shop->close();
}

TEST_F(DashboardViewerStartTest, AShopBackupWithItsOwnAccountOpensOnTheReadOnlyDashboard) {
    // The shop finished its own setup: its account travels in the backup's preferences.
    MemoryPreferenceStore shopPrefs;
    OfflineAuthService shopAccounts{shopPrefs, clock, hashing};
    ASSERT_TRUE(shopAccounts.initialize());
    shopAccounts.completeSetup(
        {.companyName = QStringLiteral(u"بقالة النيل"), .ownerName = QStringLiteral("Owner")});
    auto shop = AppDatabase::forPath(shopPath());
    const Tenant tenant = *shop->getCurrentTenant();
    shop->close();
    shopAccounts.syncTenantFromDatabase(tenant.companyName, tenant.companyNameAr, tenant.currency, tenant.id);
    pairFromTheWizardAndStartAgain(shopPrefs);
}

TEST_F(DashboardViewerStartTest, AShopBackupWithoutPreferencesOpensOnTheReadOnlyDashboard) {
    MemoryPreferenceStore none;
    pairFromTheWizardAndStartAgain(none);
}

} // namespace
} // namespace tamvoria::test
