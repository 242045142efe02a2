// What the product and stock screen benchmarks build their screens over: the
// container's overrides signing in to the bench shop as the owner of a
// supermarket, and a router of the main routes whose pages stay blank.
#pragma once

#include "bench_shop.h"
#include "core/router/app_router.h"
#include "core/router/app_routes.h"
#include "providers/business_profile_provider.h"
#include "providers/providers.h"

#include <QWidget>

namespace tamvoria::bench {

inline std::vector<ProviderOverride> productsBenchOverrides(BenchShop& shop) {
    return {databaseProvider.overrideWithValue(shop.db.get()),
            userTenantIdProvider.overrideWithValue(std::optional<QString>(kShopTenant)),
            activeRoleProvider.overrideWithValue(AppRole::owner),
            businessTypeProvider.overrideWith([](ProviderRef&) { return BusinessType::supermarket; }),
            clockProvider.overrideWithValue(static_cast<Clock*>(&shop.clock))};
}

inline AppRouter* productsBenchRouter() {
    return AppRouter::create(RouterConfig{
        .routes = RouteTable{.outside = {}, .shell = buildMainRoutes()},
        .initialLocation = QStringLiteral("/"),
        .pageFactory = [](const ScreenRequest&, const RouteState&, AppRouter&) { return new QWidget; },
        .errorPageFactory = [](const RouteError&, AppRouter&) { return new QWidget; }});
}

} // namespace tamvoria::bench
