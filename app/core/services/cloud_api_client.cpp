// The wire protocol of the cloud service: requests, headers, the multipart
// upload, the time-out over a whole exchange, and how an answer becomes a
// result or a CloudApiException. Everything runs on the UI thread's event loop.
#include "core/services/cloud_api_client.h"
#include "core/bounded_json.h"

#include "core/utils/future_coro.h"

#include "core/utils/private_temp_folder.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tamvoria {

namespace cloud_api_detail {

using Json = nlohmann::ordered_json;

// The most of an answer that waits in memory to be taken in (or refused).
constexpr qint64 kReadBufferBytes = 1024LL * 1024;

// The caller's promise, settled once: by the answer, by the time-out, or by
// the request going away unanswered (the network manager was destroyed).
struct PendingRequest {
    QPromise<CloudApiClient::Answer> promise;
    bool settled = false;

    PendingRequest() { promise.start(); }
    ~PendingRequest() {
        if (!settled)
            fail(CloudApiException::unreachable(NetworkError::Kind::Client));
    }
    void fail(const CloudApiException& error) { failWith(std::make_exception_ptr(error)); }
    void failWith(std::exception_ptr error) {
        if (settled)
            return;
        settled = true;
        promise.setException(error);
        promise.finish();
    }
    void answer(CloudApiClient::Answer a) {
        if (settled)
            return;
        settled = true;
        promise.addResult(std::move(a));
        promise.finish();
    }
};

// Errors below the HTTP exchange (sockets, proxies, TLS): whatever status
// arrived before them, the answer is not to be trusted. Qt reports refused
// statuses as errors too (400 as a protocol error, 500 as a server error);
// those carry their status and are answers.
bool isTransportFailure(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return code >= 1 && code <= 199;
}

bool isSocketFailure(QNetworkReply::NetworkError error) {
    const int code = int(error);
    return code >= 1 && code <= 199 && error != QNetworkReply::OperationCanceledError;
}

// Takes an answer's body in as it arrives, never more than its cap: a success
// answer into the file when there is one, anything else into memory.
struct Receiver {
    std::shared_ptr<QFile> file;
    qint64 maxSuccessBytes = CloudApiClient::kMaxAnswerBytes;
    QByteArray body;
    qint64 received = 0;

    static bool isSuccess(QNetworkReply* reply) {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    }
    qint64 cap(QNetworkReply* reply) const {
        return file && isSuccess(reply) ? maxSuccessBytes : CloudApiClient::kMaxAnswerBytes;
    }
    static std::exception_ptr tooLarge(qint64 cap) {
        return std::make_exception_ptr(
            CloudResponseError(QStringLiteral("The answer is larger than the %1 bytes taken").arg(cap)));
    }
    // What the server says it will send; none when it does not say.
    std::exception_ptr checkAnnounced(QNetworkReply* reply) const {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap(reply))
            return tooLarge(cap(reply));
        return nullptr;
    }
    // Takes what has arrived; an error once the cap is passed or the file refuses it.
    std::exception_ptr take(QNetworkReply* reply) {
        const QByteArray chunk = reply->readAll();
        if (chunk.isEmpty())
            return nullptr;
        received += chunk.size();
        if (received > cap(reply))
            return tooLarge(cap(reply));
        if (file && isSuccess(reply)) {
            if (file->write(chunk) != chunk.size())
                return std::make_exception_ptr(FileAccessError(
                    QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()),
                    file->fileName()));
        } else {
            body += chunk;
        }
        return nullptr;
    }
};

Json parseObject(const QString& text, const char* what) {
    Json parsed = parseBoundedJson(text.toStdString());
    if (parsed.is_discarded())
        throw CloudResponseError(
            QStringLiteral("The answer of %1 is not valid JSON").arg(QLatin1String(what)));
    if (!parsed.is_object())
        throw CloudResponseError(
            QStringLiteral("The answer of %1 is not a JSON object").arg(QLatin1String(what)));
    return parsed;
}

QString requireText(const Json& object, const char* field) {
    const auto it = object.find(field);
    if (it == object.end() || !it->is_string())
        throw CloudResponseError(
            QStringLiteral("The answer has no text field \"%1\"").arg(QLatin1String(field)));
    return QString::fromStdString(it->get<std::string>());
}

void refuseUnlessOk(const CloudApiClient::Answer& answer) {
    if (answer.status != 200)
        throw CloudApiException::refused(answer.status,
                                         CloudApiClient::extractError(answer.body, answer.contentType));
}

// The status check, the error text and the JSON of an answer, read on a
// worker: a body of a few megabytes is no work for the UI thread.
QFuture<Json> evaluateInBackground(CloudApiClient::Answer answer, const char* what, bool emptyIsObject) {
    return QtConcurrent::run([answer = std::move(answer), what, emptyIsObject] {
        refuseUnlessOk(answer);
        const QString text = CloudApiClient::decodeBody(answer.body, answer.contentType);
        if (emptyIsObject && (text.isEmpty() || text == QStringLiteral("null")))
            return Json::object();
        return parseObject(text, what);
    });
}

QHttpPart formField(const QString& name, const QByteArray& value) {
    QHttpPart part;
    part.setHeader(QNetworkRequest::ContentDispositionHeader,
                   QStringLiteral("form-data; name=\"%1\"").arg(name));
    part.setBody(value);
    return part;
}

} // namespace cloud_api_detail

using cloud_api_detail::Json;

// ---- CloudApiException ---------------------------------------------------------

CloudApiException::CloudApiException(int status, const QString& message, Kind kind)
    : NetworkError(kind, message), _status(status) {}

CloudApiException CloudApiException::refused(int status, const QString& message) {
    return CloudApiException(status, message, Kind::Http);
}

CloudApiException CloudApiException::timedOut() {
    return CloudApiException(0, timeoutMessage(), Kind::Timeout);
}

CloudApiException CloudApiException::unreachable(Kind kind) {
    return CloudApiException(0, unreachableMessage(), kind);
}

QString CloudApiException::toString() const {
    return QStringLiteral("CloudApiException(%1): %2").arg(_status).arg(message());
}

QString CloudApiException::timeoutMessage() {
    return QStringLiteral("انتهت مهلة الاتصال بالسيرفر");
}

QString CloudApiException::unreachableMessage() {
    return QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت.");
}

// ---- helpers ---------------------------------------------------------------------

QByteArray DownloadedFile::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileAccessError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()), path);
    return file.readAll();
}

QString CloudApiClient::pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QString CloudApiClient::decodeBody(const QByteArray& body, const QString& contentType) {
    const QStringList parts = contentType.split(u';');
    const QString mediaType = parts.value(0).trimmed().toLower();
    std::optional<QString> charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString param = parts[i].trimmed();
        if (param.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive)) {
            QString name = param.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2);
            charset = name;
        }
    }
    if (charset) {
        QStringDecoder decoder(charset->toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(body);
        return QString::fromLatin1(body);
    }
    if (mediaType == QStringLiteral("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

QString CloudApiClient::extractError(const QByteArray& body, const QString& contentType) {
    const QString text = decodeBody(body, contentType);
    const Json parsed = parseBoundedJson(text.toStdString());
    if (parsed.is_discarded() || !parsed.is_object())
        return text;
    const auto it = parsed.find("detail");
    if (it == parsed.end() || it->is_null())
        return QStringLiteral("Unknown error");
    if (it->is_string())
        return QString::fromStdString(it->get<std::string>());
    return text;
}

// ---- the client ------------------------------------------------------------------

CloudApiClient::CloudApiClient(CloudApiSettings settings) : _settings(std::move(settings)) {
    if (_settings.network) {
        _network = _settings.network;
    } else {
        _ownNetwork = std::make_unique<QNetworkAccessManager>();
        _network = _ownNetwork.get();
    }
}

CloudApiClient::~CloudApiClient() = default;

QNetworkRequest CloudApiClient::request(const QString& path, bool jsonHeaders) const {
    QNetworkRequest req(QUrl(_settings.baseUrl + path));
    // A redirect would carry the bearer token to whatever address it names,
    // and only a 200 counts anyway: it is answered like any other status.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (QSslSocket::supportsSsl()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        req.setSslConfiguration(tls);
    }
    if (_token && !_token->isEmpty())
        req.setRawHeader("Authorization", "Bearer " + _token->toUtf8());
    if (jsonHeaders)
        req.setRawHeader("Content-Type", "application/json");
    // A body of known length goes out as it is, without a copy first; the
    // request then starts on the event loop's next turn (see send()).
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    return req;
}

QFuture<CloudApiClient::Answer> CloudApiClient::send(QNetworkRequest req, QByteArray verb, QByteArray body,
                                                     QHttpMultiPart* multipart,
                                                     std::chrono::milliseconds timeout,
                                                     std::shared_ptr<QFile> file, qint64 maxBytes) {
    auto pending = std::make_shared<cloud_api_detail::PendingRequest>();
    auto receiver = std::make_shared<cloud_api_detail::Receiver>();
    receiver->file = std::move(file);
    receiver->maxSuccessBytes = maxBytes;
    QFuture<Answer> future = pending->promise.future();

    QNetworkReply* reply = multipart       ? _network->post(req, multipart)
                           : body.isNull() ? _network->sendCustomRequest(req, verb)
                                           : _network->sendCustomRequest(req, verb, body);
    if (multipart)
        multipart->setParent(reply);
    // Without a bound Qt's HTTP thread takes in whatever the peer sends and
    // queues it for this thread, which hears of it only once the queue runs
    // dry: a chunked answer that never ends would fill the memory before the
    // cap below is ever checked. With one, reading waits for this side.
    reply->setReadBufferSize(cloud_api_detail::kReadBufferBytes);
    // Qt passes the bound on only to a request that has already gone to its
    // HTTP thread, and a request with a body goes there on the event loop's
    // next turn: the bound is passed on again right after it, before any
    // answer can be read (once the answer flows, that thread reads on without
    // turning to its queue).
    QMetaObject::invokeMethod(
        reply, [reply] { reply->setReadBufferSize(cloud_api_detail::kReadBufferBytes); }, Qt::QueuedConnection);

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [pending, reply] {
        pending->fail(CloudApiException::timedOut());
        reply->abort();
    });
    // An answer over its cap is refused as soon as that is known; the rest is never read.
    const auto refuse = [pending, reply](std::exception_ptr error) {
        pending->failWith(error);
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [receiver, reply, refuse] {
        if (auto error = receiver->checkAnnounced(reply))
            refuse(error);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [receiver, reply, refuse] {
        if (auto error = receiver->take(reply))
            refuse(error);
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, receiver, reply] {
        reply->deleteLater();
        if (pending->settled)
            return;
        const QNetworkReply::NetworkError error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (cloud_api_detail::isTransportFailure(error) || !status.isValid()) {
            pending->fail(CloudApiException::unreachable(cloud_api_detail::isSocketFailure(error)
                                                             ? NetworkError::Kind::Connection
                                                             : NetworkError::Kind::Client));
            return;
        }
        if (auto tooMuch = receiver->take(reply)) {
            pending->failWith(tooMuch);
            return;
        }
        if (receiver->file && !receiver->file->flush()) {
            pending->failWith(std::make_exception_ptr(
                FileAccessError(QStringLiteral("Cannot write %1").arg(receiver->file->fileName()),
                                receiver->file->fileName())));
            return;
        }
        pending->answer(Answer{.status = status.toInt(),
                               .body = std::move(receiver->body),
                               .contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString()});
    });
    timer->start(timeout);
    return future;
}

QFuture<Json> CloudApiClient::_get(QString path) {
    QFuture<Answer> sent = send(request(path, true), "GET", QByteArray(), nullptr, _settings.requestTimeout);
    const Answer answer = co_await sent;
    QFuture<Json> reading = cloud_api_detail::evaluateInBackground(answer, "GET", /*emptyIsObject=*/true);
    co_return co_await reading;
}

QFuture<Json> CloudApiClient::_post(QString path, std::optional<Json> body) {
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    QFuture<Answer> sent = send(request(path, true), "POST", payload, nullptr, _settings.requestTimeout);
    const Answer answer = co_await sent;
    QFuture<Json> reading = cloud_api_detail::evaluateInBackground(answer, "POST", /*emptyIsObject=*/false);
    co_return co_await reading;
}

QFuture<void> CloudApiClient::_delete(QString path) {
    QFuture<Answer> sent =
        send(request(path, true), "DELETE", QByteArray(), nullptr, _settings.requestTimeout);
    const Answer answer = co_await sent;
    QFuture<void> checking = QtConcurrent::run([answer] { cloud_api_detail::refuseUnlessOk(answer); });
    co_await checking;
}

qint64 CloudApiClient::downloadCap(std::optional<qint64> listedSize) {
    if (!listedSize || *listedSize < 0)
        return kMaxUnlistedDownloadBytes;
    return std::min(*listedSize, kMaxUnlistedDownloadBytes) + kDownloadMarginBytes;
}

QFuture<DownloadedFile> CloudApiClient::download(QString path, std::optional<qint64> listedSize) {
    DownloadedFile downloaded{.folder = std::make_shared<PrivateTempFolder>()};
    downloaded.path = downloaded.folder->createEmptyFile(QStringLiteral("download.enc"));
    auto file = std::make_shared<QFile>(downloaded.path);
    if (!file->open(QIODevice::WriteOnly))
        throw FileAccessError(QStringLiteral("Cannot write %1: %2").arg(downloaded.path, file->errorString()),
                              downloaded.path);
    QFuture<Answer> sent = send(request(path, false), "GET", QByteArray(), nullptr, _settings.transferTimeout,
                                file, downloadCap(listedSize));
    // Closed on every way out: an open file would keep its folder from going on some systems.
    Answer answer;
    try {
        answer = co_await sent;
    } catch (...) {
        file->close();
        throw;
    }
    downloaded.size = file->size();
    file->close();
    QFuture<void> checking = QtConcurrent::run([answer] { cloud_api_detail::refuseUnlessOk(answer); });
    co_await checking;
    co_return downloaded;
}

QFuture<QString> CloudApiClient::textField(QFuture<Json> answer, const char* field) {
    const Json object = co_await answer;
    co_return cloud_api_detail::requireText(object, field);
}

QFuture<Json> CloudApiClient::pushSync(std::optional<Json> summary, PushSyncPayload payload) {
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    if (payload.backupData) {
        form->append(cloud_api_detail::formField(QStringLiteral("schema_version"),
                                                 QByteArray::number(payload.schemaVersion)));
        form->append(cloud_api_detail::formField(QStringLiteral("checksum"), payload.checksum.toUtf8()));
    }
    if (summary)
        form->append(cloud_api_detail::formField(QStringLiteral("summary_json"),
                                                 QByteArray::fromStdString(summary->dump())));
    if (payload.backupData) {
        QHttpPart file;
        file.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"backup_file\"; filename=\"backup.enc\""));
        file.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        file.setBody(*payload.backupData);
        form->append(file);
    }
    const auto timeout = payload.backupData ? _settings.transferTimeout : _settings.requestTimeout;
    QFuture<Answer> sent =
        send(request(QStringLiteral("/sync/push"), false), "POST", QByteArray(), form, timeout);
    const Answer answer = co_await sent;
    QFuture<Json> reading = cloud_api_detail::evaluateInBackground(answer, "POST", /*emptyIsObject=*/false);
    co_return co_await reading;
}

QFuture<Json> CloudApiClient::listBackups() {
    return _get(QStringLiteral("/backups/"));
}

QFuture<DownloadedFile> CloudApiClient::downloadBackup(QString id, std::optional<qint64> listedSize) {
    return download(QStringLiteral("/backups/") + pathSegment(id), listedSize);
}

QFuture<void> CloudApiClient::deleteBackup(QString id) {
    return _delete(QStringLiteral("/backups/") + pathSegment(id));
}

QFuture<QString> CloudApiClient::getBackupKey() {
    return textField(_get(QStringLiteral("/backups/key")), "key");
}

QFuture<QString> CloudApiClient::createDashboardLink() {
    return textField(_post(QStringLiteral("/web/dashboard-link")), "url");
}

QFuture<QString> CloudApiClient::createViewerPairingCode() {
    return textField(_post(QStringLiteral("/viewer/pairing-code")), "code");
}

QFuture<ViewerPairing> CloudApiClient::pairViewer(QString code) {
    Json body = Json::object();
    body["code"] = code.toStdString();
    QFuture<Json> posted = _post(QStringLiteral("/viewer/pair"), std::move(body));
    const Json answer = co_await posted;
    ViewerPairing pairing{.shopName = std::nullopt,
                          .token = cloud_api_detail::requireText(answer, "viewer_token")};
    const auto name = answer.find("device_name");
    if (name != answer.end() && !name->is_null()) {
        if (!name->is_string())
            throw CloudResponseError(QStringLiteral("The answer's \"device_name\" is not text"));
        pairing.shopName = QString::fromStdString(name->get<std::string>());
    }
    co_return pairing;
}

QFuture<std::optional<Json>> CloudApiClient::getViewerLatest() {
    QFuture<Json> got = _get(QStringLiteral("/viewer/latest"));
    const Json answer = co_await got;
    const auto backup = answer.find("backup");
    if (backup == answer.end() || backup->is_null())
        co_return std::optional<Json>();
    if (!backup->is_object())
        throw CloudResponseError(QStringLiteral("The answer's \"backup\" is not an object"));
    co_return std::optional<Json>(*backup);
}

QFuture<DownloadedFile> CloudApiClient::downloadViewerBackup(QString id, std::optional<qint64> listedSize) {
    return download(QStringLiteral("/viewer/backups/") + pathSegment(id), listedSize);
}

QFuture<QString> CloudApiClient::getViewerKey() {
    return textField(_get(QStringLiteral("/viewer/key")), "key");
}

} // namespace tamvoria
