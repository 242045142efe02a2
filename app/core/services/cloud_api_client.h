// CloudApiClient: the only code that speaks to the maker's cloud service. One
// operation is one HTTPS request with the bearer token and a time-out over the
// whole exchange; every failure becomes a CloudApiException whose message can
// be shown as it is. It keeps no state beyond its settings and token and never
// retries. TLS peers are always verified and redirects are never followed, so
// the token never leaves for another address. Answers are read by a client of
// its own (HttpExchange), which holds every answer to its cap as the bytes
// arrive, whatever its status and framing.
#pragma once

#include "core/config/cloud_config.h"
#include "core/services/http_exchange.h"
#include "core/utils/app_errors.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>
#include <optional>

class QFile;
class QObject;

namespace tamvoria {

// A refused request (status: the HTTP status, message: the server's text), or
// one that never got an answer (status 0, with one of the two texts below).
class CloudApiException : public NetworkError {
  public:
    CloudApiException(int status, const QString& message, Kind kind);

    static CloudApiException refused(int status, const QString& message);
    static CloudApiException timedOut();
    // kind: Connection for a socket-level failure, Client for a failure of the
    // HTTP client itself; both show the same text.
    static CloudApiException unreachable(Kind kind = Kind::Connection);

    int status() const { return _status; }
    // "CloudApiException(" + status + "): " + message.
    QString toString() const;

    static QString timeoutMessage(); // "انتهت مهلة الاتصال بالسيرفر"
    static QString unreachableMessage(); // "تعذر الاتصال بالسيرفر. تحقق من الإنترنت."

  private:
    int _status;
};

// A success answer that is not what the operation reads: a body that is not a
// JSON object (or nests too deeply, or is larger than the client takes), or a
// required text field that is missing or not text.
class CloudResponseError : public AppException {
  public:
    using AppException::AppException;
};

class PrivateTempFolder;

// A downloaded backup, kept in a private temporary folder that goes away with
// the last copy of this record.
struct DownloadedFile {
    std::shared_ptr<PrivateTempFolder> folder;
    QString path;
    qint64 size = 0;

    // The whole file; for a worker thread.
    QByteArray readAll() const { return readFile(path); }
    // The same for a path alone, so that a worker holds no copy of the folder.
    static QByteArray readFile(const QString& path);
};

struct CloudApiSettings {
    QString baseUrl = defaultCloudBaseUrl(); // every address is baseUrl + the path, as text
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
    std::chrono::milliseconds transferTimeout = std::chrono::seconds(600);
};

// What a push carries besides the summary. Without backupData it is the
// summary-only upload.
struct PushSyncPayload {
    std::optional<QByteArray> backupData{};
    QString checksum{};
    int schemaVersion = 0;
};

struct ViewerPairing {
    std::optional<QString> shopName; // "device_name"
    QString token;                   // "viewer_token"
};

class CloudApiClient {
  public:
    using Json = nlohmann::ordered_json;

    explicit CloudApiClient(CloudApiSettings settings = {});
    ~CloudApiClient();
    CloudApiClient(const CloudApiClient&) = delete;
    CloudApiClient& operator=(const CloudApiClient&) = delete;

    // Read when each request is built: a change affects later requests only.
    // None or empty sends no Authorization header at all.
    void setToken(std::optional<QString> token) { _token = std::move(token); }
    const std::optional<QString>& token() const { return _token; }
    const CloudApiSettings& settings() const { return _settings; }

    // The most a JSON answer or an error body may hold; larger ones are refused.
    static constexpr qint64 kMaxAnswerBytes = 4LL * 1024 * 1024;
    // A download may exceed its listed size by this much; one without a listed
    // size may reach kMaxUnlistedDownloadBytes.
    static constexpr qint64 kDownloadMarginBytes = 1024LL * 1024;
    static constexpr qint64 kMaxUnlistedDownloadBytes = 2048LL * 1024 * 1024;
    static qint64 downloadCap(std::optional<qint64> listedSize);

    // POST "/sync/push" as a multipart form: "schema_version" and "checksum"
    // (with a backup), "summary_json" (with a summary), then the file part
    // "backup_file" (with a backup). The transfer time-out applies with a backup.
    QFuture<Json> pushSync(std::optional<Json> summary, PushSyncPayload payload = {});
    QFuture<Json> listBackups(); // GET "/backups/"
    // GET "/backups/" + id, streamed into a private file; listedSize sets the cap.
    QFuture<DownloadedFile> downloadBackup(QString id, std::optional<qint64> listedSize = std::nullopt);
    QFuture<void> deleteBackup(QString id);          // DELETE "/backups/" + id
    QFuture<QString> getBackupKey();                 // GET "/backups/key" -> "key"
    QFuture<QString> createDashboardLink();          // POST "/web/dashboard-link" -> "url"
    QFuture<QString> createViewerPairingCode();      // POST "/viewer/pairing-code" -> "code"
    QFuture<ViewerPairing> pairViewer(QString code); // POST "/viewer/pair" {"code"}
    QFuture<std::optional<Json>> getViewerLatest();  // GET "/viewer/latest" -> "backup"
    // GET "/viewer/backups/" + id, as downloadBackup.
    QFuture<DownloadedFile> downloadViewerBackup(QString id, std::optional<qint64> listedSize = std::nullopt);
    QFuture<QString> getViewerKey(); // GET "/viewer/key" -> "key"

    // An id as one path segment: every character outside the unreserved set
    // is percent-encoded, so "/" or ".." cannot change the route.
    static QString pathSegment(const QString& id);
    // The message of a refused answer: its "detail" text, "Unknown error"
    // without one, or the whole body when it is not an object with a text detail.
    static QString extractError(const QByteArray& body, const QString& contentType);
    // The body as text: UTF-8 for JSON without a charset, the named charset,
    // else Latin-1.
    static QString decodeBody(const QByteArray& body, const QString& contentType);

    struct Answer {
        int status = 0;
        QByteArray body; // empty when a success answer went into a file
        QString contentType;
    };

  private:
    // A request to baseUrl + path with the bearer token; JSON requests also
    // name their content type.
    HttpRequestOut request(const QString& path, QByteArray verb, bool jsonHeaders) const;
    // Sends one request and waits for the whole answer, at most `timeout`. A
    // success answer goes into `file` when one is given, at most `maxBytes`;
    // any other answer into memory, at most kMaxAnswerBytes.
    QFuture<Answer> send(HttpRequestOut request, std::chrono::milliseconds timeout,
                         std::shared_ptr<QFile> file = nullptr, qint64 maxBytes = kMaxAnswerBytes);
    QFuture<Json> _get(QString path);
    QFuture<Json> _post(QString path, std::optional<Json> body = std::nullopt);
    QFuture<void> _delete(QString path);
    QFuture<DownloadedFile> download(QString path, std::optional<qint64> listedSize);
    QFuture<QString> textField(QFuture<Json> answer, const char* field);

    CloudApiSettings _settings;
    // The requests in flight: they go, unanswered, with the client.
    std::unique_ptr<QObject> _exchanges;
    std::optional<QString> _token;
};

} // namespace tamvoria
