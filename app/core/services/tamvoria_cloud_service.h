// TamvoriaCloudService: the one door to the cloud service for the shop's own
// account. It uploads encrypted backups and the day's summary, lists,
// downloads and deletes backups, and asks for the dashboard link and a viewer
// pairing code. Only those two requests raise; everything else returns a
// result with an Arabic message and logs (and traces) the cause of a failure.
#pragma once

#include "core/clock.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <vector>

namespace tamvoria {

class CloudCredentialsManager;
class PreferenceStore;

// An ISO-8601 time as the service sends it ("T" or a space between date and
// time), keeping its zone; none when it does not parse.
std::optional<QDateTime> parseCloudTime(const QString& text);

struct CloudBackupResult {
    bool success = false;
    QString message;
    std::optional<QString> backupId;
};

struct CloudRestoreResult {
    bool success = false;
    QString message;
    std::optional<QString> filePath; // the decrypted backup, on success; the caller removes it
    bool needsPassword = false;      // no tried password opened it; ask the user and call again
};

// One entry of the cloud's backup list.
struct CloudBackupInfo {
    QString id;
    qint64 sizeBytes = 0;
    qint64 schemaVersion = 0;
    QDateTime createdAt; // as sent: a time in UTC stays in UTC
    QString checksum;    // SHA-256 of the encrypted bytes, as the service lists it

    // Requires "id", "size_bytes", "schema_version", "checksum" and "created_at"
    // (ISO-8601) with their types; raises CloudResponseError otherwise.
    static CloudBackupInfo fromJson(const nlohmann::ordered_json& json);
    // "1023 B", "1.5 KB", "1024.0 KB", "1.0 MB".
    QString sizeFormatted() const;
    // "yyyy/MM/dd HH:mm" from the time's own fields, as every date on the screens.
    QString dateFormatted() const;
};

// Named arguments of downloadBackup.
struct CloudDownloadOptions {
    // Tried first when given and not empty; the account key follows.
    std::optional<QString> backupPassword{};
    // The listing's checksum: a download whose SHA-256 differs is refused as damaged.
    std::optional<QString> expectedChecksum{};
    // The listing's size: a download much larger is cut off and refused.
    std::optional<qint64> expectedSize{};
};

class TamvoriaCloudService {
  public:
    using Json = nlohmann::ordered_json;

    // databasePath gives the live database file; the upload copies it through
    // a short-lived handle of its own.
    TamvoriaCloudService(CloudCredentialsManager& credentials, PreferenceStore& prefs,
                         const Clock& clock = systemClock(),
                         std::function<QString()> databasePath = defaultDatabasePath());
    static TamvoriaCloudService& instance();
    static std::function<QString()> defaultDatabasePath();

    // Loads the account's credentials; safe to repeat.
    QFuture<void> initialize();
    // Whether this device is linked with a cloud account, after initialize():
    // without one nothing may be sent on the user's behalf unasked.
    bool hasAccount() const;
    // The same, told apart from not knowing yet: none until initialize() has
    // read the credentials.
    std::optional<bool> accountLinked() const;
    // Links this device with the shop's account through the token the service
    // issued for it; false when the token is blank or could not be kept.
    QFuture<bool> linkAccount(QString token);

    // Encrypts a fresh copy of the live database with the private password, or
    // the account backup key when none (or an empty one) is given, and uploads
    // it with the summary when one is given.
    QFuture<CloudBackupResult> pushBackup(std::optional<QString> privatePassword,
                                          std::optional<Json> monitoringSummary = std::nullopt);
    // True when the service answered that it saved the summary.
    QFuture<bool> pushSummaryOnly(Json summary);
    // In the service's order; empty on any failure.
    QFuture<std::vector<CloudBackupInfo>> listBackups();
    // The same list, raising what failed (a CloudApiException carries the
    // text to show): for a person who asked and waits for an answer.
    QFuture<std::vector<CloudBackupInfo>> fetchBackups();
    QFuture<CloudRestoreResult> downloadBackup(QString backupId, CloudDownloadOptions options = {});
    QFuture<bool> deleteBackup(QString backupId);
    // Unlinks this device from the shop's account: the credentials are
    // forgotten (CloudCredentialsManager::forget) and the times of the last
    // upload and sync removed. Fails as forget fails.
    QFuture<void> forgetAccount();

    // Removes a file when it exists; a failure is logged and swallowed.
    static void _deleteQuietly(const QString& path);
    // Both raise what the client raises (a CloudApiException carries the text to show).
    QFuture<QString> dashboardLink();
    QFuture<QString> viewerPairingCode();
    // "cloud_last_backup_time" as a local time; none when absent.
    std::optional<QDateTime> lastBackupTime() const;

    static QString uploadedMessage();       // "تم رفع النسخة الاحتياطية بنجاح"
    static QString uploadFailedMessage();   // "فشل رفع النسخة. تحقق من الإنترنت."
    static QString downloadedMessage();     // "تم تحميل النسخة بنجاح"
    static QString downloadFailedMessage(); // "فشل تحميل النسخة. تحقق من الإنترنت."
    static QString protectedCopyMessage(); // "هذه النسخة محمية بكلمة مرور خاصة. أدخلها للاستعادة."
    static QString wrongPasswordMessage(); // "كلمة مرور النسخة الاحتياطية غير صحيحة"
    static QString damagedCopyMessage(); // "النسخة الاحتياطية على السحابة تالفة"

  private:
    CloudCredentialsManager& _credentials;
    PreferenceStore& _prefs;
    const Clock& _clock;
    std::function<QString()> _databasePath;
};

} // namespace tamvoria
