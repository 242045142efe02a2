// Matching a location's segments against the route tree.
#include "core/router/route_definition.h"

#include "core/router/route_location.h"

namespace tamvoria {

namespace route_definition_detail {

// Finds the route for a list of decoded path segments, or for a name, by walking the route tree
// depth first. matchRoute and findNamedRoute both try the outside tree before the shell tree, so
// an outside route hides a shell route that would answer too. matchFrom and findIn do the
// recursion, building each level's full pattern from its parent's. The results point into the
// table they were given, so that table has to stay alive and unchanged while they are used.
QStringList patternSegments(const QString& path) {
    return path.split(u'/', Qt::SkipEmptyParts);
}

// A child with a leading "/" replaces the parent's pattern. A parent of "/" gets no second slash:
// "/" and "accounts" give "/accounts", "/invoices" and ":id" give "/invoices/:id".
QString joinPattern(const QString& parent, const QString& child) {
    if (child.startsWith(u'/'))
        return child;
    if (parent.endsWith(u'/'))
        return parent + child;
    return parent + u'/' + child;
}

// Depth first from `routes`; on success `out` holds the levels from here down.
bool matchFrom(const std::vector<RouteDef>& routes, const QStringList& segments, qsizetype pos,
               const MatchedRoute& parent, std::vector<MatchedRoute>& out) {
    for (const RouteDef& route : routes) {
        const QStringList pattern = patternSegments(route.path);
        // Keeps segments.at(pos + i) below within the list. A pattern of "/" has no segments, so
        // it passes here and consumes nothing.
        if (pos + pattern.size() > segments.size())
            continue;
        // Each attempt works on its own copy of the parent's values, so a route that fails leaves
        // no parameter behind for its siblings.
        MatchedRoute level{.route = &route,
                           .path = parent.path,
                           .pattern = joinPattern(parent.pattern, route.path),
                           .pathParameters = parent.pathParameters};
        bool fits = true;
        for (qsizetype i = 0; i < pattern.size() && fits; ++i) {
            const QString& want = pattern.at(i);
            const QString& have = segments.at(pos + i);
            // A parameter takes whatever stands there, so a literal sibling has to be declared
            // first: with ":id" ahead of "new", "/invoices/new" would bind id to "new". A
            // parameter name used again further down replaces the parent's value.
            if (want.startsWith(u':'))
                level.pathParameters.insert(want.mid(1), have);
            else
                fits = want == have;
            if (fits)
                level.path += (level.path.endsWith(u'/') ? QString() : QStringLiteral("/")) +
                              encodeLocationSegment(have);
        }
        if (!fits)
            continue;
        if (level.path.isEmpty())
            level.path = QStringLiteral("/");
        const qsizetype next = pos + pattern.size();
        // A route with neither screen nor redirect only groups its children and can't end a match,
        // even when the segments are used up.
        if (next == segments.size() && (route.screen || route.redirect)) {
            out.push_back(std::move(level));
            return true;
        }
        std::vector<MatchedRoute> below;
        // The children's levels are collected apart so that this level goes in before them:
        // "/invoices/42" gives "/invoices", then "/invoices/42". When no child fits, the loop goes
        // on to the next sibling.
        if (matchFrom(route.routes, segments, next, level, below)) {
            out.push_back(std::move(level));
            out.insert(out.end(), std::make_move_iterator(below.begin()),
                       std::make_move_iterator(below.end()));
            return true;
        }
    }
    return false;
}

// Looks at a route before its children, and at those before its next sibling. patternOut is
// written only when the name is found.
const RouteDef* findIn(const std::vector<RouteDef>& routes, const QString& name, const QString& parentPattern,
                       QString& patternOut) {
    for (const RouteDef& route : routes) {
        const QString pattern = joinPattern(parentPattern, route.path);
        if (route.name == name) {
            patternOut = pattern;
            return &route;
        }
        if (const RouteDef* found = findIn(route.routes, name, pattern, patternOut))
            return found;
    }
    return nullptr;
}

} // namespace route_definition_detail

// Tells apart what argument() answers alike: an argument listed with an invalid value is true
// here, one not listed is false.
bool ScreenRequest::hasArgument(const QString& name) const {
    for (const auto& a : arguments)
        if (a.name == name)
            return true;
    return false;
}

QVariant ScreenRequest::argument(const QString& name) const {
    for (const auto& a : arguments)
        if (a.name == name)
            return a.value;
    return {};
}

RouteMatch matchRoute(const RouteTable& table, const QStringList& segments) {
    using route_definition_detail::matchFrom;
    RouteMatch match;
    // The empty path and pattern above the top routes, from which the first level builds its own.
    const MatchedRoute root;
    if (matchFrom(table.outside, segments, 0, root, match.levels))
        return match;
    match.levels.clear();
    if (matchFrom(table.shell, segments, 0, root, match.levels)) {
        match.inShell = true;
        return match;
    }
    match.levels.clear();
    return match;
}

std::optional<std::pair<const RouteDef*, QString>> findNamedRoute(const RouteTable& table,
                                                                  const QString& name) {
    using route_definition_detail::findIn;
    QString pattern;
    if (const RouteDef* r = findIn(table.outside, name, QString(), pattern))
        return std::make_pair(r, pattern);
    if (const RouteDef* r = findIn(table.shell, name, QString(), pattern))
        return std::make_pair(r, pattern);
    return std::nullopt;
}

} // namespace tamvoria
