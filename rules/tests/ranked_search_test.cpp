// The invoice form's ranked search: matching without normalisation, the two
// score tables, the label tie-break by code units, labels and subtitles, and
// the prepared index answering exactly as the plain functions do, also while
// a field types on, deletes and records change between queries.
#include "search_text/ranked_search.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamvoria;

namespace {

// Checks the ranked search in two ways: against scores and answers written by hand, and against
// referenceRanking, which filters and sorts a whole product list with the plain functions.
// loadProducts keys each prepared record by its position in the vector, so the keys an index
// returns compare directly with the positions of the reference. A test that changes a product must
// therefore change both the vector and the index before it compares. Each test builds its own
// records and index, so none depends on another.
ContactSearchFields contact(const QString& name, std::optional<QString> code = std::nullopt,
                            std::optional<QString> mobile = std::nullopt,
                            std::optional<QString> phone = std::nullopt,
                            std::optional<QString> email = std::nullopt,
                            std::optional<QString> nameAr = std::nullopt) {
    // The parameters put mobile before phone, the struct phone before mobile. The designators keep
    // the two apart; positional values would swap them without an error, both being optional
    // strings.
    return {.name = name, .nameAr = nameAr, .code = code, .phone = phone, .mobile = mobile, .email = email};
}

// The reference ranking, straight from the plain functions: filter, then a
// sort by score and label.
std::vector<int> referenceRanking(const std::vector<ProductSearchFields>& products, const QString& query) {
    // The score functions expect a query already trimmed and lower-cased, while
    // productMatchesQuery below is given the query as typed.
    const QString q = prepareRankedQuery(query);
    std::vector<int> out;
    for (int i = 0; i < int(products.size()); ++i)
        if (productMatchesQuery(products[size_t(i)], query))
            out.push_back(i);
    // Products alike in score and label stay in list order, so on such a tie the index has to put
    // the smaller key first.
    std::stable_sort(out.begin(), out.end(), [&](int a, int b) {
        const int sa = productMatchScore(products[size_t(a)], q);
        const int sb = productMatchScore(products[size_t(b)], q);
        if (sa != sb)
            return sa > sb;
        return formatProductSearchLabel(products[size_t(a)]) < formatProductSearchLabel(products[size_t(b)]);
    });
    return out;
}

// The products keyed by their place in the list.
void loadProducts(RankedSearchIndex& index, const std::vector<ProductSearchFields>& products) {
    std::vector<std::pair<qint64, PreparedSearchRecord>> prepared;
    for (int i = 0; i < int(products.size()); ++i)
        prepared.emplace_back(i, prepareProductRecord(products[size_t(i)]));
    index.reset(std::move(prepared));
}

} // namespace

TEST(RankedSearch, ContactScoresFollowTheFirstRuleThatHolds) {
    struct Case {
        const char* what;
        ContactSearchFields c;
        const char* query;
        int score;
    };
    // The name "x" occurs in none of the queries, so in those rows the field under test alone
    // earns the score. An empty {} leaves that optional field unset.
    const Case cases[] = {
        {"code equals", contact("x", "0912"), "0912", 100},
        {"mobile equals", contact("x", std::nullopt, "0912"), "0912", 90},
        {"phone equals", contact("x", std::nullopt, std::nullopt, "0912"), "0912", 90},
        {"email equals", contact("x", {}, {}, {}, "a@b.sd"), "a@b.sd", 80},
        {"name equals", contact("Ali"), "ali", 70},
        {"Arabic name equals", contact("x", {}, {}, {}, {}, "علي"), "علي", 70},
        {"code starts", contact("x", "09123"), "0912", 60},
        {"mobile starts", contact("x", {}, "09123"), "0912", 50},
        {"name starts, capitals and blanks", contact("Ahmed"), "  AHM ", 40},
        {"email starts", contact("x", {}, {}, {}, "ahmed@x.sd"), "ahmed", 30},
        {"name holds it further in", contact("Omar 0912"), "0912", 20},
        {"e-mail in the middle", contact("x", {}, {}, {}, "sales@0912.sd"), "0912", 20},
        {"code trimmed before scoring", contact("x", " 0912 "), "0912", 100},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(contactMatchesQuery(c.c, QString::fromUtf8(c.query))) << c.what;
        EXPECT_EQ(contactMatchScore(c.c, prepareRankedQuery(QString::fromUtf8(c.query))), c.score) << c.what;
        // A prepared record reaches its score by another path than the plain function; both are
        // held to the same number.
        EXPECT_EQ(prepareContactRecord(c.c).score(prepareRankedQuery(QString::fromUtf8(c.query))), c.score)
            << c.what;
    }
}

TEST(RankedSearch, ProductScoresFollowTheFirstRuleThatHolds) {
    struct Case {
        const char* what;
        ProductSearchFields p;
        int score;
    };
    // Already lower-case and without outer blanks, so it goes to the score functions without
    // prepareRankedQuery.
    const QString q = QStringLiteral("p-1");
    // The strongest rule that holds decides, and a longer text loses the "equals" rule: barcode
    // "P-1" gives 120, "P-11" only 80. In the row with "İİ" the name grows from two to four code
    // units when lower-cased, so field positions counted on the original text would miss the
    // barcode by two.
    const Case cases[] = {
        {"barcode equals", {.name = "x", .barcode = "P-1"}, 120},
        {"code equals", {.name = "x", .code = "P-1"}, 110},
        {"name equals", {.name = "P-1"}, 100},
        {"Arabic name equals", {.name = "x", .nameAr = "p-1"}, 100},
        {"generic equals", {.name = "x", .genericName = "p-1"}, 90},
        {"Arabic generic equals", {.name = "x", .genericNameAr = "p-1"}, 90},
        {"barcode starts", {.name = "x", .barcode = "P-11"}, 80},
        {"code starts", {.name = "x", .code = "P-12"}, 70},
        {"name starts", {.name = "P-1 tabs"}, 60},
        {"generic starts", {.name = "x", .genericName = "p-1 base"}, 50},
        {"barcode holds", {.name = "x", .barcode = "9P-1"}, 40},
        {"code holds", {.name = "x", .code = "AP-1"}, 30},
        {"only the category", {.name = "x", .category = "p-1 shelf"}, 20},
        {"name holds it further in", {.name = "box p-1"}, 20},
        {"code trimmed before scoring", {.name = "x", .code = "  P-1\t"}, 110},
        // Lower-casing "İ" gives two code units: the fields after it move on.
        {"a lengthened name before the barcode", {.name = "İİ", .nameAr = " p-1x", .barcode = "p-1 "}, 120},
        {"blank fields before the name", {.name = " p-1", .genericName = "  ", .code = ""}, 100},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(productMatchesQuery(c.p, q)) << c.what;
        EXPECT_EQ(productMatchScore(c.p, q), c.score) << c.what;
        EXPECT_EQ(prepareProductRecord(c.p).score(q), c.score) << c.what;
    }
}

TEST(RankedSearch, MatchesOneContiguousTextWithoutNormalising) {
    const ContactSearchFields hamza = contact(QStringLiteral("أحمد"));
    // Alef with hamza and bare alef are different characters and are not folded together; nor are
    // Arabic-Indic and ASCII digits below.
    EXPECT_FALSE(contactMatchesQuery(hamza, QStringLiteral("احمد")));
    EXPECT_TRUE(contactMatchesQuery(hamza, QStringLiteral(" أحم ")));
    EXPECT_FALSE(contactMatchesQuery(contact(QStringLiteral("x"), {}, QStringLiteral("0912")),
                                     QStringLiteral("٠٩١٢")));
    const ContactSearchFields two = contact(QStringLiteral("Blue Nile Pharmacy"));
    EXPECT_TRUE(contactMatchesQuery(two, QStringLiteral("nile pharm")));
    EXPECT_FALSE(contactMatchesQuery(two, QStringLiteral("pharmacy nile")));
    // Outer blanks of a query are trimmed, but two blanks inside it are not reduced to one.
    EXPECT_FALSE(contactMatchesQuery(two, QStringLiteral("nile  pharmacy")));
    // Nothing is left after trimming, and an empty query matches every contact.
    EXPECT_TRUE(contactMatchesQuery(two, QStringLiteral("   ")));
    // Fields are lower-cased, not trimmed: the inner blank of a field counts.
    EXPECT_TRUE(productMatchesQuery({.name = QStringLiteral("x"), .category = QStringLiteral(" Drinks")},
                                    QStringLiteral("drinks")));
}

TEST(RankedSearch, IndexRanksByScoreThenLabelCodeUnits) {
    RankedSearchIndex contacts;
    contacts.reset({
        {1, prepareContactRecord(contact(QStringLiteral("Omar 0912")))},
        {2, prepareContactRecord(contact(QStringLiteral("Zain"), QStringLiteral("09120")))},
        {3, prepareContactRecord(contact(QStringLiteral("Yasir"), {}, QStringLiteral("0912")))},
        {4, prepareContactRecord(contact(QStringLiteral("Nobody")))},
    });
    // Key 3 equals by mobile (90), key 2 starts by code (60), key 1 holds the digits in its name
    // (20); key 4 does not match and is left out.
    EXPECT_EQ(contacts.ranked(QStringLiteral("0912")), (std::vector<qint64>{3, 2, 1}));
    EXPECT_EQ(contacts.best(QStringLiteral("0912")), 3);
    // No match is nullopt and not 0, since 0 is a valid key: loadProducts gives it to the first
    // product.
    EXPECT_EQ(contacts.best(QStringLiteral("nothing")), std::nullopt);

    RankedSearchIndex products;
    // P-2 comes first and has the smaller key, so neither input order nor key order could produce
    // the expected answer by chance.
    products.reset({
        {10, prepareProductRecord({.name = QStringLiteral("Syrup"), .code = QStringLiteral("P-2")})},
        {11, prepareProductRecord({.name = QStringLiteral("Syrup"), .code = QStringLiteral("P-10")})},
    });
    // Equal scores: "Syrup (P-10)" before "Syrup (P-2)" by code unit.
    EXPECT_EQ(products.ranked(QStringLiteral("syr")), (std::vector<qint64>{11, 10}));
}

TEST(RankedSearch, IndexFollowsChangedRecordsAsThePlainFunctionsRankThem) {
    std::vector<ProductSearchFields> products = {
        {.name = "Panadol", .nameAr = "بنادول", .code = "PRD0001", .barcode = "6001"},
        {.name = "Panadol Extra", .code = "PRD0002", .barcode = "6002", .category = "Pain"},
        {.name = "Amoxil", .genericName = "amoxicillin", .code = "PRD0010"},
        {.name = "Water", .code = "6001", .category = "Drinks"},
        {.name = "Gauze", .barcode = "96001"},
    };
    RankedSearchIndex index;
    loadProducts(index, products);
    // Captures products and index by reference, so each call ranks the state of that moment; the
    // reference is worked out anew for each query.
    const auto check = [&](const char* step) {
        // "olprd" would join the end of one field to the start of the next.
        for (const char* query : {"6001", "pan", "PRD00", "a", "بنا", "drinks", "zzz", "olprd"}) {
            const std::vector<int> expected = referenceRanking(products, QString::fromUtf8(query));
            const std::vector<qint64> got = index.ranked(QString::fromUtf8(query));
            EXPECT_EQ(std::vector<int>(got.begin(), got.end()), expected) << step << " " << query;
        }
    };
    check("loaded");
    products[3].name = QStringLiteral("Aqua");
    index.upsert(3, prepareProductRecord(products[3]));
    // Changes a score but not a label, as the rename above changes a label. For "6001" the answer
    // was 0, 3, 4 (barcode equals 120, code equals 110, barcode holds 40); now it is 3, 4.
    products[0].barcode = QStringLiteral("7001");
    index.upsert(0, prepareProductRecord(products[0]));
    check("changed");
    products[4] = {.name = QStringLiteral("gone")};
    // The product removed has to be the last one: taking another out of the vector would shift the
    // positions after it, and they would no longer agree with the keys in the index.
    index.remove(4);
    EXPECT_EQ(index.size(), 4);
    products.pop_back();
    check("removed");

    // A range of rows changed at once, more than are placed one by one: new
    // records, renamed ones and ones whose label stays.
    std::vector<std::pair<qint64, PreparedSearchRecord>> batch;
    for (int i = 0; i < 100; ++i) {
        // The vector grows along with i, so from row 4 on each pass appends exactly the row that
        // is prepared below. Row 1 keeps its name; the others count down (row 0 becomes "Pan 99",
        // row 2 "Pan 97"), which turns label order against key order. The "Drops" names repeat
        // every seven rows, leaving the code in the label to order them.
        if (i < int(products.size()))
            products[size_t(i)].name = i == 1 ? products[1].name : QStringLiteral("Pan %1").arg(99 - i);
        else
            products.push_back({.name = QStringLiteral("Drops %1").arg(i % 7), .code = QString::number(6000 + i)});
        batch.emplace_back(i, prepareProductRecord(products[size_t(i)]));
    }
    // Key 4, removed above, comes back here as a new record.
    index.upsert(std::move(batch));
    EXPECT_EQ(index.size(), 100);
    check("changed in one batch");

    // Rows changed one at a time, again and again: the texts they leave
    // behind are cleared away while the answers stay right.
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 100; i += 3) {
            // The barcode is 60, the round, then the row. Row 12 has 60012 in round 0, a hit for
            // "6001", and 60112 in round 1, which is none. An old text still searched would show
            // up as a wrong hit.
            products[size_t(i)].barcode = QStringLiteral("60%1%2").arg(round).arg(i);
            index.upsert(i, prepareProductRecord(products[size_t(i)]));
        }
        check("changed row by row");
    }
}

TEST(RankedSearch, IndexTellsApartRecordsWithTheSameTextInOtherFields) {
    // The same joined text and label, the value moved from the phone to the
    // e-mail: the change must reach the index, not be taken for no change.
    RankedSearchIndex contacts;
    contacts.reset({{1, prepareContactRecord(contact(QStringLiteral("x"), {}, {}, QStringLiteral("ab")))},
                    {2, prepareContactRecord(contact(QStringLiteral("x"), {}, {}, {}, QStringLiteral("ab"), {}))}});
    EXPECT_EQ(contacts.ranked(QStringLiteral("ab")), (std::vector<qint64>{1, 2})); // phone 90, e-mail 80
    contacts.upsert(1, prepareContactRecord(contact(QStringLiteral("x"), {}, {}, {}, QStringLiteral("ab"), {})));
    contacts.upsert(2, prepareContactRecord(contact(QStringLiteral("x"), {}, {}, QStringLiteral("ab"))));
    // Both labels are "x", so the order can turn round only if the new scores were taken over.
    EXPECT_EQ(contacts.ranked(QStringLiteral("ab")), (std::vector<qint64>{2, 1}));
}

TEST(RankedSearch, IndexFindsTheQueryWhereverItLies) {
    // The last character of a query turns up before the match, several times
    // in one field, at the very start and end of the searched text, or only
    // on the far side of a field end.
    const std::vector<ProductSearchFields> products = {
        {.name = "abab abc"},
        {.name = "c", .category = "xxabc"},
        {.name = "ab", .code = "c"},
        {.name = "Ccab", .barcode = "CAB"},
        {.name = "İbc", .nameAr = "سكر", .genericNameAr = "سكر نبات"},
    };
    RankedSearchIndex index;
    loadProducts(index, products);
    // "abc" must not be found in the product with name "ab" and code "c", nor "abcc" across the
    // end of the first product and the "c" that opens the second. The last query is longer than
    // the name it begins with.
    for (const char* query : {"abc", "c", "ab", "cab", "ccab", "bc", "abcc", "i̇bc", "سكر ن", "ر", "abab abc x"}) {
        const std::vector<int> expected = referenceRanking(products, QString::fromUtf8(query));
        // Asked cold each time: the previous answer is dropped by a change.
        index.upsert(0, prepareProductRecord(products[0]));
        const std::vector<qint64> got = index.ranked(QString::fromUtf8(query));
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), expected) << query;
    }
}

TEST(RankedSearch, TypingOnAndBackRanksAsAFullScan) {
    // Each query is asked after the one before it, as a field types, deletes
    // and pastes; the index may reuse the previous answer only where that
    // cannot change it.
    std::vector<ProductSearchFields> products = {
        {.name = "Panadol", .nameAr = "بنادول", .code = "PRD0001", .barcode = "6001"},
        {.name = "Panadol Extra", .code = "PRD0002", .barcode = "6002", .category = "Pain"},
        {.name = "Panda toy", .code = "PRD0003"},
        {.name = "Amoxil", .genericName = "amoxicillin", .code = "PRD0010"},
        {.name = "Water", .code = "6001", .category = "Drinks"},
        {.name = "Gauze", .barcode = "96001"},
        {.name = "item 12", .nameAr = "صنف 12", .code = "item 1"},
        {.name = "item 123", .nameAr = "صنف 123", .code = "PRD0123"},
    };
    RankedSearchIndex index;
    loadProducts(index, products);
    const auto check = [&](const char* query, bool bestFirst) {
        const QString q = QString::fromUtf8(query);
        const std::vector<int> expected = referenceRanking(products, q);
        const std::optional<qint64> expectedBest =
            expected.empty() ? std::nullopt : std::optional<qint64>(expected.front());
        // Asked first, best has to answer before ranked has seen this query; asked again below, it
        // follows a full ranking. Both must name the same record.
        if (bestFirst) {
            EXPECT_EQ(index.best(q), expectedBest) << query;
        }
        const std::vector<qint64> got = index.ranked(q);
        EXPECT_EQ(std::vector<int>(got.begin(), got.end()), expected) << query;
        EXPECT_EQ(index.best(q), expectedBest) << query;
    };
    // Typing on can only drop matches, deleting can bring them back, and "anad" to "panad" or
    // "6001" to "96001" grows at the front. Scores move even where the matches stay: product 6 has
    // 110 for "item 1" (code equals) but 100 for "item 12" (name equals).
    const char* typed[] = {"",      "p",     "pa",      "pan",    "pand",  "pan",     "pa",   "",
                           "anad",  "panad", " PANAD ", "6",      "60",    "600",     "6001", "96001",
                           "6001",  "item",  "item 1",  "item 12", "item 123", "item 12", "ص", "صنف 1",
                           "صنف 12", "olprd", "ol",    "zzz",    "zzzz",  "a",       "am",   "amoxi"};
    // Flipped before each call, so the first query asks best first, the second does not, and so
    // on.
    bool bestFirst = false;
    for (const char* query : typed)
        check(query, bestFirst = !bestFirst);

    // A record that changes, comes or goes while a narrowed answer is kept.
    check("pan", false);
    // "Water" was no match for "pan", but its new name matches "pant". Narrowing the kept answer
    // to "pan" without regard to this change would miss it.
    products[4].name = QStringLiteral("Pantry water");
    index.upsert(4, prepareProductRecord(products[4]));
    check("pant", true);
    products.push_back({.name = "Pantene", .code = "PRD0200"});
    index.upsert(qint64(products.size() - 1), prepareProductRecord(products.back()));
    check("pante", false);
    check("pan", false);
    // Must come before pop_back, as the key is taken from the size: the other way round it would
    // remove product 7 and leave the new one in the index.
    index.remove(qint64(products.size() - 1));
    products.pop_back();
    check("pan", true);
    check("pant", false);
}

TEST(RankedSearch, LabelsAndSubtitles) {
    // The Arabic name goes before the other one in the label, and the code is trimmed; a code of
    // blanks alone adds no brackets.
    EXPECT_EQ(formatContactSearchLabel(
                  contact(QStringLiteral("Ali"), QStringLiteral(" C1 "), {}, {}, {}, QStringLiteral("علي"))),
              QStringLiteral("علي (C1)"));
    EXPECT_EQ(formatContactSearchLabel(contact(QStringLiteral("Ali"), QStringLiteral("  "))),
              QStringLiteral("Ali"));
    EXPECT_EQ(formatProductSearchLabel({.name = QStringLiteral("Tabs"), .code = QStringLiteral("P-1")}),
              QStringLiteral("Tabs (P-1)"));
    const auto subtitle = [](const ContactSearchFields& c) {
        return buildContactSearchSubtitle(c, QStringLiteral("Code"), QStringLiteral("Mobile"),
                                          QStringLiteral("Phone"));
    };
    EXPECT_EQ(subtitle(contact(QStringLiteral("Ali"), QStringLiteral("C1"), QStringLiteral("0912"),
                               QStringLiteral(" 0183 "))),
              QStringLiteral("Code: C1 • Mobile: 0912 • Phone: 0183"));
    // The label already shows the Arabic name, so the subtitle gives the other one. The contact
    // above has no Arabic name, and its subtitle does not repeat "Ali".
    EXPECT_EQ(subtitle(contact(QStringLiteral("Ali"), {}, {}, {}, {}, QStringLiteral("علي"))),
              QStringLiteral("Ali"));
    // Unset fields give no token at all, not an empty one.
    EXPECT_EQ(productSearchTokens({.name = QStringLiteral("a"), .barcode = QStringLiteral("b")}),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
}
