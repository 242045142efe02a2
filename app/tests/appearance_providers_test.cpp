// Appearance and language stored in the company database: what a new database
// gets, the scale's clamp and two decimals, stored values read as they are or
// replaced when broken, "{}" left alone, an unknown language ignored, and new
// state holders over a new handle.
#include "core/providers/app_appearance_provider.h"
#include "core/providers/locale_provider.h"
#include "provider_test_support.h"

#include <nlohmann/json.hpp>

namespace tamvoria::test {
namespace appearance_providers_tests {

// Each test either leaves the database new or plants text under a settings key, then reads a
// provider through the container and compares two things: the state the notifier publishes and the
// raw text the database holds afterwards. The text has to be planted before the provider is first
// read, because the notifier loads it when it is built. loaded() waits for that load, so the raw
// text is compared only once any write the load made is in place. Tests that go through several
// starting values call make() for each one.
const QString kAppearance = QString::fromLatin1(appearance_keys::settings);
const QString kLocale = QString::fromLatin1(locale_keys::locale);
// Compared as exact text, so the key order, the missing spaces and the decimal in 1.0 are all part
// of what is checked.
const QString kDefaultsJson =
    QStringLiteral(R"({"themePreference":"system","accentColor":"blue","textScale":1.0})");

class AppearanceProvidersTest : public ContainerTest {
  protected:
    // Looked up on every call rather than kept, so a test that calls make() or invalidates the
    // provider goes on with the current handle.
    AppDatabase& database() { return c().read(databaseProvider); }
    // The notifier once its load (and any write the load made) is done.
    template <class N> N& loaded(const NotifierProvider<N>& provider) {
        N& notifier = c().read(provider);
        // EXPECT and not ASSERT, which cannot return from a function that yields a reference.
        // After a timeout the test goes on and compares whatever state there is.
        EXPECT_TRUE(waitUntil([&] { return notifier.whenLoaded().isFinished(); }));
        return notifier;
    }
    AppAppearanceNotifier& appearanceWith(const QString& stored) {
        database().setSetting(kAppearance, stored);
        return loaded(appAppearanceProvider);
    }
    std::optional<QString> stored(const QString& key) { return database().getSetting(key); }
};

TEST_F(AppearanceProvidersTest, ANewDatabaseStoresTheDefaultsAndStaysArabic) {
    const auto& appearance = loaded(appAppearanceProvider);
    EXPECT_EQ(appearance.state(), AppAppearanceSettings());
    EXPECT_EQ(stored(kAppearance), kDefaultsJson);
    const auto& locale = loaded(localeProvider);
    EXPECT_EQ(locale.languageCode(), QStringLiteral("ar"));
    // Unlike the appearance, loading the language writes nothing: "ar" is only the fallback, and
    // the key stays absent.
    EXPECT_EQ(stored(kLocale), std::nullopt);
}

TEST_F(AppearanceProvidersTest, TheTextScaleIsClampedAndKeptToTwoDecimals) {
    auto& appearance = loaded(appAppearanceProvider);
    // The first two rows lie beyond either end of the range and land on its limits. 1.0749 is
    // 107.49 hundredths and becomes 1.07. 1.15 times 100 falls just under 115 in binary, so
    // cutting off instead of rounding would store 1.14.
    const std::pair<double, QString> cases[] = {{2.0, QStringLiteral("1.3")},
                                                {0.5, QStringLiteral("0.85")},
                                                {1.0749, QStringLiteral("1.07")},
                                                {1.15, QStringLiteral("1.15")}};
    for (const auto& [scale, text] : cases) {
        const QFuture<void> write = appearance.setTextScale(scale);
        EXPECT_DOUBLE_EQ(appearance.state().textScale, text.toDouble()); // published before it is stored
        ASSERT_TRUE(waitUntil([&] { return write.isFinished(); }));
        const auto json = nlohmann::ordered_json::parse(stored(kAppearance)->toStdString());
        EXPECT_DOUBLE_EQ(json["textScale"].get<double>(), text.toDouble()) << scale;
    }
}

TEST_F(AppearanceProvidersTest, StoredValuesAreReadAsTheyAreAndBrokenOnesReplaced) {
    // Fields missing or null take their default one by one, and so does the accent "purple"; the
    // stored text then stays. Text that is not an object, or a field of the wrong type, gives up
    // the whole record: the last row loses its accent too because its scale is a string.
    const struct {
        QString stored;
        AppAppearanceSettings expected;
        std::optional<QString> storedAfter; // none: as it was
    } cases[] = {
        // An out-of-range scale is used unchanged until it is set again.
        {QStringLiteral(R"({"themePreference":"dark","accentColor":"rose","textScale":2.0})"),
         {AppThemePreference::dark, AppAccentColor::rose, 2.0},
         std::nullopt},
        {QStringLiteral(R"({"themePreference":"light","accentColor":"purple"})"),
         {AppThemePreference::light, AppAccentColor::blue, 1.0},
         std::nullopt},
        {QStringLiteral("{}"), {}, std::nullopt},
        {QStringLiteral(R"({"themePreference":null,"textScale":null})"), {}, std::nullopt},
        {QStringLiteral("not json"), {}, kDefaultsJson},
        {QStringLiteral("[1,2]"), {}, kDefaultsJson},
        {QStringLiteral(R"({"themePreference":3})"), {}, kDefaultsJson},
        {QStringLiteral(R"({"textScale":"1.2","accentColor":"teal"})"), {}, kDefaultsJson},
    };
    for (const auto& k : cases) {
        // Without this the container would go on with the notifier that loaded the previous row.
        make();
        const auto& appearance = appearanceWith(k.stored);
        EXPECT_EQ(appearance.state(), k.expected) << k.stored.toStdString();
        EXPECT_EQ(stored(kAppearance), k.storedAfter.value_or(k.stored)) << k.stored.toStdString();
    }
}

TEST_F(AppearanceProvidersTest, ChangesArePublishedStoredAndHeardByListeners) {
    auto& appearance = loaded(appAppearanceProvider);
    int heard = 0;
    auto sub = c().listen(appAppearanceProvider, [&](AppAppearanceNotifier&) { ++heard; });
    QFuture<void> a = appearance.setThemePreference(AppThemePreference::dark);
    QFuture<void> b = appearance.setAccentColor(AppAccentColor::green);
    ASSERT_TRUE(waitUntil([&] { return a.isFinished() && b.isFinished(); }));
    pump();
    EXPECT_EQ(heard, 1); // one turn, one notice
    // Each setter changes one field but the whole record is stored, so the later write has to
    // carry dark as well as green, with the untouched scale still 1.0.
    EXPECT_EQ(stored(kAppearance),
              QStringLiteral(R"({"themePreference":"dark","accentColor":"green","textScale":1.0})"));
    EXPECT_EQ(accentColorValue(AppAccentColor::green), QColor(0x15, 0x80, 0x3D));
    EXPECT_EQ(storedName(AppAccentColor::rose), QStringLiteral("rose"));
}

TEST_F(AppearanceProvidersTest, OnlyArabicOrEnglishIsTakenFromTheDatabase) {
    // The match is exact: "EN" is ignored just like "fr", and both leave Arabic in force.
    for (const auto& [value, expected] : {std::pair{QStringLiteral("en"), QStringLiteral("en")},
                                          std::pair{QStringLiteral("fr"), QStringLiteral("ar")},
                                          std::pair{QStringLiteral("EN"), QStringLiteral("ar")}}) {
        make();
        database().setSetting(kLocale, value);
        EXPECT_EQ(loaded(localeProvider).languageCode(), expected) << value.toStdString();
        EXPECT_EQ(stored(kLocale), value); // an ignored value is not rewritten
    }
    // Still the container of the last row, with "EN" stored and Arabic in force, so setting a
    // language also replaces an ignored value.
    auto& locale = loaded(localeProvider);
    QFuture<void> write = locale.setLocale(QLocale(QLocale::English));
    ASSERT_TRUE(waitUntil([&] { return write.isFinished(); }));
    EXPECT_EQ(stored(kLocale), QStringLiteral("en"));
}

TEST_F(AppearanceProvidersTest, ANewHandleBuildsNewHoldersThatLoadAgain) {
    // After the invalidation this is used only as an address to compare, never read through.
    const auto* first = &loaded(appAppearanceProvider);
    // Written past the notifier, whose own state stays as it was, so dark can only come from a
    // second load.
    database().setSetting(kAppearance, QStringLiteral(R"({"themePreference":"dark"})"));
    c().invalidate(databaseProvider);
    const auto& second = loaded(appAppearanceProvider);
    EXPECT_NE(&second, first);
    EXPECT_EQ(second.state().themePreference, AppThemePreference::dark);
}

TEST_F(AppearanceProvidersTest, AViewerChangesLanguageAndLookForTheSessionWithoutWriting) {
    loaded(appAppearanceProvider); // a writable opening creates the file and its defaults
    viewer = true;
    make();
    auto& locale = loaded(localeProvider);
    auto& appearance = loaded(appAppearanceProvider);
    QFuture<void> writes[] = {locale.setLocale(QLocale(QLocale::English)), appearance.setTextScale(1.2)};
    for (QFuture<void>& write : writes) {
        ASSERT_TRUE(waitUntil([&] { return write.isFinished(); }));
        // waitForFinished() rethrows an exception held by the future, so a write that was refused
        // with an error would show here.
        EXPECT_NO_THROW(write.waitForFinished());
    }
    EXPECT_EQ(locale.languageCode(), QStringLiteral("en"));
    EXPECT_DOUBLE_EQ(appearance.state().textScale, 1.2);
    EXPECT_EQ(stored(kLocale), std::nullopt);
}

} // namespace appearance_providers_tests
} // namespace tamvoria::test
