// The widgets the application's router shows: the screen a route asks for,
// or, for a screen not yet in the application, a page that names the route,
// its location and the arguments the screen would receive; and the page for
// a location no route answers.
#pragma once

#include "core/router/app_router.h"

#include <QLocale>

namespace tamvoria {

class ProviderContainer;

// What a routed screen is built with: the container it reads its services
// and state from, the router of the place it lives in, and the language.
struct ScreenContext {
    ProviderContainer& container;
    AppRouter& router;
    QLocale locale;
};

// The title of a screen by its class name, in the locale's language; the
// class name itself for a screen the table does not know.
QString screenTitle(const QString& screen, const QLocale& locale);

// How an argument value reads on the pending page: "—" when absent.
QString argumentText(const QVariant& value);

// Without a container only pending pages are built (the route table's own checks).
PageFactory makeRoutePageFactory(const QLocale& locale, ProviderContainer* container = nullptr);
ErrorPageFactory makeRouteErrorPageFactory(const QLocale& locale);

} // namespace tamvoria
