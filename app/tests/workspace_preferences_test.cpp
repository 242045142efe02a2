// Workspace preferences: the preset table, the missing-key values that differ
// from both, the stored form per company, changes that make the preset custom,
// unreadable values reset, and a holder per company.
#include "core/providers/workspace_preferences_provider.h"
#include "provider_test_support.h"

#include <QPointer>

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace workspace_preferences_tests {

using P = WorkspacePreset;

// The twenty flags in stored order as a string of 1 and 0.
std::string flags(const WorkspacePreferences& prefs) {
    // Builds the string from the stored form, so a change in key order changes the result as
    // surely as a flipped flag. The preset is skipped because it is text, and reading it as a bool
    // would throw.
    std::string bits;
    // Kept in a named variable because items() only refers to the object it is called on, which
    // must outlive the loop.
    const auto json = prefs.toJson();
    for (const auto& [key, value] : json.items())
        if (key != "preset")
            bits += value.get<bool>() ? '1' : '0';
    return bits;
}

TEST(WorkspacePreferencesValue, PresetsSetEveryFlag) {
    // Full and custom share the same twenty bits, so the flags alone cannot tell them apart; the
    // loop therefore checks the preset field as well.
    const std::pair<P, std::string> table[] = {
        {P::pos, "11000001111010100000"},   {P::simple, "11010001111110111010"},
        {P::sales, "11011001111010111010"}, {P::accounting, "11111111010101101110"},
        {P::full, "11111111111111111111"},  {P::custom, "11111111111111111111"},
    };
    for (const auto& [preset, bits] : table) {
        EXPECT_EQ(flags(WorkspacePreferences::forPreset(preset)), bits) << storageValue(preset).toStdString();
        EXPECT_EQ(WorkspacePreferences::forPreset(preset).preset, preset);
    }
    EXPECT_EQ(WorkspacePreferences::defaults(), WorkspacePreferences::forPreset(P::simple));
    EXPECT_EQ(WorkspacePreferences(), WorkspacePreferences::defaults());
}

TEST(WorkspacePreferencesValue, MissingKeysTakeTheirOwnValues) {
    const auto onlyPreset =
        WorkspacePreferences::fromJson(nlohmann::ordered_json::parse(R"({"preset":"accounting"})"));
    EXPECT_EQ(onlyPreset.preset, P::accounting);
    // With only the preset stored, the flags come neither from accounting nor from simple: simple
    // has the twelfth and nineteenth flags on, and here both are off.
    EXPECT_EQ(flags(onlyPreset), "11010001111010111000");
    EXPECT_FALSE(onlyPreset.showReportsNav);
    EXPECT_TRUE(onlyPreset.showPosNav);
    EXPECT_NE(flags(onlyPreset), flags(WorkspacePreferences::forPreset(P::accounting)));

    // An unknown name, an absent key and a null all fall back to simple without an error.
    for (const char* json : {R"({"preset":"admin"})", R"({})", R"({"preset":null})"})
        EXPECT_EQ(WorkspacePreferences::fromJson(nlohmann::ordered_json::parse(json)).preset, P::simple)
            << json;
    // A value of the wrong type is refused, not converted: neither the text "true" nor the number
    // 1 passes for a bool.
    for (const char* json : {R"({"preset":3})", R"({"showPosNav":"true"})", R"({"showPosNav":1})"})
        EXPECT_THROW(WorkspacePreferences::fromJson(nlohmann::ordered_json::parse(json)), AppException)
            << json;
}

TEST(WorkspacePreferencesValue, SingleChangesMakeThePresetCustomAndKeepQuickActions) {
    const auto pos = WorkspacePreferences::forPreset(P::pos);
    const auto changed = pos.copyWith({.showPosNav = false, .showReportsNav = true});
    EXPECT_EQ(changed.preset, P::custom);
    EXPECT_FALSE(changed.showPosNav);
    EXPECT_TRUE(changed.showReportsNav);
    EXPECT_EQ(changed.showInventoryShortcut, pos.showInventoryShortcut);
    // An empty change leaves every flag alone yet still turns the preset from pos to custom.
    EXPECT_EQ(flags(pos.copyWith({})), flags(pos));
    EXPECT_EQ(pos.copyWith({}).preset, P::custom);
    EXPECT_EQ(WorkspacePreferences::fromJson(changed.toJson()), changed);
}

class WorkspacePreferencesTest : public ContainerTest {
  protected:
    AppDatabase& database() { return c().read(databaseProvider); }
    WorkspacePreferencesNotifier& loaded() {
        auto& notifier = c().read(workspacePreferencesProvider);
        // EXPECT rather than ASSERT, since ASSERT needs a function returning void and this one
        // returns a reference.
        EXPECT_TRUE(waitUntil([&] { return notifier.whenLoaded().isFinished(); }));
        return notifier;
    }
    void finish(QFuture<void> future) {
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(waitUntil([&] { return future.isFinished(); }));
    }
    std::optional<QString> stored(const QString& tenant = QStringLiteral("t1")) {
        return database().getSetting(QStringLiteral("workspace_preferences:") + tenant);
    }
};

TEST_F(WorkspacePreferencesTest, AFirstStartStoresTheSimpleDefaultsUnderTheCompanysKey) {
    auto& prefs = loaded();
    EXPECT_EQ(prefs.storageKey(), QStringLiteral("workspace_preferences:t1"));
    EXPECT_EQ(prefs.state(), WorkspacePreferences::defaults());
    // Compares the raw text, so key order and formatting count, not just the values.
    EXPECT_EQ(stored(), QString::fromStdString(WorkspacePreferences::defaults().toJson().dump()));
    EXPECT_TRUE(stored()->startsWith(QStringLiteral(R"({"preset":"simple","showDashboardMetrics":true,)")));

    // With the account deleted and the container made again, the key ends in "default" instead of
    // a company id.
    accounts.deleteAccount();
    make();
    EXPECT_EQ(loaded().storageKey(), QStringLiteral("workspace_preferences:default"));
    EXPECT_TRUE(stored(QStringLiteral("default")).has_value());
}

TEST_F(WorkspacePreferencesTest, ChangesArePublishedAndStoredWhole) {
    auto& prefs = loaded();
    finish(prefs.setPreset(P::pos));
    finish(prefs.update({.showPosNav = false}));
    auto json = nlohmann::ordered_json::parse(stored()->toStdString());
    EXPECT_EQ(json["preset"], "custom");
    EXPECT_EQ(json["showPosNav"], false);
    EXPECT_FALSE(prefs.state().showPosNav);

    // Choosing custom directly turns all twenty flags on, so the showPosNav switched off above
    // comes back on.
    finish(prefs.setPreset(P::custom));
    EXPECT_EQ(flags(prefs.state()), std::string(20, '1'));
    finish(prefs.update({}));
    EXPECT_EQ(nlohmann::ordered_json::parse(stored()->toStdString())["preset"], "custom");
    EXPECT_EQ(flags(prefs.state()), std::string(20, '1'));
}

TEST_F(WorkspacePreferencesTest, UnreadableStoredTextIsResetToTheDefaults) {
    // Three kinds of failure: broken JSON, valid JSON that is not an object, and an object with
    // one mistyped flag. In the last, the readable "pos" is dropped too, as the whole value is
    // reset.
    for (const char* text : {"{broken", "[true]", R"({"preset":"pos","showPosNav":"yes"})"}) {
        make();
        // Must be written before loaded() reads the provider, because the stored text is taken in
        // during loading.
        database().setSetting(QStringLiteral("workspace_preferences:t1"), QString::fromLatin1(text));
        EXPECT_EQ(loaded().state(), WorkspacePreferences::defaults()) << text;
        EXPECT_EQ(stored(), QString::fromStdString(WorkspacePreferences::defaults().toJson().dump())) << text;
    }
}

TEST_F(WorkspacePreferencesTest, EachCompanyHasItsOwnHolderAndADisposedOneWritesNothing) {
    // Stored before the switch, so the second holder finds accounting instead of writing the
    // simple defaults.
    database().setSetting(
        QStringLiteral("workspace_preferences:t2"),
        QString::fromStdString(WorkspacePreferences::forPreset(P::accounting).toJson().dump()));
    // A QPointer turns null when its object is destroyed, which lets the test watch the first
    // holder go without touching freed memory.
    QPointer<WorkspacePreferencesNotifier> first = &loaded();
    EXPECT_EQ(first->state().preset, P::simple);

    accounts.syncTenantFromDatabase(QStringLiteral("Other"), std::nullopt, QStringLiteral("SDG"),
                                    QStringLiteral("t2"));
    republishSignIn();
    auto& second = loaded();
    EXPECT_EQ(second.state(), WorkspacePreferences::forPreset(P::accounting));
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); })); // the first company's holder is gone

    // A holder whose provider let go writes nothing more.
    WorkspacePreferencesNotifier lone(database(), QStringLiteral("t3"));
    // Loading has to finish before dispose(), as it is what stores the defaults under t3 that the
    // last check expects.
    ASSERT_TRUE(waitUntil([&] { return lone.whenLoaded().isFinished(); }));
    lone.dispose();
    // After dispose() the future still finishes and the state in memory becomes full, while the
    // stored text stays at the simple defaults.
    finish(lone.setPreset(P::full));
    EXPECT_EQ(lone.state().preset, P::full);
    EXPECT_EQ(stored(QStringLiteral("t3")),
              QString::fromStdString(WorkspacePreferences::defaults().toJson().dump()));
}

} // namespace workspace_preferences_tests
} // namespace tamvoria::test
