// The scanner dialog and the commit number field driven with key clicks, and
// the cloud badge in its four looks, read from a real synchroniser for the
// backup's age.
#include "cloud_test_support.h"
#include "core/services/auto_backup_run.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_sync_manager.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/theme/app_icons.h"
#include "core/widgets/cloud_sync_badge.h"
#include "core/widgets/desktop_usb_scanner_dialog.h"
#include "presentation/widgets/common/commit_number_field.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <thread>

namespace tamvoria::test {
namespace input_dialogs_tests {

// ---- the commit number field ----

struct NumberFieldHost {
    explicit NumberFieldHost(double value) {
        field = new CommitNumberField(
            value, [this](double v) { commits.push_back(v); }, &host);
        other = new QLineEdit(&host);
        other->move(0, 40);
        host.show();
        field->setFocus();
        QApplication::setActiveWindow(&host);
    }
    void type(const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // Key clicks for what QTest can type, at a person's pace (a scanner's
        // run is no number); other letters as an input method inserts them.
        for (QChar ch : text) {
            if (ch.unicode() < 0x80)
                QTest::keyClick(field, ch.toLatin1(), Qt::NoModifier, 40);
            else
                field->insert(ch);
        }
    }
    QWidget host;
    CommitNumberField* field = nullptr;
    QLineEdit* other = nullptr;
    std::vector<double> commits;
};

TEST(CommitNumberFieldTest, CommitsTheParsedNumberOnEnterOnlyWhenItChanged) {
    const struct {
        double value;
        const char16_t* typed;
        std::optional<double> committed;
        const char16_t* shownAfter;
    } cases[] = {
        {0, u"1,250.5", 1250.5, u"1,250.5"},  {0, u"2,5", 25, u"2,5"},
        {0, u"١٢٫٥", 12.5, u"١٢٫٥"},     // Arabic-Indic digits read as the number they show
        {7, u"abc", std::nullopt, u"7"}, // no number: the old value comes back
        {7, u"5kg", std::nullopt, u"7"},      {5, u"", 0, u""}, // emptied: zero, and the hint shows
        {0, u"0", std::nullopt, u"0"},                          // the same value is not reported
        {12, u" 12 ", std::nullopt, u" 12 "},
    };
    for (const auto& k : cases) {
        NumberFieldHost h(k.value);
        h.type(QString::fromUtf16(k.typed));
        QTest::keyClick(h.field, Qt::Key_Return);
        const std::string label = QString::fromUtf16(k.typed).toStdString();
        if (k.committed) {
            ASSERT_EQ(h.commits.size(), 1u) << label;
            EXPECT_DOUBLE_EQ(h.commits[0], *k.committed) << label;
        } else {
            EXPECT_TRUE(h.commits.empty()) << label;
        }
        EXPECT_EQ(h.field->text(), QString::fromUtf16(k.shownAfter)) << label;
        // Enter again, or leaving the box, reports nothing new.
        h.other->setFocus();
        EXPECT_EQ(h.commits.size(), k.committed ? 1u : 0u) << label;
    }
}

TEST(CommitNumberFieldTest, LeavingTheBoxCommitsAndAValueFromOutsideWaitsForTheFocus) {
    NumberFieldHost h(3);
    EXPECT_EQ(h.field->text(), QStringLiteral("3"));
    EXPECT_EQ(h.field->placeholderText(), QStringLiteral("0"));
    h.type(QStringLiteral("4.75"));
    h.other->setFocus();
    ASSERT_EQ(h.commits, std::vector<double>{4.75});

    // While typing, a rebuilt value does not overwrite the box; once it has left, it does.
    h.type(QStringLiteral("9"));
    h.field->setValue(20);
    EXPECT_EQ(h.field->text(), QStringLiteral("9"));
    h.other->setFocus();
    EXPECT_EQ(h.commits.back(), 9);
    h.field->setValue(0.1);
    EXPECT_EQ(h.field->text(), QStringLiteral("0.1"));
    h.field->setValue(0);
    EXPECT_EQ(h.field->text(), QString());
    EXPECT_EQ(CommitNumberField::formatValue(1250), QStringLiteral("1250"));
    EXPECT_EQ(CommitNumberField::formatValue(-2.5), QStringLiteral("-2.5"));
}

// ---- the scanner dialog ----

class ScannerDialogTest : public ::testing::Test {
  protected:
    void open() {
        future =
            showDesktopUsbScannerDialog(&host, QStringLiteral("امسح الباركود"), QStringLiteral("مسح باركود"));
        dialog = host.findChild<DesktopUsbScannerDialog*>(QStringLiteral("usbScannerDialog"));
        ASSERT_NE(dialog, nullptr);
        finished = std::make_unique<QSignalSpy>(dialog.data(), &QDialog::finished);
        field = dialog->findChild<QLineEdit*>(QStringLiteral("usbScannerField"));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    }
    QWidget host;
    QFuture<std::optional<QString>> future;
    QPointer<DesktopUsbScannerDialog> dialog;
    QLineEdit* field = nullptr;
    std::unique_ptr<QSignalSpy> finished;
};

TEST_F(ScannerDialogTest, ABurstOfKeysIsSubmittedOnce180msAfterTheLastTrimmed) {
    open();
    EXPECT_TRUE(field->hasFocus());
    QTest::keyClicks(field, QStringLiteral("  6281234567890 "));
    QElapsedTimer sinceLastKey;
    sinceLastKey.start();
    EXPECT_FALSE(future.isFinished());
    ASSERT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 2000));
    // Not before the pause (a timer may fire up to a twentieth of it early), however late after it.
    EXPECT_GE(sinceLastKey.elapsed(), DesktopUsbScannerDialog::kAutoSubmitMs * 19 / 20);
    EXPECT_EQ(future.result(), std::optional<QString>(QStringLiteral("6281234567890")));
    QTest::qWait(300); // long past the pause: a second submission would have come; nothing is read from a job
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(ScannerDialogTest, ACodeFollowedByEnterClosesOnceWithTheCode) {
    open();
    QTest::keyClicks(field, QStringLiteral("ABC-123"));
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), std::optional<QString>(QStringLiteral("ABC-123")));
    QTest::qWait(DesktopUsbScannerDialog::kAutoSubmitMs + 120); // past the pause its timer would end
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(ScannerDialogTest, OnlySpacesAndConfirmKeepTheDialogOpenAndCancelGivesNothing) {
    open();
    QTest::keyClicks(field, QStringLiteral("   "));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("usbScannerConfirmButton")),
                      Qt::LeftButton);
    // Past the pause: spaces are not submitted then either.
    QTest::qWait(DesktopUsbScannerDialog::kAutoSubmitMs + 100);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(future.isFinished());
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("usbScannerCancelButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), std::nullopt);
    EXPECT_EQ(finished->count(), 1);
}

TEST_F(ScannerDialogTest, ConfirmSubmitsTheFieldAtOnce) {
    open();
    QTest::keyClicks(field, QStringLiteral("555"));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("usbScannerConfirmButton")),
                      Qt::LeftButton);
    ASSERT_TRUE(future.isFinished());
    EXPECT_EQ(future.result(), std::optional<QString>(QStringLiteral("555")));
    QTest::qWait(DesktopUsbScannerDialog::kAutoSubmitMs + 100); // past the pause its timer would end
    EXPECT_EQ(finished->count(), 1);
}

// ---- the cloud badge ----

struct BadgeLook {
    bool spinner;
    std::optional<AppIcon> icon;
    QString first;
    std::optional<QString> second;
    QColor color;
};

BadgeLook lookOf(CloudSyncBadge& badge) {
    auto* mark = badge.findChild<QStackedWidget*>();
    auto* icon = badge.findChild<QLabel*>(QStringLiteral("cloudSyncIcon"));
    auto* second = badge.findChild<QLabel*>(QStringLiteral("cloudSyncSecondLine"));
    const bool spinner = mark->currentWidget()->objectName() == QStringLiteral("cloudSyncSpinner");
    return {spinner, spinner ? std::nullopt : std::optional(AppIcon(icon->property("icon").toInt())),
            badge.findChild<QLabel*>(QStringLiteral("cloudSyncFirstLine"))->text(),
            second->isVisibleTo(&badge) ? std::optional(second->text()) : std::nullopt, badge.color()};
}

TEST(CloudSyncBadgeTest, FourLooksFromBusyAndStale) {
    const QString synced = QStringLiteral("منذ 5 دقيقة");
    const QString old = QStringLiteral("آخر نسخة سحابية: منذ 4 يوم");
    const QString busyText = QStringLiteral("جاري المزامنة...");
    const QColor teal = CloudSyncBadge::currentColor();
    const QColor orange(0xEF, 0x6C, 0x00);
    const struct {
        bool busy, stale;
        BadgeLook look;
    } cases[] = {
        {true, false, {true, std::nullopt, busyText, std::nullopt, teal}},
        {true, true, {true, std::nullopt, busyText, old, orange}},
        {false, false, {false, AppIcon::cloudDone, synced, std::nullopt, teal}},
        {false, true, {false, AppIcon::cloudOff, synced, old, orange}},
    };
    CloudBadgeState state;
    CloudSyncBadge badge([&] { return state; });
    badge.show();
    for (const auto& k : cases) {
        state = {.busy = k.busy, .backupStale = k.stale, .lastSync = synced, .lastBackup = old};
        badge.refresh();
        const BadgeLook look = lookOf(badge);
        const std::string label = std::to_string(k.busy) + "/" + std::to_string(k.stale);
        EXPECT_EQ(look.spinner, k.look.spinner) << label;
        EXPECT_EQ(look.icon, k.look.icon) << label;
        EXPECT_EQ(look.first, k.look.first) << label;
        EXPECT_EQ(look.second, k.look.second) << label;
        EXPECT_EQ(look.color, k.look.color) << label;
    }
}

TEST(CloudSyncBadgeTest, TheAutomaticBackupShowsItsShareCopiedAndGoesWhenDone) {
    const QString old = QStringLiteral("آخر نسخة سحابية: منذ 4 يوم");
    CloudBadgeState state{.backupStale = true, .lastSync = QStringLiteral("منذ 5 دقيقة"), .lastBackup = old};
    CloudSyncBadge badge([&] { return state; });
    badge.show();
    auto* bar = badge.findChild<QProgressBar*>(QStringLiteral("autoBackupProgressBar"));
    ASSERT_TRUE(bar);
    for (const int percent : {0, 42, 100}) {
        state.backupPercent = percent;
        badge.refresh();
        EXPECT_TRUE(bar->isVisibleTo(&badge));
        EXPECT_EQ(bar->value(), percent);
        EXPECT_EQ(lookOf(badge).second, QStringLiteral("النسخ التلقائي اليومي %1%").arg(percent));
    }
    state.backupPercent.reset();
    badge.refresh();
    EXPECT_FALSE(bar->isVisibleTo(&badge));
    EXPECT_EQ(lookOf(badge).second, old);
}

TEST(CloudSyncBadgeTest, TheProcessBadgeFollowsTheAutomaticBackupAsItReports) {
    CloudSyncBadge badge;
    badge.show();
    auto* bar = badge.findChild<QProgressBar*>(QStringLiteral("autoBackupProgressBar"));
    ASSERT_TRUE(bar);
    // The report crosses threads through the event loop, which a loaded
    // machine can hold up for seconds: the waits only bound a hang.
    std::thread([] { AutoBackupActivity::instance().report(37); }).join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar->isVisibleTo(&badge) && bar->value() == 37; }, 15000));
    AutoBackupActivity::instance().report(std::nullopt);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar->isVisibleTo(&badge); }, 15000));
}

// The daily backup copies the company file on this device: its progress shows
// on a device that is not linked to the cloud too, and goes when it ends.
TEST(CloudSyncBadgeTest, TheBackupProgressShowsOnADeviceNotLinkedToTheCloud) {
    CloudBadgeState state{.notLinked = true, .backupPercent = 37};
    CloudSyncBadge badge([&] { return state; });
    badge.show();
    badge.refresh();
    auto* bar = badge.findChild<QProgressBar*>(QStringLiteral("autoBackupProgressBar"));
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isVisibleTo(&badge));
    EXPECT_EQ(bar->value(), 37);
    EXPECT_EQ(lookOf(badge).first, QStringLiteral("السحابة غير مربوطة"));
    state.backupPercent.reset();
    badge.refresh();
    EXPECT_FALSE(bar->isVisibleTo(&badge));
    EXPECT_EQ(lookOf(badge).second, std::nullopt);
}

// A failed automatic backup warns in the stale colour on any device, linked
// to the cloud or not, until a run succeeds.
TEST(CloudSyncBadgeTest, AFailedAutomaticBackupSaysSoLinkedOrNot) {
    for (const bool linked : {false, true}) {
        CloudBadgeState state{.lastSync = QStringLiteral("منذ 5 دقيقة"), .notLinked = !linked, .backupFailed = true};
        CloudSyncBadge badge([&] { return state; });
        badge.show();
        badge.refresh();
        EXPECT_EQ(lookOf(badge).second, std::optional<QString>(QStringLiteral("تعذر النسخ التلقائي اليومي")))
            << linked;
        EXPECT_EQ(badge.color(), CloudSyncBadge::staleColor()) << linked;
        state.backupFailed = false;
        badge.refresh();
        EXPECT_EQ(lookOf(badge).second, std::nullopt) << linked;
        EXPECT_NE(badge.color(), CloudSyncBadge::staleColor()) << linked;
    }
}

class CloudBadgeOfSyncTest : public CloudTest {
  protected:
    CloudCredentialsManager credentials{secrets, prefs, apiSettings()};
    TamvoriaCloudService cloud{credentials, prefs, clock, [this] { return companyPath(); }};
    CloudSyncManager sync{cloud, CloudBackupPasswordStore(secrets), prefs, clock};
};

TEST_F(CloudBadgeOfSyncTest, NeverBackedUpIsOrangeAndThreeDaysIsStillTeal) {
    CloudSyncBadge badge([this] { return CloudBadgeState::of(sync); });
    badge.show();
    BadgeLook look = lookOf(badge);
    EXPECT_EQ(look.icon, AppIcon::cloudOff);
    EXPECT_EQ(look.color, CloudSyncBadge::staleColor());
    EXPECT_EQ(look.first, QStringLiteral("لم يتم المزامنة بعد"));
    EXPECT_EQ(look.second, QStringLiteral("لا توجد نسخة سحابية بعد"));

    prefs.setInt(QStringLiteral("cloud_last_backup_time"), clock.now().addDays(-3).toMSecsSinceEpoch());
    badge.refresh();
    look = lookOf(badge);
    EXPECT_EQ(look.color, CloudSyncBadge::currentColor());
    EXPECT_EQ(look.icon, AppIcon::cloudDone);
    EXPECT_EQ(look.second, std::nullopt);

    clock.set(clock.now().addSecs(60));
    EXPECT_EQ(lookOf(badge).color, CloudSyncBadge::currentColor()); // only at the next redraw
    badge.refresh();
    EXPECT_EQ(lookOf(badge).color, CloudSyncBadge::staleColor());
}

TEST_F(CloudBadgeOfSyncTest, ADeviceWithNoAccountReadsNotLinkedInNeutralGreyOnceItsCredentialsAreRead) {
    CloudSyncBadge badge([this] { return CloudBadgeState::of(sync); });
    badge.show();
    // Not known yet: the synchroniser's own look.
    EXPECT_EQ(lookOf(badge).color, CloudSyncBadge::staleColor());
    cloud.initialize().waitForFinished();
    badge.refresh();
    const BadgeLook look = lookOf(badge);
    EXPECT_EQ(look.icon, AppIcon::cloudOff);
    EXPECT_EQ(look.color, CloudSyncBadge::notLinkedColor());
    EXPECT_EQ(look.first, QStringLiteral("السحابة غير مربوطة"));
    EXPECT_EQ(look.second, std::nullopt);

    // Linked: the synchroniser's look again.
    ASSERT_TRUE(cloud.linkAccount(server.accountToken).result());
    badge.refresh();
    EXPECT_EQ(lookOf(badge).color, CloudSyncBadge::staleColor());
    EXPECT_EQ(lookOf(badge).first, QStringLiteral("لم يتم المزامنة بعد"));
}

} // namespace input_dialogs_tests
} // namespace tamvoria::test
