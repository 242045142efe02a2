// Characters and pairs hashed by multiplication; a code unit is a character
// here, which holds for the folded texts and queries compared.
#include "search_text/search_features.h"

namespace tamvoria {

namespace {

void setFeature(SearchFeatures& f, quint32 key) {
    const quint32 bit = (key * 0x9E3779B1u) >> 24;
    f.bits[bit >> 6] |= quint64(1) << (bit & 63);
}

void addText(SearchFeatures& f, QStringView text) {
    char16_t previous = 0;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        setFeature(f, u);
        if (previous)
            setFeature(f, 0x10000u + (quint32(previous) << 16 ^ u) * 3u);
        previous = u;
    }
}

} // namespace

SearchFeatures searchFeaturesOf(QStringView foldedText) {
    SearchFeatures f;
    addText(f, foldedText);
    return f;
}

SearchFeatures searchQueryFeatures(const QString& foldedQuery) {
    SearchFeatures f;
    for (const QStringView word : QStringView(foldedQuery).tokenize(u' ', Qt::SkipEmptyParts))
        addText(f, word);
    return f;
}

} // namespace tamvoria
