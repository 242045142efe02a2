// QuorvaneApp: the root view. It turns the appearance and the language into
// the application's theme, layout direction and locale, and holds the page
// stack of the application router, which starts at "/".
#pragma once

#include "core/router/app_router_config.h"

#include <QColor>
#include <QLocale>
#include <QWidget>

namespace tamvoria {

enum class ThemeMode { system, light, dark };

struct QuorvaneAppOptions {
    QLocale locale{QLocale::Arabic};
    QColor accent{0x1D, 0x4E, 0xD8};
    ThemeMode themeMode = ThemeMode::system;
    ActiveRoleSource roles;
};

class QuorvaneApp final : public QWidget {
    Q_OBJECT

  public:
    explicit QuorvaneApp(QuorvaneAppOptions options, QWidget* parent = nullptr);

    AppRouter& router() const { return *_router; }
    const QLocale& appLocale() const { return _options.locale; }

    // Right to left for Arabic, left to right otherwise.
    static Qt::LayoutDirection directionFor(const QLocale& locale);
    // Whether the dark theme is in force for a mode (the system's choice where Qt reports one).
    static bool isDark(ThemeMode mode);

  private:
    QuorvaneAppOptions _options;
    AppRouter* _router = nullptr;
};

} // namespace tamvoria
