// A real HTTP peer for the cloud tests: a server on 127.0.0.1 with an
// ephemeral port that speaks the cloud service's REST API under "/api/v1"
// (bearer tokens, multipart uploads, newest-first listing, error bodies with
// "detail", pairing codes, viewer tokens and keys). Any route can be scripted
// to answer otherwise: another status, an odd body, a slow reply or a closed
// socket. Every request is recorded with its method, path, headers and parts.
#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace tamvoria::test {

struct RecordedPart {
    QString name;
    std::optional<QString> fileName;
    QString contentType; // empty when the part names none
    QByteArray body;
};

struct RecordedRequest {
    QByteArray method;
    QString path;                             // as sent, percent-encoding kept
    std::map<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    std::vector<RecordedPart> parts; // of a multipart body, in order

    std::optional<QByteArray> header(const QByteArray& name) const;
    QStringList partNames() const;
    const RecordedPart* part(const QString& name) const;
};

struct ScriptedReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "application/json";
    int delayMs = 0;                 // answer only after this long
    bool closeWithoutAnswer = false; // drop the connection instead
    std::vector<std::pair<QByteArray, QByteArray>> extraHeaders{};
    // The body is sent this many times over, written as the peer takes it in,
    // so that a huge answer never sits in the server's memory.
    qint64 bodyRepeats = 1;
    bool announceLength = true; // false: no Content-Length, the end is the closed connection
    // Transfer-Encoding: chunked, each repeat of the body one chunk (no
    // Content-Length, whatever announceLength says).
    bool chunked = false;

    static ScriptedReply json(const nlohmann::ordered_json& body, int status = 200);
};

class CloudTestServer {
  public:
    using Json = nlohmann::ordered_json;
    using Handler = std::function<ScriptedReply(const RecordedRequest&)>;

    struct StoredBackup {
        QString id;
        QByteArray bytes;
        QString checksum;
        qint64 schemaVersion = 0;
        QString createdAt;
    };

    CloudTestServer();
    ~CloudTestServer();

    quint16 port() const { return _port; }
    QString baseUrl() const; // "http://127.0.0.1:" + port + "/api/v1"
    // Stops listening: later connections are refused.
    void stop();

    // Answers `method` on `path` (after "/api/v1", percent-encoding kept) with
    // the handler's reply instead of the API's own.
    void script(const QByteArray& method, const QString& path, Handler handler);
    void script(const QByteArray& method, const QString& path, ScriptedReply reply);

    // The bytes of repeated bodies handed to the sockets so far: what a
    // client that stops reading at its cap leaves unsent stays here.
    qint64 repeatedBodyBytesSent() const { return *_bodyBytesSent; }

    const std::vector<RecordedRequest>& requests() const { return _requests; }
    std::vector<RecordedRequest> requestsTo(const QByteArray& method, const QString& path) const;
    void clearRequests() { _requests.clear(); }

    // The account and the viewer side of the emulated service.
    QString accountToken = QStringLiteral("account-token-7f3a");
    QString accountKey = QStringLiteral("account-backup-key-91c2");
    QString pairingCode = QStringLiteral("PAIR-4821");
    QString viewerToken = QStringLiteral("viewer-token-55e0");
    std::optional<QString> shopName = QStringLiteral("بقالة النيل");
    std::optional<QString> viewerKey;  // none: the account key
    std::vector<StoredBackup> backups; // newest first
    std::vector<Json> summaries;       // every summary received, in order

    // Adds a backup as the service would list it (newest first).
    void addBackup(const QString& id, const QByteArray& bytes, const QString& createdAt = {});

  private:
    void onConnection();
    void onData(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const RecordedRequest& request);
    ScriptedReply answer(const RecordedRequest& request);

    std::unique_ptr<QTcpServer> _server;
    quint16 _port = 0;
    std::map<std::pair<QByteArray, QString>, Handler> _scripts;
    std::vector<RecordedRequest> _requests;
    std::map<QTcpSocket*, QByteArray> _buffers;
    int _nextBackup = 1;
    std::shared_ptr<qint64> _bodyBytesSent = std::make_shared<qint64>(0);
};

} // namespace tamvoria::test
