// The wire protocol of the cloud service: requests, headers, the multipart
// upload, the time-out over a whole exchange, and how an answer becomes a
// result or a CloudApiException. Everything runs on the UI thread's event loop.
#include "core/services/cloud_api_client.h"
#include "core/bounded_json.h"

#include "core/utils/future_coro.h"

#include "core/utils/private_temp_folder.h"

#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tamvoria {

namespace cloud_api_detail {

using Json = nlohmann::ordered_json;

// The caller's promise, settled once: by the answer, by the time-out, or by
// the request going away unanswered (the client was destroyed).
struct PendingRequest {
    QPromise<CloudApiClient::Answer> promise;
    // Set by whichever outcome comes first; later ones are ignored, since a promise can be
    // finished only once.
    bool settled = false;

    PendingRequest() { promise.start(); }
    // Runs when the last holder lets go: the exchange's handlers and the timer's slot share this
    // object. Without the failure here, a coroutine awaiting the future would get no
    // CloudApiException to tell it that the request was dropped.
    ~PendingRequest() {
        if (!settled)
            fail(CloudApiException::unreachable(NetworkError::Kind::Client));
    }
    void fail(const CloudApiException& error) { failWith(std::make_exception_ptr(error)); }
    void failWith(std::exception_ptr error) {
        if (settled)
            return;
        // Marked before the promise is finished, because finish() can run the waiting code at
        // once, and that code may lead back here.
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

// Takes an answer in as it arrives, never more than its cap: a success answer
// into the file when there is one, anything else into memory.
struct Receiver {
    std::shared_ptr<QFile> file;
    // Applies only to a success answer written into the file; everything kept in memory stays
    // under kMaxAnswerBytes.
    qint64 maxSuccessBytes = CloudApiClient::kMaxAnswerBytes;
    int status = 0;
    QString contentType;
    QByteArray body;
    qint64 received = 0;
    std::exception_ptr refusal; // why reading stopped early

    // Only status 200 goes to the file. A 404 on a download is collected in memory instead, where
    // extractError() can read its text, and the file stays empty.
    bool intoFile() const { return file && status == 200; }
    qint64 cap() const { return intoFile() ? maxSuccessBytes : CloudApiClient::kMaxAnswerBytes; }
    // Keeps the reason and returns false, which begin() and take() pass on to stop the exchange.
    // The end handler in send() then raises this reason for HttpExchange::End::Stopped.
    bool refuse(std::exception_ptr error) {
        refusal = std::move(error);
        return false;
    }
    bool refuseAsTooLarge() {
        return refuse(std::make_exception_ptr(
            CloudResponseError(QStringLiteral("The answer is larger than the %1 bytes taken").arg(cap()))));
    }
    // The head: its status, and what the server says it will send.
    bool begin(const HttpAnswerHead& head) {
        // Must be set before cap() is asked below, since the status decides which of the two
        // limits holds.
        status = head.status;
        contentType = QString::fromLatin1(head.header("content-type").value_or(QByteArray()));
        // A proxy on the way asks for credentials this client has none to
        // give: the service was never reached, and its body is not read.
        if (status == 407)
            return refuse(
                std::make_exception_ptr(CloudApiException::unreachable(NetworkError::Kind::Connection)));
        // An announced length above the cap is refused before a byte of the body is taken. A
        // missing length is accepted, because take() counts what really arrives.
        const std::optional<qint64> announced = head.contentLength();
        if (announced && *announced > cap())
            return refuseAsTooLarge();
        return true;
    }
    // Takes the next bytes of the body; stops once the cap would be passed or the file refuses them.
    bool take(QByteArrayView bytes) {
        // Checked before the piece is stored, so neither memory nor file goes past the cap. With a
        // cap of 100 and 90 received, a piece of 10 is taken and a piece of 11 is refused whole.
        if (received + bytes.size() > cap())
            return refuseAsTooLarge();
        received += bytes.size();
        if (!intoFile()) {
            body.append(bytes);
            return true;
        }
        if (file->write(bytes.data(), bytes.size()) != bytes.size())
            return refuse(std::make_exception_ptr(
                FileAccessError(QStringLiteral("Cannot write %1: %2").arg(file->fileName(), file->errorString()),
                                file->fileName())));
        return true;
    }
};

// Turns both kinds of bad answer, broken JSON and JSON that is not an object, into
// CloudResponseError. The `what` text only names the request in the message.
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

// A missing field, a null and a number are all refused alike; an empty text passes.
QString requireText(const Json& object, const char* field) {
    const auto it = object.find(field);
    if (it == object.end() || !it->is_string())
        throw CloudResponseError(
            QStringLiteral("The answer has no text field \"%1\"").arg(QLatin1String(field)));
    return QString::fromStdString(it->get<std::string>());
}

// Exactly 200 counts as success. Any other status, 201 and 204 included, is raised with the text
// extractError() finds in the body.
void refuseUnlessOk(const CloudApiClient::Answer& answer) {
    if (answer.status != 200)
        throw CloudApiException::refused(answer.status,
                                         CloudApiClient::extractError(answer.body, answer.contentType));
}

// The status check, the error text and the JSON of an answer, read on a
// worker: a body of a few megabytes is no work for the UI thread.
QFuture<Json> evaluateInBackground(CloudApiClient::Answer answer, const char* what, bool emptyIsObject) {
    // The worker owns its copy of the answer, but `what` is captured as a bare pointer and must
    // outlive it; the callers pass string literals. What is thrown in here travels in the returned
    // future and comes out where that is awaited.
    return QtConcurrent::run([answer = std::move(answer), what, emptyIsObject] {
        refuseUnlessOk(answer);
        const QString text = CloudApiClient::decodeBody(answer.body, answer.contentType);
        // For a GET, an empty body or a bare null stands for "nothing there" and becomes {}.
        // getViewerLatest() then finds no "backup" in it and returns none instead of raising.
        if (emptyIsObject && (text.isEmpty() || text == QStringLiteral("null")))
            return Json::object();
        return parseObject(text, what);
    });
}

// A multipart form as the pieces of a request body: each part's boundary and
// headers, then its body as it is (a backup is not copied into the form).
class MultipartForm {
  public:
    // Four 32-bit random numbers, each padded to 8 hex digits (42 becomes "0000002a"), give 32
    // digits behind a 14-character prefix: 46 characters, within the 70 that multipart allows. The
    // random part keeps the boundary from turning up inside a part's data, which is not searched
    // for it.
    MultipartForm() {
        for (int i = 0; i < 4; ++i)
            _boundary += QByteArray::number(QRandomGenerator::global()->generate(), 16).rightJustified(8, '0');
        _boundary.prepend("tamvoria-form-");
    }
    void field(const QByteArray& name, QByteArray value) {
        part("Content-Disposition: form-data; name=\"" + name + "\"\r\n", std::move(value));
    }
    void file(const QByteArray& name, const QByteArray& fileName, const QByteArray& type, QByteArray value) {
        part("Content-Disposition: form-data; name=\"" + name + "\"; filename=\"" + fileName +
                 "\"\r\nContent-Type: " + type + "\r\n",
             std::move(value));
    }
    QByteArray contentType() const { return "multipart/form-data; boundary=" + _boundary; }
    // Adds the closing boundary, marked by its trailing "--", and moves the pieces out. Call it
    // once, after the last part; the form holds no parts afterwards, though contentType() still
    // answers.
    std::vector<QByteArray> finish() {
        _pieces.push_back("--" + _boundary + "--\r\n");
        return std::move(_pieces);
    }

  private:
    void part(const QByteArray& headers, QByteArray value) {
        // The headers passed in end with their own line break, so the extra one here makes the
        // empty line that separates headers from body.
        _pieces.push_back("--" + _boundary + "\r\n" + headers + "\r\n");
        _pieces.push_back(std::move(value));
        // This line break belongs to the next boundary, not to the value, so the receiver gets the
        // value's bytes unchanged.
        _pieces.push_back("\r\n");
    }

    QByteArray _boundary;
    std::vector<QByteArray> _pieces;
};

} // namespace cloud_api_detail

using cloud_api_detail::Json;

// ---- CloudApiException ---------------------------------------------------------

CloudApiException::CloudApiException(int status, const QString& message, Kind kind)
    : NetworkError(kind, message), _status(status) {}

CloudApiException CloudApiException::refused(int status, const QString& message) {
    return CloudApiException(status, message, Kind::Http);
}

// Status 0 means that no HTTP status stands behind the error; the kind tells a time-out from a
// failed connection.
CloudApiException CloudApiException::timedOut() {
    return CloudApiException(0, timeoutMessage(), Kind::Timeout);
}

// The kind separates a connection failure from one on the client's side, but the person reads the
// same sentence for both.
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
    // Loads the whole file into memory at once, so the cost grows with the size of the download.
    return file.readAll();
}

// Encodes the slash too, so an id stays a single segment of the path: "a/b" becomes "a%2Fb".
QString CloudApiClient::pathSegment(const QString& id) {
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// A charset named in the content type decides first. Without one, application/json is read as
// UTF-8 and everything else as Latin-1, which maps each byte to a character and so cannot fail.
QString CloudApiClient::decodeBody(const QByteArray& body, const QString& contentType) {
    const QStringList parts = contentType.split(u';');
    const QString mediaType = parts.value(0).trimmed().toLower();
    std::optional<QString> charset;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QString param = parts[i].trimmed();
        if (param.startsWith(QStringLiteral("charset="), Qt::CaseInsensitive)) {
            // The 8 characters skipped are "charset=". Surrounding quotes are then removed, so
            // charset="utf-8" and charset=utf-8 give the same name. If the parameter is repeated,
            // the last one wins.
            QString name = param.mid(8).trimmed();
            if (name.size() >= 2 && name.startsWith(u'"') && name.endsWith(u'"'))
                name = name.mid(1, name.size() - 2);
            charset = name;
        }
    }
    if (charset) {
        QStringDecoder decoder(charset->toLatin1().constData());
        // A charset name that QStringDecoder does not know leaves the decoder invalid, and the
        // body is read as Latin-1 instead.
        if (decoder.isValid())
            return decoder.decode(body);
        return QString::fromLatin1(body);
    }
    if (mediaType == QStringLiteral("application/json"))
        return QString::fromUtf8(body);
    return QString::fromLatin1(body);
}

// Looks for the service's "detail" text. {"detail":"Expired"} gives "Expired", and an object
// without a detail, or with a null one, gives "Unknown error". A detail of another type, such as a
// list, gives the whole body, as does a body that is not a JSON object.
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

CloudApiClient::CloudApiClient(CloudApiSettings settings)
    : _settings(std::move(settings)), _exchanges(std::make_unique<QObject>()) {}

// Destroying _exchanges destroys the exchanges that are its children, and with them the handlers
// holding each PendingRequest. Requests still under way thereby fail with the Client kind.
CloudApiClient::~CloudApiClient() = default;

// The path is joined to the base URL as it stands, so it must start with a slash and have its ids
// already encoded by pathSegment(). Pass false for jsonHeaders when the request has no JSON body
// or brings its own Content-Type.
HttpRequestOut CloudApiClient::request(const QString& path, QByteArray verb, bool jsonHeaders) const {
    HttpRequestOut req{.url = QUrl(_settings.baseUrl + path), .verb = std::move(verb)};
    // What the service has always been sent besides the operation's own headers.
    req.headers.emplace_back("User-Agent", "Mozilla/5.0");
    // Qt names a locale "ar_EG", while the header wants "ar-EG". The result is "ar-EG,en,*" there,
    // "en-US,*" for en_US, and "en,*" for the neutral "C" locale.
    const QString locale = QLocale::system().name().replace(u'_', u'-');
    req.headers.emplace_back("Accept-Language", locale == QStringLiteral("C") ? QByteArray("en,*")
                                                : locale.startsWith(QStringLiteral("en-"))
                                                    ? locale.toLatin1() + ",*"
                                                    : locale.toLatin1() + ",en,*");
    // Without a token the request still goes out, only without this header.
    if (_token && !_token->isEmpty())
        req.headers.emplace_back("Authorization", "Bearer " + _token->toUtf8());
    if (jsonHeaders)
        req.headers.emplace_back("Content-Type", "application/json");
    return req;
}

// Starts one exchange and returns at once. The receiver collects the answer and the pending
// request settles the future; both are shared with the handlers, because they must live on after
// this method has returned. With a file, a 200 body goes there and the Answer's own body stays
// empty.
QFuture<CloudApiClient::Answer> CloudApiClient::send(HttpRequestOut req, std::chrono::milliseconds timeout,
                                                     std::shared_ptr<QFile> file, qint64 maxBytes) {
    auto pending = std::make_shared<cloud_api_detail::PendingRequest>();
    auto receiver = std::make_shared<cloud_api_detail::Receiver>();
    receiver->file = std::move(file);
    receiver->maxSuccessBytes = maxBytes;
    QFuture<Answer> future = pending->promise.future();

    HttpExchange::Handlers handlers{
        .head = [receiver](const HttpAnswerHead& head) { return receiver->begin(head); },
        .body = [receiver](QByteArrayView bytes) { return receiver->take(bytes); },
        .end =
            [pending, receiver](HttpExchange::End end) {
                // Only a whole answer goes on below the switch; the other endings settle the
                // future with an error and return.
                switch (end) {
                case HttpExchange::End::Whole:
                    break;
                case HttpExchange::End::Stopped:
                    pending->failWith(receiver->refusal);
                    return;
                case HttpExchange::End::Connection:
                    pending->fail(CloudApiException::unreachable(NetworkError::Kind::Connection));
                    return;
                case HttpExchange::End::Client:
                    pending->fail(CloudApiException::unreachable(NetworkError::Kind::Client));
                    return;
                }
                // QFile buffers its writes, so a full disk may show up only at this flush. It has
                // to come before the answer is given, since download() then reads the file's size
                // and hands the file on.
                if (receiver->file && !receiver->file->flush()) {
                    pending->failWith(std::make_exception_ptr(
                        FileAccessError(QStringLiteral("Cannot write %1").arg(receiver->file->fileName()),
                                        receiver->file->fileName())));
                    return;
                }
                // An error status is still an answer at this point; refuseUnlessOk() judges it
                // later.
                pending->answer(Answer{.status = receiver->status,
                                       .body = std::move(receiver->body),
                                       .contentType = receiver->contentType});
            },
    };
    auto* exchange = new HttpExchange(std::move(req), std::move(handlers), _exchanges.get());
    // A child of the exchange, so it goes when the exchange goes and cannot fire for one that no
    // longer exists.
    auto* timer = new QTimer(exchange);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, exchange, [pending, exchange] {
        // Failing comes before cancelling: if cancel() reports an ending through the handlers, the
        // request is already settled and the caller still sees a time-out.
        pending->fail(CloudApiException::timedOut());
        exchange->cancel();
    });
    // Started once and not restarted as data arrives, so the limit covers the exchange from start
    // to last byte. A slow but steady transfer is cut off too.
    timer->start(timeout);
    return future;
}

// The path is taken by value because the coroutine outlives the call: after the first co_await, a
// reference to the caller's temporary would dangle.
QFuture<Json> CloudApiClient::_get(QString path) {
    QFuture<Answer> sent = send(request(path, "GET", true), _settings.requestTimeout);
    const Answer answer = co_await sent;
    QFuture<Json> reading = cloud_api_detail::evaluateInBackground(answer, "GET", /*emptyIsObject=*/true);
    co_return co_await reading;
}

QFuture<Json> CloudApiClient::_post(QString path, std::optional<Json> body) {
    HttpRequestOut req = request(path, "POST", true);
    // Without a body the request carries one empty piece, still under the JSON content type.
    req.body = std::vector<QByteArray>{body ? QByteArray::fromStdString(body->dump()) : QByteArray()};
    QFuture<Answer> sent = send(std::move(req), _settings.requestTimeout);
    const Answer answer = co_await sent;
    // Unlike a GET, an empty or null answer is not turned into {} here: parseObject() refuses it.
    QFuture<Json> reading = cloud_api_detail::evaluateInBackground(answer, "POST", /*emptyIsObject=*/false);
    co_return co_await reading;
}

QFuture<void> CloudApiClient::_delete(QString path) {
    QFuture<Answer> sent = send(request(path, "DELETE", true), _settings.requestTimeout);
    const Answer answer = co_await sent;
    // Only the status counts; the body is read just for the error text when the service refuses.
    QFuture<void> checking = QtConcurrent::run([answer] { cloud_api_detail::refuseUnlessOk(answer); });
    co_await checking;
}

// The most bytes a download may bring. A missing or negative listed size gives the general
// maximum. Otherwise the listed size, held to that maximum, gets a margin on top: a size of 1000
// allows 1000 plus kDownloadMarginBytes.
qint64 CloudApiClient::downloadCap(std::optional<qint64> listedSize) {
    if (!listedSize || *listedSize < 0)
        return kMaxUnlistedDownloadBytes;
    return std::min(*listedSize, kMaxUnlistedDownloadBytes) + kDownloadMarginBytes;
}

// Streams the body into a file in a private temporary folder instead of memory. The result shares
// ownership of that folder, so keep the DownloadedFile as long as its path is in use.
QFuture<DownloadedFile> CloudApiClient::download(QString path, std::optional<qint64> listedSize) {
    DownloadedFile downloaded{.folder = std::make_shared<PrivateTempFolder>()};
    downloaded.path = downloaded.folder->createEmptyFile(QStringLiteral("download.enc"));
    auto file = std::make_shared<QFile>(downloaded.path);
    if (!file->open(QIODevice::WriteOnly))
        throw FileAccessError(QStringLiteral("Cannot write %1: %2").arg(downloaded.path, file->errorString()),
                              downloaded.path);
    QFuture<Answer> sent =
        send(request(path, "GET", false), _settings.transferTimeout, file, downloadCap(listedSize));
    // Closed on every way out: an open file would keep its folder from going on some systems.
    Answer answer;
    try {
        answer = co_await sent;
    } catch (...) {
        file->close();
        throw;
    }
    // Complete at this point, because send() flushed the file before it gave the answer. For an
    // error status nothing was written, and the check below raises before this size can reach the
    // caller.
    downloaded.size = file->size();
    file->close();
    QFuture<void> checking = QtConcurrent::run([answer] { cloud_api_detail::refuseUnlessOk(answer); });
    co_await checking;
    co_return downloaded;
}

// Owns the future it waits on, so a request can be passed in directly. A failure of that request
// comes out of the co_await and reaches this method's caller as it is.
QFuture<QString> CloudApiClient::textField(QFuture<Json> answer, const char* field) {
    const Json object = co_await answer;
    co_return cloud_api_detail::requireText(object, field);
}

// Sends a backup, a summary or both in one form. The schema version and checksum describe the
// backup and go only with it, placed before the file itself.
QFuture<Json> CloudApiClient::pushSync(std::optional<Json> summary, PushSyncPayload payload) {
    cloud_api_detail::MultipartForm form;
    if (payload.backupData) {
        form.field("schema_version", QByteArray::number(payload.schemaVersion));
        form.field("checksum", payload.checksum.toUtf8());
    }
    if (summary)
        form.field("summary_json", QByteArray::fromStdString(summary->dump()));
    if (payload.backupData)
        form.file("backup_file", "backup.enc", "application/octet-stream", *payload.backupData);
    // The longer transfer limit is used only when a backup travels along; a summary alone has the
    // ordinary one.
    const auto timeout = payload.backupData ? _settings.transferTimeout : _settings.requestTimeout;
    // No JSON headers here: the content type must be the form's own, since it carries the boundary
    // the service needs to split the parts.
    HttpRequestOut req = request(QStringLiteral("/sync/push"), "POST", false);
    req.headers.emplace_back("Content-Type", form.contentType());
    req.body = form.finish();
    QFuture<Answer> sent = send(std::move(req), timeout);
    const Answer answer = co_await sent;
    QFuture<Json> reading = cloud_api_detail::evaluateInBackground(answer, "POST", /*emptyIsObject=*/false);
    co_return co_await reading;
}

// Returns the service's object as it came. An empty answer gives {}, while a bare JSON array would
// be refused by parseObject().
QFuture<Json> CloudApiClient::listBackups() {
    return _get(QStringLiteral("/backups/"));
}

// The listed size bounds how much is accepted, through downloadCap(), and is not compared with the
// size that arrives.
QFuture<DownloadedFile> CloudApiClient::downloadBackup(QString id, std::optional<qint64> listedSize) {
    return download(QStringLiteral("/backups/") + pathSegment(id), listedSize);
}

QFuture<void> CloudApiClient::deleteBackup(QString id) {
    return _delete(QStringLiteral("/backups/") + pathSegment(id));
}

// The key is returned as the text the service sent, with no decoding or check of its form.
QFuture<QString> CloudApiClient::getBackupKey() {
    return textField(_get(QStringLiteral("/backups/key")), "key");
}

QFuture<QString> CloudApiClient::createDashboardLink() {
    return textField(_post(QStringLiteral("/web/dashboard-link")), "url");
}

QFuture<QString> CloudApiClient::createViewerPairingCode() {
    return textField(_post(QStringLiteral("/viewer/pairing-code")), "code");
}

// Trades the code for a viewer token. The token is only returned: this method does not put it into
// _token, so later requests do not carry it through this call alone.
QFuture<ViewerPairing> CloudApiClient::pairViewer(QString code) {
    Json body = Json::object();
    body["code"] = code.toStdString();
    QFuture<Json> posted = _post(QStringLiteral("/viewer/pair"), std::move(body));
    const Json answer = co_await posted;
    ViewerPairing pairing{.shopName = std::nullopt,
                          .token = cloud_api_detail::requireText(answer, "viewer_token")};
    // The name is optional: missing or null leaves shopName empty. A value of another type is
    // refused rather than dropped.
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
    // A missing or null "backup" means there is none yet and gives an empty optional, which the
    // caller can tell from a failure, since that raises.
    const auto backup = answer.find("backup");
    if (backup == answer.end() || backup->is_null())
        co_return std::optional<Json>();
    if (!backup->is_object())
        throw CloudResponseError(QStringLiteral("The answer's \"backup\" is not an object"));
    co_return std::optional<Json>(*backup);
}

// Works as downloadBackup() does, with the same caps and temporary folder, but under the viewer's
// own path.
QFuture<DownloadedFile> CloudApiClient::downloadViewerBackup(QString id, std::optional<qint64> listedSize) {
    return download(QStringLiteral("/viewer/backups/") + pathSegment(id), listedSize);
}

QFuture<QString> CloudApiClient::getViewerKey() {
    return textField(_get(QStringLiteral("/viewer/key")), "key");
}

} // namespace tamvoria
