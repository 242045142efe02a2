// Roles of the people who work at this computer and the routed screens each
// may open. canAccessRoute is the one rule; the router's redirect, the shell's
// navigation and the global search all ask it.
#pragma once

#include <QString>

namespace tamvoria {

struct LocalProfile;

enum class AppRole { owner, cashier, accountant, viewer };

// The role a profile's stored role text grants. Anything but exactly "owner",
// "cashier" or "accountant" grants the cashier's rights: an unreadable role
// must never open the owner's screens.
AppRole roleForProfileText(const QString& role);
// The role in force: viewer in viewer mode whatever the profile; the owner
// when no profile is chosen (a company without profiles is not restricted).
AppRole activeRole(const LocalProfile* activeProfile, bool viewerMode);

class RolePermissions {
  public:
    // location: a routed path, possibly with a query ("/invoices?type=sales").
    // Prefixes of a role's allow-list match whole path segments only.
    static bool canAccessRoute(AppRole role, const QString& location);
    // Taking stock in or out changes a product as its edit page does, so it
    // belongs to the roles that may open that page and to no other.
    static bool canMoveStock(AppRole role);
    // Purchases and what is owed to suppliers move stock and payables as a
    // stock movement does: the same roles, never the counter's, which sells
    // and takes back only.
    static bool canWriteStockAndPayables(AppRole role) { return canMoveStock(role); }
};

} // namespace tamvoria
