// The widgets the application's router shows: the screen a route asks for,
// or, for a screen not yet in the application, a page that names the route,
// its location and the arguments the screen would receive; and the page for
// a location no route answers.
#pragma once

#include "core/router/app_router.h"

#include <QLocale>

namespace tamvoria {

// The title of a screen by its class name, in the locale's language; the
// class name itself for a screen the table does not know.
QString screenTitle(const QString& screen, const QLocale& locale);

// How an argument value reads on the pending page: "—" when absent.
QString argumentText(const QVariant& value);

PageFactory makeRoutePageFactory(const QLocale& locale);
ErrorPageFactory makeRouteErrorPageFactory(const QLocale& locale);

} // namespace tamvoria
