// The look of the interface that each company's database keeps: light, dark or
// the system's theme, the accent colour and the text scale, stored as JSON in
// the setting "app_appearance_settings". The root view turns the state into
// themes and a text scaler; the settings screen changes it.
#pragma once

#include "core/providers/preference_notifier.h"
#include "providers/provider_kinds.h"

#include <QColor>

#include <nlohmann/json_fwd.hpp>

namespace tamvoria {

enum class AppThemePreference { system, light, dark };
enum class AppAccentColor { blue, teal, green, orange, rose };

QString storedName(AppThemePreference preference);
QString storedName(AppAccentColor accent);
// The opaque colour of an accent, for both themes and the settings swatches.
QColor accentColorValue(AppAccentColor accent);

struct AppAppearanceSettings {
    AppThemePreference themePreference = AppThemePreference::system;
    AppAccentColor accentColor = AppAccentColor::blue;
    double textScale = 1.0;

    AppAppearanceSettings copyWith(std::optional<AppThemePreference> theme,
                                   std::optional<AppAccentColor> accent, std::optional<double> scale) const;
    // {"themePreference", "accentColor", "textScale"} in this order.
    nlohmann::ordered_json toJson() const;
    // Unknown names give the defaults; absent keys and nulls too. A value of the
    // wrong JSON type raises AppException. The scale is taken as stored.
    static AppAppearanceSettings fromJson(const nlohmann::ordered_json& json);

    bool operator==(const AppAppearanceSettings&) const = default;
};

namespace appearance_keys {
inline constexpr char settings[] = "app_appearance_settings";
} // namespace appearance_keys

class AppAppearanceNotifier : public PreferenceNotifier {
    Q_OBJECT
  public:
    // Starts from the defaults and loads the stored value without waiting.
    explicit AppAppearanceNotifier(AppDatabase& db, QObject* parent = nullptr);

    const AppAppearanceSettings& state() const { return _state; }

    // Each publishes the new state at once; the future finishes once it is stored
    // and carries a failure to store it.
    QFuture<void> setThemePreference(AppThemePreference preference);
    QFuture<void> setAccentColor(AppAccentColor accent);
    // Clamped to 0.85..1.3, then reduced to two decimals.
    QFuture<void> setTextScale(double scale);
    // Publishes the scale as setTextScale would, without storing it: a slider
    // being dragged shows each step and stores only where it is let go.
    void previewTextScale(double scale);
    static double normalisedTextScale(double scale);

  private:
    QFuture<void> onStored(const std::optional<QString>& stored);
    void publish(AppAppearanceSettings settings);
    QFuture<void> persist(const AppAppearanceSettings& settings);

    AppAppearanceSettings _state;
};

// Built over the current handle, so a new handle loads again.
extern const NotifierProvider<AppAppearanceNotifier> appAppearanceProvider;

} // namespace tamvoria
