// The interface language of the company database: Arabic (the default) or
// English, stored as its language code in the setting "app_locale". The root view
// sets the layout direction and the texts from it.
#pragma once

#include "core/providers/preference_notifier.h"
#include "providers/provider_kinds.h"

#include <QLocale>

namespace tamvoria {

namespace locale_keys {
inline constexpr char locale[] = "app_locale";
} // namespace locale_keys

class LocaleNotifier : public PreferenceNotifier {
    Q_OBJECT
  public:
    // Starts in Arabic and loads the stored language without waiting; a stored
    // value other than exactly "ar" or "en" is ignored and nothing is written.
    explicit LocaleNotifier(AppDatabase& db, QObject* parent = nullptr);

    const QLocale& state() const { return _state; }
    // "ar" or "en" (the language code of the state).
    QString languageCode() const;

    // Publishes the locale at once; the future finishes once its code is stored.
    QFuture<void> setLocale(const QLocale& locale);

  private:
    QLocale _state;
};

extern const NotifierProvider<LocaleNotifier> localeProvider;

} // namespace tamvoria
