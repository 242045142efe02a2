// Folding runs in place over the lower-cased copy: every code point maps to at
// most itself in length, so one buffer serves as both input and output and a
// call of searchMatches allocates only the folded query and the folded record.
#include "search_text/search_text.h"

namespace tamvoria {

namespace {

bool isFoldedSpace(char16_t u) {
    return u == u'\t' || u == u'\n' || u == u'\r' || u == u' ';
}

// The replacement of one BMP code point, or 0 to drop it.
char16_t foldCodePoint(char16_t u) {
    if ((u >= 0x064B && u <= 0x0652) || u == 0x0640 || u == 0x0670)
        return 0;
    switch (u) {
    case 0x0622:
    case 0x0623:
    case 0x0625:
    case 0x0671:
        return 0x0627;
    case 0x0624:
        return 0x0648;
    case 0x0626:
    case 0x0649:
        return 0x064A;
    case 0x0629:
        return 0x0647;
    default:
        break;
    }
    if (u >= 0x0660 && u <= 0x0669)
        return char16_t(u'0' + (u - 0x0660));
    if (u >= 0x06F0 && u <= 0x06F9)
        return char16_t(u'0' + (u - 0x06F0));
    return u;
}

} // namespace

QString normalizeForSearch(QString text) {
    QString folded = std::move(text).toLower();
    char16_t* data = reinterpret_cast<char16_t*>(folded.data());
    const qsizetype size = folded.size();
    qsizetype written = 0;
    for (qsizetype read = 0; read < size; ++read) {
        const char16_t u = data[read];
        // A surrogate pair is one code point outside every folded range: copy it whole.
        if (QChar::isHighSurrogate(u) && read + 1 < size && QChar::isLowSurrogate(data[read + 1])) {
            data[written++] = u;
            data[written++] = data[++read];
            continue;
        }
        if (isFoldedSpace(u)) {
            if (written > 0 && data[written - 1] != u' ')
                data[written++] = u' ';
            continue;
        }
        if (const char16_t out = foldCodePoint(u))
            data[written++] = out;
    }
    folded.truncate(written);
    return std::move(folded).trimmed();
}

QString foldSearchRecord(const std::vector<std::optional<QString>>& fields) {
    QString joined;
    qsizetype length = 0;
    for (const auto& field : fields) {
        if (field)
            length += field->size() + 1;
    }
    joined.reserve(length);
    bool first = true;
    for (const auto& field : fields) {
        if (!field)
            continue;
        if (!first)
            joined += QLatin1Char(' ');
        joined += *field;
        first = false;
    }
    return normalizeForSearch(std::move(joined));
}

bool foldedRecordMatches(const QString& foldedRecord, const QString& foldedQuery) {
    for (const QStringView token : QStringView(foldedQuery).tokenize(u' ', Qt::SkipEmptyParts)) {
        if (!foldedRecord.contains(token))
            return false;
    }
    return true;
}

bool searchMatches(const QString& query, const std::vector<std::optional<QString>>& fields) {
    const QString foldedQuery = normalizeForSearch(query);
    if (foldedQuery.isEmpty())
        return true;
    return foldedRecordMatches(foldSearchRecord(fields), foldedQuery);
}

} // namespace tamvoria
