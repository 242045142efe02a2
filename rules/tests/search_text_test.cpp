// Search folding of Arabic and Latin text, and token matching of a query
// against the fields of one record.
#include "search_text/search_text.h"

#include <gtest/gtest.h>

using tamvoria::normalizeForSearch;
using tamvoria::searchMatches;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

std::vector<std::optional<QString>> fields(std::initializer_list<const char*> texts) {
    std::vector<std::optional<QString>> out;
    for (const char* text : texts)
        out.push_back(text ? std::optional<QString>(u8(text)) : std::nullopt);
    return out;
}

} // namespace

TEST(NormalizeForSearch, FoldsArabicAndLatinText) {
    const struct {
        const char* text;
        const char* folded;
    } cases[] = {
        {"  الأسعار   المُعلنة ", "الاسعار المعلنه"},
        {"مدرسة", "مدرسه"},
        {"مستشفى", "مستشفي"},
        {"سؤال", "سوال"},
        {"مسائل", "مسايل"},
        {"إيمان آمنة ٱلله", "ايمان امنه الله"},
        {"اللّٰه", "الله"},    // shadda and superscript alef dropped
        {"مُحَمَّدٌ", "محمد"},    // tanween and short vowels dropped
        {"محـــمد", "محمد"}, // tatweel dropped
        {"٢٠٢٤ ۱۲۳", "2024 123"},
        {"ABC", "abc"},
        {"Café", "café"},
        {"ÉCOLE İ", "école i̇"},
        {"\t a\r\n\tb \n", "a b"},
        {"a \u064B b", "a b"},                // a dropped mark does not split a white-space run
        {"\u00A0x\u00A0y\u2003", "x\u00A0y"}, // only tab/LF/CR/space collapse; trim takes any Unicode space
        {"𐐀😀 X", "𐐨😀 x"},                     // code points outside the BMP
        {"", ""},
        {" \t ", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(normalizeForSearch(u8(c.text)), u8(c.folded)) << c.text;
}

TEST(SearchMatches, EveryTokenMustOccurSomewhere) {
    const struct {
        const char* query;
        std::vector<std::optional<QString>> record;
        bool matches;
    } cases[] = {
        {"", fields({"anything"}), true},
        {"   ", fields({"anything"}), true},
        {"", fields({nullptr, nullptr}), true},
        {"", {}, true},
        {"فاتوره 51", fields({"فاتورة شراء", nullptr, "512"}), true},
        {"فاتوره 61", fields({"فاتورة شراء", nullptr, "512"}), false},
        {"شراء فاتورة", fields({"فاتورة شراء"}), true},
        {"شراء 51", fields({"فاتورة شراء", "512"}), true}, // tokens from different fields
        {"٥١", fields({"INV-512"}), true},
        {"inv", fields({"INV-512"}), true},
        {"سوال", fields({"سؤال"}), true},
        {"ب ا", fields({nullptr, nullptr}), false},
        {"a b", fields({"ab"}), true}, // tokens match inside words
        {"a c", fields({"ab"}), false},
        {"ab", fields({"a", "b"}), false}, // fields are joined with a space
        {"a\tb", fields({"b", "xa"}), true},
        {"x", fields({"", "x"}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(searchMatches(u8(c.query), c.record), c.matches) << c.query;
}
