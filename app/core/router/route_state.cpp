// Typed readers of the router state.
#include "core/router/route_state.h"

#include <QVariantMap>

#include <cmath>

namespace tamvoria {

namespace route_state_detail {

// Reads single values out of one navigation's parameters, query and extra object, with an empty
// optional for what is absent or of the wrong type. Both extra readers go through extraValue,
// which accepts only a QVariantMap, and then check the type of the value themselves. An empty
// string that was given is therefore still a value, distinct from none.
std::optional<QVariant> extraValue(const QVariant& extra, const QString& key) {
    if (extra.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap map = extra.toMap();
    const auto it = map.constFind(key);
    if (it == map.cend())
        return std::nullopt;
    return *it;
}

} // namespace route_state_detail

std::optional<QString> RouteState::pathParameter(const QString& key) const {
    const auto it = pathParameters.constFind(key);
    if (it == pathParameters.cend())
        return std::nullopt;
    return *it;
}

// Runs through the whole list instead of stopping at the first hit, so "tab=1&tab=2" gives "2".
std::optional<QString> RouteState::queryParameter(const QString& key) const {
    std::optional<QString> found;
    for (const auto& [k, v] : query)
        if (k == key)
            found = v;
    return found;
}

// The type is checked before toString, which would otherwise turn a number such as 42 into text.
std::optional<QString> RouteState::extraString(const QString& key) const {
    const auto value = route_state_detail::extraValue(extra, key);
    if (!value || value->typeId() != QMetaType::QString)
        return std::nullopt;
    return value->toString();
}

std::optional<double> RouteState::extraReal(const QString& key) const {
    const auto value = route_state_detail::extraValue(extra, key);
    if (!value)
        return std::nullopt;
    switch (value->typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        const double d = value->toDouble();
        // NaN and the infinities read as absent, so a caller that gets a number can calculate with
        // it.
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    default:
        return std::nullopt;
    }
}

} // namespace tamvoria
