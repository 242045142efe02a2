// The features never rule out a record that matches a query, over random
// records and queries of Arabic, Latin and digits, and do rule out most of
// those that cannot match.
#include "search_text/search_features.h"
#include "search_text/search_text.h"

#include <gtest/gtest.h>

#include <random>

using namespace tamvoria;

TEST(SearchFeatures, NeverRuleOutAMatchAndRuleOutMostOthers) {
    const QString alphabet = QStringLiteral("ابتثجحخدذرزسشصضطظعغفقكلمنهويةى0123456789abcdefINV- ");
    std::mt19937 random(5);
    const auto text = [&](int length) {
        QString s;
        for (int i = 0; i < length; ++i)
            s += alphabet.at(int(random() % alphabet.size()));
        return normalizeForSearch(s);
    };
    int matched = 0, impossible = 0, ruledOut = 0;
    for (int round = 0; round < 4000; ++round) {
        const QString record = text(20 + int(random() % 80));
        // Half the queries are words taken from the record itself.
        QString query;
        if (round % 2 && record.size() > 6) {
            const int from = int(random() % (record.size() - 5));
            query = normalizeForSearch(record.mid(from, 1 + int(random() % 5)) + u' ' +
                                       record.mid(int(random() % record.size()), 2));
        } else {
            query = text(2 + int(random() % 6));
        }
        if (query.isEmpty())
            continue;
        const bool covers = searchFeaturesOf(record).covers(searchQueryFeatures(query));
        if (foldedRecordMatches(record, query)) {
            ++matched;
            ASSERT_TRUE(covers) << record.toStdString() << " / " << query.toStdString();
        } else {
            ++impossible;
            ruledOut += !covers;
        }
    }
    EXPECT_GT(matched, 1000);
    EXPECT_GT(ruledOut, impossible / 2) << ruledOut << " of " << impossible;
}
