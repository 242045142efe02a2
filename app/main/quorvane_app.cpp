// The root view and what it sets on the whole application.
#include "main/quorvane_app.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "presentation/router/route_pages.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStyleHints>
#include <QVBoxLayout>

namespace tamvoria {

Qt::LayoutDirection QuorvaneApp::directionFor(const QLocale& locale) {
    return languageCode(locale) == QStringLiteral("ar") ? Qt::RightToLeft : Qt::LeftToRight;
}

bool QuorvaneApp::isDark(ThemeMode mode) {
    switch (mode) {
    case ThemeMode::light:
        return false;
    case ThemeMode::dark:
        return true;
    case ThemeMode::system:
        break;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 5, 0)
    return QGuiApplication::styleHints()->colorScheme() == Qt::ColorScheme::Dark;
#else
    return false; // this Qt does not report the system's scheme
#endif
}

QuorvaneApp::QuorvaneApp(QuorvaneAppOptions options, QWidget* parent)
    : QWidget(parent), _options(std::move(options)) {
    setObjectName(QStringLiteral("quorvaneApp"));
    QLocale::setDefault(_options.locale);
    QApplication::setLayoutDirection(directionFor(_options.locale));
    AppTheme::apply(isDark(_options.themeMode) ? AppTheme::dark(_options.accent)
                                               : AppTheme::light(_options.accent));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _router = AppRouter::create(appRouterConfig(_options.roles, makeRoutePageFactory(_options.locale),
                                                makeRouteErrorPageFactory(_options.locale)),
                                this);
    layout->addWidget(_router->view());
}

} // namespace tamvoria
