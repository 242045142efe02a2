// The kept search records' texts and sort keys: each comes back as it was
// kept, across the blocks and after the rows around it left; a query finds in
// the UTF-8 texts exactly what it finds in the folded strings; the records
// order by their keys as SQLite orders them.
#include "search_text/search_text.h"
#include "services/global_search_records.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tamvoria;

namespace {

QString textOfRow(int row) {
    // Arabic, Latin and digits, of lengths from none to a few hundred characters.
    return normalizeForSearch(QStringLiteral(u"فاتورة مبيعات INV-%1 ").arg(row).repeated(row % 7) +
                              (row % 3 ? QStringLiteral(u"محمد") : QString()));
}

// A row's sort key: NULL, a number or a text, in turn.
SearchSortKey keyOfRow(int row) {
    switch (row % 3) {
    case 1:
        return {1, row - 0.5, {}};
    case 2:
        return {2, 0, QStringLiteral(u"مفتاح %1").arg(row)};
    default:
        return {};
    }
}

TEST(SearchTexts, EveryTextComesBackAsKeptAcrossBlocksAndAfterRowsLeave) {
    GlobalSearchRecords::Kind kind;
    for (int row = 0; row < 30000; ++row)
        kind.records.push_back(kind.record(row, keyOfRow(row), textOfRow(row)));
    // One text longer than any block.
    const QString huge = QStringLiteral("x").repeated(3 << 20);
    kind.records.push_back(kind.record(30000, keyOfRow(30000), huge));
    const auto expectTexts = [&](const char* when) {
        for (const auto& r : kind.records) {
            const QString expected = r.rowid == 30000 ? huge : textOfRow(int(r.rowid));
            ASSERT_EQ(kind.texts.view(r.text), expected.toUtf8().toStdString()) << when << " row " << r.rowid;
            const SearchSortKey key = keyOfRow(int(r.rowid));
            ASSERT_EQ(r.rank(), key.rank) << when << " row " << r.rowid;
            ASSERT_EQ(r.number(), key.number) << when << " row " << r.rowid;
            ASSERT_EQ(kind.texts.view(r.keyText()), key.text.toUtf8().toStdString()) << when << " row " << r.rowid;
        }
    };
    expectTexts("kept");
    const size_t before = kind.texts.bytes();
    QSet<qint64> gone;
    for (int row = 0; row < 30000; ++row)
        if (row % 4 != 0)
            gone.insert(row);
    gone.insert(30000);
    kind.erase(gone);
    ASSERT_EQ(kind.records.size(), 7500u);
    EXPECT_LT(kind.texts.bytes(), before / 2) << "the room of the texts that left is taken back";
    expectTexts("after three rows in four left");
}

TEST(SearchTexts, AQueryFindsInTheKeptTextWhatItFindsInTheFoldedString) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral(u"فاتورة مبيعات INV-2025-000123"), QStringLiteral(u"فاتوره")},
        {QStringLiteral(u"فاتورة مبيعات INV-2025-000123"), QStringLiteral(u"000123 مبيع")},
        {QStringLiteral(u"فاتورة مبيعات INV-2025-000123"), QStringLiteral(u"مشتريات")},
        {QStringLiteral(u"أحمد إبراهيم"), QStringLiteral(u"ابراهيم احمد")},
        {QStringLiteral(u"حليب نادك ١٢٣"), QStringLiteral("123")},
        {QStringLiteral("Cola 330ml"), QStringLiteral("COLA 33")},
        {QStringLiteral("Cola 330ml"), QStringLiteral("ola3")},
        {QStringLiteral(u"€ 12.5 ñ"), QStringLiteral(u"ñ €")},
    };
    GlobalSearchRecords::Kind kind;
    for (const auto& [text, query] : cases) {
        const QString folded = normalizeForSearch(text);
        const QString foldedQuery = normalizeForSearch(query);
        const auto record = kind.record(1, {}, folded);
        EXPECT_EQ(kind.matches(record, SearchTextQuery(foldedQuery)),
                  foldedRecordMatches(folded, foldedQuery))
            << text.toStdString() << " / " << query.toStdString();
    }
}

// The records' order is SQLite's under the BINARY collation: NULL, then
// numbers, then texts by their bytes, then rowid; each key read back from the
// record whether it is a number or a text kept far into the kind's texts.
TEST(SearchTexts, RecordsOrderByTheirKeysAsSqliteDoes) {
    GlobalSearchRecords::Kind kind;
    for (int row = 0; row < 20000; ++row)
        kind.record(row, {}, textOfRow(row)); // the keys below land in later blocks
    const std::vector<std::pair<qint64, SearchSortKey>> sorted = {
        {7, {}},
        {9, {}},
        {3, {1, -2.5, {}}},
        {1, {1, 0, {}}},
        {2, {1, 1e12, {}}},
        {5, {2, 0, QStringLiteral("Omar")}},
        {4, {2, 0, QStringLiteral("omar")}},
        {6, {2, 0, QStringLiteral("omar")}},
        {8, {2, 0, QStringLiteral(u"عمر")}},
    };
    std::vector<GlobalSearchRecords::Record> records;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it)
        records.push_back(kind.record(it->first, it->second, QStringLiteral("x")));
    for (const bool descending : {false, true}) {
        kind.descending = descending;
        std::stable_sort(records.begin(), records.end(),
                         [&](const auto& a, const auto& b) { return kind.before(a, b); });
        std::vector<qint64> order, expected;
        for (const auto& r : records)
            order.push_back(r.rowid);
        for (const auto& [rowid, key] : sorted)
            expected.push_back(rowid);
        if (descending)
            std::reverse(expected.begin(), expected.end());
        EXPECT_EQ(order, expected) << (descending ? "descending" : "ascending");
    }
    const auto text = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.rowid == 8; });
    EXPECT_EQ(kind.texts.view(text->keyText()), QStringLiteral(u"عمر").toUtf8().toStdString());
    const auto number = std::find_if(records.begin(), records.end(), [](const auto& r) { return r.rowid == 2; });
    EXPECT_EQ(number->number(), 1e12);
}

} // namespace
