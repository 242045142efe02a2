// The cloud client against a hostile peer on 127.0.0.1: answers nested a
// hundred thousand levels deep, answers far larger than any the service
// sends (announced or not), and downloads larger than their listing. Each
// is refused with the client's usual errors, promptly and without the
// process's memory growing by the size of what was sent. Endless chunked
// answers come from a peer on a thread of its own, which sends faster than
// the client reads.
#include "cloud_test_support.h"
#include "core/services/cloud_credentials_manager.h"
#include "core/services/tamvoria_cloud_service.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <future>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tamvoria::test {
namespace cloud_hostile_peer_tests {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// The resident memory of this process, in bytes.
qint64 residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

// The highest resident memory seen while the future runs, above the start.
template <class T> qint64 peakGrowthWhile(QFuture<T> future) {
#ifdef __GLIBC__
    // What earlier tests freed goes back first, so that it cannot hide growth.
    malloc_trim(0);
#endif
    const qint64 start = residentBytes();
    qint64 peak = start;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] { peak = std::max(peak, residentBytes()); });
    sampler.start(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return future.isFinished(); }, 60000));
    peak = std::max(peak, residentBytes());
    return peak - start;
}

QByteArray nested(int levels) {
    return QByteArray(levels, '[') + QByteArray(levels, ']');
}

// What the scripted peer hands its socket beyond what the client took before
// it stopped: the 4 MiB the peer keeps queued and what the loopback's
// sockets hold.
constexpr qint64 kSentPastTheCap = 20LL * 1024 * 1024;

class CloudHostilePeerTest : public CloudTest {
  protected:
    void SetUp() override { client.setToken(server.accountToken); }
    CloudApiClient client{apiSettings(10s, 20s)};
};

TEST_F(CloudHostilePeerTest, DeeplyNestedAnswersAreRefusedNotFollowedDown) {
    const QByteArray deep = "{\"key\":" + nested(100000) + "}";
    ASSERT_GT(deep.size(), 200000);
    server.script("GET", QStringLiteral("/backups/key"), ScriptedReply{.body = deep});
    server.script("GET", QStringLiteral("/backups/"), ScriptedReply{.body = deep});
    server.script("GET", QStringLiteral("/viewer/latest"), ScriptedReply{.body = deep});
    server.script("POST", QStringLiteral("/viewer/pair"), ScriptedReply{.body = deep});
    server.script("POST", QStringLiteral("/sync/push"), ScriptedReply{.body = deep});
    awaitError<CloudResponseError>(client.getBackupKey());
    awaitError<CloudResponseError>(client.listBackups());
    awaitError<CloudResponseError>(client.getViewerLatest());
    awaitError<CloudResponseError>(client.pairViewer(QStringLiteral("PAIR")));
    awaitError<CloudResponseError>(client.pushSync(Json{{"a", 1}}));

    // A refusal with such a body still carries its status.
    server.script("DELETE", QStringLiteral("/backups/b1"), ScriptedReply{.status = 403, .body = deep});
    EXPECT_EQ(awaitError<CloudApiException>(client.deleteBackup(QStringLiteral("b1"))).status(), 403);

    // Nesting the formats use is read as before.
    server.script("GET", QStringLiteral("/backups/key"),
                  ScriptedReply{.body = "{\"key\":\"k\",\"x\":" + nested(60) + "}"});
    EXPECT_EQ(await(client.getBackupKey()), QStringLiteral("k"));
}

TEST_F(CloudHostilePeerTest, AHundredMegabytesOfJsonAreRefusedPromptly) {
    // One mebibyte of blanks, a hundred times over: nothing the service sends is near it.
    const ScriptedReply huge{.body = QByteArray(1024 * 1024, ' '), .bodyRepeats = 100};
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with its length announced" : "without a length");
        ScriptedReply reply = huge;
        reply.announceLength = announced;
        server.script("GET", QStringLiteral("/backups/key"), reply);
        const qint64 sentBefore = server.repeatedBodyBytesSent();
        QFuture<QString> asking = client.getBackupKey();
        const qint64 growth = peakGrowthWhile(asking);
        EXPECT_LT(growth, 200LL * 1024 * 1024) << growth;
        awaitError<CloudResponseError>(asking);
        // Refused at the cap, not read to the end and dropped.
        const qint64 sent = server.repeatedBodyBytesSent() - sentBefore;
        EXPECT_LT(sent, CloudApiClient::kMaxAnswerBytes + kSentPastTheCap) << sent;
    }
    // An error body is held to the same bound.
    ScriptedReply refused = huge;
    refused.status = 500;
    server.script("GET", QStringLiteral("/backups/"), refused);
    QFuture<Json> listing = client.listBackups();
    EXPECT_LT(peakGrowthWhile(listing), 200LL * 1024 * 1024);
    awaitError<CloudResponseError>(listing);
}

// A peer that answers every request with a chunked body that does not end,
// written from a thread of its own as fast as the socket takes it: unlike the
// scripted peer, which shares the client's thread and so waits for it, this
// one can outrun the client's reading, as a peer on a fast link would.
class FloodingPeer {
  public:
    explicit FloodingPeer(int status, QByteArray contentType = "application/json") {
        std::promise<quint16> listening;
        std::future<quint16> port = listening.get_future();
        _thread.reset(QThread::create([this, status, contentType, promise = std::move(listening)]() mutable {
            serve(status, contentType, promise);
        }));
        _thread->start();
        _port = port.get();
    }
    ~FloodingPeer() {
        _stop = true;
        _thread->wait();
    }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1/api/v1").arg(_port); }
    // The body bytes written so far, over every connection.
    qint64 sent() const { return _sent; }

    // Beyond any cap the client has, and more than a test process may hold.
    static constexpr qint64 kBodyBytes = 2LL * 1024 * 1024 * 1024;

  private:
    void serve(int status, const QByteArray& contentType, std::promise<quint16>& listening) {
        QTcpServer server;
        server.listen(QHostAddress::LocalHost, 0);
        listening.set_value(server.serverPort());
        const QByteArray chunk(64 * 1024, ' ');
        const QByteArray framed = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
        while (!_stop) {
            if (!server.waitForNewConnection(20))
                continue;
            std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
            QByteArray request;
            while (!_stop && !request.contains("\r\n\r\n") &&
                   socket->state() == QAbstractSocket::ConnectedState)
                if (socket->waitForReadyRead(20))
                    request += socket->readAll();
            socket->write("HTTP/1.1 " + QByteArray::number(status) + " Status\r\nContent-Type: " + contentType +
                          "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n");
            qint64 written = 0;
            while (!_stop && written < kBodyBytes && socket->state() == QAbstractSocket::ConnectedState) {
                if (socket->bytesToWrite() < 1024 * 1024) {
                    socket->write(framed);
                    written += chunk.size();
                    _sent += chunk.size();
                } else {
                    socket->waitForBytesWritten(20);
                }
            }
            socket->abort();
        }
    }

    std::unique_ptr<QThread> _thread;
    std::atomic<bool> _stop{false};
    std::atomic<qint64> _sent{0};
    quint16 _port = 0;
};

// Chunked answers carry no length to check up front: the caps must hold as
// the chunks arrive, or a peer that never stops fills the memory.
TEST_F(CloudHostilePeerTest, ChunkedAnswersAreCutOffAtTheirCapsAsTheyArrive) {
    const auto refusedPromptly = [](const FloodingPeer& peer, auto future) {
        const qint64 growth = peakGrowthWhile(future);
        EXPECT_LT(growth, 100LL * 1024 * 1024) << growth;
        // Reading stopped at the cap: the peer handed over little more than
        // the cap and what the sockets between hold.
        EXPECT_LT(peer.sent(), 64LL * 1024 * 1024) << peer.sent();
        awaitError<CloudResponseError>(future);
    };
    const auto clientOf = [this](const FloodingPeer& peer) {
        auto client = std::make_unique<CloudApiClient>(
            CloudApiSettings{.baseUrl = peer.baseUrl(), .requestTimeout = 20s, .transferTimeout = 20s});
        client->setToken(server.accountToken);
        return client;
    };
    {
        SCOPED_TRACE("a JSON answer");
        FloodingPeer peer(200);
        const auto client = clientOf(peer);
        refusedPromptly(peer, client->getBackupKey());
    }
    for (const int status : {500, 403}) {
        SCOPED_TRACE(QStringLiteral("an error body with status %1").arg(status).toStdString());
        FloodingPeer peer(status);
        const auto client = clientOf(peer);
        refusedPromptly(peer, client->pairViewer(QStringLiteral("PAIR")));
    }
    {
        SCOPED_TRACE("a download past its listed size");
        FloodingPeer peer(200, "application/octet-stream");
        const QStringList before = privateTempFolders();
        const auto client = clientOf(peer);
        refusedPromptly(peer, client->downloadBackup(QStringLiteral("b1"), 1024 * 1024));
        EXPECT_EQ(privateTempFolders(), before);
    }
}

// An answer that asks for credentials is read like any other: a 401's body
// is held to the cap of an error body, and a 407 (a proxy that wants what the
// client does not have) is refused at its head, its body never read.
TEST_F(CloudHostilePeerTest, AuthenticationAnswersWithoutEndAreCutOffToo) {
    struct Case {
        int status;
        bool tooLarge; // refused at the cap; else as no connection
        qint64 mostSent;
    };
    // What the sockets between the peer and the client hold on this machine's
    // loopback, besides what the client reads.
    constexpr qint64 kInFlight = 16LL * 1024 * 1024;
    const std::vector<Case> cases = {
        {401, true, CloudApiClient::kMaxAnswerBytes + kInFlight},
        {407, false, kInFlight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        FloodingPeer peer(c.status);
        CloudApiClient flooded(
            CloudApiSettings{.baseUrl = peer.baseUrl(), .requestTimeout = 20s, .transferTimeout = 20s});
        flooded.setToken(server.accountToken);
        QFuture<QString> asking = flooded.getBackupKey();
        ASSERT_TRUE(QTest::qWaitFor([&] { return asking.isFinished(); }, 30000));
        EXPECT_LT(peer.sent(), c.mostSent) << peer.sent();
        if (c.tooLarge) {
            awaitError<CloudResponseError>(asking);
        } else {
            const auto error = awaitError<CloudApiException>(asking);
            EXPECT_EQ(error.status(), 0);
            EXPECT_EQ(error.message(), CloudApiException::unreachableMessage());
        }
    }
}

TEST_F(CloudHostilePeerTest, ChunkedAnswersWithinTheirCapsAreReadWhole) {
    const QByteArray key = "{\"key\":\"" + QByteArray(3000, 'k') + "\"}";
    server.script("GET", QStringLiteral("/backups/key"), ScriptedReply{.body = key, .chunked = true});
    EXPECT_EQ(await(client.getBackupKey()), QString(3000, u'k'));

    server.script("DELETE", QStringLiteral("/backups/b1"),
                  ScriptedReply{.status = 404, .body = R"({"detail":"Backup not found"})", .chunked = true});
    const auto refused = awaitError<CloudApiException>(client.deleteBackup(QStringLiteral("b1")));
    EXPECT_EQ(refused.status(), 404);
    EXPECT_EQ(refused.message(), QStringLiteral("Backup not found"));

    // Exactly its listed size, in 300 chunks of 4 KiB.
    const QByteArray chunk(4096, 'd');
    server.script("GET", QStringLiteral("/backups/b2"),
                  ScriptedReply{.body = chunk, .contentType = "application/octet-stream",
                                .bodyRepeats = 300, .chunked = true});
    const DownloadedFile file = await(client.downloadBackup(QStringLiteral("b2"), 300 * 4096));
    EXPECT_EQ(file.size, 300 * 4096);
    EXPECT_EQ(file.readAll(), chunk.repeated(300));
}

TEST_F(CloudHostilePeerTest, ADownloadGoesToAPrivateFileAndStopsPastItsListedSize) {
    const QByteArray chunk(256 * 1024, 'e');
    server.script("GET", QStringLiteral("/backups/b1"), ScriptedReply{.body = chunk, .bodyRepeats = 12});
    const QStringList before = privateTempFolders();
    {
        const DownloadedFile file = await(client.downloadBackup(QStringLiteral("b1"), 3 * 1024 * 1024));
        EXPECT_EQ(file.size, 3 * 1024 * 1024);
        EXPECT_TRUE(QFile::exists(file.path));
        EXPECT_EQ(QFile(file.path).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);
        EXPECT_EQ(file.readAll().left(4), "eeee");
    }
    EXPECT_EQ(privateTempFolders(), before) << "the file went with the last copy of its record";

    // Listed at 1 MiB, sending 30 MiB: cut off after the margin, nothing kept.
    server.script("GET", QStringLiteral("/backups/b2"),
                  ScriptedReply{.body = chunk, .bodyRepeats = 120, .announceLength = false});
    const qint64 sentBefore = server.repeatedBodyBytesSent();
    awaitError<CloudResponseError>(client.downloadBackup(QStringLiteral("b2"), 1024 * 1024));
    const qint64 sent = server.repeatedBodyBytesSent() - sentBefore;
    EXPECT_LT(sent, CloudApiClient::downloadCap(1024 * 1024) + kSentPastTheCap) << sent;
    EXPECT_EQ(privateTempFolders(), before);
    EXPECT_EQ(CloudApiClient::downloadCap(1000), 1000 + CloudApiClient::kDownloadMarginBytes);
    EXPECT_EQ(CloudApiClient::downloadCap(std::nullopt), CloudApiClient::kMaxUnlistedDownloadBytes);
}

TEST_F(CloudHostilePeerTest, TheFacadeTurnsAnOversizedDownloadIntoItsFailureText) {
    MemorySecureStore store;
    store.put(QStringLiteral("cloud_api_token"), server.accountToken);
    store.put(QStringLiteral("cloud_backup_key"), server.accountKey);
    CloudCredentialsManager credentials{store, prefs, apiSettings(10s, 20s)};
    TamvoriaCloudService cloud{credentials, prefs, clock};
    server.script("GET", QStringLiteral("/backups/b3"),
                  ScriptedReply{.body = QByteArray(1024 * 1024, 'x'), .bodyRepeats = 50});
    const CloudRestoreResult result =
        await(cloud.downloadBackup(QStringLiteral("b3"), CloudDownloadOptions{.expectedSize = 2048}));
    EXPECT_FALSE(result.success);
    EXPECT_EQ(result.message, TamvoriaCloudService::downloadFailedMessage());
    EXPECT_FALSE(result.needsPassword);
}

} // namespace cloud_hostile_peer_tests
} // namespace tamvoria::test
