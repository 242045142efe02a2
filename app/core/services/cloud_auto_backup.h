// The rules of automatic cloud backups and the private backup password.
// AutoBackupPolicy says when a backup is due, when the last one is stale and
// when the database file last changed; CloudBackupPasswordStore keeps the
// user's optional private password in the secure store so that automatic
// backups can be encrypted with it.
#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <chrono>
#include <optional>

namespace tamvoria {

class SecureStore;

class AutoBackupPolicy {
  public:
    AutoBackupPolicy() = delete;

    static constexpr std::chrono::seconds staleAfter{259200}; // 3 days

    // No database file: never. Never backed up: due. Otherwise due when the
    // file changed after the last backup and at least minInterval has passed.
    static bool isDue(const std::optional<QDateTime>& lastBackup, const std::optional<QDateTime>& lastChange,
                      std::chrono::milliseconds minInterval, const QDateTime& now);
    // No backup, or one more than 3 days old (exactly 3 days is not stale).
    static bool isStale(const std::optional<QDateTime>& lastBackup, const QDateTime& now);
    // The latest modification of the database file and of its "-wal" file (a
    // change still only in the write-ahead log counts); none when neither exists.
    static std::optional<QDateTime> lastDatabaseChange(const QString& databasePath);
    // The same on a pool thread; any error is logged and gives none.
    static QFuture<std::optional<QDateTime>> lastDatabaseChangeInBackground(QString databasePath);
};

class CloudBackupPasswordStore {
  public:
    explicit CloudBackupPasswordStore(SecureStore& secrets);
    // Over the device's secure store.
    CloudBackupPasswordStore();

    // The stored password; none when none is stored, when it is empty, or when
    // the secure store fails (logged). Never fails.
    QFuture<std::optional<QString>> read() const;
    // Stores the password as given; fails when the secure store fails.
    QFuture<void> save(QString password) const;
    // Fails when the secure store fails.
    QFuture<void> clear() const;

  private:
    SecureStore* _secrets;
};

} // namespace tamvoria
