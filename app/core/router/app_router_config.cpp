// The role redirect as the router calls it, and the application's router settings.
#include "core/router/app_router_config.h"

#include "core/router/app_routes.h"
#include "core/router/role_redirect.h"

namespace tamvoria {

// Wraps the role source in a redirect that asks it anew at each call, and puts that redirect, the
// route table and the two page factories into one RouterConfig.
RouteRedirect makeRoleRedirect(ActiveRoleSource source) {
    return [source = std::move(source)](const RouteState& state) -> std::optional<QString> {
        const bool viewer = source.viewerMode && source.viewerMode();
        const std::optional<LocalProfile> profile =
            source.activeProfile ? source.activeProfile() : std::optional<LocalProfile>();
        // The pointer refers to the local copy of the profile, so it holds for this call only;
        // null stands for no active profile.
        return roleRedirect(profile ? &*profile : nullptr, viewer, state.path);
    };
}

RouterConfig appRouterConfig(ActiveRoleSource source, PageFactory pages, ErrorPageFactory errors) {
    return RouterConfig{.routes = buildAppRoutes(),
                        .initialLocation = QStringLiteral("/"),
                        .redirect = makeRoleRedirect(std::move(source)),
                        .pageFactory = std::move(pages),
                        .errorPageFactory = std::move(errors)};
}

} // namespace tamvoria
