// Tests of the cloud client against the local peer: what goes on the wire
// (paths, headers, multipart parts in order), which answers count as success,
// the message of every refusal, the two texts of a request that never got
// an answer (time-out, no connection), and which TLS peers are trusted.
#include "cloud_test_support.h"
#include "core/utils/friendly_error.h"

#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace tamvoria::test {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Runs CloudApiClient against a peer in the same process, over real connections. A test scripts a
// reply or fills the CloudTest server with data, waits for the operation with await or awaitError,
// and then often inspects the requests that the server recorded. Failures come in two types:
// CloudApiException for a refusal or a missing answer, and CloudResponseError for a success whose
// body cannot be used. The TLS test at the end brings its own peer and changes the process-wide
// TLS defaults for the length of a scope.
class CloudApiClientTest : public CloudTest {
  protected:
    // The first time-out is for ordinary requests, the second for transfers such as a push that
    // carries a backup.
    CloudApiClient client{apiSettings(1500ms, 4000ms)};
};

TEST_F(CloudApiClientTest, RefusedAnswersCarryTheirStatusAndTheServersText) {
    struct Case {
        const char* what;
        int status;
        QByteArray contentType;
        QByteArray body;
        QString message;
    };
    const QString arabic = QStringLiteral("الاشتراك منتهي");
    // The message depends on the body. A textual "detail" is used as it stands, and an object
    // whose detail is missing or null gives "Unknown error". A detail of another type, a body that
    // is not an object and plain text are shown raw. JSON is read as UTF-8 even without a charset,
    // while other text without one is Latin-1, so the byte E9 becomes é.
    const std::vector<Case> cases = {
        {"detail text", 401, "application/json", R"({"detail": "Invalid token"})",
         QStringLiteral("Invalid token")},
        {"Arabic detail, JSON without charset", 403, "application/json",
         QByteArray(R"({"detail": ")") + arabic.toUtf8() + "\"}", arabic},
        {"bad request", 400, "application/json", R"({"detail": "Invalid code"})",
         QStringLiteral("Invalid code")},
        {"no detail", 404, "application/json", R"({"error": "x"})", QStringLiteral("Unknown error")},
        {"null detail", 404, "application/json", R"({"detail": null})", QStringLiteral("Unknown error")},
        {"detail is a list", 422, "application/json", R"({"detail": [{"loc": "body"}]})",
         QStringLiteral(R"({"detail": [{"loc": "body"}]})")},
        {"plain text", 500, "text/plain", "Internal Server Error", QStringLiteral("Internal Server Error")},
        {"not an object", 502, "application/json", R"(["a"])", QStringLiteral(R"(["a"])")},
        {"named charset", 503, "text/plain; charset=utf-8", arabic.toUtf8(), arabic},
        {"Latin-1 without charset", 500, "text/html", "caf\xe9", QStringLiteral("café")},
        {"201 is not success", 201, "application/json", R"({"backups": []})",
         QStringLiteral("Unknown error")},
        {"204 is not success", 204, "", "", QString()},
        {"a redirect is not followed", 302, "text/plain", "moved", QStringLiteral("moved")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedReply reply{.status = c.status, .body = c.body, .contentType = c.contentType};
        // Following this address would lead away from the scripted server, so getting status 302
        // back shows that the client stayed.
        if (c.status == 302)
            reply.extraHeaders = {{"Location", "http://127.0.0.1:1/elsewhere"}};
        // Scripted paths leave out the /api/v1 prefix that recorded requests carry.
        server.script("GET", QStringLiteral("/backups/"), reply);
        const auto error = awaitError<CloudApiException>(client.listBackups());
        EXPECT_EQ(error.status(), c.status);
        EXPECT_EQ(error.message(), c.message);
        // Http means that an answer arrived, whatever its status. That holds for 201 and 204 too,
        // since only 200 counts as success here.
        EXPECT_EQ(error.kind(), NetworkError::Kind::Http);
    }
    EXPECT_EQ(CloudApiException::refused(401, QStringLiteral("Invalid token")).toString(),
              QStringLiteral("CloudApiException(401): Invalid token"));
}

TEST_F(CloudApiClientTest, AnEmptySuccessIsAnEmptyObjectForGetButMalformedForPost) {
    // A body of no bytes and the JSON literal null must be treated alike.
    for (const QByteArray& body : {QByteArray(), QByteArray("null")}) {
        server.script("GET", QStringLiteral("/backups/"), ScriptedReply{.body = body});
        EXPECT_EQ(await(client.listBackups()), Json::object());
    }
    // A dashboard link cannot be made up from nothing, so here an empty body is an error although
    // the status says success.
    server.script("POST", QStringLiteral("/web/dashboard-link"), ScriptedReply{.body = QByteArray()});
    awaitError<CloudResponseError>(client.createDashboardLink());
    // A success without the field the operation reads is not a refusal either.
    server.script("GET", QStringLiteral("/backups/key"), ScriptedReply::json(Json{{"key", 42}}));
    awaitError<CloudResponseError>(client.getBackupKey());
    // The body is valid JSON, but listBackups needs an object at the top level.
    server.script("GET", QStringLiteral("/backups/"), ScriptedReply{.body = "[1, 2]"});
    awaitError<CloudResponseError>(client.listBackups());
}

TEST_F(CloudApiClientTest, TheBearerTokenGoesOnlyWhereOneIsSet) {
    // The server itself demands the token, so the call without one ends in a real 401 and also
    // leaves a request to inspect.
    EXPECT_EQ(awaitError<CloudApiException>(client.getBackupKey()).status(), 401);
    client.setToken(server.accountToken);
    EXPECT_EQ(await(client.getBackupKey()), server.accountKey);
    server.addBackup(QStringLiteral("b1"), "bytes");
    EXPECT_EQ(await(client.downloadBackup(QStringLiteral("b1"))).readAll(), QByteArray("bytes"));

    const auto& r = server.requests();
    // Guards the indexed reads below from running past the end.
    ASSERT_EQ(r.size(), 3u);
    EXPECT_FALSE(r[0].header("authorization")) << "no token sends no header, not an empty bearer";
    // The JSON content type is sent even on a GET that has no body; a download is the exception.
    EXPECT_EQ(r[0].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(r[1].header("authorization"), "Bearer " + server.accountToken.toUtf8());
    EXPECT_EQ(r[1].header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(r[2].method, QByteArray("GET"));
    EXPECT_EQ(r[2].path, QStringLiteral("/api/v1/backups/b1"));
    EXPECT_EQ(r[2].header("authorization"), "Bearer " + server.accountToken.toUtf8());
    EXPECT_FALSE(r[2].header("content-type")) << "a download sends only the Authorization header";
}

TEST_F(CloudApiClientTest, PushSyncSendsItsPartsInOrderWithTheRightTimeOut) {
    client.setToken(server.accountToken);
    // ordered_json keeps the keys in the order they are written here, which lets the sent part be
    // compared byte for byte further down.
    const Json summary{{"snapshot_date", "2025-03-01"}, {"sales_total", 12.0}};
    const QByteArray backup("\x01\x02encrypted", 11);

    // A summary alone travels as a single part, with no schema version or checksum.
    EXPECT_EQ(await(client.pushSync(summary)), (Json{{"snapshot_saved", true}}));
    await(client.pushSync(summary,
                          {.backupData = backup, .checksum = QStringLiteral("ab12"), .schemaVersion = 22}));
    // Without a summary the part is left out altogether, not sent empty.
    await(client.pushSync(std::nullopt,
                          {.backupData = backup, .checksum = QStringLiteral("cd34"), .schemaVersion = 22}));

    const auto pushes = server.requestsTo("POST", QStringLiteral("/sync/push"));
    ASSERT_EQ(pushes.size(), 3u);
    EXPECT_EQ(pushes[0].partNames(), QStringList{QStringLiteral("summary_json")});
    EXPECT_EQ(pushes[0].parts[0].body, QByteArray(R"({"snapshot_date":"2025-03-01","sales_total":12.0})"));
    // The small fields go ahead of the file, which is always last when there is one.
    EXPECT_EQ(pushes[1].partNames(),
              (QStringList{QStringLiteral("schema_version"), QStringLiteral("checksum"),
                           QStringLiteral("summary_json"), QStringLiteral("backup_file")}));
    EXPECT_EQ(pushes[1].parts[0].body, QByteArray("22"));
    EXPECT_EQ(pushes[1].parts[1].body, QByteArray("ab12"));
    const RecordedPart& file = pushes[1].parts[3];
    EXPECT_EQ(file.fileName, QStringLiteral("backup.enc"));
    EXPECT_EQ(file.contentType, QStringLiteral("application/octet-stream"));
    EXPECT_EQ(file.body, backup);
    EXPECT_EQ(pushes[2].partNames(),
              (QStringList{QStringLiteral("schema_version"), QStringLiteral("checksum"),
                           QStringLiteral("backup_file")}));
    for (const auto& push : pushes) {
        // Only the prefix is compared, because the boundary text is the client's own choice.
        EXPECT_TRUE(push.header("content-type")->startsWith("multipart/form-data; boundary="));
        EXPECT_EQ(push.header("authorization"), "Bearer " + server.accountToken.toUtf8());
    }

    // A reply slower than the request time-out but within the transfer
    // time-out fails the summary-only push and not the backup upload.
    CloudApiClient hurried(apiSettings(300ms, 5000ms));
    hurried.setToken(server.accountToken);
    // The delay of 900 ms lies between the two limits of 300 and 5000 ms, so the result shows
    // which limit was applied. The script serves both pushes that follow.
    server.script("POST", QStringLiteral("/sync/push"),
                  ScriptedReply{.body = R"({"snapshot_saved": true})", .delayMs = 900});
    const auto late = awaitError<CloudApiException>(hurried.pushSync(summary));
    EXPECT_EQ(late.status(), 0);
    EXPECT_EQ(late.message(), QStringLiteral("انتهت مهلة الاتصال بالسيرفر"));
    // The same slow reply is accepted here, because backupData makes the push a transfer with the
    // longer limit.
    EXPECT_EQ(await(hurried.pushSync(summary, {.backupData = backup})), (Json{{"snapshot_saved", true}}));
}

// A backup larger than what the connection takes at once goes out in many
// writes: every byte arrives, in order, inside its part.
TEST_F(CloudApiClientTest, ALargeBackupArrivesWhole) {
    // That is 5,242,897 bytes. The odd 17 keep the size from being a multiple of a usual buffer,
    // so the last write is a short one. The bytes may start uninitialised because the loop fills
    // each of them.
    QByteArray backup(5 * 1024 * 1024 + 17, Qt::Uninitialized);
    // Neighbouring bytes differ, the first three being 0, 30 and 61, so a piece that is shifted or
    // repeated shows up in the comparison.
    for (qsizetype i = 0; i < backup.size(); ++i)
        backup[i] = char((i * 7919) >> 8);
    // Generous limits keep a slow machine from turning this into a test of time-outs.
    CloudApiClient patient(apiSettings(5s, 20s));
    patient.setToken(server.accountToken);
    await(patient.pushSync(std::nullopt, {.backupData = backup, .checksum = QStringLiteral("ef56")}));
    const auto pushes = server.requestsTo("POST", QStringLiteral("/sync/push"));
    ASSERT_EQ(pushes.size(), 1u);
    const RecordedPart* file = pushes[0].part(QStringLiteral("backup_file"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->body.size(), backup.size());
    // Compared inside EXPECT_TRUE so that a failure does not print megabytes of data.
    EXPECT_TRUE(file->body == backup);
    // The announced length covers the whole multipart body, boundaries and part headers included,
    // and not just the file.
    EXPECT_EQ(pushes[0].header("content-length"), QByteArray::number(pushes[0].body.size()));
}

TEST_F(CloudApiClientTest, NoAnswerGivesStatusZeroWithTheFixedTexts) {
    const QString unreachable = QStringLiteral("تعذر الاتصال بالسيرفر. تحقق من الإنترنت.");

    // The server takes the request and hangs up, which must read as a lost connection and not as a
    // time-out.
    server.script("GET", QStringLiteral("/backups/key"), ScriptedReply{.closeWithoutAnswer = true});
    const auto closed = awaitError<CloudApiException>(client.getBackupKey());
    EXPECT_EQ(closed.status(), 0);
    EXPECT_EQ(closed.message(), unreachable);

    // Both limits are 300 ms, so the reply due after 1000 ms is late whichever one applies.
    CloudApiClient hurried(apiSettings(300ms, 300ms));
    server.script("GET", QStringLiteral("/viewer/key"),
                  ScriptedReply{.body = R"({"key":"k"})", .delayMs = 1000});
    const auto slow = awaitError<CloudApiException>(hurried.getViewerKey());
    EXPECT_EQ(slow.status(), 0);
    EXPECT_EQ(slow.message(), QStringLiteral("انتهت مهلة الاتصال بالسيرفر"));
    EXPECT_EQ(slow.kind(), NetworkError::Kind::Timeout);

    // With the server gone the connection itself is refused. This has to be the last case, as
    // nothing after it could get an answer.
    server.stop();
    const auto refused = awaitError<CloudApiException>(client.deleteBackup(QStringLiteral("b1")));
    EXPECT_EQ(refused.status(), 0);
    EXPECT_EQ(refused.message(), unreachable);
    EXPECT_EQ(refused.kind(), NetworkError::Kind::Connection);
    // Screens that show friendlyError get the no-connection sentence for both.
    EXPECT_EQ(friendlyError(refused), friendlyError(slow));
}

TEST_F(CloudApiClientTest, AnIdStaysOneSegmentOfThePath) {
    client.setToken(server.accountToken);
    // The id contains a slash and two dots on purpose: left as it is, it would lead out of
    // /backups/ to another address.
    server.addBackup(QStringLiteral("../key"), "odd");
    EXPECT_EQ(await(client.downloadBackup(QStringLiteral("../key"))).readAll(), QByteArray("odd"));
    // No such backup exists, so the call fails; the test needs it only for the path it leaves in
    // the record.
    awaitError<CloudApiException>(client.deleteBackup(QStringLiteral("a b/c?d#e")));
    const auto& r = server.requests();
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].path, QStringLiteral("/api/v1/backups/..%2Fkey"));
    // Each reserved character is escaped once: blank to %20, slash to %2F, question mark to %3F
    // and hash to %23. A bare ? would start a query and a bare # would cut off the rest of the id.
    EXPECT_EQ(r[1].path, QStringLiteral("/api/v1/backups/a%20b%2Fc%3Fd%23e"));
    EXPECT_EQ(r[1].method, QByteArray("DELETE"));
}

TEST_F(CloudApiClientTest, ViewerOperationsReadTheirFields) {
    // Pairing works before any token is set, because it is the call that hands the viewer its
    // token.
    const ViewerPairing paired = await(client.pairViewer(server.pairingCode));
    EXPECT_EQ(paired.token, server.viewerToken);
    EXPECT_EQ(paired.shopName, server.shopName);
    EXPECT_EQ(server.requests().back().body, QByteArray(R"({"code":"PAIR-4821"})"));

    // Makes the server leave the shop's name out of its answer.
    server.shopName.reset();
    EXPECT_FALSE(await(client.pairViewer(server.pairingCode)).shopName)
        << "a pairing without device_name succeeds";

    // From here on the viewer's token is used, not the account's.
    client.setToken(server.viewerToken);
    // Having no backup is a normal state, reported as an empty optional and not as an exception.
    EXPECT_FALSE(await(client.getViewerLatest())) << "no backup yet";
    server.addBackup(QStringLiteral("v1"), "enc", QStringLiteral("2025-03-01T08:00:00Z"));
    const auto latest = await(client.getViewerLatest());
    ASSERT_TRUE(latest);
    EXPECT_EQ((*latest)["id"], "v1");
    EXPECT_EQ(await(client.downloadViewerBackup(QStringLiteral("v1"))).readAll(), QByteArray("enc"));
    EXPECT_EQ(await(client.getViewerKey()), server.accountKey);

    // Replaces the token on the same client, so the refusal also shows that setToken takes effect
    // for later requests.
    client.setToken(QStringLiteral("stale"));
    const auto refused = awaitError<CloudApiException>(client.getViewerLatest());
    EXPECT_EQ(refused.status(), 401);
    EXPECT_EQ(refused.message(), QStringLiteral("Invalid or expired token"));
}

// Uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a value. A
// file that does not open is recorded as a failure and yields empty data, which callers have to
// check.
QByteArray fixture(const char* name) {
    QFile file(QStringLiteral(QUORVANE_TEST_FIXTURES "/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// A peer on 127.0.0.1 that speaks TLS with the test certificate (for the name
// "localhost" only) and answers every request with a key.
class TlsPeer : public QTcpServer {
  public:
    TlsPeer()
        : _certificate(fixture("tls_localhost.crt")), _key(fixture("tls_localhost.key"), QSsl::Rsa) {
        // Port 0 lets the system pick a free one, so baseUrl gives a usable address only once
        // listening has succeeded. The test checks isListening for that reason.
        listen(QHostAddress::LocalHost, 0);
    }
    const QSslCertificate& certificate() const { return _certificate; }
    QString baseUrl(const QString& host) const {
        return QStringLiteral("https://%1:%2/api/v1").arg(host).arg(serverPort());
    }
    // Counts requests whose headers arrived in full through the encrypted connection, so a
    // handshake that fails leaves it unchanged.
    int answered = 0;

  protected:
    // Replaces the plain socket that QTcpServer would create with an encrypted one. Certificate
    // and key must be set before the handshake starts in the last line. The socket is a child of
    // the server, so it is destroyed with it at the latest.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(_certificate);
        socket->setPrivateKey(_key);
        // A request may arrive in several pieces, so the buffer has to outlive this function. The
        // handler's copy of the pointer keeps it alive.
        auto request = std::make_shared<QByteArray>();
        connect(socket, &QSslSocket::readyRead, socket, [this, socket, request] {
            *request += socket->readAll();
            // The blank line ends the headers. That is enough here, because the request under test
            // is a GET without a body.
            if (!request->contains("\r\n\r\n"))
                return;
            ++answered;
            // The length of 13 is the exact size of {"key":"tls"} and has to change together with
            // it.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 13\r\n"
                          "Connection: close\r\n\r\n{\"key\":\"tls\"}");
            socket->disconnectFromHost();
        });
        connect(socket, &QSslSocket::disconnected, socket, &QObject::deleteLater);
        // Comes last, so that both handlers are connected before any data can arrive.
        socket->startServerEncryption();
    }

  private:
    QSslCertificate _certificate;
    QSslKey _key;
};

// The peer's certificate trusted as if the system trusted it, for one scope.
class TrustedCertificate {
  public:
    explicit TrustedCertificate(const QSslCertificate& certificate) {
        // Starts from the saved defaults, so the certificate is added to the known authorities and
        // does not replace them.
        QSslConfiguration trusting = _saved;
        trusting.addCaCertificate(certificate);
        // The default is shared by the whole process and is picked up by connections set up
        // afterwards, so this object must exist before the client does.
        QSslConfiguration::setDefaultConfiguration(trusting);
    }
    ~TrustedCertificate() { QSslConfiguration::setDefaultConfiguration(_saved); }

  private:
    // Initialised before the constructor's body runs, so it holds the defaults as they were before
    // the change.
    QSslConfiguration _saved = QSslConfiguration::defaultConfiguration();
};

TEST(CloudApiClientTlsTest, OnlyATrustedCertificateForTheHostsNameIsTalkedTo) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS back end";
    ScopedHome home;
    TlsPeer peer;
    ASSERT_TRUE(peer.isListening());
    ASSERT_FALSE(peer.certificate().isNull());
    struct Case {
        const char* what;
        bool trusted;
        QString host;
        bool answered;
    };
    // Trust and name must both fit. The third case reaches the same peer with the same trusted
    // certificate, but by its address, and the certificate names only localhost.
    const std::vector<Case> cases = {
        {"a certificate nobody trusts", false, QStringLiteral("localhost"), false},
        {"a trusted certificate for the name asked for", true, QStringLiteral("localhost"), true},
        {"a trusted certificate for another name", true, QStringLiteral("127.0.0.1"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared inside the loop, so that trust given for one case ends before the next, and
        // ahead of the client, so that it also outlasts it.
        std::optional<TrustedCertificate> trust;
        if (c.trusted)
            trust.emplace(peer.certificate());
        CloudApiClient client(CloudApiSettings{.baseUrl = peer.baseUrl(c.host),
                                               .requestTimeout = 10s,
                                               .transferTimeout = 10s});
        // The peer serves all the cases and its count keeps growing, so only the difference
        // belongs to this one.
        const int before = peer.answered;
        if (c.answered) {
            EXPECT_EQ(await(client.getBackupKey()), QStringLiteral("tls"));
        } else {
            // A failed handshake looks to callers just like having no connection: status 0 and the
            // unreachable text.
            const auto refused = awaitError<CloudApiException>(client.getBackupKey());
            EXPECT_EQ(refused.status(), 0);
            EXPECT_EQ(refused.message(), CloudApiException::unreachableMessage());
            EXPECT_EQ(refused.kind(), NetworkError::Kind::Connection);
        }
        EXPECT_EQ(peer.answered - before, c.answered ? 1 : 0) << "no request goes to a peer not trusted";
    }
}

} // namespace
} // namespace tamvoria::test
