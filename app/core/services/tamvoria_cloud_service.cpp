// The cloud facade's operations. Each turns every failure into its result (or,
// for the two requests that raise, passes it on), writes the trace entries of
// uploads and downloads, and keeps plain and decrypted copies in private
// folders. Database reads, file work and the cipher run off the UI thread.
#include "core/services/tamvoria_cloud_service.h"
#include "date_format/date_pattern.h"

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/services/backup_encryption_service.h"
#include "core/services/backup_service.h"
#include "core/services/backup_trace_service.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/cloud_secrets.h"
#include "core/services/cloud_temp_files.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "core/utils/private_temp_folder.h"
#include "database/app_database.h"

#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

namespace cloud_service_detail {

using Json = nlohmann::ordered_json;

// The checksum belongs to the encrypted bytes, so a download can be checked for damage before any
// password is known.
struct EncryptedCopy {
    QByteArray bytes;
    QString checksum;
};

// A consistent copy of the live file through a handle of its own, encrypted.
// The plain copy lives in `copyPath`, inside a private folder the caller removes.
EncryptedCopy makeEncryptedCopy(const QString& livePath, const QString& copyPath, PreferenceStore& prefs,
                                const Clock& clock, const QString& password) {
    // Opening a missing file would create an empty company database in its place.
    if (!QFileInfo::exists(livePath))
        throw FileAccessError(QStringLiteral("There is no database file to back up"), livePath);
    {
        // The handle is closed on both paths: here in the handler before the error travels on, and
        // below after a good write. The surrounding block also releases the handle before the copy
        // is read and encrypted.
        const auto db = AppDatabase::forPath(livePath);
        try {
            BackupService(*db, prefs, clock).write(copyPath);
        } catch (...) {
            db->close();
            throw;
        }
        db->close();
    }
    // The copy is still unencrypted at this point, so access is narrowed as soon as it is written
    // and before the slower reading and encrypting.
    restrictToOwner(copyPath);
    QFile file(copyPath);
    if (!file.open(QIODevice::ReadOnly))
        throw FileAccessError(QStringLiteral("Cannot read %1: %2").arg(copyPath, file.errorString()),
                              copyPath);
    // The whole copy is held in memory, and its encrypted form next to it, so a push needs memory
    // in proportion to the size of the database.
    const QByteArray plain = file.readAll();
    file.close();
    EncryptedCopy copy;
    copy.bytes = BackupEncryptionService::encrypt(plain, password);
    // Must be computed over the encrypted bytes: downloadBackup sums what it receives before
    // decrypting and compares the result with the listed checksum.
    copy.checksum = BackupEncryptionService::computeChecksum(copy.bytes);
    return copy;
}

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / 1024.0 / 1024.0, 'f', 1);
}

} // namespace cloud_service_detail

using cloud_service_detail::Json;

// Accepts the ISO form and, failing that, the same form with a space between date and time. An
// invalid text gives none, so callers never receive an invalid QDateTime.
std::optional<QDateTime> parseCloudTime(const QString& text) {
    QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    // The date yyyy-MM-dd takes indexes 0 to 9, so index 10 is the separator. The size test comes
    // first because at() must not be called past the end.
    if (!parsed.isValid() && text.size() > 10 && text.at(10) == u' ')
        parsed = QDateTime::fromString(text.left(10) + u'T' + text.mid(11), Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// ---- CloudBackupInfo ---------------------------------------------------------------

CloudBackupInfo CloudBackupInfo::fromJson(const Json& json) {
    // Returns a reference into the given object, which stays valid during the call. A missing
    // field raises an error that names it, so no backup is listed with invented defaults.
    const auto field = [&](const char* name) -> const Json& {
        const auto it = json.find(name);
        if (it == json.end())
            throw CloudResponseError(QStringLiteral("A cloud backup lacks \"%1\"").arg(QLatin1String(name)));
        return *it;
    };
    const auto text = [&](const char* name) {
        const Json& value = field(name);
        // Testing the type before get() turns a wrong type into a CloudResponseError that names
        // the field, where the JSON library would raise an error of its own.
        if (!value.is_string())
            throw CloudResponseError(
                QStringLiteral("A cloud backup's \"%1\" is not text").arg(QLatin1String(name)));
        return QString::fromStdString(value.get<std::string>());
    };
    const auto integer = [&](const char* name) {
        const Json& value = field(name);
        // Only JSON integers pass. A number written as 12.0 and a text "12" are both refused and
        // are not converted.
        if (!value.is_number_integer())
            throw CloudResponseError(
                QStringLiteral("A cloud backup's \"%1\" is not an integer").arg(QLatin1String(name)));
        return value.get<qint64>();
    };
    // The helpers above run only after this test. A list or a plain value is therefore reported as
    // not being an object, and not as lacking its first field.
    if (!json.is_object())
        throw CloudResponseError(QStringLiteral("A cloud backup is not a JSON object"));
    CloudBackupInfo info;
    info.id = text("id");
    info.sizeBytes = integer("size_bytes");
    info.schemaVersion = integer("schema_version");
    info.checksum = text("checksum");
    const auto created = parseCloudTime(text("created_at"));
    if (!created)
        throw CloudResponseError(QStringLiteral("A cloud backup's \"created_at\" is not an ISO-8601 time"));
    info.createdAt = *created;
    return info;
}

// Units change at 1024 and 1048576 bytes: 1023 gives "1023 B", 1536 gives "1.5 KB" and 1572864
// gives "1.5 MB". Rounding happens after the unit is chosen, so one byte under a megabyte reads
// "1024.0 KB".
QString CloudBackupInfo::sizeFormatted() const {
    if (sizeBytes < 1024)
        return QString::number(sizeBytes) + QStringLiteral(" B");
    if (sizeBytes < 1048576)
        return QString::number(double(sizeBytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
    return QString::number(double(sizeBytes) / 1024.0 / 1024.0, 'f', 1) + QStringLiteral(" MB");
}

QString CloudBackupInfo::dateFormatted() const {
    // The time's own fields (one sent in UTC stays in UTC), in the form of
    // every date on the screens.
    return formatDisplayDateTime(createdAt);
}

// ---- texts -----------------------------------------------------------------------

QString TamvoriaCloudService::uploadedMessage() {
    return QStringLiteral("تم رفع النسخة الاحتياطية بنجاح");
}
QString TamvoriaCloudService::uploadFailedMessage() {
    return QStringLiteral("فشل رفع النسخة. تحقق من الإنترنت.");
}
QString TamvoriaCloudService::downloadedMessage() {
    return QStringLiteral("تم تحميل النسخة بنجاح");
}
QString TamvoriaCloudService::downloadFailedMessage() {
    return QStringLiteral("فشل تحميل النسخة. تحقق من الإنترنت.");
}
QString TamvoriaCloudService::protectedCopyMessage() {
    return QStringLiteral("هذه النسخة محمية بكلمة مرور خاصة. أدخلها للاستعادة.");
}
QString TamvoriaCloudService::wrongPasswordMessage() {
    return QStringLiteral("كلمة مرور النسخة الاحتياطية غير صحيحة");
}
QString TamvoriaCloudService::damagedCopyMessage() {
    return QStringLiteral("النسخة الاحتياطية على السحابة تالفة");
}

// ---- the facade ------------------------------------------------------------------

TamvoriaCloudService::TamvoriaCloudService(CloudCredentialsManager& credentials, PreferenceStore& prefs,
                                           const Clock& clock, std::function<QString()> databasePath)
    : _credentials(credentials), _prefs(prefs), _clock(clock), _databasePath(std::move(databasePath)) {}

// Built on the first call and kept until the program ends. The language makes that first
// construction happen once even if several threads arrive together.
TamvoriaCloudService& TamvoriaCloudService::instance() {
    static TamvoriaCloudService service(CloudCredentialsManager::instance(), devicePreferences());
    return service;
}

// Gives a function and not a path, so pushBackup asks for the location at each upload and does not
// keep the one known when the service was built.
std::function<QString()> TamvoriaCloudService::defaultDatabasePath() {
    return [] { return getDefaultDatabasePath(); };
}

QFuture<void> TamvoriaCloudService::initialize() {
    return _credentials.initialize();
}

// Both times go together with the credentials. If they stayed, an account linked later would
// appear to have the earlier account's last sync and backup.
QFuture<void> TamvoriaCloudService::forgetAccount() {
    _prefs.remove(QString::fromLatin1(cloud_keys::lastSyncTime));
    _prefs.remove(QString::fromLatin1(backup_keys::cloudLastBackupTime));
    return _credentials.forget();
}

bool TamvoriaCloudService::hasAccount() const {
    return _credentials.hasApiToken();
}

// None means that the credentials have not been loaded yet, which is different from having no
// account. A caller can wait on none, where hasAccount would give a plain yes or no.
std::optional<bool> TamvoriaCloudService::accountLinked() const {
    if (!_credentials.isInitialized())
        return std::nullopt;
    return _credentials.hasApiToken();
}

// A token of only spaces is answered with false at once and never reaches the store, so it cannot
// replace a token already saved.
QFuture<bool> TamvoriaCloudService::linkAccount(QString token) {
    token = token.trimmed();
    if (token.isEmpty())
        return QtFuture::makeReadyFuture(false);
    return _credentials.storeApiToken(token);
}

// Waits for the credentials, picks the password, makes the encrypted copy on a worker thread,
// uploads it and notes the time. Errors on this way become a failed result. The arguments are
// taken by value because the coroutine goes on using them after its caller has continued.
QFuture<CloudBackupResult> TamvoriaCloudService::pushBackup(std::optional<QString> privatePassword,
                                                            std::optional<Json> monitoringSummary) {
    if (privatePassword && privatePassword->isEmpty())
        privatePassword.reset(); // a copy locked with "" could never be opened again
    // The trace records only whether a password and a summary were given, not their contents. It
    // also has to come before the summary is moved into the upload.
    BackupTraceService::record(trace_events::cloudPushStarted,
                               Json{{"hasMonitoringSummary", monitoringSummary.has_value()},
                                    {"privatePassword", privatePassword.has_value()}});
    CloudBackupResult result;
    // Declared outside the try so that success and both handlers reach the same reset at the end,
    // which removes the plain copy in each case.
    std::unique_ptr<PrivateTempFolder> folder;
    try {
        QFuture<void> initializing = _credentials.initialize();
        co_await initializing;
        QString password;
        // A private password takes the place of the account's backup key; the two are not
        // combined. Such a copy cannot be opened with the key alone, which is why downloadBackup
        // may have to ask for a password.
        if (privatePassword) {
            password = *privatePassword;
        } else {
            QFuture<QString> keyAsked = _credentials.backupKey();
            password = co_await keyAsked;
        }
        folder = std::make_unique<PrivateTempFolder>();
        const QString copyPath = folder->filePath(
            QStringLiteral("tamvoria_cloud_%1.tamvoria").arg(_clock.now().toMSecsSinceEpoch()));
        // The path is asked for on the calling thread, before the work starts. Strings are
        // captured by value, but the preferences and the clock only by pointer, so both must live
        // until the worker has finished.
        QFuture<cloud_service_detail::EncryptedCopy> copying = QtConcurrent::run(
            [livePath = _databasePath(), copyPath, prefs = &_prefs, clock = &_clock, password] {
                return cloud_service_detail::makeEncryptedCopy(livePath, copyPath, *prefs, *clock, password);
            });
        const cloud_service_detail::EncryptedCopy copy = co_await copying;
        // The upload carries the schema version and the checksum beside the bytes. CloudBackupInfo
        // reads fields of the same kind from a listing, and the checksum is what a later download
        // is compared with.
        QFuture<Json> uploading = _credentials.apiClient().pushSync(
            std::move(monitoringSummary), PushSyncPayload{.backupData = copy.bytes,
                                                          .checksum = copy.checksum,
                                                          .schemaVersion = AppDatabase::schemaVersion});
        const Json answer = co_await uploading;
        std::optional<QString> backupId;
        // An answer without an id, or with null, is still a success and the result simply has no
        // id. An id of any other type than text is treated as a malformed answer.
        if (const auto id = answer.find("backup_id"); id != answer.end() && !id->is_null()) {
            if (!id->is_string())
                throw CloudResponseError(QStringLiteral("The answer's \"backup_id\" is not text"));
            backupId = QString::fromStdString(id->get<std::string>());
        }
        // Written only after the answer has been accepted, so a failed push leaves the time of the
        // last good backup in place.
        _prefs.setInt(QString::fromLatin1(backup_keys::cloudLastBackupTime),
                      _clock.now().toMSecsSinceEpoch());
        AppLogger::i(QStringLiteral("Cloud: Backup pushed (%1 MB)")
                         .arg(cloud_service_detail::megabytes(copy.bytes.size())));
        BackupTraceService::record(
            trace_events::cloudPushUploaded,
            Json{{"encryptedBytes", copy.bytes.size()},
                 {"backupId", backupId ? Json(backupId->toStdString()) : Json(nullptr)}});
        result = {.success = true, .message = uploadedMessage(), .backupId = backupId};
    } catch (const CloudApiException& e) {
        // This handler has to stand before the general one. It passes on the message carried by
        // the service's error, where the general handler can offer only the fixed failure text.
        AppLogger::e(QStringLiteral("Cloud: backup push failed"), e);
        BackupTraceService::recordError(trace_events::cloudPushApiFailed, std::current_exception());
        result = {.success = false, .message = e.message(), .backupId = std::nullopt};
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Cloud: backup push failed"), e);
        BackupTraceService::recordError(trace_events::cloudPushFailed, std::current_exception());
        result = {.success = false, .message = uploadFailedMessage(), .backupId = std::nullopt};
    }
    folder.reset(); // the plain copy never outlives the call
    co_return result;
}

// Sends the summary without a backup. True means that the service confirmed saving it; a refusal,
// a malformed answer and a failed request all give false, and the log alone tells them apart.
QFuture<bool> TamvoriaCloudService::pushSummaryOnly(Json summary) {
    bool saved = false;
    try {
        QFuture<void> initializing = _credentials.initialize();
        co_await initializing;
        QFuture<Json> pushing = _credentials.apiClient().pushSync(std::move(summary));
        const Json answer = co_await pushing;
        const auto flag = answer.find("snapshot_saved");
        // Only a boolean true counts. A missing flag, a 1 or the text "true" gives false, and the
        // type test keeps get() from raising on them.
        saved = flag != answer.end() && flag->is_boolean() && flag->get<bool>();
        if (saved)
            AppLogger::i(QStringLiteral("Cloud: day summary pushed"));
        else
            AppLogger::w(QStringLiteral("Cloud: the service did not save the day summary"));
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud: day summary push failed"), e);
    }
    co_return saved;
}

// Has no handler, so failures reach whoever awaits it. One malformed entry fails the whole
// listing, and no shortened list is returned.
QFuture<std::vector<CloudBackupInfo>> TamvoriaCloudService::fetchBackups() {
    QFuture<void> initializing = _credentials.initialize();
    co_await initializing;
    QFuture<Json> listing = _credentials.apiClient().listBackups();
    const Json answer = co_await listing;
    std::vector<CloudBackupInfo> backups;
    const auto list = answer.find("backups");
    // A missing or null list is read as no backups, while any other type that is not a list is an
    // error.
    if (list != answer.end() && !list->is_null()) {
        if (!list->is_array())
            throw CloudResponseError(QStringLiteral("The answer's \"backups\" is not a list"));
        for (const Json& element : *list)
            backups.push_back(CloudBackupInfo::fromJson(element));
    }
    co_return backups;
}

// Wraps fetchBackups and turns a failure into an empty list. An empty result can therefore mean no
// backups or no connection; a caller that must know which has to use fetchBackups.
QFuture<std::vector<CloudBackupInfo>> TamvoriaCloudService::listBackups() {
    std::vector<CloudBackupInfo> backups;
    try {
        QFuture<std::vector<CloudBackupInfo>> fetching = fetchBackups();
        backups = co_await fetching;
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Cloud: listing the backups failed"), e);
        backups.clear();
    }
    co_return backups;
}

// Goes from download to checksum, then decryption, then a private file whose path is returned. A
// damaged copy, a copy that needs a password and other failures give three different results, and
// needsPassword is true only for the second.
QFuture<CloudRestoreResult> TamvoriaCloudService::downloadBackup(QString backupId,
                                                                 CloudDownloadOptions options) {
    BackupTraceService::record(trace_events::cloudDownloadStarted,
                               Json{{"backupId", backupId.toStdString()}});
    CloudRestoreResult result;
    try {
        QFuture<void> initializing = _credentials.initialize();
        co_await initializing;
        QByteArray encrypted;
        {
            // The encrypted file goes as soon as its bytes are read.
            QFuture<DownloadedFile> downloading =
                _credentials.apiClient().downloadBackup(backupId, options.expectedSize);
            // This object must stay alive while the worker reads the file by its path, since the
            // file is removed when the object goes at the end of the block.
            const DownloadedFile downloaded = co_await downloading;
            QFuture<QByteArray> reading =
                QtConcurrent::run([path = downloaded.path] { return DownloadedFile::readFile(path); });
            encrypted = co_await reading;
        }
        // Checked before any password is tried, because a damaged copy would otherwise look like a
        // wrong password. Without an expected checksum the step is left out and decryption is the
        // only test.
        if (options.expectedChecksum) {
            QFuture<QString> summing = QtConcurrent::run(
                [encrypted] { return BackupEncryptionService::computeChecksum(encrypted); });
            const QString actual = co_await summing;
            // Outer spaces and letter case are ignored, so "AB12 " and "ab12" count as the same
            // checksum.
            if (actual.compare(options.expectedChecksum->trimmed(), Qt::CaseInsensitive) != 0) {
                // This path returns without throwing, so the handler below does not see it and the
                // trace entry has to be written here. The exception object is made only to carry
                // the text into the trace.
                BackupTraceService::recordError(
                    trace_events::cloudDownloadFailed,
                    std::make_exception_ptr(CloudResponseError(
                        QStringLiteral("The downloaded backup does not match the listed checksum"))),
                    Json{{"backupId", backupId.toStdString()}});
                co_return CloudRestoreResult{.success = false,
                                             .message = damagedCopyMessage(),
                                             .filePath = std::nullopt,
                                             .needsPassword = false};
            }
        }
        // The order matters: the password given by the caller is tried first and the account key
        // second. A copy made with the account key therefore still opens when the password given
        // was wrong.
        std::vector<QString> candidates;
        if (options.backupPassword && !options.backupPassword->isEmpty())
            candidates.push_back(*options.backupPassword);
        try {
            QFuture<QString> keyAsked = _credentials.backupKey();
            candidates.push_back(co_await keyAsked);
        } catch (const std::exception& e) {
            // A missing account key does not end the download, as the caller's password may still
            // open the copy. With neither, the list stays empty and the result asks for a
            // password.
            AppLogger::w(QStringLiteral("Cloud: the account backup key is not available"), e);
        }
        std::optional<QByteArray> plain;
        // Stops at the first candidate that opens the copy. Only EncryptedBackupFormatError leads
        // on to the next one; any other error goes to the outer handler and counts as a failed
        // download.
        for (const QString& candidate : candidates) {
            try {
                QFuture<QByteArray> decrypting =
                    BackupEncryptionService::decryptInBackground(encrypted, candidate);
                plain = co_await decrypting;
                break;
            } catch (const EncryptedBackupFormatError&) {
                // not this password; the next one may open it
            }
        }
        if (!plain) {
            // This separates a first request for the password from a refusal of one that was
            // given. needsPassword is true in both cases, so the caller can ask again.
            const bool tried = options.backupPassword.has_value();
            BackupTraceService::record(trace_events::cloudDownloadNeedsPassword,
                                       Json{{"backupId", backupId.toStdString()}, {"triedPassword", tried}});
            co_return CloudRestoreResult{.success = false,
                                         .message = tried ? wrongPasswordMessage() : protectedCopyMessage(),
                                         .filePath = std::nullopt,
                                         .needsPassword = true};
        }
        // The id is made fit for a file name because it becomes part of a path. The file lies in
        // the session folder, not in a folder of this call, since the caller opens it after the
        // result has been returned.
        const QString path = cloudSessionFolder().filePath(
            QStringLiteral("tamvoria_restore_") + safeFileNamePart(backupId) + QStringLiteral(".tamvoria"));
        // The bytes are captured by value, which is cheap because QByteArray shares its data, and
        // the worker then does not depend on variables of this coroutine.
        QFuture<void> writing = QtConcurrent::run([path, bytes = *plain] { writePrivateFile(path, bytes); });
        co_await writing;
        AppLogger::i(QStringLiteral("Cloud: backup downloaded and decrypted"));
        BackupTraceService::record(
            trace_events::cloudDownloadDecrypted,
            Json{{"backupId", backupId.toStdString()}, {"decryptedBytes", plain->size()}});
        result = {.success = true, .message = downloadedMessage(), .filePath = path, .needsPassword = false};
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Cloud: backup download failed"), e);
        BackupTraceService::recordError(trace_events::cloudDownloadFailed, std::current_exception(),
                                        Json{{"backupId", backupId.toStdString()}});
        // Unlike pushBackup there is no separate handler for the service's own errors, so their
        // text goes to the log and the trace while the result carries the general message.
        result = {.success = false,
                  .message = downloadFailedMessage(),
                  .filePath = std::nullopt,
                  .needsPassword = false};
    }
    co_return result;
}

// The flag is set after the wait, because a failed request raises at co_await. False means that
// the deletion was not confirmed, and the reason appears only in the log.
QFuture<bool> TamvoriaCloudService::deleteBackup(QString backupId) {
    bool deleted = false;
    try {
        QFuture<void> initializing = _credentials.initialize();
        co_await initializing;
        QFuture<void> deleting = _credentials.apiClient().deleteBackup(backupId);
        co_await deleting;
        deleted = true;
    } catch (const std::exception& e) {
        AppLogger::e(QStringLiteral("Cloud: deleting a backup failed"), e);
    }
    co_return deleted;
}

// A file that is already gone is no failure. A removal that fails is thrown and caught inside this
// function, so that it is logged in the same place as other errors and the caller is never
// interrupted by cleaning up.
void TamvoriaCloudService::_deleteQuietly(const QString& path) {
    try {
        if (QFileInfo::exists(path) && !QFile::remove(path))
            throw FileAccessError(QStringLiteral("Cannot remove %1").arg(path), path);
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Cloud: could not delete temp file ") + path, e);
    }
}

// There is no handler here: without a link there is nothing useful to return, so the caller has to
// be ready for an exception from its await.
QFuture<QString> TamvoriaCloudService::dashboardLink() {
    QFuture<void> initializing = _credentials.initialize();
    co_await initializing;
    QFuture<QString> asking = _credentials.apiClient().createDashboardLink();
    co_return co_await asking;
}

// Passes errors on in the same way as dashboardLink, and also makes sure the credentials are
// loaded before the request is sent.
QFuture<QString> TamvoriaCloudService::viewerPairingCode() {
    QFuture<void> initializing = _credentials.initialize();
    co_await initializing;
    QFuture<QString> asking = _credentials.apiClient().createViewerPairingCode();
    co_return co_await asking;
}

// Reads the time that pushBackup stores on success and forgetAccount removes. It tells of uploads
// made with these preferences, not of the backups the service lists, so another device's upload
// does not show here.
std::optional<QDateTime> TamvoriaCloudService::lastBackupTime() const {
    return preferenceMillis(_prefs, QString::fromLatin1(backup_keys::cloudLastBackupTime));
}

} // namespace tamvoria
