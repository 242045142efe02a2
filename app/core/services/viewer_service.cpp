// Pairing, refreshing and unlinking a viewer device. The downloaded backup is
// decrypted on a worker, written into a private folder and installed there
// through the backup service; the folder goes away in every case.
#include "core/services/viewer_service.h"

#include "core/platform/preference_store.h"
#include "core/platform/secure_store.h"
#include "core/services/backup_encryption_service.h"
#include "core/services/backup_service.h"
#include "core/services/cloud_api_client.h"
#include "core/services/cloud_secrets.h"
#include "core/services/cloud_temp_files.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "core/utils/private_temp_folder.h"

#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

namespace viewer_service_detail {

using Json = nlohmann::ordered_json;

// A missing field, a null and a number all raise the same error, so callers get text or an
// exception. An empty string still passes.
QString requiredText(const Json& object, const char* field) {
    const auto it = object.find(field);
    if (it == object.end() || !it->is_string())
        throw CloudResponseError(
            QStringLiteral("The latest backup has no text field \"%1\"").arg(QLatin1String(field)));
    return QString::fromStdString(it->get<std::string>());
}

// The latest backup's "size_bytes" when the service lists it.
std::optional<qint64> listedSize(const Json& latest) {
    // Unlike the id and time, the size is optional: an absent field, a quoted "2048" or a fraction
    // such as 2048.0 gives none, and the download then goes ahead without a listed size.
    const auto it = latest.find("size_bytes");
    if (it == latest.end() || !it->is_number_integer())
        return std::nullopt;
    return it->get<qint64>();
}

// Writes the backup into a private folder and restores it over the live file.
void installBackup(BackupService& backups, const QString& backupId, const QByteArray& plain) {
    // Declared before everything that uses the path, so the folder outlives both inspect and
    // restore and is removed even when one of them throws.
    PrivateTempFolder folder;
    // The id is text from the service, so it passes through safeFileNamePart before it becomes
    // part of a path.
    const QString path = folder.filePath(QStringLiteral("tamvoria_viewer_") + safeFileNamePart(backupId) +
                                         QStringLiteral(".tamvoria"));
    writePrivateFile(path, plain);
    // Inspecting comes first: if it throws, restore is never reached and the live database stays
    // as it was.
    const BackupInfo info = BackupService::inspect(path);
    backups.restore(info, RestoreOptions{.keepSafetyCopy = false});
}

} // namespace viewer_service_detail

QString toString(ViewerRefresh value) {
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added value. The empty string below is reached only by a number outside the enum.
    switch (value) {
    case ViewerRefresh::updated:
        return QStringLiteral("ViewerRefresh.updated");
    case ViewerRefresh::upToDate:
        return QStringLiteral("ViewerRefresh.upToDate");
    case ViewerRefresh::noBackup:
        return QStringLiteral("ViewerRefresh.noBackup");
    case ViewerRefresh::failed:
        return QStringLiteral("ViewerRefresh.failed");
    }
    return {};
}

QString ViewerService::notLinkedMessage() {
    return QStringLiteral("الجوال غير مربوط بمحل");
}

QString ViewerService::refreshFailedMessage() {
    return QStringLiteral("تعذر تحديث البيانات. تحقق من الإنترنت.");
}

// Both stores are kept by reference and must outlive the service.
ViewerService::ViewerService(SecureStore& secrets, PreferenceStore& prefs, ClientFactory clientFactory)
    : _secrets(secrets), _prefs(prefs), _clientFactory(std::move(clientFactory)) {
    // Calling an empty std::function throws, so the default is filled in once here and pair and
    // refresh can call the factory unchecked.
    if (!_clientFactory)
        _clientFactory = [] { return std::make_unique<CloudApiClient>(); };
}

ViewerService::~ViewerService() = default;

ViewerService& ViewerService::instance() {
    static ViewerService service(deviceSecureStore(), devicePreferences());
    return service;
}

// A stored value of the wrong type counts as not being a viewer, so this getter does not pass
// PreferenceTypeError on to the caller.
bool ViewerService::isViewer() const {
    if (!_initialized)
        return false;
    try {
        return _prefs.getBool(QString::fromLatin1(viewer_keys::mode)).value_or(false);
    } catch (const PreferenceTypeError&) {
        return false;
    }
}

std::optional<QString> ViewerService::shopName() const {
    if (!_initialized)
        return std::nullopt;
    try {
        return _prefs.getString(QString::fromLatin1(viewer_keys::shopName));
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

std::optional<QDateTime> ViewerService::dataFrom() const {
    if (!_initialized)
        return std::nullopt;
    try {
        const auto stored = _prefs.getString(QString::fromLatin1(viewer_keys::backupAt));
        if (!stored)
            return std::nullopt;
        // The stored text keeps the zone the service sent, and the conversion happens on reading:
        // 09:00 UTC shows as 12:00 on a device at UTC+3.
        const auto parsed = parseCloudTime(*stored);
        if (!parsed)
            return std::nullopt;
        return parsed->toLocalTime();
    } catch (const PreferenceTypeError&) {
        return std::nullopt;
    }
}

// Uses the same key and the same two stores as _writeToken, so the two must change together or
// refresh will not find what pair stored.
QFuture<std::optional<QString>> ViewerService::_readToken() {
    return loadSecret(_secrets, _prefs, QString::fromLatin1(viewer_keys::token));
}

QFuture<bool> ViewerService::_writeToken(QString token) {
    return storeSecret(_secrets, _prefs, QString::fromLatin1(viewer_keys::token), std::move(token));
}

QFuture<void> ViewerService::pair(QString code) {
    initialize();
    // Spaces are trimmed first so that the prefix is seen at the start: " QZV1:4821 " becomes
    // "QZV1:4821", then "4821" once its five characters are cut. The match is case-sensitive.
    QString trimmed = code.trimmed();
    if (trimmed.startsWith(QStringLiteral("QZV1:")))
        trimmed = trimmed.mid(5);
    const std::unique_ptr<CloudApiClient> client = _clientFactory();
    // The pairing request goes out without a token, since the token is what its answer brings.
    client->setToken(std::nullopt);
    QFuture<ViewerPairing> pairing = client->pairViewer(trimmed);
    const ViewerPairing paired = co_await pairing;
    QFuture<bool> storing = _writeToken(paired.token);
    co_await storing;
    // Written after the request has been awaited, so an exception from it leaves the mode as it
    // was.
    _prefs.setBool(QString::fromLatin1(viewer_keys::mode), true);
    if (paired.shopName)
        _prefs.setString(QString::fromLatin1(viewer_keys::shopName), *paired.shopName);
}

// The backup service is used after several suspensions and on a worker thread, so the caller must
// keep it alive until the returned future finishes.
QFuture<ViewerRefresh> ViewerService::refresh(BackupService& backupService, bool force) {
    initialize();
    // Cleared before any work, so updated, upToDate and noBackup all end with no error text, and
    // only the failure paths set one.
    _lastError.reset();
    QFuture<std::optional<QString>> reading = _readToken();
    const std::optional<QString> token = co_await reading;
    if (!token) {
        _lastError = notLinkedMessage();
        co_return ViewerRefresh::failed;
    }
    const std::unique_ptr<CloudApiClient> client = _clientFactory();
    client->setToken(token);
    try {
        QFuture<std::optional<nlohmann::ordered_json>> asking = client->getViewerLatest();
        const std::optional<nlohmann::ordered_json> latest = co_await asking;
        // A shop without a backup is an ordinary outcome, so no error text is set.
        if (!latest)
            co_return ViewerRefresh::noBackup;
        const QString id = viewer_service_detail::requiredText(*latest, "id");
        const QString createdAt = viewer_service_detail::requiredText(*latest, "created_at");
        // With "b7" stored and "b7" listed, the refresh ends here without downloading or asking
        // for the key. When no id is stored the comparison is false, so a first refresh goes on.
        // force skips the check.
        if (!force && _prefs.getString(QString::fromLatin1(viewer_keys::backupId)) == id)
            co_return ViewerRefresh::upToDate;
        // Declared outside the block because the bytes are needed for decryption after the
        // downloaded file object has gone.
        QByteArray encrypted;
        {
            // The encrypted file goes as soon as its bytes are read.
            QFuture<DownloadedFile> downloading =
                client->downloadViewerBackup(id, viewer_service_detail::listedSize(*latest));
            const DownloadedFile downloaded = co_await downloading;
            // The worker gets its own copy of the path, while the file object stays in scope until
            // the read has been awaited.
            QFuture<QByteArray> reading =
                QtConcurrent::run([path = downloaded.path] { return DownloadedFile::readFile(path); });
            encrypted = co_await reading;
        }
        QFuture<QString> keyAsked = client->getViewerKey();
        const QString key = co_await keyAsked;
        QFuture<QByteArray> decrypting = BackupEncryptionService::decryptInBackground(encrypted, key);
        const QByteArray plain = co_await decrypting;
        // The worker captures this pointer but copies of the id and the bytes.
        BackupService* backups = &backupService;
        QFuture<void> installing = QtConcurrent::run(
            [backups, id, plain] { viewer_service_detail::installBackup(*backups, id, plain); });
        co_await installing;
        // Recorded only after the install has finished. If "b7" is stored and installing "b8"
        // throws, "b7" stays, so the next refresh tries "b8" again instead of answering upToDate.
        _prefs.setString(QString::fromLatin1(viewer_keys::backupId), id);
        // Kept as the service sent it. Text that is not a valid time does not fail the refresh;
        // dataFrom just gives none.
        _prefs.setString(QString::fromLatin1(viewer_keys::backupAt), createdAt);
        co_return ViewerRefresh::updated;
    } catch (const CloudApiException& e) {
        _lastError = e.message();
    } catch (const EncryptedBackupFormatError& e) {
        _lastError = e.message();
    } catch (const BackupFormatError& e) {
        _lastError = e.message();
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Viewer: refresh failed"), e);
        _lastError = refreshFailedMessage();
    }
    co_return ViewerRefresh::failed;
}

QFuture<void> ViewerService::leave() {
    initialize();
    // The preferences are cleared before the first suspension, so isViewer is already false while
    // the secure store is still working.
    for (const char* key :
         {viewer_keys::mode, viewer_keys::shopName, viewer_keys::backupAt, viewer_keys::backupId})
        _prefs.remove(QString::fromLatin1(key));
    try {
        QFuture<void> removing = _secrets.remove(QString::fromLatin1(viewer_keys::token));
        co_await removing;
    } catch (const std::exception&) {
        // an unreachable store keeps the token, but viewer mode is off all the same
    }
    // The token helpers are handed the preferences as well as the secure store, so the key is
    // cleared in both places, even when the secure store threw.
    _prefs.remove(QString::fromLatin1(viewer_keys::token));
}

} // namespace tamvoria
