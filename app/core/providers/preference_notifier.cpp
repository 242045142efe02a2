// Settings reads and writes of the preference state holders, off the UI thread.
#include "core/providers/preference_notifier.h"

#include "core/utils/app_logger.h"
#include "database/app_database.h"
#include "providers/future_provider.h"

#include <QPromise>

namespace tamvoria {

PreferenceNotifier::PreferenceNotifier(AppDatabase& db, QObject* parent)
    : QObject(parent), _db(db), _loaded(std::make_shared<QPromise<void>>()) {
    // Started here so that whenLoaded() gives a running future even before startLoad is called.
    _loaded->start();
}

PreferenceNotifier::~PreferenceNotifier() {
    // Releases whoever waits for a load that the holder did not live to finish.
    finishLoad();
}

QFuture<void> PreferenceNotifier::whenLoaded() const {
    return _loaded->future();
}

// Both the end of a load and the destructor come here; the check makes the second call do nothing.
void PreferenceNotifier::finishLoad() {
    if (!_loaded->future().isFinished())
        _loaded->finish();
}

void PreferenceNotifier::startLoad(const QString& key,
                                   std::function<QFuture<void>(const std::optional<QString>&)> onValue) {
    // The job takes the database pointer and not this object, which may be gone by the time the
    // worker runs it.
    AppDatabase* db = &_db;
    const QFuture<std::optional<QString>> read = _db.run([db, key] { return db->getSetting(key); });
    whenFinished(this, read, [this, key, onValue = std::move(onValue)](QFuture<std::optional<QString>> done) {
        std::optional<QString> stored;
        try {
            stored = takeFutureResult(done);
        } catch (const std::exception& e) {
            AppLogger::e(QStringLiteral("Reading the setting %1 failed").arg(key), e);
            // onValue is not called after a failed read, so the holder keeps its default state.
            finishLoad();
            return;
        }
        const QFuture<void> write = onValue(stored);
        // The load ends only after this write, so onValue has to return a future that finishes,
        // even when it wrote nothing.
        whenFinished(this, write, [this](QFuture<void> finished) {
            try {
                // The future has already finished, so this does not block; it is called to rethrow
                // a failure of the write.
                finished.waitForFinished();
            } catch (const std::exception& e) {
                AppLogger::e(QStringLiteral("Writing a setting failed"), e);
            }
            finishLoad();
        });
    });
}

QFuture<void> PreferenceNotifier::writeSetting(const QString& key, const QString& value) const {
    // A viewer's database is the shop's copy, opened read-only and replaced on
    // each refresh: its choices hold for the session and are not stored.
    if (_disposed || _db.readOnly())
        return QtFuture::makeReadyFuture();
    AppDatabase* db = &_db;
    // A failure is not logged here but stays in the returned future for the caller.
    return _db.run([db, key, value] { db->setSetting(key, value); });
}

} // namespace tamvoria
