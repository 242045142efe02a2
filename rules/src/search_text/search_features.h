// A quick test that rules a folded record out before its text is searched:
// the characters and adjacent character pairs a text holds, hashed into 256
// bits. A record can contain a query's word only when its bits include all
// of the word's, so a search over hundreds of thousands of kept records reads
// the text of the few that might match and skips the rest in a few
// instructions. It never rules out a record that matches.
#pragma once

#include <QString>

#include <array>

namespace tamvoria {

struct SearchFeatures {
    std::array<quint64, 4> bits{};

    // Every feature of `wanted` is here (false only when a match is impossible).
    bool covers(const SearchFeatures& wanted) const {
        for (size_t i = 0; i < bits.size(); ++i)
            if ((bits[i] & wanted.bits[i]) != wanted.bits[i])
                return false;
        return true;
    }
};

// The features of a folded record.
SearchFeatures searchFeaturesOf(QStringView foldedText);
// The features every matching record has: those of each word of a folded
// query, never of the spaces between words.
SearchFeatures searchQueryFeatures(const QString& foldedQuery);

} // namespace tamvoria
