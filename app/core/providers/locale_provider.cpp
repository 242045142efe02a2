// Loading and storing the interface language.
#include "core/providers/locale_provider.h"

#include "providers/providers.h"

namespace tamvoria {

LocaleNotifier::LocaleNotifier(AppDatabase& db, QObject* parent)
    : PreferenceNotifier(db, parent), _state(QLocale::Arabic) {
    startLoad(QString::fromLatin1(locale_keys::locale), [this](const std::optional<QString>& stored) {
        // An absent setting compares unequal to both codes, so Arabic stays and no signal is sent.
        if (stored == QLatin1String("en") || stored == QLatin1String("ar")) {
            _state = QLocale(*stored);
            emit changed();
        }
        // Nothing was written, but startLoad waits for the returned future before it ends the
        // load, so it must be a finished one.
        return QtFuture::makeReadyFuture();
    });
}

QString LocaleNotifier::languageCode() const {
    // Only the language is kept: a locale such as ar_EG gives "ar".
    return QLocale::languageToCode(_state.language());
}

QFuture<void> LocaleNotifier::setLocale(const QLocale& locale) {
    _state = locale;
    // Sent before the write, so a failed write does not take the new language back.
    emit changed();
    return writeSetting(QString::fromLatin1(locale_keys::locale), languageCode());
}

const NotifierProvider<LocaleNotifier> localeProvider{
    "localeProvider", [](ProviderRef& ref) {
        auto notifier = std::make_unique<LocaleNotifier>(ref.watch(databaseProvider));
        ref.onDispose([n = notifier.get()] { n->dispose(); });
        return notifier;
    }};

} // namespace tamvoria
