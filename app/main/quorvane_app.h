// QuorvaneApp: the root view. It turns the appearance and the language of the
// provider container into the application's theme, layout direction and
// locale, holds the application router (which starts at "/") with the role
// redirect over the active profile and the main shell around its pages, and
// puts the authentication guard around them. The appearance's text scale applies to the
// routed content and the dialogs over it, built before or after a change of
// size; the guard's own screens keep the normal size.
#pragma once

#include "core/router/app_router.h"

#include <QColor>
#include <QLocale>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <utility>

namespace tamvoria {

class AuthGuard;
class ReadOnlyFileBanner;
class ViewerBanner;
class MainShell;
class ProviderContainer;
class ProviderSubscription;
class RoutedTextScale;
struct AppAppearanceSettings;

enum class ThemeMode { system, light, dark };

class QuorvaneApp final : public QWidget {
    Q_OBJECT

  public:
    explicit QuorvaneApp(ProviderContainer& container, QWidget* parent = nullptr);
    ~QuorvaneApp() override;

    // The router of the routed application; built again when the language changes.
    AppRouter& router() const { return *_router; }
    AuthGuard& guard() const { return *_guard; }
    // The viewer strip above the routed screens; null on a shop device or
    // before the routed application first shows.
    ViewerBanner* viewerBanner() const { return _banner; }
    // The strip telling that the company file cannot be written; null while
    // it can, or before the routed application first shows.
    ReadOnlyFileBanner* readOnlyBanner() const { return _readOnlyBanner; }
    // The frame around the routed pages; built again with the router.
    MainShell& shell() const;
    const QLocale& appLocale() const { return _locale; }

    // Right to left for Arabic, left to right otherwise.
    static Qt::LayoutDirection directionFor(const QLocale& locale);
    // Whether the dark theme is in force for a mode (the system's choice where Qt reports one).
    static bool isDark(ThemeMode mode);

  private:
    void applyAppearance(const AppAppearanceSettings& settings);
    void applyLocale(const QLocale& locale);
    void buildRouter(const QString& location);
    void applyTextScale();
    void placeViewerBanner();

    ProviderContainer& _container;
    QLocale _locale;
    double _textScale = 1.0;
    // The theme last put on the application: dark or not, and its accent.
    std::optional<std::pair<bool, QRgb>> _appliedTheme;
    AuthGuard* _guard = nullptr;
    ViewerBanner* _banner = nullptr;
    ReadOnlyFileBanner* _readOnlyBanner = nullptr;
    QPointer<AppRouter> _router;
    QPointer<MainShell> _shell;
    RoutedTextScale* _textScaler = nullptr;
    std::vector<std::unique_ptr<ProviderSubscription>> _subscriptions;
};

} // namespace tamvoria
