// Routes as data: a path pattern, a name, and either the screen it asks for
// or a redirect, with child routes below it. A route asks for its screen as a
// ScreenRequest (the screen's class name and the arguments the route passes
// to its constructor), so the table can be checked without building widgets
// and the presentation layer decides which widget answers the request.
#pragma once

#include "core/router/route_state.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

struct ScreenArgument {
    QString name;
    QVariant value; // invalid: the optional argument is absent
};

struct ScreenRequest {
    QString screen;                        // the screen's class name, e.g. "InvoiceFormScreen"
    std::vector<ScreenArgument> arguments; // in constructor order

    bool hasArgument(const QString& name) const;
    // Invalid when the argument is absent or the screen takes no such argument.
    QVariant argument(const QString& name) const;
};

// A location to go to instead, or none to go on.
using RouteRedirect = std::function<std::optional<QString>(const RouteState&)>;
using ScreenBuilder = std::function<ScreenRequest(const RouteState&)>;

struct RouteDef {
    // Absolute ("/accounts") at the top level, relative ("new", ":id") below.
    // A segment ":name" matches any one segment and binds it as a parameter.
    QString path;
    QString name;
    ScreenBuilder screen;   // empty for a route that only redirects
    RouteRedirect redirect; // applied when this route is the one matched
    std::vector<RouteDef> routes;
};

// The whole tree: routes outside the shell, then those the shell wraps.
struct RouteTable {
    std::vector<RouteDef> outside;
    std::vector<RouteDef> shell;
};

// One level of a match, from the top route down to the matched one.
struct MatchedRoute {
    const RouteDef* route = nullptr;
    QString path;    // the location up to this level, canonical ("/invoices/42")
    QString pattern; // the pattern up to this level ("/invoices/:id")
    QHash<QString, QString> pathParameters;
};

struct RouteMatch {
    std::vector<MatchedRoute> levels; // empty: no route matches
    bool inShell = false;
};

// Matches decoded path segments against the table, routes in declaration
// order, depth first; the first route whose whole pattern consumes every
// segment wins. Literal segments compare case-sensitively.
RouteMatch matchRoute(const RouteTable& table, const QStringList& segments);

// The first route of the table with this name, with its full pattern; none when unknown.
std::optional<std::pair<const RouteDef*, QString>> findNamedRoute(const RouteTable& table,
                                                                  const QString& name);

} // namespace tamvoria
