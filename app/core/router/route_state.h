// What a route's builder and the redirects read of one navigation: the
// location, the matched route, its path parameters, the query and the extra
// object. Every reader is typed and total: a value of the wrong type reads as
// absent, never as a default or a crash. Values reach screens as they are;
// a screen that looks them up in the database binds them as parameters.
#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

namespace tamvoria {

struct RouteState {
    QString location; // canonical, with the query
    QString path;     // the matched location: the path without the query
    QString name;     // the matched route's name; empty before matching or when nothing matched
    QString pattern;  // the matched route's full pattern, e.g. "/invoices/:id/edit"
    bool inShell = false;
    QHash<QString, QString> pathParameters;
    std::vector<std::pair<QString, QString>> query; // in the order given
    QVariant extra;                                 // invalid: no extra object

    std::optional<QString> pathParameter(const QString& key) const;
    // The last value given for the key, as in a query string read into a map.
    std::optional<QString> queryParameter(const QString& key) const;

    // The extra object read as a map of string keys: a string value, or a
    // number (integer or real). Anything else, or no map, reads as absent.
    std::optional<QString> extraString(const QString& key) const;
    std::optional<double> extraReal(const QString& key) const;
};

} // namespace tamvoria
