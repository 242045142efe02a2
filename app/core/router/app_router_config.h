// The application router's configuration: the whole route table, "/" first,
// and the role redirect on every navigation, reading the active profile and
// the viewer flag at that moment, so a change of profile takes effect at the
// next navigation without rebuilding the router.
#pragma once

#include "core/router/app_router.h"

#include "tables/local_profiles.h"

namespace tamvoria {

struct ActiveRoleSource {
    std::function<std::optional<LocalProfile>()> activeProfile; // empty: none
    std::function<bool()> viewerMode;                           // empty: off
};

// roleRedirect over the state's matched path (already canonical, no query).
RouteRedirect makeRoleRedirect(ActiveRoleSource source);

RouterConfig appRouterConfig(ActiveRoleSource source, PageFactory pages, ErrorPageFactory errors);

} // namespace tamvoria
