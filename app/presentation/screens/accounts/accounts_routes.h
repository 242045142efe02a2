// The books screens as the route pages build them: one factory per screen
// class, each given the route's request and the screen's context.
#pragma once

#include "presentation/router/routed_screen.h"

namespace tamvoria {

RoutedScreenFactory makeTransactionsScreen;
RoutedScreenFactory makeTransactionFormScreen;
RoutedScreenFactory makeTransactionDetailScreen;
RoutedScreenFactory makeAccountsScreen;
RoutedScreenFactory makeNewAccountScreen;
RoutedScreenFactory makeEditAccountScreen;
RoutedScreenFactory makeAccountDetailScreen;
RoutedScreenFactory makeExchangeRatesScreen;

} // namespace tamvoria
