// The profile picker on its own, over a test container: the list and the PIN
// entry, one profile opening its PIN entry at once, no profile left, the
// lock-out after wrong PINs, the single-flight submit, what the field takes,
// and where each role lands after the right PIN.
#include "presentation/screens/profile_picker_screen.h"
#include "window_test_support.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QTest>

namespace tamvoria::test {
namespace profile_picker_tests {

// Drives the real picker widget with clicks and key events, then reads the outcome from child
// widgets found by object name, the recorded routes, the active profile and the stored failure
// counts. A test normally stores its profiles with addProfile and then calls openPicker, which
// waits for the first real state. After that, submit runs one whole PIN check and returns once the
// field is enabled again. The other helpers go through picker, so openPicker must come first. The
// clock moves only when a test advances it, which makes the lock times exact.
class ProfilePickerTest : public WindowTest {
  protected:
    // The picker was built over the container, so it is destroyed before the base fixture takes
    // its own parts down.
    void TearDown() override {
        picker.reset();
        WindowTest::TearDown();
    }
    ProfilePickerScreen& openPicker() {
        picker = std::make_unique<ProfilePickerScreen>(c(), [this](const QString& l) { went << l; });
        picker->resize(800, 600);
        picker->show();
        // With no profile the picker may navigate away without leaving the loading mode, so a
        // recorded route ends the wait too. A route left from an earlier picker would end it at
        // once, so a test that opens a second one clears went first.
        EXPECT_TRUE(waitUntil(
            [&] { return picker->mode() != ProfilePickerScreen::Mode::loading || !went.isEmpty(); }));
        settle();
        return *picker;
    }
    // Null when no child of that type has the name. The callers use the result unchecked, so these
    // names must follow the ones the screen sets.
    template <class W = QWidget> W* in(const char* name) {
        return picker->findChild<W*>(QString::fromLatin1(name));
    }
    QLineEdit* field() { return in<QLineEdit>("pinField"); }
    QString error() {
        auto* l = in<QLabel>("pinErrorLabel");
        // A hidden label may still hold old text, so only a label that would show with the picker
        // counts; otherwise the result is empty.
        return l->isVisibleTo(picker.get()) ? l->text() : QString();
    }
    std::vector<QWidget*> cards() {
        std::vector<QWidget*> all;
        for (QWidget* w : picker->findChildren<QWidget*>(QStringLiteral("profileCard")))
            all.push_back(w);
        return all;
    }
    void submit(const QString& pin) {
        field()->setText(pin);
        QTest::mouseClick(in<QPushButton>("pinSubmitButton"), Qt::LeftButton);
        // The check runs on the database worker and the field stays disabled meanwhile, so an
        // enabled field means the answer has arrived. A failed ASSERT leaves only this helper, not
        // the calling test.
        ASSERT_TRUE(waitUntil([&] { return field()->isEnabled(); }));
        settle();
    }

    std::unique_ptr<ProfilePickerScreen> picker;
    // Routes the picker asked for, in order; the callback only records them, so no other screen
    // opens.
    QStringList went;
};

TEST_F(ProfilePickerTest, TwoProfilesShowTheListAndBackReturnsToIt) {
    addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    addProfile(QStringLiteral("أحمد"), QStringLiteral("2222"), QStringLiteral("accountant"));
    openPicker();
    EXPECT_EQ(picker->mode(), ProfilePickerScreen::Mode::list);
    const auto shown = cards();
    ASSERT_EQ(shown.size(), 2u);
    // Ordered by name, each with its role label.
    EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("profileName"))->text(), QStringLiteral("أحمد"));
    EXPECT_EQ(shown[0]->findChild<QLabel*>(QStringLiteral("profileRole"))->text(), QStringLiteral("محاسب"));
    EXPECT_EQ(shown[1]->findChild<QLabel*>(QStringLiteral("profileRole"))->text(), QStringLiteral("كاشير"));

    QTest::mouseClick(shown[1], Qt::LeftButton);
    EXPECT_EQ(picker->mode(), ProfilePickerScreen::Mode::pinEntry);
    EXPECT_EQ(in<QLabel>("pinTitle")->text(), QStringLiteral("سارة"));
    EXPECT_EQ(in<QLabel>("pinRoleChip")->text(), QStringLiteral("كاشير"));
    EXPECT_TRUE(in<QPushButton>("pinBackButton")->isVisibleTo(picker.get()));
    submit(QStringLiteral("9999"));
    EXPECT_EQ(error(), QStringLiteral("رمز PIN غير صحيح"));
    // Leaves digits behind after a failed attempt, so the checks for an empty field and no error
    // below have something to catch.
    field()->setText(QStringLiteral("12"));
    QTest::mouseClick(in<QPushButton>("pinBackButton"), Qt::LeftButton);
    EXPECT_EQ(picker->mode(), ProfilePickerScreen::Mode::list);
    // Uses a card pointer taken before the PIN entry opened, so the list must keep its card
    // widgets while the entry is shown.
    QTest::mouseClick(shown[0], Qt::LeftButton);
    EXPECT_TRUE(field()->text().isEmpty());
    EXPECT_TRUE(error().isEmpty());
}

TEST_F(ProfilePickerTest, OneProfileOpensItsPinEntryAtOnceWithoutBack) {
    addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    openPicker();
    EXPECT_EQ(picker->mode(), ProfilePickerScreen::Mode::pinEntry);
    EXPECT_FALSE(in<QPushButton>("pinBackButton")->isVisibleTo(picker.get()));
}

TEST_F(ProfilePickerTest, NoProfileLeftChoosesNobodyAndGoesHome) {
    // An active profile that matches no stored one is set first; without it the final check would
    // pass even if the picker cleared nothing.
    setState(c(), activeProfileProvider,
             std::optional<LocalProfile>(LocalProfile{.id = QStringLiteral("gone")}));
    openPicker();
    EXPECT_EQ(went, QStringList{"/"});
    EXPECT_FALSE(c().read(activeProfileProvider).has_value());
}

TEST_F(ProfilePickerTest, WrongPinsLockTheProfileOut) {
    const LocalProfile sara =
        addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    addProfile(QStringLiteral("أحمد"), QStringLiteral("2222"), QStringLiteral("owner"));
    openPicker();
    // Cards are ordered by name, so index 1 is the profile added first and index 0 the other one.
    QTest::mouseClick(cards()[1], Qt::LeftButton);
    for (int i = 0; i < 4; ++i) {
        submit(QStringLiteral("0000"));
        EXPECT_EQ(error(), QStringLiteral("رمز PIN غير صحيح")) << i;
    }
    submit(QStringLiteral("0000"));
    // The fifth wrong PIN starts the lock. The clock has not moved, so 31 seconds are shown; 10
    // seconds later it is 21, and advancing those 21 ends the lock.
    EXPECT_EQ(error(), QStringLiteral("محاولات كثيرة خاطئة. انتظر 31 ثانية ثم حاول مرة أخرى."));
    const QString failures = QStringLiteral("pin_failures_profile_") + sara.id;
    EXPECT_EQ(prefs.getInt(failures), 5);

    // During the lock nothing is checked, not even the right PIN, and the count stays.
    clock.advanceSecs(10);
    submit(QStringLiteral("1111"));
    EXPECT_EQ(error(), QStringLiteral("محاولات كثيرة خاطئة. انتظر 21 ثانية ثم حاول مرة أخرى."));
    EXPECT_EQ(prefs.getInt(failures), 5);
    EXPECT_FALSE(c().read(activeProfileProvider).has_value());

    // After it the next wrong PIN locks for twice as long; the other profile is free.
    clock.advanceSecs(21);
    submit(QStringLiteral("0000"));
    EXPECT_EQ(error(), QStringLiteral("محاولات كثيرة خاطئة. انتظر 2 دقيقة ثم حاول مرة أخرى."));
    QTest::mouseClick(in<QPushButton>("pinBackButton"), Qt::LeftButton);
    QTest::mouseClick(cards()[0], Qt::LeftButton);
    submit(QStringLiteral("2222"));
    EXPECT_EQ(c().read(activeProfileProvider)->name, QStringLiteral("أحمد"));
    // The counter's key ends in the profile id, so the other profile's success leaves this one at
    // 6: five before the lock and one after it.
    EXPECT_EQ(prefs.getInt(failures), 6);
}

TEST_F(ProfilePickerTest, TheSubmitIsSingleFlight) {
    const LocalProfile sara =
        addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    openPicker();
    // The worker is held, so the check cannot answer before the second press.
    AppDatabase& db = c().read(databaseProvider);
    // The job on the worker reads this local by reference and spins until it is set, so nothing
    // before the release may leave the test early. That is why the checks in between are EXPECT
    // and not ASSERT.
    std::atomic<bool> release{false};
    db.run([&release] {
        while (!release.load())
            QThread::msleep(5);
    });
    field()->setText(QStringLiteral("0000"));
    QTest::mouseClick(in<QPushButton>("pinSubmitButton"), Qt::LeftButton);
    EXPECT_FALSE(field()->isEnabled());
    EXPECT_FALSE(in<QPushButton>("pinSubmitButton")->isEnabled());
    QTest::mouseClick(in<QPushButton>("pinSubmitButton"), Qt::LeftButton);
    QTest::keyClick(field(), Qt::Key_Return);
    release = true;
    ASSERT_TRUE(waitUntil([&] { return field()->isEnabled(); }));
    settle();
    // One click got through; a second check from the other click or the Return key would have made
    // the count 2.
    EXPECT_EQ(prefs.getInt(QStringLiteral("pin_failures_profile_") + sara.id), 1);
}

TEST_F(ProfilePickerTest, TheFieldTakesSixAsciiDigitsAndAnEmptySubmitDoesNothing) {
    const LocalProfile sara =
        addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
    openPicker();
    QTest::mouseClick(in<QPushButton>("pinSubmitButton"), Qt::LeftButton);
    settle();
    EXPECT_TRUE(error().isEmpty());
    // Tests for the key itself, since a stored count of 0 would already mean that the empty submit
    // was handled as an attempt.
    EXPECT_FALSE(prefs.contains(QStringLiteral("pin_failures_profile_") + sara.id));
    // Typed one key at a time, as a keyboard (Arabic layout included) sends them.
    for (const QChar ch : QStringLiteral("12ab٣34567")) {
        // The key code is 0, so the field can go only by the text. Of the ten characters a, b and
        // the Arabic digit are dropped and the final 7 is one too many. Had the Arabic digit been
        // converted, the result would be 123345.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(field(), &press);
    }
    EXPECT_EQ(field()->text(), QStringLiteral("123456"));
}

TEST_F(ProfilePickerTest, TheRightPinChoosesTheProfileAndTheRoleDecidesWhereItGoes) {
    const struct {
        const char* role;
        const char* lands;
    } cases[] = {{"cashier", "/pos"}, {"owner", "/"}, {"accountant", "/"}, {"Owner", "/pos"}};
    // The loop variable hides the fixture's c(), hence this->c() below. All cases share one
    // container, so each deactivates the earlier profiles; a single one is left and its PIN entry
    // opens directly. The last case shows that roles match by exact case and that an unknown role
    // lands on /pos.
    for (const auto& c : cases) {
        went.clear();
        picker.reset();
        LocalProfile p;
        {
            auto& profiles = this->c().read(profileServiceProvider);
            for (const LocalProfile& old : profiles.getProfiles(QStringLiteral("t1")))
                profiles.deactivateProfile(old.id);
            p = addProfile(QStringLiteral("سارة"), QStringLiteral("1111"), QStringLiteral("cashier"));
        }
        // A role text the picker did not write (an older or restored file).
        this->c()
            .read(databaseProvider)
            .execute(QStringLiteral("UPDATE local_profiles SET role = ? WHERE id = ?"),
                     {QString::fromLatin1(c.role), p.id});
        openPicker();
        submit(QStringLiteral("1111"));
        EXPECT_EQ(went, QStringList{QString::fromLatin1(c.lands)}) << c.role;
        ASSERT_TRUE(this->c().read(activeProfileProvider).has_value());
        // An earlier case may have left its own profile active, so only the id shows that this
        // case made the choice.
        EXPECT_EQ(this->c().read(activeProfileProvider)->id, p.id);
    }
}

} // namespace profile_picker_tests
} // namespace tamvoria::test
