// A routed location taken apart: decoded path segments and query items, and
// its one canonical text. Every location the router sees goes through
// parseLocation first, so the role check, the matching and the page all work
// on the same path: dot segments are resolved, empty segments dropped and a
// fragment ignored, which leaves no "/pos/../settings" for a prefix check to
// misjudge.
#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace tamvoria {

struct ParsedLocation {
    QStringList segments;                           // decoded, none empty, no "." or ".."
    std::vector<std::pair<QString, QString>> query; // decoded, in the order given
    QString path;                                   // canonical: "/" + encoded segments joined by "/"
    QString queryText;                              // canonical, without "?"; empty when there is none

    // path, then "?" and the query when there is one.
    QString location() const;
};

// Accepts a path with or without a leading "/" ("reports" reads as "/reports"),
// an optional "?query" and an optional "#fragment" (dropped). Percent escapes
// are decoded before dot segments are resolved; ".." above the root stays at
// the root. A "+" in the query stays a "+".
ParsedLocation parseLocation(const QString& raw);

// One path segment or query component in its canonical encoded form.
QString encodeLocationSegment(const QString& segment);
QString encodeLocationQueryPart(const QString& part);

} // namespace tamvoria
