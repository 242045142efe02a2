// The due and stale rules, the file times behind them, and the private password.
#include "core/services/cloud_auto_backup.h"

#include "core/platform/secure_store.h"
#include "core/services/cloud_secrets.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"

#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

// Works out from the times of the last backup and the last database change whether a backup is due
// or stale, and keeps the optional backup password. The policy functions hold no state: the time
// found by lastDatabaseChange() is what isDue() takes as lastChange. The password calls all use
// one key in the secure store chosen at construction.
bool AutoBackupPolicy::isDue(const std::optional<QDateTime>& lastBackup,
                             const std::optional<QDateTime>& lastChange,
                             std::chrono::milliseconds minInterval, const QDateTime& now) {
    if (!lastChange)
        return false;
    if (!lastBackup)
        return true;
    // With a one-hour interval, a backup at 10:00 and a change at 10:20, 10:59 gives 3,540,000 ms
    // and is not due, while 11:00 gives 3,600,000 and is.
    return *lastChange > *lastBackup && lastBackup->msecsTo(now) >= minInterval.count();
}

bool AutoBackupPolicy::isStale(const std::optional<QDateTime>& lastBackup, const QDateTime& now) {
    if (!lastBackup)
        return true;
    // If the clock was set back behind the last backup, the difference is negative and the backup
    // counts as fresh.
    return lastBackup->msecsTo(now) > std::chrono::milliseconds(staleAfter).count();
}

std::optional<QDateTime> AutoBackupPolicy::lastDatabaseChange(const QString& databasePath) {
    std::optional<QDateTime> latest;
    for (const QString& path : {databasePath, databasePath + QStringLiteral("-wal")}) {
        const QFileInfo info(path);
        if (!info.exists())
            continue;
        const QDateTime modified = info.lastModified();
        if (!latest || modified > *latest)
            latest = modified;
    }
    return latest;
}

QFuture<std::optional<QDateTime>> AutoBackupPolicy::lastDatabaseChangeInBackground(QString databasePath) {
    // The path is captured by value because the lambda may run after this call has returned.
    return QtConcurrent::run([databasePath]() -> std::optional<QDateTime> {
        try {
            return lastDatabaseChange(databasePath);
        } catch (const std::exception& e) {
            AppLogger::w(QStringLiteral("Cloud: could not read the database file's modification time"), e);
            // isDue() answers false without a change time, so an unreadable file starts no backup.
            return std::nullopt;
        }
    });
}

CloudBackupPasswordStore::CloudBackupPasswordStore(SecureStore& secrets) : _secrets(&secrets) {}

CloudBackupPasswordStore::CloudBackupPasswordStore() : _secrets(&deviceSecureStore()) {}

QFuture<std::optional<QString>> CloudBackupPasswordStore::read() const {
    std::optional<QString> password;
    try {
        QFuture<std::optional<QString>> reading =
            _secrets->read(QString::fromLatin1(cloud_keys::backupPassword));
        password = co_await reading;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud: secure store read failed for the backup password"), e);
    }
    // An empty password becomes none, so callers have a single case to test for.
    if (password && password->isEmpty())
        password.reset();
    co_return password;
}

QFuture<void> CloudBackupPasswordStore::save(QString password) const {
    return _secrets->write(QString::fromLatin1(cloud_keys::backupPassword), password);
}

QFuture<void> CloudBackupPasswordStore::clear() const {
    return _secrets->remove(QString::fromLatin1(cloud_keys::backupPassword));
}

} // namespace tamvoria
