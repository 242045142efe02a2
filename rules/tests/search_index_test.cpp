// The search index answers exactly as searchMatches does, record by record,
// in list order and up to a limit.
#include "search_text/search_index.h"
#include "search_text/search_text.h"

#include <gtest/gtest.h>

using namespace tamvoria;

// Runs one list of queries through the index and through searchMatches and demands equal answers,
// so the plain matcher defines what is right. The records vary in their number of fields, and one
// has none. Separate checks cover the limit.
TEST(SearchIndex, AnswersAsSearchMatchesDoesForEveryRecord) {
    const std::vector<SearchIndex::Fields> records = {
        {QStringLiteral("Panadol Extra"), QStringLiteral("بنادول إكسترا"), std::nullopt,
         QStringLiteral("PRD0001")},
        {QStringLiteral("Water 1.5L"), std::nullopt, QStringLiteral("6001001"), QStringLiteral("Drinks")},
        {std::nullopt, QStringLiteral("فاتورة مياه"), QStringLiteral("PRD0003")},
        {},
        {QStringLiteral("Extra\tgum"), QStringLiteral("علكة")},
    };
    const SearchIndex index(records);
    ASSERT_EQ(index.size(), 5);
    // "١٠٠١" folds to 1001 and so finds "6001001" in record 1; the blank queries match every
    // record, the one without fields included.
    const QString queries[] = {
        QStringLiteral("extra"),     QStringLiteral("EXTRA pan"), QStringLiteral("بنادول اكسترا"),
        QStringLiteral("فاتوره"),    QStringLiteral("prd00"),     QStringLiteral("١٠٠١"),
        QStringLiteral("  "),        QStringLiteral(""),          QStringLiteral("water drinks 1.5"),
        QStringLiteral("gum extra"), QStringLiteral("nothing")};
    for (const QString& query : queries) {
        std::vector<qsizetype> expected;
        // Positions are gathered in ascending order, so the vector comparison checks the order of
        // the answer too.
        for (size_t i = 0; i < records.size(); ++i)
            if (searchMatches(query, records[i]))
                expected.push_back(static_cast<qsizetype>(i));
        EXPECT_EQ(index.matches(query), expected) << query.toStdString();
    }
    // Record 4 also holds "extra", so the limit is what leaves only 0.
    EXPECT_EQ(index.matches(QStringLiteral("extra"), 1), (std::vector<qsizetype>{0}));
    EXPECT_EQ(index.matches(QString(), 2), (std::vector<qsizetype>{0, 1}));
}
