// The books screens as the route pages build them: one factory per screen
// class, each given the route's request and the screen's context.
#pragma once

#include "presentation/router/route_pages.h"

namespace tamvoria {

struct RouteState;
struct ScreenRequest;

QWidget* makeTransactionsScreen(const ScreenRequest& request, const RouteState& state,
                                const ScreenContext& context);
QWidget* makeTransactionFormScreen(const ScreenRequest& request, const RouteState& state,
                                   const ScreenContext& context);
QWidget* makeTransactionDetailScreen(const ScreenRequest& request, const RouteState& state,
                                     const ScreenContext& context);
QWidget* makeAccountsScreen(const ScreenRequest& request, const RouteState& state,
                            const ScreenContext& context);
QWidget* makeNewAccountScreen(const ScreenRequest& request, const RouteState& state,
                              const ScreenContext& context);
QWidget* makeEditAccountScreen(const ScreenRequest& request, const RouteState& state,
                               const ScreenContext& context);
QWidget* makeAccountDetailScreen(const ScreenRequest& request, const RouteState& state,
                                 const ScreenContext& context);
QWidget* makeExchangeRatesScreen(const ScreenRequest& request, const RouteState& state,
                                 const ScreenContext& context);

} // namespace tamvoria
