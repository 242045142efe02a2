// The books screens' factories: the id a route passes, as the screens take it.
#include "presentation/screens/accounts/accounts_routes.h"

#include "presentation/screens/accounts/account_detail_screen.h"
#include "presentation/screens/accounts/account_forms.h"
#include "presentation/screens/accounts/accounts_screen.h"
#include "presentation/screens/accounts/exchange_rates_screen.h"
#include "presentation/screens/accounts/transaction_detail_screen.h"
#include "presentation/screens/accounts/transaction_form_screen.h"
#include "presentation/screens/accounts/transactions_screen.h"

namespace tamvoria {

namespace {

// Builds the widget for a route: a factory takes what it needs from the request and returns a new
// screen on the given context. Ids pass through idArgument, which turns a missing, invalid or
// empty argument into nullopt, so a screen is not handed an empty string as if it were an id
// found. No factory passes a parent, so placing and owning the widget is left to the caller.
std::optional<QString> idArgument(const ScreenRequest& request, const QString& name) {
    const QVariant value = request.argument(name);
    if (!value.isValid() || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

QWidget* makeAccountsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new AccountsScreen(context);
}

QWidget* makeAccountDetailScreen(const ScreenRequest& request, const RouteState&,
                                 const ScreenContext& context) {
    // Without an id the screen is still built, on an empty string: the factory has no failing
    // path, and the constructor must accept that value.
    return new AccountDetailScreen(context,
                                   idArgument(request, QStringLiteral("accountId")).value_or(QString()));
}

QWidget* makeNewAccountScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new NewAccountScreen(context);
}

QWidget* makeEditAccountScreen(const ScreenRequest& request, const RouteState&,
                               const ScreenContext& context) {
    return new EditAccountScreen(context,
                                 idArgument(request, QStringLiteral("accountId")).value_or(QString()));
}

QWidget* makeExchangeRatesScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new ExchangeRatesScreen(context);
}

QWidget* makeTransactionsScreen(const ScreenRequest&, const RouteState&, const ScreenContext& context) {
    return new TransactionsScreen(context);
}

QWidget* makeTransactionDetailScreen(const ScreenRequest& request, const RouteState&,
                                     const ScreenContext& context) {
    return new TransactionDetailScreen(
        context, idArgument(request, QStringLiteral("transactionId")).value_or(QString()));
}

QWidget* makeTransactionFormScreen(const ScreenRequest& request, const RouteState&,
                                   const ScreenContext& context) {
    // The optional goes in as it is, unlike in the detail factories: the form can tell "no id
    // passed" from an id without testing for an empty string.
    return new TransactionFormScreen(context, idArgument(request, QStringLiteral("transactionId")));
}

} // namespace tamvoria
