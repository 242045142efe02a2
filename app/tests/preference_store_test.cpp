// The preference store: typed values by kind in memory and in the INI file,
// reads of the wrong kind, listing and removal, and a write that cannot reach
// the file.
#include "app_test_support.h"
#include "core/platform/ini_preference_store.h"
#include "core/platform/memory_preference_store.h"
#include "core/utils/app_errors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace tamvoria::test {
namespace preference_store_tests {

// Values that INI text or QSettings' own parsing could bend.
std::vector<std::pair<QString, PreferenceValue>> awkwardValues() {
    // The kinds sit close together on purpose. The text "i:12" looks just like the stored form of
    // the number 12 and must still come back as text. 12.0 must stay a double and not turn into
    // the integer 12, and the empty string and the list with no items must stay apart.
    return {
        {QStringLiteral("plain"), QStringLiteral("hello")},
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("commas"), QStringLiteral("a, b,c")},
        {QStringLiteral("quotes"), QStringLiteral("say \"hi\"; ok = yes")},
        {QStringLiteral("lines"), QStringLiteral("one\ntwo\r\n  three  ")},
        {QStringLiteral("at"), QStringLiteral("@Variant(1)")},
        {QStringLiteral("arabic"), QStringLiteral("{\"name\":\"صيدلية الأمل\"}")},
        {QStringLiteral("looks_tagged"), QStringLiteral("i:12")},
        {QStringLiteral("int"), qint64(1'767'225'600'123)},
        {QStringLiteral("negative"), qint64(-7)},
        {QStringLiteral("double"), 0.1},
        {QStringLiteral("whole_double"), 12.0},
        {QStringLiteral("true"), true},
        {QStringLiteral("false"), false},
        {QStringLiteral("list"), QStringList{QStringLiteral("a,b"), QString(), QStringLiteral("ج")}},
        {QStringLiteral("one_item"), QStringList{QStringLiteral("only")}},
        {QStringLiteral("no_items"), QStringList{}},
        {QStringLiteral("pin_failures_profile_3f2b9c1e-0000-4000-8000-000000000001"), qint64(5)},
    };
}

// Writes the whole set before it reads anything back, so a write that disturbed another key would
// show. The ASSERT inside ends only this helper, and the calling test goes on after it.
void expectRoundTrip(PreferenceStore& store) {
    for (const auto& [key, value] : awkwardValues())
        store.setValue(key, value);
    for (const auto& [key, value] : awkwardValues()) {
        const auto read = store.value(key);
        ASSERT_TRUE(read) << key.toStdString();
        // The kind is compared apart from the value, so a failure tells a changed type, such as
        // 12.0 read as an integer, from a changed content.
        EXPECT_EQ(kindOf(*read), kindOf(value)) << key.toStdString();
        EXPECT_TRUE(*read == value) << key.toStdString();
    }
}

TEST(PreferenceStoreTest, MemoryStoreKeepsEveryKind) {
    MemoryPreferenceStore store;
    expectRoundTrip(store);
}

// The first store is destroyed at the end of the inner block, so what the second one returns can
// come only from the file. The path lies in a "config" folder that the test does not create, so
// the store has to make it.
TEST(PreferenceStoreTest, IniFileKeepsEveryKindAcrossReopening) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("config/preferences.ini"));
    {
        IniPreferenceStore store(path);
        expectRoundTrip(store);
    }
    IniPreferenceStore reopened(path);
    for (const auto& [key, value] : awkwardValues()) {
        const auto read = reopened.value(key);
        ASSERT_TRUE(read) << key.toStdString();
        EXPECT_TRUE(*read == value) << key.toStdString();
    }
    // The keys are distinct, so the 18 values must give exactly 18 keys. A key split, merged or
    // added on the way through the file would change the count.
    EXPECT_EQ(reopened.keys().size(), qsizetype(awkwardValues().size()));
}

TEST(PreferenceStoreTest, EveryWriteReachesTheFileAtOnce) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    IniPreferenceStore writer(path);
    writer.setInt(QStringLiteral("pin_failures_app"), 3);
    // A second reader of the file sees it while the writer is still open.
    EXPECT_EQ(IniPreferenceStore(path).getInt(QStringLiteral("pin_failures_app")), 3);
    // A removal has to reach the file as promptly as a write. Each check opens a new store on the
    // same path, so the writer's own memory cannot answer for it.
    writer.remove(QStringLiteral("pin_failures_app"));
    EXPECT_FALSE(IniPreferenceStore(path).contains(QStringLiteral("pin_failures_app")));
}

TEST(PreferenceStoreTest, TypedReadsAndKinds) {
    MemoryPreferenceStore store;
    store.setBool(QStringLiteral("flag"), true);
    store.setString(QStringLiteral("name"), QStringLiteral("x"));
    store.setDouble(QStringLiteral("rate"), 2.5);
    EXPECT_EQ(store.getBool(QStringLiteral("flag")), true);
    EXPECT_EQ(store.getString(QStringLiteral("missing")), std::nullopt);
    EXPECT_EQ(store.getDouble(QStringLiteral("rate")), 2.5);
    // A value of another kind throws and is not converted: getInt on 2.5 does not give 2. Only a
    // key that is absent reads as nullopt.
    EXPECT_THROW(store.getString(QStringLiteral("flag")), PreferenceTypeError);
    EXPECT_THROW(store.getInt(QStringLiteral("rate")), PreferenceTypeError);
    EXPECT_THROW(store.getBool(QStringLiteral("name")), PreferenceTypeError);

    const auto all = store.all();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(kindOf(all.at(QStringLiteral("flag"))), PreferenceKind::Bool);
    EXPECT_EQ(kindOf(all.at(QStringLiteral("rate"))), PreferenceKind::Double);
    // The comparison includes the order. These keys were set in alphabetical order, so the
    // expected list fits both orders.
    EXPECT_EQ(store.keys(),
              (QStringList{QStringLiteral("flag"), QStringLiteral("name"), QStringLiteral("rate")}));
    store.remove(QStringLiteral("name"));
    // Removing a key that is not there must pass without an error.
    store.remove(QStringLiteral("never_there"));
    EXPECT_EQ(store.keys(), (QStringList{QStringLiteral("flag"), QStringLiteral("rate")}));
}

// The stored form is a kind letter, a colon and the body. A whole double keeps its ".0", and a
// list is written as a JSON array.
TEST(PreferenceStoreTest, TagsAndUntaggedText) {
    EXPECT_EQ(encodePreference(qint64(42)), QStringLiteral("i:42"));
    EXPECT_EQ(encodePreference(true), QStringLiteral("b:true"));
    EXPECT_EQ(encodePreference(12.0), QStringLiteral("d:12.0"));
    EXPECT_EQ(encodePreference(QStringList{QStringLiteral("a")}), QStringLiteral("l:[\"a\"]"));
    // Text another program wrote, or a tag with a broken body, reads as a string.
    EXPECT_TRUE(decodePreference(QStringLiteral("hand written")) ==
                PreferenceValue(QStringLiteral("hand written")));
    // The body must be readable to its end. "12x" is not, so the text comes back whole, with its
    // tag, and not as 12.
    EXPECT_TRUE(decodePreference(QStringLiteral("i:12x")) == PreferenceValue(QStringLiteral("i:12x")));
    EXPECT_TRUE(decodePreference(QStringLiteral("b:yes")) == PreferenceValue(QStringLiteral("b:yes")));
    EXPECT_TRUE(std::isinf(std::get<double>(decodePreference(encodePreference(-INFINITY)))));
}

TEST(PreferenceStoreTest, AFailedWriteLeavesTheOldValue) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("preferences.ini"));
    IniPreferenceStore store(path);
    // This write creates the file, which the removal below relies on.
    store.setInt(QStringLiteral("pin_failures_app"), 2);
    // A folder where the file should be: no write can replace it, not even root's.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QDir().mkpath(path));
    try {
        store.setInt(QStringLiteral("pin_failures_app"), 3);
        FAIL() << "the write was reported as done";
    } catch (const FileAccessError& e) {
        EXPECT_EQ(e.path(), path);
    }
    // The refused 3 must not linger in the store, which would otherwise report a value that is
    // lost at the next start.
    EXPECT_EQ(store.getInt(QStringLiteral("pin_failures_app")), 2);
    EXPECT_THROW(store.setBool(QStringLiteral("new_key"), true), FileAccessError);
    EXPECT_FALSE(store.contains(QStringLiteral("new_key")));
}

TEST(PreferenceStoreTest, MemoryFakeCanRefuseWrites) {
    MemoryPreferenceStore store;
    store.setInt(QStringLiteral("n"), 1);
    // Refusal is switched on after the first write, so there is an old value to keep. A removal
    // counts as a write and is refused too.
    store.failWrites(true);
    EXPECT_THROW(store.setInt(QStringLiteral("n"), 2), FileAccessError);
    EXPECT_THROW(store.remove(QStringLiteral("n")), FileAccessError);
    EXPECT_EQ(store.getInt(QStringLiteral("n")), 1);
}

} // namespace preference_store_tests
} // namespace tamvoria::test
