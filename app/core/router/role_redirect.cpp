// The redirect over RolePermissions.
#include "core/router/role_redirect.h"

#include "core/models/role_permissions.h"

namespace tamvoria {

// Turns the active profile and the viewer flag into one role and tests the location against its
// permissions. With neither a profile nor viewer mode there is no role to judge, so the navigation
// goes on unchanged.
std::optional<QString> roleRedirect(const LocalProfile* activeProfile, bool viewerMode,
                                    const QString& matchedLocation) {
    if (!activeProfile && !viewerMode)
        return std::nullopt;
    const AppRole role = activeRole(activeProfile, viewerMode);
    if (matchedLocation == QStringLiteral("/profile-picker"))
        return std::nullopt;
    if (RolePermissions::canAccessRoute(role, matchedLocation))
        return std::nullopt;
    return role == AppRole::cashier ? QStringLiteral("/pos") : QStringLiteral("/");
}

} // namespace tamvoria
