// The allow-lists of route prefixes per role and the order of the checks.
#include "core/models/role_permissions.h"

#include "tables/local_profiles.h"

#include <QStringList>
#include <QUrlQuery>

namespace tamvoria {

namespace role_permissions_detail {

// The lists are static, built on first use, so the returned references stay valid. The owner gets
// the empty list, which canAccessRoute never consults because it admits that role beforehand.
const QStringList& allowList(AppRole role) {
    static const QStringList cashier = {QStringLiteral("/pos"), QStringLiteral("/invoices"),
                                        QStringLiteral("/contacts"), QStringLiteral("/products"),
                                        QStringLiteral("/profile-picker")};
    static const QStringList accountant = {
        QStringLiteral("/accounts"),       QStringLiteral("/transactions"),
        QStringLiteral("/invoices"),       QStringLiteral("/contacts"),
        QStringLiteral("/products"),       QStringLiteral("/debts"),
        QStringLiteral("/reports"),        QStringLiteral("/employees"),
        QStringLiteral("/payroll"),        QStringLiteral("/inventory"),
        QStringLiteral("/stock-counts"),   QStringLiteral("/warehouses"),
        QStringLiteral("/expiry-report"),  QStringLiteral("/insurance-claims"),
        QStringLiteral("/daily-summary"),  QStringLiteral("/shifts"),
        QStringLiteral("/exchange-rates"), QStringLiteral("/profile-picker")};
    static const QStringList viewer = {
        QStringLiteral("/invoices"), QStringLiteral("/contacts"),  QStringLiteral("/products"),
        QStringLiteral("/debts"),    QStringLiteral("/reports"),   QStringLiteral("/daily-summary"),
        QStringLiteral("/shifts"),   QStringLiteral("/inventory"), QStringLiteral("/expiry-report")};
    static const QStringList none;
    switch (role) {
    case AppRole::cashier:
        return cashier;
    case AppRole::accountant:
        return accountant;
    case AppRole::viewer:
        return viewer;
    case AppRole::owner:
        break;
    }
    return none;
}

// "/invoices" admits "/invoices", "/invoices/..." and "/invoices?...", never "/invoicesX".
bool underPrefix(const QString& location, const QString& prefix) {
    if (!location.startsWith(prefix))
        return false;
    if (location.size() == prefix.size())
        return true;
    // In range, because the location is longer than the prefix here.
    const QChar next = location.at(prefix.size());
    return next == u'/' || next == u'?';
}

// A location that opens a new invoice as a purchase ("?type=purchase").
bool buysFrom(const QString& location) {
    const qsizetype q = location.indexOf(u'?');
    if (q < 0)
        return false;
    // Only the value of "type" decides, wherever it stands in the query:
    // "/invoices/new?x=1&type=purchase" is a purchase, "?type=sale" or no type is not.
    const QUrlQuery query(location.mid(q + 1));
    const QString type = query.queryItemValue(QStringLiteral("type"));
    return type == QStringLiteral("purchase") || type == QStringLiteral("purchases");
}

// Without the query, the suffix checks see "/invoices/5/edit" in "/invoices/5/edit?tab=1".
QString pathOf(const QString& location) {
    const qsizetype q = location.indexOf(u'?');
    return q < 0 ? location : location.left(q);
}

} // namespace role_permissions_detail

// The match is exact, and any other text, empty or "Owner" included, becomes cashier. "viewer"
// does too: that role comes only from the viewerMode flag in activeRole.
AppRole roleForProfileText(const QString& role) {
    if (role == QStringLiteral("owner"))
        return AppRole::owner;
    if (role == QStringLiteral("accountant"))
        return AppRole::accountant;
    return AppRole::cashier;
}

// Viewer mode wins over whatever profile is active; without a profile the role is owner.
AppRole activeRole(const LocalProfile* activeProfile, bool viewerMode) {
    if (viewerMode)
        return AppRole::viewer;
    if (!activeProfile)
        return AppRole::owner;
    return roleForProfileText(activeProfile->role);
}

// The refusals must come before the allow-list, whose prefixes also cover the pages below them:
// "/invoices" alone would admit a viewer to "/invoices/new". A location that no prefix covers is
// refused.
bool RolePermissions::canAccessRoute(AppRole role, const QString& rawLocation) {
    using namespace role_permissions_detail;
    if (role == AppRole::owner)
        return true;
    // The prefixes all begin with a slash, so "invoices/5" is checked as "/invoices/5" and an
    // empty location as "/".
    const QString location = rawLocation.startsWith(u'/') ? rawLocation : u'/' + rawLocation;
    // The home page stands in no allow-list, so it is decided here: accountant and viewer may open
    // it, the cashier may not.
    if (location == QStringLiteral("/") || location.startsWith(QStringLiteral("/?")))
        return role != AppRole::cashier;
    const QString path = pathOf(location);
    if (role == AppRole::viewer &&
        (path.endsWith(QStringLiteral("/new")) || path.endsWith(QStringLiteral("/edit"))))
        return false;
    // Narrower than the viewer's rule: the cashier is refused "/contacts/7/edit" but keeps
    // "/contacts/new" and "/invoices/7/edit".
    if (role == AppRole::cashier &&
        (path.startsWith(QStringLiteral("/contacts/")) || path.startsWith(QStringLiteral("/products/"))) &&
        path.endsWith(QStringLiteral("/edit")))
        return false;
    // The counter's role makes sales: a new purchase, or a new product with its
    // opening stock, is not its to open.
    if (((path == QStringLiteral("/invoices/new") && buysFrom(location)) ||
         path == QStringLiteral("/products/new")) &&
        !canWriteStockAndPayables(role))
        return false;
    // The full location is matched, query included, since underPrefix accepts a "?" right after
    // the prefix.
    for (const QString& prefix : allowList(role))
        if (underPrefix(location, prefix))
            return true;
    return false;
}

// Follows the right to edit a product, so the two cannot drift apart; "id" merely fills the place
// of a product's id. The owner passes at once and the accountant through "/products", while viewer
// and cashier fail on the "/edit" ending.
bool RolePermissions::canMoveStock(AppRole role) {
    return canAccessRoute(role, QStringLiteral("/products/id/edit"));
}

} // namespace tamvoria
