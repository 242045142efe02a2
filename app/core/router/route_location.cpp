// Parsing and canonical encoding of routed locations.
#include "core/router/route_location.h"

#include <QUrl>

namespace tamvoria {

namespace route_location_detail {

// Takes a raw location apart and puts it together again in one canonical text. parseLocation cuts
// the fragment, splits path from query, decodes each piece and resolves dot segments, then encodes
// the decoded pieces again. Splitting comes before decoding, so an escaped separator stays inside
// its piece: "a%2Fb" is the one segment "a/b" and is written back as "a%2Fb".
QString decode(QStringView part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace route_location_detail

QString encodeLocationSegment(const QString& segment) {
    // RFC 3986 pchar: unreserved, sub-delims, ":" and "@" stay as they are.
    return QString::fromLatin1(QUrl::toPercentEncoding(segment, QByteArrayLiteral("!$&'()*+,;=:@")));
}

// A "+" or "=" inside a key or value comes out as "%2B" or "%3D", so parsing the canonical text
// gives the same items again.
QString encodeLocationQueryPart(const QString& part) {
    // As a path segment, but "&", "=" and "+" separate or mean something in a query.
    return QString::fromLatin1(QUrl::toPercentEncoding(part, QByteArrayLiteral("!$'()*,;:@/?")));
}

QString ParsedLocation::location() const {
    return queryText.isEmpty() ? path : path + u'?' + queryText;
}

ParsedLocation parseLocation(const QString& raw) {
    using route_location_detail::decode;
    QStringView text(raw);
    // The fragment goes first, so a "?" inside it starts no query: "/a#b?c" is just "/a".
    if (const qsizetype hash = text.indexOf(u'#'); hash >= 0)
        text = text.left(hash);
    QStringView pathPart = text;
    QStringView queryPart;
    if (const qsizetype q = text.indexOf(u'?'); q >= 0) {
        pathPart = text.left(q);
        queryPart = text.mid(q + 1);
    }

    ParsedLocation parsed;
    for (QStringView rawSegment : pathPart.split(u'/')) {
        if (rawSegment.isEmpty())
            continue;
        const QString segment = decode(rawSegment);
        if (segment == QStringLiteral("."))
            continue;
        // Compared after decoding, so an escaped form counts too: "/pos/%2E%2E/settings" drops
        // "pos" and ends as "/settings".
        if (segment == QStringLiteral("..")) {
            if (!parsed.segments.isEmpty())
                parsed.segments.removeLast();
            continue;
        }
        parsed.segments << segment;
    }
    QStringList encoded;
    for (const QString& s : parsed.segments)
        encoded << encodeLocationSegment(s);
    // With no segments left the join is empty and the path is "/".
    parsed.path = u'/' + encoded.join(u'/');

    QStringList items;
    for (QStringView item : queryPart.split(u'&')) {
        if (item.isEmpty())
            continue;
        // Only the first "=" separates: "a=b=c" is the key "a" with the value "b=c". An item
        // without one has an empty value, and "flag" is written back as "flag=".
        const qsizetype eq = item.indexOf(u'=');
        const QString key = decode(eq < 0 ? item : item.left(eq));
        const QString value = eq < 0 ? QString() : decode(item.mid(eq + 1));
        parsed.query.emplace_back(key, value);
        items << encodeLocationQueryPart(key) + u'=' + encodeLocationQueryPart(value);
    }
    parsed.queryText = items.join(u'&');
    return parsed;
}

} // namespace tamvoria
