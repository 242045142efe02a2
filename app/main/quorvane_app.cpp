// The root view and what it sets on the whole application.
#include "main/quorvane_app.h"
#include "main/startup_marks.h"

#include "core/localization/app_text.h"
#include "core/localization/platform_translations.h"
#include "core/providers/app_appearance_provider.h"
#include "core/providers/locale_provider.h"
#include "core/router/app_router_config.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "main/routed_text_scale.h"
#include "database/app_database.h"
#include "presentation/router/route_pages.h"
#include "presentation/widgets/auth/auth_guard.h"
#include "presentation/widgets/shell/main_shell.h"
#include "presentation/widgets/settings/backup_to_folder.h"
#include "presentation/widgets/startup/read_only_file_banner.h"
#include "presentation/widgets/viewer/viewer_widgets.h"
#include "providers/providers.h"

#include <QApplication>
#include <QStackedWidget>
#include <QStyleHints>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace quorvane_app_detail {

ThemeMode themeModeFor(AppThemePreference preference) {
    switch (preference) {
    case AppThemePreference::light:
        return ThemeMode::light;
    case AppThemePreference::dark:
        return ThemeMode::dark;
    case AppThemePreference::system:
        break;
    }
    return ThemeMode::system;
}

} // namespace quorvane_app_detail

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

QuorvaneApp::QuorvaneApp(ProviderContainer& container, QWidget* parent)
    : QWidget(parent), _container(container) {
    setObjectName(QStringLiteral("quorvaneApp"));
    setWindowTitle(QStringLiteral("TAMVORIA"));
    _textScaler = new RoutedTextScale(this);
    // The theme and the direction come first: the guard's first screen is built in them.
    applyAppearance(container.read(appAppearanceProvider).state());
    _locale = container.read(localeProvider).state();
    QLocale::setDefault(_locale);
    QApplication::setLayoutDirection(directionFor(_locale));
    applyPlatformTranslations(_locale);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _guard = new AuthGuard(
        container,
        [this](const QString& location) {
            // The guard moves on after a sign-in or a change of profile.
            if (_router)
                _router->goDiscarding(location);
        },
        this);
    layout->addWidget(_guard);
    connect(_guard, &AuthGuard::viewChanged, this, &QuorvaneApp::placeViewerBanner);
    connect(_guard, &AuthGuard::viewChanged, this, [this](GuardView view) {
        if (view == GuardView::routed)
            markStartupWhenPainted(_shell, "window");
    });
    placeViewerBanner();
    buildRouter(QStringLiteral("/"));
    _subscriptions.push_back(std::make_unique<ProviderSubscription>(container.listen(
        appAppearanceProvider, [this](AppAppearanceNotifier& n) { applyAppearance(n.state()); })));
    _subscriptions.push_back(std::make_unique<ProviderSubscription>(
        container.listen(localeProvider, [this](LocaleNotifier& n) { applyLocale(n.state()); })));
}

QuorvaneApp::~QuorvaneApp() = default;

MainShell& QuorvaneApp::shell() const {
    return *_shell;
}

void QuorvaneApp::applyAppearance(const AppAppearanceSettings& settings) {
    const QColor accent = accentColorValue(settings.accentColor);
    const bool dark = isDark(quorvane_app_detail::themeModeFor(settings.themePreference));
    // A new text size alone keeps the theme: putting the whole style sheet on
    // again at every step of the size slider would stall the window.
    const std::pair<bool, QRgb> theme{dark, accent.rgb()};
    if (_appliedTheme != theme) {
        AppTheme::apply(dark ? AppTheme::dark(accent) : AppTheme::light(accent));
        _appliedTheme = theme;
    }
    _textScale = settings.textScale;
    applyTextScale();
}

void QuorvaneApp::applyLocale(const QLocale& locale) {
    const bool changed = languageCode(locale) != languageCode(_locale);
    _locale = locale;
    QLocale::setDefault(locale);
    QApplication::setLayoutDirection(directionFor(locale));
    if (changed)
        applyPlatformTranslations(locale);
    // Pages are built in one language; a new language builds them again where they were.
    if (changed)
        buildRouter(_router ? _router->location() : QStringLiteral("/"));
}

void QuorvaneApp::buildRouter(const QString& location) {
    ProviderContainer& container = _container;
    ActiveRoleSource roles{
        .activeProfile = [&container] { return container.read(activeProfileProvider); },
        .viewerMode = [&container] { return container.read(readOnlyDataProvider); },
    };
    RouterConfig config = appRouterConfig(std::move(roles), makeRoutePageFactory(_locale, &container),
                                          makeRouteErrorPageFactory(_locale));
    config.initialLocation = location;
    _router = AppRouter::create(std::move(config));
    // The shell holds the router's page stack (and so the router) from here on.
    _shell = new MainShell(container, *_router, _locale);
    _guard->setRoutedContent(_shell);
    applyTextScale();
}

void QuorvaneApp::placeViewerBanner() {
    const bool routed = _guard->view() == GuardView::routed;
    if (!_banner && routed && _container.read(viewerModeProvider)) {
        _banner = new ViewerBanner(_container, this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, _banner);
    }
    if (_banner)
        _banner->setVisible(routed);
    const DatabaseFileAccess access = _container.read(companyFileAccessProvider);
    if (!_readOnlyBanner && routed && refusesWrites(access)) {
        _readOnlyBanner = new ReadOnlyFileBanner(
            access, _container.read(databaseProvider).path(), _locale,
            [this] { backUpToChosenFolder(&_container, this); }, this);
        static_cast<QVBoxLayout*>(layout())->insertWidget(0, _readOnlyBanner);
    }
    if (_readOnlyBanner)
        _readOnlyBanner->setVisible(routed);
}

void QuorvaneApp::applyTextScale() {
    if (!_router || !_shell)
        return;
    // The routed content inherits the scaled body font; the guard's screens do not.
    QFont font = AppTheme::current().font;
    if (font.pixelSize() > 0)
        font.setPixelSize(int(std::lround(font.pixelSize() * _textScale)));
    else
        font.setPointSizeF(font.pointSizeF() * _textScale);
    _shell->setFont(font);
    _router->view()->setFont(font);
    _router->view()->setProperty("textScale", _textScale);
    // The widgets that set their own text style: those built and those to come.
    _textScaler->setRoot(_router->view(), AppTheme::current().font.pixelSize());
    _textScaler->setScale(_textScale);
}

} // namespace tamvoria
