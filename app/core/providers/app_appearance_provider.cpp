// Stored names, JSON form and loading rules of the appearance settings.
#include "core/providers/app_appearance_provider.h"
#include "core/bounded_json.h"

#include "database/database_errors.h"
#include "providers/providers.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace appearance_detail {

// Turns the appearance settings to and from JSON and keeps the live state in step with the
// database. The name tables serve both directions, so storing and loading agree. The notifier
// starts a load when built, and onStored either publishes what it parsed or stores a usable value.
// Each setter publishes first and persists second, while a preview only publishes.
struct ThemeName {
    AppThemePreference value;
    const char* name;
};
constexpr ThemeName kThemes[] = {{AppThemePreference::system, "system"},
                                 {AppThemePreference::light, "light"},
                                 {AppThemePreference::dark, "dark"}};

struct AccentName {
    AppAccentColor value;
    const char* name;
    QRgb rgb;
};
// The names are written to the database, so renaming one makes values already stored under it load
// as the default. The first entry is also the fallback colour in accentColorValue.
constexpr AccentName kAccents[] = {{AppAccentColor::blue, "blue", 0x1D4ED8},
                                   {AppAccentColor::teal, "teal", 0x0E7490},
                                   {AppAccentColor::green, "green", 0x15803D},
                                   {AppAccentColor::orange, "orange", 0xC2410C},
                                   {AppAccentColor::rose, "rose", 0xBE123C}};

// A string key: its text; absent or null: none; anything else is a broken value.
std::optional<std::string> optionalString(const nlohmann::ordered_json& json, const char* key) {
    const auto it = json.find(key);
    if (it == json.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw AppException(QStringLiteral("%1 is not text").arg(QLatin1String(key)));
    return it->get<std::string>();
}

} // namespace appearance_detail

QString storedName(AppThemePreference preference) {
    for (const auto& t : appearance_detail::kThemes)
        if (t.value == preference)
            return QString::fromLatin1(t.name);
    return QStringLiteral("system");
}

QString storedName(AppAccentColor accent) {
    for (const auto& a : appearance_detail::kAccents)
        if (a.value == accent)
            return QString::fromLatin1(a.name);
    return QStringLiteral("blue");
}

// The table's colours carry no alpha byte, which QColor::fromRgb ignores, so the result is opaque.
QColor accentColorValue(AppAccentColor accent) {
    for (const auto& a : appearance_detail::kAccents)
        if (a.value == accent)
            return QColor::fromRgb(a.rgb);
    return QColor::fromRgb(appearance_detail::kAccents[0].rgb);
}

// An empty argument keeps the present value, so passing none cannot reset a field to its default.
AppAppearanceSettings AppAppearanceSettings::copyWith(std::optional<AppThemePreference> theme,
                                                      std::optional<AppAccentColor> accent,
                                                      std::optional<double> scale) const {
    return {theme.value_or(themePreference), accent.value_or(accentColor), scale.value_or(textScale)};
}

nlohmann::ordered_json AppAppearanceSettings::toJson() const {
    nlohmann::ordered_json json;
    json["themePreference"] = storedName(themePreference).toStdString();
    json["accentColor"] = storedName(accentColor).toStdString();
    json["textScale"] = textScale;
    return json;
}

AppAppearanceSettings AppAppearanceSettings::fromJson(const nlohmann::ordered_json& json) {
    using namespace appearance_detail;
    AppAppearanceSettings settings;
    // A name that matches no entry leaves the default in place: "sepia" keeps the system theme and
    // raises nothing, unlike a number under the same key.
    if (const auto theme = optionalString(json, "themePreference"))
        for (const auto& t : kThemes)
            if (*theme == t.name)
                settings.themePreference = t.value;
    if (const auto accent = optionalString(json, "accentColor"))
        for (const auto& a : kAccents)
            if (*accent == a.name)
                settings.accentColor = a.value;
    const auto scale = json.find("textScale");
    if (scale != json.end() && !scale->is_null()) {
        if (!scale->is_number())
            throw AppException(QStringLiteral("textScale is not a number"));
        // No clamping here: a stored 2.0 loads as 2.0, while setTextScale would have made it 1.3.
        settings.textScale = scale->get<double>();
    }
    return settings;
}

AppAppearanceNotifier::AppAppearanceNotifier(AppDatabase& db, QObject* parent)
    : PreferenceNotifier(db, parent) {
    startLoad(QString::fromLatin1(appearance_keys::settings),
              [this](const std::optional<QString>& stored) { return onStored(stored); });
}

// Runs with the loaded text, and its future finishes with the write when one is needed. Missing or
// empty text stores the current state, a readable object is published without writing back, and
// anything that throws is replaced by the defaults.
QFuture<void> AppAppearanceNotifier::onStored(const std::optional<QString>& stored) {
    // Nothing stored yet: store what is shown, so the setting exists from now on.
    if (!stored || stored->isEmpty())
        return persist(_state);
    try {
        const auto json = parseBoundedJsonOrThrow(stored->toStdString());
        if (!json.is_object())
            throw AppException(QStringLiteral("The appearance setting is not an object"));
        // fromJson finishes before publish runs, so a half-read value is never shown. One bad
        // field discards the whole object: a "dark" theme beside a textScale of "big" ends as all
        // defaults.
        publish(AppAppearanceSettings::fromJson(json));
        return QtFuture::makeReadyFuture();
    } catch (const std::exception&) {
        // A broken value is replaced, in the state and in the database.
        publish(AppAppearanceSettings());
        return persist(_state);
    }
}

void AppAppearanceNotifier::publish(AppAppearanceSettings settings) {
    // Set before the signal, so a listener that calls state() from its handler sees the new
    // settings.
    _state = settings;
    emit changed();
}

QFuture<void> AppAppearanceNotifier::persist(const AppAppearanceSettings& settings) {
    return writeSetting(QString::fromLatin1(appearance_keys::settings),
                        QString::fromStdString(settings.toJson().dump()));
}

QFuture<void> AppAppearanceNotifier::setThemePreference(AppThemePreference preference) {
    // Published before the write, so the interface changes at once; if the write fails the future
    // carries it and the shown state is not rolled back.
    publish(_state.copyWith(preference, std::nullopt, std::nullopt));
    return persist(_state);
}

QFuture<void> AppAppearanceNotifier::setAccentColor(AppAccentColor accent) {
    publish(_state.copyWith(std::nullopt, accent, std::nullopt));
    return persist(_state);
}

double AppAppearanceNotifier::normalisedTextScale(double scale) {
    // A slider never gives NaN; should anything else, the scale stays readable.
    const double clamped = std::isfinite(scale) ? std::clamp(scale, 0.85, 1.3) : 1.0;
    // Rounding through text gives the double nearest to two decimals: 1.23456 becomes 1.23. Before
    // that, 2.0 is clamped to 1.3, and infinity, like NaN, becomes 1.0 and not the upper limit.
    return QString::number(clamped, 'f', 2).toDouble();
}

QFuture<void> AppAppearanceNotifier::setTextScale(double scale) {
    publish(_state.copyWith(std::nullopt, std::nullopt, normalisedTextScale(scale)));
    return persist(_state);
}

void AppAppearanceNotifier::previewTextScale(double scale) {
    const double shown = normalisedTextScale(scale);
    // Both sides are normally rounded the same way, so exact comparison works: a drag from 1.101
    // to 1.104 stays at 1.1 and emits nothing.
    if (shown != _state.textScale)
        publish(_state.copyWith(std::nullopt, std::nullopt, shown));
}

const NotifierProvider<AppAppearanceNotifier> appAppearanceProvider{
    "appAppearanceProvider", [](ProviderRef& ref) {
        auto notifier = std::make_unique<AppAppearanceNotifier>(ref.watch(databaseProvider));
        // Holds a plain pointer because ownership leaves with the return below, so the notifier
        // must still be alive when this callback runs.
        ref.onDispose([n = notifier.get()] { n->dispose(); });
        return notifier;
    }};

} // namespace tamvoria
