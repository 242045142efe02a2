// The interface fonts: IBM Plex Sans Arabic with Cairo as fallback, both
// registered from the application's resources and never looked up from the
// system, and the fifteen text styles of the theme built on them.
#pragma once

#include <QFont>
#include <QStringList>

namespace tamvoria {

enum class TextStyle {
    displayLarge,
    displayMedium,
    displaySmall,
    headlineLarge,
    headlineMedium,
    headlineSmall,
    titleLarge,
    titleMedium,
    titleSmall,
    bodyLarge,
    bodyMedium,
    bodySmall,
    labelLarge,
    labelMedium,
    labelSmall,
};

inline constexpr int textStyleCount = 15;

class AppFonts {
  public:
    // Registers the shipped font files once per process (needs a GUI
    // application); true when every file registered.
    static bool ensureLoaded();

    // The families as the font files name them: the interface family first, then its fallback.
    static QString primaryFamily();  // "IBM Plex Sans Arabic"
    static QString fallbackFamily(); // "Cairo"
    static QStringList families();

    // A style's size (pixels) and weight on the interface families, with
    // tabular figures switched on where Qt offers font features (6.7 on).
    // Before that the shipped families' Latin digits, which amounts use, are
    // tabular by design; their Arabic-Indic digits are not.
    static QFont font(TextStyle style);
};

} // namespace tamvoria
