// The wire protocol of the cloud service: requests, headers, the multipart
// upload, the time-out over a whole exchange, and how an answer becomes a
// result or a CloudApiException. Everything runs on the UI thread's event loop.
#include "core/services/cloud_api_client.h"

#include "core/utils/future_coro.h"

#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>

namespace tamvoria {

namespace cloud_api_detail {

using Json = nlohmann::ordered_json;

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
    void fail(const CloudApiException& error) {
        if (settled)
            return;
        settled = true;
        promise.setException(std::make_exception_ptr(error));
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

Json parseObject(const QString& text, const char* what) {
    Json parsed = Json::parse(text.toStdString(), nullptr, false);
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
    const Json parsed = Json::parse(text.toStdString(), nullptr, false);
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
    return req;
}

QFuture<CloudApiClient::Answer> CloudApiClient::send(QNetworkRequest req, QByteArray verb, QByteArray body,
                                                     QHttpMultiPart* multipart,
                                                     std::chrono::milliseconds timeout) {
    auto pending = std::make_shared<cloud_api_detail::PendingRequest>();
    QFuture<Answer> future = pending->promise.future();

    QNetworkReply* reply = multipart       ? _network->post(req, multipart)
                           : body.isNull() ? _network->sendCustomRequest(req, verb)
                                           : _network->sendCustomRequest(req, verb, body);
    if (multipart)
        multipart->setParent(reply);

    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [pending, reply] {
        pending->fail(CloudApiException::timedOut());
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [pending, reply] {
        reply->deleteLater();
        const QNetworkReply::NetworkError error = reply->error();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        if (cloud_api_detail::isTransportFailure(error) || !status.isValid()) {
            pending->fail(CloudApiException::unreachable(cloud_api_detail::isSocketFailure(error)
                                                             ? NetworkError::Kind::Connection
                                                             : NetworkError::Kind::Client));
            return;
        }
        pending->answer(Answer{.status = status.toInt(),
                               .body = reply->readAll(),
                               .contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString()});
    });
    timer->start(timeout);
    return future;
}

QFuture<Json> CloudApiClient::_get(QString path) {
    QFuture<Answer> sent = send(request(path, true), "GET", QByteArray(), nullptr, _settings.requestTimeout);
    const Answer answer = co_await sent;
    cloud_api_detail::refuseUnlessOk(answer);
    const QString text = decodeBody(answer.body, answer.contentType);
    if (text.isEmpty() || text == QStringLiteral("null"))
        co_return Json::object();
    co_return cloud_api_detail::parseObject(text, "GET");
}

QFuture<Json> CloudApiClient::_post(QString path, std::optional<Json> body) {
    const QByteArray payload = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
    QFuture<Answer> sent = send(request(path, true), "POST", payload, nullptr, _settings.requestTimeout);
    const Answer answer = co_await sent;
    cloud_api_detail::refuseUnlessOk(answer);
    co_return cloud_api_detail::parseObject(decodeBody(answer.body, answer.contentType), "POST");
}

QFuture<void> CloudApiClient::_delete(QString path) {
    QFuture<Answer> sent =
        send(request(path, true), "DELETE", QByteArray(), nullptr, _settings.requestTimeout);
    const Answer answer = co_await sent;
    cloud_api_detail::refuseUnlessOk(answer);
}

QFuture<QByteArray> CloudApiClient::download(QString path) {
    QFuture<Answer> sent =
        send(request(path, false), "GET", QByteArray(), nullptr, _settings.transferTimeout);
    const Answer answer = co_await sent;
    cloud_api_detail::refuseUnlessOk(answer);
    co_return answer.body;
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
    cloud_api_detail::refuseUnlessOk(answer);
    co_return cloud_api_detail::parseObject(decodeBody(answer.body, answer.contentType), "POST");
}

QFuture<Json> CloudApiClient::listBackups() {
    return _get(QStringLiteral("/backups/"));
}

QFuture<QByteArray> CloudApiClient::downloadBackup(QString id) {
    return download(QStringLiteral("/backups/") + pathSegment(id));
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

QFuture<QByteArray> CloudApiClient::downloadViewerBackup(QString id) {
    return download(QStringLiteral("/viewer/backups/") + pathSegment(id));
}

QFuture<QString> CloudApiClient::getViewerKey() {
    return textField(_get(QStringLiteral("/viewer/key")), "key");
}

} // namespace tamvoria
